// The diagram export on stored equilibria computed in process: Cu-Ni lines
// of the current equilibrium (no store file), the Pb-Sn MAP through its
// store file, the entry's modes and the axis quantities of one equilibrium.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "post/diagram_export.hpp"
#include "modules/scheil/scheil.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/post_fixture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

class DiagramFromStore : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_store_file_ = istfil.in_use;
    saved_name_ = sstfil.current;
    post_.assign(static_cast<std::size_t>(kPostWords), 0);
    post()[psth::kSize] = kPostWords;
    diffusion_.assign(1000, 0);
    saved_default_ = postck.default_device;
    for (i64 d = 1; d <= kDeviceCount; ++d) saved_drivers_.push_back(set_device_driver(d, post_recording_driver));
    post_recorder = PostRecorder{};
    postck.default_device = kTestDevice;
    postps = PostpsBlock{};
    deallocate_precord(root);
    deallocate_calc_info(pcalcinfo);
    qsusph.count = 0;
  }
  void TearDown() override {
    rlsdev();
    for (i64 d = 1; d <= kDeviceCount; ++d) set_device_driver(d, saved_drivers_[static_cast<std::size_t>(d - 1)]);
    postck.default_device = saved_default_;
    postps = PostpsBlock{};
    deallocate_precord(root);
    deallocate_calc_info(pcalcinfo);
    sstfil.current = saved_name_;
    istfil.in_use = saved_store_file_;
    if (!map_file_.empty()) std::filesystem::remove(map_file_);
    StepMapTest::TearDown();
  }
  Ws post() { return Ws(post_.data()); }

  // Lines of `points` points each, every point the current Cu-Ni
  // equilibrium, in a store without a store file.
  Ws store_lines(i64 lines, i64 points) {
    istfil.in_use = 0;
    set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    qaxnum(z, w);
    Ws s = new_store(200 * lines * points + 20000);
    for (i64 l = 0; l < lines; ++l) {
      qbsave(0, 5, z, w, s);
      for (i64 p = 0; p < points; ++p) qbsave(0, -1, z, w, s);
    }
    EXPECT_EQ(code(), 0) << message();
    return s;
  }
  void diri(const std::string& command, Ws s) {
    UnitCapture out(output_unit());
    i64 module = 99;
    cpostp(command, post(), Ws(), z, s, w, module, 1);
    diri_out_ += out.text();
  }
  void axes(const std::string& x, const std::string& y, Ws s) {
    diri("SET_DIAGRAM_AXIS X " + x, s);
    diri("SET_DIAGRAM_AXIS Y " + y, s);
    ASSERT_NE(post()[post()[psth::kXAxis] + paw::kVariableCode], 0) << diri_out_;
    ASSERT_NE(post()[post()[psth::kYAxis] + paw::kVariableCode], 0) << diri_out_;
  }
  struct Outputs {
    i64 curves = -1, labels = -1, primitives = -1, calc = -1, settings = -1;
  };
  Outputs export_mode(i64 mode, Ws s, const std::string& file = "") {
    Outputs o;
    posttv2(&mode, &o.curves, &o.labels, &o.primitives, &o.calc, &o.settings, file.c_str(), z.data(),
            w.data(), s.data(), post().data(), Ws(diffusion_.data()).data(), static_cast<i64>(file.size()));
    return o;
  }
  static std::vector<const plot_data*> curves() {
    std::vector<const plot_data*> out;
    for (const plot_data* c = root != nullptr ? root->first : nullptr; c != nullptr; c = c->next)
      out.push_back(c);
    return out;
  }
  i64 x_axis() { return post()[psth::kXAxis]; }
  i64 y_axis() { return post()[psth::kYAxis]; }
  i64 condition_of(const std::string& variable) {
    i64 pos = 1, c = 0, no_index = 0;
    i64 indices[4] = {};
    qvfind(variable + " ", pos, c, no_index, indices, z, w);
    const double one = 1.0;
    return iqfcon(1, c, indices, &one, z, w);
  }
  // The Pb-Sn MAP of X(SN) 0..1 and T 300..650 K in its store file.
  Ws lead_tin_map() {
    map_file_ = std::filesystem::temp_directory_path() / ("vn_export_map_" + std::to_string(::getpid()) + ".ROVA3");
    copy_to_width(sstfil.current, map_file_.string());
    istfil.in_use = 1;
    binary("pbsn.tdb", "PB SN", "SN", 0.3, 500);
    const i64 x_condition = condition_of("X(SN)");
    EXPECT_GT(x_condition, 0);
    set_axis(1, x_condition, 0.0, 1.0, 0.01, 0.3, 1);
    set_axis(2, condition_record(1), 300.0, 650.0, 5.0, 500.0, 1);
    Ws s = new_store(200000);
    std::array<i64, 10> mapkod{};
    qormap(Ws(mapkod.data()), s, z, w);
    EXPECT_EQ(code(), 0) << message();
    fresh();
    return s;
  }

  std::vector<i64> post_, diffusion_;
  std::string diri_out_;
  std::filesystem::path map_file_;

 private:
  i64 saved_store_file_ = 0;
  std::string saved_name_;
  i64 saved_default_ = 0;
  std::vector<PlotDriver> saved_drivers_;
};

TEST_F(DiagramFromStore, AnEmptyStoreGivesNoCurvesButTheRecords) {
  Ws s = store_lines(1, 0);  // a line without points
  axes("NP(*)", "T", s);
  const Outputs o = export_mode(1, s);
  EXPECT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(o.curves, 0);
  EXPECT_EQ(o.labels, 0);
  EXPECT_NE(o.calc, 0);
  EXPECT_NE(o.settings, 0);
  EXPECT_EQ(loadr(x_axis() + paw::kCalcMin, post()), 1e36);
  EXPECT_EQ(loadr(x_axis() + paw::kCalcMax, post()), -1e36);
  EXPECT_EQ(loadr(y_axis() + paw::kCalcMin, post()), 1e36);
}

TEST_F(DiagramFromStore, OneCurvePerPhaseValueInTheOrderOfX) {
  Ws s = store_lines(2, 3);
  axes("NP(*)", "T", s);
  post()[post()[psth::kCurveLabels] + pclw::kOption] = 0;  // N: F for one axis
  const Outputs first = export_mode(1, s);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::size_t built = curves().size();
  // Two phases entered: two curves for each of the two lines.
  ASSERT_EQ(built, 4u);
  for (std::size_t k = 0; k < built; ++k) {
    const plot_data* c = curves()[k];
    EXPECT_EQ(c->x_index[0], static_cast<i64>(k % 2) + 1) << k;  // phase order
    EXPECT_EQ(c->block_start, k % 2 == 0 ? -1 : 0);
    EXPECT_EQ(c->tie_lines, 0);
    EXPECT_EQ(c->capacity, 3);
    EXPECT_EQ(c->nentered, 2);
    EXPECT_NEAR(rova3_post_t::elements<double>(c->y_values)[0], 1500.0, 1e-9);
  }
  EXPECT_EQ(first.curves, static_cast<i64>(reinterpret_cast<std::uintptr_t>(curves()[0])));
  EXPECT_NE(first.labels, 0);
  // Option F: the legends name the axis quantities, one per phase.
  std::vector<std::string> legends;
  for (const label_data* l = root->labels; l != nullptr; l = l->next)
    if (l->label_kind == 2) legends.emplace_back(l->label_text);
  ASSERT_EQ(legends.size(), 2u);
  for (const std::string& l : legends) EXPECT_NE(l.find("NP("), std::string::npos) << l;
  // The calculation information of the last point read.
  ASSERT_NE(pcalcinfo, nullptr);
  EXPECT_EQ(pcalcinfo->ncomponents, 2);
  EXPECT_EQ(pcalcinfo->nconditions, 4);  // T, P, N, X(NI)
  EXPECT_EQ(pcalcinfo->naxis_conditions, 1);
  std::vector<double> values;
  for (const condition_entry* e = pcalcinfo->conditions; e != nullptr; e = e->next) values.push_back(e->value);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<double>{0.3, 1.0, 1500.0, 101325.0}));
  EXPECT_EQ(pcalcinfo->axis_conditions->state_code, 1);
  EXPECT_EQ(pcalcinfo->axis_conditions->value, 0.0);

  // A second build replaces the first.
  export_mode(1, s);
  EXPECT_EQ(curves().size(), built);
}

TEST_F(DiagramFromStore, TinyRangeValuesBecomeZero) {
  Ws s = store_lines(1, 2);
  axes("NP(*)", "T", s);
  post()[x_axis() + paw::kScalingAuto] = 0;
  storr(x_axis() + paw::kMin, post(), 1e-21);
  storr(x_axis() + paw::kMax, post(), 1e-20);
  export_mode(1, s);
  ASSERT_FALSE(error_pending()) << fel2.message;
  ASSERT_FALSE(curves().empty());
  EXPECT_EQ(diagram_range().x_min, 0.0);
  EXPECT_EQ(diagram_range().x_max, 1e-20);
}

TEST_F(DiagramFromStore, AFailingBuildReturnsNothingAndUndoesTheScheilMarking) {
  Ws s = store_lines(1, 2);
  axes("NP(*)", "T", s);
  post()[post()[psth::kPlotRecord] + plw::kScheilPlot] = 1;
  // The diffusion diagram of an empty diffusion workspace has no data.
  const Outputs o = export_mode(5, s);
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(o.curves, 0);
  EXPECT_EQ(o.calc, 0);
  EXPECT_EQ(o.settings, 0);
  EXPECT_EQ(cscheil.scheil_on, 0);
  EXPECT_EQ(shcmod.scheil, 0);
  reserr();
}

TEST_F(DiagramFromStore, AxisQuantitiesOfOneEquilibrium) {
  Ws s = store_lines(1, 1);
  axes("NP(*)", "T", s);
  std::vector<double> values(kMostAxisValues, 42.0);
  std::vector<i64> codes(kMostAxisValues), ids(4 * kMostAxisValues), tables(kMostAxisValues);
  i64 n = -1;
  const i64 xa = x_axis();
  post()[xa + paw::kInUse] = 0;
  np3gfw(1, xa, values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(values[0], 42.0);
  post()[xa + paw::kInUse] = 1;

  // A table of seven entries; selection words 2, -4, 6 take entries 2, 4, 5, 6.
  rova3("ENTER_SYMBOL TABLE SEVEN=T,P,N,X(NI),X(CU),T,P;");
  ASSERT_EQ(code(), 0) << message();
  i64 symbol = 0;
  for (i64 sym = z[r3h::kSymbols]; sym > 0; sym = z[sym]) symbol = sym;
  post()[xa + paw::kValueKind] = 1;
  post()[xa + paw::kVariableCode] = symbol;
  const i64 selection[4] = {2, -4, 6, 0};
  for (int k = 0; k < 40; ++k) post()[xa + paw::kColumns + k] = k < 4 ? selection[k] : 0;
  np3gfw(1, xa, values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<i64>(tables.begin(), tables.begin() + 4), (std::vector<i64>{2, 4, 5, 6}));
  EXPECT_NEAR(values[1], 0.3, 1e-9);   // X(NI)
  EXPECT_NEAR(values[2], 0.7, 1e-9);   // X(CU)
  EXPECT_NEAR(values[3], 1500.0, 1e-9);  // T

  // Temperature in degrees Celsius and Fahrenheit.
  for (const auto& [kind, expected] : {std::pair<i64, double>{5, 1500.0 - 273.15}, {10, 1500.0 * 9 / 5 - 459.67}}) {
    axes("T", "T", s);
    post()[xa + paw::kValueKind] = kind;
    np3gfw(1, xa, values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(values[0], expected, 1e-9) << kind;
  }
}

TEST_F(DiagramFromStore, UFractionSumsStartAfreshOnEveryCall) {
  Ws s = store_lines(1, 1);
  axes("X(*,NI)", "T", s);
  const i64 xa = x_axis();
  const i64* id = post().at(xa + paw::kIndices);
  // The sum list names the varied index twice: every value is x / (x + x).
  const i64 entry = id[1] != 0 || id[2] != 0 ? id[2] : id[0];
  i64 list = 0;
  wtake(list, 6, post());
  ASSERT_GT(list, 0) << message();
  post()[list + 1] = list + 2;
  post()[list + 2] = entry;
  post()[list + 3] = entry;
  post()[list + 4] = -1;
  const i64 saved_list = post()[psth::kUFraction];
  post()[psth::kUFraction] = list;
  post()[xa + paw::kValueKind] = avk::kUFraction;
  std::vector<double> values(kMostAxisValues);
  std::vector<i64> codes(kMostAxisValues), ids(4 * kMostAxisValues), tables(kMostAxisValues);
  for (int call = 1; call <= 2; ++call) {
    i64 n = 0;
    np3gfw(1, xa, values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
    ASSERT_GE(n, 2) << "call " << call;
    for (i64 k = 0; k < n; ++k) {
      EXPECT_NEAR(values[k], 0.5, 1e-12) << "call " << call << " value " << k + 1;
    }
  }
  post()[psth::kUFraction] = saved_list;
}

TEST_F(DiagramFromStore, NoMoreAxisValuesThanTheArraysHold) {
  Ws s = store_lines(1, 1);
  axes("T", "T", s);
  // A table whose one entry, NP(*), gives a value per phase; linked to
  // itself it runs on until the walk's bound.
  rova3("ENTER_SYMBOL TABLE BOTH=NP(*);");
  ASSERT_EQ(code(), 0) << message();
  i64 symbol = 0;
  for (i64 sym = z[r3h::kSymbols]; sym > 0; sym = z[sym]) symbol = sym;
  const i64 entry = z[z[symbol + syw::kFunction] + fnw::kArguments];
  ASSERT_GT(entry, 0);
  const i64 saved_link = z[entry];
  z[entry] = entry;
  const i64 xa = x_axis();
  post()[xa + paw::kValueKind] = avk::kTableColumn;
  post()[xa + paw::kVariableCode] = symbol;
  for (int k = 0; k < 40; ++k) post()[xa + paw::kColumns + k] = k == 0 ? -1 : k == 1 ? 2 * kMostAxisValues : 0;
  // Arrays of exactly the documented room: a write past them is caught.
  std::vector<double> values(kMostAxisValues);
  std::vector<i64> codes(kMostAxisValues), ids(4 * kMostAxisValues), tables(kMostAxisValues);
  i64 n = 0;
  np3gfw(1, xa, values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
  z[entry] = saved_link;
  ASSERT_EQ(n, kMostAxisValues);
  // Two phases a pass: value k comes from entry (k + 1) div 2.
  for (i64 k : {i64{1}, i64{2}, i64{3}, kMostAxisValues - 1, kMostAxisValues}) {
    EXPECT_EQ(tables[k - 1], (k + 1) / 2) << k;
    EXPECT_EQ(values[k - 1], values[(k - 1) % 2]) << k;
  }
}

TEST_F(DiagramFromStore, LeadTinMapExportsTieLinesInvariantsAndAnExpFile) {
  Ws s = lead_tin_map();
  axes("X(*,SN) *", "T", s);
  post()[post()[psth::kCurveLabels] + pclw::kOption] = 0;
  const Outputs o = export_mode(1, s);
  ASSERT_FALSE(error_pending()) << fel2.message;
  ASSERT_NE(o.curves, 0);
  std::size_t two_phase = 0, invariant = 0;
  bool invariant_seen = false;
  for (const plot_data* c : curves()) {
    if (c->invariant != 0) {
      ++invariant;
      invariant_seen = true;
      EXPECT_EQ(c->tie_lines, 0);
      continue;
    }
    if (c->nphases == 2) {
      ++two_phase;
      EXPECT_EQ(c->tie_lines, -1);
    }
  }
  EXPECT_GT(two_phase, 0u);
  EXPECT_GT(invariant, 0u);
  EXPECT_TRUE(invariant_seen);
  // Two values on each axis pair value k with value k: one curve per phase.
  for (const plot_data* c : curves())
    if (c->block_start != 0 && c->tie_lines != 0 && c->invariant == 0) {
      ASSERT_NE(c->next, nullptr);
      EXPECT_EQ(c->next->block_start, 0);
      EXPECT_EQ(c->next->line_number, c->line_number);
      EXPECT_TRUE(c->next->next == nullptr || c->next->next->block_start != 0);
    }
  // Option N labels a two-axis diagram as E: colours by number.
  std::size_t legends = 0;
  for (const label_data* l = root->labels; l != nullptr; l = l->next) {
    if (l->label_kind != 2) continue;
    ++legends;
    // Phase texts (option E), not axis texts (option F).
    const std::string text(l->label_text);
    EXPECT_TRUE(text.find("LIQUID") != std::string::npos || text.find("FCC_A1") != std::string::npos) << text;
  }
  EXPECT_GT(legends, 0u);
  // Colours of option E: number n takes the n-th colour of the table.
  for (const plot_data* c : curves())
    if (c->invariant == 0 && c->block_start != 0) {
      EXPECT_NE(c->color, 0);
    }
  ASSERT_NE(pcalcinfo, nullptr);
  EXPECT_EQ(pcalcinfo->naxis_conditions, 2);
  EXPECT_GE(pcalcinfo->nconditions, 3);

  // The EXP file: invariant curves last; it reads back through the EXP
  // reader of DIRI.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("vn_export_" + std::to_string(::getpid()))).string();
  export_mode(3, s, file);
  ASSERT_FALSE(error_pending()) << fel2.message;
  std::ifstream in(file + ".exp");
  std::stringstream text;
  text << in.rdbuf();
  const std::string body = text.str();
  const std::size_t last_tie = body.rfind("$TIELINES");
  const std::size_t invariants = body.find("COLOR 2");
  ASSERT_NE(invariants, std::string::npos);
  ASSERT_NE(last_tie, std::string::npos);
  EXPECT_LT(last_tie, invariants);
  // Drawn on the recording device, with only the appended file on: its
  // curves add many pen moves to those of the frame alone.
  const auto pen_calls = [&] {
    post_recorder.calls.clear();
    post()[post()[psth::kPlotRecord] + plw::kDevice] = kTestDevice;
    diri("PLOT_DIAGRAM SCREEN", s);
    return post_recorder.calls.size();
  };
  player.layer_on[2] = 0;
  const std::size_t frame = pen_calls();
  diri("APPEND_EXPERIMENTAL_DATA Y " + file + ".exp 1 1", s);
  ASSERT_NE(post()[psth::kExpFiles], 0) << diri_out_;
  const std::size_t with_file = pen_calls();
  player.layer_on[2] = 1;
  EXPECT_EQ(diri_out_.find("ERROR"), std::string::npos) << diri_out_;
  EXPECT_GT(with_file, frame + 100) << frame;
  // Mode 2 records the primitives of the diagram with its appended file;
  // mode 4 builds curves and primitives, each time from an empty structure.
  const std::size_t built = curves().size();
  const Outputs drawn = export_mode(2, s);
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_NE(drawn.primitives, 0);
  EXPECT_EQ(drawn.curves, 0);
  for (int k = 0; k < 2; ++k) {
    const Outputs both = export_mode(4, s);
    ASSERT_FALSE(error_pending()) << fel2.message;
    EXPECT_NE(both.curves, 0);
    EXPECT_NE(both.primitives, 0);
    EXPECT_EQ(curves().size(), built);
  }
  std::filesystem::remove(file + ".exp");
}


TEST_F(DiagramFromStore, ACurveOfAPhaseWithNegativeDrivingForceIsDashed) {
  // Below the solidus the liquid is metastable: DGM(LIQUID) < 0.
  conditions(1300, 101325, 1);
  ASSERT_EQ(compute(), 0) << message();
  Ws s = store_lines(1, 1);
  qispax.count = 1;
  double fcc = 0.0, liquid = 0.0;
  qgval("DGM(FCC_A1)", fcc, z, w);
  qgval("DGM(LIQUID)", liquid, z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_LT(liquid, 0.0);
  for (const auto& [phase, dgm] : {std::pair<i64, double>{1, liquid}, {2, fcc}}) {
    i64 types[1] = {0};
    const i64 x_id[4] = {phase, 1, 1, 0}, y_id[4] = {0, 0, 0, 0};
    const i64 x_code[1] = {106}, y_code[1] = {1};
    get_line_type(types, 1, x_id, x_code, 1, y_id, y_code, z, w);
    EXPECT_EQ(types[0], dgm < 0.0 ? 3 : 1) << "phase " << phase << " DGM " << dgm;
  }
  (void)s;
}

TEST_F(DiagramFromStore, OnlyTheValuesOfASuspendedPhaseAreDropped) {
  Ws s = store_lines(1, 1);
  axes("NP(*)", "T", s);
  std::vector<double> values(kMostAxisValues);
  std::vector<i64> codes(kMostAxisValues), ids(4 * kMostAxisValues), tables(kMostAxisValues);
  i64 n = 0;
  np3gfw(1, x_axis(), values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
  ASSERT_EQ(n, 2);
  const i64 kept = ids[4];  // the second phase
  qsusph.count = 1;
  qsusph.phase(1) = ids[0];
  qsusph.composition_set(1) = 0;  // every composition set
  np3gfw(1, x_axis(), values.data(), n, codes.data(), ids.data(), tables.data(), z, s, w, post());
  qsusph.count = 0;
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ids[0], kept);
}

TEST_F(DiagramFromStore, AScheilResultGoesOnOverTheDataPointsBeyondTheStore) {
  Ws s = store_lines(1, 100);
  rova3("ENTER_SYMBOL FUNCTION FS=NP(FCC_A1);");
  ASSERT_EQ(code(), 0) << message();
  axes("T", "FS", s);
  // 120 averaged data points, of which the store holds the first 100.
  namespace avg = scheil_average_plot_data;
  avg::set_number_of_scheil_data_points(120);
  std::vector<double> t(120), fs(120);
  const std::vector<i64> regions(120, 1);
  for (int k = 0; k < 120; ++k) {
    t[k] = 1700.0 - 2.0 * k;
    fs[k] = k / 119.0;
  }
  avg::create_scheil_dict_and_add_1st("T", t, regions);
  avg::add_variable_to_scheil_dictionary("FS", fs, 0, {}, {}, regions, nullptr);
  const i64 final_phase[1] = {2}, final_set[1] = {1};
  scheil_final_phases::set_final_stable_phases(1, final_phase, final_set);
  setb(12, z.at(r3h::kOptions));
  export_mode(1, s);
  clrb(12, z.at(r3h::kOptions));
  dict_destroy(avg::dict);
  avg::set_number_of_scheil_data_points(0);
  scheil_final_phases::set_final_stable_phases(0, final_phase, final_set);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const plot_data* freeze_in = nullptr;
  for (const plot_data* c : curves())
    if (c->capacity == 21) freeze_in = c;
  ASSERT_NE(freeze_in, nullptr);
  EXPECT_EQ(freeze_in->nentered, 1);
  EXPECT_EQ(rova3_post_t::elements<i64>(freeze_in->entered_phases)[0], 2);
  // From data point 100 on: T and FS of the averaged data.
  EXPECT_EQ(rova3_post_t::elements<double>(freeze_in->x_values)[0], t[99]);
  EXPECT_EQ(rova3_post_t::elements<double>(freeze_in->y_values)[20], fs[119]);
}


// The diffusion diagram is collected afresh from the store file: blocks
// left from an earlier collection are cleared, never exported, and
// without a store file nothing is built.
TEST_F(DiagramFromStore, TheDiffusionDiagramIsCollectedFromTheStoreFile) {
  Ws s = store_lines(1, 1);
  axes("NP(*)", "T", s);
  pstv2.x_columns[1] = 1;
  pstv2.y_columns[1] = 1;
  pstv3.points[1] = 3;
  pstv3.groups = 1;
  pstv3.lines[1] = 1;
  pstv4.count = 6;
  vokfil.store_file = fixed_width("NONE", 256);
  const Outputs o = export_mode(5, s);
  EXPECT_TRUE(error_pending());
  reserr();
  EXPECT_EQ(pstv3.groups, 0);
  EXPECT_EQ(pstv4.count, 0);
  EXPECT_EQ(o.curves, 0);
  EXPECT_TRUE(curves().empty());
  pstv2 = Pstv2Block{};
}

}  // namespace
}  // namespace vn::testing
