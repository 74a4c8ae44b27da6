// The plot-settings record of the in-memory diagram: the post-processor's
// current plot settings as a graphical host that draws the diagram itself
// needs them, copied from the post workspace by field name.
#include <string>

#include "post/diagram_texts.hpp"
#include "support/support.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr i64 kTextChars = 80;

// The post workspace read by field name; a record that the header does not
// name (0) reads as zeros.
struct Fields {
  Ws post;
  i64 offset(const char* name) const { return inp3gp(name); }
  i64 header(const char* name) const { return post[offset(name)]; }
  i64 word(i64 record, const char* name) const {
    return record > 0 ? post[record + offset(name)] : 0;
  }
  double real(i64 record, const char* name) const { return loadr1(word(record, name)); }
  // The text of 80 characters from the field, without trailing blanks and
  // control characters.
  std::string text(i64 record, i64 field) const {
    if (record <= 0) return "";
    std::string t = loadc(kTextChars, post.at(record + field));
    t.resize(static_cast<std::size_t>(lens(t)));
    return t;
  }
};

// A text field of the record: null with length 0 for an empty text, else a
// holder of the characters and a NUL.
void set_text(carray*& holder, i64& length, const std::string& text) {
  length = static_cast<i64>(text.size());
  if (text.empty()) {
    if (holder != nullptr) {
      deallocate_carray(holder);
      delete holder;
      holder = nullptr;
    }
    return;
  }
  store_carray_text(holder, text);
}

}  // namespace

void create_plot_settings_info_structure(Ws post) {
  if (root == nullptr) return;
  if (root->settings == nullptr) root->settings = new plot_settings_info{};
  plot_settings_info& s = *root->settings;
  const Fields f{post};
  const i64 axes[3] = {f.header("LHRPXD"), f.header("LHRPYD"), f.header("LHRPZD")};
  const i64 pd = f.header("LHRPPD");
  const i64 pc = f.header("LHRPPC");
  const i64 dd = f.header("LHRPDD");

  s.x_axis_length = f.real(axes[0], "LADLEN");
  s.y_axis_length = f.real(axes[1], "LADLEN");
  s.lpdias = f.word(pd, "LPDIAS");

  carray** texts[3] = {&s.x_text, &s.y_text, &s.z_text};
  i64* lengths[3] = {&s.x_text_length, &s.y_text_length, &s.z_text_length};
  i64* types[3] = {&s.x_axis_type, &s.y_axis_type, &s.z_axis_type};
  const char* automatic[3] = {"LDDXTX", "LDDYTX", "LDDZTX"};
  for (int a = 0; a < 3; ++a) {
    const i64 ax = axes[a];
    const std::string text = f.word(ax, "LADATX") == 1 ? f.text(dd, f.offset(automatic[a]))
                                                      : f.text(ax, f.offset("LADTXT"));
    set_text(*texts[a], *lengths[a], text);
    *types[a] = f.word(ax, "LADSTS") == 1 ? f.word(ax, "LADTYP") + 1 : 0;
  }

  const char* corners[4] = {"LHRPC1", "LHRPC2", "LHRPC3", "LHRPC4"};
  for (int k = 0; k < 4; ++k) {
    const i64 c = f.header(corners[k]);
    set_text(s.corner_texts[k], s.corner_text_lengths[k], c > 0 ? f.text(c, 0) : "");
  }

  const i64 type = f.word(pd, "LPDIDT");
  s.diagram_type = type + 1;
  s.triangle_third_axis = type == 1 ? f.word(pd, "LPDIP3") : kMissingInt;
  s.triangle_third_clip = type == 1 ? f.word(pd, "LPDI3C") : kMissingInt;
  s.font = f.word(pd, "LPDFNT");
  s.font_size = f.real(pd, "LPDFSZ");
  s.label_curve_option = f.word(pc, "LPCLAB");
  s.plot_header = f.word(pd, "LPDHDR");
  s.plot_logo = f.word(pd, "LPDLGO");
  s.plot_footer = f.word(pd, "LPDFTR");
  s.white_contoured = f.word(pd, "LPDWCT");
  s.remote_exponents = f.word(pd, "LPDREX");
  s.symbols_at_nodes = f.word(pd, "LPDSAN");
  s.symbol_size = f.real(pd, "LPDSSZ");
  s.write_conditions = f.word(pd, "LPDNOC");
  s.write_database_name = f.word(pd, "LPDDBN");
  s.plot_size = f.real(pd, "LPDPSZ");

  i64* prefixes[3] = {&s.x_prefix_scaling, &s.y_prefix_scaling, &s.z_prefix_scaling};
  double* fractions[3] = {&s.x_ladfrc, &s.y_ladfrc, &s.z_ladfrc};
  i64* scalings[3] = {&s.x_auto_scaling, &s.y_auto_scaling, &s.z_auto_scaling};
  double* minima[3] = {&s.x_min, &s.y_min, &s.z_min};
  double* maxima[3] = {&s.x_max, &s.y_max, &s.z_max};
  i64* ends[3] = {&s.x_ladeot, &s.y_ladeot, &s.z_ladeot};
  for (int a = 0; a < 3; ++a) {
    const i64 ax = axes[a];
    *prefixes[a] = f.word(ax, "LADPRE");
    *fractions[a] = f.real(ax, "LADFRC");
    *scalings[a] = f.word(ax, "LADASC");
    // An axis that the header does not name has no manual limits.
    const bool manual = ax > 0 && *scalings[a] == 0;
    *minima[a] = manual ? f.real(ax, "LADMIN") : kMissingReal;
    *maxima[a] = manual ? f.real(ax, "LADMAX") : kMissingReal;
    *ends[a] = f.word(ax, "LADEOT");
  }
  s.lpdirs = f.word(pd, "LPDIRS");
  s.tic_type = f.real(pd, "LPDTTP");
  s.tieline_status = f.word(pd, "LPDTIE");
  set_text(s.title, s.title_length, f.text(pd, f.offset("LPDTIT")));
  s.legend_option = f.word(pc, "LPCLEG");
}

}  // namespace vn
