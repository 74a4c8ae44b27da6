// The drawing layer of the EXP interpreter: moves and draws go to the
// plotting library in plot centimetres and, in world or normalised units
// with the drawing attributes of the moment, to the in-memory plot
// recorder. Outside blocks every item is one recorder call; a block or
// FUNCTION is buffered and handed over as one call. A move outside buffers
// is recorded lazily, as the start of the draw that follows it.
#include "post/drawing_layer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "plot/plot.hpp"
#include "post/plot_page.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "post/veridade.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

DrawingLayerState drawing_layer;

namespace {

constexpr i64 kMove = -1;
constexpr i64 kDraw = 0;

// The record buffers of a block or FUNCTION, one entry per record; texts
// are 80 characters each, one after another, as the recorder takes them.
struct LayerBuffers {
  std::vector<double> x, y, char_height, symbol_size;
  std::vector<i64> move, symbol, colour, line_type, font, clip, normalised, placement;
  std::vector<char> text;
  LayerBuffers() {
    const auto n = static_cast<std::size_t>(kLayerBufferRecords);
    for (auto* v : {&x, &y, &char_height, &symbol_size}) v->assign(n, 0.0);
    for (auto* v : {&move, &symbol, &colour, &line_type, &font, &clip, &normalised, &placement})
      v->assign(n, 0);
    text.assign(n * static_cast<std::size_t>(kLayerTextChars), ' ');
  }
};

LayerBuffers& buffers() {
  static LayerBuffers b;
  return b;
}

// The attributes a record takes from the drawing state when it is made.
struct Attributes {
  i64 colour, line_type, font, clip, normalised, placement;
  double char_height, symbol_size;
};

Attributes current_attributes() {
  const DrawingLayerState& s = drawing_layer;
  return {exint.colour,
          (cscheil.scheil_on & 1) != 0 ? 3 : exint.line_type,
          exint.font,
          is_true(clpon.frame) ? 1 : 0,
          s.inorm ? 1 : 0,
          exsize.placement,
          exsize.char_height,
          exsize.symbol_size};
}

// One record outside the buffers: one recorder call.
void record_single(double x, double y, i64 move, i64 symbol, std::string_view text) {
  const Attributes a = current_attributes();
  const std::string_view t = text.empty() ? std::string_view(" ") : text;
  i64 n = 1;
  postgexp(n, &x, &y, &move, &symbol, drawing_layer.ifunp, t.data(), &a.colour, &a.line_type,
           &a.font, &a.char_height, &a.symbol_size, &a.clip, &a.normalised, &a.placement,
           static_cast<i64>(t.size()));
}

char* text_slot(i64 k) {
  return buffers().text.data() + static_cast<std::size_t>(k - 1) * kLayerTextChars;
}

// Hands the buffered records over as one call; the FUNCTION statement
// stands in for every record's text when `statement` is given.
void hand_over(const std::string* statement) {
  DrawingLayerState& s = drawing_layer;
  if (s.icount <= 0) return;
  LayerBuffers& b = buffers();
  if (statement != nullptr)
    for (i64 k = 1; k <= s.icount; ++k)
      std::copy_n(statement->data(), kLayerTextChars, text_slot(k));
  i64 n = s.icount;
  postgexp(n, b.x.data(), b.y.data(), b.move.data(), b.symbol.data(), s.ifunp,
           b.text.data(), b.colour.data(), b.line_type.data(), b.font.data(),
           b.char_height.data(), b.symbol_size.data(), b.clip.data(), b.normalised.data(),
           b.placement.data(), kLayerTextChars);
}

void put_record(i64 k, double x, double y, i64 move) {
  LayerBuffers& b = buffers();
  const auto i = static_cast<std::size_t>(k - 1);
  const Attributes a = current_attributes();
  b.x[i] = x;
  b.y[i] = y;
  b.move[i] = move;
  b.symbol[i] = 0;
  std::fill_n(text_slot(k), kLayerTextChars, ' ');
  b.colour[i] = a.colour;
  b.line_type[i] = a.line_type;
  b.font[i] = a.font;
  b.char_height[i] = a.char_height;
  b.symbol_size[i] = a.symbol_size;
  b.clip[i] = a.clip;
  b.normalised[i] = a.normalised;
  b.placement[i] = a.placement;
}

// Appends a record to the open buffer. A full buffer is handed over first
// and the buffer starts again; a draw that opens the new buffer is given a
// move to the last record handed over, so that its line is not lost.
void append(double x, double y, i64 move) {
  DrawingLayerState& s = drawing_layer;
  if (s.icount >= kLayerBufferRecords) {
    const LayerBuffers& b = buffers();
    const auto last = static_cast<std::size_t>(s.icount - 1);
    const double last_x = b.x[last], last_y = b.y[last];
    hand_over(s.ifunp == 1 ? &s.funs : nullptr);
    s.icount = 0;
    if (move == kDraw) put_record(++s.icount, last_x, last_y, kMove);
  }
  put_record(++s.icount, x, y, move);
}

// A symbol or text in a buffer belongs to its last record; a pending move,
// or a buffer that holds no record yet, first gets a move record of its own
// at the last point.
i64 last_record_for_attachment() {
  DrawingLayerState& s = drawing_layer;
  if (s.lm || s.icount == 0) append(s.xp, s.yp, kMove);
  return s.icount;
}

// The recorded position of a move or draw to the plot point (x, y).
void recorded_position(double x, double y, i64 given, double xw, double yw, double& xo,
                       double& yo) {
  const DrawingLayerState& s = drawing_layer;
  if (s.ivirt || s.inorm) {
    nuscle(x, y, xo, yo);
  } else if (given == 0) {
    uscle(x, y, xo, yo);
  } else {
    xo = xw;
    yo = yw;
  }
  if (!s.absmov) {
    xo += s.xp;
    yo += s.yp;
  }
}

void record_move(double x, double y, i64 given, double xw, double yw) {
  DrawingLayerState& s = drawing_layer;
  double xo = 0.0, yo = 0.0;
  recorded_position(x, y, given, xw, yw, xo, yo);
  if (xo == s.xp && yo == s.yp && s.lm) return;
  if (s.inblk) append(xo, yo, kMove);
  s.lm = true;
  if ((xo != s.xp || yo != s.yp) && !s.first && !s.inblk) s.lm = false;
  s.first = false;
  if (!s.inblk) s.lmb = true;
  s.xp = xo;
  s.yp = yo;
}

}  // namespace

void nuscle(double x, double y, double& xn, double& yn) {
  xn = (x - pltsiz.left) / pltsiz.width;
  yn = (y - pltsiz.bottom) / pltsiz.height;
}

void uscle(double x, double y, double& xu, double& yu) {
  double u = 0.0, v = 0.0;
  if (pltcom.triangular & 1) {
    const double h = (y - pltsiz.bottom) / 0.8660254;
    u = pltcom.x0 + ((x - pltsiz.left) - 0.5 * h) * pltcom.x_range / pltsiz.width;
    v = pltcom.y0 + h * pltcom.y_range / pltsiz.height;
  } else {
    u = pltcom.x0 + (x - pltsiz.left) * pltcom.x_range / pltsiz.width;
    v = pltcom.y0 + (y - pltsiz.bottom) * pltcom.y_range / pltsiz.height;
  }
  const auto world = [](double t, i64 logarithmic, i64 reciprocal) {
    if (logarithmic & 1) return std::pow(10.0, t);
    if (reciprocal & 1) return 1.0 / t;
    return t;
  };
  xu = world(u, pltcom.x_log, pltcom.x_reciprocal);
  yu = world(v, pltcom.y_log, pltcom.y_reciprocal);
}

void p3zmov(double x, double y, i64 given, double xw, double yw) {
  gsmove(x, y);
  record_move(x, y, given, xw, yw);
}

void p3zmv2(double x, double y, i64 given, double xw, double yw) {
  record_move(x, y, given, xw, yw);
}

void p3zdrw(double x, double y, i64 given, double xw, double yw) {
  DrawingLayerState& s = drawing_layer;
  zdrlin(x, y);
  double xo = 0.0, yo = 0.0;
  recorded_position(x, y, given, xw, yw, xo, yo);
  if (s.inblk) {
    append(xo, yo, kDraw);
  } else {
    if (s.lmb || s.lm) {
      record_single(s.xp, s.yp, kMove, 0, " ");
      s.lmb = false;
    }
    record_single(xo, yo, kDraw, 0, " ");
  }
  s.xp = xo;
  s.yp = yo;
  s.lm = false;
  s.first = false;
}

void p3zsym(i64 n) {
  DrawingLayerState& s = drawing_layer;
  if (n <= 0) return;
  if (s.inblk) {
    const i64 k = last_record_for_attachment();
    buffers().symbol[static_cast<std::size_t>(k - 1)] = n;
  } else {
    record_single(s.xp, s.yp, kMove, n, " ");
  }
}

void p3ztxt(std::string_view text) {
  DrawingLayerState& s = drawing_layer;
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; }))
    return;
  if (s.inblk) {
    const i64 k = last_record_for_attachment();
    char* slot = text_slot(k);
    std::fill_n(slot, kLayerTextChars, ' ');
    std::copy_n(text.data(), std::min<std::size_t>(text.size(), kLayerTextChars), slot);
  } else {
    record_single(s.xp, s.yp, kMove, 0, text);
  }
}

void p3zbst() {
  DrawingLayerState& s = drawing_layer;
  if (s.inblk && s.icount > 0) hand_over(nullptr);
  s.icount = 0;
  s.inblk = true;
  s.lb = false;
  s.lm = false;
  s.first = true;
}

void p3zben() {
  DrawingLayerState& s = drawing_layer;
  s.inblk = false;
  if (s.icount > 0) hand_over(nullptr);
  s.lb = true;
  s.lm = false;
}

void p3zfns(std::string_view statement) {
  DrawingLayerState& s = drawing_layer;
  if (s.lm && !s.lb) record_single(s.xp, s.yp, kMove, 0, " ");
  // The statement without its terminating semicolon, NUL-ended when it is
  // shorter than the field.
  std::string_view body = statement.substr(0, statement.empty() ? 0 : statement.size() - 1);
  body = body.substr(0, std::min<std::size_t>(body.size(), kLayerTextChars));
  s.funs.assign(body);
  if (s.funs.size() < static_cast<std::size_t>(kLayerTextChars)) s.funs.push_back('\0');
  s.funs.resize(kLayerTextChars, ' ');
  s.lm = false;
  s.ifunp = 1;
  s.inblk = true;
  s.icount = 0;
}

void p3zfne() {
  DrawingLayerState& s = drawing_layer;
  if (s.funs.size() != static_cast<std::size_t>(kLayerTextChars)) s.funs.resize(kLayerTextChars, ' ');
  hand_over(&s.funs);
  s.ifunp = 0;
  s.inblk = false;
}

void p3znc() {
  drawing_layer.inorm = true;
  drawing_layer.ivirt = false;
}

void p3zwc() {
  drawing_layer.inorm = false;
  drawing_layer.ivirt = false;
}

void p3zvc() {
  drawing_layer.inorm = true;
  drawing_layer.ivirt = true;
}

void p3zacm() { drawing_layer.absmov = true; }
void p3zrcm() { drawing_layer.absmov = false; }

void p3zini() {
  DrawingLayerState& s = drawing_layer;
  s.absmov = true;
  s.ivirt = false;
  s.inorm = false;
  s.first = true;
  s.lm = false;
  s.lmb = false;
  s.lb = false;
  s.inblk = false;
  s.ifunp = 0;
  s.icount = 0;
}

void p3zmak(Ws post) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  if (p <= 0 || xa <= 0 || ya <= 0 || post[p + plw::kExpData] == 0) return;

  const PltsizBlock saved_frame = pltsiz;
  const PltcomBlock saved_scaling = pltcom;
  pltsiz = PltsizBlock{3.0, 2.0, 11.5, 11.5};
  pltcom.x0 = 0.0;
  pltcom.x_range = 100.0;
  pltcom.y0 = 0.0;
  pltcom.y_range = 100.0;

  if (zfarg.text_and_axes == 0) zfarg.set_all(1);

  const double global_size = loadr(p + plw::kGlobalSize, post);
  const i64 font = post[p + plw::kFont];
  const double height = loadr(p + plw::kCharSize, post);
  if (post[p + plw::kColour] == 0) post[p + plw::kColour] = 1;
  pldefl(global_size, font, height, post[p + plw::kColour]);

  const bool quick = post[p + plw::kQuickExp] == 1;
  const i64 low = quick ? paw::kMin : paw::kCalcMin;
  const i64 high = quick ? paw::kMax : paw::kCalcMax;
  const double xmin = loadr(xa + low, post), xmax = loadr(xa + high, post);
  const double ymin = loadr(ya + low, post), ymax = loadr(ya + high, post);

  const std::string x_text = loadc(kPostTextChars, post.at(xa + paw::kText));
  const std::string y_text = loadc(kPostTextChars, post.at(ya + paw::kText));
  const std::string title = loadc(kPostTextChars, post.at(p + plw::kTitle));

  i64 option = axis_kind_option(post);

  gcdprm.x_scale = 1.0;
  gcdprm.y_scale = 1.0;
  pltprm.digit_width = gslens("0");
  pltprm.character_size = height;

  i64 status = 0;
  devsel(plw::kFrontEndDevice, output_unit(), status);
  postps.text_mode = 3;
  mapsml(xmin, xmax, ymin, ymax, x_text, y_text, title, option);

  std::string line(kPostTextChars, ' ');
  i64 pos = 1;
  pltexp(3, line, pos, post);

  pltsiz = saved_frame;
  pltcom.x0 = saved_scaling.x0;
  pltcom.x_range = saved_scaling.x_range;
  pltcom.y0 = saved_scaling.y0;
  pltcom.y_range = saved_scaling.y_range;
}

}  // namespace vn
