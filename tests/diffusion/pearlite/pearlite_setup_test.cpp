// The set-up dialogue of a pearlite region on a Fe-C-Mn system (C
// zero-volume): the records it leaves, the questions it asks for each
// growth model and kind of diffusion data, the answers it asks again, and
// the release of everything it took when it fails or the input ends; with
// the element-model look-ups, the interfacial-energy check, the estimates
// and the help texts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/pearlite/component_list_double.hpp"
#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_help.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"

namespace vn::testing {
namespace {

constexpr const char* kFeCMn =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " ELEMENT MN CBCC_A12 54.938 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :FE,MN : C,VA : !\n"
    " PHASE CEMENTITE % 2 3 1 !\n"
    " CONSTITUENT CEMENTITE :FE,MN : C : !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :FE,MN : C,VA : !\n"
    " PARAMETER VS(BCC_A2) 298.15 7.1E-6; 6000 N !\n"
    " PARAMETER VS(CEMENTITE) 298.15 5.9E-6; 6000 N !\n"
    " PARAMETER VS(FCC_A1) 298.15 6.9E-6; 6000 N !\n"
    " ENDOFFILE !\n";

// The phases and the three interfacial energies (functions of time).
constexpr const char* kPhasesAndTensions =
    "BCC_A2 CEMENTITE FCC_A1 0 0.8; * N 0 0.6; * N 0 0.7; * N ";

constexpr i64 kIn = 3462;

class PearliteSetup : public GetDataTest {
 protected:
  static constexpr i64 kDiffusionWords = 40'000;

  void SetUp() override {
    GetDataTest::SetUp();
    load();
    if (HasFatalFailure()) return;
    saved_input_ = sgteio.input();
    sgteio.input() = kIn;
    reset_pearlite_blocks();
    iw_.assign(kDiffusionWords + 1, 0);
    winit(kDiffusionWords, dws::kHeaderWords, iw());
    i64 main = 0;
    dtake(main, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = main;
    dtake(lrg_, regrec::kWords, iw());
    dtake(lr_, linkrec::kWords, iw());
    iw()[lr_ + linkrec::kRegion] = lrg_;
    fresh();
  }
  void TearDown() override {
    detail::reset_command_prompt_state();
    sgteio.input() = saved_input_;
    reset_pearlite_blocks();
    GetDataTest::TearDown();
  }

  virtual const char* database() const { return kFeCMn; }
  virtual std::string elements() const { return "FE C MN VA"; }
  void load() {
    const std::string out = retrieve(file("pearlite.tdb", database()), elements());
    ASSERT_EQ(code(), 0) << message() << out;
  }
  Ws iw() { return Ws(iw_.data()); }
  i64 free_words() {
    i64 total = 0;
    for (i64 k = iw()[1]; k > 0 && k < kDiffusionWords; k = iw()[k]) total += iw()[k + 1];
    return total;
  }
  double real(i64 word) { return loadr(word, iw()); }
  i64 element(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  i64 species(const std::string& name) {
    i64 index = 0;
    gsspa(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }

  // Runs the dialogue with `answers` on the command line and `input` as
  // the lines that its questions read once the line is exhausted; the
  // output written meanwhile.
  std::string run(const std::string& answers, const std::string& input = "") {
    line_ = fixed_width(answers, 400);
    i64 pos = 0;
    UnitInput in(kIn, input);
    peaini(line_, pos, lpe_, lr_, 0, w, iw());
    return fresh();
  }
  // A question of a command that meets the end of the input fails, as once
  // a monitor has asked its command prompt.
  void monitor_prompted() {
    UnitInput in(kIn, "");
    std::string line(80, ' ');
    std::string answer(10, ' ');
    i64 pos = 0;
    gparc_command_prompt("SYS: ", line, pos, 5, answer, " ", nohelp);
    fresh();
  }

  // The element-model record of element iel.
  i64 model(i64 iel) {
    i64 lmx = 0;
    getlmx(lpe_, iel, lmx, iw());
    EXPECT_EQ(code(), 0) << message();
    return lmx;
  }
  // Fails with the cause reported once and the records released silently.
  void expect_released(const std::string& out, const std::string& cause, i64 free_before) {
    EXPECT_EQ(code(), 1000);
    EXPECT_EQ(routine(), "PEAINI");
    EXPECT_EQ(message(), "PEARLITE RECORDS RELEASED");
    EXPECT_EQ(count(out, cause), 1U) << out;
    EXPECT_EQ(count(out, "PEARLITE RECORDS RELEASED"), 0U) << out;
    EXPECT_EQ(lpe_, 0);
    EXPECT_EQ(iw()[lrg_ + regrec::kPearlite], 0);
    EXPECT_EQ(free_words(), free_before);
  }
  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::vector<i64> iw_;
  std::string line_;
  i64 lr_ = 0;
  i64 lrg_ = 0;
  i64 lpe_ = 0;
  i64 saved_input_ = 0;
};


// Every default up to the first diffusivity: the three phases, factor 2,
// FE (VA and C are zero-volume) and the boundary model for C.
TEST_F(PearliteSetup, DefaultsReachTheFirstDiffusivityQuestion) {
  run(", , , 0 0.8; * N 0 0.6; * N 0 0.7; * N , , , 1E-4 2E5 , 1E-4 2E5 Y 1E-5 Y");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(lpe_, 0);
  EXPECT_EQ(iw()[lpe_ + pearlite::kAlphaPhase], phase_index("BCC_A2"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kBetaPhase], phase_index("CEMENTITE"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kGammaPhase], phase_index("FCC_A1"));
  EXPECT_EQ(real(lpe_ + pearlite::kGrowthFactor), 2.0);
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentElement], element("FE"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentElement + 1], element("C"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentElement + 2], element("MN"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kVolumeElements], 0);
  EXPECT_EQ(iw()[lpe_ + pearlite::kBoundaryElements], 2);
}

// DF has no default: an empty answer ends the dialogue, and everything it
// took goes again, the interfacial-energy functions included.
TEST_F(PearliteSetup, EmptyDiffusivityAnswerReleasesEverything) {
  const i64 before = free_words();
  const std::string out = run(", , , 0 0.8; * N 0 0.6; * N 0 0.7; * N , , ,", "\n");
  EXPECT_EQ(out.rfind("\n      Eutectiod reaction is \"GAMMA\" ==> \"ALPHA\" + \"BETA\"\n\n", 0), 0U)
      << out;
  EXPECT_NE(out.find(" INPUT OF DIFFUSION DATA\n"), std::string::npos) << out;
  EXPECT_NE(out.find("     DF(C) = /value/AUTOMATIC/MIXED/: "), std::string::npos) << out;
  expect_released(out, "PARAMETER VALUE MISSING", before);
  i64 current = -1;
  getlpe(current);
  EXPECT_EQ(current, 0);
  // The blocks keep what the dialogue found.
  EXPECT_EQ(std::string(pea21.alpha.name.data(), 24), fixed_width("BCC_A2", 24));
  EXPECT_EQ(pea21.beta.length, 9);
  EXPECT_EQ(std::string(peanam.names[0].data(), 2), "FE");
  EXPECT_EQ(std::string(peanam.names[1].data(), 2), "C ");
}

TEST_F(PearliteSetup, AnswersGoIntoThePearliteRecordsAndBlocks) {
  const std::string out =
      run(std::string(kPhasesAndTensions) + "2.5 FE VOLUME TDB BOUNDARY -1E-4 -2E5 Y -1E-5 Y");
  ASSERT_EQ(code(), 0) << message() << out;
  ASSERT_GT(lpe_, 0);
  EXPECT_EQ(iw()[lrg_ + regrec::kPearlite], lpe_);
  i64 current = 0;
  getlpe(current);
  EXPECT_EQ(current, lpe_);
  // Headings are written only when a question would prompt.
  EXPECT_EQ(out.find("surface tension"), std::string::npos) << out;

  EXPECT_EQ(real(lpe_ + pearlite::kGrowthFactor), 2.5);
  const double volumes[] = {7.1e-6, 5.9e-6, 6.9e-6};
  for (i64 k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(real(lpe_ + pearlite::kAlphaVolume + k), volumes[k]);
  EXPECT_DOUBLE_EQ(pea21.gamma_volume, 6.9e-6);
  EXPECT_EQ(pea21.gamma.length, 6);
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentSpecies], species("FE"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentSpecies + 1], species("C"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentSpecies + 2], species("MN"));
  // C has the volume model, MN the boundary model.
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentElement + 1], -element("C"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentElement + 2], element("MN"));
  EXPECT_EQ(iw()[lpe_ + pearlite::kVolumeElements], 1);
  EXPECT_EQ(iw()[lpe_ + pearlite::kBoundaryElements], 1);
  EXPECT_EQ(pea21.volume_elements, 1);
  EXPECT_EQ(pea21.boundary_elements, 1);
  // C is zero-volume.
  EXPECT_EQ(real(lpe_ + pearlite::kWeights + 1), 0.0);
  EXPECT_EQ(real(lpe_ + pearlite::kWeights + 2), 1.0);
  EXPECT_EQ(peanam.weights[1], 0.0);
  EXPECT_EQ(peanam.weights[2], 1.0);
  EXPECT_EQ(std::string(peanam.names[2].data(), 2), "MN");

  // The element-model chain: FE (element only), C from the database, MN
  // with the absolute values of its answers.
  const i64 fe = iw()[lpe_ + pearlite::kChain];
  ASSERT_GT(fe, 0);
  EXPECT_EQ(iw()[fe + pearlmx::kElement], element("FE"));
  for (i64 k = 3; k < pearlmx::kWords; ++k) EXPECT_EQ(iw()[fe + k], 0) << k;
  const i64 c = iw()[fe + pearlmx::kNext];
  EXPECT_EQ(c, model(element("C")));
  EXPECT_EQ(iw()[c + pearlmx::kDataKind], pearlmx::kDatabase);
  const i64 mn = model(-element("MN"));
  EXPECT_EQ(iw()[c + pearlmx::kNext], mn);
  EXPECT_EQ(iw()[mn + pearlmx::kNext], 0);
  EXPECT_EQ(iw()[mn + pearlmx::kDataKind], pearlmx::kValues);
  EXPECT_EQ(real(mn + pearlmx::kBoundaryPrefactor), 1e-4);
  EXPECT_EQ(real(mn + pearlmx::kBoundaryActivation), 2e5);
  EXPECT_EQ(real(mn + pearlmx::kVolumePrefactor), 0.0);

  // Start-value records of 4 x 2 + 5 words; Y to both questions leaves
  // both empty but for log10 |V| at position 1.
  for (const i64 word : {pearlite::kFirst, pearlite::kSecond}) {
    const i64 r = iw()[lpe_ + word];
    ASSERT_GT(r, 0);
    EXPECT_EQ(iw()[r], 13);
    EXPECT_EQ(iw()[r + pearlsv::kUnknowns], 10);
    EXPECT_EQ(iw()[r + pearlsv::kStatus], 0);
  }
  EXPECT_DOUBLE_EQ(real(iw()[lpe_ + pearlite::kSecond] + pearlsv::kValues), -5.0);

  // The three interfacial energies as functions of time.
  const double vars[] = {1000.0, 1e5, 10.0};
  const struct {
    i64 word;
    double value;
  } tensions[] = {{pearlite::kAlphaBetaTension, 0.8},
                  {pearlite::kAlphaGammaTension, 0.6},
                  {pearlite::kBetaGammaTension, 0.7}};
  for (const auto& t : tensions) {
    i64 lpos = lpe_ + t.word;
    double v = 0.0;
    drtmpt(lpos, vars, v, iw());
    EXPECT_EQ(v, t.value) << t.word;
  }
}

// The questions of each growth model and kind of diffusion data, asked one
// by one once the line is exhausted, and what they store.
TEST_F(PearliteSetup, DiffusionDataOfEachModel) {
  const std::string prefix = std::string(kPhasesAndTensions) + "2 FE";
  const std::string mn_values = "B\n1\n2\n";
  const std::string tail = "Y\n1E-5\nY\n";
  struct Case {
    const char* what;
    std::string input;
    const char* element;
    i64 kind;
    std::vector<double> words;  // 3 to 7
    std::vector<const char*> asked;
    std::vector<const char*> not_asked;
  };
  const Case cases[] = {
      {"volume model from the database", "VOLUME\nTDB\n" + mn_values + tail, "C",
       pearlmx::kDatabase, {0, 0, 0, 0, 0},
       {"     DF(C) = /value/AUTOMATIC/MIXED/TDB/: ", "     DF(MN) = /value/MIXED/: "},
       {"     DQ(C): "}},
      {"automatic carbon data", "V\nAUTOMATIC\n" + mn_values + tail, "C",
       pearlmx::kAutomaticMixed, {0, 0, 0, 0, 0}, {}, {"     DQ(C): "}},
      {"boundary model with values", "V\nTDB\nB\n-1E-4\n-2E5\n" + tail, "MN", pearlmx::kValues,
       {0, 0, 0, 1e-4, 2e5}, {"     DQ(MN): "}, {}},
      {"Kirkaldy model with values", "KIRKALDY\n-1E-5\n-1.5E5\n2E-4\n1E5\n" + mn_values + tail,
       "C", pearlmx::kKirkaldyValues, {0, 1e-5, 1.5e5, 2e-4, 1e5},
       {"     DF_volume(C) = ", "     DQ_volume(C) = ", "     DF_boundary(C) = ",
        "     DQ_boundary(C) = "},
       {"     DF(C)", "     k' = "}},
      {"Kirkaldy model from the database", "K\nTDB\n2E-4\n1E5\n" + mn_values + tail, "C",
       pearlmx::kKirkaldyDatabase, {0, 0, 0, 2e-4, 1e5}, {"     DF_boundary(C) = "},
       {"     DF(C)", "     DQ_volume(C) = "}},
      {"mixed volume data from the database", "V\nMIXED\n-0.5\nTDB\n1E-3\n2E5\n" + mn_values + tail,
       "C", pearlmx::kMixedDatabase, {0.5, 0, 0, 1e-3, 2e5}, {"     k' = ", "     DF_volume(C) = "},
       {"     DQ_volume(C) = "}},
      {"mixed boundary data", "V\nTDB\nB\nM\n-0.3\n1E-5\n2E5\n1E-3\n-1E5\n" + tail, "MN",
       pearlmx::kMixed, {0.3, 1e-5, 2e5, 1e-3, 1e5}, {"     k'' = ", "     DQ_volume(MN) = "}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = run(prefix, c.input);
    ASSERT_EQ(code(), 0) << message() << out;
    const i64 lmx = model(element(c.element));
    ASSERT_GT(lmx, 0);
    EXPECT_EQ(iw()[lmx + pearlmx::kDataKind], c.kind);
    for (i64 k = 3; k <= 7; ++k) {
      EXPECT_DOUBLE_EQ(real(lmx + k), c.words[static_cast<std::size_t>(k - 3)]) << k;
    }
    for (const char* p : c.asked) EXPECT_NE(out.find(p), std::string::npos) << p << out;
    for (const char* p : c.not_asked) EXPECT_EQ(out.find(p), std::string::npos) << p << out;
    // The next case enters the region afresh.
    for (const i64 word : {pearlite::kAlphaBetaTension, pearlite::kAlphaGammaTension,
                           pearlite::kBetaGammaTension}) {
      ddlrrs(lpe_ + word, iw());
    }
    peadel(lrg_, iw());
    ASSERT_EQ(code(), 0) << message();
  }
}

// Refused answers end the dialogue through the release: the cause
// reported once, nothing left on the region.
TEST_F(PearliteSetup, RefusedAnswersReleaseTheRecords) {
  const std::string prefix = std::string(kPhasesAndTensions) + "2 FE ";
  const struct {
    const char* answers;
    const char* cause;
  } cases[] = {
      {"V TDB B TDB", " TDB is only supported for Volume diffusion model"},
      {"V TDB V AUTOMATIC", " AUTOMATIC is only supported for Carbon"},
      {"V TDB B MIXED 1 AUTOMATIC", " AUTOMATIC makes no sence here"},
      {"SIDEWAYS", "UNKNOWN GROWTH MODEL"},
      {"V 1E-4X", "ILLEGAL CHARACTER AFTER NUMBER"},
      {"V TDB B 1E-4 2E5 Y 1E-5 N 1.5 X", "NO DIGIT"},  // inside the start values
  };
  const i64 before = free_words();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    reserr();
    const std::string out = run(prefix + c.answers);
    expect_released(out, c.cause, before);
  }
}

// Input that ends inside the dialogue abandons it through the release.
TEST_F(PearliteSetup, EndOfInputInsideTheDialogueLeavesNothing) {
  monitor_prompted();
  const i64 before = free_words();
  for (const char* answers : {"2 FE V TDB", "2 FE V TDB B 1 2 N 1E-7"}) {
    SCOPED_TRACE(answers);
    reserr();
    const std::string out = run(std::string(kPhasesAndTensions) + answers, "");
    expect_released(out, "END OF INPUT", before);
  }
}

TEST_F(PearliteSetup, ZeroVolumeDependentElementIsAskedAgain) {
  const std::string out =
      run(std::string(kPhasesAndTensions) + "2", "C\nFE\n?\nV\nTDB\nB\n1\n2\nY\n1E-5\nY\n");
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_EQ(count(out, "  ERROR: Zero volume element\n"), 1U) << out;
  EXPECT_EQ(count(out, " Name of dependent element /FE/: "), 2U) << out;
  EXPECT_EQ(iw()[lpe_ + pearlite::kDependentElement], element("FE"));
  // "?" at the growth model shows its help and asks again.
  EXPECT_NE(out.find(" Select between\n     VOLUME_MODEL"), std::string::npos) << out;
  EXPECT_EQ(count(out, "   Growth model (VOLUME/BOUNDARY/KIRKALDY) for element C /BOUNDARY/: "),
            2U)
      << out;
}

// Thicknesses of 0 or less, a growth rate of 0 and fractions outside
// (0, 1) are asked again after the help text; the values go to their
// positions in order.
TEST_F(PearliteSetup, StartValuesOutOfRangeAreAskedAgain) {
  const std::string out = run(std::string(kPhasesAndTensions) +
                              "2 FE V TDB B 1 2 N 1E-7 0 -1E-8 2E-7 N -1 -2 -3 -4 -5 -6 -7 -8 "
                              "0 1E-5 N 1.2 0 0.88 -11 -12 -13 -14 -15 -16 -17 -18");
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_EQ(count(out, " For binary Fe-C alloys the pearlite lamellar"), 2U) << out;
  // A growth rate of 0 has no logarithm: it is asked again like a fraction
  // out of range.
  EXPECT_EQ(count(out, " For binary Fe-C alloys the pearlite growth rate is"), 3U) << out;
  EXPECT_EQ(count(out, " Give potentials for \"ALPHA\"/\"GAMMA\" equil.\n"), 2U) << out;
  EXPECT_EQ(count(out, " Give potentials for \"BETA\"/\"GAMMA\" equil.\n"), 2U) << out;
  const i64 s0 = iw()[lpe_ + pearlite::kFirst];
  const i64 v = iw()[lpe_ + pearlite::kSecond];
  EXPECT_EQ(iw()[s0 + pearlsv::kStatus], pearlsv::kAllGiven);
  EXPECT_EQ(iw()[v + pearlsv::kStatus], 10);
  const auto at = [&](i64 r, i64 p) { return real(r + pearlsv::kValues + p - 1); };
  EXPECT_EQ(at(s0, 1), 1e-7);
  EXPECT_EQ(at(s0, 2), 2e-7);
  EXPECT_DOUBLE_EQ(at(v, 1), -5.0);
  EXPECT_EQ(at(v, 2), 0.88);
  for (i64 p = 3; p <= 10; ++p) {
    EXPECT_EQ(at(s0, p), -static_cast<double>(p - 2)) << p;
    EXPECT_EQ(at(v, p), -static_cast<double>(p + 8)) << p;
  }
}

// The start values that are stored are the defaults of the next questions.
TEST_F(PearliteSetup, StoredStartValuesAreTheDefaults) {
  run(std::string(kPhasesAndTensions) + "2 FE V TDB B 1 2 Y 1E-5 N 0.7 1 2 3 4 5 6 7 8");
  ASSERT_EQ(code(), 0) << message();
  line_ = fixed_width("", 200);
  i64 pos = 0;
  {
    UnitInput in(kIn, "\n\n\n\n\n\n\n\n\n");
    pstrt(line_, pos, 2, iw());
  }
  const std::string out = fresh();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(out.find(" Fraction of \"ALPHA\" phase /.7/: "), std::string::npos) << out;
  EXPECT_NE(out.find(" \"ALPHA\" MU(C ) /1/: "), std::string::npos) << out;
  EXPECT_NE(out.find(" \"GAMMA\" MU(MN) /8/: "), std::string::npos) << out;
  // Modes other than 1 and 2 do nothing; without a current pearlite
  // record nothing is asked.
  pstrt(line_, pos, 3, iw());
  EXPECT_EQ(code(), 0);
  pealpe.record = 0;
  pstrt(line_, pos, 1, iw());
  EXPECT_EQ(code(), 100);
  EXPECT_EQ(routine(), "PSTRT");
  EXPECT_EQ(message(), "ILLEGAL LPE RECORD POINTER");
  EXPECT_EQ(fresh(), "");
}

class PearliteSetupFeC : public PearliteSetup {
 protected:
  std::string elements() const override { return "FE C VA"; }
};

// One pearlite element: six unknowns, start-value records of nine words;
// given thicknesses with automatic potentials leave status -1.
TEST_F(PearliteSetupFeC, OnePearliteElementHasSixUnknowns) {
  run(std::string(kPhasesAndTensions) + "2 FE V AUTOMATIC N 1E-7 2E-7 Y 1E-5 Y");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iw()[lpe_ + pearlite::kVolumeElements] + iw()[lpe_ + pearlite::kBoundaryElements], 1);
  for (const i64 word : {pearlite::kFirst, pearlite::kSecond}) {
    const i64 r = iw()[lpe_ + word];
    EXPECT_EQ(iw()[r], 9);
    EXPECT_EQ(iw()[r + pearlsv::kUnknowns], 6);
  }
  const i64 s0 = iw()[lpe_ + pearlite::kFirst];
  EXPECT_EQ(iw()[s0 + pearlsv::kStatus], pearlsv::kFirstTwo);
  EXPECT_EQ(real(s0 + pearlsv::kValues + 1), 2e-7);
  EXPECT_EQ(iw()[iw()[lpe_ + pearlite::kSecond] + pearlsv::kStatus], 0);
}

// Twelve elements: the eleventh besides the dependent one is refused
// before it is asked, since the growth model holds ten.
class PearliteSetupManyElements : public PearliteSetup {
 protected:
  const char* database() const override { return many_.c_str(); }
  std::string elements() const override { return "FE C MN VA AL CO CR CU MO NI SI TI W"; }
  std::string many_ = [] {
    std::string text(kFeCMn);
    std::string more;
    for (const char* e : {"AL", "CO", "CR", "CU", "MO", "NI", "SI", "TI", "W"}) {
      more += std::string(" ELEMENT ") + e + " FCC_A1 10 0 0 !\n";
    }
    return text.insert(text.find(" ZEROVOLUME"), more);
  }();
};

TEST_F(PearliteSetupManyElements, EleventhPearliteElementIsRefused) {
  std::string answers = std::string(kPhasesAndTensions) + "2 FE";
  for (int k = 1; k <= 10; ++k) answers += " B 1 2";
  const i64 before = free_words();
  const std::string out = run(answers);
  expect_released(out, "TOO MANY PEARLITE ELEMENTS", before);
  EXPECT_EQ(out.find("Growth model"), std::string::npos) << out;
}

class PearliteSetupZeroVolume : public PearliteSetup {
 protected:
  const char* database() const override { return zero_.c_str(); }
  std::string zero_ = [] {
    std::string text(kFeCMn);
    const std::string from = "ZEROVOLUME_SPECIES C VA";
    return text.replace(text.find(from), from.size(), "ZEROVOLUME_SPECIES C VA FE MN");
  }();
};

TEST_F(PearliteSetupZeroVolume, OnlyZeroVolumeComponentsGiveNoDependentElement) {
  const i64 before = free_words();
  const std::string out = run(std::string(kPhasesAndTensions) + "2");
  EXPECT_EQ(code(), 1002);
  EXPECT_EQ(routine(), "PEAINI");
  EXPECT_EQ(message(), "ONLY ZERO VOLUME ELEMENTS");
  EXPECT_EQ(out.find("ONLY ZERO"), std::string::npos) << out;
  EXPECT_EQ(iw()[lrg_ + regrec::kPearlite], 0);
  EXPECT_EQ(lpe_, 0);
  EXPECT_EQ(free_words(), before);
}

// A system without diffusion components has no dependent element: 1001,
// set silently, and nothing left of the dialogue.
TEST_F(PearliteSetup, NoComponentsGiveNoDependentElement) {
  const i64 before = free_words();
  dffc_finds_nothing() = true;
  const std::string out = run(std::string(kPhasesAndTensions) + "2");
  dffc_finds_nothing() = false;
  EXPECT_EQ(code(), 1001);
  EXPECT_EQ(routine(), "PEAINI");
  EXPECT_EQ(message(), "NO ELEMENTS DEFINED IN REZ");
  EXPECT_EQ(out.find("NO ELEMENTS"), std::string::npos) << out;
  EXPECT_EQ(iw()[lrg_ + regrec::kPearlite], 0);
  EXPECT_EQ(lpe_, 0);
  EXPECT_EQ(free_words(), before);
}

// No region record or no region-definition record: the pending error is
// reported, 1003 is set silently and nothing is taken or written.
TEST_F(PearliteSetup, MissingRegionRecordTakesNothing) {
  const i64 before = free_words();
  const i64 empty_link = lr_;
  iw()[empty_link + linkrec::kRegion] = 0;
  for (const i64 lr : {i64{0}, empty_link}) {
    SCOPED_TRACE(lr);
    st2err(7, "TEST", "AN EARLIER ERROR");
    line_ = fixed_width(kPhasesAndTensions, 200);
    i64 pos = 0;
    lpe_ = -1;
    peaini(line_, pos, lpe_, lr, 0, w, iw());
    const std::string out = fresh();
    EXPECT_EQ(code(), 1003);
    EXPECT_EQ(routine(), "PEAINI");
    EXPECT_EQ(message(), "ZERO VALUED POINTER TO RECORD");
    EXPECT_NE(out.find("AN EARLIER ERROR"), std::string::npos) << out;
    EXPECT_EQ(out.find("ZERO VALUED"), std::string::npos) << out;
    EXPECT_EQ(out.find("Eutectiod"), std::string::npos) << out;
    EXPECT_EQ(lpe_, 0);
    EXPECT_EQ(free_words(), before);
  }
}

// Element-model records are found by the absolute value of the element,
// so that the signed entries of the pearlite record can be passed.
TEST_F(PearliteSetup, ElementModelRecordsAreFoundByElement) {
  i64 lpe = 0;
  dtake(lpe, pearlite::kWords, iw());
  std::vector<i64> made;
  for (const i64 e : {2, 5, 7}) {
    i64 lmx = 0;
    mklmxr(lpe, lmx, iw());
    ASSERT_GT(lmx, 0);
    EXPECT_EQ(iw()[lmx], pearlmx::kWords);
    iw()[lmx + pearlmx::kElement] = e;
    made.push_back(lmx);
  }
  EXPECT_EQ(iw()[lpe + pearlite::kChain], made[0]);
  EXPECT_EQ(iw()[made[1] + pearlmx::kNext], made[2]);
  for (const i64 e : {5, -5}) {
    i64 lmx = 0;
    getlmx(lpe, e, lmx, iw());
    EXPECT_EQ(lmx, made[1]) << e;
    EXPECT_EQ(code(), 0);
  }
  const i64 before = free_words();
  const struct {
    void (*call)(i64 lpe, i64& lmx, Ws iw);
    i64 lpe;
    const char* routine;
    const char* message;
  } refused[] = {
      {[](i64 p, i64& l, Ws ws) { getlmx(p, 4, l, ws); }, lpe, "GETLMX", "NO SUCH ELEMENT"},
      {[](i64 p, i64& l, Ws ws) { getlmx(p, 5, l, ws); }, 0, "GETLMX",
       "ILLEGAL LPE RECORD POINTER"},
      {[](i64 p, i64& l, Ws ws) { mklmxr(p, l, ws); }, 0, "MKLMXR", "ILLEGAL LPE RECORD POINTER"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.routine);
    reserr();
    i64 lmx = -1;
    c.call(c.lpe, lmx, iw());
    EXPECT_EQ(lmx, 0);
    EXPECT_EQ(code(), 100);
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.message);
  }
  EXPECT_EQ(free_words(), before);
  EXPECT_EQ(fresh(), "");
}

TEST(PearliteChecks, SurfaceTensionCombinationsAndEstimates) {
  const struct {
    double a, b, c;
    bool accepted;
  } cases[] = {{1, 1, 1, true},     {1, 1, 0.5, true},   {1, 0.1, 0.1, false},
               {0.5, 1, 0.3, false}, {0.5, 0.3, 1, false}, {2, 1, 1, true}};
  for (const auto& c : cases) {
    reserr();
    chksur(c.a, c.b, c.c);
    if (c.accepted) {
      EXPECT_EQ(fel1.code, 0) << c.a << " " << c.b << " " << c.c;
    } else {
      EXPECT_EQ(fel1.code, 100) << c.a << " " << c.b << " " << c.c;
      EXPECT_EQ(std::string(trim_blanks(fel2.name)), "CHKSUR");
      EXPECT_EQ(std::string(trim_blanks(fel2.message)), "ILLEGAL SURFACE TENSION COMBINATION");
    }
  }
  reserr();
  double s = 0.0;
  double v = 0.0;
  s0scal(1000.0, 900.0, s);
  vescal(1000.0, 900.0, v);
  EXPECT_DOUBLE_EQ(s, 1.75e-7);
  EXPECT_DOUBLE_EQ(v, 8e-5);
}

// The help texts line for line.
TEST(PearliteHelp, TextsLineForLine) {
  constexpr i64 kUnit = 3463;
  const auto saved = sgteio;
  set_output_unit(kUnit);
  const auto lines = [&](void (*help)()) {
    UnitCapture capture(kUnit);
    help();
    std::vector<std::string> out;
    std::istringstream in(capture.text());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  const std::vector<std::string> closing = {
      "", " The fraction of the \"ALPHA\" phase is approx. 0.88", "",
      " The equation may be used as a start value approx.",
      " for alloyed steels. Use the A1e of the steel.", ""};
  std::vector<std::string> spacing = {"",
                                      " For binary Fe-C alloys the pearlite lamellar ",
                                      " spacing is approximately given by",
                                      "",
                                      "               1.75E-5 ",
                                      "          S = --------- ",
                                      "               A1e - T "};
  spacing.insert(spacing.end(), closing.begin(), closing.end());
  EXPECT_EQ(lines(ps0hlp), spacing);
  std::vector<std::string> rate = {"", " For binary Fe-C alloys the pearlite growth rate is",
                                   " approximately given by", "",
                                   std::string(32, ' ') + "2",
                                   "          V = 8E-9 * ( A1e - T ) "};
  rate.insert(rate.end(), closing.begin(), closing.end());
  EXPECT_EQ(lines(pvehlp), rate);

  const std::vector<std::string> models = lines(mdlhlp);
  ASSERT_EQ(models.size(), 6U);
  EXPECT_EQ(models[1], " Select between");
  EXPECT_EQ(models[2], "     VOLUME_MODEL    ");
  EXPECT_EQ(models[3], "     BOUNDARY_MODEL  ");
  EXPECT_EQ(models[4], "     KIRKALDY_MODEL  ");
  EXPECT_EQ(models[5], "");

  const std::vector<std::string> legend = {
      "        eff ", "       D     = effective diffusion coeff.", "",
      "        v",    "       D     = volume diffusion coeff.",    "",
      "",             "       K     = partitioning factor",        "",
      "        b",    "       D     = boundary diffusion coeff.",  "",
      "        b",    "       d     = boundary width",             "",
      "",             "       S     = lamellar spacing",           ""};
  std::vector<std::string> volume = {"  eff      v          b  b", " D    =   D   +  k' K  D  d / S",
                                     " where k' = factor of proportionallity"};
  volume.insert(volume.end(), legend.begin(), legend.end());
  EXPECT_EQ(lines(dihlp1), volume);
  std::vector<std::string> boundary = {"    b  eff         b  b              v",
                                       " d K  D     =   d K  D    +   k'' D  S",
                                       " where k'' = factor of proportionallity"};
  boundary.insert(boundary.end(), legend.begin(), legend.end());
  EXPECT_EQ(lines(dihlp2), boundary);
  sgteio = saved;
}

}  // namespace
}  // namespace vn::testing
