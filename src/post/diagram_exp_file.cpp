// The EXP (VERIDADE) file of the in-memory diagram: the header with the
// data range, the labels, the ordinary curves with their tie-lines, then
// the invariant lines, in the form the post-processor's EXP reader takes.
#include <algorithm>
#include <string>

#include "post/diagram_export.hpp"
#include "post/diagram_texts.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr std::string_view kBlockLine = "BLOCK X=C1; Y=C2; GOC=C3,DWA;";
constexpr std::size_t kLineChars = 512;

std::string r17(double v) { return exp_real(v, 10, 17); }
std::string r10(double v) { return exp_real(v, 3, 10); }

// The text without trailing blanks and control characters (NUL included).
std::string cut(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
  return std::string(text.substr(0, n));
}

void write(i64 unit, std::string_view line) { unit_write_line(unit, line); }

void move_line(i64 unit, double x, double y) { write(unit, concat({r17(x), "  ", r17(y), "    M"})); }
void draw_line(i64 unit, double x, double y) { write(unit, concat({r17(x), "  ", r17(y)})); }
void colour_line(i64 unit, i64 colour) { write(unit, concat({"COLOR ", fmt_i(colour, 3)})); }
void line_type_line(i64 unit, i64 type) { write(unit, concat({"LINETYPE ", fmt_i(type, 3)})); }

// The phase line of the curve under the cursor; an all-blank one gives an
// empty line.
void phase_line(i64 unit, plot_data* c, Ws rova3, Ws rez, Ws post) {
  pdata = c;
  std::string text(kLineChars, ' ');
  create_phase_line(0, text, rova3, rez, post);
  reserr();
  write(unit, cut(text));
}

void axis_line(i64 unit, plot_data* c, Ws rova3, Ws rez, Ws post) {
  pdata = c;
  std::string text(kLineChars, ' ');
  create_axis_line(0, text, c->tie_lines != 0, rova3, rez, post);
  reserr();
  const std::string t = cut(text);
  write(unit, t.empty() ? std::string(" ") : t);
}

double point(const parray* values, i64 i) {
  const double* e = elements<double>(values);
  return e != nullptr && i >= 1 && i <= extent_of(values) ? e[i - 1] : kMissingReal;
}
i64 points_of(const plot_data* c) {
  return std::min({c->capacity, extent_of(c->x_values), extent_of(c->y_values)});
}
bool drawable(const plot_data* c) {
  return points_of(c) >= 1 && point(c->x_values, 1) != kMissingReal && point(c->y_values, 1) != kMissingReal;
}

}  // namespace

std::string exp_real(double value, int decimals, int width) {
  std::string s = fmt_e(value, width, decimals, 1);
  // A three-digit exponent takes the place of the letter E.
  const std::size_t e = s.find('E');
  if (e != std::string::npos && s.size() - e == 5) {
    s.erase(e, 1);
    if (static_cast<int>(s.size()) < width) s.insert(0, 1, ' ');
  }
  return s;
}

void post_make_expfile_header(i64 unit, double x_min, double x_max, double y_min, double y_max,
                              Ws /*rova3*/, Ws /*rez*/, Ws post) {
  write(unit, "PROLOG 1");
  write(unit, concat({"XSCALE ", r17(x_min), "  ", r17(x_max)}));
  write(unit, concat({"YSCALE ", r17(y_min), "  ", r17(y_max)}));
  const i64 pd = post[psth::kPlotRecord];
  if (pd > 0 && post[pd + plw::kDiagramType] == 3)
    write(unit, concat({"DIAGRAM_TYPE TRIANGULAR ", post[pd + plw::kThirdAxisPlot] == 1 ? "YES" : "NO", " ",
                        post[pd + plw::kThirdAxisClip] == 1 ? "YES" : "NO"}));
  write(unit, "DATASET 1");
}

void post_make_expfile_labels(i64 unit) {
  if (root == nullptr || root->labels == nullptr) return;
  write(unit, "CLIP OFF");
  for (i64 system : {1, 0}) {
    i64 last = -4711;
    for (const label_data* l = root->labels; l != nullptr; l = l->next) {
      if (l->label_system != system) continue;
      if (l->label_color != last) {
        colour_line(unit, l->label_color);
        last = l->label_color;
      }
      const std::string text = cut(std::string_view(l->label_text, kLabelTextChars));
      write(unit, concat({" ", r10(l->label_x), " ", r10(l->label_y), system == 1 ? " MNA'" : " MWA'",
                          text.empty() ? std::string(" ") : text}));
    }
  }
  colour_line(unit, 1);
  write(unit, "CLIP ON");
}

void post_make_expfile(i64 unit, double /*x_min*/, double /*x_max*/, double /*y_min*/,
                       double /*y_max*/, Ws rova3, Ws rez, Ws post) {
  if (root != nullptr) {
    for (plot_data* c = root->first; c != nullptr; c = c->next) {
      if (c->invariant != 0 || !drawable(c)) continue;
      if (c->block_start != 0) phase_line(unit, c, rova3, rez, post);
      if (c->block_start != 0 && c->tie_lines != 0) {
        plot_data* d = c->next;
        write(unit, "$TIELINES");
        write(unit, "COLOR 3");
        line_type_line(unit, c->line_type);
        axis_line(unit, c, rova3, rez, post);
        if (d != nullptr) axis_line(unit, d, rova3, rez, post);
        write(unit, kBlockLine);
        // One tie-line per point that both curves have.
        const i64 n = d != nullptr ? std::min(points_of(c), points_of(d)) : 0;
        for (i64 i = 1; i <= n; ++i) {
          move_line(unit, point(c->x_values, i), point(c->y_values, i));
          draw_line(unit, point(d->x_values, i), point(d->y_values, i));
        }
      }
      if (c->color == 0)
        write(unit, "COLOR 1");
      else
        colour_line(unit, c->color);
      line_type_line(unit, c->line_type);
      axis_line(unit, c, rova3, rez, post);
      write(unit, kBlockLine);
      const i64 n = points_of(c);
      move_line(unit, point(c->x_values, 1), point(c->y_values, 1));
      for (i64 i = 2; i <= n; ++i) draw_line(unit, point(c->x_values, i), point(c->y_values, i));
      write(unit, "BLOCKEND");
    }
    plot_data* group = nullptr;
    for (plot_data* c = root->first; c != nullptr; c = c->next) {
      if (c->invariant == 0 || !drawable(c)) continue;
      if (c->block_start != 0) {
        group = c;
        phase_line(unit, c, rova3, rez, post);
        write(unit, "COLOR 2");
        line_type_line(unit, c->line_type);
        axis_line(unit, c, rova3, rez, post);
        write(unit, kBlockLine);
        const i64 n = points_of(c);
        move_line(unit, point(c->x_values, 1), point(c->y_values, 1));
        for (i64 i = 2; i <= n; ++i) draw_line(unit, point(c->x_values, i), point(c->y_values, i));
      } else if (group != nullptr) {
        draw_line(unit, point(c->x_values, 1), point(c->y_values, 1));
      }
      if (group != nullptr && (c->next == nullptr || c->next->block_start != 0)) {
        draw_line(unit, point(group->x_values, 1), point(group->y_values, 1));
        write(unit, "BLOCKEND");
        group = nullptr;
      }
    }
  }
  pdata = nullptr;
  write(unit, "COLOR 1");
}

}  // namespace vn
