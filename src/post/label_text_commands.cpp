// ADD_LABEL_TEXT and MODIFY_LABEL_TEXT: texts placed at points of the
// diagram, typed or made from the phases stable at the point (found by
// calculating the equilibrium there with the point's axis values as
// conditions), kept in the label list of the post workspace.
#include <array>

#include "bridge/bridge.hpp"
#include "plot/plot.hpp"
#include "post/label_points.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_commands.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "support/outside_services.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"

namespace vn {

namespace {

// The line finder leaves calculated lines alone while this is set.
constexpr i64 kLineFinderDisabled = 4711;
constexpr i64 kEnteredStatus = 3;
constexpr i64 kLabelError = 1234;
// The longest label text the questions take.
constexpr std::size_t kTextChars = 256;


void message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({std::string(text)}));
}

bool yes(std::string_view answer) { return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y'); }

std::string right_trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// Sets p3dtl while a label command runs and clears it on every way out.
struct LineFinderOff {
  // The destructor writes 0 and not the former value, so two of these must not be nested: the
  // inner one would switch the line finder on again too early.
  LineFinderOff() { p3dtl.flag = kLineFinderDisabled; }
  ~LineFinderOff() { p3dtl.flag = 0; }
  LineFinderOff(const LineFinderOff&) = delete;
  LineFinderOff& operator=(const LineFinderOff&) = delete;
};

// False (with the line written) when the axis cannot be turned into a
// condition.
bool axis_condition(i64 axis, double v, Ws post, PointCondition& c) {
  switch (point_axis(axis, post)) {
    case PointAxis::not_handled:
      message("Sorry cannot handle these diagram axes");
      return false;
    case PointAxis::extensive:
      message("Sorry cannot handle extensive property axes");
      return false;
    case PointAxis::accepted:
      break;
  }
  c = point_condition(axis, v, post);
  return true;
}

// Setting and removing differ only in one argument, so a condition is taken off by passing the
// same PointCondition it was set with.
void set_point_condition(const PointCondition& c, bool remove, Ws w, Ws g) {
  const double one = 1.0;
  qscond(1, c.code, c.indices.data(), &one, c.value, 0.0, remove ? -1 : 0, -1, 0, w, g);
}

// The equilibrium at the point; false when no calculation succeeded.
bool calculate_point(Ws w, Ws g, i64& saved_forces, bool& forces_changed) {
  // Tries several methods in turn, each after clearing the error of the one before: qmjbsv1, then
  // qequil, then qequil with the driving forces word at 0, and last qbquil. It leaves that word
  // changed; the old value and the flag go back to the caller, which has to restore it on failure
  // as well.
  const i64 eq = w[r3h::kCurrent];
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] == kEnteredStatus) w[p + zpw::kStatus] = 1;
    qgdyf(p, w, g);
    // An error from one phase is dropped so that the remaining phases are still prepared.
    reserr();
  }
  NewPhaseList newphl;
  saved_forces = w[r3h::kDrivingForces];
  w[r3h::kDrivingForces] = -1;
  forces_changed = true;
  qmjbsv1(0, 1, newphl.words(), w, g);
  if (!error_pending()) return true;
  reserr();
  i64 result = 0;
  qequil(0, result, w, g);
  if (error_pending()) {
    reserr();
    w[r3h::kDrivingForces] = 0;
    qequil(0, result, w, g);
  }
  if (error_pending()) {
    reserr();
    i64 kph = 0;
    qbquil(0, kph, w, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      message("Sorry, cannot calculate this equilibrium");
      return false;
    }
    // The equilibrium from qbquil is accepted whatever this test reports, as its error is cleared.
    qbscae(0, newphl.words(), w, g);
    reserr();
    return true;
  }
  // A result of qequil is tested once more where global minimisation is allowed. New sets or a
  // result that is not global lead to another calculation with qbquil; any other error stays
  // pending and ends in the refusal below.
  if (global_minimisation_allowed(w)) {
    qmjbsv1(10, 1, newphl.words(), w, g);
    if (fel1.code == kNewSets || fel1.code == kNotGlobal) {
      reserr();
      i64 kph = 0;
      qbquil(0, kph, w, g);
      // Calculated again after its test: held to its plane in turn.
      if (!error_pending()) hold_to_plane(kPlaneHoldRounds, w, g);
    }
    if (error_pending()) {
      message("Sorry, cannot calculate this equilibrium");
      return false;
    }
  }
  return true;
}

// The text of an automatic label at (x, y); false when there is none.
bool automatic_label(double x, double y, Ws post, Ws w, Ws g, std::string& text) {
  qaxnum(w, g);
  if (error_pending() || qispax.count != 2) {
    reserr();
    message("Only possible when mapping with 2 axes");
    return false;
  }
  for (i64 k = 1; k <= 2; ++k) {
    // The conditions behind the two mapping axes are switched off because the point's X and Y
    // conditions take their place. With both pairs active, the equilibrium would have two
    // conditions too many.
    const i64 condition = w[qispax.record(k) + axw::kCondition];
    if (condition > 0) w[condition + cnw::kStatus] = 0;
  }
  qaxval(w, g);
  unit_write_line(output_unit(), " Automatic labelling not always possible");
  if (post[psth::kXAxis] <= 0 || post[psth::kYAxis] <= 0) {
    message("Both diagram axes must be set");
    return false;
  }
  std::array<PointCondition, 2> set{};
  // Counts only the conditions that were really set, so the clean-up takes off exactly those. If X
  // was set and Y refused, it is 1 and only X is removed.
  i64 set_count = 0;
  bool failed = false;
  const std::array<std::pair<i64, double>, 2> axes = {{{post[psth::kXAxis], x}, {post[psth::kYAxis], y}}};
  for (const auto& [axis, v] : axes) {
    PointCondition c;
    // A refused Y axis still takes the X condition off again below.
    if (!axis_condition(axis, v, post, c)) {
      failed = true;
      break;
    }
    set_point_condition(c, false, w, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      failed = true;
      break;
    }
    set[static_cast<std::size_t>(set_count++)] = c;
  }
  i64 saved_forces = 0;
  bool forces_changed = false;
  if (!failed) failed = !calculate_point(w, g, saved_forces, forces_changed);
  // From here on the steps run after success and failure alike: the error is cleared first so that
  // the removals do not start with one pending, then the driving forces word and the conditions
  // are put back.
  reserr();
  if (forces_changed) w[r3h::kDrivingForces] = saved_forces;
  for (i64 k = 0; k < set_count; ++k) {
    set_point_condition(set[static_cast<std::size_t>(k)], true, w, g);
    reserr();
  }
  if (failed) return false;
  // The text comes from the statuses that the calculation left in the phase records, so it can be
  // made after the point's conditions are gone.
  text = stable_phase_label(w, g);
  message(concat({"Stable phases are: ", text}));
  return true;
}

}  // namespace

// Asks everything, and calculates the automatic text, before it takes any room in the workspace.
// An error up to then leaves the label list untouched.
void add_label_text(std::string& line, i64& pos, Ws post, Ws rova3, Ws rez) {
  const LineFinderOff line_finder_off;
  double x = 0.0, y = 0.0;
  gparr("Give X coordinate in axis units:", line, pos, x, kMissingReal, nohelp);
  if (error_pending()) return;
  gparr("Give Y coordinate in axis units: ", line, pos, y, kMissingReal, nohelp);
  if (error_pending()) return;
  std::string answer(1, ' ');
  gparcd("Automatic phase labels? ", line, pos, 1, answer, "Y", nohelp);
  if (error_pending()) return;
  std::string text(kTextChars, ' ');
  i64 typed = 0;
  if (!yes(answer)) {
    gparc("Text: ", line, pos, 5, text, "", nohelp);
    if (error_pending()) return;
    text = right_trimmed(text);
    if (text.empty()) {
      st1err(kLabelError, std::string(gdprog.program.view().substr(0, 6)), " NO TEXT");
      return;
    }
    typed = 1;
  } else if (text.clear(); !automatic_label(x, y, post, rova3, rez, text)) {
    return;
  }
  const i64 p = post[psth::kPlotRecord];
  // The default size is the character size of the current plot, or 0 when there is no plot record.
  double size = p > 0 ? loadr(p + plw::kCharSize, post) : 0.0;
  gparrd("Text size: ", line, pos, size, size, nohelp);
  if (error_pending()) return;

  i64 l = 0;
  wtake(l, lbw::kSize, post);
  if (l <= 0 || error_pending()) return;
  // The first word of a label is its link to the next one, so it must be zero for the list to end
  // here.
  for (i64 k = 0; k < lbw::kSize; ++k) post[l + k] = 0;
  const i64 t = take_text_record(text, post);
  if (t == 0) {
    // The label record is not yet in the list, so without this release its words would be lost
    // when there is no room for the text.
    wrels(l, lbw::kSize, post);
    return;
  }
  storr(l + lbw::kX, post, x);
  storr(l + lbw::kY, post, y);
  storr(l + lbw::kSizeCm, post, size);
  post[l + lbw::kText] = t;
  post[l + lbw::kTyped] = typed;
  // The list head in the header is treated as one more link, so an empty list needs no case of its
  // own. With labels at 500 and 620, link goes from the head to 500 and then 620, and the new
  // index is stored in word 620. Appending at the end keeps the numbers of the older labels.
  i64 link = psth::kLabels;
  while (post[link] > 0) link = post[link];
  post[link] = l;
}

void modify_label_text(std::string& line, i64& pos, Ws post) {
  if (post[psth::kLabels] <= 0) {
    message("No labels to modify");
    return;
  }
  message("These labels are defined");
  i64 count = 0;
  for (const i64 l : chain(post, post[psth::kLabels])) {
    ++count;
    unit_write_line(
        output_unit(),
        concat({" No ", fmt_i(count, 3), " at ", fmt_e(loadr(l + lbw::kX, post), 12, 5, 1),
                fmt_e(loadr(l + lbw::kY, post), 12, 5, 1), " : ", label_record_text(l, post)}));
  }
  // The default is the last label, the one most recently added.
  i64 which = count;
  gparid("Which label to modify?", line, pos, which, count, nohelp);
  if (error_pending() || which < 1 || which > count) return;
  i64 l = post[psth::kLabels];
  // Follows which - 1 links, the same count as in the listing above: label 3 is reached after two
  // steps. The range test before it keeps the walk inside the list.
  for (i64 k = 1; k < which; ++k) l = post[l];
  double x = loadr(l + lbw::kX, post);
  double y = loadr(l + lbw::kY, post);
  gparrd("New X coordinate", line, pos, x, x, nohelp);
  if (error_pending()) return;
  gparrd("New Y coordinate", line, pos, y, y, nohelp);
  if (error_pending()) return;
  std::string text(kTextChars, ' ');
  gparcd("New text", line, pos, 5, text, label_record_text(l, post), nohelp);
  if (error_pending()) return;
  text = right_trimmed(text);
  // The old text is the default answer, so the word NONE, in capitals, serves to remove a text.
  if (text == "NONE") text.clear();
  // The new text record first: without room the label stays as it was.
  i64 t = 0;
  if (!text.empty()) {
    t = take_text_record(text, post);
    if (t == 0) return;
  }
  storr(l + lbw::kX, post, x);
  storr(l + lbw::kY, post, y);
  // The old text is given back only now that its replacement exists. After NONE, t is 0 and the
  // label is left without a text record.
  release_text_record(post[l + lbw::kText], post);
  post[l + lbw::kText] = t;
}

}  // namespace vn
