/*
 * Evaluates named quantities of the current equilibrium and lists its phases and their
 * sublattices. cfgetv tries its sources in turn: the Scheil store when that option is on, then the
 * derivative path for a name with a ".", else two readers one after the other. Because errors stay
 * pending in shared state, each failed attempt is cleared with reserr before the next one starts.
 * cfphnc and cfphsr both rely on phase_structure, which loads a phase and refuses one too large
 * before the host's arrays are written.
 */
#include "api/host_values.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameLine = 80;
constexpr std::size_t kItemsText = 25000;
// The Scheil store's codes for a key it knows but holds nothing for.
constexpr i64 kNotStored = 7895;
constexpr i64 kNoData = 7896;

// The name as the getter reads it: up to a ";", at most 80 characters
// (at least one), upper case.
std::string name_line(std::string_view name) {
  std::string line(name.substr(0, std::min(name.size(), kNameLine)));
  if (line.empty()) line.assign(1, ' ');
  // The cut to 80 characters comes first, so a ";" beyond them has no effect; "hm;x" becomes "HM".
  const std::size_t cut = line.find(';');
  if (cut != std::string::npos) line.resize(cut);
  return std::string(trim_blanks(to_upper(line)));
}

// A derivative: the numerator's items written with the value behind the
// first "=".
i64 derivative(const std::string& line, double& value) {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  i64 pos = 1;
  i64 code = 0;
  i64 indices[4] = {};
  i64 terms = 0;
  i64 term_code = 0;
  qfvarn(line, pos, code, indices, terms, term_code, qconi.w, qconr.r, w, g);
  if (error_pending()) return host::result();
  i64 denominator = 0;
  // Without a term behind the numerator there is no condition to look up, and the denominator
  // stays 0.
  if (terms != 0) {
    denominator = iqfcon(terms, term_code, qconi.w, qconr.r, w, g);
    if (error_pending()) return host::result();
    // Status 0 is a condition set to NONE; T and P conditions carry -1.
    if (denominator == 0 || w[denominator + cnw::kStatus] == 0) {
      st1err(1616, "cfgetv", "NO SUCH CONDITION");
      return 1616;
    }
  }
  std::string items(kItemsText, ' ');
  i64 at = 1;
  i64 count = -1;
  qwastv(items, at, count, 0, 0, denominator, code, indices, w, g);
  if (error_pending()) return host::result();
  const std::size_t equals = items.find('=');
  if (equals == std::string::npos) {
    st1err(1234, "CFGETV", "USE A FUNCTION TO EVALUATE DERIVATIVES");
    return 1234;
  }
  // find counts from 0 while the reader's position counts from 1, so adding 2 lands just behind
  // the "=". In "HM.T=30.5" the "=" has index 4 and reading starts at position 6, the "3".
  i64 from = static_cast<i64>(equals) + 2;
  double read = 0.0;
  getrel(items, from, read);
  if (error_pending()) return host::result();
  // The caller's value is set only here, so the missing-value marker from cfgetv survives every
  // earlier return.
  value = read;
  return 0;
}

// The host's arrays of a phase's structure: sublattices and constituents.
constexpr i64 kHostSublattices = 5;
// The counting call accepts at most 500 constituents and the listing call at most 5000, each
// passing its limit to phase_structure.
constexpr i64 kCountedConstituents = 500;
constexpr i64 kListedConstituents = 5000;

// The structure of composition set 1 of the phase named before any "#",
// with its number of constituents; false with the error pending when there
// is no such phase or it is larger than the host's arrays.
bool phase_structure(std::string_view phase, std::string_view routine, i64 most,
                     PhaseStructure& out, i64& total) {
  std::string_view name = host::given(phase);
  name = name.substr(0, name.find('#'));
  const Ws g = host::rez();
  i64 index = 0;
  // A blank name is looked up as a single blank, so the search still gets one character.
  gspha(name.empty() ? std::string_view(" ") : name, index, g);
  if (error_pending()) return false;
  if (!load_phase_structure(index, 1, false, out, g)) return false;
  total = 0;
  // A negative count adds nothing to the total, and the listing loop in cfphsr skips such a
  // sublattice in the same way.
  for (i64 s = 0; s < out.nsub; ++s) total += std::max<i64>(out.counts[static_cast<std::size_t>(s)], 0);
  if (out.nsub > kHostSublattices) {
    st1err(1234, routine, "TOO MANY SUBLATTICES");
    return false;
  }
  if (total > most) {
    st1err(1234, routine, "TOO MANY CONSTITUENTS");
    return false;
  }
  return true;
}

}  // namespace

i64 cfstbp(TextList names, i64& count) {
  // The count starts at 0 and rises with each entry stored, so after a failure it still matches
  // the names already in the list.
  count = 0;
  const Ws w = host::rova3();
  const Ws g = host::rez();
  iqpreq(w);
  if (error_pending()) return host::result();
  i64 phase = 0;
  for (ffph(phase, g); phase != kMissingInt; fnph(phase, g)) {
    i64 set = 0;
    for (ffcs(set, phase, g); set != kMissingInt; fncs(set, phase, g)) {
      i64 record = 0;
      qffind(record, phase, set, w);
      if (error_pending()) return host::result();
      // Sets without a record, and suspended ones (status below -2), are passed over before any
      // driving force is computed.
      if (record <= 0 || w[record + zpw::kStatus] < -2) continue;
      std::string name(24, ' ');
      gsphb(name, phase, g);
      if (error_pending()) return host::result();
      // Set 2 of FCC_A1 becomes "FCC_A1#2", and the same text is used to ask for "DGM(FCC_A1#2)".
      const std::string entry = concat({trim_blanks(name), "#", fmt_i(set, 1)});
      double driving_force = 0.0;
      qgval(concat({"DGM(", entry, ")"}), driving_force, w, g);
      if (error_pending()) return host::result();
      if (driving_force >= 0.0) host::put_entry(names, ++count, entry);
    }
  }
  return 0;
}

i64 cfphnc(std::string_view phase, i64& count) {
  PhaseStructure structure;
  i64 total = 0;
  if (!phase_structure(phase, "CFPHNC", kCountedConstituents, structure, total)) {
    return host::result();
  }
  count = total;
  return 0;
}

i64 cfphsr(std::string_view phase, i64& sublattices, i64* constituents, double* sites,
           TextList names) {
  PhaseStructure structure;
  i64 total = 0;
  if (!phase_structure(phase, "CFPHSR", kListedConstituents, structure, total)) {
    return host::result();
  }
  sublattices = structure.nsub;
  const Ws g = host::rez();
  // Runs on across the sublattices without restarting, since the species lie in one flat list.
  // With counts 2 and 1, species 0 and 1 belong to the first sublattice and species 2 to the
  // second, stored as entries 1, 2 and 3.
  i64 listed = 0;
  for (i64 s = 0; s < structure.nsub; ++s) {
    const std::size_t u = static_cast<std::size_t>(s);
    constituents[s] = structure.counts[u];
    sites[s] = structure.sites[u];
    for (i64 k = 0; k < structure.counts[u]; ++k) {
      std::string name(24, ' ');
      gsspb(name, structure.species[static_cast<std::size_t>(listed)], g);
      if (error_pending()) return host::result();
      ++listed;
      host::put_entry(names, listed, name);
    }
  }
  return 0;
}

i64 cfgetv(std::string_view name, double& value) {
  value = kMissingReal;
  const std::string line = name_line(name);
  if (testb(rova3_option::kScheilResult, host::rova3().at(r3h::kOptions))) {
    const double stored = get_scheil_temperature_wrapper(line);
    if (!error_pending()) {
      value = stored;
      return 0;
    }
    // The store knows the key but has no value for it. That counts as success: the error is
    // cleared and whatever the store returned is handed on.
    if (fel1.code == kNotStored || fel1.code == kNoData) {
      reserr();
      value = stored;
      return 0;
    }
    // Not one of the store's keys: an ordinary state variable.
    reserr();
    value = kMissingReal;
  }
  const Ws w = host::rova3();
  const Ws g = host::rez();
  // A "." anywhere in the name selects the derivative path, and there is no second attempt with
  // the readers below.
  if (line.find('.') != std::string::npos) return derivative(line, value);
  double read = 0.0;
  qgval(line, read, w, g);
  if (!error_pending()) {
    value = read;
    return 0;
  }
  // The first reader's error is dropped, so if the second fails too, the host sees only the second
  // one's error.
  reserr();
  qgvalf(line, read, w, g);
  if (error_pending()) return host::result();
  value = read;
  return 0;
}

}  // namespace vn
