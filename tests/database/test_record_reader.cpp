// The record reader, name matching in the tables and random files.
#include <gtest/gtest.h>

#include "database/record_items.hpp"
#include "database/record_reader.hpp"
#include "database_fixture.hpp"

namespace vn::testing {
namespace {

class RecordReader : public DatabaseTest {
 protected:
  static constexpr i64 kUnit = 57;
  void read_from(const std::string& text) {
    const std::string path = write("records.tdb", text);
    ASSERT_TRUE(unit_open(kUnit, path, UnitAccess::read));
    tdblno.lines = 0;
  }
  // The next record (trimmed) and its end position.
  std::string next(i64& end, i64 size = kTdbRecordLength, i64 long_lines = 0) {
    std::string buffer(static_cast<std::size_t>(size), ' ');
    i64 lines = 0;
    tdbrrc(kUnit, buffer, lines, end, long_lines);
    const std::string_view used = trim_blanks(buffer);
    return std::string(used.substr(std::min(used.size(), used.find_first_not_of(' '))));
  }
};

TEST_F(RecordReader, LinesJoinWithOneBlankAndCommentsAreSkipped) {
  read_from(
      " PARAMETER G(LIQ,A;0)\n"
      "   298.15 +1000;   \n"
      "$ a comment line inside the record\n"
      "   6000 N ! tail lost\n"
      "   $ a comment that begins with a blank and runs past column 80 " + std::string(40, '-') + "\n"
      " ELEMENT A\tFCC_A1 1 2 3 ! SPECIES LOST AB ! $ a comment after the record, past column 80 " +
      std::string(30, '-') + "\n");
  i64 end = 0;
    // The next line goes one blank after the last non-blank character.
  EXPECT_EQ(next(end), "PARAMETER G(LIQ,A;0)    298.15 +1000;    6000 N");
  EXPECT_EQ(tdblno.lines, 4);
  // A tab reads as a blank; a second record on the line is lost.
  EXPECT_EQ(next(end), "ELEMENT A FCC_A1 1 2 3");
  EXPECT_EQ(end, 26);
  EXPECT_EQ(tdblno.lines, 6);
  // A comment is no record text: however long, it gets no notice, nor does
  // a line whose record ends before column 81.
  EXPECT_FALSE(has(fresh(), "Line longer")) << fresh();
  // End of file without ENDOFFILE.
  EXPECT_EQ(next(end), "ENDOFFILE");
  EXPECT_EQ(end, -4);
  EXPECT_EQ(code(), 0);
}

TEST_F(RecordReader, LinesFromTheFirstColumnJoinWithSingleBlanks) {
  read_from("VERSION_DATE ONE   \nTWO\n$ comment\nTHREE!\n");
  i64 end = 0;
  EXPECT_EQ(next(end), "VERSION_DATE ONE TWO THREE");
  EXPECT_EQ(end, 28);
}

TEST_F(RecordReader, LinesOfMoreThan80CharactersWarnAndAreKeptWhole) {
  const std::string eighty = " FUNCTION F80" + std::string(80 - 14, ' ') + "X";
  ASSERT_EQ(eighty.size(), 80u);
  const std::string eighty_one = " FUNCTION F81" + std::string(80 - 13, ' ') + "Y!";
  ASSERT_EQ(eighty_one.size(), 82u);
  // A record whose "!" stands at column 85, then one continued over a line
  // of 120 characters: nothing is lost and the next record stays apart.
  const std::string bang_85 = " PARAMETER G(FCC_A1,CR:VA;0)" + std::string(15, ' ') +
                              "298.15 +GHSERCR+7284+.163*T; 6000 N REF1 !";
  ASSERT_EQ(bang_85.size(), 85u);
  const std::string long_start = " FUNCTION G120 298.15 " + std::string(97, 'a') + "+";
  ASSERT_EQ(long_start.size(), 120u);
  read_from(eighty + "\n !\n" + eighty_one + "\n Z !\n" + bang_85 + "\n ELEMENT A B 1 2 3 !\n" +
            long_start + "\n1; 6000 N !\n");
  i64 end = 0;
  EXPECT_EQ(next(end), "FUNCTION F80" + std::string(80 - 14, ' ') + "X");
  EXPECT_EQ(fresh().find("Line longer"), std::string::npos);
  EXPECT_EQ(next(end), "FUNCTION F81" + std::string(80 - 13, ' ') + "Y");
  EXPECT_EQ(end, 83);
  std::string out = fresh();
  EXPECT_TRUE(has(out, "Line longer than 80 character in database, starting with")) << out;
  EXPECT_TRUE(has(out, eighty_one)) << out;
  EXPECT_EQ(next(end), "Z");
  EXPECT_EQ(next(end), bang_85.substr(1, 82));
  EXPECT_EQ(end, 86);
  EXPECT_EQ(next(end), "ELEMENT A B 1 2 3");
  // The next line joins one blank after the long line's last character.
  EXPECT_EQ(next(end), long_start.substr(1) + " 1; 6000 N");
  EXPECT_EQ(end, 133);
  EXPECT_EQ(count_of(fresh(), "Line longer than 80 character"), 2u);
  EXPECT_EQ(code(), 0);
}

TEST_F(RecordReader, LongLinesThatDoNotFitTheBufferAreRefused) {
  // A line of 150 characters into a buffer of 120: the record does not fit.
  read_from(" FUNCTION LONG 298.15 " + std::string(120, '1') + "; 6000 N !\n ELEMENT A B 1 2 3 !\n");
  i64 end = 0;
  const std::string record = next(end, 120);
  EXPECT_TRUE(record.starts_with("TOO LONG LINE ...")) << record;
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDB");
  EXPECT_TRUE(has(fresh(), "keyword with more than"));
}

TEST_F(RecordReader, RecordsLongerThanTheBufferAreRefused) {
  read_from(" FUNCTION LONG 298.15\n 1+\n 2+\n 3;\n 6000 N !\n");
  i64 end = 0;
  const std::string record = next(end, 100);
  EXPECT_TRUE(record.starts_with("TOO LONG LINE ...")) << record;
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDB");
  EXPECT_TRUE(has(fresh(), "keyword with more than"));
}

// Reading into a buffer that still holds an earlier record (here a buffer
// of "q") leaves the buffer as blanking it first and reading would: the
// whole buffer, its end position, its line count and its error.
TEST_F(RecordReader, ReadingIntoBlanksLeavesNothingOfTheBufferBefore) {
  struct Case {
    const char* what;
    std::string text;
    i64 size;
    i64 long_lines;
  };
  const Case cases[] = {
      {"lines joined, a comment skipped", " PARAMETER G(LIQ,A;0)\n   298.15 +1000;\n$ c\n   6000 N ! tail\n",
       kTdbRecordLength, 0},
      {"the end of the file", " ", kTdbRecordLength, 0},
      {"long-line mode", " A " + std::string(100, 'x') + " B !\n", 400, 1},
      {"a buffer narrower than a line", " ELEMENT A B 1 2 3 !\n", 60, 0},
      {"a line that does not fit", " FUNCTION LONG 298.15 " + std::string(120, '1') + "; 6000 N !\n", 120, 0},
      {"a record that does not fit", " FUNCTION LONG 298.15\n 1+\n 2+\n 3;\n 6000 N !\n", 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write("records.tdb", c.text);
    const auto size = static_cast<std::size_t>(c.size);
    ASSERT_TRUE(unit_open(kUnit, path, UnitAccess::read));
    std::string blank(size, ' ');
    i64 lines = 0;
    i64 end = 0;
    tdbrrc(kUnit, blank, lines, end, c.long_lines);
    const i64 error = code();
    reserr();
    unit_close(kUnit);

    ASSERT_TRUE(unit_open(kUnit, path, UnitAccess::read));
    std::string used(size, 'q');
    i64 used_lines = 0;
    i64 used_end = 0;
    read_record_into_blanks(kUnit, used, used_lines, used_end, c.long_lines);
    EXPECT_EQ(used, blank);
    EXPECT_EQ(used_end, end);
    EXPECT_EQ(used_lines, lines);
    EXPECT_EQ(code(), error);
    reserr();
    unit_close(kUnit);
  }
}

TEST_F(RecordReader, LongLineModeTakes160Characters) {
  const std::string line = " A " + std::string(100, 'x') + " B !";
  read_from(line + "\n");
  i64 end = 0;
  EXPECT_EQ(next(end, 2000, 1), "A " + std::string(100, 'x') + " B");
  EXPECT_EQ(fresh().find("Line longer"), std::string::npos);
}

TEST_F(RecordReader, NamesMatchExactlyOrByTheirPhaseTypeSuffix) {
  const std::string table[] = {fixed_width("LIQUID:L", 24), fixed_width("FCC_A1", 24),
                               fixed_width("FCC_A2", 24), fixed_width("LIQUIDX", 24)};
  // The scan's exact look-up: one character beyond the name.
  EXPECT_EQ(ncompe("FCC_A1", table, 1, 4, 7, 0), 2);
  EXPECT_EQ(ncompe("FCC", table, 1, 4, 4, 0), 0);
  EXPECT_EQ(ncompe("LIQUID", table, 1, 4, 7, 0), 0);
  // With the flag: the ":" suffix, one abbreviation, or an ambiguous one.
  EXPECT_EQ(ncompe("LIQUID", table, 1, 3, 6, 1), 1);
  EXPECT_EQ(ncompe("LIQ", table, 1, 3, 3, 1), 1);
  EXPECT_EQ(ncompe("LIQ", table, 1, 4, 3, 1), -5);
  EXPECT_EQ(ncompe("FCC", table, 1, 4, 3, 1), -5);
}

// The fields of a record as long as the reader's buffer: each item kept to
// its width without its trailing blanks, the position left on its
// terminator, the default where the record has nothing more.
TEST_F(RecordReader, RecordItemsAreCutToTheirWidth) {
  std::string record(static_cast<std::size_t>(kTdbRecordLength), ' ');
  record.replace(0, 40, " SPECIES ALONGNAMEOFTWELVE,AL2O3  REST  ");
  i64 pos = 0;
  EXPECT_EQ(tdbitem::next(record, pos), "SPECIES");
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(tdbitem::next(record, pos, 1, ";", 8), "ALONGNAM");
  EXPECT_EQ(pos, 27);  // the comma
  EXPECT_EQ(tdbitem::next(record, pos, 1, ";", 3), "AL2");
  i64 rest = pos;
  EXPECT_EQ(tdbitem::next(record, rest, 5, ";", 256), "REST");
  EXPECT_EQ(tdbitem::next(record, pos, 5, ";", 3), "RES");
  EXPECT_EQ(tdbitem::next(record, pos), ";");
}

// A keyed random file: one, two and three record entries in key order.
TEST_F(RecordReader, KeyedRandomFileEntriesSpanOneToThreeRecords) {
  auto rec = [](char span, const std::string& text) {
    return fixed_width(std::string(1, span) + text, 80) + "\n";
  };
  const std::string two_a = "GBB" + std::string(73, ' ') + "AB";
  const std::string three_a = "GCC" + std::string(73, ' ') + "CD";
  std::string file = rec(' ', "9");
  file += rec('0', "GAA 298.15 +1; 6000 N !");
  file += rec('/', two_a);
  file += rec('2', "XYZ 6000 N !");
  file += rec('.', three_a);
  file += rec('2', std::string(77, 'm'));
  file += rec('3', "END 6000 N !");
  file += rec(' ', "GDD 1; 6000 N !");
  file += rec(' ', "GEE 2; 6000 N !");
  const std::string path = write("keyed.tdb", file);
  tdb_open_random_file(58, path);
  ASSERT_EQ(code(), 0);
  std::string text;
  EXPECT_EQ(tdbbtr(58, "GAA", 0, text), 0);
  EXPECT_TRUE(text.starts_with("GAA 298.15 +1; 6000 N !")) << text;
  EXPECT_EQ(tdbbtr(58, "GBB", 0, text), 0);
  // The second part overwrites the last two characters of the first.
  EXPECT_EQ(text.substr(0, 3), "GBB");
  EXPECT_EQ(text.substr(77, 12), "XYZ 6000 N !");
  EXPECT_EQ(tdbbtr(58, "GCC", 0, text), 0);
  EXPECT_EQ(text.substr(77, 77), std::string(77, 'm'));
  EXPECT_EQ(text.substr(154, 12), "END 6000 N !");
  EXPECT_EQ(tdbbtr(58, "GEE", 0, text), 0);
  EXPECT_TRUE(text.starts_with("GEE 2;"));
  EXPECT_EQ(tdbbtr(58, "GDD", 0, text), 0);
  EXPECT_EQ(tdbbtr(58, "GAB", 0, text), 1000);
  EXPECT_EQ(tdbbtr(58, "GZZ", 0, text), 1000);
  EXPECT_EQ(code(), 0);
  unit_close(58);

  const std::string empty = write("empty.tdb", "");
  tdb_open_random_file(58, empty);
  EXPECT_EQ(tdbbtr(58, "GAA", 0, text), 1000);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "WHEN READING BINARY FILE");
}

TEST_F(RecordReader, NumberedEntriesJoinRecords78CharactersApart) {
  const std::string first = "F12T 298.15 " + std::string(66, 'a') + "QQ";
  ASSERT_EQ(first.size(), 80u);
  const std::string file = fixed_width("header", 80) + "\n" + first + "\n" +
                           fixed_width("+5; 6000 N ! rest", 80) + "\n";
  tdb_open_random_file(58, write("numbered.tdb", file));
  std::string text;
  ASSERT_EQ(tdb_read_numbered_entry(58, 2, text), 0);
  EXPECT_EQ(std::string(trim_blanks(text)), first.substr(0, 78) + "+5; 6000 N");
  EXPECT_EQ(tdb_read_numbered_entry(58, 1, text), 1000);  // not a function
  EXPECT_EQ(tdb_read_numbered_entry(58, 9, text), 1000);
}

}  // namespace
}  // namespace vn::testing
