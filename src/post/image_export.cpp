// DUMP_DIAGRAM, the hand-over of PLOT_DIAGRAM to the graphical front end
// and SELECT_PLOT. On the console the diagram is plotted as PostScript into
// a private temporary file that Ghostscript converts; with the front end
// the request goes out over its line protocol.
#include "post/image_export.hpp"

#include <array>
#include <cstdio>

#include "plot/plot.hpp"
#include "post/plot_page.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kPostScriptDevice = 17;
constexpr i64 kPostScriptFont = 9;
constexpr double kPostScriptSize = 0.35833;
constexpr i64 kFrontEnd = 22;
constexpr i64 kHandOver = 2;
// An ambiguous answer is asked again; a generous bound ends a run of them.
constexpr int kMostAskings = 100;

// console_dump reads only the first entry, as the default answer of the format question. The order
// follows image_devices_upper, where the number of a format comes from.
const std::array<std::string, 5>& console_formats() {
  static const std::array<std::string, 5> t =
      fixed_width_table({"png16", "bmp16", "pdfwrite", "jpeg", "tiff24nc"}, 8);
  return t;
}
// Runs in step with front_end_formats_upper: the number matched there picks the lower-case name
// here, less one. Number 3, matched as "SVG", gives "svg" both as file extension and as format
// line of the request, so a format added to one table has to go into the other at the same place.
const std::array<std::string, 7>& front_end_formats() {
  static const std::array<std::string, 7> t =
      fixed_width_table({"ps", "pdf", "svg", "emf", "gif", "png", "jpg"}, 8);
  return t;
}
const std::array<std::string, 7>& front_end_formats_upper() {
  static const std::array<std::string, 7> t =
      fixed_width_table({"PS", "PDF", "SVG", "EMF", "GIF", "PNG", "JPG"}, 8);
  return t;
}

void message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({std::string(text)}));
}

// A protocol line through the message routine (trailing blanks dropped).
void protocol_line(std::string_view text) {
  // A text of blanks only goes out as an empty line.
  const std::size_t end = text.find_last_not_of(' ');
  logtofileandfirelogevent(
      output_unit(), std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1)));
}

// Asks its three questions before it touches any plot setting, so a refused or failed answer
// returns with the plot record as it was. Only then is the diagram plotted to the temporary file
// and converted.
void console_dump(std::string& line, i64& pos, Ws post, Ws rova3, Ws rez, Ws store) {
  const i64 format =
      ask_output_format(line, pos, "OUTPUT FORMAT (png,bmp,pdf,jpeg,tiff)",
                        trim_blanks(console_formats()[0]), image_devices_upper().data(), 5);
  if (format <= 0) return;
  std::string answer(24, ' ');
  gparcd("RESOLUTION (LOW,MEDIUM,HIGH)", line, pos, 1, answer, "MEDIUM", filhlp);
  if (error_pending()) return;
  i64 last = 0;
  // Zero (no match) and a negative number (ambiguous) are both refused here; unlike the format,
  // the resolution is not asked again.
  const i64 resolution = ncomp2(to_upper(trim_blanks(answer)), image_resolutions().data(), 3, last);
  if (resolution <= 0) {
    message("NOT A RECOGNIZED RESOLUTION!");
    return;
  }
  // Formats count from 1 and the array from 0. The extension can differ from the device name:
  // format 4 is JPEG and gives "jpg".
  const std::string extension = kImageExtensions[static_cast<std::size_t>(format - 1)];
  std::string output(256, ' ');
  gparsd("OUTPUT FILE :", line, pos, 1, output, "", extension, 0, filhlp);
  if (error_pending()) return;
  // A blank answer gets no extension, so that it is still seen as blank below, where it holds back
  // the conversion.
  if (!trim_blanks(output).empty()) fxdflt(output, extension);

  // Has to be built before the next call overwrites the settings it copies. Its destructor puts
  // them back on the return for a missing temporary name as well as at the end.
  const KeptPlotSettings kept(post);
  use_postscript_for_dump(post);
  std::string temporary(256, ' ');
  gettempname(temporary);
  const std::string base(trim_blanks(nul_ended(temporary)));
  if (base.empty()) {
    st2err(1234, "LPOSTP", "NO TEMPORARY FILE NAME");
    return;
  }
  const std::string postscript = concat({base, ".ps"});
  // The plot-file question of the page takes the temporary name.
  std::string page_line = fixed_width(postscript, std::max<std::size_t>(postscript.size() + 1, 256));
  // The page reads its answers from this line of its own, starting at 0, so the user's command
  // line and its position are left alone.
  i64 page_pos = 0;
  i64 ready = itzzc.curves_ready;
  // The temporary file is the engine's own: the private folder goes at the
  // end of the process as ever.
  const EngineOwnTempFiles own;
  lp3pd(page_line, page_pos, ready, 1, rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y,
        xyzcmn.z);
  itzzc.curves_ready = ready;
  const std::string out(trim_blanks(output));
  // Ghostscript runs only when the plot raised no error and a file name was given. The removal
  // below stands outside this test, so the temporary file goes after a failure too.
  if (!error_pending() && !out.empty()) gsdumpimage(format, resolution, postscript, out);
  std::remove(postscript.c_str());
}

// The questions come first, then the plot is handed over, and only after that does the export
// request go out. The command then blocks until the front end answers, so it must not return
// between the request and the wait.
void front_end_dump(std::string& line, i64& pos, Ws post, Ws rova3, Ws rez, Ws store) {
  const i64 format = ask_output_format(line, pos, "OUTPUT FORMAT (jpg,ps,pdf,svg,emf,gif,png)",
                                       "png", front_end_formats_upper().data(), 7);
  if (format <= 0) return;
  // A resolution word after the format is taken and has no further use.
  take_resolution_word(line, pos);
  const std::string extension(trim_blanks(front_end_formats()[static_cast<std::size_t>(format - 1)]));
  std::string output(256, ' ');
  gparw("OUTPUT FILE :", line, pos, 1, output, "", extension, 0, filhlp);
  if (error_pending()) return;
  const std::string given(trim_blanks(output));
  // Only the exact upper-case word gives up the export, and it does so without a message.
  if (given == "NONE") return;
  if (given.empty()) {
    message(" Please give a filename!");
    return;
  }
  std::string extra;
  // What stands behind the file name is passed on as it is. The bounds test is needed because
  // substr throws when it starts beyond the end of the line.
  if (pos >= 0 && pos < static_cast<i64>(line.size()))
    extra = std::string(trim_blanks(std::string_view(line).substr(static_cast<std::size_t>(pos))));
  // Marks the whole line as used, so that no later question takes the passed-on words for its
  // answer.
  pos = static_cast<i64>(line.size());
  fxdflt(output, extension);
  front_end_plot(post, rova3, rez, store);
  send_dump_request(trim_blanks(output), extra,
                    front_end_formats()[static_cast<std::size_t>(format - 1)]);
  await_ready();
}

}  // namespace

const std::array<std::string, 5>& image_devices_upper() {
  static const std::array<std::string, 5> t =
      fixed_width_table({"PNG16", "BMP16", "PDFWRITE", "JPEG", "TIFF24NC"}, 8);
  return t;
}

const std::array<std::string, 3>& image_resolutions() {
  static const std::array<std::string, 3> t = fixed_width_table({"LOW", "MEDIUM", "HIGH"}, 8);
  return t;
}

// Errors of opening the file or of loading the equilibrium are cleared on the way, so the
// hand-over takes place even when there is no stored equilibrium or it cannot be loaded.
void front_end_plot(Ws post, Ws rova3, Ws rez, Ws store) {
  if (unit_is_open(istfil.unit)) unit_close(istfil.unit);
  // Whether a save file is open stays as it was.
  const i64 kept_save_flag = havsav.flag;
  fsopen(istfil.unit, trim_blanks(sstfil.current), istfil.file_type);
  havsav.flag = kept_save_flag;
  reserr();
  // Goes from the store's header to its first region and on to that region's first point; a word
  // of zero at either step means there is nothing to load.
  if (store && store[storeh::kFirstRegion] > 0) {
    const i64 first = rword(store, store[storeh::kFirstRegion], region::kFirstPoint);
    if (first > 0) {
      qsload(first, store, rova3, rez);
      if (!error_pending()) qtpini(rova3[r3h::kCurrent], rova3, rez);
      reserr();
    }
  }
  if (unit_is_open(istfil.unit)) unit_close(istfil.unit);
  const i64 p = post[psth::kPlotRecord];
  // Only the lowest bit of the switch counts, and the record gets a plain 1 or 0: -1 becomes 1,
  // while 2 becomes 0.
  if (p > 0) post[p + plw::kScheilPlot] = (cscheil.scheil_on & 1) != 0 ? 1 : 0;
  hand_over_to_front_end();
  if (unit_is_open(istfil.unit)) unit_close(istfil.unit);
}

// The match allows abbreviations, which is how the words of the console prompt find the longer
// device names: "pdf" finds PDFWRITE and gives 3, "tiff" finds TIFF24NC and gives 5. A negative
// match number means ambiguous, as "p" is between PS, PDF and PNG, and leads to another round.
// When the rounds run out, an error is set and 0 returned.
i64 ask_output_format(std::string& line, i64& pos, std::string_view prompt, std::string_view def,
                      const std::string* upper, i64 count) {
  for (int asking = 0; asking < kMostAskings; ++asking) {
    std::string answer(24, ' ');
    gparcd(prompt, line, pos, 1, answer, def, filhlp);
    if (error_pending()) return 0;
    i64 last = 0;
    const i64 k = ncomp2(to_upper(trim_blanks(answer)), upper, count, last);
    if (k > 0) return k;
    if (k == 0) {
      message("NOT A RECOGNIZED OUTPUT FORMAT!");
      return 0;
    }
    message("AMBIGUOUS, WRITE ONE MORE LETTER!");
  }
  st2err(1234, "LPOSTP", "NO OUTPUT FORMAT CHOSEN");
  return 0;
}

void take_resolution_word(const std::string& line, i64& pos) {
  // Blanks and commas both separate words, and pos moves only on a match. With " high out" and pos
  // 0 the word spans 1 to 5 and pos becomes 5; with " plot1" pos stays 0, so the file name
  // question still finds the word.
  std::size_t at = static_cast<std::size_t>(std::max<i64>(pos, 0));
  while (at < line.size() && (line[at] == ' ' || line[at] == ',')) ++at;
  std::size_t end = at;
  while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
  if (end > at) {
    i64 last = 0;
    if (ncomp2(to_upper(line.substr(at, end - at)), image_resolutions().data(), 3, last) > 0)
      pos = static_cast<i64>(end);
  }
}

// Between the two tags stand two lines or three, as the line for the extra words is left out when
// there are none. The NUL is added last, and since only trailing blanks are dropped it survives.
void send_dump_request(std::string_view file, std::string_view extra, std::string_view format) {
  const i64 unit = output_unit();
  protocol_line("VN_KELDO_BEGIN_DUMP_DIAGRAM");
  protocol_line(file);
  unit_flush(unit);
  if (!extra.empty()) {
    protocol_line(concat({extra, std::string(1, '\0')}));
    unit_flush(unit);
  }
  protocol_line(format);
  protocol_line("VN_KELDO_END_DUMP_DIAGRAM");
  // Without this flush the end tag could stay in the buffer while await_ready blocks on input, and
  // both sides would wait for each other.
  unit_flush(unit);
}

void await_ready() {
  std::string line;
  while (unit_read_line(kStdinUnit, line)) {
    // The line must equal the tag after its trailing blanks and control characters are cut, so a
    // carriage return at the end does no harm. Leading blanks are not cut, and any other line is
    // read and dropped.
    std::string_view text(line);
    text = text.substr(0, std::min<std::size_t>(text.size(), 256));
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    if (text == "VN_KELDO_READY") return;
  }
  st2err(1040, "GPAR", "END OF INPUT");
}

void hand_over_to_front_end() {
  i64 status = 0;
  devsel(kFrontEnd, -1, status);
  double a1[8] = {}, a2[8] = {};
  gsdrvr(kHandOver, a1, a2);
}

// Needs an existing plot record, since every offset is counted from p; dump_diagram returns early
// when there is none.
KeptPlotSettings::KeptPlotSettings(Ws w) : post(w), p(w[psth::kPlotRecord]) {
  device = post[p + plw::kDevice];
  font = post[p + plw::kFont];
  size = loadr(p + plw::kCharSize, post);
  class1 = postps.text_mode;
  class3 = postps.hardware_fonts;
  file = loadc(kPostTextChars, post.at(p + plw::kPlotFile));
}

KeptPlotSettings::~KeptPlotSettings() {
  post[p + plw::kDevice] = device;
  post[p + plw::kFont] = font;
  storr(p + plw::kCharSize, post, size);
  postps.text_mode = class1;
  postps.hardware_fonts = class3;
  storc(kPostTextChars, post.at(p + plw::kPlotFile), file);
  i64 status = 0;
  // Writing the record back does not reach the drawing library, so the old font and device are
  // selected there again.
  gsfont(font, status);
  devsel(device, -1, status);
}

// Changes the plot record and the text switches without keeping the old values, so a
// KeptPlotSettings has to exist before the call.
void use_postscript_for_dump(Ws post) {
  const i64 p = post[psth::kPlotRecord];
  post[p + plw::kDevice] = kPostScriptDevice;
  post[p + plw::kFont] = kPostScriptFont;
  storr(p + plw::kCharSize, post, kPostScriptSize);
  postps.text_mode = 1;
  postps.hardware_fonts = 1;
}

void dump_diagram(std::string& line, i64& pos, Ws post, Ws rova3, Ws rez, Ws store) {
  if (post[psth::kPlotRecord] <= 0) return;
  const i64 saved = cmninc.state;
  cmninc.state = -1;
  pstlab.given = 0;
  // Both tests are needed: in front-end mode with another plot device selected, the dump takes the
  // console way.
  if (front_end_mode() && post[post[psth::kPlotRecord] + plw::kDevice] == kFrontEnd)
    front_end_dump(line, pos, post, rova3, rez, store);
  else
    console_dump(line, pos, post, rova3, rez, store);
  cmninc.state = saved;
}

void select_plot(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (!front_end_mode() || p <= 0 || post[p + plw::kDevice] != kFrontEnd) return;
  std::string answer(80, ' ');
  gparcd("PLOT ", line, pos, 1, answer, "NEW", filhlp);
  if (error_pending()) return;
  const std::string a = to_upper(trim_blanks(answer));
  if (a.empty()) return;
  // Any answer that begins with N, in either case, means a new plot, so the default "NEW" needs no
  // number.
  if (a[0] == 'N') {
    protocol_line("VN_KELDO_SELECT_PLOT N");
    return;
  }
  i64 at = 1, number = 0;
  getint(a, at, number);
  if (error_pending()) return;
  protocol_line(concat({"VN_KELDO_SELECT_PLOT ", std::to_string(number)}));
}

}  // namespace vn
