#include "diffusion/classic/unknown_layout.hpp"

#include <algorithm>
#include <vector>

#include "database/outside_services.hpp"
#include "diffusion/data/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/classic/timestep_solve.hpp"
#include "numerics/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Saved start value of a velocity without an entry: the value the
// automatic start values give.
constexpr double kDefaultVelocity = 1.0;

struct MovingBoundary {
  i64 cell = 0;  // cell number
  i64 ordinal = 0;
  i64 left = 0;   // region record left of the boundary
  i64 right = 0;  // region record of the boundary
};

// What nmklur and idneq count.
struct Counts {
  std::vector<MovingBoundary> boundaries;
  i64 gas = 0;
  i64 per_interface = 0;
  i64 ncb = 0;
  i64 nact = 0;
  bool temperature = false;
  i64 nmb() const { return static_cast<i64>(boundaries.size()) + gas; }
  i64 neq() const { return nmb() * per_interface + ncb + nact + (temperature ? 1 : 0); }
};

Counts count(i64 lts, Ws iw, Ws p3, Ws rez) {
  Counts c;
  const i64 m = iw[dws::kMainRecord];
  i64 cells = 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    ++cells;
    i64 previous = 0;
    for (i64 lr = iw[lc + cellrec::kFirstLink]; lr > 0;
         previous = lr, lr = LinkView(iw, lr).next()) {
      if (previous == 0 || LinkView(iw, lr).next() <= 0 || iw[lr + linkrec::kRegion] <= 0) continue;
      // A lamellar/matrix interface moves with its pearlite region.
      if (dcipea(iw[previous + linkrec::kRegion], iw[lr + linkrec::kRegion], 0, nullptr, iw, p3,
                 rez)) {
        continue;
      }
      c.boundaries.push_back(
          {iw[lc + cellrec::kNumber], iw[lr + linkrec::kBoundary], previous, lr});
    }
    const i64 lb = idglbc(iw[lc + cellrec::kNumber], iw);
    for (i64 side : {glist::kLower, glist::kUpper}) {
      const i64 r = lb > 0 ? iw[lb + side] : 0;
      if (r > 0 && iw[r + condrec::kType] == kGasInterfaceCondition) ++c.gas;
    }
  }
  // One velocity and the NC - 3 fixed potentials of each interface.
  c.per_interface = iw[dws::kParaequilibrium] != 0 ? idpneq(lts, iw, Ws(), rez, Ws())
                                                   : std::max<i64>(idnc(rez) - 2, 0);
  if (cells >= 2 && iw[m + mainrec::kCoarsening] == 0) c.ncb = c.per_interface;
  i64 left = 0;
  i64 right = 0;
  c.nact = iafabc(lts, left, right, iw);
  c.temperature = iw[m + mainrec::kTemperatureSource] == 1;
  return c;
}

// Releases the unknown chain and clears the block heads.
void clear_layout(Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  i64 first = iw[m + mainrec::kInterfaces];
  delrec(first, unkrec::kWords, 1, iw);
  for (i64 k = mainrec::kInterfaces; k <= mainrec::kTemperatureUnknown; ++k) iw[m + k] = 0;
}

i64 vacancy(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// The dependent element of the first phase of region record `link`: its
// first element record taken as dependent that is neither the vacancy nor
// a zero-volume element.
i64 dependent_of(i64 link, i64 va, Ws iw, Ws rez) {
  const i64 lrg = link > 0 ? iw[link + linkrec::kRegion] : 0;
  const i64 lap = lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0;
  for (const i64 le : chain<DiffusionRecord>(iw, lap > 0 ? iw[lap + phrec::kElements] : 0)) {
    const i64 e = iw[le + elrec::kElement];
    if (iw[le + elrec::kRole] == 0 && e != va && !dczvcm(e, rez)) return e;
  }
  return kMissingInt;
}

// The elements of the flux balances of boundary b, the dependent element
// (of the region right of it, else of the one left of it, else the first
// diffusion element) last.
std::vector<i64> balance_elements(const MovingBoundary& b, Ws iw, Ws rez) {
  const i64 va = vacancy(rez);
  std::vector<i64> elements;
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
    if (e != va) elements.push_back(e);
  }
  i64 d = dependent_of(b.right, va, iw, rez);
  if (d == kMissingInt) d = dependent_of(b.left, va, iw, rez);
  if (d == kMissingInt && !elements.empty()) d = elements.front();
  const auto it = std::find(elements.begin(), elements.end(), d);
  if (it != elements.end()) std::rotate(it, it + 1, elements.end());
  return elements;
}

// An outer end with an iterative activity condition: its cell, the
// ordinal the boundary-activity equation names it by (1 the lower end,
// the cell's last boundary the upper end) and its open values.
struct OuterEnd {
  i64 cell = 0;
  i64 ordinal = 0;
  i64 unknowns = 0;
};

// The ends iafabc counts, in its order.
std::vector<OuterEnd> activity_ends(i64 lts, Ws iw) {
  std::vector<OuterEnd> ends;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 cell = iw[lc + cellrec::kNumber];
    const i64 lb = idglbc(cell, iw);
    if (lb <= 0) continue;
    for (i64 side : {glist::kLower, glist::kUpper}) {
      const i64 r = iw[lb + side];
      if (r <= 0 || iw[r + condrec::kType] != kIterativeActivityCondition) continue;
      const i64 ordinal =
          side == glist::kLower ? 1 : std::max<i64>(iw[lc + cellrec::kLastBoundary], 2);
      ends.push_back({cell, ordinal, iw[r + condrec::kCount] - 1});
    }
  }
  return ends;
}

}  // namespace

i64 idneq(i64 lts, Ws iw, Ws p3, Ws rez) { return count(lts, iw, p3, rez).neq(); }

void nmklur(i64 lts, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws iw, Ws p3, Ws /*scr*/, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  const Counts c = count(lts, iw, p3, rez);
  nmb = c.nmb();
  ncb = c.ncb;
  nact = c.nact;
  neq = c.neq();
  const i64 neqpi = c.per_interface;
  if (vokdbg[1] != 0) {
    const i64 unit = output_unit();
    write_list(unit, {" number of moving boundaries       :", nmb});
    write_list(unit, {" number of equations/interface     :", neqpi});
    write_list(unit, {" number of cell boundary equations :", ncb});
    write_list(unit, {" number of activity  equations     :", nact});
    write_list(unit, {" number of gas interface equations :", c.gas * neqpi});
    write_list(unit, {" number of equations               :", neq});
  }
  if (neq > kMaxInterfaceUnknowns) {
    // The solve holds at most this many unknowns; refuse before laying out.
    st1err(1234, "NMKLUR", "MORE THAN 500 UNKNOWNS IN THE INTERFACE EQUATIONS");
    return;
  }
  clear_layout(iw);
  if (neq < 1) return;
  // Only moving interfaces inside a cell are laid out by this engine.
  if (c.gas > 0) {
    st1err(1234, "NMKLUR", "GAS INTERFACE UNKNOWNS CANNOT BE LAID OUT");
    return;
  }
  // The interface, cell-boundary and boundary-activity blocks take their
  // values from the saved start values.
  const i64 total = neqpi > 0 ? nmb * neqpi : 0;
  const i64 lsv = iw[lts + tsrec::kStartValues];
  if (total + ncb + nact > 0 && lsv <= 0) {
    st1err(1245, "NMKLUR", " LSV = 0");
    return;
  }

  // The records, chained in X order: the interface block, the
  // cell-boundary block, the boundary-activity block and the temperature.
  std::vector<i64> records(static_cast<std::size_t>(neq), 0);
  i64* link = &iw[m + mainrec::kInterfaces];
  for (i64 k = 0; k < neq; ++k) {
    i64 r = 0;
    dtake(r, unkrec::kWords, iw);
    if (r <= 0) return;  // dtake has stopped the run
    for (i64 w = 1; w < unkrec::kWords; ++w) iw[r + w] = 0;
    records[static_cast<std::size_t>(k)] = r;
    *link = r;
    link = &UnknownView(iw, r)[unkrec::kNext];
  }
  auto record = [&](i64 k) { return records[static_cast<std::size_t>(k)]; };
  if (total > nmb) iw[m + mainrec::kInnerPotentials] = record(nmb);
  if (ncb > 0) iw[m + mainrec::kRightPotentials] = record(total);
  if (nact > 0) iw[m + mainrec::kType7Potentials] = record(total + ncb);

  // The temperature unknown, last: its value the run's current temperature.
  if (c.temperature) {
    const i64 r = record(neq - 1);
    iw[r + unkrec::kKind] = unkrec::kTemperature;
    iw[r + unkrec::kIndex] = neq;
    storr(r + unkrec::kValue, iw, loadr(m + mainrec::kInitialTemperature, iw));
    iw[m + mainrec::kTemperatureUnknown] = r;
  }

  // The cell-boundary unknowns: values and elements from the saved
  // cell-boundary entries in order.
  // Only the temperature record needs no saved start values.
  auto saved = [&](i64 chain) { return lsv > 0 ? iw[lsv + chain] : 0; };
  // Value and element of record r from the saved entry, which moves on;
  // without one the value is the missing marker.
  auto take_saved = [&](i64 r, i64& entry) {
    // Cell-boundary and outer-boundary entries keep value and element in
    // the same words.
    if (entry > 0) {
      const CellBoundaryStartView saved_entry(iw, entry);
      storr(r + unkrec::kValue, iw, saved_entry[cellstart::kValue]);
      iw[r + unkrec::kElement] = saved_entry[cellstart::kElement];
      entry = saved_entry.next();
    } else {
      storr(r + unkrec::kValue, iw, allbl3[3]);
    }
  };
  i64 entry = saved(startrec::kCellBoundaries);
  for (i64 k = total; k < total + ncb; ++k) {
    const i64 r = record(k);
    iw[r + unkrec::kKind] = unkrec::kCellBoundary;
    iw[r + unkrec::kIndex] = k + 1;
    take_saved(r, entry);
  }
  if (entry > 0) {
    st1err(1234, "NMKLUR", " (LJC) LUR = 0 ");
    return;
  }

  // The boundary-activity unknowns: each cell's lower end, then its upper
  // end, one record for every value the end's activity condition leaves
  // open; values and elements from the saved entries in order.
  std::vector<OuterEnd> ends = activity_ends(lts, iw);
  entry = saved(startrec::kOuterBoundaries);
  i64 k = total + ncb;
  for (const OuterEnd& end : ends) {
    for (i64 j = 0; j < end.unknowns && k < total + ncb + nact; ++j, ++k) {
      const i64 r = record(k);
      iw[r + unkrec::kKind] = unkrec::kBoundaryActivity;
      iw[r + unkrec::kIndex] = k + 1;
      iw[r + unkrec::kCell] = end.cell;
      iw[r + unkrec::kBoundary] = end.ordinal;
      take_saved(r, entry);
    }
  }
  if (entry > 0) {
    st1err(1234, "NMKLUR", " (LAC) LUR = 0 ");
    return;
  }
  if (total < 1) return;

  // The equation of every record.
  for (i64 b = 0; b < nmb; ++b) {
    const MovingBoundary& mb = c.boundaries[static_cast<std::size_t>(b)];
    const std::vector<i64> elements = balance_elements(mb, iw, rez);
    const i64 velocity = record(b);
    for (i64 j = 0; j < neqpi; ++j) {
      const i64 r = record(b * neqpi + j);
      iw[r + unkrec::kComponent] =
          j < static_cast<i64>(elements.size()) ? elements[static_cast<std::size_t>(j)] : 0;
      iw[r + unkrec::kVelocityRecord] = velocity;
      iw[r + unkrec::kCell] = mb.cell;
      iw[r + unkrec::kBoundary] = mb.ordinal;
    }
  }

  // The unknowns: velocities first, then each interface's potentials; the
  // saved entries are copied onto them in order.
  entry = saved(startrec::kInterfaces);
  for (i64 b = 0; b < nmb; ++b) {
    const MovingBoundary& mb = c.boundaries[static_cast<std::size_t>(b)];
    const i64 r = record(b);
    iw[r + unkrec::kKind] = unkrec::kVelocity;
    iw[r + unkrec::kVelocityIndex] = b + 1;
    iw[r + unkrec::kRightRegion] = mb.right;
    iw[r + unkrec::kLeftRegion] = mb.left;
    if (entry > 0) {
      const InterfaceStartView saved_entry(iw, entry);
      storr(r + unkrec::kScale, iw, saved_entry[ifstart::kVelocity]);
      iw[r + unkrec::kSavedCell] = saved_entry[ifstart::kCell];
      iw[r + unkrec::kSavedBoundary] = saved_entry[ifstart::kBoundary];
      entry = saved_entry.next();
    } else {
      storr(r + unkrec::kScale, iw, kDefaultVelocity);
      iw[r + unkrec::kSavedCell] = mb.cell;
      iw[r + unkrec::kSavedBoundary] = mb.ordinal;
    }
  }
  if (entry > 0) {
    st1err(1234, "NMKLUR", " (LIV) LUR = 0 ");
    return;
  }
  entry = saved(startrec::kPotentials);
  for (k = nmb; k < total; ++k) {
    const MovingBoundary& mb = c.boundaries[static_cast<std::size_t>((k - nmb) / (neqpi - 1))];
    const i64 r = record(k);
    iw[r + unkrec::kKind] = unkrec::kPotential;
    iw[r + unkrec::kIndex] = k + 1;
    if (entry > 0) {
      const PotentialStartView saved_entry(iw, entry);
      storr(r + unkrec::kValue, iw, saved_entry[potstart::kValue]);
      iw[r + unkrec::kElement] = saved_entry[potstart::kElement];
      iw[r + unkrec::kSavedCell] = saved_entry[potstart::kCell];
      iw[r + unkrec::kSavedBoundary] = saved_entry[potstart::kBoundary];
      entry = saved_entry.next();
    } else {
      storr(r + unkrec::kValue, iw, allbl3[3]);
      iw[r + unkrec::kSavedCell] = mb.cell;
      iw[r + unkrec::kSavedBoundary] = mb.ordinal;
    }
  }
  if (entry > 0) st1err(1234, "NMKLUR", " (LCS) LUR = 0 ");
}

}  // namespace vn
