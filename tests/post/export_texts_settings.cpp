// The plot-settings record of the in-memory diagram, filled from the post
// workspace: texts, axis types, limits of manual axes, the diagram type and
// a refill in place.
#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

class ExportSettings : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    deallocate_precord(root);
    root = new precord{};
  }
  void TearDown() override {
    deallocate_precord(root);
    PostTest::TearDown();
  }
  i64 header(const char* name) { return post()[inp3gp(name)]; }
  void set(i64 record, const char* field, i64 v) { post()[record + inp3gp(field)] = v; }
  void real(i64 record, const char* field, double v) { storr1(post()[record + inp3gp(field)], v); }
  void text(i64 record, const char* field, const std::string& t) {
    storc(80, post().at(record + inp3gp(field)), fixed_width(t, 80));
  }
  plot_settings_info& settings() {
    create_plot_settings_info_structure(post());
    return *root->settings;
  }
};

TEST_F(ExportSettings, TextsAreCutOfTheirBlanksAndEmptyOnesAreNull) {
  const i64 x = header("LHRPXD"), y = header("LHRPYD"), z = header("LHRPZD");
  text(x, "LADTXT", std::string(80, ' '));
  text(y, "LADTXT", "Mole fraction Ni   ");
  // Z takes the automatic text of the diagram-text record.
  set(z, "LADATX", 1);
  text(z, "LADTXT", "own text");
  text(header("LHRPDD"), "LDDZTX", "T-273.15");
  text(header("LHRPPD"), "LPDTIT", "Cu-Ni");
  const plot_settings_info& s = settings();
  EXPECT_EQ(s.x_text, nullptr);
  EXPECT_EQ(s.x_text_length, 0);
  ASSERT_NE(s.y_text, nullptr);
  EXPECT_STREQ(elements<const char>(s.y_text), "Mole fraction Ni");
  EXPECT_EQ(s.y_text->extent, 17);
  EXPECT_EQ(s.y_text_length, 16);
  EXPECT_EQ(carray_text(s.z_text), "T-273.15");
  EXPECT_EQ(carray_text(s.title), "Cu-Ni");
  EXPECT_EQ(s.title_length, 5);
}

TEST_F(ExportSettings, CornerTextsOnlyWhereTheHeaderNamesARecord) {
  i64 corner = 0;
  wtake(corner, psth::kCornerSize, post());
  storc(80, post().at(corner), fixed_width("upper left", 80));
  post()[inp3gp("LHRPC2")] = corner;
  const plot_settings_info& s = settings();
  EXPECT_EQ(s.corner_texts[0], nullptr);
  EXPECT_EQ(carray_text(s.corner_texts[1]), "upper left");
  EXPECT_EQ(s.corner_text_lengths[1], 10);
  EXPECT_EQ(s.corner_text_lengths[0], 0);
}

TEST_F(ExportSettings, AxisTypesAndLimitsOfManualAxes) {
  const i64 x = header("LHRPXD"), y = header("LHRPYD"), z = header("LHRPZD");
  set(x, "LADASC", 0);
  real(x, "LADMIN", 300.0);
  real(x, "LADMAX", 1800.0);
  set(y, "LADASC", 1);
  real(y, "LADMIN", 5.0);
  set(x, "LADSTS", 1);
  set(x, "LADTYP", 1);
  set(y, "LADSTS", 0);
  set(y, "LADTYP", 1);
  set(z, "LADSTS", 1);
  set(z, "LADTYP", 0);
  const plot_settings_info& s = settings();
  EXPECT_EQ(std::vector<double>({s.x_min, s.x_max}), std::vector<double>({300.0, 1800.0}));
  EXPECT_EQ(std::vector<double>({s.y_min, s.y_max}), std::vector<double>({-1e-36, -1e-36}));
  EXPECT_EQ(std::vector<i64>({s.x_axis_type, s.y_axis_type, s.z_axis_type}), std::vector<i64>({2, 0, 1}));
  EXPECT_EQ(s.x_auto_scaling, 0);
  EXPECT_EQ(s.y_auto_scaling, 1);
}

TEST_F(ExportSettings, DiagramTypeAndTriangleFields) {
  const i64 pd = header("LHRPPD");
  set(pd, "LPDIP3", 1);
  set(pd, "LPDI3C", 1);
  const std::pair<i64, std::vector<i64>> cases[] = {
      {3, {4, kMissingInt, kMissingInt}},
      {1, {2, 1, 1}},
      {0, {1, kMissingInt, kMissingInt}},
  };
  for (const auto& [type, expected] : cases) {
    set(pd, "LPDIDT", type);
    const plot_settings_info& s = settings();
    EXPECT_EQ(std::vector<i64>({s.diagram_type, s.triangle_third_axis, s.triangle_third_clip}), expected)
        << type;
  }
}

TEST_F(ExportSettings, TheRecordIsRefilledInPlace) {
  const i64 pd = header("LHRPPD"), pc = header("LHRPPC"), x = header("LHRPXD");
  set(pd, "LPDFNT", 3);
  real(pd, "LPDFSZ", 0.35);
  set(pc, "LPCLAB", 6);
  set(pc, "LPCLEG", 3);
  real(x, "LADLEN", 15.0);
  set(x, "LADPRE", 2);
  text(x, "LADTXT", "Temperature");
  plot_settings_info* first = &settings();
  const std::vector<i64> before(reinterpret_cast<const i64*>(first), reinterpret_cast<const i64*>(first) + 60);
  const std::string text_before(carray_text(first->x_text));
  plot_settings_info* second = &settings();
  EXPECT_EQ(second, first);
  // Every word is the same, the text holders' addresses included.
  const std::vector<i64> after(reinterpret_cast<const i64*>(second), reinterpret_cast<const i64*>(second) + 60);
  EXPECT_EQ(after, before);
  EXPECT_EQ(carray_text(second->x_text), text_before);
  EXPECT_EQ(std::vector<i64>({second->font, second->label_curve_option, second->legend_option,
                              second->x_prefix_scaling}),
            std::vector<i64>({3, 6, 3, 2}));
  EXPECT_EQ(second->font_size, 0.35);
  EXPECT_EQ(second->x_axis_length, 15.0);

  // A text that became blank is null again.
  text(x, "LADTXT", "");
  EXPECT_EQ(settings().x_text, nullptr);
}

}  // namespace
}  // namespace vn::testing
