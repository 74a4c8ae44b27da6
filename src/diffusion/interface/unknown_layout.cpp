/*
 * Counts the unknowns of a time step's interface equations and lays them out as one chain of
 * workspace records. Their order is fixed: velocities, interface potentials, cell-boundary
 * potentials, outer-boundary activities and, where it is an unknown, the temperature; the main
 * record keeps a head for each block. The counting routines size the chain, nmklur allocates it,
 * dgetqc orders the elements for the balances of an inner interface, and the step's start-value
 * lists supply the numbers. A record serves both as an unknown, in the order above, and as an
 * equation, boundary by boundary, so neighbouring records need not concern the same interface.
 */
#include "diffusion/interface/unknown_layout.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/phase_cache.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// kMissingInt when the REZ has no such header; comparisons with an element key then match none,
// because the element walks end at that value.
i64 vacancy(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// An interface inside a cell: a region record with a successor that is not
// the record of region 1, and not between a lamellar and a matrix region.
bool moving_interface(i64 previous, i64 lr, Ws iw, Ws p3, Ws rez) {
  const LinkView link(iw, lr);
  // The last record of the chain closes the cell and has no region to its right. In a cell of
  // three regions the records 1 to 4 leave 2 and 3 as interfaces, unless dcipea finds a lamellar
  // and a matrix region side by side.
  if (link.next() <= 0 || link[linkrec::kBoundary] == 1) return false;
  const i64 left = previous > 0 ? LinkView(iw, previous)[linkrec::kRegion] : 0;
  return !dcipea(left, link[linkrec::kRegion], 0, nullptr, iw, p3, rez);
}

// The gas-interface condition of one end of cell c (0 for none).
i64 gas_condition(i64 c, bool upper, Ws iw) {
  // 0 covers three cases: the cell has no boundary record, this end has no condition, or its
  // condition is of another type.
  const i64 lb = idglbc(c, iw);
  if (lb <= 0) return 0;
  const i64 r = iw[lb + (upper ? glist::kUpper : glist::kLower)];
  return r > 0 && iw[r + condrec::kType] == kGasInterfaceCondition ? r : 0;
}

i64 cell_count(i64 lts, Ws iw) {
  return chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell]).count();
}

// The potentials at which the cells of a run of several cells meet: one
// for each of the NEQI balances of an interface, but with para-equilibrium
// (whose interfaces balance fewer elements) one for each independent
// component, the conditions of the cells' local equilibria at their ends.
i64 cell_boundary_equations(i64 lts, i64 neqi, Ws iw, Ws rez) {
  // The result does not grow with the number of cells: two cells or five share one set of
  // potentials. Without para-equilibrium neqi is itself idnc - 2, so the branch matters just where
  // idepi returns the para-equilibrium count.
  const MainView m(iw, iw[dws::kMainRecord]);
  if (cell_count(lts, iw) < 2 || m[mainrec::kCoarsening] != 0) return 0;
  return iw[dws::kParaequilibrium] != 0 ? idnc(rez) - 2 : neqi;
}

// nmb counts the moving boundaries, neqi the balances of one of them, ncb the cell-boundary
// potentials and nac the outer activities. neq is the total including a temperature unknown; ngas
// is printed but does not enter the layout.
struct Counts {
  i64 nmb = 0, neqi = 0, ncb = 0, nac = 0, ngas = 0, neq = 0;
};

Counts counts(i64 lts, Ws iw, Ws p3, Ws rez) {
  Counts c;
  c.nmb = idnif(lts, iw, p3, rez);
  c.neqi = idepi(lts, iw, p3, rez);
  c.neq = idneq(lts, iw, p3, rez);
  c.ncb = cell_boundary_equations(lts, c.neqi, iw, rez);
  i64 left = 0, right = 0;
  c.nac = iafabc(lts, left, right, iw);
  c.ngas = iafgas(lts, left, right, iw);
  return c;
}

// The dependent element of the matrix phase lap: the last element record
// (other than the vacancy) whose flag passes `dependent`.
template <class Test>
i64 last_element(i64 lap, i64 va, Test dependent, Ws iw) {
  // The loop has no early exit, so a later match replaces an earlier one; kMissingInt remains when
  // nothing matches.
  i64 found = kMissingInt;
  for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    const ElementView el(iw, e);
    if (el[elrec::kElement] != va && dependent(el[elrec::kRole])) found = el[elrec::kElement];
  }
  return found;
}

i64 matrix_phase(i64 ldef, Ws iw) {
  for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
    if (PhaseView(iw, p)[phrec::kType] == phrec::kMatrix) return p;
  }
  return 0;
}

// One start-value list copied onto the records from `first` on, at most
// `room` of them; false (error 1234 with the list's tag) when the list is
// longer.
template <class Copy>
bool copy_list(i64 entry, i64 first, i64 room, const char* tag, Copy copy, Ws iw) {
  // The room is tested before an entry is copied: with room 2 and three entries, two are copied
  // and the third raises the error. A shorter or empty list is accepted and leaves the remaining
  // records untouched. An entry for which copy returns false has already been written, so it still
  // counts.
  i64 r = first;
  i64 k = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, entry)) {
    if (k >= room || r <= 0) {
      st1err(1234, "NMKLUR", tag);
      return false;
    }
    if (!copy(r, e)) return true;  // the list ends here
    r = UnknownView(iw, r).next();
    ++k;
  }
  return true;
}

}  // namespace

// Each interface counted here gets one velocity unknown. A cell of three regions with no lamellar
// pair and a gas condition at its upper end gives 2 + 1 = 3. nmklur has to visit the same
// interfaces when it hands out the balances.
i64 idnif(i64 lts, Ws iw, Ws p3, Ws rez) {
  i64 n = 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    i64 previous = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, CellView(iw, lc)[cellrec::kFirstLink])) {
      if (moving_interface(previous, lr, iw, p3, rez)) ++n;
      previous = lr;
    }
    const i64 c = CellView(iw, lc)[cellrec::kNumber];
    if (gas_condition(c, false, iw) > 0) ++n;
    if (gas_condition(c, true, iw) > 0) ++n;
  }
  return n;
}

i64 idepi(i64 lts, Ws iw, Ws, Ws rez) {
  if (iw[dws::kParaequilibrium] != 0) return idpneq(lts, iw, Ws(), rez, Ws());
  return idnc(rez) - 2;
}

i64 idneq(i64 lts, Ws iw, Ws p3, Ws rez) {
  // With paraequilibrium NEQI is the paraequilibrium count; the blocks of
  // every boundary are counted all the same, so that the layout never has
  // fewer records than its blocks.
  const i64 neqi = idepi(lts, iw, p3, rez);
  // The sum must agree with the blocks nmklur lays out. Two moving boundaries with 3 balances, 3
  // cell-boundary potentials, no activities and a temperature give 3 + 0 + 6 + 1 = 10 records: 1
  // to 6, 7 to 9 and 10.
  i64 left = 0, right = 0;
  const MainView m(iw, iw[dws::kMainRecord]);
  return cell_boundary_equations(lts, neqi, iw, rez) + iafabc(lts, left, right, iw) +
         neqi * idnif(lts, iw, p3, rez) + (m[mainrec::kTemperatureSource] == 1 ? 1 : 0);
}

// Orders the elements for the balances at the interface between two links: those with role 1 in
// both matrix phases come first, then those with it in one, then the rest, with the dependent
// element moved to the end. nmklur takes the first neqi entries, so an element at the end is the
// first to go without a balance. A refusal empties the list and sets the error, which nmklur tests
// before using it.
void dgetqc(i64 left, i64 right, std::vector<i64>& elements, Ws iw, Ws rez) {
  elements.clear();
  std::vector<i64> counts;
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
    std::string name(2, ' ');
    dcmb(name, e, rez);
    if (name == "VA") continue;
    elements.push_back(e);
  }
  counts.assign(elements.size(), 0);
  if (left <= 0 || right <= 0) {
    st1err(1234, "DGETQC", "LPIR/LIR = 0 ");
    elements.clear();
    return;
  }
  const i64 ldef = LinkView(iw, left)[linkrec::kRegion];
  const i64 rdef = LinkView(iw, right)[linkrec::kRegion];
  if (ldef <= 0 || rdef <= 0) {
    st1err(1234, "DGETQC", "LPRG/LRG = 0 ");
    elements.clear();
    return;
  }
  const i64 va = vacancy(rez);
  const i64 lmatrix = matrix_phase(ldef, iw);
  const i64 rmatrix = matrix_phase(rdef, iw);
  if (lmatrix <= 0 || rmatrix <= 0) {
    st1err(1234, "DGETQC", "NO MATRIX PHASE ");
    elements.clear();
    return;
  }
  for (const i64 lap : {lmatrix, rmatrix}) {
    for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
      const ElementView el(iw, e);
      if (el[elrec::kRole] != 1 || el[elrec::kElement] == va) continue;
      const auto at = std::find(elements.begin(), elements.end(), el[elrec::kElement]);
      if (at != elements.end()) ++counts[static_cast<std::size_t>(at - elements.begin())];
    }
  }
  // Largest count first; equal counts keep their order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t k = 0; k + 1 < elements.size(); ++k) {
      // The comparison must stay strict: with >= two equal counts would change places on every
      // pass and the outer loop would not end.
      if (counts[k + 1] > counts[k]) {
        std::swap(counts[k], counts[k + 1]);
        std::swap(elements[k], elements[k + 1]);
        swapped = true;
      }
    }
  }
  // A phase whose composition can vary (not every sublattice of a single
  // constituent) has a dependent element.
  const bool lvaries = !dcipis(PhaseView(iw, lmatrix)[phrec::kPhase], rez);
  const bool rvaries = !dcipis(PhaseView(iw, rmatrix)[phrec::kPhase], rez);
  i64 dependent = kMissingInt;
  // If both phases vary, the right one decides, and a flag of 0 or below qualifies. If one varies,
  // that phase decides and the flag must be exactly 0. If neither does, there is no dependent
  // element and the sorted order stands.
  if (lvaries && rvaries) {
    dependent = last_element(rmatrix, va, [](i64 flag) { return flag < 1; }, iw);
  } else if (lvaries || rvaries) {
    dependent = last_element(lvaries ? lmatrix : rmatrix, va, [](i64 flag) { return flag == 0; }, iw);
  }
  const auto at = std::find(elements.begin(), elements.end(), dependent);
  // The rotation keeps the order of the others: from C, CR, FE with CR dependent it makes C, FE,
  // CR.
  if (dependent != kMissingInt && at != elements.end()) std::rotate(at, at + 1, elements.end());
}

// Sets the four counts first, so they are valid for the caller even when the layout is refused.
// Then the old chain is released, neq new records are linked, kinds and block heads are set, the
// balances get their elements, and the start values are copied last. An error in the later stages
// leaves the new records in place, reachable from the main record.
void nmklur(i64 lts, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws iw, Ws p3, Ws /*scr*/, Ws rez) {
  const MainView m(iw, iw[dws::kMainRecord]);
  const Counts c = counts(lts, iw, p3, rez);
  nmb = c.nmb;
  ncb = c.ncb;
  nact = c.nac;
  neq = c.neq;
  const i64 neqi = c.neqi;
  // This lies outside the workspace and is set by whichever layout ran last, including the trial
  // layout that dqqqqq makes.
  rez501.interface_equations = neqi;
  if (vokdbg.level != 0) {
    const i64 unit = output_unit();
    write_list(unit, {" number of moving boundaries       :", nmb});
    write_list(unit, {" number of equations/interface     :", neqi});
    write_list(unit, {" number of cell boundary equations :", ncb});
    write_list(unit, {" number of activity  equations     :", nact});
    write_list(unit, {" number of gas interface equations :", c.ngas});
    write_list(unit, {" number of equations               :", neq});
  }
  if (neq > kMaxInterfaceUnknowns) {
    // The solve holds at most this many unknowns: refused before anything
    // is released or laid out.
    st1err(1234, "NMKLUR", "MORE THAN 500 UNKNOWNS IN THE INTERFACE EQUATIONS");
    return;
  }
  // The blocks are parts of one chain, so releasing it from the first head frees them all. The
  // other heads point into that same chain and are just zeroed.
  i64 first = m[mainrec::kInterfaces];
  delrec(first, unkrec::kWords, 1, iw);
  for (i64 k = mainrec::kInterfaces; k <= mainrec::kTemperatureUnknown; ++k) iw[m.address() + k] = 0;
  if (neq < 1) return;

  std::vector<i64> records(static_cast<std::size_t>(neq), 0);
  // link is the address of the word that awaits the next record: first the head in the main
  // record, then the successor word of the record just taken. The records are thereby chained in
  // the order they are taken.
  i64* link = &m[mainrec::kInterfaces];
  for (i64 k = 0; k < neq; ++k) {
    i64 r = 0;
    dtake(r, unkrec::kWords, iw);
    if (r <= 0) return;  // dtake has stopped the run
    records[static_cast<std::size_t>(k)] = r;
    *link = r;
    link = &UnknownView(iw, r)[unkrec::kNext];
  }
  // k counts from 1, like the record numbers in the block arithmetic below.
  auto record = [&](i64 k) { return UnknownView(iw, records[static_cast<std::size_t>(k - 1)]); };

  // Velocities and the blocks of the moving boundaries.
  for (i64 b = 1; b <= nmb; ++b) {
    record(b)[unkrec::kVelocityIndex] = b;
    record(b)[unkrec::kKind] = unkrec::kVelocity;
  }
  if (nmb >= 1 && neqi >= 2) m[mainrec::kInnerPotentials] = record(nmb + 1).address();
  for (i64 b = 1; b <= nmb; ++b) {
    // Here the records are numbered as equations, neqi in a row for each boundary. With nmb = 2
    // and neqi = 3, records 1 to 3 refer to velocity record 1 and records 4 to 6 to velocity
    // record 2, although as unknowns 1 and 2 are velocities and 3 to 6 potentials.
    for (i64 e = 1; e <= neqi; ++e) record((b - 1) * neqi + e)[unkrec::kVelocityRecord] = record(b).address();
  }
  // A boundary has one velocity and neqi - 1 potentials. With a single balance the velocity is its
  // one unknown and the head of the inner potentials stays 0.
  const i64 blocks = neqi >= 2 ? nmb * neqi : nmb;
  if (ncb > 0) {
    m[mainrec::kRightPotentials] = record(blocks + 1).address();
    for (i64 k = 1; k <= ncb; ++k) record(blocks + k)[unkrec::kKind] = unkrec::kCellBoundary;
  }
  const i64 activities = blocks + ncb;  // records before the activity block
  if (nact > 0) m[mainrec::kType7Potentials] = record(activities + 1).address();
  if (m[mainrec::kTemperatureSource] == 1) {
    m[mainrec::kTemperatureUnknown] = record(neq).address();
    record(neq)[unkrec::kKind] = unkrec::kTemperature;
  }

  // The element of every balance, boundary by boundary.
  i64 cursor = 1;
  i64 cell = 0;
  std::vector<i64> elements;
  // Gives the next record its element and place, and passes the links on both sides to the
  // velocity record of its block. The pairing goes by position, so a boundary has to use up neqi
  // records before the next one starts. The test against neq keeps the cursor inside the chain.
  auto equation = [&](i64 element, i64 current, i64 previous, i64 ordinal) {
    if (cursor > neq) return;
    const UnknownView r = record(cursor++);
    r[unkrec::kComponent] = element;
    r[unkrec::kCell] = cell;
    r[unkrec::kBoundary] = ordinal;
    const i64 v = r[unkrec::kVelocityRecord];
    if (v > 0) {
      UnknownView(iw, v)[unkrec::kRightRegion] = current;
      UnknownView(iw, v)[unkrec::kLeftRegion] = previous;
    }
  };
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    ++cell;
    i64 previous = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, CellView(iw, lc)[cellrec::kFirstLink])) {
      const LinkView here(iw, lr);
      const i64 ordinal = here[linkrec::kBoundary];
      // Inner links go to the first branch; the first and the closing link of a cell go to the
      // second, where ordinal 1 asks for the lower gas condition and the closing link for the
      // upper one.
      if (ordinal != 1 && here.next() > 0) {
        if (moving_interface(previous, lr, iw, p3, rez)) {
          dgetqc(previous, lr, elements, iw, rez);
          if (error_pending()) return;
          for (i64 e = 1; e <= neqi; ++e) {
            // Element 0 fills up when the list is shorter than neqi, so the cursor still moves on
            // by neqi records.
            equation(e <= static_cast<i64>(elements.size()) ? elements[static_cast<std::size_t>(e - 1)] : 0,
                     lr, previous, ordinal);
          }
        }
      } else {
        const i64 gas = gas_condition(CellView(iw, lc)[cellrec::kNumber], ordinal != 1, iw);
        if (gas > 0) {
          const ConditionView cond(iw, gas);
          const i64 codes = cond[condrec::kElements];
          const i64 flags = cond[condrec::kFunctions];
          for (i64 k = 1; k <= cond[condrec::kCount]; ++k) {
            // Both lists are counted from 1, and an element with flag 0 gets no balance. For the
            // blocks to stay paired with their velocities, a gas end has to flag neqi elements.
            if (flags > 0 && codes > 0 && iw[flags + k] != 0) equation(iw[codes + k], lr, previous, ordinal);
          }
        }
      }
      previous = lr;
    }
  }

  // Start values.
  const i64 lsv = TimeStepView(iw, lts)[tsrec::kStartValues];
  if (lsv <= 0) {
    st1err(1245, "NMKLUR", " LSV = 0");
    return;
  }
  const StartValueView sv(iw, lsv);
  // p numbers the unknowns through the lists that follow; the velocities hold 1 to nmb. With nmb =
  // 2, four potentials and three cell-boundary values get 3 to 6 and 7 to 9. After a shorter list
  // the next one goes on directly, so the index may differ from the record's place in the chain.
  i64 p = nmb;
  if (!copy_list(sv[startrec::kInterfaces], m[mainrec::kInterfaces], nmb, " (LIV) LUR = 0 ",
                 [&](i64 r, i64 entry) {
                   const InterfaceStartView e(iw, entry);
                   UnknownView u(iw, r);
                   // The start velocity goes into the scale word, not the value word. Both hold
                   // reals, as dqqqqq reads them with loadr.
                   u[unkrec::kScale] = e[ifstart::kVelocity];
                   u[unkrec::kSavedCell] = e[ifstart::kCell];
                   u[unkrec::kSavedBoundary] = e[ifstart::kBoundary];
                   return true;
                 },
                 iw)) {
    return;
  }
  // With paraequilibrium each moving boundary has the potentials of the
  // zero-volume elements only: the list ends after nmb of those groups.
  i64 zero_volume = 0;
  if (iw[dws::kParaequilibrium] != 0) {
    const i64 va = vacancy(rez);
    for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
      if (e != va && dczvcm(e, rez)) ++zero_volume;
    }
  }
  const i64 potentials = blocks - nmb;
  if (!copy_list(sv[startrec::kPotentials], m[mainrec::kInnerPotentials], potentials, " (LCS) LUR = 0 ",
                 [&](i64 r, i64 entry) {
                   const PotentialStartView e(iw, entry);
                   UnknownView u(iw, r);
                   u[unkrec::kValue] = e[potstart::kValue];
                   u[unkrec::kElement] = e[potstart::kElement];
                   u[unkrec::kSavedCell] = e[potstart::kCell];
                   u[unkrec::kSavedBoundary] = e[potstart::kBoundary];
                   u[unkrec::kIndex] = ++p;
                   // p has already been raised for this entry. With nmb = 2 and one zero-volume
                   // element the limit is 4: the entries numbered 3 and 4 are copied and the
                   // second ends the list, so further entries raise no error.
                   return iw[dws::kParaequilibrium] == 0 || p < nmb * (1 + zero_volume);
                 },
                 iw)) {
    return;
  }
  if (!copy_list(sv[startrec::kCellBoundaries], m[mainrec::kRightPotentials], ncb, " (LJC) LUR = 0 ",
                 [&](i64 r, i64 entry) {
                   const CellBoundaryStartView e(iw, entry);
                   UnknownView u(iw, r);
                   u[unkrec::kValue] = e[cellstart::kValue];
                   u[unkrec::kElement] = e[cellstart::kElement];
                   u[unkrec::kIndex] = ++p;
                   return true;
                 },
                 iw)) {
    return;
  }
  // The boundary-activity records name the cell and the end they stand
  // for: 1 the lower end, the cell's last boundary the upper one.
  i64 k = activities;
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    const i64 number = CellView(iw, lc)[cellrec::kNumber];
    const i64 lb = idglbc(number, iw);
    if (lb <= 0) continue;
    for (const i64 side : {glist::kLower, glist::kUpper}) {
      const i64 r = iw[lb + side];
      if (r <= 0 || iw[r + condrec::kType] != kIterativeActivityCondition) continue;
      // At least 2, so that an upper end cannot be mistaken for the lower end, which is 1.
      const i64 ordinal = side == glist::kLower ? 1 : std::max<i64>(CellView(iw, lc)[cellrec::kLastBoundary], 2);
      // A condition with count n takes n - 1 records, for example three for a count of 4. k runs
      // on across ends and cells, and its bound keeps the marking inside the activity block.
      for (i64 j = 1; j < iw[r + condrec::kCount] && k < activities + nact; ++j, ++k) {
        record(k + 1)[unkrec::kKind] = unkrec::kBoundaryActivity;
        record(k + 1)[unkrec::kCell] = number;
        record(k + 1)[unkrec::kBoundary] = ordinal;
      }
    }
  }
  if (!copy_list(sv[startrec::kOuterBoundaries], m[mainrec::kType7Potentials], nact, " (LAC) LUR = 0 ",
                 [&](i64 r, i64 entry) {
                   const OuterBoundaryStartView e(iw, entry);
                   UnknownView u(iw, r);
                   u[unkrec::kValue] = e[outerstart::kValue];
                   u[unkrec::kElement] = e[outerstart::kElement];
                   u[unkrec::kIndex] = ++p;
                   u[unkrec::kKind] = unkrec::kBoundaryActivity;
                   u[unkrec::kSavedBoundary] = 0;
                   return true;
                 },
                 iw)) {
    return;
  }
  if (m[mainrec::kTemperatureSource] == 1) {
    // The temperature takes the last record, and its index follows the last one given out by the
    // lists.
    record(neq)[unkrec::kValue] = m[mainrec::kInitialTemperature];
    record(neq)[unkrec::kIndex] = p + 1;
  }
}

// Looks in the first cell at its last region, the one before the closing boundary: with last
// boundary 4 that is link 3. The first element of that region's first phase record with role 0 and
// a non-zero volume becomes the reference element.
void dcdpsc(i64 lts, Ws iw, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  i64 ref = kMissingInt;
  const i64 lc = lts > 0 ? iw[lts + tsrec::kFirstCell] : 0;
  if (lc > 0) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      // The break further down leaves just the element loop; this test ends the walk over the
      // links once an element is found.
      if (ref != kMissingInt) break;
      if (iw[lr + linkrec::kBoundary] != iw[lc + cellrec::kLastBoundary] - 1) continue;
      const i64 ldef = iw[lr + linkrec::kRegion];
      const i64 lap = ldef > 0 ? iw[ldef + regrec::kFirstPhase] : 0;
      for (const i64 le : chain<DiffusionRecord>(iw, lap > 0 ? iw[lap + phrec::kElements] : 0)) {
        if (iw[le + elrec::kRole] == 0 && !dczvcm(iw[le + elrec::kElement], rez)) {
          ref = iw[le + elrec::kElement];
          break;
        }
      }
    }
  }
  // Without a time step, cell, region or suitable element the first element of the REZ is taken,
  // so the main record does not keep an older choice.
  if (ref == kMissingInt) ref = dffc(rez);
  iw[m + mainrec::kReferenceElement] = ref;
}

}  // namespace vn
