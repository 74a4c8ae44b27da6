/*
 * Turns the state of a run into one-line text messages about time, temperature, nucleation and
 * growth. Each reporting function skips its messages when the buffer is locked, and otherwise
 * sends them between aqlock and rellock. prtscrn first asks needprnt whether the record is due;
 * needprnt remembers the last report in a file-level variable, so its answer depends on earlier
 * calls. iprscr0 also decides whether a class can nucleate.
 */
#include "precipitation/core/progress_output.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "precipitation/core/critical_nucleus.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kTtt = 2;
constexpr i64 kCct = 3;
constexpr i64 kNoVolumeData = 1114;
constexpr std::size_t kLineWidth = 500;
constexpr std::size_t kNoticeWidth = 60;

// The time and value of the last report.
struct ReportMarks {
  double time = 0.0;
  // For simulation types 2 and 3, the temperature or first cooling rate last reported; a reset
  // with mode 0 leaves it as it is.
  double value = 0.0;
};
ReportMarks marks;
// A real as 1.2345E-05 in 11 characters.
std::string real(double v) { return fmt_e(v, 11, 4, 1); }

// A message line that each part is appended to right after its last
// non-blank character.
class Line {
 public:
  explicit Line(std::size_t width) : width_(width) {}
  // Separators have to lead a part: blanks at the end of the text so far are cut before the next
  // part goes on, so "vf  " followed by " = 1" gives "vf = 1". Text past the width is dropped
  // without a message.
  Line& operator<<(std::string_view part) {
    text_.resize(trim_blanks_right(text_).size());
    text_ += part;
    if (text_.size() > width_) text_.resize(width_);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  static std::string_view trim_blanks_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  std::size_t width_;
  std::string text_;
};

std::string time_part(double t, double temperature) {
  return concat({" Time = ", real(t), " Temp = ", real(temperature)});
}
std::string header_class_part(i64 i, double dg) { return concat({" P[", fmt_i(i, 1), "]   dG = ", real(dg)}); }
// The notices as written in free format: their leading blanks hold the
// free format's own.
std::string notice(std::string_view text) { return std::string(text); }

// The classes of the state: the first `n` class-state records from it.
template <class F>
void for_classes(i64 root, i64 state, F&& f, Ws w) {
  const i64 n = getnsize(root, w);
  i64 i = 0;
  for (const i64 s : chain<ClassState>(w, state)) {
    if (++i > n) break;
    f(i, s);
  }
}

}  // namespace

// A true answer also moves the time mark, so asking twice about one record can give true and then
// false. Ask once for each record, and only when the report can be sent.
i64 needprnt(i64 root, i64 time_record, Ws w, i64 mode) {
  if (mode == 0) {
    marks.time = 0.0;
    return kFalse;
  }
  const PrecipitationConditionView c = condition_of(root, w);
  const double t = TimeView(w, time_record)[ptime::kTime];
  const i64 type = c[pcond::kSimulationType];
  const auto report = [&] {
    marks.time = t;
    return kTrue;
  };
  if (type == kTtt || type == kCct) {
    const double x = type == kTtt ? double(c[pcond::kTemperature]) : double(c[pcond::kFirstCoolingRate]);
    if (x != marks.value) {
      marks.value = x;
      return report();
    }
  }
  // A mark of 0 after a reset, or one beyond the end time, is brought to 1e-4, which lets the next
  // time past 0.01 pass the one percent test: at t = 0.02 the ratio is 0.995.
  if (marks.time <= 1e-4 || marks.time > double(c[pcond::kEndTime])) marks.time = 1e-4;
  // Besides reporting the whole start, this keeps t = 0 from the division below.
  if (t <= 0.01) return report();
  if (is_true(ishtnode(root, t, w))) return report();
  // The step is measured against the current time: after a report at 10, 10.05 gives 0.005 and
  // stays silent, while 10.2 gives 0.0196 and is reported.
  if ((t - marks.time) / t > 0.01) return report();
  return kFalse;
}

void prtscrn(i64 stop, i64 root, i64 state, Ws /*rova3*/, Ws /*rez*/, Ws w) {
  reserr();
  if (is_true(islocked())) return;
  aqlock();
  clmessc();
  const PrecipitationConditionView c = condition_of(root, w);
  const TimeView time(w, StateView(w, state)[pstate::kTimeRecord]);
  const double t = time[ptime::kTime];
  const double v = c[pcond::kSystemVolume];
  // Asked only once the buffer is held: a locked buffer leaves the marks alone, and the next
  // record can still be reported.
  if (is_true(needprnt(root, time.address(), w, 1))) {
    double temperature = c[pcond::kTemperature];
    // teval takes the temperature by reference, and both the text and dG below use what it leaves
    // there.
    teval(root, temperature, t, w);
    for_classes(root, state, [&](i64 i, i64 s) {
      const StateView sv(w, s);
      const ClassView k(w, sv[pstate::kClass]);
      double r = sv[pstate::kMeanRadius];
      r *= boundary_radius_scale(k.address(), w);
      // The stored driving force is in units of RT with the opposite sign: 0.5 at 1000 K prints as
      // about -4157 J/mol.
      const double dg = -double(sv[pstate::kDrivingForce]) * kMolarGasConstant * temperature;
      const double tau = sv[pstate::kIncubationTime];
      double js = double(sv[pstate::kRatePerSite]) * getsn(k.address(), time.address(), w) / v;
      double jt = 0.0;
      // Rates up to 1 are shown as 0, and tnrate is not called for them, so Jt is 0 too.
      if (js <= 1.0) {
        js = 0.0;
      } else {
        jt = tnrate(js, t == 0.0 ? 1e-10 : t, tau);
      }
      Line line(kLineWidth);
      line << time_part(t, temperature)
           << concat({" P[", fmt_i(i, 1), "]  <r> = ", real(r), "  vf = ", real(double(sv[pstate::kVolume]) / v),
                      "  Nv =", real(double(sv[pstate::kParticles]) / v)})
           << concat({" dG = ", real(dg), "  Js = ", real(js), "  tau = ", real(tau)})
           << concat({"  Jt = ", real(jt), "  bin# = ", fmt_i(sv[pstate::kSizeClassCount], 4)});
      smessc(line.text());
    }, w);
    if (is_true(needgrw(root, w))) {
      Line line(kLineWidth);
      line << time_part(t, temperature)
           << concat({" Grain <r> = ", real(time[ptime::kMeanGrainRadius]), "  Rc = ",
                      real(time[ptime::kCriticalGrainRadius]), "  bin# = ", fmt_i(time[ptime::kGrainCount], 4)});
      smessc(line.text());
    }
    if (stop > 0) smessc(" TIME STEP TOO SMALL! SIMULATION ABORTED!");
  }
  rellock();
}

i64 iprscr0(i64 root, i64 state, Ws /*rova3*/, Ws /*rez*/, Ws w) {
  // Read before reserr, because the branch below still needs the code.
  const bool no_volume = fel1.code == kNoVolumeData;
  reserr();
  if (no_volume) {
    if (!is_true(islocked())) {
      aqlock();
      clmessc();
      const double temperature = condition_of(root, w)[pcond::kTemperature];
      const double t = TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime];
      Line line(kLineWidth);
      line << time_part(t, temperature) << notice("       NO VOLUME DATA IS PROVIDED!");
      smessc(line.text());
      rellock();
    }
    return 1;
  }
  // Whether a class can nucleate does not depend on whether its header
  // can be shown: a busy buffer only suppresses the messages.
  const bool show = !is_true(islocked());
  if (show) {
    aqlock();
    clmessc();
    smessc("");
  }
  const PrecipitationConditionView c = condition_of(root, w);
  const double temperature = c[pcond::kTemperature];
  const TimeView time(w, StateView(w, state)[pstate::kTimeRecord]);
  const double t = time[ptime::kTime];
  // Stays 1 when there are no classes; a single class above the threshold makes it 0.
  i64 result = 1;
  for_classes(root, state, [&](i64 i, i64 s) {
    const StateView sv(w, s);
    const ClassView k(w, sv[pstate::kClass]);
    const bool nucleates = bigjs(s, w) > 1e-5;
    if (nucleates) result = 0;
    if (!show) return;
    const double dg = -double(sv[pstate::kDrivingForce]) * kMolarGasConstant * temperature;
    const double sites = getsn(k.address(), time.address(), w);
    // Js is per matrix volume here, whereas prtscrn divides by the system volume.
    const double js = double(sv[pstate::kRatePerSite]) * sites / double(time[ptime::kMatrixVolume]);
    if (js < 0.0) {
      sdebugmes(" NEGATIVE NUCLEATION RATE! ");
      sdebugmes(concat({"SiteNum = ", real(sites), " RATE = ", real(sv[pstate::kRatePerSite])}));
    }
    Line line(kLineWidth);
    line << time_part(t, temperature)
         << concat({header_class_part(i, dg), "  npe = ", real(k[pclass::kEquilibriumAmount])});
    // Only a negative dG, that is a positive stored driving force, gets rc, Js and tau in its
    // line.
    if (dg < 0.0) {
      line << concat({" rc = ", real(sv[pstate::kCriticalRadius]), " Js = ", real(js), " tau = ",
                      real(sv[pstate::kIncubationTime])});
      if (!nucleates) line << notice("       VERY LARGE NUCLEATION BARRIER!");
    }
    smessc(line.text());
  }, w);
  if (show) {
    rellock();
  }
  return result;
}

void prnodrf(i64 root, i64 state, Ws /*rova3*/, Ws /*rez*/, Ws w) {
  if (is_true(islocked())) return;
  aqlock();
  clmessc();
  const double temperature = condition_of(root, w)[pcond::kTemperature];
  const double t = TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime];
  Line head(kNoticeWidth);
  head << time_part(t, temperature);
  smessc(head.text());
  const i64 n = getnsize(root, w);
  i64 i = 0;
  // Walks the class records rather than their states; the driving force is printed as stored,
  // without the sign change and RT factor used above.
  for (const i64 k : chain<ClassRecord>(w, StateView(w, state)[pstate::kClass])) {
    if (i >= n) break;
    ++i;
    Line line(kNoticeWidth);
    line << header_class_part(i, ClassView(w, k)[pclass::kDrivingForce]);
    smessc(line.text());
  }
  swarnmes(notice(n > 1 ? "       NO DRIVING FORCE FOR ALL PRECIPITATES!" : "       NO DRIVING FORCE FOR PRECIPITATION!"));
  rellock();
}

}  // namespace vn
