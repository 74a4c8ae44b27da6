// The reader of EXP files: the file dialogue with its prologue and dataset
// questions, the drawing of several files, inclusion, the entry modes, the
// hexadecimal reader and the relative comparison, and the forms that keep
// a data file from running commands or overrunning its lists.
#include "post/veridade_fixture.hpp"

extern "C" {
// Entry with C linkage that takes every scalar by pointer and the lengths of its four texts at the
// end, in the order of the texts. The texts are fixed-width fields filled up with blanks, so a
// caller must pass the true buffer sizes and not expect a closing null.
void qrexpd(char* line, std::int64_t* position, const std::int64_t* mode, char* x_text, double* x_min,
            double* x_max, char* y_text, double* y_min, double* y_max, std::int64_t* font,
            double* char_size, double* global_size, std::int64_t* x_type, std::int64_t* y_type,
            char* title, double* x_length, double* y_length, std::int64_t line_length,
            std::int64_t x_text_length, std::int64_t y_text_length, std::int64_t title_length);
// Companion of qrexpd for the drawing: the caller hands on the axis ranges that qrexpd returned.
void zpexpd(double* global_size, std::int64_t* font, double* char_size, std::int64_t* colour,
            double* x_min, double* x_max, double* y_min, double* y_max);
}

namespace vn::testing {
namespace {

using Interpreter = VeridadeTest;

// Reads one word of an attached file's record. Word 0 links to the next file, with 0 at the end;
// the name starts at word 1; word 34 is the prologue number, word 35 the count of datasets, and
// their numbers follow from word 36.
i64 file_word(Ws w, i64 file, i64 word) { return w[file + word]; }

TEST_F(Interpreter, TwoFilesOnOneLineTakeTheLineThenTheConsole) {
  const std::string a = write("a.exp", "PROLOGUE 1\nTITLE from a\nDATASET 2\nDATASET 3\n");
  const std::string b = write("b.exp", "PROLOGUE 4\nDATASET 5\n");
  // The numbers on the line go to the first file: prologue 1, datasets 2 and 3. The second file
  // then takes prologue 4 and dataset 5 from the console.
  attach(a + " " + b + " 1 2 3", "4\n5\n");
  ASSERT_FALSE(error_pending());
  const i64 first = post()[psth::kExpFiles];
  ASSERT_GT(first, 0);
  const i64 second = post()[first];
  ASSERT_GT(second, 0);
  EXPECT_EQ(post()[second], 0);
  EXPECT_EQ(file_word(post(), first, 34), 1);
  EXPECT_EQ(file_word(post(), first, 35), 2);
  EXPECT_EQ(file_word(post(), first, 36), 2);
  EXPECT_EQ(file_word(post(), first, 37), 3);
  // The second file's questions were answered at the console.
  EXPECT_EQ(file_word(post(), second, 34), 4);
  EXPECT_EQ(file_word(post(), second, 35), 1);
  EXPECT_EQ(file_word(post(), second, 36), 5);
  // The prologue chosen from the second file has no TITLE, so the title of the first one stays.
  EXPECT_EQ(trim_blanks(loadc(256, post().at(post()[psth::kPlotRecord] + plw::kTitle))), " from a");
}

TEST_F(Interpreter, NegativePrologueListsProloguesAndDatasetZeroListsDatasets) {
  const std::string a = write("a.exp", "PROLOGUE 1 first\nPROLOGUE 2 second\nDATASET 7 seven\n1 2\nDATASET 8 eight\n");
  attach(a + " -1 0");
  // The listing shows the lines in capitals, although the file has "first" in small letters.
  EXPECT_NE(out_.find("PROLOGUE 1 FIRST"), std::string::npos) << out_;
  EXPECT_NE(out_.find("PROLOGUE 2 SECOND"), std::string::npos) << out_;
  EXPECT_NE(out_.find("DATASET 7 SEVEN"), std::string::npos) << out_;
  EXPECT_NE(out_.find("DATASET 8 EIGHT"), std::string::npos) << out_;
  const i64 first = post()[psth::kExpFiles];
  EXPECT_EQ(file_word(post(), first, 36), -1);  // nothing selected
}

TEST_F(Interpreter, AMissingFileIsReportedAndABlankAnswerKeepsTheList) {
  attach(path("nothing.exp"));
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(fel1.code, 1234);
  // The error stays pending until it is reset, and would otherwise fail the check after the NONE
  // answer.
  reserr();
  const std::string a = write("a.exp", "DATASET 1\n");
  attach(a + " 0 1");
  const i64 before = post()[psth::kExpFiles];
  attach("NONE");
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(post()[psth::kExpFiles], before);
}

TEST_F(Interpreter, ADatasetListKeepsAtMostTwentyNumbers) {
  std::string line = write("a.exp", "DATASET 1\n") + " 0";
  for (int k = 1; k <= 25; ++k) {
    line += ' ';
    line += std::to_string(k);
  }
  attach(line);
  const i64 first = post()[psth::kExpFiles];
  EXPECT_EQ(file_word(post(), first, 35), 20);
  // The numbers start at word 36, so the twentieth lies at 36 + 19 = 55. The 25 numbers offered
  // are cut there, keeping the first twenty.
  EXPECT_EQ(file_word(post(), first, 55), 20);
}

TEST_F(Interpreter, EveryFileStartsFromTheDrawingDefaults) {
  const std::string a = write("a.exp", "DATASET 1\nCOLOR 3\nLINETYPE 2\n0 0\n1 1 D\n");
  const std::string b = write("b.exp", "DATASET 1\n2 2\n3 3 D\n");
  attach(a + " " + b + " 0 1", "0\n1\n");
  ASSERT_FALSE(error_pending());
  // This colour of the plot record is the one a file starts with; the second file must return to
  // it and not keep the COLOR 3 of the first.
  post()[post()[psth::kPlotRecord] + plw::kColour] = 1;
  exp_calls.clear();
  draw();
  const auto r = records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].colour, 3);
  EXPECT_EQ(r[1].line_type, 2);
  EXPECT_EQ(r[3].colour, 1);
  EXPECT_EQ(r[3].line_type, 1);
}

TEST_F(Interpreter, IncludeSkipPastTheEndDrawsNothingAndTheLinesAfterItAreDrawn) {
  write("short.inc", "5 5\n6 6 D\n");
  write("part.inc", "DATASET 1\n7 7 D\nDATASET 2\n9 9 D\n");
  // SKIP=5 runs past the two lines of short.inc, so that inclusion gives nothing and reading goes
  // on with 1 1 D. The bare 2 selects a dataset of part.inc, and SKIP=1 passes over 5 5 and draws
  // 6 6.
  draw_lines("0 0\nINCLUDE " + path("short.inc") + " SKIP=5\n1 1 D\nINCLUDE " + path("part.inc") +
             " 2\n2 2 D\nINCLUDE " + path("short.inc") + " SKIP=1\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 5u);
  expect_record(r[1], 1, 1, 0, "after the abandoned inclusion");
  expect_record(r[2], 9, 9, 0, "dataset 2 of the included file");
  expect_record(r[3], 2, 2, 0, "after the included dataset");
  expect_record(r[4], 6, 6, 0, "the line after the skipped one");
}

TEST_F(Interpreter, UnknownModeSetsItsError) {
  std::string line(10, ' ');
  i64 pos = 0;
  // Mode 7 is none of the entry modes, so the call leaves only its error, which sg3err then
  // fetches as code, name and message.
  pltexp(7, line, pos, post());
  i64 code = 0;
  std::string name(6, ' '), message(40, ' ');
  sg3err(code, name, message);
  EXPECT_EQ(code, 1000);
  EXPECT_EQ(name, "PLTEXP");
  EXPECT_EQ(trim_blanks(message), "UNKNOWN ENTRY MODE");
}

TEST_F(Interpreter, HexadecimalNumbers) {
  struct Case {
    const char* text;
    // Positions count from 1. "1F," gives 1 * 16 + 15 = 31 and stops at the comma; NONE gives the
    // missing value with the position on its N; a bad digit leaves the position where it stands; a
    // blank text ends one past its last character.
    i64 value, pos_after, error;
  } cases[] = {{"1F,", 31, 3, 0}, {"  NONE", kMissingInt, 3, 0}, {"G", 0, 1, 1038}, {"   ", 0, 4, 1031}};
  for (const auto& c : cases) {
    reserr();
    // Starting from -5 shows that the 0 expected for "G" was really written.
    i64 pos = 1, value = -5;
    gthexn(c.text, pos, value);
    EXPECT_EQ(fel1.code, c.error) << c.text;
    // With a blank text only the error and the position are checked, not the value.
    if (c.error != 1031) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(pos, c.pos_after) << c.text;
  }
  reserr();
}

TEST_F(Interpreter, RelativeEquality) {
  // Against zero a relative difference has no meaning, yet 1e-6 must count as equal. Elsewhere the
  // difference is relative: 5e-6 for the pair at 100 is accepted, 1e-4 for the pair at 1 is not.
  EXPECT_TRUE(relzr(0.0, 1e-6));
  EXPECT_TRUE(relzr(100.0, 100.0005));
  EXPECT_FALSE(relzr(1.0, 1.0001));
}

TEST_F(Interpreter, DataFilesRunNoCommands) {
  const std::string marker = path("ran");
  // The command is tried in five places: as an @ line and a SYSTEM line in both dataset and
  // prologue, and as a ~@ inside a text. Any one that ran would create the marker file.
  draw_lines("@touch " + marker + "\nSYSTEM touch " + marker + "\nTEXT ~@touch " + marker + "\n0 0\n1 1 D\n",
             "PROLOGUE 1\nSYSTEM touch " + marker + "\n@touch " + marker + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
  // draw() replaces what attach() left in out_, so this message comes from the drawing pass.
  EXPECT_NE(out_.find("NOT RUN"), std::string::npos) << out_;
  EXPECT_EQ(records().size(), 3u);  // the text, the move and the draw
}

TEST_F(Interpreter, SelfReferringStringsStop) {
  // A contains itself and adds an x with each round, while B and C name each other. Without a
  // limit neither substitution would end.
  draw_lines("STRING A x~A\nSTRING B ~C\nSTRING C ~B\nTEXT ~A ~B\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  // Only the blank and the first two x are compared, so the test doesn't depend on how many rounds
  // are allowed.
  EXPECT_EQ(r[0].text.substr(0, 3), " xx");
}

TEST_F(Interpreter, LongSplinesAndFillsAreDrawnInPieces) {
  // The letter B draws a spline and F a fill; both gather the 3001 points of the block before
  // drawing.
  for (const char* letters : {"WDB", "WDF"}) {
    std::string lines = std::string("BLOCK X=C1; Y=C2; GOC=C3,") + letters + "\n";
    for (int k = 0; k <= 3000; ++k) lines += std::to_string(k * 0.001) + " " + std::to_string((k % 7) * 0.1) + "\n";
    lines += "BLOCKEND\n";
    draw_lines(lines);
    const auto r = records();
    ASSERT_FALSE(r.empty()) << letters;
    // Every piece of the curve is handed over; the last ends at the last point.
    EXPECT_NEAR(r.back().x, 3.0, 1e-9) << letters;
    // 3000 % 7 is 4, so the curve ends at y = 0.4. Points lost from the last piece would leave the
    // end elsewhere.
    EXPECT_NEAR(r.back().y, (3000 % 7) * 0.1, 1e-9) << letters;
  }
}

TEST_F(Interpreter, ClipPolygonStopsAtItsBuffer) {
  std::string lines = "CLIPDEFINE X=C1; Y=C2; 2\n";
  for (int k = 0; k < 1600; ++k) lines += std::to_string(k) + " 1\n";
  lines += "CLIPEND\n0 0\n1 1 D\n";
  draw_lines(lines);
  // CLIPEND must still be found after the surplus points, or the move and the draw behind it would
  // not give their two records.
  EXPECT_EQ(records().size(), 2u);
}

TEST_F(Interpreter, GeneratedLabelLinesDrawTheLabelChain) {
  // Two label records, each with a text record.
  Ws w = post();
  i64 labels[2] = {}, texts[2] = {};
  const char* words[2] = {"one", "two"};
  for (int k = 0; k < 2; ++k) {
    // A label record has 41 words: nine for the link, position, size and text address, then 256
    // characters in 32 words of eight. The text record needs two, one for the length and one for
    // the characters.
    wtake(labels[k], 41, w);
    wtake(texts[k], 2, w);
    // Clearing the record also sets its link to 0, which ends the chain at the second label.
    for (i64 j = 0; j < 41; ++j) w[labels[k] + j] = 0;
    storr(labels[k] + 3, w, 1.0 + k);
    storr(labels[k] + 4, w, 2.0);
    storr(labels[k] + 7, w, 0.3);
    w[labels[k] + 6] = 1;
    storc(256, w.at(labels[k] + 9), std::string(256, ' '));
    w[labels[k] + 8] = texts[k];
    w[texts[k]] = 3;
    storc(3, w.at(texts[k] + 1), words[k]);
  }
  w[labels[0]] = labels[1];
  std::string line(10, ' ');
  // In mode 4 the position argument carries the address of the first label record, and the line
  // stays blank.
  i64 pos = labels[0];
  pltexp(4, line, pos, w);
  std::vector<ExpRecord> r;
  // Records without text may come between the labels and are left out, so that the two labels can
  // be compared by index.
  for (const auto& record : records())
    if (!record.text.empty()) r.push_back(record);
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[0], 1, 2, -1, "first label");
  EXPECT_EQ(r[0].text, "one");
  expect_record(r[1], 2, 2, -1, "second label");
  EXPECT_EQ(r[1].text, "two");
}

TEST_F(Interpreter, QuickPlotGivesOneFileItsDefaults) {
  const std::string a = write("q.exp", "PROLOGUE 1\nXSCALE 0 100\nDATASET 1\n");
  const std::string b = write("r.EXP", "PROLOGUE 1\nDATASET 1\n");
  struct Case {
    std::string answer;
    double x_max;
  } cases[] = {{a + " 1 1", 100.0}, {path("r") + " 1 1", 1.0}};
  for (const auto& c : cases) {
    std::string line = c.answer + std::string(40, ' ');
    i64 pos = 0;
    UnitCapture out(output_unit());
    pltexp(1, line, pos, post());
    ASSERT_FALSE(error_pending()) << c.answer;
    EXPECT_EQ(loadr(post()[psth::kXAxis] + paw::kMin, post()), 0.0);
    EXPECT_EQ(loadr(post()[psth::kXAxis] + paw::kMax, post()), c.x_max) << c.answer;
    EXPECT_EQ(trim_blanks(loadc(256, post().at(post()[psth::kXAxis] + paw::kText))), "X");
  }
  // The only file is the one found as ".EXP".
  EXPECT_EQ(trim_blanks(loadc(256, post().at(post()[psth::kExpFiles] + 1))), b);
}

TEST_F(Interpreter, OutsideEntriesReturnThePrologueAndRestoreTheDrawing) {
  const std::string a = write("o.exp", "PROLOGUE 3\nXSCALE 5 50\nXTYPE LOG\nTITLE outside\nDATASET 1\n");
  std::string line = a + " 3 1" + std::string(30, ' ');
  std::string x_text(20, ' '), y_text(20, ' '), title(20, ' ');
  std::int64_t pos = 0, mode = 2, font = 1, x_type = 0, y_type = 0;
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1, size = 0.3, global = 1, x_length = 11.5, y_length = 11.5;
  {
    UnitCapture out(output_unit());
    qrexpd(line.data(), &pos, &mode, x_text.data(), &x_min, &x_max, y_text.data(), &y_min, &y_max, &font,
           &size, &global, &x_type, &y_type, title.data(), &x_length, &y_length,
           static_cast<std::int64_t>(line.size()), 20, 20, 20);
  }
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(x_min, 5.0);
  EXPECT_EQ(x_max, 50.0);
  // XTYPE LOG comes back as 1, where the caller had passed 0.
  EXPECT_EQ(x_type, 1);
  // The title keeps the blank after its keyword: 8 characters and 12 blanks fill the field of 20.
  EXPECT_EQ(title, " outside" + std::string(12, ' '));

  // A line type other than 1 is set first, so that finding 1 after the drawing shows a change made
  // by zpexpd.
  gsltyp(3);
  std::int64_t colour = 1;
  font = 2;
  size = 0.4;
  zpexpd(&global, &font, &size, &colour, &x_min, &x_max, &y_min, &y_max);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(gcltyp.type, 1);
  // The font and size passed by pointer must come back as the caller set them.
  EXPECT_EQ(font, 2);
  EXPECT_DOUBLE_EQ(size, 0.4);
}

}  // namespace
}  // namespace vn::testing
