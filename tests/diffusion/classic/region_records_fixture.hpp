// The two-region cell of TwoRegionRecords (regions R1 and R2 of ALPHA,
// links L0, L1 and the closing L2) with helpers for what region events
// and structural changes look at: region widths, phases that may appear at
// a boundary, inactive regions of the cell, a second stored step, saved
// start values and a cell's outer boundary conditions.
#pragma once

#include <string>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/classic/region_change_doubles.hpp"
#include "diffusion/classic/two_region_fixture.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn::testing {

class RegionRecords : public TwoRegionRecords {
 protected:
  void SetUp() override {
    TwoRegionRecords::SetUp();
    if (HasFatalFailure()) return;
    name(region_of(links_[0]), "R1");
    name(region_of(links_[1]), "R2");
    // A temperature function "T" of 1000 K from time 0.
    i64 f = take(funcrec::kWords);
    storc(1, iw().at(f + funcrec::kName), "T");
    prepend_record(iw(), dws::kFunctions, f);
    std::string line = fixed_width("0 1000; * N", 80);
    i64 pos = 0;
    dprmp3("T", line, pos, f + funcrec::kFirstRange, iw());
    ASSERT_EQ(fel1.code, 0) << message();
    host_events() = HostEvents{};
    host_events().on = true;
  }
  void TearDown() override {
    host_events() = HostEvents{};
    rova3_script() = Rova3Script{};
    TwoRegionRecords::TearDown();
  }

  static i64 region_of(i64 link) { return iw()[link + linkrec::kRegion]; }
  static void name(i64 lrg, const std::string& text) {
    storc(24, iw().at(lrg + regrec::kName), fixed_width(text, 24));
  }
  static std::string name_of(i64 lrg) {
    return std::string(trim_blanks(loadc(24, iw().at(lrg + regrec::kName))));
  }
  // An evenly spread grid over [0, width] for region lrg.
  static void set_width(i64 lrg, double width) {
    const i64 n = iw()[lrg + regrec::kPoints];
    for (i64 p = 1; p <= n; ++p) {
      storr(iw()[lrg + regrec::kGrid] + p, iw(),
            width * static_cast<double>(p - 1) / static_cast<double>(n - 1));
    }
  }
  static double width_of(i64 lrg) {
    return loadr(iw()[lrg + regrec::kGrid] + iw()[lrg + regrec::kPoints], iw());
  }

  // A phase record of ALPHA appended to the inactive-phase chain of link.
  i64 phase_at(i64 link, double driving_force, double threshold) {
    const i64 lap = take(phrec::kWords);
    gspha("ALPHA", iw()[lap + phrec::kPhase], rez());
    iw()[lap + phrec::kSet] = 1;
    storr(lap + eventmark::kPhaseDrivingForce, iw(), driving_force);
    storr(lap + eventmark::kPhaseThreshold, iw(), threshold);
    i64 l = link + linkrec::kInterfacePhases;
    while (iw()[l] > 0) l = iw()[l] + 1;
    iw()[l] = lap;
    return lap;
  }
  // An inactive-region record of ALPHA at boundary `boundary` of cell
  // record lc, appended to its chain.
  i64 inactive_region(i64 lc, i64 boundary, double driving_force, double threshold,
                      bool waiting, const std::string& region_name = "NEW") {
    const i64 ld = take(dfrec::kWords);
    iw()[ld + dfrec::kBoundary] = boundary;
    storr(ld + eventmark::kRegionDrivingForce, iw(), driving_force);
    storr(ld + eventmark::kRegionThreshold, iw(), threshold);
    iw()[ld + eventmark::kRegionWaiting] = waiting ? -1 : 0;
    gspha("ALPHA", iw()[ld + dfrec::kBestPhase], rez());
    iw()[ld + dfrec::kBestSet] = 1;
    storc(24, iw().at(ld + 3), fixed_width(region_name, 24));
    i64 l = lc + cellrec::kDrivingForces;
    while (iw()[l] > 0) l = iw()[l] + 1;
    iw()[l] = ld;
    return ld;
  }

  // The start step becomes the previous one and a copy of it the current.
  i64 second_step() {
    dtcopy(lts_, iw(), rez());
    const i64 copy = iw()[lts_ + 1];
    iw()[main() + mainrec::kPreviousTimeStep] = lts_;
    iw()[main() + mainrec::kCurrentTimeStep] = copy;
    return copy;
  }

  // The saved-start-values record of lts with velocity entries (cell,
  // boundary) and potential entries (cell, boundary, value).
  struct Saved {
    i64 cell = 0, boundary = 0;
    double value = 0.0;
  };
  void saved(i64 lts, const std::vector<Saved>& velocities, const std::vector<Saved>& potentials) {
    const i64 lsv = take(startrec::kWords);
    iw()[lts + tsrec::kStartValues] = lsv;
    for (const Saved& s : velocities) add_interface_start(iw(), lsv, s.value, s.cell, s.boundary);
    for (const Saved& s : potentials)
      add_potential_start(iw(), lsv, s.value, b_, s.cell, s.boundary);
  }
  // (cell, boundary) of the saved velocity or potential entries of lts.
  static std::vector<std::pair<i64, i64>> saved_entries(i64 lts, bool potentials) {
    std::vector<std::pair<i64, i64>> out;
    const i64 lsv = iw()[lts + tsrec::kStartValues];
    for (i64 e = iw()[lsv + (potentials ? startrec::kPotentials : startrec::kInterfaces)]; e > 0;
         e = iw()[e + 1]) {
      out.emplace_back(iw()[e + (potentials ? 5 : 4)], iw()[e + 3]);
    }
    return out;
  }

  // A boundary-condition record of type 2 with the given condition texts.
  i64 text_condition(const std::vector<std::string>& texts) {
    const i64 lb = take(condrec::kWords);
    dnwbnd(lb, static_cast<i64>(texts.size()), 2, iw());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      storc(48, iw().at(iw()[lb + condrec::kTexts] + 1 + 6 * static_cast<i64>(k)),
            fixed_width(texts[k], 48));
    }
    return lb;
  }

  // The region links of the cell, first to last.
  std::vector<i64> chain() const {
    std::vector<i64> out;
    for (i64 l = iw()[cell_ + cellrec::kFirstLink]; l > 0; l = iw()[l + 1]) out.push_back(l);
    return out;
  }
  // The texts of the host events of one code, in order.
  static std::vector<std::string> events_of(std::int64_t code) {
    std::vector<std::string> out;
    for (const auto& [c, text] : host_events().events) {
      if (c == code) out.push_back(text);
    }
    return out;
  }
};

}  // namespace vn::testing
