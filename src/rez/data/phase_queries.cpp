// Phase queries and status: the structure of a phase in one call, names and
// look-ups, names for output with ordering labels, type and charge state,
// and the two independent reasons for which a phase is suspended.

#include "rez/data/phase_queries.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/ordering_labels.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

using rez_detail::bit;

// A charge smaller in size than this counts as zero in the charge sums of structure and for the
// end members of native_gspham.
constexpr double kChargeTiny = 1.0e-10;
constexpr i64 kMaxSites = 10;

// The phase record of an index through the table (error of ixind set on
// failure, 0 returned).
i64 find_phase(i64 phase, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return 0;
  return rec;
}

// An older workspace passes here, while getnosl asks for the exact version. True means that the
// error is set and the caller must return.
bool version_too_new(Ws w, const char* routine) {
  if (w[rezh::kVersion] > kRezVersion) {
    st1err(1126, routine, "WRONG VERSION OF REZ WORKSPACE");
    return true;
  }
  return false;
}

// A set below 1 becomes 1; above the phase's sets: error 1110.
bool check_set(Ws w, i64 rec, i64& set, const char* routine) {
  if (set < 1) set = 1;
  if (set > w[rec + phw::kSets]) {
    st2err(1110, routine, "ILLEGAL COMPOSITION SET NUMBER");
    return false;
  }
  return true;
}

// The sublattice record of a phase, checked to hold 1 to 10 sublattices so
// that callers' arrays of ten places are never overrun.
i64 sublattices_of(Ws w, i64 rec, const char* routine) {
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = sub > 0 ? w[sub] : 0;
  if (n < 1 || n > kMaxSublattices) {
    st2err(1233, routine, "WRONG NUMBER OF SUBLATTICES");
    return 0;
  }
  return sub;
}

// Walks the sublattices once and fills flat arrays: place runs on across sublattices, so the
// entries of one start where those of the one before end. With counts 2 and 3, sublattice 2 holds
// places 2 to 4. For an ionic liquid the call also writes the first two site numbers into the
// workspace, so it is not a pure read. An early return leaves the arrays and nsub as they were.
void structure(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
               double* sites, double* charges, double* sums, Ws w) {
  if (version_too_new(w, "GSPHS")) return;
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return;
  if (!check_set(w, rec, set, "GSPHS")) return;
  const i64 sub = sublattices_of(w, rec, "GSPHS");
  if (sub == 0) return;
  const i64 n = w[sub];
  const bool ionic = bit(w, rec + phw::kBits, phase_bit::kIonicLiquid);
  sums[0] = sums[1] = sums[2] = 0.0;
  double y_va = 0.0;
  double q_ionic = 0.0;
  double nonva_first = 0.0;
  i64 place = 0;
  for (i64 l = 1; l <= n; ++l) {
    sites[l - 1] = loadr(sub + sublw::sites(n, l), w);
    i64 count = 0;
    double nonva = 0.0;
    double q = 0.0;
    double q2 = 0.0;
    for (const i64 c : chain(w, w[sub + sublw::first_constituent(l)])) {
      const i64 sp = w[c + conw::kSpecies];
      // A suspended species takes no place, adds nothing to the sums and is left out of counts.
      // Code that steps through the arrays, such as gzgopn, must therefore go by counts and not by
      // the length of the chain.
      if (bit(w, sp + speciesw::kStatus, species_bit::kSuspended)) continue;
      const double y = loadr(constitution::fraction_word(c, set), w);
      const double z = loadr(sp + speciesw::kCharge, w);
      species[place] = w[sp + speciesw::kIndex];
      fractions[place] = y;
      if (charges != nullptr) charges[place] = z;
      ++place;
      ++count;
      if (bit(w, sp + speciesw::kStatus, species_bit::kVacancy)) {
        y_va = y;
      } else {
        nonva += y;
      }
      if (std::fabs(z) >= kChargeTiny) {
        q += z * y;
        q2 += z * z * y;
      }
    }
    counts[l - 1] = count;
    if (!ionic) {
      sums[0] += sites[l - 1] * nonva;
      sums[1] += sites[l - 1] * q;
      sums[2] += sites[l - 1] * q2;
    } else if (l == 1) {
      // The site numbers of the ionic liquid follow from its constitution.
      q_ionic = q;
      nonva_first = nonva;
      // The charge sum of sublattice 1 is the site number of sublattice 2, and the branch for l ==
      // 2 needs it, so sublattice 1 has to be walked first.
      if (n >= 2) {
        sites[1] = q_ionic;
        storr(sub + sublw::sites(n, 2), w, q_ionic);
      }
    } else if (l == 2) {
      sites[1] = q_ionic;
      // With one species of charge +2 on sublattice 1, q_ionic is 2. With charge -2 at fraction
      // 0.75 and vacancies at 0.25 on sublattice 2, q is -1.5 and p = 0.25 * 2 + 1.5 = 2. The
      // non-vacancy amount is then 2 * 1 + 2 * 0.75 = 3.5. The two charge sums stay 0 for an ionic
      // liquid.
      const double p = y_va * q_ionic - q;
      sites[0] = p;
      storr(sub + sublw::sites(n, 1), w, p);
      sums[0] = p * nonva_first + q_ionic * nonva;
    }
  }
  nsub = n;
  // A hidden last sublattice is dropped from nsub, though its places in the arrays have been
  // filled. Otherwise a zero is put after the last count; with ten sublattices there is no
  // eleventh place to write to.
  if (n > 1 && bit(w, sub + sublw::bits(n), sublattice_bit::kHidden)) {
    nsub = n - 1;
  } else if (n >= 2 && n <= 9) {
    counts[n] = 0;
  }
}

// Buffers for a whole phase structure, sized to the phase.
struct Structure {
  i64 nsub = 0;
  i64 counts[kMaxSublattices + 1] = {};
  double sites[kMaxSites] = {};
  double sums[3] = {};
  std::vector<i64> species;
  std::vector<double> fractions;
};


// Sizes the buffers before the call because gsphs checks no lengths. The set is copied, so a value
// below 1 that gsphs raises to 1 does not reach the caller. On false the error stays pending.
bool load_structure(i64 phase, i64 set, Structure& st, Ws w) {
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return false;
  const std::size_t total = static_cast<std::size_t>(constitution::constituent_count(w, rec)) + 1;
  st.species.assign(total, 0);
  st.fractions.assign(total, 0.0);
  i64 s = set;
  gsphs(phase, s, st.nsub, st.counts, st.species.data(), st.fractions.data(), st.sites, st.sums, w);
  return !error_pending();
}

}  // namespace

void gsphs(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* sums, Ws w) {
  structure(phase, set, nsub, counts, species, fractions, sites, nullptr, sums, w);
}

void gsphq(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* charges, double* sums, Ws w) {
  structure(phase, set, nsub, counts, species, fractions, sites, charges, sums, w);
}

void gsphz(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* sums, double /*selector*/, Ws w) {
  // Every selector returns the structure as gsphs does: there is no array
  // for anything more.
  structure(phase, set, nsub, counts, species, fractions, sites, nullptr, sums, w);
}

// Gives the stored number, a hidden last sublattice included, so it can be one more than the nsub
// of gsphs. On an error nsub keeps its value.
void getnosl(i64& nsub, i64 phase, Ws w) {
  if (w[rezh::kVersion] != kRezVersion) {
    st1err(1130, "getNoSL", "wrong version of rez workspace");
    return;
  }
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return;
  nsub = w[w[rec + phw::kSublattices]];
}

void gsphb(std::string& name, i64 phase, Ws w) {
  // An empty text takes the name's own width, as the element and species
  // names do: a caller that hands one in gets the whole name.
  if (name.empty()) name.assign(24, ' ');
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) {
    std::string number(trim_blanks(fmt_i(phase, 20)));
    number.erase(0, number.find_first_not_of(' '));
    st2err(1116, "GSPHB", "NO PHASE WITH THIS INDEX: " + fixed_width(number, 20));
    std::fill(name.begin(), name.end(), ' ');
    return;
  }
  copy_to_width(name, loadc(24, w.at(rec)));
}

void gspha(std::string_view name, i64& phase, Ws w) {
  // dgspha passes over phases with "&" in their names, so such a phase can be found here just by a
  // name that itself holds "&".
  if (name.find('&') == std::string_view::npos) {
    dgspha(name, phase, w);
    return;
  }
  const std::string upper = to_upper(name);
  i64 rec = 0;
  ixnamp(upper, rezh::kPhaseTable, phase, rec, w);
  if (error_pending()) {
    st2err(1115, "GSPHA", fixed_width("NO OR AMBIGUOUS PHASE NAME: " + upper, 72));
  }
}

// Searches the phase table directly, without the split on "&" that gspha makes.
void gzpha(std::string_view name, i64& phase, Ws w) {
  const std::string upper = to_upper(name);
  i64 rec = 0;
  ixnam(upper, rezh::kPhaseTable, phase, rec, w);
  if (error_pending()) {
    st2err(1115, "GZPHA", fixed_width("NO OR AMBIGUOUS PHASE NAME: " + upper, 72));
  }
}

void gsphbo(std::string& name, i64 phase, i64 set, Ws w) {
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return;
  std::string work = fixed_width(loadc(24, w.at(rec)), 26);
  const std::string phase_name(trim_blanks(work));
  std::string label(8, ' ');
  bool labelled = false;
  // The FCC bit is tested before the BCC bit, so it wins if both are set. The number given to
  // gzcdpn is 3 for names that start with HCP, 1 for the others with this bit, and 2 for BCC.
  if (bit(w, rec + phw::kBits, phase_bit::kFccOrderLabel)) {
    gzcdpn(rec, set, phase_name.starts_with("HCP") ? 3 : 1, label, w);
    labelled = true;
  } else if (bit(w, rec + phw::kBits, phase_bit::kBccOrderLabel)) {
    gzcdpn(rec, set, 2, label, w);
    labelled = true;
  }
  // A label that starts with a blank means that there is nothing to add, and the plain name stays.
  if (labelled && label[0] != ' ') {
    work = fixed_width(phase_name + std::string(trim_blanks(label)), 26);
  }
  // A phase with a single set gets no suffix. The width of 26 just holds a full name of 24
  // characters with "#" and one digit.
  if (nocs(phase, w) > 1) {
    const std::string head(trim_blanks(work));
    work = fixed_width(head + "#" + static_cast<char>('0' + set), 26);
  }
  copy_to_width(name, work);
}

// The first bit that is set, in the order FCC, BCC, ordered, decides who writes the text. True
// says that one of them applied, not that the text is filled: gzgopn can leave it blank, and its
// flag is dropped here. With none of the bits set the text is untouched.
bool gsorder(std::string& text, i64 phase, i64 set, Ws w) {
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return false;
  const i64 word = rec + phw::kBits;
  if (bit(w, word, phase_bit::kFccOrderLabel)) {
    std::fill(text.begin(), text.end(), ' ');
    const bool hcp = loadc(24, w.at(rec)).starts_with("HCP");
    gzcdpn(rec, set, hcp ? 3 : 1, text, w);
    return true;
  }
  if (bit(w, word, phase_bit::kBccOrderLabel)) {
    std::fill(text.begin(), text.end(), ' ');
    gzcdpn(rec, set, 2, text, w);
    return true;
  }
  if (bit(w, word, phase_bit::kOrdered)) {
    std::fill(text.begin(), text.end(), ' ');
    bool flag = false;
    gzgopn(flag, phase, set, text, w);
    return true;
  }
  return false;
}

// Finds how many leading sublattices list the same species in the same order as sublattice 1, then
// compares their fractions place by place. Two sublattices with 0.5, 0.5 each give "_DISORD"; 0.9,
// 0.1 against 0.1, 0.9 gives "_ORD". A hidden last sublattice is not compared, since gsphs leaves
// it out of nsub. If the structure cannot be loaded, the text is left as it was.
void gzgopn(bool& flag, i64 phase, i64 set, std::string& text, Ws w) {
  flag = false;
  Structure st;
  if (!load_structure(phase, set, st, w)) return;
  // Leading sublattices equal to sublattice 1 in constituents.
  i64 equal = 1;
  i64 offset = st.counts[0];
  // Holds where each equal sublattice begins in the flat arrays; entry 0 is sublattice 1, so entry
  // l belongs to sublattice l + 1.
  std::vector<i64> starts{0};
  for (i64 l = 2; l <= st.nsub; ++l) {
    const i64 c = st.counts[l - 1];
    if (c != st.counts[0]) break;
    bool same = true;
    for (i64 i = 0; i < c && same; ++i) {
      same = st.species[static_cast<std::size_t>(offset + i)] ==
             st.species[static_cast<std::size_t>(i)];
    }
    // The search stops at the first sublattice that differs, so a later one equal to sublattice 1
    // is not found.
    if (!same) break;
    starts.push_back(offset);
    offset += c;
    ++equal;
  }
  if (equal > 1) {
    flag = true;
    std::string result = "_DISORD";
    for (i64 l = 1; l < equal; ++l) {
      const i64 start = starts[static_cast<std::size_t>(l)];
      for (i64 i = 0; i < st.counts[0]; ++i) {
        const double d = st.fractions[static_cast<std::size_t>(start + i)] -
                         st.fractions[static_cast<std::size_t>(i)];
        // One fraction that differs by more than 0.001 is enough for "_ORD"; smaller differences
        // count as equal.
        if (std::fabs(d) > 0.001) result = "_ORD";
      }
    }
    copy_to_width(text, result);
  } else {
    std::fill(text.begin(), text.end(), ' ');
  }
}

// Type 0 stands for a single sublattice, or for a phase without the gzord4 property and without
// vacancies on its last sublattice. Type 1 is either such vacancies, with their fraction as value,
// or a gzord4 phase whose compared fractions differ. Type 2 is a gzord4 phase whose compared
// fractions agree.
void gzphtyp(i64 phase, i64 set, i64& type, double& value, Ws w) {
  type = 0;
  value = 0.0;
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return;
  i64 s = set;
  if (!check_set(w, rec, s, "GZPHTY")) return;
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = w[sub];
  if (n <= 1) return;
  if (!gzord4(rec, w)) {
    for (const i64 c : chain(w, w[sub + sublw::first_constituent(n)])) {
      if (bit(w, w[c + conw::kSpecies] + speciesw::kStatus, species_bit::kVacancy)) {
        type = 1;
        value = loadr(c + conw::fraction(s), w);
        return;
      }
    }
    return;
  }
  type = 2;
  // Four or more sublattices are compared up to the fourth; with two or three just the first two
  // are, so a third one has no say.
  const i64 compared = n > 3 ? 4 : 2;
  for (i64 l = 2; l <= compared; ++l) {
    i64 a = w[sub + sublw::first_constituent(1)];
    i64 b = w[sub + sublw::first_constituent(l)];
    // Both chains are walked in step and paired by position, not by species, and the walk ends
    // with the shorter one. Suspended species are not skipped here.
    for (; a > 0 && b > 0; a = w[a], b = w[b]) {
      if (std::fabs(loadr(a + conw::fraction(s), w) - loadr(b + conw::fraction(s), w)) > 1.0e-5) {
        type = 1;
        return;
      }
    }
  }
}

bool gzord4(i64 rec, Ws w) { return bit(w, rec + phw::kBits, 23) && !bit(w, rec + phw::kBits, 21); }

// With four or more sublattices the gzord4 property is enough. With two or three, the first two
// must also have equal site numbers, within 1.0e-6.
bool gsord4(i64 phase, Ws w) {
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return false;
  if (!gzord4(rec, w)) return false;
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = w[sub];
  if (n > 3) return true;
  if (n < 2) return false;
  return std::fabs(loadr(sub + sublw::sites(n, 1), w) - loadr(sub + sublw::sites(n, 2), w)) <
         1.0e-6;
}

// When the phase is not found, the error of the look-up stays pending beside the 0.
i64 nocs(i64 phase, Ws w) {
  const i64 rec = find_phase(phase, w);
  return rec == 0 ? 0 : w[rec + phw::kSets];
}

i64 ordered_phase_of(i64 phase, Ws w) {
  // Without a data model, or one without phases, there is no ordered
  // phase to stand in.
  if (!w || w[rezh::kPhaseTable] <= 0 || error_pending()) return phase;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending() || rec <= 0) {
    reserr();
    return phase;
  }
  const i64 cross = w[rec + phw::kDisorderLink];
  // Both partners reach the link record through the same word, so the link alone does not tell
  // which side the phase is on; the bit does.
  if (cross <= 0 || !testb(phase_bit::kDisorderedPart, w.at(rec + phw::kBits))) return phase;
  const i64 ordered = w[cross + crossw::kOrdered];
  return ordered > 0 ? w[ordered + phw::kIndex] : phase;
}

i64 disordered_part_of(i64 phase, Ws w) {
  // Leaving here keeps an error that was pending before the call. Further on it would be taken for
  // a failed look-up and cleared by reserr.
  if (error_pending()) return 0;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending() || rec <= 0) {
    reserr();
    return 0;
  }
  const i64 cross = w[rec + phw::kDisorderLink];
  if (cross <= 0 || !testb(phase_bit::kOrdered, w.at(rec + phw::kBits))) return 0;
  const i64 disordered = w[cross + crossw::kDisordered];
  // A link record that names the phase itself as the disordered part gives 0, so a caller does not
  // get its own phase back.
  return disordered > 0 && disordered != rec ? w[disordered + phw::kIndex] : 0;
}

bool gstsph(i64 b, i64 phase, Ws w) {
  const i64 rec = find_phase(phase, w);
  return rec != 0 && bit(w, rec + phw::kBits, b);
}

bool phase_is_ionic_liquid_loc(i64 rec, Ws w) { return bit(w, rec + phw::kBits, 10); }
bool phase_is_aqueous_loc(i64 rec, Ws w) { return bit(w, rec + phw::kBits, 13); }
bool phase_may_be_charged_loc(i64 rec, Ws w) { return bit(w, rec + phw::kBits, 12); }

bool phase_is_ionic_liquid(i64 phase, Ws w) {
  const i64 rec = find_phase(phase, w);
  return rec != 0 && phase_is_ionic_liquid_loc(rec, w);
}
bool phase_is_aqueous(i64 phase, Ws w) {
  const i64 rec = find_phase(phase, w);
  return rec != 0 && phase_is_aqueous_loc(rec, w);
}
bool phase_may_be_charged(i64 phase, Ws w) {
  const i64 rec = find_phase(phase, w);
  return rec != 0 && phase_may_be_charged_loc(rec, w);
}

// Uses the same site number rules as structure. For an ionic liquid the charge stays 0: with
// vacancies counted as carrying -q_ionic, the two sublattices cancel. Its site numbers are still
// worked out and stored in the workspace, so the call matters for more than its result.
void native_gsphc(i64 phase, i64& set, double& charge, Ws w) {
  charge = 0.0;
  if (version_too_new(w, "GSPHS")) return;
  // A phase without the charge bit returns 0 before the set is checked, so a wrong set number
  // raises no error for it.
  if (!phase_may_be_charged(phase, w)) return;
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return;
  if (!check_set(w, rec, set, "GSPHS")) return;
  const i64 sub = sublattices_of(w, rec, "GSPHS");
  if (sub == 0) return;
  const i64 n = w[sub];
  const bool ionic = bit(w, rec + phw::kBits, phase_bit::kIonicLiquid);
  double y_va = 0.0;
  double q_ionic = 0.0;
  for (i64 l = 1; l <= n; ++l) {
    double sum = 0.0;
    for (const i64 c : chain(w, w[sub + sublw::first_constituent(l)])) {
      const i64 sp = w[c + conw::kSpecies];
      if (bit(w, sp + speciesw::kStatus, species_bit::kSuspended)) continue;
      const double y = loadr(constitution::fraction_word(c, set), w);
      if (bit(w, sp + speciesw::kStatus, species_bit::kVacancy)) y_va = y;
      sum += loadr(sp + speciesw::kCharge, w) * y;
    }
    if (!ionic) {
      charge += loadr(sub + sublw::sites(n, l), w) * sum;
    } else if (l == 1) {
      q_ionic = sum;
      if (n >= 2) storr(sub + sublw::sites(n, 2), w, q_ionic);
    } else if (l == 2) {
      storr(sub + sublw::sites(n, 1), w, y_va * q_ionic - sum);
    }
  }
}

// Goes through every combination of one constituent per sublattice and keeps the smallest atom
// total. The result stays 1.0e10 on an error, with an empty sublattice, or when no total is above
// 0.01.
void native_gspham(i64 phase, double& amin, Ws w) {
  amin = 1.0e10;
  if (w[rezh::kVersion] > kRezVersion) {
    st1err(1126, "GSPHAM", "WRONG VERSION OF REZ WORKSPACE");
    return;
  }
  const i64 rec = find_phase(phase, w);
  if (rec == 0) return;
  const i64 sub = sublattices_of(w, rec, "GSPHAM");
  if (sub == 0) return;
  const i64 n = w[sub];
  const bool ionic = bit(w, rec + phw::kBits, phase_bit::kIonicLiquid) && n >= 2;
  i64 first[kMaxSublattices + 1] = {};
  i64 cur[kMaxSublattices + 1] = {};
  double atoms[kMaxSublattices + 1] = {};
  double charge[kMaxSublattices + 1] = {};
  bool vacancy[kMaxSublattices + 1] = {};
  for (i64 l = 1; l <= n; ++l) {
    first[l] = w[sub + sublw::first_constituent(l)];
    if (first[l] <= 0) return;
    cur[l] = first[l];
  }
  for (;;) {
    // A constituent of a suspended species is not read: its sublattice
    // keeps what the previous end member had.
    for (i64 l = 1; l <= n; ++l) {
      const i64 sp = w[cur[l] + conw::kSpecies];
      if (bit(w, sp + speciesw::kStatus, species_bit::kSuspended)) continue;
      vacancy[l] = bit(w, sp + speciesw::kStatus, species_bit::kVacancy);
      atoms[l] = vacancy[l] ? 0.0 : loadr(sp + speciesw::kAtoms, w);
      charge[l] = loadr(sp + speciesw::kCharge, w);
    }
    double total = 0.0;
    if (ionic) {
      // The site numbers of an ionic end member are -q2 and q1. Charges +2 and -2 with one atom
      // each give 2 * 1 + 2 * 1 = 4. A vacancy on sublattice 2 takes charge -2 and has no atoms,
      // giving 2. A neutral species leaves q2 at 0, so just sublattice 2 counts.
      const double q1 = charge[1];
      double q2 = 0.0;
      if (vacancy[2]) {
        q2 = -q1;
      } else if (std::fabs(charge[2]) >= kChargeTiny) {
        q2 = charge[2];
      }
      total = -q2 * atoms[1] + q1 * atoms[2];
      for (i64 l = 3; l <= n; ++l) total += loadr(sub + sublw::sites(n, l), w) * atoms[l];
    } else {
      for (i64 l = 1; l <= n; ++l) total += loadr(sub + sublw::sites(n, l), w) * atoms[l];
    }
    // The lower limit keeps out end members with practically no atoms, such as one made of
    // vacancies throughout, which would otherwise be the minimum.
    if (total > 0.01 && total < amin) amin = total;
    i64 l = 1;
    // Steps like a counter, with sublattice 1 turning fastest: a chain at its end goes back to its
    // first constituent and the next sublattice moves on. Chains of 2 and 3 give 6 passes. When
    // the last sublattice has also gone back, l is n + 1 and the walk is over.
    for (; l <= n; ++l) {
      const i64 next = w[cur[l]];
      if (next > 0) {
        cur[l] = next;
        break;
      }
      cur[l] = first[l];
    }
    if (l > n) return;
  }
}

void gzphig(i64 phase, i64 set, double& value, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) {
    reserr();
    return;
  }
  if (set < 1 || set > 9) return;
  const i64 sub = w[rec + phw::kSublattices];
  // Sets 1 to 9 have their marks in bits 15 to 23 of the first sublattice's bit word. Without the
  // mark, value keeps what the caller put in.
  if (bit(w, sub + sublw::bits(1), set + 14)) value = 1000.0;
}

// Bits 3 and 4 hold the two reasons, and bit 2 is on while at least one of them is. kPhaseCount
// goes down just when the first reason arrives, so repeated calls do not count twice. From a count
// of 5, glphsx gives 4, glphsi leaves 4, glphrx leaves 4 because bit 4 is still on, and glphri
// gives 5.
void glphsx(i64 rec, Ws w) {
  i64& word = w[rec + phw::kBits];
  setb(2, &word);
  if (!testb(3, &word)) {
    setb(3, &word);
    if (!testb(4, &word)) w[rezh::kPhaseCount] -= 1;
  }
}

// The same as glphsx with the roles of bits 3 and 4 exchanged.
void glphsi(i64 rec, Ws w) {
  i64& word = w[rec + phw::kBits];
  setb(2, &word);
  if (!testb(4, &word)) {
    setb(4, &word);
    if (!testb(3, &word)) w[rezh::kPhaseCount] -= 1;
  }
}

void glphrx(i64 rec, Ws w) {
  i64& word = w[rec + phw::kBits];
  // Without this test, a call for a phase not suspended for this reason would raise the count. Bit
  // 2 is cleared just when the other reason is gone too.
  if (testb(3, &word)) {
    clrb(3, &word);
    if (!testb(4, &word)) {
      clrb(2, &word);
      w[rezh::kPhaseCount] += 1;
    }
  }
}

void glphri(i64 rec, Ws w) {
  i64& word = w[rec + phw::kBits];
  // Mirrors glphrx for bit 4; a phase still held by bit 3 stays suspended and uncounted.
  if (testb(4, &word)) {
    clrb(4, &word);
    if (!testb(3, &word)) {
      clrb(2, &word);
      w[rezh::kPhaseCount] += 1;
    }
  }
}

// A full match returns at once, even after abbreviations have matched; otherwise exactly one
// abbreviation must match. With FCC_A1 and FCC_L12 in the table, "FCC" is ambiguous and ends in
// the error, as does an empty name. iph is then left unchanged.
void dspha(std::string_view name, std::string_view sep, i64& iph, Ws iw) {
  const std::string key =
      to_upper(trim_blanks(name.substr(0, std::min<std::size_t>(name.size(), 24))));
  // Just the first character of sep is used, and an empty sep means "&".
  const char skip = sep.empty() ? '&' : sep.front();
  i64 found = 0;
  i64 matches = 0;
  const i64 table = iw[rezh::kPhaseTable];
  if (!key.empty() && table > 0) {
    // Each record's name is unpacked over the last one's.
    std::string stored(24, ' ');
    for (i64 i = 1;; ++i) {
      // The table's shift turns a phase index into its slot. The walk ends at the first slot
      // outside the table or the first entry without a record.
      const i64 slot = i + iw[table + reztable::kShift];
      if (slot < reztable::kFirstSlot || slot > iw[table] + 1) break;
      const i64 rec = iw[table + slot];
      if (rec < 1) break;
      loadc(24, iw.at(rec), stored);
      const std::string_view full = trim_blanks(stored);
      if (full.find(skip) != std::string_view::npos) continue;
      i64 exact = 0;
      if (!nabbr(key, full, exact)) continue;
      if (exact != 0) {
        iph = i;
        return;
      }
      found = i;
      ++matches;
    }
  }
  if (matches == 1) {
    iph = found;
    return;
  }
  st2err(1115, "DGSPHA", "NO PHASE NAMED " + to_upper(trim_blanks(name)));
}

void dgspha(std::string_view name, i64& phase, Ws w) { dspha(name, "&", phase, w); }

}  // namespace vn
