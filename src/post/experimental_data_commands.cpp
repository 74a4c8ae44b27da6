// MAKE_EXPERIMENTAL_DATAFILE, APPEND_EXPERIMENTAL_DATA and
// QUICK_EXPERIMENTAL_PLOT of the DIRI monitor.
#include "post/experimental_data_commands.hpp"

#include <algorithm>

#include "plot/plot.hpp"
#include "post/curve_extraction.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_records.hpp"
#include "post/veridade.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Puts cmninc and p3dtl back on every way out of the file writer.
struct WriterHandshake {
  i64 kept = cmninc.state;
  WriterHandshake() {
    cmninc.state = -1;
    p3dtl.flag = 4711;
  }
  ~WriterHandshake() {
    cmninc.state = kept;
    p3dtl.flag = 0;
  }
  WriterHandshake(const WriterHandshake&) = delete;
  WriterHandshake& operator=(const WriterHandshake&) = delete;
};

bool names_the_screen(std::string_view answer) {
  const std::string_view name = trim_blanks(answer);
  const std::string_view head = name.substr(0, std::min<std::size_t>(5, name.size()));
  return name.empty() || head == "SCREE" || head == "scree" || head == "Scree";
}

// Opens the answered file as a new file on the file unit; an existing one
// only after Y to the overwrite question. False when nothing is open.
bool open_exp_file(std::string& line, i64& pos, std::string_view answer, i64 unit) {
  const std::string name = expand_file_name(trim_blanks(answer), "exp");
  mlopen(unit, name, "exp", 0, 2, 0);
  if (!error_pending()) return true;
  reserr();
  std::string yes(1, ' ');
  gparcd("FILE EXISTS, OVERWRITE (Y OR N) ", line, pos, 1, yes, "N", nohelp);
  if (error_pending() || !yeschk(yes)) return false;
  mlopen(unit, name, "exp", 0, 0, 0);
  return !error_pending();
}

// The label texts as one EXP block of texts at their positions.
void write_labels(i64 unit, Ws post) {
  if (post[psth::kLabels] <= 0) return;
  unit_write_line(unit, "CHAR 0.25");
  unit_write_line(unit, "BLOCK X=C1; Y=C2; GOC=C3,MAW");
  for (const i64 l : chain(post, post[psth::kLabels])) {
    const i64 t = post[l + lbw::kText];
    if (t <= 0) continue;
    const std::string text =
        loadc(std::max<i64>(post[t + textw::kLength], 0), post.at(t + textw::kChars));
    const i64 font = post[l + lbw::kFont];
    if (font != 0) unit_write_line(unit, concat({" FONT", fmt_i(font, 3)}));
    unit_write_line(unit, concat({" CHARSIZE", fmt_e(loadr(l + lbw::kSizeCm, post), 14, 6, 1)}));
    unit_write_line(unit, concat({fmt_e(loadr(l + lbw::kX, post), 14, 6, 1),
                                  fmt_e(loadr(l + lbw::kY, post), 14, 6, 1), " '", text}));
    if (font != 0) unit_write_line(unit, concat({" FONT", fmt_i(gcfont.current_font, 3)}));
  }
  unit_write_line(unit, " BLOCKEND");
}

}  // namespace

void make_experimental_datafile(std::string& line, i64& pos, Ws post, Ws rova3, Ws store, Ws rez) {
  pstlab.given = 0;
  const i64 xa = post[psth::kXAxis];
  if (xa <= 0 || post[xa + paw::kVariableCode] == 0) {
    st2err(3004, "LPOSTP", " NO AXIS DEFINED");
    return;
  }
  const WriterHandshake handshake;
  std::string answer(kPostTextChars, ' ');
  gparsd("OUTPUT FILE :", line, pos, 1, answer, "SCREEN", "exp", 0, filhlp);
  if (error_pending()) return;
  const bool screen = names_the_screen(answer);
  const i64 unit = screen ? output_unit() : sgteio.list();
  if (!screen && !open_exp_file(line, pos, answer, unit)) return;
  struct Closer {
    i64 unit;
    bool file;
    ~Closer() {
      if (file && unit_is_open(unit)) unit_close(unit);
    }
  } closer{unit, !screen};

  if (itzzc.curves_ready == 0) {
    ExtractionCall collect;
    collect.mode = 0;
    collect.unit = output_unit();
    lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, collect);
    if (error_pending()) return;
    itzzc.curves_ready = 1;
  }
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  ExtractionCall write;
  write.mode = 2;
  write.unit = unit;
  for (int k = 0; k < 4; ++k) write.work_texts[k] = &texts[k];
  lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, write);
  if (error_pending()) return;
  pstpar(unit, post);
  write_labels(unit, post);
  unit_flush(unit);
}

void append_experimental_data(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0) return;
  std::string answer(1, ' ');
  gparcd("USE EXPERIMENTAL DATA (Y OR N) ", line, pos, 1, answer, "N", nohelp);
  if (error_pending()) return;
  if (yeschk(answer)) {
    pltexp(2, line, pos, post);
    const bool chosen = !error_pending();
    reserr();
    post[p + plw::kExpData] = chosen ? 1 : 0;
  } else {
    post[p + plw::kExpData] = 0;
  }
  post[p + plw::kQuickExp] = 0;
  for (i64 axis : {post[psth::kXAxis], post[psth::kYAxis]})
    if (axis > 0) post[axis + paw::kInUse] = 1;
}

void quick_experimental_plot(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0) return;
  ccond1.flag = 0;
  post[p + plw::kExpData] = 1;
  for (i64 axis : {post[psth::kXAxis], post[psth::kYAxis], post[psth::kZAxis]}) {
    if (axis <= 0) continue;
    for (i64 word : {paw::kTextAuto, paw::kScalingAuto, paw::kVariableCode, paw::kVariableCode + 1,
                     paw::kVariableCode + 2, paw::kVariableCode + 3, paw::kColumnCount, paw::kText2Auto})
      post[axis + word] = 0;
  }
  p3dtl.flag = 4711;
  for (i64 axis : {post[psth::kXAxis], post[psth::kYAxis]})
    if (axis > 0) post[axis + paw::kInUse] = 1;
  storr(p + plw::kTicType, post, 1.0);
  pltexp(1, line, pos, post);
  const i64 chosen = error_pending() ? 0 : 1;
  post[p + plw::kExpData] = chosen;
  post[p + plw::kQuickExp] = chosen;
}

}  // namespace vn
