// Cu-Ni of the shared database at 1500 K and X(NI) = 0.3, calculated, with
// helpers for the result store, the axes and the store file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {

// Events handed to a graphical host while a test listens.
inline std::vector<std::pair<std::int64_t, std::string>>* stepmap_host_events = nullptr;
// Called at every event handed to the host while set (to look at the
// engine's state in the middle of a routine).
inline std::function<void()> stepmap_event_probe;

class StepMapTest : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    reset_axis_grid_value();
    prepare();
    stepmap_host_events = &events_;
  }
  void TearDown() override {
    stepmap_host_events = nullptr;
    istfil.in_use = 1;
    qdtyp.kind = 0;
    qdtyp.potential_axes = 0;
    mapmod.map_version = 0;
    EquilibriumTest::TearDown();
  }

  // Reads the system anew and calculates the equilibrium.
  void prepare() {
    load(shared_tdb("cuni_nims.tdb"), "CU NI");
    conditions(1500, 101325, 1);
    condition("X(NI)", 0.3);
    start("FCC_A1", 1, 1.0, {0.7, 0.3, 1.0});
    start("LIQUID", 1, 0.0, {0.7, 0.3});
    // The electron component of the file is suspended and its potential
    // fixed: no species of this system carries a charge.
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    ASSERT_EQ(compute(), 0) << message();
  }

  i64 eq() { return z[r3h::kCurrent]; }

  // Commands of the equilibrium console on a handed-in line, the console
  // taking the present system as its own.
  void rova3(const std::string& text) {
    i64 all_species = 0;
    rova3_console_state().kgsama = kgsame(all_species, w);
    std::vector<i64> store(1000, 0);
    std::string line = text;
    i64 pos = 0;
    qequic(line, pos, z, Ws(store.data()), w);
  }

  // Replaces the fixture's system by the one of the text or file.
  void system(const std::string& text, const std::string& elements) {
    command("REJECT_SYSTEM");
    load(text, elements);
  }

  // A binary system of a shared file at P = 101325, N = 1, T and the
  // mole fraction of `element`, computed from the global minimum.
  void binary(const std::string& file, const std::string& elements, const std::string& element, double x,
              double t) {
    system(shared_tdb(file), elements);
    conditions(t, 101325, 1);
    condition("X(" + element + ")", x);
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    NewPhaseList newphl;
    qmjbsv1(0, 0, newphl.words(), z, w);
    ASSERT_EQ(code(), 0) << message();
    qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }


  // Total of the free areas of a workspace.
  static i64 free_words(Ws ws) {
    i64 total = 0;
    for (i64 k = ws[1]; k > 0; k = ws[k]) total += ws[k + 1];
    return total;
  }

  // The words that a load restores: potentials, then status, amount,
  // driving force, MCQF and site fractions of every phase record.
  std::vector<i64> state_words() {
    std::vector<i64> words;
    for (i64 p = z[eq() + eqw::kPotentials]; p > 0; p = z[p]) words.push_back(z[p + ptw::kValue]);
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      words.push_back(z[loc + zpw::kStatus]);
      if (z[loc + zpw::kStatus] <= kStatusSuspended) continue;
      for (const i64 k : {zpw::kAmount, zpw::kDrivingForce, zpw::kStability}) words.push_back(z[loc + k]);
      for (i64 i = 0; i < z[loc + zpw::kFractions]; ++i) words.push_back(z[loc + zpw::kFirstFraction + i]);
    }
    return words;
  }

  // Disturbs everything a load restores.
  void scramble() {
    for (i64 p = z[eq() + eqw::kPotentials]; p > 0; p = z[p]) storr(p + ptw::kValue, z, 777.0);
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      z[loc + zpw::kStatus] = 0;
      storr(loc + zpw::kAmount, z, 0.25);
      storr(loc + zpw::kDrivingForce, z, -3.0);
      storr(loc + zpw::kStability, z, 9.0);
      for (i64 i = 0; i < z[loc + zpw::kFractions]; ++i) storr(loc + zpw::kFirstFraction + i, z, 0.5);
    }
  }

  // The condition record of the first term with this code (1 T, 2 P).
  i64 condition_record(i64 code) {
    for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
      if (std::llabs(z[c + cnw::kCode]) == code) return c;
    }
    return 0;
  }

  // An axis in slot `slot` varying the condition record `lc`.
  i64 set_axis(i64 slot, i64 lc, double lo, double hi, double step, double value, i64 direction,
               i64 type = 0) {
    i64 list = z[eq() + eqw::kAxes];
    if (list <= 0) {
      wtake(list, 3, z);
      i64 table = 0;
      wtake(table, 6, z);
      z[list + axl::kTable] = table;
      z[list + axl::kSlots] = axl::kMaxAxes;
      z[eq() + eqw::kAxes] = list;
    }
    i64 la = 0;
    wtake(la, axw::kSize, z);
    z[z[list + axl::kTable] + slot] = la;
    z[la + axw::kCondition] = lc;
    z[la + axw::kCode] = lc > 0 ? z[lc + cnw::kCode] : 0;
    z[la + axw::kStepType] = type;
    z[la + axw::kDirection] = direction;
    storr(la + axw::kMinimum, z, lo);
    storr(la + axw::kMaximum, z, hi);
    storr(la + axw::kIncrement, z, step);
    storr(la + axw::kValue, z, value);
    return la;
  }

  // A store workspace of n words.
  Ws new_store(i64 n) {
    store_.assign(static_cast<std::size_t>(n), 0);
    Ws s(store_.data());
    qsinit(n, s);
    return s;
  }

  std::vector<std::pair<std::int64_t, std::string>> events_;
  std::vector<i64> store_;
};

}  // namespace vn::testing
