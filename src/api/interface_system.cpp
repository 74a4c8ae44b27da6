/*
 * Answers questions about the system's components, phases and constituents, and lets the caller
 * redefine the components. Phases are addressed through the shared table kz2, which
 * build_phase_table fills from scratch and kzgnp extends; the other phase calls translate an index
 * into a REZ phase and composition set and read the structure from the REZ workspace. Component
 * calls start from the list in the ROVA-3 workspace. Results travel through reference arguments
 * and failures through the error state, which is tested after nearly every engine call and must be
 * clear before a result is used.
 */
#include "api/interface_system.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "api/interface_start_up.hpp"
#include "api/interface_state.hpp"
#include "api/interface_units_files.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Side of the square matrices, stored column by column. The array given to kzgcomx must hold 10 x
// 10 = 100 values, even for a system of two components.
constexpr i64 kMatrixSide = 10;
constexpr std::size_t kPhaseNameWidth = 26;
constexpr std::size_t kSpeciesNameWidth = 24;
constexpr i64 kComponentListHead = r3h::kComponentDefinitions;
constexpr i64 kComponentCountWord = 21;
// When this word is non-zero, kzscom reads its rows as amounts of the current components; when it
// is zero, as amounts of elements.
constexpr i64 kComponentsAreSpeciesWord = 22;

using Pair = std::pair<i64, i64>;

// Every pair of phase and composition set in REZ order.
std::vector<Pair> rez_pairs(Ws rez) {
  std::vector<Pair> pairs;
  // ffph and ffcs give the first phase and set, fnph and fncs the next, and kMissingInt ends each
  // walk. An error also ends both loops and leaves a partial list, so callers test error_pending
  // before they use it.
  i64 phase = 0;
  ffph(phase, rez);
  while (phase != kMissingInt && !error_pending()) {
    i64 set = 0;
    ffcs(set, phase, rez);
    while (set != kMissingInt && !error_pending()) {
      pairs.emplace_back(phase, set);
      fncs(set, phase, rez);
    }
    fnph(phase, rez);
  }
  return pairs;
}

void table_full(std::string_view routine) {
  st1err(7002, routine, "TOO MANY PHASES AND COMPOSITION SETS FOR THE INTERFACE");
}

bool phase_index_ok(i64 index, std::string_view routine) {
  if (index >= 1 && index <= kz2().count) return true;
  st2err(7000, routine, "No phase with this index");
  return false;
}

// Structure of a phase's composition set.
struct PhaseShape {
  // Species and fractions run on over all sublattices without gaps, and only the first total()
  // entries count. With counts {2, 1} the total is 3, and species[2] is the constituent on the
  // second sublattice.
  i64 sublattices = 0;
  std::array<i64, kMaxSublattices> counts{};
  std::array<double, kMaxSublattices> sites{};
  std::vector<i64> species = std::vector<i64>(static_cast<std::size_t>(kMaxPhaseConstituents), 0);
  std::vector<double> fractions =
      std::vector<double>(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  i64 total() const {
    i64 n = 0;
    for (i64 k = 0; k < sublattices; ++k) n += counts[static_cast<std::size_t>(k)];
    return n;
  }
};

bool read_shape(i64 phase, i64 set, PhaseShape& s, Ws rez) {
  std::array<double, 3> sums{};
  gsphs(phase, set, s.sublattices, s.counts.data(), s.species.data(), s.fractions.data(),
        s.sites.data(), sums.data(), rez);
  // Keeps the later loops over counts and sites inside their arrays.
  s.sublattices = std::clamp<i64>(s.sublattices, 0, kMaxSublattices);
  return !error_pending();
}

double mass_factor() {
  // A factor of 0 is replaced by 1, because callers divide by the result.
  const double factor = vsu().factor[2];
  return factor != 0.0 ? factor : 1.0;
}

// The component records of the ROVA-3 component list that stand for a
// defined component, in list order: their species numbers.
std::vector<i64> component_species(Ws rova3) {
  std::vector<i64> species;
  const i64 size = rova3[2];
  // Two limits hold the walk within the workspace: the chain is cut after `size` steps, and a
  // record at or beyond `size` ends the loop before its fields are read.
  for (const i64 rec : chain_at_most(rova3, rova3[kComponentListHead], size)) {
    if (rec >= size) break;
    if (rova3[rec + cdw::kElement] > 0) species.push_back(rova3[rec + cdw::kSpecies]);
  }
  return species;
}

void write_not_named(std::string_view name) {
  unit_write_line(output_unit(), concat({" NO PHASE NAMED ", name}));
}

}  // namespace

// Numbers all entries anew, so indices handed out earlier may come to mean other phases; kzgnp is
// the call that preserves them. The count is zeroed before REZ is read, so a failed read leaves an
// empty table, while an overflow leaves the first 500 pairs in place.
void build_phase_table(std::string_view routine, Ws rez) {
  Kz2Block& t = kz2();
  t.count = 0;
  const std::vector<Pair> pairs = rez_pairs(rez);
  if (error_pending()) return;
  for (const auto& [phase, set] : pairs) {
    if (t.count >= kKz2Entries) {
      table_full(routine);
      return;
    }
    ++t.count;
    t.phase(t.count) = phase;
    t.set(t.count) = set;
  }
}

i64 ncm(Ws rova3) { return rova3[kComponentCountWord]; }

void clemat(i64 rows, i64 columns, double* matrix) {
  // Also keeps two negative sizes from giving a positive product.
  if (rows <= 0 || columns <= 0) return;
  std::fill(matrix, matrix + rows * columns, 0.0);
}

void kzgnc(i64& count, Ws /*rez*/, Ws rova3) { count = ncm(rova3); }

void kzgcom(i64& count, TextList names, Ws rez, Ws rova3) {
  count = 0;
  for (const i64 species : component_species(rova3)) {
    std::string name(kSpeciesNameWidth, ' ');
    gsspb(name, species, rez);
    ++count;
    names.put(count, trim_blanks(name));
  }
}

void kzgcomx(i64& count, TextList names, double* stoichiometry, Ws rez, Ws rova3) {
  const std::vector<i64> species = component_species(rova3);
  // Checked before anything is written, so this error leaves count, names and matrix as the caller
  // had them.
  if (static_cast<i64>(species.size()) > kMatrixSide) {
    st2err(7003, "KZGCOMX", "MORE THAN 10 COMPONENTS");
    return;
  }
  clemat(kMatrixSide, kMatrixSide, stoichiometry);
  count = 0;
  for (const i64 sp : species) {
    std::string name(kSpeciesNameWidth, ' ');
    gsspb(name, sp, rez);
    ++count;
    names.put(count, trim_blanks(name));
    i64 n = 0;
    std::array<i64, kMaxSpeciesElements> elements{};
    std::array<double, kMaxSpeciesElements> factors{};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(sp, n, elements.data(), factors.data(), atoms, charge, rez);
    if (error_pending()) return;
    for (i64 k = 0; k < n; ++k) {
      const i64 element = elements[static_cast<std::size_t>(k)];
      if (element > kMatrixSide) {
        st2err(7003, "KZGCOMX", "ELEMENT NUMBER ABOVE 10");
        return;
      }
      if (element < 1) continue;
      // Rows are components and columns are elements: for the second component and element number
      // 3 the index is 1 + 2 * 10 = 21. The two tests above keep the column between 1 and 10.
      stoichiometry[(count - 1) + (element - 1) * kMatrixSide] = factors[static_cast<std::size_t>(k)];
    }
  }
}

void kzgsci(i64& index, std::string_view name, Ws rez, Ws rova3) {
  // Clears any earlier error, so that the test after the look-up sees only the look-up's own
  // result. kzgscn does the same.
  reserr();
  i64 component = 0;
  qgscma(name, component, rova3, rez);
  if (error_pending()) {
    reserr();
    st2err(7000, "KZGSCI", "NO SUCH COMPONENT");
    index = -1;
    return;
  }
  index = component;
}

void kzgscn(i64 index, std::string& name, Ws rez, Ws rova3) {
  // Blanked before the look-up, so a failure cannot leave an older name in the caller's buffer.
  std::fill(name.begin(), name.end(), ' ');
  reserr();
  std::string text(kSpeciesNameWidth, ' ');
  qgscmb(text, index, rova3, rez);
  if (error_pending()) {
    reserr();
    st2err(7000, "KZGSCN", "NO SUCH COMPONENT INDEX");
    return;
  }
  copy_to_width(name, trim_blanks(text));
}

void kzgccf(i64 component, i64& element_count, TextList element_names, double* factors,
            double& mass, Ws rez, Ws rova3) {
  // A component index is not a species number, so the way leads through the name: kzgscn gives the
  // name, gsspa the species, and gssps its elements and factors.
  std::string name(kSpeciesNameWidth, ' ');
  kzgscn(component, name, rez, rova3);
  if (error_pending()) {
    reserr();
    st2err(1000, "KZGCCF", "NO SUCH COMPONENT INDEX");
    return;
  }
  i64 species = 0;
  gsspa(trim_blanks(name), species, rez);
  if (error_pending()) return;
  i64 n = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> f{};
  double atoms = 0.0;
  double charge = 0.0;
  gssps(species, n, elements.data(), f.data(), atoms, charge, rez);
  if (error_pending()) return;
  element_count = n;
  for (i64 k = 0; k < n; ++k) {
    factors[k] = f[static_cast<std::size_t>(k)];
    std::string element(2, ' ');
    gselb(element, elements[static_cast<std::size_t>(k)], rez);
    element_names.put(k + 1, trim_blanks(element));
  }
  // Catches a failed element name from the loop; count and factors have been handed over by then,
  // but the mass has not.
  if (error_pending()) return;
  // Dividing by the mass factor turns the engine's value into the caller's mass unit.
  mass = qwcma(component, rova3, rez) / mass_factor();
}

// Extends the phase table without moving existing entries, so indices the caller already holds
// stay valid. With 3 entries and 5 pairs in REZ, wanted is 2: the unknown pairs go to entries 4
// and 5, and only then does the count become 5. If REZ has no more pairs than the table, nothing
// is added or removed.
void kzgnp(i64& count, Ws rez, Ws /*rova3*/) {
  Kz2Block& t = kz2();
  const std::vector<Pair> pairs = rez_pairs(rez);
  if (error_pending()) return;
  const i64 c = static_cast<i64>(pairs.size());
  if (t.count < c) {
    const i64 wanted = c - t.count;
    i64 written = 0;
    for (const auto& [phase, set] : pairs) {
      bool known = false;
      // Compares against the old count only; pairs added in this call cannot recur, as each pair
      // comes up once in the walk.
      for (i64 e = 1; e <= t.count && !known; ++e) known = t.phase(e) == phase && t.set(e) == set;
      if (known) continue;
      const i64 entry = t.count + written + 1;
      if (entry > kKz2Entries) {
        table_full("KZGNP");
        break;
      }
      t.phase(entry) = phase;
      t.set(entry) = set;
      ++written;
      if (written == wanted) {
        t.count = c;
        break;
      }
    }
  }
  count = t.count;
}

void kzgpn(i64 index, std::string& name, Ws rez, Ws rova3) {
  i64 count = 0;
  // Brings the table up to date first, so that a phase or set created since the last call already
  // has its index.
  kzgnp(count, rez, rova3);
  if (error_pending()) return;
  if (!phase_index_ok(index, "KZGPN")) return;
  std::string text(kPhaseNameWidth, ' ');
  i64 pos = 0;
  qphasw(kz2().phase(index), kz2().set(index), text, pos, rova3, rez);
  const std::string_view written = trim_blanks(text);
  std::string result(written);
  // The first composition set goes by the plain name: "LIQUID#1" becomes "LIQUID", while "FCC#2"
  // stays. kzssc depends on this when it compares the name with "GAS" and "LIQUID".
  if (result.ends_with("#1")) result.resize(result.size() - 2);
  copy_to_width(name, result);
}

void kzgpi(i64& index, std::string_view name, Ws rez, Ws rova3) {
  i64 count = 0;
  kzgnp(count, rez, rova3);
  // Stays 0 on every failure path. Some of these only write a line to the output unit and set no
  // error, so a caller must test the index as well as the error state.
  index = 0;
  if (error_pending()) return;
  std::string text = fixed_width(name, kSpeciesNameWidth);
  std::string suffix;
  const std::size_t hash = text.find('#');
  if (hash != std::string::npos) {
    // For "FCC#2" the suffix is "#2" and the text becomes "FCC", since gspha looks up the bare
    // phase name.
    suffix = text.substr(hash, 2);
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(hash), text.end(), ' ');
  }
  i64 phase = 0;
  gspha(trim_blanks(text), phase, rez);
  if (error_pending()) {
    write_not_named(name);
    return;
  }
  const Kz2Block& t = kz2();
  i64 first = 0;
  for (i64 e = 1; e <= t.count && first == 0; ++e) {
    if (kz2().phase(e) == phase) first = e;
  }
  if (first == 0) {
    write_not_named(name);
    return;
  }
  if (suffix.empty()) {
    index = first;
    return;
  }
  // "NAME#d": the entry d - 1 places after the phase's first, when it is
  // composition set d of this same phase.
  const char digit = suffix.size() > 1 ? suffix[1] : ' ';
  if (digit >= '1' && digit <= '9') {
    // If the phase's first entry is 4, "FCC#2" points to entry 4 + 2 - 1 = 5. That entry is
    // accepted only when it belongs to the same phase and holds set 2, because sets added later
    // may lie elsewhere in the table.
    const i64 d = digit - '0';
    const i64 entry = first + d - 1;
    if (entry <= t.count && kz2().phase(entry) == phase && kz2().set(entry) == d) {
      index = entry;
      return;
    }
  }
  write_not_named(fixed_width(name, kSpeciesNameWidth));
}

void kzgnpc(i64 index, i64& count, Ws rez, Ws /*rova3*/) {
  if (!phase_index_ok(index, "KZGNPC")) return;
  PhaseShape s;
  if (!read_shape(kz2().phase(index), kz2().set(index), s, rez)) return;
  count = s.total();
}

void kzgpd(i64 index, i64& sublattices, i64* counts, double* sites, double* fractions,
           double* /*unused*/, Ws rez, Ws /*rova3*/) {
  if (!phase_index_ok(index, "KZGPD")) return;
  PhaseShape s;
  if (!read_shape(kz2().phase(index), kz2().set(index), s, rez)) return;
  // The caller's arrays must be large enough: one value per sublattice in counts and sites, and in
  // fractions as many as kzgnpc reports.
  sublattices = s.sublattices;
  for (i64 k = 0; k < s.sublattices; ++k) {
    counts[k] = s.counts[static_cast<std::size_t>(k)];
    sites[k] = s.sites[static_cast<std::size_t>(k)];
  }
  const i64 total = s.total();
  for (i64 j = 0; j < total; ++j) fractions[j] = s.fractions[static_cast<std::size_t>(j)];
}

namespace {

// The shape of the table phase `index` and the sublattice of its
// constituent (counted over all sublattices); false with 1100 "NO SUCH
// CONSTITUENT INDEX" (KZGPCN) outside the phase, or the errors of the look-up.
bool constituent_sublattice(i64 index, i64 constituent, PhaseShape& s, i64& sublattice, Ws rez) {
  if (!phase_index_ok(index, "KZGPCN")) return false;
  // Reads composition set 1 whichever set the table entry has. kzgpci does the same, so both
  // number the constituents alike.
  if (!read_shape(kz2().phase(index), 1, s, rez)) return false;
  if (constituent < 1 || constituent > s.total()) {
    st2err(1100, "KZGPCN", "NO SUCH CONSTITUENT INDEX");
    return false;
  }
  sublattice = 1;
  i64 before = 0;
  // With counts {2, 3} and constituent 4, the first step gives before = 2 and sublattice 2, and 2
  // + 3 is no longer below 4. The range check above guarantees that the walk ends inside the
  // phase.
  while (before + s.counts[static_cast<std::size_t>(sublattice - 1)] < constituent) {
    before += s.counts[static_cast<std::size_t>(sublattice - 1)];
    ++sublattice;
  }
  return true;
}

}  // namespace

void kzgpcn(i64 index, i64 constituent, std::string& name, Ws rez, Ws /*rova3*/) {
  PhaseShape s;
  i64 sublattice = 0;
  if (!constituent_sublattice(index, constituent, s, sublattice, rez)) return;
  std::string text(kSpeciesNameWidth, ' ');
  gsspb(text, s.species[static_cast<std::size_t>(constituent - 1)], rez);
  if (error_pending()) return;
  std::string result(trim_blanks(text));
  // Only sublattices after the first are marked, as in "VA#2". kzgpci appends "#1" to a name
  // without a mark, so a name written here leads back to the same constituent.
  if (sublattice > 1) result += concat({"#", std::to_string(sublattice)});
  copy_to_width(name, result);
}

void kzgpc4(i64 phase, i64 constituent, std::array<i64, 4>& indices, Ws rez, Ws /*rova3*/) {
  PhaseShape s;
  i64 sublattice = 0;
  if (!constituent_sublattice(phase, constituent, s, sublattice, rez)) return;
  // The order is fixed for the caller: REZ phase, composition set, sublattice, species number.
  indices = {kz2().phase(phase), kz2().set(phase), sublattice,
             s.species[static_cast<std::size_t>(constituent - 1)]};
}

void kzgpci(i64 index, i64& constituent, std::string_view name, Ws rez, Ws rova3) {
  std::string text(trim_blanks(name));
  if (text.find('#') == std::string::npos) text += "#1";
  if (!phase_index_ok(index, "KZGPCI")) return;
  const i64 phase = kz2().phase(index);
  i64 sublattice = 0;
  i64 species = 0;
  qyname(text, phase, 1, sublattice, species, rova3, rez);
  if (error_pending()) return;
  PhaseShape s;
  if (!read_shape(phase, 1, s, rez)) return;
  // Remains 0, with no error set, when the species does not occur on the named sublattice.
  constituent = 0;
  if (sublattice < 1 || sublattice > s.sublattices) return;
  i64 before = 0;
  // Counts the constituents on the sublattices ahead: with counts {2, 3}, the second one on
  // sublattice 2 gets number 2 + 2 = 4.
  for (i64 k = 1; k < sublattice; ++k) before += s.counts[static_cast<std::size_t>(k - 1)];
  for (i64 j = 1; j <= s.counts[static_cast<std::size_t>(sublattice - 1)]; ++j) {
    if (s.species[static_cast<std::size_t>(before + j - 1)] == species) {
      constituent = before + j;
      return;
    }
  }
}

void kzgpcs(i64 index, i64 constituent, double* stoichiometry, double& mass, Ws rez,
            Ws rova3) {
  if (!phase_index_ok(index, "KZGPCS")) return;
  const i64 phase = kz2().phase(index);
  i64 set = 0;
  ffcs(set, phase, rez);
  if (error_pending()) return;
  // The species number is found by way of the name: kzgpcn writes it with its sublattice mark, and
  // qyname reads it back.
  std::string name(kSpeciesNameWidth, ' ');
  kzgpcn(index, constituent, name, rez, rova3);
  if (error_pending()) return;
  i64 sublattice = 0;
  i64 species = 0;
  qyname(trim_blanks(name), phase, 1, sublattice, species, rova3, rez);
  if (error_pending()) return;
  i64 n = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> factors{};
  double atoms = 0.0;
  double charge = 0.0;
  qgsspz(species, n, elements.data(), factors.data(), atoms, charge);
  if (error_pending()) return;
  mass = wspa(species, rez) / mass_factor();
  const i64 components = ncm(rova3);
  // The caller's array must hold one value per component of the current system.
  if (components > 0) std::fill(stoichiometry, stoichiometry + components, 0.0);
  // A species without mass, such as a vacancy, ends here with all factors zero.
  if (mass == 0.0) return;
  for (i64 k = 0; k < n; ++k) {
    const i64 element = elements[static_cast<std::size_t>(k)];
    if (element < 1) continue;
    // An element number beyond the component count would be written past the end of the caller's
    // array.
    if (element > components) {
      st2err(7003, "KZGPCS", "ELEMENT NUMBER ABOVE THE NUMBER OF COMPONENTS");
      return;
    }
    stoichiometry[element - 1] = factors[static_cast<std::size_t>(k)];
  }
}

void kzsame(i64& stamp, Ws rez, Ws /*rova3*/) {
  i64 flag = 0;
  stamp = kgsame(flag, rez);
  // Drops any error from the look-up, and any that was pending before the call.
  reserr();
}

void kzmsts(i64 /*first*/, i64 /*second*/, Ws /*rez*/, Ws /*rova3*/) {}

// Replaces the components with n named ones whose compositions are the rows of the matrix. The
// number cannot change, and at most 10 are allowed. The rows are first brought to amounts of
// elements, species that do not exist yet are entered, and only then is the component set
// exchanged. An error midway leaves the species entered so far in REZ.
void kzscom(i64 n, TextList names, const double* stoichiometry, Ws rez, Ws rova3) {
  if (n != ncm(rova3)) {
    bruerr("The new component number is wrong !");
    return;
  }
  if (n > kMatrixSide || n < 1) {
    st2err(7003, "KZSCOM", "MORE THAN 10 COMPONENTS");
    return;
  }
  std::array<double, kMatrixSide * kMatrixSide> work{};
  for (i64 i = 0; i < n; ++i) {
    for (i64 j = 0; j < n; ++j) {
      // The caller's columns are n apart, the work matrix's 10: with n = 3, row 1 and column 2
      // (from 0) move from index 1 + 2 * 3 = 7 to 1 + 2 * 10 = 21.
      work[static_cast<std::size_t>(i + j * kMatrixSide)] = stoichiometry[i + j * n];
    }
  }
  if (rova3[kComponentsAreSpeciesWord] != 0) {
    std::array<double, kMatrixSide * kMatrixSide> current{};
    // Ten names of 25 characters each; kzgcomx needs somewhere to put them, but only its matrix is
    // used.
    std::vector<char> buffer(static_cast<std::size_t>(kMatrixSide * 25), ' ');
    i64 count = 0;
    kzgcomx(count, TextList{buffer.data(), 25}, current.data(), rez, rova3);
    if (error_pending()) return;
    std::array<double, kMatrixSide * kMatrixSide> product{};
    for (i64 i = 0; i < n; ++i) {
      for (i64 k = 0; k < kMatrixSide; ++k) {
        // Matrix product that replaces components by their elements. With current components CaO
        // and SiO2, the row {2, 1} gives Ca 2, Si 1 and O 2 * 1 + 1 * 2 = 4.
        double sum = 0.0;
        for (i64 j = 0; j < n; ++j) {
          sum += work[static_cast<std::size_t>(i + j * kMatrixSide)] *
                 current[static_cast<std::size_t>(j + k * kMatrixSide)];
        }
        product[static_cast<std::size_t>(i + k * kMatrixSide)] = sum;
      }
    }
    work = product;
  }
  for (i64 i = 1; i <= n; ++i) {
    const std::string name(trim_blanks(names.get(i)));
    i64 species = 0;
    gsspa(name, species, rez);
    // A name that is already a species is taken as it stands, and its matrix row is not compared
    // with it.
    if (!error_pending()) continue;
    // Not finding the name is the expected case for a new species, so the error is cleared before
    // the entry is built.
    reserr();
    std::vector<i64> elements;
    std::vector<double> factors;
    // The species entry takes the elements by their records.
    for (i64 j = 1; j <= kMatrixSide; ++j) {
      const double f = work[static_cast<std::size_t>((i - 1) + (j - 1) * kMatrixSide)];
      // Only elements with a positive amount go into the new species; zero and negative factors
      // are dropped.
      if (f <= 0.0) continue;
      i64 record = 0;
      ixind(j, rezh::kElementTable, record, rez);
      if (error_pending()) return;
      elements.push_back(record);
      factors.push_back(f);
    }
    gsspnw(name, static_cast<i64>(elements.size()), elements.data(), factors.data(), species, rez);
    if (error_pending()) return;
    qspini(rova3, rez);
    if (error_pending()) return;
  }
  std::array<i64, kMatrixSide> species{};
  // A second look-up, made once every name exists, gathers the species numbers in the caller's
  // order for qsetcm.
  for (i64 i = 1; i <= n; ++i) {
    gsspa(trim_blanks(names.get(i)), species[static_cast<std::size_t>(i - 1)], rez);
    if (error_pending()) return;
  }
  qsetcm(n, species.data(), rova3, rez);
  if (error_pending()) {
    // The engine's error is cleared so that bruerr can set 9999 in its place; the code fetched
    // here is not passed on.
    i64 code = 0;
    sg1err(code);
    reserr();
    bruerr("Failed to create new components !");
    return;
  }
  qneweq(2, 1, rova3, rez);
  if (!error_pending()) qspini(rova3, rez);
}

// Gives the REZ phase and set of a phase record, not an interface index. The record number is not
// checked and must come from the phase chain or a successful look-up.
void phidxloc(i64 record, i64& phase, i64& set, Ws rova3) {
  phase = rova3[record + zpw::kPhase];
  set = rova3[record + zpw::kSet];
}

}  // namespace vn
