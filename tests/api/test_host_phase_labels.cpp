// Phase-region labels through the host's C functions, on a Pb-Sn T-x
// diagram mapped through the host's MAP step and its axes set in DIRI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/host_line_recorder.hpp"
#include "api/host_session_fixture.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_records.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

std::string c_text(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

class HostLabelTest : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    saved_store_name_ = sstfil.current;
    host_lines().clear();
  }
  void TearDown() override {
    sstfil.current = saved_store_name_;
    host_lines().clear();
    HostSession::TearDown();
  }

  // Pb-Sn mapped over x(SN) 0 to 1 and T 300 to 650 K through cfmre1.
  void map_pbsn() {
    read_system(shared_tdb("pbsn.tdb"), "PB SN");
    double t = 500.0, p = 101325.0, n = 1.0, x = 0.1;
    ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                  ::cfscnd("X(SN)", &x, 5),
              0);
    ASSERT_EQ(::cfce(), 0) << message();
    i64 axis = 1, type = 0;
    double low = 0.0, high = 1.0, step = 0.01;
    ASSERT_EQ(::cfsavr(&axis, "X(SN)", &low, &high, &step, &type, 5), 0);
    axis = 2;
    low = 300.0;
    high = 650.0;
    step = 5.0;
    ASSERT_EQ(::cfsavr(&axis, "T", &low, &high, &step, &type, 1), 0);
    copy_to_width(sstfil.current, (folder_ / "labels.ROVA3").string());
    i64 code = 0, count = 0;
    std::string phases(60, ' ');
    for (int calls = 0; calls < 5000 && code != -999; ++calls) {
      ASSERT_EQ(::cfmre1(&code, &count, phases.data(), text_len(phases)), 0) << message();
    }
    ASSERT_EQ(code, -999);
  }

  static i64 diagram_axis(i64 axis, const std::string& variable) {
    i64 post = 1;
    return ::cfpsda(&post, &axis, variable.data(), text_len(variable));
  }
  static i64 get_label(double x, double y, std::string& label) {
    label.assign(40, 'x');
    return ::cfp3gp(&x, &y, label.data(), text_len(label));
  }
  static i64 add_label(double x, double y) { return ::cfp3al(&x, &y); }
  static double value(const std::string& name) {
    double v = 0.0;
    EXPECT_EQ(::cfgetv(name.data(), &v, text_len(name)), 0) << name << ": " << message();
    return v;
  }
  // The conditions the current equilibrium has set, as the host lists them.
  static std::vector<std::string> set_conditions() {
    std::string texts(20 * 80, ' ');
    i64 count = 0;
    EXPECT_EQ(::cflcnd(texts.data(), &count, 80), 0);
    std::vector<std::string> out;
    for (i64 k = 0; k < count; ++k) out.push_back(c_text(texts.substr(static_cast<std::size_t>(k) * 80, 80)));
    return out;
  }
  // Only the user's P and N are left set: no axis condition, and no
  // condition made at a point.
  static bool axis_conditions_inactive() {
    const std::vector<std::string> set = set_conditions();
    return set.size() == 2 && set[0].rfind("P=", 0) == 0 && set[1].rfind("N=", 0) == 0;
  }
  static std::vector<std::string> phases_of(const std::string& label) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t plus; (plus = label.find('+', start)) != std::string::npos; start = plus + 1)
      names.push_back(label.substr(start, plus - start));
    names.push_back(label.substr(start));
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string saved_store_name_;
};

TEST_F(HostLabelTest, LabelsAtPointsGivenInDiagramUnits) {
  map_pbsn();
  ASSERT_EQ(diagram_axis(2, "X(*,SN)"), 0) << message();
  i64 possible = -1;
  std::string why(60, 'x');
  EXPECT_EQ(::cfialp(&possible, why.data(), text_len(why)), 0);
  EXPECT_EQ(possible, 1);
  EXPECT_EQ(c_text(why), "labelling ok");

  // The X axis in degrees Celsius and Fahrenheit, and the per-phase
  // fraction of the Y axis set as the system's fraction X(SN).
  struct Case {
    const char* x_axis;
    double x, y;
    double t;
    std::vector<std::string> phases;
  } cases[] = {
      {"TEMPERATURE_CELSIUS", 1000.0, 0.3, 1273.15, {"LIQUID"}},
      {"TEMPERATURE_CELSIUS", 100.0, 0.5, 373.15, {"BCT_A5", "FCC_A1"}},
      {"TEMPERATURE_FAHRENHEIT", 32.0, 0.5, 273.15, {"BCT_A5", "FCC_A1"}},
      {"T", 500.0, 0.02, 500.0, {"FCC_A1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x_axis) + " " + std::to_string(c.x));
    ASSERT_EQ(diagram_axis(1, c.x_axis), 0) << message();
    EXPECT_EQ(::cfp3cl(), kFalse);
    std::string label;
    ASSERT_EQ(get_label(c.x, c.y, label), 0) << routine() << ": " << message();
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(phases_of(c_text(label)), c.phases) << c_text(label);
    EXPECT_EQ(c_text(label).find('#'), std::string::npos);
    EXPECT_NEAR(value("T"), c.t, 1e-9);
    EXPECT_NEAR(value("X(SN)"), c.y, 1e-9);
    EXPECT_TRUE(axis_conditions_inactive());
  }

  // Two labels added: the second after the first in DIRI's list, each
  // with the plot's character size.
  const Ws post = pstwrk();
  ASSERT_EQ(diagram_axis(1, "TEMPERATURE_CELSIUS"), 0) << message();
  post[psth::kLabels] = 0;
  EXPECT_EQ(add_label(1000.0, 0.3), 0) << message();
  EXPECT_EQ(add_label(100.0, 0.5), 0) << message();
  const i64 first = post[psth::kLabels];
  ASSERT_GT(first, 0);
  const i64 second = post[first];
  ASSERT_GT(second, 0);
  EXPECT_LE(post[second], 0);
  EXPECT_EQ(loadr(first + lbw::kX, post), 1000.0);
  EXPECT_EQ(loadr(first + lbw::kY, post), 0.3);
  EXPECT_EQ(label_record_text(first, post), "LIQUID");
  EXPECT_EQ(loadr(second + lbw::kX, post), 100.0);
  EXPECT_EQ(phases_of(label_record_text(second, post)),
            (std::vector<std::string>{"BCT_A5", "FCC_A1"}));
  const i64 plot = post[psth::kPlotRecord];
  ASSERT_GT(plot, 0);
  EXPECT_EQ(loadr(first + lbw::kSizeCm, post), loadr(plot + plw::kCharSize, post));
  EXPECT_TRUE(axis_conditions_inactive());
}

TEST_F(HostLabelTest, AxesThatCannotTakeALabelAndPointsOutsideTheDiagram) {
  map_pbsn();
  ASSERT_EQ(diagram_axis(1, "T"), 0) << message();
  ASSERT_EQ(diagram_axis(2, "X(SN)"), 0) << message();

  // A Y value outside its range: the X condition set before it is taken
  // off again as well.
  std::string label;
  for (const double y : {1.5, -0.1}) {
    EXPECT_EQ(get_label(500.0, y, label), 1235);
    EXPECT_EQ(fel1.code, 1234);
    EXPECT_EQ(routine(), "CFP3GP");
    EXPECT_EQ(message(), "Outside valid region");
    reserr();
    EXPECT_TRUE(axis_conditions_inactive());
  }
  EXPECT_EQ(add_label(6000.0, 0.5), 0);
  EXPECT_EQ(message(), "Outside valid region");
  reserr();
  EXPECT_TRUE(axis_conditions_inactive());

  // An extensive property: each routine words it its own way.
  ASSERT_EQ(diagram_axis(2, "H"), 0) << message();
  EXPECT_EQ(::cfp3cl(), kFalse);  // only the X axis counts here
  EXPECT_EQ(get_label(500.0, 0.5, label), 7777);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), "Sorry cannot handle extensive property axes");
  reserr();
  EXPECT_EQ(add_label(500.0, 0.5), 7777);
  EXPECT_EQ(routine(), "CFP3AL");
  EXPECT_EQ(message(), "Sorry cannot handle extensive property axis");
  reserr();
  i64 possible = -1;
  std::string why(30, 'x');
  EXPECT_EQ(::cfialp(&possible, why.data(), text_len(why)), 0);
  EXPECT_EQ(possible, 0);
  EXPECT_EQ(c_text(why), "Sorry cannot handle extensive");  // cut one short, then the NUL
  EXPECT_TRUE(axis_conditions_inactive());

  // A potential axis with a wildcard.
  ASSERT_EQ(diagram_axis(2, "MU(*)"), 0) << message();
  why.assign(60, 'x');
  EXPECT_EQ(::cfialp(&possible, why.data(), text_len(why)), 0);
  EXPECT_EQ(possible, 0);
  EXPECT_EQ(c_text(why), "Sorry cannot handle wildcards for this property");

  // The X axis an extensive property: no labels on this diagram.
  ASSERT_EQ(diagram_axis(1, "H"), 0) << message();
  EXPECT_EQ(::cfp3cl(), kTrue);
  reserr();

  // Without a Y diagram axis, and with one MAP axis only.
  const Ws post = pstwrk();
  const i64 y_axis = post[psth::kYAxis];
  post[psth::kYAxis] = 0;
  EXPECT_EQ(get_label(500.0, 0.5, label), 1234);
  EXPECT_EQ(message(), "Both diagram axes must be set");
  EXPECT_EQ(::cfp3cl(), kTrue);
  post[psth::kYAxis] = y_axis;
  reserr();
  i64 axis = 2, type = 0;
  double none = 0.0;
  ASSERT_EQ(::cfsavr(&axis, "NONE", &none, &none, &none, &type, 4), 0) << message();
  EXPECT_EQ(add_label(500.0, 0.5), 1234);
  EXPECT_EQ(routine(), "CFP3AL");
  EXPECT_EQ(message(), "Only possible when mapping with 2 axes");
  EXPECT_EQ(::cfp3cl(), kTrue);
  EXPECT_EQ(::cfialp(&possible, why.data(), text_len(why)), 0);
  EXPECT_EQ(possible, 0);
  EXPECT_EQ(c_text(why), "Only possible when mapping with 2 axes");
  reserr();
}

}  // namespace
}  // namespace vn::testing
