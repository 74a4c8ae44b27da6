// The reader of EXP files: the file dialogue that attaches files to the
// diagram with their prologues and datasets, the prologue pass that takes
// plot settings from a file, the drawing of every attached file (and of
// generated label lines), constants, inclusion, and the drawing defaults.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "plot/plot.hpp"
#include "post/labels_arrows.hpp"
#include "post/plot_defaults.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "post/veridade.hpp"
#include "post/veridade_keywords.hpp"
#include "post/veridade_reader.hpp"
#include "post/veridade_words.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/scheil_mode.hpp"

namespace vn {

namespace {

// File record words.
constexpr i64 kNameWord = 1;
constexpr i64 kNameChars = 256;
constexpr i64 kConstantsWord = 33;
constexpr i64 kPrologueWord = 34;
constexpr i64 kCountWord = 35;
constexpr i64 kDatasetsWord = 36;
// Constant record: 10 words, name in word 1, text of 60 characters from 2.
constexpr i64 kConstantSize = 10;
constexpr i64 kConstantNameWord = 1;
constexpr i64 kConstantTextWord = 2;
constexpr i64 kConstantTextChars = 60;

// The last prologue number answered; the default of the next question.
i64 last_prologue = 0;
// The stage of the generated label lines.
i64 label_stage = 0;

bool file_exists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// The name expanded with the default extension "exp"; a name that ends in
// ".exp" (as given, or once the extension is added) and has at least six
// characters is tried with ".EXP" when it names no file.
std::string find_exp_file(std::string_view name) {
  const std::string given(trim_blanks(name));
  std::string expanded = expand_file_name(given, "exp");
  if (file_exists(expanded)) return expanded;
  std::string with_extension = given;
  const std::size_t slash = given.rfind('/');
  if (given.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) with_extension += ".exp";
  if (with_extension.size() >= 6 && with_extension.ends_with(".exp")) {
    std::string upper =
        expand_file_name(with_extension.substr(0, with_extension.size() - 4) + ".EXP", "");
    if (file_exists(upper)) return upper;
  }
  return {};
}

void release_file_list(Ws w) {
  i64 first = w[psth::kExpFiles];
  if (first > 0) {
    for (i64 c = w[first + kConstantsWord]; c > 0;) {
      // The link is read before the record is released.
      const i64 next = w[c];
      wrels(c, kConstantSize, w);
      c = next;
    }
  }
  for (i64 f = first; f > 0;) {
    // The link is read before the record is released.
    const i64 next = w[f];
    wrels(f, psth::kExpFileSize, w);
    f = next;
  }
  w[psth::kExpFiles] = 0;
}

// Appends a file record holding the name; 0 when the workspace is full.
i64 append_file(Ws w, std::string_view name) {
  i64 r = 0;
  wtake(r, psth::kExpFileSize, w);
  if (error_pending()) return 0;
  for (i64 k = 0; k < psth::kExpFileSize; ++k) w[r + k] = 0;
  storc(kNameChars, w.at(r + kNameWord), fixed_width(name, kNameChars));
  if (w[psth::kExpFiles] == 0) {
    w[psth::kExpFiles] = r;
  } else {
    i64 f = w[psth::kExpFiles];
    while (w[f] > 0) f = w[f];
    w[f] = r;
  }
  return r;
}

std::string file_name(Ws w, i64 record) {
  return std::string(trim_blanks(loadc(kNameChars, w.at(record + kNameWord))));
}

double real_or(std::string_view line, i64 pos, double fallback, bool positive) {
  double v = 0;
  getrel(line, pos, v);
  if (error_pending()) {
    reserr();
    return fallback;
  }
  return positive && !(v > 0.0) ? fallback : v;
}

// The rest of a line after the keyword, as written, in a field of 256
// characters (the separating blank included).
std::string rest_of_line(const std::string& raw, i64 last) {
  std::string t = last <= static_cast<i64>(raw.size()) ? raw.substr(static_cast<std::size_t>(last - 1)) : "";
  return fixed_width(trimmed_right(t), kPostTextChars);
}

void prologue_line(Ws w, std::string& raw) {
  using namespace exp_keyword;
  std::string up = to_upper(raw);
  const i64 p = w[psth::kPlotRecord];
  const i64 xr = w[psth::kXAxis], yr = w[psth::kYAxis];
  i64 last = 1;
  const i64 k = ncomp2(up, table().data(), kCount, last);
  switch (k) {
    case kFont: {
      i64 n = 0, pos = last;
      getint(up, pos, n);
      if (error_pending() || n < 1) {
        reserr();
        n = 1;
      }
      w[p + plw::kFont] = n;
      break;
    }
    case kCharsize:
      storr(p + plw::kCharSize, w, real_or(up, last, 0.34, true));
      break;
    case kGlobalsize:
      storr(p + plw::kGlobalSize, w, real_or(up, last, 1.0, true));
      break;
    case kColor: {
      std::string answers = up;
      i64 pos = last;
      zpaint(answers, pos);
      break;
    }
    case kSystem:
      refuse_command_line(raw);
      break;
    case kXtext:
    case kYtext:
      storc(kPostTextChars, w.at((k == kXtext ? xr : yr) + paw::kText), rest_of_line(raw, last));
      break;
    case kTitle:
      storc(kPostTextChars, w.at(p + plw::kTitle), rest_of_line(raw, last));
      break;
    case kXscale:
    case kYscale: {
      double a = 0, b = 0;
      i64 pos = last;
      getrel(up, pos, a);
      if (!error_pending()) getrel(up, pos, b);
      if (error_pending()) break;
      const i64 r = k == kXscale ? xr : yr;
      storr(r + paw::kMin, w, a);
      storr(r + paw::kMax, w, b);
      break;
    }
    case kXtype:
    case kYtype: {
      const i64 type = up.find("INV") != std::string::npos   ? 2
                       : up.find("LOG") != std::string::npos ? 1
                                                             : 0;
      w[(k == kXtype ? xr : yr) + paw::kType] = type;
      break;
    }
    case kXlength:
    case kYlength:
      storr((k == kXlength ? xr : yr) + paw::kLength, w, real_or(up, last, 11.5, false));
      break;
    case kTicType:
      storr(p + plw::kTicType, w, real_or(up, last, 1.0, false));
      break;
    case kDiagramType: {
      std::string answers = up;
      i64 pos = last;
      std::string shape(24, ' ');
      gparcd("SHAPE ", answers, pos, 1, shape, "SQUARE", nohelp);
      if (error_pending()) break;
      if (to_upper(trim_blanks(shape)).rfind("TRI", 0) == 0) {
        w[p + plw::kDiagramType] = 3;
        std::string yes(8, ' ');
        gparcd("PLOT 3:RD AXIS  (Y OR N) ", answers, pos, 1, yes, "Y", nohelp);
        if (error_pending()) break;
        const bool plot_third = yeschk(yes);
        w[p + plw::kThirdAxisPlot] = plot_third ? 1 : 0;
        if (plot_third) {
          std::fill(yes.begin(), yes.end(), ' ');
          gparcd("CLIP ALONG 3:RD AXIS  (Y OR N) ", answers, pos, 1, yes, "Y", nohelp);
          if (error_pending()) break;
          w[p + plw::kThirdAxisClip] = yeschk(yes) ? 1 : 0;
        }
      } else {
        w[p + plw::kDiagramType] = 0;
      }
      updtri(w[p + plw::kDiagramType] == 3, w[p + plw::kThirdAxisClip] == 1);
      break;
    }
    case kGrid:
      w[p + plw::kRaster] =
          up.find("YES") != std::string::npos || up.find("ON", last - 1) != std::string::npos ? 1 : 0;
      break;
    case kConstant: {
      i64 pos = last;
      pltdfc(raw, pos, w);
      break;
    }
    default:
      break;
  }
}

// Reads the prologue from the line after its header up to the next
// DATASET or PROLOGUE line.
void prologue_pass(Ws w, i64 unit) {
  std::string line;
  while (true) {
    reserr();
    if (!unit_read_line(unit, line)) return;
    if (line.size() > kExpLineChars) line.resize(kExpLineChars);
    for (char& c : line)
      if (c == '\t') c = ' ';
    const std::string_view body = trim_blanks(line);
    if (body.empty() || body[0] == '$') continue;
    if (body[0] == '@') {
      if (body.size() < 2 || (body[1] != '@' && body[1] != '#')) refuse_command_line(line);
      continue;
    }
    i64 last = 1;
    const i64 k = ncomp2(to_upper(line), exp_keyword::table().data(), exp_keyword::kCount, last);
    if (k == exp_keyword::kDataset || k == exp_keyword::kPrologue) return;
    prologue_line(w, line);
  }
}

void quick_plot_defaults(Ws w) {
  const i64 p = w[psth::kPlotRecord];
  for (i64 r : {w[psth::kXAxis], w[psth::kYAxis]}) {
    storc(kPostTextChars, w.at(r + paw::kText), fixed_width(r == w[psth::kXAxis] ? "X" : "Y", kPostTextChars));
    storr(r + paw::kMin, w, 0.0);
    storr(r + paw::kMax, w, 1.0);
  }
  const i64 font = postps.text_mode == 1 ? 9 : postps.text_mode == 2 ? 21 : 1;
  w[p + plw::kFont] = font;
  i64 status = 0;
  gsfont(font, status);
  reserr();
  storr(p + plw::kCharSize, w, finecs(0.36, 0.44));
  storr(p + plw::kGlobalSize, w, 1.0);
}

// Modes 1 and 2: the file dialogue.
void file_dialogue(i64 mode, std::string& line, i64& pos, Ws w) {
  std::string def;
  if (w[psth::kExpFiles] > 0) def = file_name(w, w[psth::kExpFiles]);
  std::string answer(kFileNameWidth, ' ');
  gparfd("EXPERIMENTAL DATAFILE", line, pos, 1, answer, def, "exp", 0, filhlp);
  if (error_pending()) return;
  const std::string given(trim_blanks(answer));
  if (given.empty() || to_upper(given).rfind("NONE", 0) == 0) {
    reserr();
    return;
  }
  release_file_list(w);
  std::string name = find_exp_file(given);
  if (name.empty()) {
    st1err(1234, "PLTEXP", " NO FILE ");
    return;
  }
  while (true) {
    if (append_file(w, name) == 0) return;
    i64 p = pos + 1;
    const i64 before = pos;
    const std::string word = next_item(line, p);
    if (word.empty()) break;
    std::string next = find_exp_file(word);
    if (next.empty()) {
      pos = before;
      break;
    }
    pos = p - 1;
    std::string full(kFileNameWidth, ' ');
    getfullpath(next, full);
    name = trim_blanks(full).empty() ? next : std::string(trim_blanks(full));
  }
  i64 count_files = 0;
  count_files += chain(w, w[psth::kExpFiles]).count();
  for (const i64 f : chain(w, w[psth::kExpFiles])) {
    mlopen(kScanUnit, file_name(w, f), "", 0, 1, 0);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
    i64 prologue = last_prologue;
    gparid("PROLOGUE NUMBER: ", line, pos, prologue, last_prologue, nohelp);
    if (error_pending()) {
      unit_close(kScanUnit);
      return;
    }
    last_prologue = prologue;
    i64 list[kDatasetNumbers + 1] = {};
    i64 wanted = prologue;
    zrrlin(output_unit(), kScanUnit, line, pos, 1, wanted, list, w);
    w[f + kPrologueWord] = prologue;
    if (mode == 1 && prologue >= 0 && count_files == 1) quick_plot_defaults(w);
    if (list[0] == 1) prologue_pass(w, kScanUnit);
    reserr();
    unit_rewind(kScanUnit);
    i64 first = -1;
    gparid("DATASET NUMBER(s): ", line, pos, first, -1, nohelp);
    if (error_pending()) {
      unit_close(kScanUnit);
      return;
    }
    for (i64& v : list) v = 0;
    list[0] = first;
    i64 count = 1;
    zrrlin(output_unit(), kScanUnit, line, pos, 2, count, list, w);
    unit_close(kScanUnit);
    w[f + kCountWord] = count;
    for (i64 k = 0; k < kDatasetNumbers; ++k) w[f + kDatasetsWord + k] = k < count ? list[k] : 0;
  }
}

void end_of_drawing(double height, i64 font) {
  if (linetp.last_spline_point >= 2) zbspln();
  linetp.last_spline_point = 1;
  gsltyp(1);
  i64 status = 0;
  gsfont(font, status);
  reserr();
  gssetc(postps.text_mode != 0 ? -height : height, 0.0);
}

struct DrawingStart {
  double global = 1.0, height = 0.34, colour_unused = 0;
  i64 font = 1, colour = 1;
};

DrawingStart start_drawing(VeridadeDrawing& d, Ws w) {
  DrawingStart s;
  const i64 p = w[psth::kPlotRecord];
  s.global = loadr(p + plw::kGlobalSize, w);
  s.font = w[p + plw::kFont];
  s.height = loadr(p + plw::kCharSize, w);
  s.colour = w[p + plw::kColour];
  d.post = w;
  d.x_min = loadr(w[psth::kXAxis] + paw::kMin, w);
  d.x_max = loadr(w[psth::kXAxis] + paw::kMax, w);
  d.y_min = loadr(w[psth::kYAxis] + paw::kMin, w);
  d.y_max = loadr(w[psth::kYAxis] + paw::kMax, w);
  reserr();
  d.block = false;
  d.clip_collecting = false;
  d.add_move = false;
  return s;
}

void reset_file(VeridadeDrawing& d, const DrawingStart& s) {
  reset_drawing_file(d);
  pldefl(s.global, s.font, s.height, s.colour);
  svclp.clip_on = clpon.frame;
}

// Mode 3: every file of the list.
void draw_files(Ws w) {
  VeridadeDrawing& d = veridade_drawing();
  const DrawingStart s = start_drawing(d, w);
  d.all_selected = false;
  for (const i64 f : chain(w, w[psth::kExpFiles])) {
    const i64 count = std::min<i64>(w[f + kCountWord], kDatasetNumbers);
    d.datasets = {};
    for (i64 k = 0; k < count; ++k) d.datasets[static_cast<std::size_t>(k)] = w[f + kDatasetsWord + k];
    if (unit_is_open(kDrawUnit)) unit_close(kDrawUnit);
    mlopen(kDrawUnit, file_name(w, f), "", 0, 1, 0);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
    d.selected = false;
    d.unit = kDrawUnit;
    d.including = false;
    d.one_dataset = {};
    reset_file(d, s);
    std::string line;
    while (true) {
      reserr();
      if (!unit_read_line(d.unit, line)) {
        if (d.unit == kDrawUnit) break;
        unit_close(d.unit);
        d.one_dataset[static_cast<std::size_t>(d.unit)] = false;
        d.unit -= 1;
        if (d.unit == kDrawUnit) d.including = false;
        continue;
      }
      interpret_drawing_line(d, line);
    }
    reserr();
    end_open_block(d);
    while (d.unit > kDrawUnit) unit_close(d.unit--);
    unit_close(kDrawUnit);
  }
  end_of_drawing(s.height, s.font);
}

// Mode 4: the generated label lines.
void draw_labels(i64 position, Ws w) {
  VeridadeDrawing& d = veridade_drawing();
  const DrawingStart s = start_drawing(d, w);
  i64 cursor = -position;
  d.all_selected = true;
  d.selected = true;
  d.unit = kDrawUnit;
  d.including = false;
  reset_file(d, s);
  std::string line;
  // Each label takes one line, and the chain is bounded by the workspace.
  for (i64 guard = 0; guard < 1000000; ++guard) {
    if (is_true(svclp.clip_on)) zsqclp(false);
    if (cursor == kMissingInt || cursor == 0) break;
    qbgpl(cursor, line, w);
    reserr();
    interpret_drawing_line(d, line);
  }
  end_open_block(d);
  d.all_selected = false;
  end_of_drawing(s.height, s.font);
}

}  // namespace

std::string first_appended_exp_file(Ws w) {
  const i64 first = w[psth::kExpFiles];
  return first > 0 ? file_name(w, first) : std::string();
}

void pltexp(i64 mode, std::string& line, i64& pos, Ws w) {
  const i64 p = w[psth::kPlotRecord];
  if (p > 0) updtri(w[p + plw::kDiagramType] == 3, w[p + plw::kThirdAxisClip] == 1);
  switch (mode) {
    case 1:
    case 2:
      file_dialogue(mode, line, pos, w);
      return;
    case 3:
      draw_files(w);
      return;
    case 4:
      draw_labels(pos, w);
      return;
    default:
      st2err(1000, "PLTEXP", "UNKNOWN ENTRY MODE");
      return;
  }
}

void pldefl(double global_size, i64 font, double height, i64 colour) {
  exsize.char_height = height;
  exsize.line_spacing = 1.5 * height;
  exsize.symbol_size = 0.8 * height;
  exsize.global_size = global_size;
  exint.font = font;
  exint.colour = colour;
  exint.symbol = 1;
  exint.file_start = 2;
  exlf.lf = '\n';
  if ((cscheil.scheil_on & 1) == 0) {
    exint.line_type = 1;
    linetp.line_type = 1;
    gsltyp(1);
  }
  linetp.last_spline_point = 1;
  linetp.pending_fill_points = 0;
  i64 status = 0;
  gscolr(colour, status);
  gscolr(zfarg.veridade_default, status);
  reserr();
  zsqclp(false);
  excurr.x = 0.0;
  excurr.y = 0.0;
  gsmove(0.0, 0.0);
  gsetdp(0.0, global_size, global_size, 0.0, 0.0);
}

void zrrlin(i64 out_unit, i64 file_unit, std::string& line, i64& pos, i64 mode, i64& count,
            i64* list, Ws w) {
  if (mode == 2) {
    // Further numbers on the command line (a line already used up gives
    // none), up to the size of the list.
    i64 p = pos;
    while (p < static_cast<i64>(line.size())) {
      if (p >= 1 && line[p - 1] == ',') ++p;
      i64 v = 0;
      const i64 before = p;
      getint(line, p, v);
      if (error_pending()) {
        reserr();
        p = before;
        break;
      }
      pos = p;
      if (count < kDatasetNumbers) list[count++] = v;
    }
    if (list[0] > 0) return;
  }
  list[0] = -1;
  std::string text;
  while (unit_read_line(file_unit, text)) {
    if (text.size() > 80) text.resize(80);
    pltcfc(text, w);
    text = to_upper(text);
    for (char& c : text)
      if (c == '\t') c = ' ';
    i64 q = 1;
    std::string word = next_item(text, q);
    if (word.size() > 10) word.resize(10);
    bool exact = false;
    if (word.empty()) continue;
    if (mode == 1 && labbr(word, "PROLOGUE", exact)) {
      if (count < 0) {
        unit_write_line(out_unit, std::string(trimmed_right(text)));
      } else {
        i64 n = 0;
        getint(text, q, n);
        if (error_pending()) {
          reserr();
        } else if (n == count) {
          list[0] = 1;
          return;
        }
      }
    } else if (labbr(word, "DATASET", exact)) {
      if (mode == 1) return;
      unit_write_line(out_unit, std::string(trimmed_right(text)));
    }
  }
}

void pltcfc(std::string& line, Ws w) {
  const i64 first = w[psth::kExpFiles];
  if (first == 0) return;
  const std::size_t h = line.find('%');
  if (h == std::string::npos) return;
  if (h + 1 < line.size() && line[h + 1] == '%') {
    const std::size_t end = trimmed_right(line).size();
    line.erase(h + 1, 1);
    if (end >= 1 && end - 1 < line.size()) line[end - 1] = ' ';
    return;
  }
  const std::string_view body = trim_blanks(line);
  if (!body.empty() && body[0] == '$') return;
  std::string out;
  std::size_t r = 0;
  while (r < line.size()) {
    const char c = line[r];
    if (c != '%') {
      out.push_back(c);
      ++r;
      continue;
    }
    bool replaced = false;
    for (std::size_t k = r + 1; k <= r + 9 && k < line.size() && !replaced; ++k) {
      if (line[k] != '%') continue;
      std::string name = to_upper(line.substr(r + 1, k - r - 1));
      if (name.empty() || name.size() > 8) continue;
      for (const i64 cr : chain(w, w[first + kConstantsWord])) {
        if (trim_blanks(loadc(8, w.at(cr + kConstantNameWord))) != name) continue;
        out += trim_blanks(loadc(kConstantTextChars, w.at(cr + kConstantTextWord)));
        r = k + 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out.push_back(c);
      ++r;
    }
  }
  if (out.size() > kExpLineChars) out.resize(kExpLineChars);
  if (trimmed_right(out).size() >= 2) line = out;
}

void pltdfc(std::string_view line, i64& pos, Ws w) {
  std::string name = to_upper(next_item(line, pos));
  if (name.empty()) name.push_back(';');
  if (name.size() > 8) name.resize(8);
  const i64 first = w[psth::kExpFiles];
  if (first == 0) return;
  i64 p = pos;
  while (p <= static_cast<i64>(line.size()) && line[p - 1] == ' ') ++p;
  std::string text = p <= static_cast<i64>(line.size()) ? std::string(trimmed_right(line.substr(p - 1))) : "";
  if (text.empty()) text.push_back(';');
  if (text.size() > kConstantTextChars) text.resize(kConstantTextChars);
  i64 tail = 0;
  for (const i64 cr : chain(w, w[first + kConstantsWord])) {
    if (trim_blanks(loadc(8, w.at(cr + kConstantNameWord))) == name) {
      storc(64, w.at(cr + kConstantTextWord), fixed_width(text, 64));
      return;
    }
    tail = cr;
  }
  i64 cr = 0;
  wtake(cr, kConstantSize, w);
  if (error_pending()) return;
  w[cr] = 0;
  storc(8, w.at(cr + kConstantNameWord), fixed_width(name, 8));
  storc(64, w.at(cr + kConstantTextWord), fixed_width(text, 64));
  if (tail == 0)
    w[first + kConstantsWord] = cr;
  else
    w[tail] = cr;
}

void pltinc(std::string_view raw, i64 pos, VeridadeDrawing& d) {
  std::string name = next_item(raw, pos);
  if (name.empty()) name = "PLOTEXP.INC";
  const i64 unit = d.unit + 1;
  // Units above the last, or taken by another file (a macro file, the log
  // file), end the nesting.
  if (unit > kLastIncludeUnit || unit_is_open(unit)) {
    st2err(100, "PLTINC", "Inclusions nested too deep");
    return;
  }
  mlopen(unit, name, "INC", 0, 1, 0);
  if (error_pending()) return;
  const std::string up = to_upper(raw);
  if (up.find("ADDMOVE") != std::string::npos) d.add_move = true;
  const std::size_t skip = up.find("SKIP=");
  std::string line;
  if (skip != std::string::npos) {
    i64 q = static_cast<i64>(skip) + 6, k = 0;
    getint(up, q, k);
    if (error_pending()) {
      reserr();
    } else {
      if (k < 1) k = 1;
      for (i64 j = 0; j < k; ++j) {
        if (!unit_read_line(unit, line)) {
          st2err(100, "PLTINC", "Error in skip");
          unit_close(unit);
          return;
        }
      }
    }
  }
  i64 n = 0, q = pos;
  getint(raw, q, n);
  if (error_pending()) {
    reserr();
    d.one_dataset[static_cast<std::size_t>(unit)] = false;
    d.unit = unit;
    d.including = true;
    return;
  }
  d.one_dataset[static_cast<std::size_t>(unit)] = true;
  while (unit_read_line(unit, line)) {
    if (line.size() > kExpLineChars) line.resize(kExpLineChars);
    pltcfc(line, d.post);
    line = to_upper(line);
    const std::string_view body = trim_blanks(line);
    if (body.empty() || body[0] == '$' || body.substr(0, 4) != "DATA") continue;
    const std::size_t blank = body.find(' ');
    if (blank == std::string_view::npos) continue;
    i64 r = static_cast<i64>(blank) + 1, v = 0;
    getint(body, r, v);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (v == n) {
      d.unit = unit;
      d.including = true;
      return;
    }
  }
  st2err(100, "PLTINC", "No such dataset");
  d.one_dataset[static_cast<std::size_t>(unit)] = false;
  unit_close(unit);
}

void qbgpl(i64& cursor, std::string& line, Ws w) {
  if (cursor < 0) {
    line = "CHARSIZE 0.22";
    cursor = -cursor;
    label_stage = 1;
    return;
  }
  if (label_stage == 1) {
    line = "COLOR 1";
    label_stage = 2;
    return;
  }
  if (label_stage == 2) {
    line = "BLOCK X=C1; Y=C2; GOC=C3,MAW";
    label_stage = 3;
    return;
  }
  if (label_stage >= 4 && cursor == 0) {
    if (label_stage == 4) {
      line = "BLOCKEND";
      label_stage = 5;
    } else {
      cursor = -1;
      label_stage = 0;
      line.clear();
    }
    return;
  }
  const i64 r = cursor;
  label_stage = 4;
  svclp.clip_on = clpon.frame;
  if (w[r + lbw::kFromTitle] == 1) zsqclp(true);
  std::string font_name(trim_blanks(loadc(kPostTextChars, w.at(r + lbw::kFontName))));
  i64 font = w[r + lbw::kFont];
  if (!font_name.empty()) {
    i64 found = 0;
    pstf2i(font_name, found);
    if (found != 0) font = found;
  }
  if (font != 0) {
    i64 status = 0;
    gsfont(font, status);
    reserr();
    exint.font = font;
  }
  gssetc(loadr(r + lbw::kSizeCm, w), loadr(r + lbw::kAngle, w));
  const double x = loadr(r + lbw::kX, w), y = loadr(r + lbw::kY, w);
  double px = 0, py = 0;
  dscle(x, y, px, py);
  double dx = 0, dy = 0;
  gsrst(px, py, dx, dy);
  if (gsivis(dx, dy) == 0 && is_true(clpon.frame)) zsqclp(true);
  std::string text;
  const i64 t = w[r + lbw::kText];
  if (t > 0) {
    const i64 length = std::clamp<i64>(w[t + textw::kLength], 0, 80);
    text = loadc(length, w.at(t + textw::kChars));
  }
  std::string numbers(60, ' ');
  i64 at = 1;
  wrinum(numbers, at, 12, 0, x);
  ++at;
  wrinum(numbers, at, 12, 0, y);
  reserr();
  line = std::string(trim_blanks(numbers.substr(0, static_cast<std::size_t>(at - 1)))) + " MAW'" + text;
  cursor = w[r] > 0 ? w[r] : kMissingInt;
}

void gthexn(std::string_view text, i64& pos, i64& value) {
  const i64 n = static_cast<i64>(text.size());
  if (pos < 1) pos = 1;
  while (pos <= n && (text[pos - 1] == ' ' || text[pos - 1] == '\t')) ++pos;
  if (pos > n) {
    st2err(1031, "GTHEXN", "LINE EMPTY");
    return;
  }
  if (text.substr(static_cast<std::size_t>(pos - 1), 4) == "NONE") {
    value = kMissingInt;
    return;
  }
  value = 0;
  bool any = false;
  while (pos <= n) {
    const char c = text[pos - 1];
    i64 digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    // A run of digits beyond 60 bits would overflow the word.
    if (value < (i64{1} << 58)) value = value * 16 + digit;
    any = true;
    ++pos;
  }
  if (!any) {
    value = 0;
    st2err(1038, "GTHEXN", "NO DIGIT");
  }
}

bool relzr(double a, double b) {
  const double s = std::fabs(a) + std::fabs(b);
  if (s < 1.0e-5) return true;
  return std::fabs(b - a) / std::max(std::fabs(a), std::fabs(b)) <= 1.0e-5;
}

}  // namespace vn
