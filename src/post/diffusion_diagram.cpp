// The diffusion post-processor's current diagram as an in-memory diagram:
// one curve per column combination of a collected line with at least two
// usable points (or a pair of curves per line for tie-lines), its number
// label and legend entry, the plot-condition title and the cell label.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/plot.hpp"
#include "post/diffusion_diagram.hpp"
#include "post/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr double kHuge = 1.0e36;  // the reciprocal of the engine's tiny value
constexpr i64 kLogarithmic = 1;   // axis type of a logarithmic axis
// The condition kind for which a line becomes two curves of matching ends instead of one curve.
constexpr i64 kTieLines = 6;
constexpr i64 kConditionValues = 50;  // room for values in the plot-condition record
constexpr i64 kRegionChars = 80;
constexpr std::size_t kLegendChars = 128;
constexpr std::size_t kLegendLabelChars = 128;

// The writer moves the 1-based position past what it wrote, so the text is everything before it.
// If nothing was written the result is empty.
std::string number8(double v) {
  std::string field(40, ' ');
  i64 pos = 1;
  wrinum(field, pos, 8, 0, v);
  return field.substr(0, static_cast<std::size_t>(std::max<i64>(pos - 1, 0)));
}

// Cuts first and trims afterwards, so names that differ only beyond n characters or in outer
// blanks come out equal.
std::string cut(std::string_view s, std::size_t n) {
  return std::string(trim_blanks(s.substr(0, std::min(n, s.size()))));
}

// What the builder reads of the post workspace.
struct Settings {
  Ws post;
  // Positions of records in the post workspace; 0 stands for a record that is absent, and the
  // accessors below then give 0 instead of reading.
  i64 x = 0, y = 0, z = 0, pc = 0, pd = 0, dd = 0;
  bool z_on = false;
  i64 kind = 0;
  std::string region;  // without trailing blanks, one blank when empty
  i64 font = 0;
  double size = 0, x_length = 0, y_length = 0, x_origin = 0, y_origin = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  i64 ladcol = 0, ladlok = 0;

  // Field names are turned into offsets at each call. An absent record gives 0, which lets callers
  // test a field without testing its record first.
  i64 word(i64 record, const char* name) const { return record > 0 ? post[record + inp3gp(name)] : 0; }
  double real(i64 record, const char* name) const { return loadr1(word(record, name)); }
  i64 item_type(i64 axis) const { return axis > 0 ? post[axis + ladcol + 10] : 0; }
  void indices(i64 axis, i64* out) const {
    for (int k = 0; k < 4; ++k) out[k] = axis > 0 ? post[axis + ladcol + 4 + k] : 0;
  }

  // The condition text of the line with value number k; kind 3 with or
  // without "=" between the region and the value. Values beyond the room of
  // the record are not read: such a line shows no value.
  std::string condition(i64 k, bool equals) const {
    const auto value = [&]() -> std::string {
      if (pc <= 0 || k < 1 || k > kConditionValues) return "";
      return number8(loadr1(post[pc + inp3gp("LPCVAL") + k - 1]));
    };
    switch (kind) {
      case 1:
        return concat({"TIME=", value()});
      case 2:
        return concat({"DISTANCE GLOBAL=", value()});
      case 3:
        return concat({"DISTANCE LOCAL ", region, equals ? "=" : "", value()});
      case 4: {
        // For this kind the first value word is read as a whole number that names the side: -1 is
        // the lower interface, 0 and 1 the upper, and anything else gives no text.
        const i64 side = pc > 0 ? post[pc + inp3gp("LPCVAL")] : 0;
        if (side == -1) return concat({"AT LOWER INTERFACE OF REGION ", region});
        if (side == 0 || side == 1) return concat({"AT UPPER INTERFACE OF REGION ", region});
        return "";
      }
      case 5:
        return "INTEGRAL QUANTITY";
      default:
        return "";
    }
  }
  // Value numbers restart in every group for distances, else run on.
  i64 value_number(const CollectedLine& line, i64 running) const {
    return kind == 2 || kind == 3 ? line.line : running;
  }
};

// Gathers the records and lengths once, so later steps do not look them up again. The axis ranges
// stay 0 here, because the caller works them out from several sources. The third axis counts only
// when its status word is 1.
Settings read_settings(Ws post) {
  Settings s;
  s.post = post;
  s.x = post[inp3gp("LHRPXD")];
  s.y = post[inp3gp("LHRPYD")];
  s.z = post[inp3gp("LHRPZD")];
  s.pc = post[inp3gp("LHRPPC")];
  s.pd = post[inp3gp("LHRPPD")];
  s.dd = post[inp3gp("LHRPDD")];
  s.ladcol = inp3gp("LADCOL");
  s.ladlok = inp3gp("LADLOK");
  s.z_on = s.word(s.z, "LADSTS") == 1;
  s.kind = s.word(s.pc, "LPCTYP");
  if (s.pc > 0) s.region = std::string(trim_blanks(loadc(kRegionChars, post.at(s.pc + inp3gp("LPCREG")))));
  if (s.region.empty()) s.region.assign(1, ' ');
  s.font = s.word(s.pd, "LPDFNT");
  s.size = s.real(s.pd, "LPDFSZ");
  s.x_length = s.real(s.x, "LADLEN");
  s.y_length = s.real(s.y, "LADLEN");
  s.x_origin = s.real(s.pd, "LPDRXO");
  s.y_origin = s.real(s.pd, "LPDRYO");
  return s;
}

// The switches of which names and texts the legend must show.
struct LegendParts {
  bool condition = false, x = false, y = false, z = false;
};

// A pass over all collected lines before any curve is made, because the first legend entry must
// already know whether a later line differs. A name is shown only if some column's name differs
// from that of column 1; the condition is shown if it changes from one line to the next within a
// group.
LegendParts legend_parts(const Settings& s) {
  LegendParts parts;
  i64 running = 0;
  std::string previous;
  walk_collected_lines([&](const CollectedLine& line) {
    // Counted before the test for points, as in the building pass, so both passes give a line the
    // same value number.
    ++running;
    const std::string text(trim_blanks(s.condition(s.value_number(line, running), false)));
    if (line.line > 1 && text != previous) parts.condition = true;
    previous = text;
    if (line.points <= 0) return true;
    const i64 zs = s.z_on ? line.z_columns : 1;
    for (i64 c = 1; c <= zs; ++c) {
      for (i64 j = 1; j <= line.y_columns; ++j) {
        for (i64 i = 1; i <= line.x_columns; ++i) {
          const auto differs = [](const std::array<std::string, kPlotColumns>& names, i64 k,
                                  std::size_t n) {
            return cut(names[static_cast<std::size_t>(k - 1)], n) != cut(names[0], n);
          };
          if (differs(pstv4.x_names, i, 14)) parts.x = true;
          if (differs(pstv4.y_names, j, 14)) parts.y = true;
          if (s.z_on && differs(pstv4.z_names, c, 8)) parts.z = true;
        }
      }
    }
    return true;
  });
  // When no name tells the curves apart, the condition is switched on so that a legend entry has
  // more than its number.
  if (!parts.x && !parts.y && !parts.z) parts.condition = true;
  return parts;
}

// The diagram being appended to: the tails of its curve and label lists.
struct Lists {
  // Curves and labels are appended to what the diagram already holds. The tails are found once
  // here and must then move with each addition, so additions during the build go through this
  // object.
  precord& root;
  plot_data* tail = nullptr;
  label_data* labels_tail = nullptr;

  explicit Lists(precord& r) : root(r) {
    for (tail = r.first; tail != nullptr && tail->next != nullptr; tail = tail->next) {
    }
    for (labels_tail = r.labels; labels_tail != nullptr && labels_tail->next != nullptr;
         labels_tail = labels_tail->next) {
    }
  }
  // Links the curve before it is filled, and moves last and current in the root along with the
  // tail. The node stays where it is, so references to earlier curves remain good while more are
  // added.
  plot_data* new_curve() {
    auto* c = new plot_data{};
    (tail == nullptr ? root.first : tail->next) = c;
    tail = c;
    root.last = c;
    root.current = c;
    return c;
  }
  // The number is stored both as the label's number and as its line, which ties a label to its
  // curve; labels of the whole diagram use 0.
  label_data& new_label(const Settings& s, i64 kind, std::string_view text, i64 number,
                        double x, double y, i64 system) {
    auto* l = new label_data{};
    (labels_tail == nullptr ? root.labels : labels_tail->next) = l;
    labels_tail = l;
    set_fixed_text(l->label_text, kLabelTextChars, text);
    l->label_number = number;
    l->label_line = number;
    l->label_color = 1;
    l->label_x = x;
    l->label_y = y;
    l->label_system = system;
    l->label_flag = 0;
    l->label_font = s.font;
    l->label_size = s.size;
    l->label_kind = kind;
    return *l;
  }
};

// The codes, index words and item types of the curve's axes.
void set_quantities(plot_data& c, const Settings& s) {
  c.x_item_type = s.item_type(s.x);
  c.y_item_type = s.item_type(s.y);
  c.z_item_type = s.z_on ? s.item_type(s.z) : 0;
  c.x_code = s.x > 0 ? s.post[s.x + s.ladlok] : 0;
  c.y_code = s.y > 0 ? s.post[s.y + s.ladlok] : 0;
  c.z_code = s.z_on ? s.post[s.z + s.ladlok] : 0;
  s.indices(s.x, c.x_index);
  s.indices(s.y, c.y_index);
  if (s.z_on) s.indices(s.z, c.z_index);
}

// The point arrays of a curve with n points.
void attach_points(plot_data& c, i64 n, bool z) {
  // The capacity is set whether or not storage was obtained, so callers test the arrays for null
  // before writing. A third array is made only when the z axis is on.
  c.capacity = n;
  reallocate_parray(c.x_values, n);
  reallocate_parray(c.y_values, n);
  if (z) reallocate_parray(c.z_values, n);
}

double* values(parray* holder) { return elements<double>(holder); }

// The curve number as a label: its digits, three at most.
std::string number_label(i64 n) {
  if (n >= 1000) return "***";
  std::string text(8, ' ');
  i64 pos = 1;
  qintew(n, text, pos);
  return std::string(trim_blanks(text));
}

// The label point of curve n of a line of np collected points whose
// stored points are (x, y), 1..stored.
void label_point(const Settings& s, i64 n, i64 np, const double* x, const double* y, i64 stored,
                 double& lx, double& ly) {
  // Needs np and stored of at least 1. The index is chosen from the collected points but used on
  // the stored ones, which can be fewer: with 10 collected points, curve 3 asks for point 8, and
  // with 6 stored it gets point 6. A remainder of 0 becomes point 1.
  i64 i = (np / 2 + n) % np;
  if (i <= 1) i = 1;
  if (i > stored) i = stored;
  if (i <= 1) i = 1;
  lx = x[i - 1];
  ly = y[i - 1];
  if (is_true(pltcom.x_log)) {
    const auto lg = [](double v) { return std::log10(std::max(v, 1.0e-36)); };
    double a = std::max(s.xmin, std::pow(10.0, lg(lx) + lg(s.xmax) + lg(s.xmin) / 20.0));
    double b = std::min(s.xmax, std::pow(10.0, lg(lx) - lg(s.xmax) - lg(s.xmin) / 20.0));
    if (a > s.xmax) a = b;
    if (b < s.xmin) b = a;
    lx = std::min(a, b);
  }
  if (is_true(pltcom.y_log)) {
    // Moves the label off its point by a hundredth of the y range. The upper and lower candidates
    // are held inside the range and the smaller is taken, so the label goes below the point unless
    // that would leave the range.
    const double d = (s.ymax - s.ymin) / 100.0;
    double a = std::max(s.ymin, ly + d);
    double b = std::min(s.ymax, ly - d);
    if (a > s.ymax) a = b;
    if (b < s.ymin) b = a;
    ly = std::min(a, b);
  }
  // A position outside the visible range is replaced by a stored point picked for that range; if
  // none is picked, the position stays.
  if (lx < s.xmin || lx > s.xmax || ly < s.ymin || ly > s.ymax) {
    i64 k = 0;
    npgpid(k, x, y, stored, s.xmin, s.xmax, s.ymin, s.ymax);
    if (k >= 1 && k <= stored) {
      lx = x[k - 1];
      ly = y[k - 1];
    }
  }
}

}  // namespace

// Settles the axis ranges, finds which legend parts are needed, then walks the collected lines and
// makes a curve for each combination of z, y and x column. The title and cell label come after the
// walk, and the extremes of the plotted points go back into the axis records. Without a root
// nothing is done.
void vok_post_make_structure(Ws /*diffusion*/, Ws /*rova3*/, Ws /*rez*/, Ws post, Ws /*scratch*/) {
  if (root == nullptr) return;
  Settings s = read_settings(post);
  // The logarithmic switches are shared state that label_point reads, so they are set before the
  // first curve is labelled.
  pltcom.x_log = logical_word(s.word(s.x, "LADTYP") == kLogarithmic);
  pltcom.y_log = logical_word(s.word(s.y, "LADTYP") == kLogarithmic);
  s.xmin = pstv5.x_min;
  s.xmax = pstv5.x_max;
  s.ymin = pstv5.y_min;
  s.ymax = pstv5.y_max;
  // The transform comes before the collected lines are walked, since names and points are to be
  // read after it. The ranges taken above are then found anew.
  const i64 transform = s.word(s.pd, "LPDDPT");
  if (transform == 1 || transform == 2) {
    if (transform == 1) psdpvl(s.x, s.y, s.z, post);
    if (transform == 2) psipvl(s.x, s.y, s.z, post);
    double zmin = 0, zmax = 0;
    psmnmx(s.x, s.xmin, s.xmax, s.y, s.ymin, s.ymax, s.z, zmin, zmax, 0, post);
  }
  // A range fixed by the user is applied last, so it overrides the one found from the data; the
  // same holds for y below.
  if (s.x > 0 && s.word(s.x, "LADASC") == 0) {
    s.xmin = s.real(s.x, "LADMIN");
    s.xmax = s.real(s.x, "LADMAX");
  }
  if (s.y > 0 && s.word(s.y, "LADASC") == 0) {
    s.ymin = s.real(s.y, "LADMIN");
    s.ymax = s.real(s.y, "LADMAX");
  }
  // Started the wrong way round, so the first plotted point replaces both the low and the high
  // value.
  double xlo = kHuge, ylo = kHuge, xhi = -kHuge, yhi = -kHuge;

  const LegendParts parts = legend_parts(s);
  const std::size_t name_chars = s.z_on ? 14 : 16;
  const std::string z_text =
      s.dd > 0 ? cut(loadc(48, post.at(s.dd + inp3gp("LDDZTX"))), 8) : std::string();

  Lists lists(*root);
  i64 n = 0;
  i64 line_counter = 0;
  i64 running = 0;
  std::vector<double> xs, ys, zs;
  walk_collected_lines([&](const CollectedLine& line) {
    ++running;
    const std::string condition = s.condition(s.value_number(line, running), true);
    ++line_counter;
    if (line.points < 1) return true;
    const i64 np = line.points;
    const i64 zcols = s.z_on ? line.z_columns : 1;
    for (i64 c = 1; c <= zcols; ++c) {
      for (i64 j = 1; j <= line.y_columns; ++j) {
        for (i64 i = 1; i <= line.x_columns; ++i) {
          xs.clear();
          ys.clear();
          zs.clear();
          for (i64 k = 1; k <= np; ++k) {
            // A point lacking either coordinate is dropped from all lists together, which keeps x,
            // y and z of one index belonging to one point. Later points move up, so the stored
            // index can be smaller than the collected one.
            if (qrnone(line.x(i, k)) || qrnone(line.y(j, k))) continue;
            xs.push_back(line.x(i, k));
            ys.push_back(line.y(j, k));
            if (s.z_on) zs.push_back(line.z(c, k));
          }
          const i64 stored = static_cast<i64>(xs.size());
          // A curve needs two usable points. Leaving before the count is raised keeps the curve
          // numbers without gaps.
          if (stored < 2) continue;
          ++n;
          // Asked before the new curve is linked, because the list is not empty afterwards. Only
          // the first curve of an empty diagram starts a block here.
          const bool first_curve = root->first == nullptr;
          plot_data& a = *lists.new_curve();
          a.block_start = logical_word(first_curve);
          set_quantities(a, s);
          a.color = 1;
          a.line_type = 1;
          a.line_number = n;
          if (s.kind == kTieLines) {
            // Point k of A and point k of B are the ends of tie-line k.
            const i64 pairs = np / 2;
            plot_data& b = *lists.new_curve();
            set_quantities(b, s);
            b.line_number = n;
            for (plot_data* t : {&a, &b}) {
              t->tie_lines = kTrue;
              attach_points(*t, pairs, s.z_on);
            }
            for (i64 k = 1; k <= pairs; ++k) {
              for (int e = 0; e < 2; ++e) {
                plot_data& t = e == 0 ? a : b;
                // End 0 takes the odd points and end 1 the even ones: pair 1 reads points 1 and 2,
                // pair 3 reads points 5 and 6. Points come from the collected line, not from the
                // filtered lists, because dropping one would shift all later pairs.
                const i64 p = 2 * k - 1 + e;
                if (double* v = values(t.x_values)) v[k - 1] = line.x(i, p);
                if (double* v = values(t.y_values)) v[k - 1] = line.y(j, p);
                if (s.z_on)
                  if (double* v = values(t.z_values)) v[k - 1] = line.z(c, p);
              }
            }
            // Tie-line curves get no number label or legend entry, and their points do not enter
            // the extremes.
            continue;
          }
          attach_points(a, stored, s.z_on);
          double* ax = values(a.x_values);
          double* ay = values(a.y_values);
          double* az = s.z_on ? values(a.z_values) : nullptr;
          if (ax == nullptr || ay == nullptr) continue;
          std::copy(xs.begin(), xs.end(), ax);
          std::copy(ys.begin(), ys.end(), ay);
          if (az != nullptr) std::copy(zs.begin(), zs.end(), az);
          for (i64 k = 0; k < stored; ++k) {
            xlo = std::min(xlo, ax[k]);
            xhi = std::max(xhi, ax[k]);
            ylo = std::min(ylo, ay[k]);
            yhi = std::max(yhi, ay[k]);
          }
          double lx = 0, ly = 0;
          label_point(s, n, np, ax, ay, stored, lx, ly);
          lists.new_label(s, 1, number_label(n), n, lx, ly, 0);
          // The entry begins with the curve number and a colon, then adds only the parts that
          // legend_parts found to differ, each after two blanks.
          std::string legend = concat({number8(static_cast<double>(n)), ":"});
          if (parts.x)
            legend += concat({"  ", cut(pstv4.x_names[static_cast<std::size_t>(i - 1)], name_chars)});
          if (parts.y)
            legend += concat({"  ", cut(pstv4.y_names[static_cast<std::size_t>(j - 1)], name_chars)});
          if (s.z_on && parts.z) legend += concat({"  ", z_text});
          if (parts.condition) legend += concat({"  ", condition});
          if (legend.size() > kLegendChars) legend.resize(kLegendChars);
          lists.new_label(s, 2, legend, n, s.x_origin + s.x_length + 3.0 * s.size,
                          s.y_origin + s.y_length - s.size * static_cast<double>(line_counter), 0);
        }
      }
    }
    return true;
  });

  // Runs after the walk because tie-line ends are copied with their missing values, to keep the
  // pairs matched while they are built.
  remove_rnone_data();

  std::string title(kLegendLabelChars + 1, ' ');
  plctxt(title, post);
  // The title ends at the first NUL or after 128 characters, whichever comes first; when no NUL is
  // found the search result is larger than the limit and the limit applies. It stands two
  // character sizes above the plot.
  lists.new_label(s, 3, title.substr(0, std::min(title.find('\0'), kLegendLabelChars)), 0,
                  s.x_origin, s.y_origin + s.y_length + 2.0 * s.size, 1);
  std::string cell(30, ' ');
  // Positions count from 1 and are moved on by each writer, so the cell number follows directly
  // behind the prefix.
  i64 pos = 1;
  write_at_most(cell, pos, "CELL #");
  qintew(pstcel.cell, cell, pos);
  lists.new_label(s, 4, trim_blanks(cell), 0, s.x_origin + s.x_length + 3.0 * s.size,
                  s.y_origin + s.y_length + s.size, 1);

  // The extremes are written only once the whole walk is over, each as a real held in a single
  // word; an absent axis record is skipped.
  if (s.x > 0) {
    storr1(post[s.x + inp3gp("LADAMN")], xlo);
    storr1(post[s.x + inp3gp("LADAMX")], xhi);
  }
  if (s.y > 0) {
    storr1(post[s.y + inp3gp("LADAMN")], ylo);
    storr1(post[s.y + inp3gp("LADAMX")], yhi);
  }
}

}  // namespace vn
