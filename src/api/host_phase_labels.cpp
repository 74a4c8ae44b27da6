/*
 * Finds which phases are stable at a point of a two-axis diagram by turning its coordinates into
 * conditions and calculating an equilibrium there. cfp3gp and cfp3al both run label_at, with a
 * Routine record carrying their differences; the first returns the text, the second stores it as a
 * label record. qaxnum has to collect the axes before qispax is read, and the axis conditions are
 * switched off before the point's own conditions are set. cfialp and cfp3cl only judge whether the
 * axes permit labels, without calculating anything.
 */
#include "api/host_phase_labels.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "api/host_conventions.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "post/label_points.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_records.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"

namespace vn {

namespace {

constexpr i64 kLabelError = 1234;
constexpr i64 kPointFailed = 1235;
constexpr i64 kAxesRefused = 7777;
constexpr i64 kEnteredStatus = 3;
constexpr i64 kMoleFraction = 102;
constexpr i64 kTemperature = 1;
constexpr double kHighestTemperature = 5000.0;
constexpr i64 kTestResult = 10;
constexpr i64 kCalculate = 60;
constexpr i64 kWithRecovery = 1;
constexpr std::size_t kLineWidth = 80;


// The two label routines differ in their name, one message, a few codes
// and the order of their calculations.
struct Routine {
  std::string_view name;
  std::string_view extensive;
  std::string_view failed;
  // True for cfp3gp. It selects the order of calculations and the codes returned on failure, and
  // it keeps add_label from running.
  bool gets_text;
};
constexpr Routine kGet{"CFP3GP", "Sorry cannot handle extensive property axes",
                       "ERROR IN GET LABEL", true};
constexpr Routine kAdd{"CFP3AL", "Sorry cannot handle extensive property axis",
                       "ERROR IN ADD LABEL", false};

Ws post_area() { return pstwrk(); }

bool two_axes() { return qispax.count == 2; }

bool both_diagram_axes(Ws post) { return post[psth::kXAxis] > 0 && post[psth::kYAxis] > 0; }

// Copies the axis values into both axis conditions and leaves both
// conditions inactive (the axes keep their stepping directions).
void axis_conditions_off(Ws w, Ws g) {
  // The directions are zero only while qaxval runs. They are put back before the caller tests for
  // an error, so a failing qaxval does not lose them.
  std::array<i64, 2> directions{};
  for (i64 k = 1; k <= 2; ++k) {
    directions[static_cast<std::size_t>(k - 1)] = w[qispax.record(k) + axw::kDirection];
    w[qispax.record(k) + axw::kDirection] = 0;
  }
  qaxval(w, g);
  for (i64 k = 1; k <= 2; ++k)
    w[qispax.record(k) + axw::kDirection] = directions[static_cast<std::size_t>(k - 1)];
}

// The conditions set at the point; each is made inactive again when the
// routine ends, whichever way, with any error that stands kept as it was.
class PointConditions {
 public:
  PointConditions(Ws w, Ws g) : w_(w), g_(g) {}
  ~PointConditions() { release(); }
  // A copy would release the same conditions a second time from its own destructor.
  PointConditions(const PointConditions&) = delete;
  PointConditions& operator=(const PointConditions&) = delete;

  // Sets the condition active; false with the error pending.
  bool set(const PointCondition& c) {
    const double one = 1.0;
    // This call and the one in release() differ only in the seventh argument: 0 sets the
    // condition, -1 makes it inactive.
    qscond(1, c.code, c.indices.data(), &one, c.value, 0.0, 0, -1, 0, w_, g_);
    if (error_pending()) return false;
    // Recorded only after success, so release() never touches a condition that was refused. The
    // array has room for two, one for each diagram axis.
    set_[count_++] = c;
    return true;
  }

  void release() {
    // Makes a second call harmless: label_at releases explicitly, and the destructor then finds
    // nothing to do.
    if (count_ == 0) return;
    const KeepPendingError keep;
    const double one = 1.0;
    for (std::size_t k = 0; k < count_; ++k) {
      qscond(1, set_[k].code, set_[k].indices.data(), &one, set_[k].value, 0.0, -1, -1, 0, w_, g_);
      // An error from releasing one condition must not be pending when the next one is released.
      reserr();
    }
    count_ = 0;
  }

 private:
  Ws w_, g_;
  std::array<PointCondition, 2> set_{};
  std::size_t count_ = 0;
};

// The limits apply to the condition's value, not to the diagram coordinate, so a percent axis is
// also held to 0..1. Both ends are included: a temperature of 5000 passes and 5000.1 does not.
// Other variables have no limits here.
bool inside_valid_region(i64 axis, const PointCondition& c, Ws post) {
  const auto within = [](double v, double low, double high) { return v >= low && v <= high; };
  if (c.code == kTemperature && !within(c.value, 0.0, kHighestTemperature)) return false;
  const bool fraction = c.code == kMoleFraction || post[axis + paw::kValueKind] == avk::kPercent;
  return !fraction || within(c.value, 0.0, 1.0);
}

// The equilibrium at the point as each routine computes it; false when the
// last recovery failed too (reported, cleared, and the conditions listed).
bool calculate(const Routine& r, Ws w, Ws g) {
  NewPhaseList none;
  i64 iterations = 0;
  // For cfp3gp, qequil comes first and qmjbsv1 then tests its result. If the test fails, both are
  // repeated once; an error still standing leads to qmjbsv1 in its calculating mode. cfp3al starts
  // with that mode and falls back on qequil.
  if (r.gets_text) {
    qequil(0, iterations, w, g);
    if (!error_pending()) {
      qmjbsv1(kTestResult, 0, none.words(), w, g);
      if (error_pending()) {
        reserr();
        qequil(0, iterations, w, g);
        if (!error_pending()) qmjbsv1(kTestResult, 0, none.words(), w, g);
      }
    }
    if (!error_pending()) return true;
    reserr();
    qmjbsv1(kCalculate, 0, none.words(), w, g);
  } else {
    qmjbsv1(kCalculate, 0, none.words(), w, g);
    if (error_pending()) {
      reserr();
      qequil(0, iterations, w, g);
    }
  }
  if (!error_pending()) return true;
  // Last resort for both routines: up to two recovery runs, each started with the previous error
  // cleared.
  for (int attempt = 0; attempt < 2; ++attempt) {
    reserr();
    qbquil(kWithRecovery, iterations, w, g);
    if (!error_pending()) {
      // The earlier calls were given this list, so qbscae gets a fresh one. Its error is dropped
      // because the recovered equilibrium already counts as success.
      none = NewPhaseList{};
      qbscae(0, none.words(), w, g);
      reserr();
      return true;
    }
  }
  reserr();
  st1err(kLabelError, r.name, "Sorry, cannot calculate this equilibrium");
  // Cleared again so that the command below does not start with an error pending; label_at records
  // its own error afterwards.
  reserr();
  host::to_rova3("list-conditions,,,,,,,,,,,,,,,", kLineWidth);
  return false;
}

// Appends the label as DIRI's next label record; false with the error of
// the workspace pending.
bool add_label(double x, double y, const std::string& text, Ws post) {
  i64 l = 0;
  wtake(l, lbw::kSize, post);
  if (l <= 0 || error_pending()) return false;
  // Zeroing also clears the record's first word, the link to the next label, which marks it as the
  // end of the list.
  std::fill_n(post.at(l), lbw::kSize, 0);
  const i64 t = take_text_record(text, post);
  if (t == 0) {
    // The label record goes back to the workspace when its text cannot be stored; nothing has been
    // linked to it yet.
    wrels(l, lbw::kSize, post);
    return false;
  }
  const i64 plot = post[psth::kPlotRecord];
  storr(l + lbw::kX, post, x);
  storr(l + lbw::kY, post, y);
  storr(l + lbw::kSizeCm, post, plot > 0 ? loadr(plot + plw::kCharSize, post) : 0.0);
  post[l + lbw::kText] = t;
  // `link` is the address of a link word, first the one in the header and then the first word of
  // each label. An empty list therefore needs no special case: with labels a and b the loop stops
  // at b, and post[b] becomes l. Linking comes last, so only a completed label is ever in the
  // list.
  i64 link = psth::kLabels;
  while (post[link] > 0) link = post[link];
  post[link] = l;
  return true;
}

// What both label routines do; the label text comes back in `label`.
i64 label_at(const Routine& r, double x, double y, std::string& label) {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  const Ws post = post_area();
  qaxnum(w, g);
  if (error_pending() || !two_axes()) {
    reserr();
    st1err(kLabelError, r.name, "Only possible when mapping with 2 axes");
    return kLabelError;
  }
  // Done before the diagram axes are checked, so the axis conditions are inactive on the later
  // error returns too.
  axis_conditions_off(w, g);
  if (error_pending()) return host::result();
  if (!both_diagram_axes(post)) {
    st1err(kLabelError, r.name, "Both diagram axes must be set");
    return kLabelError;
  }
  const std::array<std::pair<i64, double>, 2> axes = {
      {{post[psth::kXAxis], x}, {post[psth::kYAxis], y}}};
  // Both axes are judged before any condition is set, so a refused Y axis leaves nothing to undo
  // for X.
  for (const auto& [axis, v] : axes) {
    const PointAxis accepted = point_axis(axis, post);
    if (accepted == PointAxis::accepted) continue;
    st1err(kLabelError, r.name,
           accepted == PointAxis::extensive ? r.extensive : "Sorry cannot handle these diagram axes");
    return kAxesRefused;
  }

  // The destructor covers the early return below: if X is already set and Y is a temperature of
  // 6000, leaving with "Outside valid region" still releases X.
  PointConditions conditions(w, g);
  i64 result = 0;
  bool failed = false;
  for (const auto& [axis, v] : axes) {
    const PointCondition c = point_condition(axis, v, post);
    if (!inside_valid_region(axis, c, post)) {
      st1err(kLabelError, r.name, "Outside valid region");
      return r.gets_text ? kPointFailed : 0;
    }
    if (!conditions.set(c)) {
      i64 code = 0;
      // The code has to be read here, as the pending error is cleared before the failure is
      // reported.
      sg1err(code);
      result = r.gets_text ? kPointFailed : code;
      failed = true;
      break;
    }
  }
  // Saved because the calculation runs with this word at -1; it is put back on success and failure
  // alike.
  const i64 forces = w[r3h::kDrivingForces];
  if (!failed) {
    const i64 eq = w[r3h::kCurrent];
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (w[p + zpw::kStatus] == kEnteredStatus) w[p + zpw::kStatus] = 1;
    }
    w[r3h::kDrivingForces] = -1;
    if (!calculate(r, w, g)) {
      result = r.gets_text ? kPointFailed : kLabelError;
      failed = true;
    }
  }
  w[r3h::kDrivingForces] = forces;
  // Leftover errors are cleared before the conditions are released, so the error reported below is
  // the routine's own.
  reserr();
  conditions.release();
  if (failed) {
    st1err(kLabelError, r.name, r.failed);
    return result;
  }
  label = stable_phase_label(w, g);
  if (!r.gets_text && !add_label(x, y, label, post)) return host::result();
  return 0;
}

}  // namespace

i64 cfialp(i64& possible, std::string& message) {
  std::string_view why = "labelling ok";
  const Ws post = post_area();
  if (!two_axes()) {
    why = "Only possible when mapping with 2 axes";
  } else if (!both_diagram_axes(post)) {
    why = "Both diagram axes must be set";
  } else {
    for (const i64 axis : {post[psth::kXAxis], post[psth::kYAxis]}) {
      const PointAxis accepted = point_axis(axis, post);
      if (accepted == PointAxis::not_handled) {
        why = "Sorry cannot handle these diagram axes";
      } else if (accepted == PointAxis::extensive) {
        why = "Sorry cannot handle extensive property axes";
      } else {
        const i64 code = post[axis + paw::kVariableCode];
        // A negative index marks a wildcard: the first index for codes below 10, the third for
        // codes 101 to 119. Code 102 with a negative third index is refused, for example.
        const bool wildcard = (code < 10 && post[axis + paw::kIndices] < 0) ||
                              (code >= 101 && code <= 119 && post[axis + paw::kIndices + 2] < 0);
        if (wildcard) why = "Sorry cannot handle wildcards for this property";
      }
      // The first axis with an objection decides the message, X before Y.
      if (why != "labelling ok") break;
    }
  }
  possible = why == "labelling ok" ? 1 : 0;
  // An empty text has no room even for the NUL, and size() - 1 would wrap around. A text of 8
  // characters receives "labelli" and the NUL.
  if (!message.empty()) {
    std::string text(why.substr(0, message.size() - 1));
    text += '\0';
    host::put(message, text, false);
  }
  return 0;
}

// Asking has a side effect: once two axes are found, both axis conditions are made inactive.
i64 cfp3cl() {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  qaxnum(w, g);
  if (error_pending() || !two_axes()) return kTrue;
  axis_conditions_off(w, g);
  const Ws post = post_area();
  if (error_pending() || !both_diagram_axes(post)) return kTrue;
  return point_axis(post[psth::kXAxis], post) == PointAxis::accepted ? kFalse : kTrue;
}

i64 cfp3gp(double x, double y, std::string& label) {
  std::string text;
  const i64 result = label_at(kGet, x, y, text);
  // On any other result the host's text stays as it was.
  if (result == 0) host::put(label, text, true);
  return result;
}

i64 cfp3al(double x, double y) {
  std::string text;
  return label_at(kAdd, x, y, text);
}

}  // namespace vn
