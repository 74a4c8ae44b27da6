/*
 * Writes composition profiles as plot text to the list unit. dpatut drives it by mode: the opening
 * call points sgteio.list() at the file's unit, and the later calls write to and close whatever
 * unit that word still holds, so the opening call has to come first. prologue runs over the time
 * step once just to find the axis ranges, then profiles runs over it again and writes the curves.
 * Both walk the regions through each_region, build coordinates with grid_of and take their values
 * from one PointFractions object, whose buffers are reused from point to point.
 */
#include "diffusion/classic/profile_debug_file.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/console_units.hpp"
#include "support/diffusion_files.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

constexpr i64 kProfileUnit = 29;
constexpr const char* kProfileFile = "calc_prf.EXP";

std::string real(double v) { return fmt_g(v, 16, 8); }

// At least one character of a name without its trailing blanks.
std::string label(std::string_view name) {
  const std::string_view t = trim_blanks(name);
  return t.empty() ? std::string(" ") : std::string(t);
}

// The u-fractions of one grid point as the file lists them: the whole
// point's (effective compositions) or those of phase lap alone.
class PointFractions {
 public:
  // Counts the elements to size u_, with 80 entries as the least: 10 elements give 80, 100
  // elements give 102.
  PointFractions(Ws iw, Ws p3, Ws rez) : iw_(iw), p3_(p3), rez_(rez) {
    i64 elements = 0;
    i64 e = 0;
    for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) ++elements;
    u_.assign(static_cast<std::size_t>(std::max<i64>(80, elements + 2)), 0.0);
  }
  // The entry at position k (1-based) of point i of region ldef.
  double at(bool effective, i64 ldef, i64 lap, i64 i, i64 k) {
    // Cleared for each point, so that an entry the conversion does not write reads 0 and not the
    // value of the point before.
    std::fill(u_.begin(), u_.end(), 0.0);
    if (effective) {
      dctaug(ldef, i, u_.data(), iw_, p3_, rez_);
    } else {
      const i64 sf = PhaseView(iw_, lap)[phrec::kSiteFractions];
      const i64 nc = sf > 0 ? iw_[sf + kArrayCount] : 0;
      y_.assign(static_cast<std::size_t>(std::max<i64>(80, nc + 1)), 0.0);
      // This changes the workspace: the main record's current phase is still lap after the call.
      MainView(iw_, iw_[dws::kMainRecord])[mainrec::kCurrentPhase] = lap;
      dlyfw(ldef, lap, i, y_.data(), iw_);
      // The fractions of the independent elements in the order of their
      // running numbers (element-record word 11), as dctaug numbers them.
      spy2ie(y_.data(), u_.data(), lap, iw_, p3_, rez_);
    }
    // A position outside the buffer gives 0 instead of a read past its end.
    return k >= 1 && k <= static_cast<i64>(u_.size()) ? u_[static_cast<std::size_t>(k - 1)] : 0.0;
  }

 private:
  Ws iw_, p3_, rez_;
  std::vector<double> u_, y_;
};

// Every region of time step lts with its definition record.
template <class Visit>
void each_region(i64 lts, Ws iw, Visit visit) {
  // A link whose region word is not positive carries no region and is passed over.
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, CellView(iw, lc)[cellrec::kFirstLink])) {
      const i64 ldef = LinkView(iw, lr)[linkrec::kRegion];
      if (ldef > 0) visit(lc, lr, ldef);
    }
  }
}

// Stored grid coordinates count from the region's own start, so the position in the link record is
// added: stored 0 and 1e-5 with position 2e-5 give 2e-5 and 3e-5. A region without points gives an
// empty vector.
std::vector<double> grid_of(i64 lr, i64 ldef, Ws iw) {
  const RegionView def(iw, ldef);
  const i64 n = def[regrec::kPoints];
  const double offset = LinkView(iw, lr)[linkrec::kPosition];
  std::vector<double> x(static_cast<std::size_t>(std::max<i64>(n, 0)));
  for (i64 i = 1; i <= n; ++i) x[static_cast<std::size_t>(i - 1)] = loadr(def[regrec::kGrid] + i, iw) + offset;
  return x;
}

void prologue(i64 lts, bool effective, PointFractions& fractions, Ws iw) {
  const double tiny = allbl3.tiny;
  // The limits start inside out, so that the first value met replaces both the minimum and the
  // maximum.
  double xmin = 1.0 / tiny, ymin = 1.0 / tiny, xmax = -1.0 / tiny, ymax = -1.0 / tiny;
  each_region(lts, iw, [&](i64, i64 lr, i64 ldef) {
    const std::vector<double> x = grid_of(lr, ldef, iw);
    if (x.empty()) return;
    // The two ends of the grid serve as its extremes, which needs coordinates in ascending order.
    xmin = std::min(xmin, x.front());
    xmax = std::max(xmax, x.back());
    for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
      for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
        const ElementView el(iw, e);
        if (el[elrec::kRole] != 1) continue;
        const i64 k = el[elrec::kRunning];
        if (k == 0) continue;
        for (i64 i = 1; i <= static_cast<i64>(x.size()); ++i) {
          const double v = fractions.at(effective, ldef, lap, i, k);
          ymin = std::min(ymin, v);
          ymax = std::max(ymax, v);
        }
      }
      if (effective) break;  // the whole point's fractions, once
    }
  });
  const i64 unit = sgteio.list();
  unit_write_line(unit, "PROLOG 1");
  unit_write_line(unit, concat({" XSCALE  ", real(xmin), "  ", real(xmax)}));
  unit_write_line(unit, concat({" YSCALE  ", real(ymin), "  ", real(ymax)}));
  unit_write_line(unit, "DATASET 1");
  unit_write_line(unit, "BLOCK X=C1; Y=C2; GOC=C3,DAW;");
}

void profiles(i64 lts, double time, bool effective, PointFractions& fractions, Ws iw, Ws rez) {
  const i64 unit = sgteio.list();
  i64 ierr = 0;
  const double t = dctemp(time, 0.0, ierr, iw);
  unit_write_line(unit, concat({"$  ", real(time), "  ", real(t)}));
  const i64 header = lgwvok(rez);
  const i64 excluded = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  each_region(lts, iw, [&](i64 lc, i64 lr, i64 ldef) {
    const std::vector<double> x = grid_of(lr, ldef, iw);
    const std::string region = label(RegionView(iw, ldef).text(regrec::kName));
    for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
      if (PhaseView(iw, lap)[phrec::kType] != phrec::kMatrix) continue;
      // Effective compositions belong to the whole point and not to one phase, so the heading then
      // shows this word in place of a phase name.
      std::string phase = "EFFECT";
      if (!effective) {
        phase.assign(24, ' ');
        gsphb(phase, PhaseView(iw, lap)[phrec::kPhase], rez);
        phase = label(phase);
      }
      for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
        const ElementView el(iw, e);
        const i64 k = el[elrec::kRunning];
        if (el[elrec::kRole] != 1 || el[elrec::kElement] == excluded || k < 1) continue;
        std::string element(24, ' ');
        gselb(element, el[elrec::kElement], rez);
        element = label(element);
        for (i64 i = 1; i <= static_cast<i64>(x.size()); ++i) {
          const double v = fractions.at(effective, ldef, lap, i, k);
          const std::string point = concat({" ", real(x[static_cast<std::size_t>(i - 1)]), "  ", real(v)});
          // The heading is written with the first point, so a region without points leaves no
          // heading behind. Only this first point carries the M; the points after it go without.
          if (i == 1) {
            unit_write_line(unit, concat({"$  CELL ", fmt_i(CellView(iw, lc)[cellrec::kNumber], 5),
                                          "  REGION: ", region, "  PHASE: ", phase, "  SPECIES: ", element}));
            unit_write_line(unit, concat({point, "  M"}));
          } else {
            unit_write_line(unit, point);
          }
        }
      }
    }
  });
}

}  // namespace

void dpatut(Ws iw, Ws p3, Ws rez, i64 lts, i64 mode) {
  const MainView m(iw, iw[dws::kMainRecord]);
  if (m[mainrec::kSaveWorkspace] < 1 || mode < 1 || mode > 3) return;
  // Needs no time step: lts is not read in this mode, and the unit closed is the one the list word
  // holds.
  if (mode == 3) {
    unit_write_line(sgteio.list(), "BLOCKEND");
    unit_close(sgteio.list());
    return;
  }
  const bool effective = m[mainrec::kSecondMatrix] == 1;
  PointFractions fractions(iw, p3, rez);
  double time = TimeStepView(iw, lts)[tsrec::kTime];
  if (mode == 1) {
    // The list unit is switched before the file is opened and is not switched back when the
    // opening fails.
    sgteio.list() = kProfileUnit;
    dpafil(kProfileUnit, fixed_width(kProfileFile, 32));
    if (error_pending()) {
      dstop("fatal error in dpatut");
      return;
    }
    prologue(lts, effective, fractions, iw);
  } else {
    // The time step record still holds the time at the start of the step, so the timestep is
    // added: 10 s and a step of 0.5 s are written as 10.5.
    time += double(m[mainrec::kTimestep]);
  }
  profiles(lts, time, effective, fractions, iw, rez);
}

}  // namespace vn
