// The DIRI setting commands whose dialogue lives in the monitor: axis and
// raster status, tie-line interval, title, diagram type, curve-label
// option, axis texts and lengths, plot size, true manual scaling, corner
// texts, the legend suffix, the digits of experimental files and the
// reference states of the components. Each reads its answers from the rest
// of the command line and prompts when the line is exhausted; an error
// from a question ends the command with nothing changed unless said.
#include <algorithm>
#include <array>

#include "plot/plot.hpp"
#include "post/curve_blocks.hpp"
#include "post/labels_arrows.hpp"
#include "post/post.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// The error code that two commands treat as "no answer given": they clear it and carry on, while
// another code ends the command.
constexpr i64 kParameterMissing = 1032;
// Questions asked again after a refused answer: enough for any user, and
// an end when the answers never come.
constexpr int kMostAskings = 100;

// A name's place here picks the workspace word in kCornerWords, so the two arrays must keep the
// same order. UPPER_RIGHT and TOP_OF_TRIANGLE share word 24, so setting one replaces the text of
// the other.
constexpr std::array<std::string_view, 5> kCornerNames = {"LOWER_LEFT", "UPPER_LEFT", "UPPER_RIGHT",
                                                          "LOWER_RIGHT", "TOP_OF_TRIANGLE"};
constexpr std::array<i64, 5> kCornerWords = {22, 23, 24, 25, 24};
// The order fixes the stored number, which is the place counted from 1: NONE is 1, ALL is 2.
// Reordering would change the meaning of options already stored.
constexpr std::array<std::string_view, 5> kLegendNames = {"NONE", "ALL", "CONSTITUTION", "ORDERING",
                                                          "USER"};
constexpr std::string_view kAxisLetters = "XYZ";

// Messages sent this way go through the log call as well as to the output unit, unlike those
// written with output_line.
void message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({text}));
}

i64 plot_record(Ws post) { return post[psth::kPlotRecord]; }
// A record address of zero means there is no plot record, which counts as not being the front end.
bool front_end_device(Ws post) {
  const i64 p = plot_record(post);
  return p > 0 && post[p + plw::kDevice] == plw::kFrontEndDevice;
}
// Prints the refusal itself and raises no error. Callers test it before their first question, so
// the answers left on the command line stay unread.
bool refused_on_front_end(Ws post) {
  if (!front_end_device(post)) return false;
  output_line(" COMMAND NOT SUPPORTED IN THIS PLOT DRIVER");
  return true;
}
// The console runs with the front end and plots on it.
bool front_end_lines(Ws post) { return front_end_mode() && front_end_device(post); }
void front_end_line(std::string_view text) {
  // Flushed line by line, so that a command for the front end does not wait in a buffer.
  unit_write_line(output_unit(), text);
  unit_flush(output_unit());
}

// Yes/no question: true for an answer beginning with Y or y; false with
// the error pending when the question failed.
bool ask_yes(std::string_view prompt, std::string& line, i64& pos, std::string_view def, bool& yes) {
  std::string answer(24, ' ');
  gparcd(prompt, line, pos, 1, answer, def, filhlp);
  // On failure yes is left as the caller set it.
  if (error_pending()) return false;
  yes = yeschk(trim_blanks(answer));
  return true;
}

// The axis question; the axis record and the axis number with 4 and 5
// counted as 1 and 2. False with the error pending when it failed.
bool ask_axis(std::string& line, i64& pos, i64& record, i64& axis) {
  pstgax(line, pos, axis);
  if (error_pending()) return false;
  if (axis < 1 || axis > 5) return false;
  // The record is taken with the axis number as answered, before the number is folded. Axis 5
  // gives the fifth record and then becomes 2; folding first would fetch the second record
  // instead.
  record = post_monitor_state().axis_records[static_cast<std::size_t>(axis - 1)];
  if (axis > 3) axis -= 3;
  return record > 0;
}

void set_axis_plot_status(std::string& line, i64& pos, Ws post) {
  if (refused_on_front_end(post)) return;
  bool yes = false;
  if (!ask_yes("AXIS PLOT (Y OR N) ", line, pos, "Y", yes)) return;
  if (plot_record(post) > 0) post[plot_record(post) + plw::kAxisPlot] = yes ? 1 : 0;
}

void set_raster_status(std::string& line, i64& pos, Ws post) {
  bool yes = false;
  if (!ask_yes("RASTER PLOT (Y OR N) ", line, pos, "N", yes)) return;
  const i64 p = plot_record(post);
  if (p <= 0) return;
  // The record takes the setting on whatever device is in use; the front end is told in addition,
  // and only when the console runs with it and plots on it.
  post[p + plw::kRaster] = yes ? 1 : 0;
  if (front_end_lines(post))
    front_end_line(list_directed({"VN_KELDO_SET_PLOT_SHOW_GRID ", post[p + plw::kRaster]}));
}

void set_tieline_status(std::string& line, i64& pos, Ws post, Ws rova3) {
  if (ip3iso(rova3) == 1) {
    st2err(3005, "LPOSTP", "TIELINES NOT IN THE PLANE");
    return;
  }
  const i64 p = plot_record(post);
  // The interval kept with the plot is copied to the shared qptie first, so that the default shown
  // is this diagram's own. If the question then fails, qptie holds that stored value.
  if (p > 0) qptie.interval = post[p + plw::kTielineInterval];
  i64 interval = qptie.interval;
  gparid("PLOTTING EVERY TIE-LINE NO ", line, pos, interval, qptie.interval, filhlp);
  if (error_pending()) return;
  // Both places are written together, so the plot record and qptie agree after the command.
  qptie.interval = interval;
  if (p > 0) post[p + plw::kTielineInterval] = interval;
}

void set_title(std::string& line, i64& pos, Ws post) {
  std::string answer(kPostTextChars, ' ');
  gparc("TITLE :", line, pos, 5, answer, " ", filhlp);
  if (error_pending()) return;
  const i64 p = plot_record(post);
  if (p <= 0) return;
  // Padded to the full field, so a shorter title leaves no tail of the previous one behind. The
  // default is a blank, which clears the title.
  storc(kPostTextChars, post.at(p + plw::kTitle), fixed_width(answer, kPostTextChars));
  if (front_end_lines(post))
    front_end_line(list_directed({concat({"VN_KELDO_SET_PLOT_TITLE ", trim_blanks(answer)})}));
}

// The questions are all asked before the record is touched, so a failure at the second or third
// leaves the old type in force. The stored types are 0 for an ordinary diagram, 3 for a triangular
// one and 4 for the tetrahedron.
void set_diagram_type(std::string& line, i64& pos, Ws post) {
  const i64 p = plot_record(post);
  if (p <= 0) return;
  bool yes = false;
  if (!ask_yes("TRIANGULAR DIAGRAM  (Y OR N) ", line, pos, "N", yes)) return;
  if (yes) {
    // Starting from the stored values matters when the third axis is declined: the clip question
    // is then skipped and the earlier clip setting is kept.
    i64 plot3 = post[p + plw::kThirdAxisPlot], clip3 = post[p + plw::kThirdAxisClip];
    // On the front end the third axis is plotted and clipped without asking.
    if (front_end_device(post)) {
      plot3 = 1;
      clip3 = 1;
    } else {
      bool third = false;
      if (!ask_yes("PLOT 3:RD AXIS  (Y OR N) ", line, pos, "Y", third)) return;
      plot3 = third ? 1 : 0;
      if (third) {
        bool clip = false;
        if (!ask_yes("CLIP ALONG 3:RD AXIS  (Y OR N) ", line, pos, "Y", clip)) return;
        clip3 = clip ? 1 : 0;
      }
    }
    post[p + plw::kDiagramType] = 3;
    post[p + plw::kThirdAxisPlot] = plot3;
    post[p + plw::kThirdAxisClip] = clip3;
  } else {
    bool tetrahedron = false;
    if (!ask_yes("CREATE TETRAHEDRON WRML FILE  (Y OR N) ", line, pos, "N", tetrahedron)) return;
    post[p + plw::kDiagramType] = tetrahedron ? 4 : 0;
  }
  // Called for each type, not just the triangular one, so that leaving the triangle also reaches
  // the plotting side. It must follow the stores, since it reads the new values from the record.
  updtri(post[p + plw::kDiagramType] == 3, post[p + plw::kThirdAxisClip] == 1);
}

void set_label_curve_option(std::string& line, i64& pos, Ws post) {
  const i64 labels = post[psth::kCurveLabels];
  if (labels <= 0) return;
  const i64 current = post[labels + pclw::kOption];
  // Options 1 to 6 map to the letters A to F, as 64 + 1 is the code of 'A'; a stored 3 offers "C".
  // Other values, 0 among them, offer "N".
  const std::string def(1, current >= 1 && current <= 6 ? static_cast<char>(64 + current) : 'N');
  for (int asked = 0; asked < kMostAskings; ++asked) {
    std::string answer(24, ' ');
    gparcd("CURVE LABEL OPTION (A, B, C, D, E, F OR N) ", line, pos, 1, answer, def, tophlp);
    if (error_pending()) return;
    const std::string upper = to_upper(trim_blanks(answer));
    // Only the first letter counts, in either case. A blank answer becomes a space, which fits no
    // option and so leads to the help text.
    const char first = upper.empty() ? ' ' : upper[0];
    if (first == 'N') {
      post[labels + pclw::kOption] = 0;
      return;
    }
    if (first >= 'A' && first <= 'F') {
      // The reverse of the default above: "D" is stored as 4.
      post[labels + pclw::kOption] = first - 'A' + 1;
      return;
    }
    // Reached after a refused answer; the loop then asks again. When the askings run out the
    // stored option is unchanged.
    for (std::string_view text :
         {" THE OPTIONS MEANS:", " A     LIST STABLE PHASES ALONG LINE",
          " B     AS A BUT CURVES WITH SAME FIX PHASE HAVE SAME NUMBER", " C     LIST AXIS QUANTITIES",
          " D     AS C BUT CURVES WITH SAME QUANTITIES HAVE SAME NUMBER",
          " E     AS B WITH CHANGING COLORS", " F     AS D WITH CHANGING COLORS", " N     NO LABELS"})
      output_line(text);
  }
}

void set_axis_text_status(std::string& line, i64& pos, Ws post) {
  i64 record = 0, axis = 0;
  // Asks through pstgax and not ask_axis, because the unfolded number is needed: 4 and 5 select
  // the second text and its flag.
  pstgax(line, pos, axis);
  if (error_pending() || axis < 1 || axis > 5) return;
  record = post_monitor_state().axis_records[static_cast<std::size_t>(axis - 1)];
  if (record <= 0) return;
  const bool second = axis > 3;
  const i64 flag = record + (second ? paw::kText2Auto : paw::kTextAuto);
  bool automatic = false;
  if (!ask_yes("AUTOMATIC AXIS TEXT  (Y OR N) ", line, pos, "N", automatic)) return;
  // Only the flag changes here, so a text entered by hand earlier stays in the record.
  if (automatic) {
    post[flag] = 1;
    return;
  }
  std::string text(kPostTextChars, ' ');
  gparc("AXIS TEXT :", line, pos, 5, text, kMissingText, filhlp);
  i64 code = 0;
  if (sg2err(code)) {
    if (code != kParameterMissing) return;
    reserr();  // no text given: the manual text stays as it was
  } else {
    storc(kPostTextChars, post.at(record + (second ? paw::kText2 : paw::kText)),
          fixed_width(text, kPostTextChars));
  }
  // Cleared last and on both paths above, so an unanswered text question still switches the axis
  // to its manual text. Another error has returned before this, with the flag untouched.
  post[flag] = 0;
}

void set_axis_length(std::string& line, i64& pos, Ws post) {
  if (refused_on_front_end(post)) return;
  i64 record = 0, axis = 0;
  if (!ask_axis(line, pos, record, axis)) return;
  // Reals lie in an integer workspace, so they are read with loadr and written back with storr,
  // not by plain assignment.
  const double current = loadr(record + paw::kLength, post);
  double length = current;
  gparrd("AXIS LENGTH ", line, pos, length, current, filhlp);
  if (error_pending()) return;
  if (length < 0.0) {
    st2err(3008, "LPOSTP", " SIZE MUST BE GREATER THAN 0");
    return;
  }
  storr(record + paw::kLength, post, length);
}

void set_plot_size(std::string& line, i64& pos, Ws post) {
  if (refused_on_front_end(post)) return;
  const i64 p = plot_record(post);
  if (p <= 0) return;
  const double current = loadr(p + plw::kGlobalSize, post);
  double size = current;
  // The factor scales the whole page: below a hundredth nothing can be
  // seen of it, above a hundredfold it lies far off the paper.
  const auto visible = [](double s) { return s >= 0.01 && s <= 100.0; };
  // The bounds themselves are accepted: 0.01 and 100 pass, 0.005 does not. When the call returns
  // false the stored factor is kept.
  if (!ask_real_within("GLOBAL PLOT SIZE ", line, pos, size, current, filhlp, visible,
                       {3008, "LPOSTP", "GLOBAL PLOT SIZE MUST LIE FROM 0.01 TO 100"})) {
    return;
  }
  storr(p + plw::kGlobalSize, post, size);
}

// A toggle with no yes or no question: giving the command twice for the same axis restores the
// first state, and the message tells which state is now set.
void set_true_manual_scaling(std::string& line, i64& pos, Ws post) {
  if (refused_on_front_end(post)) return;
  i64 record = 0, axis = 0;
  if (!ask_axis(line, pos, record, axis)) return;
  // The index is within "XYZ" because ask_axis has folded 4 and 5: axis 4 arrives as 1 and is
  // reported as "X-AXIS".
  const std::string ending = concat({std::string(1, kAxisLetters[static_cast<std::size_t>(axis - 1)]), "-AXIS"});
  if (post[record + paw::kTrueManual] == 1) {
    post[record + paw::kTrueManual] = 0;
    message(concat({" SEMI-MANUAL SCALING SET FOR ", ending}));
  } else {
    post[record + paw::kTrueManual] = 1;
    message(concat({" TRUE MANUAL SCALING SET FOR ", ending}));
  }
}

void set_corner_text(std::string& line, i64& pos, Ws post) {
  std::string answer(24, ' ');
  gparcd("CORNER ", line, pos, 1, answer, "LOWER_LEFT", filhlp);
  if (error_pending()) return;
  // Built on the first call and then reused. The width of 15 is the length of the longest name,
  // TOP_OF_TRIANGLE, so no name is cut.
  static const std::array<std::string, 5> table = [] {
    std::array<std::string, 5> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = fixed_width(kCornerNames[k], 15);
    return t;
  }();
  i64 last = 0;
  const i64 corner = ncomp2(to_upper(answer), table.data(), 5, last);
  if (corner < 1 || corner > 5) {
    st2err(1234, std::string(gdprog.program.view()).substr(0, 6), " NO SUCH CORNER");
    return;
  }
  // The text is asked before the old one goes, so that a question that
  // gets no answer changes nothing.
  std::string text(kPostTextChars, ' ');
  gparc("TEXT :", line, pos, 5, text, " ", filhlp);
  if (error_pending()) return;
  const i64 header = kCornerWords[static_cast<std::size_t>(corner - 1)];
  // The old record is given back before a new one is taken. The error state is then cleared, so
  // that a failed release is not mistaken below for a failed wtake.
  if (post[header] > 0) wrels(post[header], psth::kCornerSize, post);
  reserr();
  // Zeroed before wtake, so that if no space is found the corner is empty and does not point at
  // the released record. A blank text also stops here, which is how a corner text is removed.
  post[header] = 0;
  if (trim_blanks(text).empty()) return;
  i64 at = 0;
  wtake(at, psth::kCornerSize, post);
  if (error_pending() || at <= 0) return;
  post[header] = at;
  storc(kPostTextChars, post.at(at), fixed_width(text, kPostTextChars));
}

void change_legend(std::string& line, i64& pos, Ws post) {
  const i64 labels = post[psth::kCurveLabels];
  if (labels <= 0) return;
  const i64 current = post[labels + pclw::kLegend];
  const std::string_view def =
      current >= 1 && current <= 5 ? kLegendNames[static_cast<std::size_t>(current - 1)] : "NONE";
  std::string answer(24, ' ');
  gparcd("SET SUFFIX FOR PHASE NAMES IN LEGEND? (ALL,NONE,CONSTITUTION,ORDERING)", line, pos, 1,
         answer, def, filhlp);
  i64 code = 0;
  // With no answer the text is made blank and still goes through the comparison; the default is
  // not put in its place. Other errors end the command.
  if (sg2err(code)) {
    if (code != kParameterMissing) return;
    reserr();
    answer.assign(24, ' ');
  }
  static const std::array<std::string, 5> table = [] {
    std::array<std::string, 5> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = fixed_width(kLegendNames[k], 24);
    return t;
  }();
  i64 last = 0;
  const i64 match = ncomp2(to_upper(answer), table.data(), 5, last);
  if (error_pending()) return;
  // An answer that matches no name is stored as 0, which the next call offers as "NONE" just like
  // a stored 1.
  post[labels + pclw::kLegend] = match >= 1 && match <= 5 ? match : 0;
}

void set_exp_file_format(std::string& line, i64& pos) {
  i64 digits = makeexp.digits;
  gparid("NUMBER OF DIGITS USED IN MAKE_EXPERIMENTAL_DATAFILE: ", line, pos, digits, makeexp.digits, filhlp);
  if (error_pending()) return;
  makeexp.digits = digits;
}

// "*" gives the missing-value marker (the current value), anything else a
// real; false with the error pending when neither.
bool real_or_star(std::string_view prompt, std::string& line, i64& pos, std::string_view def,
                  double& value) {
  std::string answer(40, ' ');
  gparcd(prompt, line, pos, 1, answer, def, filhlp);
  if (error_pending()) return false;
  const std::string text(trim_blanks(answer));
  // The star is compared before the text is read as a number, since getrel is meant for reals. The
  // marker it yields is passed on to qsetre as temperature or pressure.
  if (text == "*") {
    value = allbl3.missing_real;
    return true;
  }
  i64 at = 1;
  getrel(text, at, value);
  return !error_pending();
}

void set_reference_state(std::string& line, i64& pos, Ws rova3, Ws rez) {
  std::string answer(24, ' ');
  gparc("Component: ", line, pos, 1, answer, kMissingText, filhlp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  // Stays -1 for "*", which skips the name lookup and is handed to qsetre as it is; a named
  // component replaces it with the number found.
  i64 component = -1;
  if (name != "*") {
    qgscma(name, component, rova3, rez);
    if (error_pending()) return;
  }
  std::string state(40, ' ');
  gparc("Reference state: ", line, pos, 1, state, kMissingText, filhlp);
  if (error_pending()) return;
  const std::string reference = to_upper(trim_blanks(state));
  i64 phase = 0;
  // Used as they stand for SER, together with phase 0: 298.15 K and 100000 Pa, with no further
  // questions. For a phase both are replaced by the answers.
  double t = 298.15, p = 100000.0;
  if (reference != "SER") {
    i64 set = 0;
    qpname(reference, phase, set, rova3, rez);
    if (error_pending()) return;
    if (!real_or_star("Temperature ", line, pos, "*", t)) return;
    if (!real_or_star("Pressure ", line, pos, "1E5", p)) return;
  }
  // The one call that changes anything; the returns above it leave the reference states alone.
  qsetre(component, phase, t, p, rova3, rez);
  if (error_pending()) return;
  output_line(concat({" You should set-diagram-axis for the activity/potential", " after this!"}));
}

}  // namespace

// Walks the chain of labels and gives back each text record, then its label. The walk stops at a
// link that does not fit inside the workspace, and guard ends it if the links form a circle.
void release_diagram_labels(Ws post) {
  const i64 size = post[psth::kSize];
  i64 r = post[psth::kLabels];
  // By hand: a record's link is read only once it is known to lie inside the workspace.
  for (i64 guard = 0; r > 0 && r + lbw::kTyped < size && guard < size; ++guard) {
    // Both links are read before any release, because the words of a released record may no longer
    // hold them.
    const i64 next = post[r];
    const i64 text = post[r + lbw::kText];
    if (text > 0 && text < size) {
      // A negative stored length is taken as 0, so the size given to wrels cannot come from a
      // negative count.
      const i64 n = std::max<i64>(post[text + textw::kLength], 0);
      wrels(text, text_record_words(n), post);
      // Cleared after each release, so that one failure neither stops the walk nor reaches the
      // caller.
      reserr();
    }
    wrels(r, lbw::kSize, post);
    reserr();
    r = next;
  }
  // The head is cleared last, however the walk ended, so that nothing reaches the released records
  // through it.
  post[psth::kLabels] = 0;
}

// True means the number belongs to this group, not that the setting was changed: a refused command
// or one with an error pending also returns true. False tells the caller that no answer was read
// and the command is for someone else.
bool run_setting_command(i64 command, std::string& line, i64& pos, Ws post, Ws rova3, Ws rez) {
  switch (command) {
    case 8: set_axis_plot_status(line, pos, post); return true;
    case 9: set_raster_status(line, pos, post); return true;
    case 11: set_tieline_status(line, pos, post, rova3); return true;
    case 13: set_title(line, pos, post); return true;
    case 16: set_diagram_type(line, pos, post); return true;
    case 17: set_label_curve_option(line, pos, post); return true;
    case 18: set_axis_text_status(line, pos, post); return true;
    case 20: set_axis_length(line, pos, post); return true;
    case 26: set_plot_size(line, pos, post); return true;
    case 27: set_true_manual_scaling(line, pos, post); return true;
    case 34: set_corner_text(line, pos, post); return true;
    case 38: set_reference_state(line, pos, rova3, rez); return true;
    case 45: change_legend(line, pos, post); return true;
    case 47: set_exp_file_format(line, pos); return true;
    default: return false;
  }
}

}  // namespace vn
