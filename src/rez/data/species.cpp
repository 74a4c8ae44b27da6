// Species: entry in alphabetical order, look-ups by name (abbreviations
// allowed, suspended species passed over) and by index, composition, mass,
// the species of a formula and a species' formula as text.

#include "rez/data/species.hpp"

#include <string>
#include <utility>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species_formulae.hpp"
#include "rez/data/suspension_update.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/reused_text.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

using rez_detail::bit;

constexpr std::size_t kSpeciesNameLength = 24;
// Lower than the table indices, which count from 1, so sorting by index brings the electron to the
// front.
constexpr i64 kElectronIndex = -1;

// The name as the look-ups use it: upper case unless case is kept.
std::string lookup_name(std::string_view name) {
  return gs5elb.mode == 3 ? std::string(name) : to_upper(name);
}

}  // namespace

// Builds a complete record first and only then looks for its name in the table. When the name is
// already there, the new record is released and the old one, with its own composition, is handed
// back; if that one was suspended it comes back into use.
void native_gsspnw(std::string_view name, i64 n, const i64* elements, const double* factors,
                   i64& species, Ws w) {
  const i64 trace = rez_detail::trace_unit();
  if (trace > 0) {
    unit_write_line(trace, " GSSPNW");
    if (n > 0) {
      write_list(trace, {std::string(name), n, elements[0], factors[0]});
    } else {
      write_list(trace, {std::string(name), n});
    }
  }
  // Must come before the local arrays are filled, as they hold kMaxSpeciesElements entries. The
  // electron counts towards the limit, and n = 0 is accepted.
  if (n > kMaxSpeciesElements || n < 0) {
    st2err(1211, "GSSPNW", "TOO MANY ELEMENTS IN A SPECIES");
    return;
  }
  std::string nm = fixed_width(name, kSpeciesNameLength);
  if (gs5elb.mode == 1) nm = to_upper(nm);

  // Elements in increasing element index, factors carried along.
  i64 keys[kMaxSpeciesElements];
  i64 perm[kMaxSpeciesElements];
  i64 els[kMaxSpeciesElements];
  double fs[kMaxSpeciesElements];
  // The callers pass record addresses, which say nothing about order, so the sort key is the index
  // word of each element record.
  for (i64 k = 0; k < n; ++k) keys[k] = w[elements[k] + elementw::kIndex];
  sortin(keys, n, perm);
  // perm holds 1-based original places. Indices 5, -1, 2 sort to -1, 2, 5 with perm 2, 3, 1, and
  // elements and factors are picked in that same order.
  for (i64 k = 0; k < n; ++k) {
    els[k] = elements[perm[k] - 1];
    fs[k] = factors[perm[k] - 1];
  }
  i64 first = 0;
  double charge = 0.0;
  if (n > 0 && keys[0] == kElectronIndex) {
    if (n == 1) {
      st2err(1212, "GSSPNW", "ELECTRONS MAY NOT BE SPECIES");
      return;
    }
    // The electron becomes the charge and gets no entry in the record: a factor of 1 gives charge
    // -1, a factor of -2 gives charge 2. From here on first skips it, so neither m nor the atom
    // count includes it.
    charge = -fs[0];
    first = 1;
  }
  const i64 m = n - first;
  double atoms = 0.0;
  for (i64 k = first; k < n; ++k) atoms += fs[k];

  w[rezh::kStamp] += 1;
  w[rezh::kChangeFlag] = 2;

  i64 rec = 0;
  // The size depends on m, not n: two elements take 14 words. The same m is needed again when the
  // record is released.
  wtake(rec, speciesw::words(m), w);
  if (error_pending()) return;
  storc(kSpeciesNameLength, w.at(rec), nm);
  w[rec + speciesw::kElementCount] = m;
  storr(rec + speciesw::kAtoms, w, atoms);
  storr(rec + speciesw::kCharge, w, charge);
  if (charge < 0.0) {
    setb(species_bit::kCharged, w.at(rec + speciesw::kStatus));
    setb(species_bit::kNegative, w.at(rec + speciesw::kStatus));
  } else if (charge > 0.0) {
    setb(species_bit::kCharged, w.at(rec + speciesw::kStatus));
    setb(species_bit::kPositive, w.at(rec + speciesw::kStatus));
  }
  bool element_suspended = false;
  for (i64 k = 0; k < m; ++k) {
    // All element addresses stand before all factors, so a factor's place depends on m. With m = 2
    // the elements are in words 10 and 11, the factors in 12 and 13.
    w[rec + speciesw::element(k)] = els[first + k];
    storr(rec + speciesw::factor(m, k), w, fs[first + k]);
    if (bit(w, els[first + k] + elementw::kStatus, 2)) element_suspended = true;
  }

  // Zero means the record was put into the table, a positive value is the address of the record
  // that already has this name, and a negative value ends the entry with species left as it was.
  const i64 existing = rez_detail::place_sorted(
      w, rezh::kSpeciesTable, rec, static_cast<i64>(kSpeciesNameLength), speciesw::kIndex, 1);
  if (existing != 0) {
    wrels(rec, speciesw::words(m), w);
    if (existing < 0) return;
    // All three suspension bits go together, or the species would keep a cause of suspension while
    // in use. The count rises because it covers only species that are not suspended.
    if (bit(w, existing + speciesw::kStatus, species_bit::kSuspended)) {
      clrb(species_bit::kSuspended, w.at(existing + speciesw::kStatus));
      clrb(species_bit::kSuspendedByConsole, w.at(existing + speciesw::kStatus));
      clrb(species_bit::kSuspendedWithElement, w.at(existing + speciesw::kStatus));
      w[rezh::kSpeciesCount] += 1;
      gzsure(2, 0, w);
    } else {
      st2err(1213, "GSSPNW", "SPECIES ALREADY ENTERED: " + std::string(trim_blanks(nm)));
    }
    // Set after error 1213 as well, so the caller still gets the record that has the name.
    species = existing;
    return;
  }
  // A species with a suspended element is still entered and returned, but marked with the cause
  // and left out of the count.
  if (element_suspended) {
    setb(species_bit::kSuspended, w.at(rec + speciesw::kStatus));
    setb(species_bit::kSuspendedWithElement, w.at(rec + speciesw::kStatus));
  } else {
    w[rezh::kSpeciesCount] += 1;
  }
  species = rec;
}

void gsspb(std::string& name, i64 index, Ws w) {
  // copy_to_width keeps the width it finds, so an empty text needs a width first. A text that has
  // one is cut or padded to it, and is blanked when the index is bad.
  if (name.empty()) name.assign(kSpeciesNameLength, ' ');
  i64 rec = 0;
  ixind(index, rezh::kSpeciesTable, rec, w);
  if (error_pending()) {
    st2err(1114, "GSSPB", "NO SPECIES WITH THIS INDEX");
    copy_to_width(name, "");
    return;
  }
  copy_to_width(name, loadc(kSpeciesNameLength, w.at(rec)));
}

// Repeats the table search until it meets a species that is not suspended. index and rec are set
// only on success.
void gzspa(std::string_view name, i64& index, i64& rec, Ws w) {
  // Upper case changes no blank: the name is blank as given or not at all.
  if (trim_blanks(name).empty()) {
    st2err(1113, "GSSPA", "BLANK NAME");
    return;
  }
  // The name as the look-ups use it, cut or blank padded to the stored
  // length, in a buffer of the look-up's own: names are looked up by the
  // thousand.
  char text[kSpeciesNameLength];
  const bool keep_case = gs5elb.mode == 3;
  for (std::size_t k = 0; k < kSpeciesNameLength; ++k) {
    const char c = k < name.size() ? name[k] : ' ';
    text[k] = !keep_case && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view key(text, kSpeciesNameLength);
  // Suspended species found on the way get a "*" as first character for the
  // rest of the search, so that they no longer match; their own first
  // characters are given back at the end.
  std::vector<std::pair<i64, std::string>> starred;
  for (;;) {
    i64 found = 0;
    i64 idx = 0;
    ixnam(key, rezh::kSpeciesTable, idx, found, w);
    if (error_pending()) {
      st2err(1113, "GSSPA", concat({"NO SPECIES NAMED \"", key, "\""}));
      // Leaves the loop without returning, because the first characters replaced so far must be
      // put back after a failed search too.
      break;
    }
    if (bit(w, found + speciesw::kStatus, species_bit::kSuspended)) {
      starred.emplace_back(found, loadc(1, w.at(found)));
      storc(1, w.at(found), "*");
      continue;
    }
    index = idx;
    rec = found;
    break;
  }
  for (const auto& [r, first] : starred) storc(1, w.at(r), first);
}

void gsspa(std::string_view name, i64& index, Ws w) {
  i64 rec = 0;
  gzspa(name, index, rec, w);
}

// The outputs are cleared first, so a bad index leaves an empty composition with the error
// pending. The electron is not among the elements; it shows only in charge.
void gssps(i64 index, i64& n, i64* elements, double* factors, double& atoms, double& charge,
           Ws w) {
  n = 0;
  atoms = 0.0;
  charge = 0.0;
  i64 rec = 0;
  ixind(index, rezh::kSpeciesTable, rec, w);
  if (error_pending()) return;
  n = w[rec + speciesw::kElementCount];
  for (i64 k = 0; k < n; ++k) {
    // Two steps: the species record holds the address of the element record, and that record's
    // index word is what the caller gets.
    elements[k] = w[w[rec + speciesw::element(k)] + elementw::kIndex];
    factors[k] = loadr(rec + speciesw::factor(n, k), w);
  }
  atoms = loadr(rec + speciesw::kAtoms, w);
  charge = loadr(rec + speciesw::kCharge, w);
}

// False also results from a bad index, so only error_pending tells the two cases apart.
bool gstssp(i64 bit_number, i64 index, Ws w) {
  i64 rec = 0;
  ixind(index, rezh::kSpeciesTable, rec, w);
  if (error_pending()) return false;
  return bit(w, rec + speciesw::kStatus, bit_number);
}

// Sums factor times element mass. Factors 2 and 1 with masses 1 and 16 give 18, and atoms comes
// back as 3. On a bad index both results are 0.
double wspn(i64 index, double& atoms, Ws w) {
  atoms = 0.0;
  i64 rec = 0;
  ixind(index, rezh::kSpeciesTable, rec, w);
  if (error_pending()) return 0.0;
  const i64 n = w[rec + speciesw::kElementCount];
  double mass = 0.0;
  for (i64 k = 0; k < n; ++k) {
    mass += loadr(rec + speciesw::factor(n, k), w) *
            loadr(w[rec + speciesw::element(k)] + elementw::kMass, w);
  }
  atoms = loadr(rec + speciesw::kAtoms, w);
  return mass;
}

double wspa(i64 index, Ws w) {
  double atoms = 0.0;
  return wspn(index, atoms, w);
}

// Tries the formula as a name first and reads it as a formula only when no stored name equals it.
// created becomes 1 only after the new species has been entered.
void gsspz(std::string_view formula, i64& index, i64& created, Ws w) {
  created = 0;
  const std::string f = lookup_name(trim_blanks(formula));
  i64 rec = 0;
  gzspa(f, index, rec, w);
  if (!error_pending()) {
    // The stored name against the formula cut or blank padded to its
    // length, unpacked into storage kept from call to call.
    ReusedText stored_text(kSpeciesNameLength);
    std::string& stored = stored_text.text();
    loadc(static_cast<i64>(kSpeciesNameLength), w.at(rec), stored);
    // The look-up accepts abbreviations, so CO may have found CO2. The first two characters agree,
    // but the "2" after them is not blank, and CO is therefore read as a formula of its own.
    const std::string_view given =
        std::string_view(f).substr(0, std::min(f.size(), kSpeciesNameLength));
    if (std::string_view(stored).substr(0, given.size()) == given &&
        stored.find_first_not_of(' ', given.size()) == std::string::npos) {
      return;
    }
  }
  // A failed look-up is expected here; left pending, its error would be taken for a failure of
  // gsspcf below.
  reserr();
  i64 pos = 1;
  i64 n = 0;
  std::vector<std::string> names;
  std::vector<double> factors;
  std::string text;
  std::string phase;
  gsspcf(f, pos, n, names, factors, text, phase);
  if (error_pending()) return;
  // gsspcf sets no limit on the number of entries, so this has to precede the fixed array.
  if (n > kMaxSpeciesElements) {
    st2err(1211, "GSSPNW", "TOO MANY ELEMENTS IN A SPECIES");
    return;
  }
  // Each element by its exact name: an abbreviation would put another
  // element (CR for a missing C) into the species.
  i64 elements[kMaxSpeciesElements];
  for (i64 k = 0; k < n; ++k) {
    i64 idx = 0;
    ixnamx(names[static_cast<std::size_t>(k)], rezh::kElementTable, idx, elements[k], w);
    if (error_pending()) return;
  }
  i64 sp = 0;
  gsspnw(fixed_width(f, kSpeciesNameLength), n, elements, factors.data(), sp, w);
  if (error_pending()) return;
  created = 1;
  // sp is a record address while the caller wants an index, so the new species is looked up by
  // name.
  gsspa(f, index, w);
}

void get_stoichiometry(std::string_view name, std::string& formula, Ws w) {
  i64 index = 0;
  gsspa(name, index, w);
  if (error_pending()) return;
  i64 n = 0;
  // One place more than a species can have elements, for the charge added as an entry of its own.
  i64 els[kMaxSpeciesElements + 1];
  double fs[kMaxSpeciesElements + 1];
  double atoms = 0.0;
  double charge = 0.0;
  gssps(index, n, els, fs, atoms, charge, w);
  if (error_pending()) return;
  std::string names[kMaxSpeciesElements + 1];
  for (i64 k = 0; k < n; ++k) {
    names[k] = std::string(2, ' ');
    gselb(names[k], els[k], w);
    if (error_pending()) return;
  }
  // gssps reports the charge apart from the elements, but gswsp writes only names with factors. A
  // charge of -2 becomes "/-" with factor 2 and is written "/-2".
  if (charge != 0.0) {
    names[n] = charge < 0.0 ? "/-" : "/+";
    fs[n] = charge < 0.0 ? -charge : charge;
    ++n;
  }
  copy_to_width(formula, "");
  i64 pos = 1;
  gswsp(formula, pos, n, names, fs);
}

}  // namespace vn
