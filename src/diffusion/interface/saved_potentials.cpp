/*
 * Chooses which components serve as the fixed potentials of each inner interface, by how little
 * their potentials changed between two saved states. dspini builds one record per cell, boundary
 * and component with both values missing, dspsav fills one of the two values from the current
 * equilibrium, and dspswi ranks the components and rewrites the interface's unknown records. The
 * calls are needed in that order, with dspsav made for both values, since dspswi passes over a
 * record that lacks either. The list head in the workspace header and the unknown kind in the main
 * record are shared by the steps.
 */
#include "diffusion/interface/saved_potentials.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "numerics/solver_status.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

constexpr std::size_t kCandidates = 80;

// Only the opening of the state variable; the caller adds the element name and the closing
// bracket. Saving and condition removal both take it from here, so they speak of the same
// quantity.
std::string_view quantity(Ws iw) {
  const i64 kind = iw[iw[dws::kMainRecord] + mainrec::kUnknownKind];
  return kind == 1 ? "ACR(" : kind == 2 ? "LNACR(" : "MUR(";
}

// Without a header record the result is kMissingInt, the value that ends the component loop in
// dspini, so no component is left out.
i64 excluded(Ws rez) {
  const i64 h = lgwvok(rez);
  return h > 0 ? rez[h + ddr::kVacancyElement] : kMissingInt;
}

struct Candidate {
  i64 element = 0;
  double change = 0.0;
  double value = 0.0;
};

// Whether the element's own species is among the element records of the
// first matrix phase of the region of link `link` with stoichiometry flag 0.
bool preferred(i64 element, i64 link, Ws iw, Ws rez) {
  const i64 region = iw[link + linkrec::kRegion];
  i64 lap = region > 0 ? iw[region + regrec::kFirstPhase] : 0;
  while (lap > 0 && iw[lap + phrec::kType] != phrec::kMatrix) lap = PhaseView(iw, lap).next();
  if (lap <= 0) return false;
  i64 species = 0;
  {
    // An error of the species lookup is cleared here and does not reach the caller; the element is
    // then judged by whatever species number was returned.
    KeepPendingError keep;
    species = idsioc(element, rez);
    reserr();
  }
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[e + elrec::kSpecies] == species && iw[e + elrec::kFixed] == 0) return true;
  }
  return false;
}

std::string names_of(std::vector<i64> elements, Ws rez) {
  // Sorts its own copy, so the caller's order is untouched and the two printed lists can be
  // compared by eye.
  std::sort(elements.begin(), elements.end());
  std::string text;
  for (const i64 e : elements) {
    text += ' ';
    text += rez_element_name(e, rez);
  }
  return text;
}

}  // namespace

void dspini(Ws iw, Ws rez) {
  // The old list is released before anything else, so a run without a main record or current time
  // step ends with an empty list, on which dspswi does nothing.
  delrec(iw[dws::kSavedPotentials], savedpot::kWords, 1, iw);
  iw[dws::kSavedPotentials] = 0;
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = m > 0 ? iw[m + mainrec::kCurrentTimeStep] : 0;
  if (lts <= 0) return;
  const i64 vx = excluded(rez);
  // tail is the word that takes the next record's number: first the header word, then the next
  // word of the record just added. The list thus keeps cell, boundary and component order.
  i64* tail = &iw[dws::kSavedPotentials];
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
        if (iel == vx) continue;
        i64 r = 0;
        dtake(r, savedpot::kWords, iw);
        if (r <= 0) return;
        const SavedPotentialView saved(iw, r);
        // Cell 2 with boundary 3 gives 2003, the number under which dspswi selects the interface
        // equilibrium. Keys stay distinct only while boundary numbers are below 1000.
        saved[savedpot::kKey] = 1000 * iw[cell + cellrec::kNumber] + iw[link + linkrec::kBoundary];
        saved[savedpot::kElement] = iel;
        saved[savedpot::kBefore] = kMissingReal;
        saved[savedpot::kNow] = kMissingReal;
        *tail = r;
        tail = &saved[savedpot::kNext];
      }
    }
  }
}

// key only picks the records; the values come from whatever equilibrium is current in p3, so the
// matching one must be selected beforehand. mode is the offset of the word to fill within the
// record, not a switch. line is scratch and must be wide enough for the whole variable name.
void dspsav(std::string& line, i64 key, i64 mode, Ws iw, Ws p3, Ws rez) {
  for (const i64 r : chain<DiffusionRecord>(iw, iw[dws::kSavedPotentials])) {
    if (SavedPotentialView(iw, r)[savedpot::kKey] != key) continue;
    const std::string name = rez_element_name(SavedPotentialView(iw, r)[savedpot::kElement], rez);
    if (error_pending()) return;
    copy_to_width(line, concat({quantity(iw), name, ")"}));
    double value = 0.0;
    qgval(trim_blanks(line), value, p3, rez);
    if (error_pending()) return;
    storr1(iw[r + mode], value);
  }
}

void dspswi(i64 mode, Ws iw, Ws rez, Ws p3, Ws ws2) {
  if (iw[dws::kSavedPotentials] == 0) return;
  const i64 main = iw[dws::kMainRecord];
  const i64 m = idnc(rez) - 3;
  if (m < 1) return;
  const i64 out = output_unit();
  i64 p = iw[main + mainrec::kInnerPotentials];
  for (i64 lur = iw[main + mainrec::kInterfaces];
       lur > 0 && p > 0 && iw[lur + unkrec::kKind] == unkrec::kVelocity;
       lur = UnknownView(iw, lur).next()) {
    const i64 cell = iw[p + unkrec::kSavedCell];
    const i64 index = iw[p + unkrec::kSavedBoundary];
    const i64 key = 1000 * cell + index;
    std::vector<Candidate> c;
    for (const i64 r : chain<DiffusionRecord>(iw, iw[dws::kSavedPotentials])) {
      if (c.size() >= kCandidates) break;
      const SavedPotentialView saved(iw, r);
      if (saved[savedpot::kKey] != key) continue;
      const double before = saved[savedpot::kBefore];
      const double now = saved[savedpot::kNow];
      if (before == kMissingReal || now == kMissingReal) continue;
      // The change is relative: from -2.0 to -2.1 it is 0.05. A value of 0 before would divide by
      // zero and counts as no change, which ranks it among the first.
      c.push_back({saved[savedpot::kElement],
                   before != 0.0 ? std::fabs((now - before) / before) : 0.0, now});
    }
    if (c.size() < 2) continue;
    // Stable, so equal changes keep list order, and it must precede the partitions below, which
    // preserve this order inside their groups.
    std::stable_sort(c.begin(), c.end(),
                     [](const Candidate& a, const Candidate& b) { return a.change < b.change; });
    if (iw[lur + unkrec::kLeftRegion] == 0 || iw[lur + unkrec::kRightRegion] == 0) {
      st2err(1234, "DSPSWI", iw[lur + unkrec::kLeftRegion] == 0 ? "LPIR = 0" : "LCIR = 0");
      reserr();
    } else {
      // These two words hold link records, as preferred expects. The right side is partitioned
      // last and so weighs more: components preferred on both sides come first, then right only,
      // left only and neither. With changes A 0.01 (neither), B 0.02 (left) and C 0.05 (right) the
      // order becomes C, B, A.
      for (const i64 word : {unkrec::kLeftRegion, unkrec::kRightRegion}) {
        std::stable_partition(c.begin(), c.end(), [&](const Candidate& a) {
          return preferred(a.element, iw[lur + word], iw, rez);
        });
      }
    }
    // The interface's fixed-potential records.
    std::vector<i64> records;
    for (const i64 q : chain<DiffusionRecord>(iw, p)) {
      if (static_cast<i64>(records.size()) >= m) break;
      records.push_back(q);
    }
    std::vector<i64> old_set, new_set;
    for (const i64 q : records) old_set.push_back(iw[q + unkrec::kElement]);
    const std::size_t n = std::min(records.size(), c.size());
    for (std::size_t k = 0; k < n; ++k) new_set.push_back(c[k].element);
    // Sorted copies are compared, so the same components in another order do not count as a
    // switch.
    std::vector<i64> a = old_set, b = new_set;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    bool changed = a != b;
    for (std::size_t k = 0; k < n; ++k) {
      // Element and value are replaced together, because the value is the base that the unknown
      // scales when a condition is set.
      iw[records[k] + unkrec::kElement] = c[k].element;
      storr1(iw[records[k] + unkrec::kValue], c[k].value);
    }
    // Mode 1 asks for a different set even when the ranking confirms the present one: the last
    // choice gives way to the next candidate. With two records and the ranking A, B, C, the set A,
    // B becomes A, C.
    if (mode == 1 && !changed && n == records.size() && c.size() > n && n > 0) {
      iw[records[n - 1] + unkrec::kElement] = c[n].element;
      storr1(iw[records[n - 1] + unkrec::kValue], c[n].value);
      new_set[n - 1] = c[n].element;
      changed = true;
    }
    if (changed) {
      const i64 kind = iw[main + mainrec::kUnknownKind];
      const std::string_view what = kind == 1   ? "ACTIVITIES "
                                    : kind == 2 ? "LN(ACTIVITIES) "
                                                : "POTENTIALS ";
      unit_write_line(out, concat({" SWITCHING ", what, "FOR INTERFACE #", std::to_string(index),
                                   ", CELL #", std::to_string(cell)}));
      const std::string from = names_of(old_set, rez);
      const std::string to = names_of(new_set, rez);
      if (error_pending()) {
        reserr();
        dstop("ERROR IN DCALEQ");
        return;
      }
      unit_write_line(out, concat({" FROM:", from}));
      unit_write_line(out, concat({" TO: ", to}));
      unit_write_line(out, "");
      qseleq(key, p3);
      if (error_pending()) {
        dstop("ERROR IN DCALEQ");
        return;
      }
      iw[main + mainrec::kSelectedCell] = cell;
      iw[main + mainrec::kSelectedInterface] = index;
      // Every old condition goes, also that of a component which stays in the set; none is set for
      // the new components here. The lines act on the equilibrium selected above, which remains
      // selected afterwards.
      for (const i64 e : old_set) {
        if (!run_rova3_line(concat({rova3_command::kSetCondition, " ", quantity(iw),
                                    rez_element_name(e, rez), ")=NONE;!"}),
                            p3, ws2, rez)) {
          return;
        }
      }
    }
    // Each interface owns m consecutive potential records, so m steps lead to the first record of
    // the next one.
    for (i64 k = 0; k < m && p > 0; ++k) p = UnknownView(iw, p).next();
  }
}

}  // namespace vn
