// The homogenization settings at the diffusion prompt: model selection and
// its dialogue, the homogenization function, the utilities, the side
// switches and the advanced options, each given as one command line.
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/homogenization/settings_records.hpp"

namespace vn::testing {
namespace {

// ALPHA with mobilities, BETA without diffusion data.
constexpr const char* kTwoPhaseTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PHASE BETA % 1 1 !\n"
    " CONSTITUENT BETA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A;0) 298.15 1000; 6000 N !\n"
    " PARAMETER G(BETA,B;0) 298.15 1000; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

// Fixture that starts a monitor session on the two-phase database and gives tests direct access to
// the homogenization records in the diffusion workspace. The tests type a command line, then read
// or preset single words of a record by number, so the word numbers in them are part of the stored
// layout. A change of that layout has to be followed here.
class HomogenizationPrompt : public MonitorSession {
 protected:
  const char* tdb_text() const override { return kTwoPhaseTdb; }
  // The base set-up runs first because it prepares the session that the command below uses. A
  // fatal assertion in it ends the base function but not this one, hence the check before going
  // on.
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(command("!"), 0) << message();  // the start-up makes the records
    // From here on h_ holds the start address of each homogenization record the tests use. The
    // single error check at the end covers this call and both phase lookups.
    h_ = mrxini(false, iw());
    i64 phase = 0;
    gspha("ALPHA", alpha_, rez());
    gspha("BETA", phase, rez());
    beta_ = phase;
    ASSERT_EQ(fel1.code, 0);
  }
  // Returns a reference, so tests use it to read a word and also to preset one. The workspace
  // counts its words from 1, and word k of a record is the workspace word at record + k.
  i64& w(i64 record, i64 k) const { return iw()[record + k]; }
  // Reals share the i64 workspace and take one word each, so they go through loadr and storr
  // rather than a plain conversion, which would turn the stored bits into a wrong number.
  double r(i64 record, i64 k) const { return loadr(record + k, iw()); }
  void set_r(i64 record, i64 k, double v) const { storr(record + k, iw(), v); }
  // Words 1 to n of a record.
  static std::vector<i64> words(i64 record, i64 n) {
    // iw() counts from 1 but data() from 0, so data() + record already points at word 1 of the
    // record. Element 0 of the result is therefore w(record, 1), and element 35 is word 36.
    return std::vector<i64>(iw().data() + record, iw().data() + record + n);
  }
  // The words of the diffusion workspace's free areas.
  static i64 free_words() {
    i64 n = 0;
    // Word 1 of the workspace starts the chain. The first word of a free area links to the next
    // area, the second holds its size, and a link of 0 ends the walk. With areas of 10 and 4 words
    // the sum is 14.
    for (i64 k = iw()[1]; k > 0; k = iw()[k]) n += iw()[k + 1];
    return n;
  }
  static bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
  }
  static std::string repeat(const std::string& fragment, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += fragment;
    return s;
  }
  // Start addresses of the records, filled in SetUp; they are the first argument of w, r, set_r
  // and words.
  HomSkeleton h_;
  // The values gspha gives for the two phases, compared with the phase words that the commands
  // store.
  i64 alpha_ = 0, beta_ = 0;
};

TEST_F(HomogenizationPrompt, SwitchingOffChangesOnlyTheSwitchAndDefaultsKeepTheFunction) {
  // All four presets differ from what a full reset leaves, so it shows afterwards which words were
  // reset and which were kept. The real 0.5 is put in by its bits, as a plain assignment would
  // store the integer 0.
  w(h_.grid, 17) = std::bit_cast<i64>(0.5);
  w(h_.function, 1) = 9;
  w(h_.root, 22) = 0;
  iw()[dws::kModelSelection] = 1;
  const i64 used = highest_used_word(iw());
  const std::vector<i64> before(iw().data(), iw().data() + used);
  UnitCapture out(output_unit());
  EXPECT_EQ(command("HOMOGENIZATION_MODEL N"), 0) << message();
  EXPECT_TRUE(has(out.text(), "HOMOGENIZATION DISABLED")) << out.text();
  // The copy has the same length as the first one. Its switch word is checked and then set back to
  // 1, so the comparison of the whole used workspace proves that no other word changed.
  std::vector<i64> after(iw().data(), iw().data() + used);
  EXPECT_EQ(after[dws::kModelSelection - 1], 0);
  after[dws::kModelSelection - 1] = 1;
  EXPECT_EQ(after, before);

  // Y Y: every default back, the function kept.
  EXPECT_EQ(command("HOMOGENIZATION_MODEL Y Y"), 0) << message();
  EXPECT_TRUE(has(out.text(), "INFO: HOMOGENIZATION MODEL ENABLED"));
  EXPECT_EQ(iw()[dws::kModelSelection], 1);
  EXPECT_DOUBLE_EQ(r(h_.grid, 17), 0.98);
  EXPECT_EQ(w(h_.root, 22), 1);
  EXPECT_EQ(w(h_.function, 1), 9);
}

// Input that ends inside the dialogue abandons it: no further question is
// taken as answered, nothing more is written and the workspace is as it
// was.
TEST_F(HomogenizationPrompt, InputThatEndsAbandonsTheDialogue) {
  // The four lines stop at different depths: after the refusal of the defaults, inside the
  // interpolation questions, at the later yes/no questions and among the grid values.
  for (const char* typed : {"HOMOGENIZATION_MODEL Y N\n", "HOMOGENIZATION_MODEL Y N N Y\n",
                            "HOMOGENIZATION_MODEL Y N N N N\n",
                            "HOMOGENIZATION_MODEL Y N N N N N N 0.9\n"}) {
    SCOPED_TRACE(typed);
    // Taken anew in each round, so that every typed line is compared with the workspace just
    // before it.
    const i64 used = highest_used_word(iw());
    const std::vector<i64> before(iw().data(), iw().data() + used);
    UnitCapture out(output_unit());
    // The text goes to the console as typed input, and -1 is the result when that input runs out,
    // unlike command(), where an empty answer takes the offered default.
    EXPECT_EQ(console(typed), -1);
    const std::string text = out.text();
    EXPECT_TRUE(has(text, "END OF INPUT")) << text;
    EXPECT_FALSE(has(text, "INVALID CHOICE")) << text;
    EXPECT_EQ(std::vector<i64>(iw().data(), iw().data() + used), before);
    // Clears the error state, so that the next typed line starts without it.
    reserr();
  }
}

TEST_F(HomogenizationPrompt, RejectedAnswersAreStoredWithTheirSwitchOff) {
  // Words 14 and 37 lie outside the range that the default grid values reset and must keep 7 and
  // 2.5. Word 18 lies inside it and must go from 3.0 to -1.0.
  w(h_.grid, 14) = 7;
  set_r(h_.grid, 37, 2.5);
  set_r(h_.grid, 18, 3.0);
  UnitCapture out(output_unit());
  // epsilon 1.5, steps 0, STARTING, memory 0.2, no global minimization,
  // the Jacobian answer, default grid values.
  EXPECT_EQ(command("HOMOGENIZATION_MODEL Y N Y 1.5 Y 0 STARTING 0.2 N N Y"), 0) << message();
  const std::string text = out.text();
  for (const char* line : {"INVALID CHOICE, 0<=EPSILON<=1", "IDEAL CONTRIBUTION DISABLED",
                           "ERROR. MUST BE > 0", "INTERPOLATION SCHEME DISABLED",
                           "STARTING VALUES WILL BE USED", "FREE PHYSICAL MEMORY (MB) : "}) {
    EXPECT_TRUE(has(text, line)) << line;
  }
  // The refused epsilon 1.5 is still written to word 2, but word 1, the switch of the ideal
  // contribution, is 0. A reader of word 2 has to look at word 1 first.
  EXPECT_EQ(w(h_.grid, 1), 0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 2), 1.5);
  // Zero steps are stored as given and word 7 of the root goes to 0. The dialogue runs on all the
  // same: STARTING gives code 2 and the memory fraction 0.2 is stored.
  EXPECT_EQ(w(h_.interpolation, 1), 0);
  EXPECT_EQ(w(h_.interpolation, 2), 2);
  EXPECT_DOUBLE_EQ(r(h_.interpolation, 3), 0.2);
  EXPECT_EQ(w(h_.root, 7), 0);
  // Default grid values reset words 17 to 20 only.
  EXPECT_DOUBLE_EQ(r(h_.grid, 17), 0.98);
  EXPECT_DOUBLE_EQ(r(h_.grid, 18), -1.0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 19), 1.0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 20), 0.005);
  EXPECT_EQ(w(h_.grid, 14), 7);
  EXPECT_DOUBLE_EQ(r(h_.grid, 37), 2.5);
}

TEST_F(HomogenizationPrompt, DiscretisationAnswers) {
  struct Case {
    const char* answer;
    i64 code;
    const char* line;
  };
  // Abbreviated and mixed-case forms of LINEAR are accepted. A word that matches nothing, such as
  // X, is no error in this dialogue and gives the logarithmic code 1.
  for (const Case& c : {Case{"lin", 0, "DISCRETISATION SET AS LINEAR"},
                        Case{"Linear", 0, "DISCRETISATION SET AS LINEAR"},
                        Case{"STARTING", 2, "STARTING VALUES WILL BE USED"},
                        Case{"X", 1, "DISCRETISATION SET AS LOGARITHMIC"}}) {
    // Made inside the loop, so the message that is looked for must come from the answer of this
    // round.
    UnitCapture out(output_unit());
    EXPECT_EQ(command(std::string("HOMOGENIZATION_MODEL Y N N Y 100 ") + c.answer + " 0.1 N N Y"),
              0)
        << message();
    EXPECT_EQ(w(h_.interpolation, 2), c.code) << c.answer;
    EXPECT_TRUE(has(out.text(), c.line)) << c.answer;
    // With 100 steps the interpolation switch is on, in contrast to the case of 0 steps.
    EXPECT_EQ(w(h_.root, 7), 1);
  }
}

TEST_F(HomogenizationPrompt, TheJacobianAnswerIsReadAndTheGridQuestionsFollow) {
  // Y answers the unused Jacobian question; the grid values come next.
  EXPECT_EQ(command("HOMOGENIZATION_MODEL Y N N N N Y N 0 -1 2 0.2 0 0.99"), 0) << message();
  // The six grid answers go in order to words 17, 18, 19, 20, 14 and 37. A refused value falls
  // back to the default in words 17 and 20, and leaves the stored value in words 14 and 37.
  EXPECT_DOUBLE_EQ(r(h_.grid, 17), 0.98);   // 0 refused
  EXPECT_DOUBLE_EQ(r(h_.grid, 18), -1.0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 19), 2.0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 20), 0.005);  // 0.2 refused
  EXPECT_EQ(w(h_.grid, 14), 20);            // 0 refused, kept
  EXPECT_DOUBLE_EQ(r(h_.grid, 37), 4.0);    // 0.99 refused, kept
  // This word belongs to the global minimization, answered N just before the Jacobian question. It
  // stays 0, so the Y for the Jacobian did not end up here.
  EXPECT_EQ(w(h_.system, 2), 0);
  // Values on the limits are accepted: 1 for word 17, 0.1 for word 20 and 1 for word 37. The Y in
  // fifth place now answers the global minimization and sets word 2 of the system record.
  EXPECT_EQ(command("HOMOGENIZATION_MODEL Y N N N Y N N 1 -1 1 0.1 3 1"), 0) << message();
  EXPECT_DOUBLE_EQ(r(h_.grid, 17), 1.0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 20), 0.1);
  EXPECT_EQ(w(h_.grid, 14), 3);
  EXPECT_DOUBLE_EQ(r(h_.grid, 37), 1.0);
  EXPECT_EQ(w(h_.system, 2), 1);
}

TEST_F(HomogenizationPrompt, FunctionChoiceAndItsPhases) {
  // Switched off by hand, so that the command has to enable the model itself and report it.
  iw()[dws::kModelSelection] = 0;
  UnitCapture out(output_unit());
  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 16"), 0) << message();
  EXPECT_TRUE(has(out.text(), "INFO: ENABLING HOMOGENIZATION MODEL"));
  EXPECT_TRUE(has(out.text(), "INVALID CHOICE. DEFAULT FUNCTION#5 SELECTED"));
  EXPECT_EQ(iw()[dws::kModelSelection], 1);
  // The refused number 16 is replaced by 5, and the words for the matrix phase stay 0.
  EXPECT_EQ(words(h_.function, 3), (std::vector<i64>{5, 0, 0}));

  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 9 ALPHA Y BETA N"), 0) << message();
  EXPECT_TRUE(has(out.text(), "SELECTED FUNCTION IS HASHIN-SHTRIKMAN BOUND: GENERAL LOWER WITH "
                              "EXCLUDED PHASE(S)"));
  // Word 1 is the function, word 2 the matrix phase, word 5 the count of excluded phases. Pairs of
  // a phase and a 1 follow from word 6, so excluded phase k is in word 4 + 2k: ALPHA in 6, BETA in
  // 8.
  const std::vector<i64> nine = {9, 0, 0, 1, 2, alpha_, 1, beta_, 1};
  EXPECT_EQ(words(h_.function, 9), nine);
  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 1"), 0) << message();
  // Function 1 asks for no phases and writes nothing but word 1. The exclusions entered for
  // function 9 stay in the record.
  std::vector<i64> one = nine;
  one[0] = 1;
  EXPECT_EQ(words(h_.function, 9), one);

  // Function 11 asks the matrix phase before the excluded ones.
  const std::size_t seen = out.text().size();
  // GAMMA is not in the database, so the matrix phase lookup fails with 1115. The text is searched
  // from seen onwards, because function 9 has already asked for excluded phases in the same
  // capture.
  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 11 GAMMA"), 1115);
  reserr();
  EXPECT_FALSE(has(out.text().substr(seen), "ENTER EXCLUDED PHASE(S):"));
  EXPECT_EQ(w(h_.function, 2), 0);
  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 11 BETA ALPHA N"), 0) << message();
  EXPECT_EQ(words(h_.function, 7),
            (std::vector<i64>{11, beta_, 1, 1, 1, alpha_, 1}));
  // A failed first exclusion leaves no excluded phase counted.
  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 12 GAMMA"), 1115);
  reserr();
  // The command for function 11 left a count of 1 here, so the 0 shows that the old count is
  // dropped before the first phase is read.
  EXPECT_EQ(w(h_.function, 5), 0);
}

TEST_F(HomogenizationPrompt, TheExclusionLoopStopsAtTheRecordsSixtyPhases) {
  UnitCapture out(output_unit());
  // The line offers 62 phases, two more than the record takes. The answers left over after the
  // sixtieth cause no error.
  EXPECT_EQ(command("ENTER_HOMOGENIZATION_FUNCTION 10 " + repeat("ALPHA Y ", 61) + "ALPHA N"), 0)
      << message();
  EXPECT_TRUE(has(out.text(), "MAXIMUM 60 PHASES REACHED"));
  EXPECT_EQ(w(h_.function, 5), 60);
  // By the rule 4 + 2k the sixtieth pair lies in words 124 and 125, the last two that the loop may
  // write.
  EXPECT_EQ(w(h_.function, 124), alpha_);
  EXPECT_EQ(w(h_.function, 125), 1);
  // The record that follows keeps its size word.
  EXPECT_EQ(w(h_.function, hfunc::kWords), hsys::kWords);
}


TEST_F(HomogenizationPrompt, UtilitiesWithDefaultsChangeNothingOfAFreshRecord) {
  iw()[dws::kModelSelection] = 0;
  // Starting one word lower takes in word 0 too, which words() otherwise leaves out.
  const std::vector<i64> before = words(h_.utilities - 1, hutil::kWords + 1);
  UnitCapture out(output_unit());
  // A comma with nothing before it is an empty answer, which takes the offered default.
  EXPECT_EQ(command("UTILITIES_HOMOGENIZATION" + repeat(",", 20)), 0) << message();
  EXPECT_TRUE(has(out.text(), "INFO: ENABLING HOMOGENIZATION MODEL"));
  EXPECT_EQ(iw()[dws::kModelSelection], 1);
  EXPECT_EQ(words(h_.utilities - 1, hutil::kWords + 1), before);
}

TEST_F(HomogenizationPrompt, UtilitiesTemperaturesAdditionsAndWallClock) {
  // Temperatures stored without sign; twenty additions end the list.
  EXPECT_EQ(command("UTILITIES_HOMOGENIZATION Y -5 -2 800 2000 N N N N N N Y" +
                    repeat(" ALPHA 1.5 Y", 20) + repeat(" N", 10) + " Y ,"),
            0)
      << message();
  EXPECT_EQ(w(h_.utilities, 1), 1);
  EXPECT_DOUBLE_EQ(r(h_.utilities, 2), 5.0);
  EXPECT_DOUBLE_EQ(r(h_.utilities, 3), 2.0);
  EXPECT_DOUBLE_EQ(r(h_.utilities, 5), 800.0);
  EXPECT_DOUBLE_EQ(r(h_.utilities, 6), 2000.0);
  // The additions are kept in parallel lists: phases from word 14, values from word 134. The
  // twentieth value is therefore in word 134 + 19 = 153.
  EXPECT_EQ(w(h_.utilities, 13), 20);
  EXPECT_EQ(w(h_.utilities, 14), alpha_);
  EXPECT_EQ(w(h_.utilities, 53), 1);
  EXPECT_DOUBLE_EQ(r(h_.utilities, 134), 1.5);
  EXPECT_DOUBLE_EQ(r(h_.utilities, 153), 1.5);
  // Words 54 and 154 come directly after the last entries checked above. They stay 0, so nothing
  // was written beyond the twentieth addition.
  EXPECT_EQ(w(h_.utilities, 54), 0);
  EXPECT_EQ(w(h_.utilities, 154), 0);
  // The answer after the twentieth yes went to the prefactor question,
  // and the last two set the forced save with the offered 3600.
  EXPECT_EQ(w(h_.utilities, 194), 0);
  EXPECT_EQ(w(h_.utilities, 477), 1);
  EXPECT_EQ(w(h_.utilities, 478), 3600);

  UnitCapture out(output_unit());
  // Eighteen times N passes steps 1 to 18, and Y 0 answers the forced save in step 19. An interval
  // of 0 is refused, and the switch in word 477, which the first command had set to 1, goes back
  // to 0.
  EXPECT_EQ(command("UTILITIES_HOMOGENIZATION N" + repeat(" N", 6) + " N" + repeat(" N", 10) +
                    " Y 0"),
            0)
      << message();
  EXPECT_TRUE(has(out.text(), "ERROR"));
  EXPECT_EQ(w(h_.utilities, 477), 0);
  EXPECT_EQ(w(h_.utilities, 13), 20);  // no to step 8 keeps the additions
}

TEST_F(HomogenizationPrompt, UtilitiesContributionAndAFailedAddition) {
  const std::string to_step_14 = "UTILITIES_HOMOGENIZATION" + repeat(" N", 13);
  // The contribution takes the rest of the line as it stands. The comma and the blank before the
  // 5, which separate answers elsewhere, stay part of the text.
  EXPECT_EQ(command(to_step_14 + " Y 1000*T+X(FE), 5" ), 0) << message();
  EXPECT_EQ(w(h_.utilities, 205), 1);
  const RecordView<HomUtilitiesSettings> u(iw(), h_.utilities);
  // The text field is padded with blanks to 256 characters, so they are trimmed before the
  // comparison.
  EXPECT_EQ(trim_blanks(u.text(hutil::kPotentialText)), "1000*T+X(FE), 5");

  UnitCapture out(output_unit());
  // An empty text also undoes the earlier entry: the switch in word 205 falls from 1 to 0 and the
  // field is filled with blanks.
  EXPECT_EQ(command(to_step_14 + " Y ,"), 0) << message();
  EXPECT_TRUE(has(out.text(), "EMPTY STRING IGNORED"));
  EXPECT_EQ(w(h_.utilities, 205), 0);
  EXPECT_EQ(u.text(hutil::kPotentialText), std::string(256, ' '));

  // A phase that does not exist ends the command at step 8: the error is
  // cleared and no addition is counted.
  w(h_.utilities, 13) = 3;
  // The count is preset to 3 to make its reset visible. Unlike ENTER_HOMOGENIZATION_FUNCTION,
  // which returns 1115 for an unknown phase, this command ends with 0.
  EXPECT_EQ(command("UTILITIES_HOMOGENIZATION" + repeat(" N", 7) + " Y GAMMA Y"), 0);
  EXPECT_EQ(w(h_.utilities, 13), 0);
  // Word 194 belongs to the prefactor question that follows the additions. It stays 0, so the Y
  // after GAMMA was not taken as an answer to it.
  EXPECT_EQ(w(h_.utilities, 194), 0);
}

TEST_F(HomogenizationPrompt, UtilitiesEstimateQuestionsTakeThePreviousAnswerAsDefault) {
  const std::string to_step_10 = "UTILITIES_HOMOGENIZATION" + repeat(" N", 9);
  // N for A makes N the default for B; Y for A (value 2.5) makes Y the
  // default, whose value question then offers 1.0.
  EXPECT_EQ(command(to_step_10 + " Y N ," + repeat(" N", 9)), 0) << message();
  EXPECT_EQ(w(h_.utilities, 196), 2);
  // Words 473 and 474 hold the addresses of two lists, one of values and one of flags. The entry
  // for A is at the address itself and the one for B one word further, so they are read through
  // iw() and not w().
  const i64 values = w(h_.utilities, 473);
  const i64 flags = w(h_.utilities, 474);
  ASSERT_GT(values, 0);
  ASSERT_GT(flags, 0);
  EXPECT_EQ(iw()[flags], 0);
  EXPECT_EQ(iw()[flags + 1], 0);
  EXPECT_EQ(command(to_step_10 + " Y Y 2.5 , ," + repeat(" N", 9)), 0) << message();
  // The number of elements is unchanged, so the second run writes into the same list instead of
  // taking another.
  EXPECT_EQ(w(h_.utilities, 473), values);
  EXPECT_EQ(iw()[flags], 1);
  EXPECT_EQ(iw()[flags + 1], 1);
  EXPECT_DOUBLE_EQ(loadr(values, iw()), 2.5);
  EXPECT_DOUBLE_EQ(loadr(values + 1, iw()), 1.0);
}

TEST_F(HomogenizationPrompt, UtilitiesListsAreTakenAnewForMoreElements) {
  // A substitutional list kept for one element (or for an unknown count,
  // as in a workspace written before the count was kept) is not written
  // past: a list for both elements is taken.
  i64 small = 0;
  wtake(small, 2, iw());
  // Count 1 stands for a list that is too short, count 0 for one of unknown length. Both must lead
  // to a new list.
  for (const i64 count : {i64{1}, i64{0}}) {
    w(h_.utilities, 11) = small;
    // The marks 77 differ from the flags 0 and 1, so any write to the old two words would show.
    iw()[small] = iw()[small + 1] = 77;
    w(h_.utilities, hutil::kSubstitutionalFlagsElements) = count;
    // Five times N leads to step 6, where Y opens the list, N is stored as 0 for A and Y as 1 for
    // B.
    EXPECT_EQ(command("UTILITIES_HOMOGENIZATION" + repeat(" N", 5) + " Y N Y" + repeat(" N", 12)),
              0)
        << message();
    const i64 list = w(h_.utilities, 11);
    EXPECT_NE(list, small);
    EXPECT_EQ(w(h_.utilities, hutil::kSubstitutionalFlagsElements), 2);
    EXPECT_EQ(iw()[list], 0);
    EXPECT_EQ(iw()[list + 1], 1);
    EXPECT_EQ(iw()[small], 77);
    EXPECT_EQ(iw()[small + 1], 77);
    // A list taken for two elements is used again.
    EXPECT_EQ(command("UTILITIES_HOMOGENIZATION" + repeat(" N", 5) + " Y Y Y" + repeat(" N", 12)),
              0)
        << message();
    // The count is now 2, so the address stays the same and the flag of A is overwritten with 1.
    EXPECT_EQ(w(h_.utilities, 11), list);
    EXPECT_EQ(iw()[list], 1);
  }
}

TEST_F(HomogenizationPrompt, SideSwitches) {
  UnitCapture out(output_unit());
  EXPECT_EQ(command("SWITCH_MODEL N"), 0) << message();
  EXPECT_EQ(w(h_.root, 22), 0);
  // The next entry takes the switch from word 22: its default is now NO.
  EXPECT_EQ(command("SWITCH_MODEL ,"), 0) << message();
  EXPECT_EQ(w(h_.root, 22), 0);
  EXPECT_EQ(command("SWITCH_MODEL Y"), 0) << message();
  EXPECT_EQ(w(h_.root, 22), 1);

  EXPECT_EQ(command("STORE_HOMOGENIZATION_DATA Y"), 0) << message();
  EXPECT_EQ(w(h_.interpolation, 16), 1);
  for (const char* line : {"FILE NAME IS THE SAME AS VOK FILE", "BUT WITH EXTENSION HID",
                           "AND IT IS SAVED/READ FROM", "THE CURRENT WORKING DIRECTORY"}) {
    EXPECT_TRUE(has(out.text(), line)) << line;
  }
  EXPECT_EQ(command("STORE_HOMOGENIZATION_DATA N"), 0) << message();
  EXPECT_EQ(w(h_.interpolation, 16), 0);

  // Pairs of the typed level and the word stored for it: 1 gives 0, while 2, 3 and the refused 0
  // give 1.
  for (const auto& [answer, stored] :
       std::vector<std::pair<std::string, i64>>{{"1", 0}, {"2", 1}, {"3", 1}, {"0", 1}}) {
    // None of the answers stores 5, so the word found afterwards was written by this command and
    // is not left from the round before.
    w(h_.root, 18) = 5;
    EXPECT_EQ(command("SET_LOG_LEVEL " + answer), 0) << message();
    EXPECT_EQ(w(h_.root, 18), stored) << answer;
  }
  EXPECT_TRUE(has(out.text(), "ILLEGAL CHOICE. LEVEL SET TO MINIMAL."));
}

TEST_F(HomogenizationPrompt, InterpolatedDiffusivitiesChoiceAndLayout) {
  const i64 main = iw()[dws::kMainRecord];
  UnitCapture out(output_unit());
  // A fresh workspace offers COMPLEX and the stored 10000 steps.
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D , , LOG 0.3"), 0) << message();
  EXPECT_EQ(iw()[main + 100], 0);
  EXPECT_EQ(w(h_.interpolation, 1), 10000);
  // In this command code 2 comes from LOG, while in the HOMOGENIZATION_MODEL dialogue it comes
  // from STARTING. The codes of the two dialogues must not be mixed up.
  EXPECT_EQ(w(h_.interpolation, 2), 2);
  EXPECT_DOUBLE_EQ(r(h_.interpolation, 3), 0.3);
  EXPECT_TRUE(has(out.text(), "DISCRETISATION SET AS LOGARITHMIC"));
  // After a 2 the default offered is LOG.
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D A 2.5 , ,"), 0) << message();
  EXPECT_EQ(iw()[main + 100], 1);
  // The step count is a whole number: the typed 2.5 is stored as 3.
  EXPECT_EQ(w(h_.interpolation, 1), 3);
  EXPECT_EQ(w(h_.interpolation, 2), 2);

  // NONE asks nothing more.
  const std::vector<i64> layout = words(h_.interpolation, 3);
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D N"), 0) << message();
  EXPECT_EQ(iw()[main + 100], -1);
  // The steps, discretisation and memory fraction outlive NONE and are offered again when
  // interpolation is next chosen.
  EXPECT_EQ(words(h_.interpolation, 3), layout);
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D Q"), 1234);
  EXPECT_EQ(routine(), "VOKMON");
  EXPECT_EQ(message(), "NO SUCH OPTION");
  reserr();

  // Steps 0: both messages, the scheme off, the choice kept, the later
  // questions asked; an unknown discretisation leaves 1 and ends.
  const std::size_t seen = out.text().size();
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D C 0 X"), 0) << message();
  // Cuts off what the earlier commands printed, so that the check for the absent memory line
  // speaks for this command alone.
  const std::string text = out.text().substr(seen);
  EXPECT_TRUE(has(text, "ERROR. MUST BE > 0"));
  EXPECT_TRUE(has(text, "INTERPOLATION SCHEME DISABLED"));
  EXPECT_TRUE(has(text, " ERROR. ILLEGAL DISCRETIZATION TYPE"));
  EXPECT_FALSE(has(text, "FREE PHYSICAL MEMORY"));
  EXPECT_EQ(w(h_.root, 7), 0);
  EXPECT_EQ(w(h_.interpolation, 1), 0);
  EXPECT_EQ(w(h_.interpolation, 2), 1);
  EXPECT_EQ(iw()[main + 100], 0);
}

TEST_F(HomogenizationPrompt, ComplexPhasesAreListed) {
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(alpha_, ldd, rez()));
  // With this word set the command counts ALPHA as complex. BETA has no mobilities in the database
  // and is not listed.
  rez()[ldd + 6] = 6;
  UnitCapture out(output_unit());
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D N"), 0) << message();
  EXPECT_TRUE(has(out.text(),
                  " THE FOLLOWING PHASES WILL BE AFFECTED IF COMPLEX IS SELECTED:\n  ALPHA\n"))
      << out.text();
  EXPECT_FALSE(has(out.text(), "  BETA"));
  rez()[ldd + 6] = 0;
  // Without diffusion data no phase is complex, and no error is left.
  const i64 data = rez()[35];
  rez()[35] = 0;
  const std::size_t seen = out.text().size();
  EXPECT_EQ(command("USE_INTERPOLATION_FOR_D N"), 0) << message();
  // Put back straight after the command, so that nothing later works without the diffusion data
  // address.
  rez()[35] = data;
  EXPECT_TRUE(has(out.text().substr(seen), " NO COMPLEX PHASES ENTERED\n"));
}

TEST_F(HomogenizationPrompt, InterfaceSurfaceTensionsOnePerCellAndOrderedPair) {
  // The records are kept per cell, so the command is refused as long as no region has been
  // entered.
  EXPECT_EQ(command("INTERFACE_SURFACE_TENSION ALPHA BETA 0.5;"), 1234);
  EXPECT_EQ(message(), "NO CELLS ENTERED");
  reserr();
  commands({"ENTER_REGION R"});
  EXPECT_EQ(iw()[dws::kInterfaceEnergies], 0);
  EXPECT_EQ(command("INTERFACE_SURFACE_TENSION ALPHA BETA 0.5+T;"), 0) << message();
  const i64 first = iw()[dws::kInterfaceEnergies];
  ASSERT_GT(first, 0);
  const i64 before = free_words();
  // The short names match the same ordered pair, so the function is replaced and no record is
  // added. Both functions have the same form and need equal space, so the free words agree if the
  // old tree was given back.
  EXPECT_EQ(command("INTERFACE_SURFACE_TENSION AL BE 0.7+T;"), 0) << message();
  EXPECT_EQ(free_words(), before);  // the first tree was released
  // Word 1 links to the next record, word 2 is the cell number, words 3 and 4 are the phases in
  // the order typed, and word 5 is the function tree.
  EXPECT_EQ(w(first, 1), 0);
  EXPECT_EQ(w(first, 2), 1);
  EXPECT_EQ(w(first, 3), alpha_);
  EXPECT_EQ(w(first, 4), beta_);
  // The fourth value is the temperature, so 0.7+T gives 0.7 + 1000 = 1000.7.
  const std::array<double, 4> at = {0.0, 0.0, 0.0, 1000.0};
  EXPECT_DOUBLE_EQ(evalf(w(first, 5), at, iw()), 1000.7);

  // The order of the phases counts: BETA ALPHA is a pair of its own and is linked behind the first
  // record.
  EXPECT_EQ(command("INTERFACE_SURFACE_TENSION BETA ALPHA 0.2;"), 0) << message();
  const i64 second = w(first, 1);
  ASSERT_GT(second, 0);
  EXPECT_EQ(w(second, 3), beta_);
  EXPECT_EQ(w(second, 4), alpha_);

  // A stale cell number of the monitor is neither searched nor stored: the
  // current cell record's number is.
  diffusion_monitor_cell() = 5;
  EXPECT_EQ(command("INTERFACE_SURFACE_TENSION ALPHA BETA 0.9;"), 0) << message();
  // No third record was added, and the function of the first one is now 0.9. The stale number 5
  // therefore played no part in the search.
  EXPECT_EQ(w(second, 1), 0);
  EXPECT_DOUBLE_EQ(evalf(w(first, 5), at, iw()), 0.9);
  // The same pair in another cell is another record.
  const i64 lts = iw()[main() + mainrec::kCurrentTimeStep];
  const i64 cell = iw()[lts + tsrec::kFirstCell];
  // Renumbering the existing cell stands in for a second cell. The number is set back right after
  // the command, before the results are checked.
  iw()[cell + cellrec::kNumber] = 2;
  EXPECT_EQ(command("INTERFACE_SURFACE_TENSION ALPHA BETA 0.4;"), 0) << message();
  iw()[cell + cellrec::kNumber] = 1;
  const i64 third = w(second, 1);
  ASSERT_GT(third, 0);
  EXPECT_EQ(w(third, 2), 2);
  EXPECT_DOUBLE_EQ(evalf(w(first, 5), at, iw()), 0.9);

  // Unknown phases and bad functions are reported and store nothing.
  UnitCapture out(output_unit());
  // Links and function addresses together: a record added, removed or given a new function would
  // change at least one of them.
  const std::vector<i64> chain = {w(first, 1), w(second, 1), w(first, 5), w(second, 5),
                                  w(third, 1)};
  EXPECT_NE(command("INTERFACE_SURFACE_TENSION GAMMA BETA 1;"), 0);
  reserr();
  EXPECT_NE(command("INTERFACE_SURFACE_TENSION ALPHA BETA (1+T;"), 0);
  reserr();
  EXPECT_TRUE(has(out.text(), "UNBALANCED PARENTHESIS")) << out.text();
  EXPECT_EQ((std::vector<i64>{w(first, 1), w(second, 1), w(first, 5), w(second, 5), w(third, 1)}),
            chain);
}

TEST_F(HomogenizationPrompt, AdvancedOptionsAreChosenByName) {
  UnitCapture out(output_unit());
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS ?"), 0) << message();
  for (const char* name : {"SOLVE_IN_LATTICE_FIXED_FRAME", "DEPENDENT_ELEM_BALANCE_FLUXES",
                           "USE_TWO_TYPES_OF_BOUNDARY_CON", "BC_FOR_DEPENDENT_ELEMENT",
                           "CHECK_PHASE_SET"}) {
    EXPECT_TRUE(has(out.text(), name)) << name;
  }
  // The full names of the command and of a cut option both match.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS CHECK_PHASE_SET Y Y N N"), 0) << message();
  EXPECT_EQ(w(h_.system, 36), 1);
  // The listing shows this name cut after BOUNDARY_CON, yet the longer full name is accepted as
  // well.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS USE_TWO_TYPES_OF_BOUNDARY_CONDITIONS N"), 0)
      << message();
  EXPECT_FALSE(has(out.text(), "No such command"));
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS CHECK N"), 0) << message();
  EXPECT_EQ(w(h_.system, 36), 0);
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS S N"), 0) << message();
  EXPECT_TRUE(has(out.text(), "WARNING: THIS COMMAND WILL IRREVOCABLY SET ALL ELEMENTS AS"));
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS D N"), 0) << message();
  EXPECT_EQ(w(h_.utilities, 462), 1);
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS BC N N"), 0) << message();
  EXPECT_FALSE(has(out.text(), "Ambiguous command"));
  // The capture holds the text of all commands so far, so this check has to come before the "@"
  // line, which prints that very message.
  EXPECT_FALSE(has(out.text(), "No such command"));
  // An "@" word is an unknown option, never a shell command.
  const std::filesystem::path made = folder_ / "made_by_shell";
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS @touch " + made.string()), 0);
  EXPECT_TRUE(has(out.text(), "No such command, use ? for listing"));
  EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(HomogenizationPrompt, LatticeFixedFrameKeepsTheZeroVolumeFlags) {
  const i64 data = lgwvok(rez());
  ASSERT_GT(data, 0);
  // An arbitrary value that is easy to recognise when it is moved to the system record and back.
  rez()[data + ddr::kZeroVolumeSpecies] = 4321;
  iw()[dws::kModelSelection] = 0;
  UnitCapture out(output_unit());
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS SOLVE Y"), 0) << message();
  EXPECT_TRUE(has(out.text(), "INFO: ENABLING HOMOGENIZATION MODEL"));
  // The second Y finds the flags already 0. It must not save them again, or the 4321 kept in word
  // 35 would be lost.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS SOLVE Y"), 0) << message();
  EXPECT_EQ(rez()[data + ddr::kZeroVolumeSpecies], 0);
  EXPECT_EQ(w(h_.system, 35), 4321);
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS SOLVE N"), 0) << message();
  EXPECT_EQ(rez()[data + ddr::kZeroVolumeSpecies], 4321);
  EXPECT_EQ(w(h_.system, 35), 0);
  EXPECT_EQ(w(h_.system, 32), 0);
  // Leaving the lattice-fixed frame does not switch off the model that the first command enabled.
  EXPECT_EQ(iw()[dws::kModelSelection], 1);
  rez()[data + ddr::kZeroVolumeSpecies] = 0;
}

TEST_F(HomogenizationPrompt, TwoBoundaryTypes) {
  UnitCapture out(output_unit());
  // No time step: the choice is switched off again.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS USE_TWO Y N"), 0) << message();
  EXPECT_TRUE(has(out.text(), "LOWER BOUNDARY WILL BE CLOSED"));
  EXPECT_TRUE(has(out.text(), "\n ERROR\n"));
  EXPECT_EQ(w(h_.utilities, 475), 0);

  set_up_region("MOLE_FRACTION B LINEAR 0.5 0.5");
  // A list kept for fewer elements is taken anew.
  i64 small = 0;
  wtake(small, 5, iw());
  w(h_.utilities, 476) = small;
  // The area has room for five words, but the recorded count of 1 decides, so the list is not used
  // for two elements.
  w(h_.utilities, hutil::kBoundaryTypeOfElementElements) = 1;
  // NO closes the lower boundary and is the first element's default; the
  // second takes the first's answer.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS USE_TWO Y N , ,"), 0) << message();
  // NO is stored as 2 and YES as 1, both for the lower boundary here and for the elements in the
  // list.
  EXPECT_EQ(w(h_.utilities, 475), 2);
  const i64 list = w(h_.utilities, 476);
  EXPECT_NE(list, small);
  EXPECT_EQ(iw()[list], 2);
  EXPECT_EQ(iw()[list + 1], 2);
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS USE_TWO Y Y , N"), 0) << message();
  EXPECT_EQ(w(h_.utilities, 475), 1);
  // This list was taken for both elements, so it is used again.
  EXPECT_EQ(w(h_.utilities, 476), list);
  EXPECT_EQ(iw()[list], 1);
  EXPECT_EQ(iw()[list + 1], 2);
}

TEST_F(HomogenizationPrompt, DependentElementConditionThatFailsBelow) {
  w(h_.utilities, 467) = 1;
  UnitCapture out(output_unit());
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS BC_FOR Y"), 0) << message();
  EXPECT_TRUE(has(out.text(), "INFO: DEPENDENT ELEMENT WILL NOT BALANCE FLUXES"));
  EXPECT_EQ(w(h_.utilities, 462), 0);
  EXPECT_EQ(w(h_.utilities, 463), 0);
  // The preset 1 is still there and the upper boundary is not asked about, so the command ended at
  // the lower one.
  EXPECT_EQ(w(h_.utilities, 467), 1);
  EXPECT_FALSE(has(out.text(), "UPPER BOUNDARY"));
}

TEST_F(HomogenizationPrompt, PhaseSetCheck) {
  w(h_.system, 37) = 3;
  w(h_.system, 78) = 1;
  UnitCapture out(output_unit());
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS CHECK N"), 0) << message();
  // The vector counts from 0, so element 35 is word 36, the kind of check, which N sets to 0. The
  // preset phase count and the switch in word 78 are cleared too.
  EXPECT_EQ(words(h_.system, 78)[35], 0);
  EXPECT_EQ(w(h_.system, 37), 0);
  EXPECT_EQ(w(h_.system, 78), 0);
  // N as the second answer brings the question for a number. The 4 is refused and 1 is stored in
  // word 36, while the 3 in the next command is accepted.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS CHECK Y N 4 Y"), 0) << message();
  EXPECT_TRUE(has(out.text(), "ILLEGAL CHOICE"));
  EXPECT_EQ(w(h_.system, 36), 1);
  EXPECT_EQ(w(h_.system, 78), 0);
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS CHECK Y N 3 Y Y" +
                    repeat(" BETA Y", 20) + " ALPHA"),
            0)
      << message();
  EXPECT_TRUE(has(out.text(), "MAXIMUM 20 PHASES REACHED"));
  EXPECT_EQ(w(h_.system, 36), 3);
  EXPECT_EQ(w(h_.system, 78), 1);
  // The phases start in word 38, so the twentieth is in 38 + 19 = 57. ALPHA, the twenty-first, is
  // not stored.
  EXPECT_EQ(w(h_.system, 37), 20);
  EXPECT_EQ(w(h_.system, 38), beta_);
  EXPECT_EQ(w(h_.system, 57), beta_);
  EXPECT_EQ(w(h_.system, 77), 1);
  // A failed phase is cleared; the phases before it stay.
  EXPECT_EQ(command("ADVANCED_HOMOGENIZATION_OPTIONS CHECK Y Y N Y ALPHA Y GAMMA"), 0);
  EXPECT_EQ(w(h_.system, 37), 1);
  EXPECT_EQ(w(h_.system, 38), alpha_);
}

TEST_F(HomogenizationPrompt, InputEndingInsideADialogueChangesNothing) {
  // A completed CHECK_PHASE_SET dialogue can reset these two words, so they are preset to make an
  // early write visible.
  w(h_.system, 37) = 3;
  w(h_.system, 78) = 1;
  const i64 used = highest_used_word(iw());
  // The length is fixed once, so that all copies can be compared word by word.
  auto snapshot = [used] { return std::vector<i64>(iw().data(), iw().data() + used); };
  // The console's start-up on its own, for reference.
  EXPECT_EQ(console(""), -1);
  const std::vector<i64> before = snapshot();
  for (const char* typed : {"ADVANCED_HOMOGENIZATION_OPTIONS CHECK_PHASE_SET Y N\n",
                            "HOMOGENIZATION_MODEL Y N Y\n", "UTILITIES_HOMOGENIZATION Y -5\n",
                            "ENTER_HOMOGENIZATION_FUNCTION 9 ALPHA Y\n"}) {
    EXPECT_EQ(console(typed), -1) << typed;
    const std::vector<i64> after = snapshot();
    // Compared word by word to report the first one that differs. The number printed is k + 1
    // because the workspace counts from 1.
    for (std::size_t k = 0; k < after.size(); ++k) {
      ASSERT_EQ(after[k], before[k]) << typed << " word " << k + 1;
    }
  }
  EXPECT_EQ(w(h_.system, 37), 3);
}

}  // namespace
}  // namespace vn::testing
