// Element classes of the homogenization run's phases and subregions.
#include "diffusion/homogenization/element_solubility.hpp"

#include <array>
#include <string>
#include <vector>

#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kSoluble = 0;
constexpr i64 kAbsent = 1;
constexpr i64 kFixed = 2;

using PhaseRecView = RecordView<HomPhaseRecord>;
using SubregionView = RecordView<HomSubregionRecord>;

// The elements of a species, from the REZ workspace itself so that the
// classes never depend on the components an equilibrium has defined.
struct Species {
  i64 n = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> factors{};
};

// Only the elements and their factors are kept; the atom count and charge that gssps also returns
// are dropped.
Species species_of(i64 s, Ws rez) {
  Species sp;
  double atoms = 0.0;
  double charge = 0.0;
  gssps(s, sp.n, sp.elements.data(), sp.factors.data(), atoms, charge, rez);
  // Holds the count to the array size, so that loops over the elements stay inside both arrays.
  sp.n = std::min<i64>(sp.n, kMaxSpeciesElements);
  return sp;
}

// Place of a REZ element in the run's element list, -1 when not there.
i64 place_of(const std::vector<i64>& rez_elements, i64 element) {
  // A linear search is enough for the short element list. Callers must skip a result of -1, as it
  // cannot be used as an index.
  for (std::size_t k = 0; k < rez_elements.size(); ++k) {
    if (rez_elements[k] == element) return static_cast<i64>(k);
  }
  return -1;
}

// Goes through all end members, one constituent per sublattice, and tracks the lowest and highest
// fraction of each element. For (Fe,Cr)(C) with one site each, the members are FeC and CrC: Fe and
// Cr range from 0 to 0.5 and get class 0, C stays at 0.5 and gets class 2, and any other element
// of the run gets class 1.
void classify_pair(const PhaseRecView& phase, const std::vector<i64>& elements, Ws rez) {
  Ws iw = phase.workspace();
  const i64 nel = static_cast<i64>(elements.size());
  // Room for every species of the workspace on every sublattice, so the constituent list fits
  // whatever the phase contains.
  const std::size_t room = static_cast<std::size_t>(kMaxSublattices * (nsp(rez) + 1));
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices), 0);
  std::vector<i64> constituents(room, 0);
  std::vector<double> fractions(room, 0.0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices), 0.0);
  std::array<double, 3> sums{};
  i64 set = phase[hphase::kSet];
  i64 nsub = 0;
  gsphs(phase[hphase::kRezPhase], set, nsub, counts.data(), constituents.data(), fractions.data(),
        sites.data(), sums.data(), rez);
  phase[hphase::kSublattices] = nsub;

  // The start values 1 and 0 are replaced by the first fraction found. An element counted only in
  // members with a zero total keeps them, fails the lowest < highest test and ends as class 2.
  std::vector<double> lowest(static_cast<std::size_t>(nel), 1.0), highest(static_cast<std::size_t>(nel), 0.0);
  std::vector<bool> counted(static_cast<std::size_t>(nel), false);
  std::vector<i64> first(static_cast<std::size_t>(nsub), 0);
  i64 members = nsub > 0 ? 1 : 0;
  for (i64 s = 0; s < nsub; ++s) {
    // Constituents lie in one list, sublattice after sublattice: counts of 2 and 3 give starts 0
    // and 2 and 6 end members. A sublattice with no constituents makes the product 0, and every
    // element is then classed absent.
    first[s] = s == 0 ? 0 : first[s - 1] + counts[s - 1];
    members *= counts[s];
  }
  std::vector<i64> pick(static_cast<std::size_t>(nsub), 0);
  for (i64 m = 0; m < members; ++m) {
    std::vector<double> amount(static_cast<std::size_t>(nel), 0.0);
    std::vector<bool> counts_here(static_cast<std::size_t>(nel), false);
    for (i64 s = 0; s < nsub; ++s) {
      // Elements of the constituents not picked are counted here with amount 0. Their fraction of
      // 0 in this member is what lowers the minimum, for example for Cr in FeC.
      if (counts[s] >= 2) {
        for (i64 c = 0; c < counts[s]; ++c) {
          if (c == pick[s]) continue;
          const Species other = species_of(constituents[first[s] + c], rez);
          for (i64 k = 0; k < other.n; ++k) {
            const i64 at = place_of(elements, other.elements[k]);
            if (at >= 0) counts_here[at] = true;
          }
        }
      }
      const Species own = species_of(constituents[first[s] + pick[s]], rez);
      for (i64 k = 0; k < own.n; ++k) {
        const i64 at = place_of(elements, own.elements[k]);
        if (at < 0) continue;
        // Two sites holding a species with three atoms of the element add 6.
        amount[at] += sites[s] * own.factors[k];
        counts_here[at] = true;
      }
    }
    // The total covers elements of the run only, so the fractions are relative to those and not to
    // everything in the phase.
    double total = 0.0;
    bool any = false;
    for (i64 e = 0; e < nel; ++e) {
      if (!counts_here[e]) continue;
      counted[e] = true;
      total += amount[e];
      any = true;
    }
    if (any && total != 0.0) {
      for (i64 e = 0; e < nel; ++e) {
        if (!counts_here[e]) continue;
        const double x = amount[e] / total;
        lowest[e] = std::min(lowest[e], x);
        highest[e] = std::max(highest[e], x);
      }
    }
    // The next end member: the first sublattice's constituent changes
    // fastest.
    for (i64 s = 0; s < nsub; ++s) {
      if (++pick[s] < counts[s]) break;
      pick[s] = 0;
    }
  }
  // An array from an earlier call is reused. A phase whose class word is not positive is passed
  // over by mrxchphsubr.
  if (phase[hphase::kElementClasses] <= 0 && !take_hom_array(iw, phase[hphase::kElementClasses], nel)) return;
  const i64 classes = phase[hphase::kElementClasses];
  for (i64 e = 0; e < nel; ++e) {
    // The comparison has no tolerance, so any difference between the two fractions, however small,
    // makes the element soluble.
    iw[classes + e] = !counted[e] ? kAbsent : (lowest[e] < highest[e] ? kSoluble : kFixed);
  }
}

}  // namespace

// Has to run before mrxchphsubr, which reads the classes stored here. Classes lie in the order of
// the system's element chain, and both functions rely on that order.
void mrxchph(i64 root_at, Ws iw, Ws /*rova3*/, Ws rez) {
  const RecordView<HomSystemRecord> system(iw, RecordView<HomRootRecord>(iw, root_at)[hroot::kSystemRecord]);
  std::vector<i64> elements;
  for (const i64 e : chain<HomElementRecord>(iw, system[hsys::kFirstElement]))
    elements.push_back(RecordView<HomElementRecord>(iw, e)[helem::kRezIndex]);
  for (const i64 p : chain<HomPhaseRecord>(iw, system[hsys::kFirstPhase]))
    classify_pair(PhaseRecView(iw, p), elements, rez);
}

// The presence list of a subregion is indexed by the position of a phase in the system's phase
// chain, so the phases are collected in chain order first.
void mrxchphsubr(i64 root_at, Ws iw, i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const i64 nel = system[hsys::kElements];
  std::vector<i64> element_records;
  for (const i64 e : chain<HomElementRecord>(iw, system[hsys::kFirstElement])) element_records.push_back(e);
  std::vector<i64> phases;
  for (const i64 p : chain<HomPhaseRecord>(iw, system[hsys::kFirstPhase])) phases.push_back(p);
  const i64 first_cell = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  for (const i64 c : chain<HomCellRecord>(iw, first_cell)) {
    const i64 geometry = RecordView<HomCellRecord>(iw, c)[hcell::kGeometry];
    const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
    for (const i64 s : chain<HomSubregionRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, s);
      if (sub[hsubregion::kElementClasses] <= 0 && !take_hom_array(sub, hsubregion::kElementClasses, nel))
        return;
      const i64 classes = sub[hsubregion::kElementClasses];
      // Starting from 0 means that a soluble element needs no further write below.
      for (i64 e = 0; e < nel; ++e) iw[classes + e] = 0;
      const i64 present = sub[hsubregion::kPhasesPresent];
      for (i64 e = 0; e < nel; ++e) {
        i64 fixed = 0;
        bool soluble = false;
        for (std::size_t j = 0; j < phases.size() && !soluble; ++j) {
          if (present <= 0 || iw[present + static_cast<i64>(j)] == 0) continue;
          const i64 pair_classes = PhaseRecView(iw, phases[j])[hphase::kElementClasses];
          if (pair_classes <= 0) continue;
          const i64 cls = iw[pair_classes + e];
          // Two present phases of class 2 together count as soluble; their fixed fractions are not
          // compared. Classes 2, 1, 2 raise fixed to 2 at the third phase and end the search.
          if (cls == kSoluble || (cls == kFixed && ++fixed == 2)) soluble = true;
        }
        if (soluble) continue;
        if (fixed == 1) {
          iw[classes + e] = kFixed;
          continue;
        }
        // The first element missing ends the whole pass: later elements of this subregion keep 0,
        // its correction flag is not renewed, and the following subregions and cells are not
        // classed.
        iw[classes + e] = kAbsent;
        error = 1;
        // The name is left empty if the element chain is shorter than the element count, which
        // avoids reading past the list.
        const std::string name =
            static_cast<std::size_t>(e) < element_records.size()
                ? std::string(trim_blanks(RecordView<HomElementRecord>(iw, element_records[e]).text(helem::kName)))
                : std::string();
        const std::string dashes(48, '-');
        hom_say(dashes);
        hom_say(concat({"A REGION EXIST THAT LACK SOLUBILITY OF ", name}));
        hom_say("ENTER ALSO THE ZZVOLKEN_GHOST PHASE IN THIS REGION");
        hom_say(dashes);
        return;
      }
      // Rebuilt on each call. Class 1 has already returned above, so only an element of class 2
      // can set the flag here.
      sub[hsubregion::kPotentialCorrection] = 0;
      for (i64 e = 0; e < nel; ++e) {
        if (iw[classes + e] != 0) sub[hsubregion::kPotentialCorrection] = 1;
      }
    }
  }
}

}  // namespace vn
