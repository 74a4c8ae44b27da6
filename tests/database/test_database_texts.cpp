// Texts that a database carries besides its definitions: references,
// assessed systems, options, information, and the code name of a file.
#include <gtest/gtest.h>

#include "database_fixture.hpp"

namespace vn::testing {
namespace {

// Opens small databases written by each fixture test and checks the texts they carry besides their
// definitions. The fixture's helper puts the given records into TEXTS and opens it; PLAIN carries
// no such texts and serves for the answers when a list is absent. The tests then call the query
// functions, which read the tables filled by the last opening, so the order of opening and asking
// matters. Printed output is taken with fresh(), often called once beforehand to drop what the
// opening wrote. The code name test at the end needs only a path, no database.
class DatabaseTexts : public DatabaseTest {
 protected:
  // TEXTS is not read again while it is the current database, so a second call within one test
  // needs another database opened in between. The assertion at the end leaves only this helper,
  // not the calling test.
  void open_with(const std::string& records) {
    write("vn_initd.tdb", "TEXTS texts.tdb Database with texts !\nPLAIN plain.tdb Plain !\n");
    write("texts.tdb", " ELEMENT VA VACUUM 0 0 0 !\n" + records + " ENDOFFILE !\n");
    write("plain.tdb", " ELEMENT VA VACUUM 0 0 0 !\n");
    open(-1, "TEXTS");
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(DatabaseTexts, ReferencesAreNumberedAcrossTheListAndItsAdditions) {
  open_with(
      " LIST_OF_REFERENCES\n NUMBER SOURCE\n REF1 'First, with  blanks'\n"
      " REF2 'Second' !\n ADD_REFERENCES REF3 'Third' REF4 'Fourth' !\n");
  EXPECT_EQ(nihad.count, 4);
  EXPECT_EQ(tdbwrk[tdbh::kReferenceCount], 4);
  std::string ref;
  i64 length = 0;
  for (i64 k = 1; k <= 4; ++k) {
    tdbxref(k, ref, length);
    EXPECT_EQ(ref, fixed_width("REF" + std::to_string(k), 10));
    // The length is that of the reference name, 4 for REF1, and not of its quoted text, which
    // differs from one reference to the next.
    EXPECT_EQ(length, 4);
  }
  tdbxref(0, ref, length);
  EXPECT_EQ(ref, "UNKNOWN");
  EXPECT_EQ(length, -1);
  tdbxref(5, ref, length);
  EXPECT_EQ(length, -1);
  std::string text(40, '.');
  // The position counts from 1 and comes back on the last character written: the quoted text has
  // 21 characters, so 3 becomes 3 + 21 - 1 = 23 and the dots on both sides stay.
  i64 pos = 3;
  tdblsr(1, pos, text);
  EXPECT_EQ(text.substr(0, 24), "..'First, with  blanks'.");
  EXPECT_EQ(pos, 23);
  pos = 1;
  tdblsr(4, pos, text);
  EXPECT_EQ(text.substr(0, 8), "'Fourth'");
  std::string small(5, ' ');
  pos = 1;
  // The same 21 characters do not fit into 5, which gives an error instead of a shortened text.
  tdblsr(1, pos, small);
  EXPECT_EQ(code(), 1668);
  EXPECT_EQ(message(), "To much reference text");
  reserr();
  i64 number = 0;
  i64 percent = -1;
  tdbspl(number, percent);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(percent, 0);
}

TEST_F(DatabaseTexts, AListWithoutSourceIsReadFromColumn7) {
  open_with("");
  // Without the word SOURCE the first six characters, ABCDEF, are passed over and the list begins
  // at R1.
  tdbrfl("ABCDEFR1 'one' R2 'two'", 0, tdbwrk.ws());
  std::string ref;
  i64 length = 0;
  tdbxref(1, ref, length);
  EXPECT_EQ(std::string(trim_blanks(ref)), "R1");
  tdbxref(2, ref, length);
  EXPECT_EQ(std::string(trim_blanks(ref)), "R2");
  EXPECT_EQ(nihad.count, 2);
}

TEST_F(DatabaseTexts, AssessedSystemsAreFoundWithTheirReferences) {
  open_with(" ASSESSED_SYSTEMS CR-NI FE-CR(REF7) !\n ADD_ASSESSED_SYSTEMS FE-NI(REF2) AL-FE !\n");
  // FE-CR is listed, but with a reference, and gets the same -1 as the unlisted AL-NI; tdbasx
  // below tells the two apart with 2 and -1.
  EXPECT_EQ(tdbass("FE-CR"), -1);
  EXPECT_EQ(tdbass("CR-NI"), 1);
  EXPECT_EQ(tdbass("AL-FE"), 1);
  EXPECT_EQ(tdbass("AL-NI"), -1);
  std::string reference(10, '#');
  EXPECT_EQ(tdbasx("FE-CR", reference), 2);
  EXPECT_EQ(reference, fixed_width("REF7", 10));
  EXPECT_EQ(tdbasx("fe-ni", reference), 2);
  EXPECT_EQ(std::string(trim_blanks(reference)), "REF2");
  EXPECT_EQ(tdbasx("CR-NI", reference), 1);
  // A system without a reference blanks the buffer, so REF2 from the call before does not linger.
  EXPECT_EQ(reference, std::string(10, ' '));
  EXPECT_EQ(tdbasx("NI-ZN", reference), -1);
  fresh();
  tdblas(kOut);
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "The following assessed systems")) << out;
  EXPECT_TRUE(has(out, "CR-NI FE-CR FE-NI AL-FE")) << out;
  EXPECT_FALSE(has(out, "REF")) << out;
  std::string text(100, ' ');
  i64 length = 0;
  tdbeas(text, length);
  EXPECT_TRUE(has(text, "CR-NI FE-CR FE-NI AL-FE")) << text;
  EXPECT_GT(length, lens(text));

  open(-1, "PLAIN");
  // Zero means that the database has no list at all, unlike -1 for a system missing from a list.
  EXPECT_EQ(tdbass("CR-NI"), 0);
  EXPECT_EQ(tdbasx("CR-NI", reference), 0);
  tdbeas(text, length);
  EXPECT_EQ(length, -1);
  fresh();
  tdblas(kOut);
  EXPECT_TRUE(has(fresh(), "No list of assessed systems in this database"));
}

TEST_F(DatabaseTexts, LongListsOfAssessedSystemsBreakBetweenSystems) {
  std::string records = " ASSESSED_SYSTEMS";
  std::vector<std::string> systems;
  for (int k = 0; k < 40; ++k) {
    std::string system(1, 'S');
    system += std::to_string(k);
    system += "-T";
    system += std::to_string(k);
    systems.push_back(system);
    records += ' ';
    records += systems.back();
    if (k % 3 == 0) records += std::string("(R") + std::to_string(k) + ")";
    if (k % 5 == 4) records += "\n";
  }
  open_with(records + " !\n");
  fresh();
  tdblas(kOut);
  const std::vector<std::string> lines = lines_of(fresh());
  ASSERT_GT(lines.size(), 4u);
  std::string joined;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_LE(lines[k].size(), 78u) << lines[k];
    EXPECT_EQ(lines[k].find('('), std::string::npos) << lines[k];
    // The added blank lets a name at the end of a line match below. A name broken over two lines
    // would get the blank inside it and not be found.
    joined += lines[k] + " ";
  }
  // The blanks around the name keep S1-T1 from being found within S1-T11.
  for (const std::string& s : systems) EXPECT_TRUE(has(joined, " " + s + " ")) << s << "\n" << joined;
}

TEST_F(DatabaseTexts, OptionNamesAndValues) {
  open_with(" OPTIONS /A1(X(1)) /B2(Y(2)) /C3(Z(3)) !\n OPTIONS /TMAX(T(1000) P(1,2)) /EMPTY()"
            " /BAD(T(1000 P(1)) !\n");
  std::vector<std::string> names;
  // The count goes in as the room for names and comes back as the number filled. With room for 3
  // of the 6 options, the last place goes to the "...more" mark.
  i64 count = 3;
  tdbopl(count, names);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "B2", "...more"}));
  count = 10;
  tdbopl(count, names);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(names[3], "TMAX");

  std::string first;
  double v[2] = {0, 0};
  std::vector<std::string> codes;
  std::vector<double> values;
  count = 5;
  tdbopx("TMAX", first, v, count, codes, values);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(first, "T");
  EXPECT_DOUBLE_EQ(v[0], 1000.0);
  // A single value, as in T(1000), fills both places of the pair, while P(1,2) gives 1 and 2.
  EXPECT_DOUBLE_EQ(v[1], 1000.0);
  EXPECT_EQ(codes[0], "P");
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_DOUBLE_EQ(values[1], 2.0);
  count = 5;
  tdbopx("EMPTY", first, v, count, codes, values);
  EXPECT_EQ(count, -1);
  count = 5;
  tdbopx("NOSUCH", first, v, count, codes, values);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(code(), 0);
  count = 5;
  // BAD opens three parentheses and closes two. Opening the database and listing the names pass
  // over this; the error comes only when the option's values are read.
  tdbopx("BAD", first, v, count, codes, values);
  EXPECT_EQ(code(), 1311);
  EXPECT_EQ(message(), "SYNTAX ERROR IN DATABASE OPTION");
}

TEST_F(DatabaseTexts, InformationTextsAreWrittenByKind) {
  open_with(" DATABASE_INFORMATION First line'second line !\n VERSION_DATE 2025-01-01 !\n");
  // Opening also prints the version text, which would spoil the check below that kind 1 leaves out
  // 2025.
  fresh();
  tdbwdi(kOut, 1, "Database with texts", tdbwrk.ws());
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "Current database: Database with texts\n")) << out;
  EXPECT_TRUE(has(out, "First line\n")) << out;
  EXPECT_TRUE(has(out, "second line")) << out;
  EXPECT_FALSE(has(out, "2025")) << out;
  tdbwdi(kOut, 2, "Database with texts", tdbwrk.ws());
  EXPECT_TRUE(has(fresh(), "2025-01-01"));
  open(-1, "PLAIN");
  fresh();
  tdbwdi(kOut, 1, "Plain", tdbwrk.ws());
  EXPECT_TRUE(has(fresh(), "This database does not support the DATABASE_INFORMATION command"));
}

TEST_F(DatabaseTexts, ReferenceTextsComeFromTheReferenceFileOrTheOwnList) {
  const std::string refs = write("refs.REF", fixed_width("One", 80) + "\n" + fixed_width("Two", 80) +
                                                 "\n" + fixed_width("&two b", 80) + "\n" +
                                                 fixed_width("&two c", 80) + "\n" +
                                                 fixed_width("Three", 80) + "\n");
  open_with(" REFERENCE_FILE " + refs + " !\n");
  std::string text(1500, ' ');
  i64 pos = 0;
  // References are numbered by line of the file. Number 2 takes its line and the two continuation
  // lines starting with &, 3 * 80 = 240 characters, so "Three" is number 5.
  tdbgrt(2, text, pos);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(pos, 240);
  EXPECT_EQ(text.substr(0, 3), "Two");
  EXPECT_EQ(text.substr(80, 6), "&two b");
  EXPECT_EQ(text.substr(160, 6), "&two c");
  pos = 0;
  tdbgrt(5, text, pos);
  EXPECT_EQ(pos, 80);
  EXPECT_EQ(text.substr(0, 5), "Three");
  tdbgrt(6, text, pos);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "NO SUCH REFERENCE");
  reserr();
  // A small buffer takes what fits with room to spare.
  std::string small(200, ' ');
  pos = 0;
  tdbgrt(2, small, pos);
  // Two lines would fill 160 of the 200 characters, yet only the first is taken.
  EXPECT_EQ(pos, 80);
  pos = 0;
  tdbgrt(-1, text, pos);
  EXPECT_EQ(tdbwrk[tdbwrk[tdbh::kReferenceFile]], 0);
  // The file is opened again when it is needed.
  pos = 0;
  tdbgrt(1, text, pos);
  EXPECT_EQ(text.substr(0, 3), "One");

  // A database with its own list (another database first: the current one
  // chosen again is not read again).
  open(-1, "PLAIN");
  open_with(" LIST_OF_REFERENCES NUMBER SOURCE R1 'Own one' R2 'Own two' !\n");
  // Here the position is the count of characters already used: the 9 characters start at index 10
  // and leave it at 19.
  pos = 10;
  tdbgrt(2, text, pos);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(text.substr(10, 9), "'Own two'");
  EXPECT_EQ(pos, 19);
  // Neither a file nor a list.
  open(-1, "PLAIN");
  tdbgrt(1, text, pos);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDBGRT");
  EXPECT_EQ(message(), "NO REFERENCE FILE");
}

TEST(DatabaseCodeName, IsTheFileNameWithoutFolderExtensionAndSetupPart) {
  // The name ends at the last dot, so b.c.tdb keeps B.C, and a dot only in the folder leaves an
  // empty name. SETUP and a bare SET are both cut off, and lower case becomes upper case.
  for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{
           {"/data/db/STEEL7SETUP.TDB", "STEEL7"},
           {"C:\\DB\\ALLOY.TDB", "ALLOY"},
           {"/data/db/PLAIN", "PLAIN"},
           {"/data/x.y/PLAIN", ""},
           {"/data/db/solder.tdb", "SOLDER"},
           {"/data/db/NISET.TDB", "NI"},
           {"/a/b.c.tdb", "B.C"}}) {
    EXPECT_EQ(tdbgcn(path), name) << path;
  }
}

}  // namespace
}  // namespace vn::testing
