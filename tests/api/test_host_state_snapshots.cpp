// Snapshots of the current equilibrium through the host's C functions:
// taken, put back, built by the host and freed, on Pb-Sn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/host_session_fixture.hpp"
#include "api/vn_rova3_state.h"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

std::string c_text(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

// What a snapshot must bring back, read from the workspace words.
struct PhaseWords {
  i64 phase, set, status;
  double amount, driving_force;
  std::vector<double> fractions;
  bool operator==(const PhaseWords&) const = default;
};

class HostSnapshotTest : public HostSession {
 protected:
  // Pb-Sn at `t` K, x(SN) = 0.3, computed.
  void compute_pbsn(double t) {
    read_system(shared_tdb("pbsn.tdb"), "PB SN");
    double p = 101325.0, n = 1.0, x = 0.3;
    ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                  ::cfscnd("X(SN)", &x, 5),
              0);
    ASSERT_EQ(::cfce(), 0) << message();
  }
  static i64 equilibrium() { return host::rova3()[r3h::kCurrent]; }
  static std::vector<PhaseWords> phases() {
    const Ws w = host::rova3();
    std::vector<PhaseWords> out;
    for (i64 r = w[equilibrium() + eqw::kPhases]; r > 0; r = w[r]) {
      PhaseWords p{w[r + zpw::kPhase], w[r + zpw::kSet], w[r + zpw::kStatus],
                   loadr(r + zpw::kAmount, w), loadr(r + zpw::kDrivingForce, w), {}};
      for (i64 k = 0; k < w[r + zpw::kFractions]; ++k) p.fractions.push_back(loadr(r + zpw::kFirstFraction + k, w));
      out.push_back(p);
    }
    return out;
  }
  static std::vector<double> potentials() {
    const Ws w = host::rova3();
    std::vector<double> out;
    for (i64 r = w[equilibrium() + eqw::kPotentials]; r > 0; r = w[r]) out.push_back(loadr(r + ptw::kValue, w));
    return out;
  }
  static std::vector<std::string> conditions() {
    std::string texts(20 * 80, ' ');
    i64 count = 0;
    EXPECT_EQ(::cflcnd(texts.data(), &count, 80), 0);
    std::vector<std::string> out;
    for (i64 k = 0; k < count; ++k) out.push_back(c_text(texts.substr(static_cast<std::size_t>(k) * 80, 80)));
    return out;
  }
  static i64 phase_number(const std::string& name) {
    i64 phase = 0;
    gspha(name, phase, host::rez());
    return phase;
  }
  static const rova3_phase* snapshot_phase(const rova3_state* s, i64 phase, i64 set) {
    for (const rova3_phase* p = s->phases; p != nullptr; p = p->next)
      if (p->phase == phase && p->composition_set == set) return p;
    return nullptr;
  }
};

TEST_F(HostSnapshotTest, TakenAndPutBackTheEquilibriumIsAsItWas) {
  compute_pbsn(450.0);  // FCC_A1 and BCT_A5
  const std::vector<PhaseWords> phases_before = phases();
  const std::vector<double> potentials_before = potentials();
  const std::vector<std::string> conditions_before = conditions();
  ASSERT_EQ(conditions_before.size(), 4u);

  rova3_state* s = nullptr;
  ::cf_get_rova3_state(&s);
  ASSERT_NE(s, nullptr) << message();
  ASSERT_EQ(fel1.code, 0);
  // The records keep the equilibrium's order and values.
  i64 count = 0;
  for (const rova3_phase* p = s->phases; p != nullptr; p = p->next) {
    const PhaseWords& b = phases_before[static_cast<std::size_t>(count++)];
    EXPECT_EQ(p->phase, b.phase);
    EXPECT_EQ(p->composition_set, b.set);
    ASSERT_EQ(p->site_fraction_count, static_cast<i64>(b.fractions.size()));
    EXPECT_EQ(p->site_fractions[0], b.fractions[0]);
  }
  EXPECT_EQ(count, static_cast<i64>(phases_before.size()));
  std::vector<std::string> texts;
  for (const rova3_condition* c = s->conditions; c != nullptr; c = c->next) {
    EXPECT_EQ(c->text[c->length], '\0');
    texts.emplace_back(c->text);
  }
  EXPECT_EQ(texts, conditions_before);

  // Another state of the system, then the snapshot put back.
  double t = 700.0;
  ASSERT_EQ(::cfscnd("T", &t, 1), 0);
  ASSERT_EQ(::cfce(), 0) << message();
  ASSERT_EQ(::cfdcnd("N", 1), 0);
  ASSERT_NE(phases(), phases_before);
  ::cf_set_rova3_state(&s);
  EXPECT_EQ(fel1.code, 0) << routine() << ": " << message();
  EXPECT_EQ(phases(), phases_before);
  EXPECT_EQ(potentials(), potentials_before);
  EXPECT_EQ(conditions(), conditions_before);

  // It can be put back again; deleting it nulls the host's pointer.
  ::cf_set_rova3_state(&s);
  EXPECT_EQ(phases(), phases_before);
  ::cf_delete_rova3_state(&s);
  EXPECT_EQ(s, nullptr);
  ::cf_delete_rova3_state(&s);
  ::cf_delete_rova3_state(nullptr);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(HostSnapshotTest, NullSnapshotOnlyResets) {
  compute_pbsn(450.0);
  rova3_state* none = nullptr;
  ::cf_set_rova3_state(&none);
  EXPECT_EQ(fel1.code, 0) << message();
  for (const PhaseWords& p : phases()) {
    EXPECT_EQ(p.status, -3);
    EXPECT_EQ(p.amount, 0.0);
    EXPECT_EQ(p.driving_force, 0.0);
  }
  EXPECT_TRUE(conditions().empty());
}

TEST_F(HostSnapshotTest, HostBuiltSnapshots) {
  compute_pbsn(450.0);
  const i64 fcc = phase_number("FCC_A1");
  rova3_state* taken = nullptr;
  ::cf_get_rova3_state(&taken);
  ASSERT_NE(taken, nullptr);
  const rova3_phase* fcc1 = snapshot_phase(taken, fcc, 1);
  ASSERT_NE(fcc1, nullptr);

  // Conditions allocated A then B are set B first: A, set last, stands.
  rova3_state* s = nullptr;
  ::cf_allocate_rova3_state(&s);
  ASSERT_NE(s, nullptr);
  ::cf_allocate_rova3_condition(&s, "T=500", 5);
  ::cf_allocate_rova3_condition(&s, "T=600", 5);
  ::cf_allocate_rova3_condition(&s, "P=101325", 8);
  ASSERT_NE(s->conditions, nullptr);
  EXPECT_EQ(std::string(s->conditions->text), "P=101325");
  ::cf_set_rova3_state(&s);
  EXPECT_EQ(fel1.code, 0) << message();
  const std::vector<std::string> set = conditions();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].rfind("T=500", 0), 0u) << set[0];

  // A composition set the equilibrium lacks is created and filled.
  std::int64_t n = fcc1->site_fraction_count;
  ::cf_allocate_rova3_phase(&s, &n);
  ASSERT_EQ(s->phases->site_fraction_count, n);
  s->phases->phase = fcc;
  s->phases->composition_set = 2;
  s->phases->status = 0;
  s->phases->amount = 0.0;
  for (i64 k = 0; k < n; ++k) s->phases->site_fractions[k] = k == 0 ? 0.9 : 1.0 - 0.9;
  ::cf_set_rova3_state(&s);
  EXPECT_EQ(fel1.code, 0) << routine() << ": " << message();
  i64 record = 0;
  qffind(record, fcc, 2, host::rova3());
  ASSERT_GT(record, 0) << message();
  EXPECT_EQ(loadr(record + zpw::kFirstFraction, host::rova3()), 0.9);

  // Another number of site fractions: refused at that phase.
  rova3_state* other = nullptr;
  ::cf_allocate_rova3_state(&other);
  std::int64_t more = n + 1;
  ::cf_allocate_rova3_phase(&other, &more);
  other->phases->phase = fcc;
  other->phases->composition_set = 1;
  ::cf_set_rova3_state(&other);
  EXPECT_EQ(fel1.code, 9036);
  EXPECT_EQ(routine(), "set_Ro");
  EXPECT_EQ(message(), "SYSTEM NOT SAME");
  reserr();

  // A condition longer than the 256 characters the setter takes.
  rova3_state* longer = nullptr;
  ::cf_allocate_rova3_state(&longer);
  const std::string text = "T=" + std::string(300, '5');
  ::cf_allocate_rova3_condition(&longer, text.data(), static_cast<std::int64_t>(text.size()));
  EXPECT_EQ(longer->conditions->length, 302);
  ::cf_set_rova3_state(&longer);
  EXPECT_EQ(fel1.code, 3717);
  EXPECT_EQ(routine(), "set_Ro");
  reserr();

  // Potentials are appended, components put at the head.
  ::cf_allocate_rova3_potential(&longer);
  ::cf_allocate_rova3_potential(&longer);
  longer->potentials->value = 1.0;
  ASSERT_NE(longer->potentials->next, nullptr);
  EXPECT_EQ(longer->potentials->next->value, 0.0);
  ::cf_allocate_rova3_component(&longer);
  longer->components->number = 999;
  ::cf_allocate_rova3_component(&longer);
  EXPECT_EQ(longer->components->next->number, 999);

  for (rova3_state** p : {&taken, &s, &other, &longer}) {
    ::cf_delete_rova3_state(p);
    EXPECT_EQ(*p, nullptr);
  }
}

}  // namespace
}  // namespace vn::testing
