// PostScript documents and their number formatting.
#include <sys/stat.h>

#include <fstream>

#include "common/test_helpers.hpp"
#include "driver_fixture.hpp"

// The login name the drivers see: the system's unless a test sets one.
namespace {
// Checks the PostScript drivers character by character: whole documents made through seldef,
// bgnplt, endplt and rlsdev, then single driver operations after start() whose output drawn()
// hands back, and last the number and line formatting. Because the header names the user,
// vn::getusername is defined here; it answers with login_name when that is set and otherwise
// passes the call on to the next definition. login_name is global, so DriverTest clears it after
// each test. The order of operations within a test matters, since the drivers keep path, line
// type, font and page from call to call.
std::optional<std::string> login_name;
}

namespace vn {
std::string getusername() {
  if (login_name) return *login_name;
  using Fn = std::string (*)();
  // The string is the mangled name of this very function, so it has to change with the function's
  // name, namespace or signature. The lookup runs once, at the first call without a set name.
  static const Fn system_query = testing::next_definition<Fn>("_ZN2vn11getusernameB5cxx11Ev");
  return system_query();
}
}  // namespace vn

namespace vn::testing {
namespace {

// The PostScript entries, with the login name set back after each test.
class DriverTest : public StreamDriverTest {
 protected:
  void TearDown() override {
    login_name.reset();
    StreamDriverTest::TearDown();
  }
};

TEST_F(DriverTest, WholeDocumentFromSelectionToRelease) {
  login_name = "tester";
  const std::string file = path("t.ps");
  i64 unit = 6, status = 9;
  seldef(5, file, unit, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(unit, 0);
  bgnplt();
  endplt();
  rlsdev();
  const std::string text = read_file(file);
  auto lines = lines_of(text);
  ASSERT_GT(lines.size(), 60u);
  EXPECT_EQ(text.substr(text.size() - 8), "%%EOF\n\x04\n");
  // Date and time: yyyy.mm.dd:hh.mm with leading zeros.
  const std::string date = lines[6].substr(16);
  ASSERT_EQ(date.size(), 16u) << lines[6];
  for (std::size_t k = 0; k < date.size(); ++k) {
    const char expected = k == 4 || k == 7 || k == 13 ? '.' : k == 10 ? ':' : '0';
    if (expected == '0') {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[k]))) << date;
    } else {
      EXPECT_EQ(date[k], expected) << date;
    }
  }
  lines[6] = "%%CreationDate: DATE";

  const std::vector<std::string> head = {
      "%!PS",
      "%%BoundingBox: 0 0 596 843",
      "%%Title: Diagram",
      "%%Pages: 1",
      "%%Creator: ",
      "%%For: tester",
      "%%CreationDate: DATE",
      "%%Orientation: ",
      "%%EndComments",
      "%%BeginProlog",
      "/PlotDict 200 dict def PlotDict begin",
      " /rxy {transform itransform}def",
      " /m {rxy/ym exch store/xm exch store xm ym moveto}def",
      " /l {rxy lineto}def",
      " /s {stroke}def",
      " /sd {setdash}def",
      " /slw {setlinewidth}def",
      " %AxisSyncMark ---------------------------------"};
  // This form of std::equal takes no end for the second range; the check for more than 60 lines
  // above keeps it within bounds.
  ASSERT_TRUE(std::equal(head.begin(), head.end(), lines.begin()));

  const auto end_prolog = std::find(lines.begin(), lines.end(), "%%EndProlog");
  ASSERT_NE(end_prolog, lines.end());
  EXPECT_EQ(*(end_prolog - 1), "end");
  for (auto it = lines.begin() + static_cast<long>(head.size()); it != end_prolog; ++it) {
    EXPECT_FALSE(it->empty());
    EXPECT_LE(it->size(), 80u);
  }
  const std::vector<std::string> tail = {
      "%%EndProlog",
      "%%BeginSetup",
      "gsave",
      "newpath",
      "0     0 moveto",
      "0   842 lineto",
      "595 842 lineto",
      "595   0 lineto",
      "closepath clip %limit output rectangle",
      "newpath",
      "0     0 moveto",
      "0   842 lineto",
      "595 842 lineto",
      "595   0 lineto",
      "closepath",
      " 1.000  1.000  1.000 setrgbcolor fill %background color",
      ".0 .0 .0 setrgbcolor",
      " 20 150 translate",
      " 0 rotate",
      " 0.25 0.25 scale",
      " 1 setlinejoin",
      " newpath",
      "%%EndSetup",
      "%%Page: Diagram 1",
      "PlotDict begin",
      "/saveSETUP{/SETUP save D}bd",
      "saveSETUP",
      "showpage",
      "%%Trailer",
      "end % of PlotDict",
      "grestore",
      "%%EOF",
      "\x04"};
  EXPECT_EQ(std::vector<std::string>(end_prolog, lines.end()), tail);
}

TEST_F(DriverTest, UserLineWithoutLoginAndTheFooter) {
  login_name = "";
  std::memcpy(gdprog.program.c.data(), "   ", 3);
  start(gdpsp);
  std::string header = out_.text();
  EXPECT_TRUE(has(header, "\n%%For:\n"));
  EXPECT_TRUE(has(header, "\n%%Creator:\n"));
  gdprog.program.c.fill('\0');

  login_name = "ab";
  gdprog.footer = 1;
  std::memcpy(gdori.c.data(), "Landscape", 9);
  start(gdpsl);
  // out_ collects the documents of the whole test, so the new one begins where the first one
  // ended.
  header = out_.text().substr(header.size());
  EXPECT_TRUE(has(header, "\n%%Orientation: Landscape\n"));
  EXPECT_TRUE(has(header, " 55 775 translate\n 270 rotate\n"));
  // The text sought is 28 characters long, with ab padded to 8 columns; 24 columns of date follow,
  // so the closing bracket stands at offset 52.
  const auto at = header.find(" (output by user ab      on ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(header.substr(at + 28 + 24, 6), ")show\n");  // the date in 24 columns
  start(gdpstx);  // never a footer on the LaTeX entry
  EXPECT_FALSE(has(out_.text().substr(out_.text().rfind("%!PS")), "output by user"));
  EXPECT_TRUE(has(out_.text().substr(out_.text().rfind("%!PS")), "480 450 lineto"));
  gdprog.footer = 0;
  gdori.c.fill('\0');
}

TEST_F(DriverTest, FastVariantDrawsWithoutTheDeviceRoundTrip) {
  start(gdpslf);
  const std::string text = out_.text();
  EXPECT_FALSE(has(text, " /rxy {transform itransform}def\n"));
  EXPECT_TRUE(has(text, " /m {/ym exch store/xm exch store xm ym moveto}def\n /l {lineto}def\n"));
  // The header brings no rxy here, so the prolog puts an empty one in its place and the procedures
  // that call it still run.
  EXPECT_TRUE(has(text, "\n/rxy where {pop} {/rxy {} def} ifelse\n"));  // for rm and rl
}

TEST_F(PlotTest, CharacteristicsOfTheEntries) {
  const struct {
    PlotDriver entry;
    double x, y, bits;
  } cases[] = {{gdpsp, 18, 22, 2823},  {gdpsl, 26, 17, 2823}, {gdpspc, 18, 22, 839},
               {gdpslc, 26, 17, 839}, {gdpslf, 26, 17, 2055}, {gdpstx, 18, 22, 2823}};
  for (const auto& c : cases) {
    double a1[8] = {}, a2[1] = {5};
    c.entry(7, a1, a2);
    const double expected[8] = {4242, c.x, c.y, 120, 120, 21, c.bits, 1};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(a1[k], expected[k]) << k;
    EXPECT_EQ(a2[0], 0.0);
  }
}

TEST_F(DriverTest, PositionsBecomeUnitsTruncatedAfterAddingAHalf) {
  start(gdpsp);
  // One centimetre is 120 units, and 0.5 is added before cutting towards zero: 0.004 gives 0.98
  // and so 0, 0.005 gives 1.1 and so 1, and -1 gives -119.5 and so -119.
  const struct {
    double cm;
    const char* unit;
  } cases[] = {{-0.001, "0"}, {0.004, "0"}, {0.005, "1"}, {1.0, "120"}, {-1.0, "-119"}};
  for (const auto& c : cases) {
    op(3, 2, 2);
    op(4, c.cm, 2);
    EXPECT_EQ(drawn(), std::string("s\n240 240 m\n") + c.unit + " 240 l\n") << c.cm;
  }
}

TEST_F(DriverTest, PathsStartLazilySkipRepeatsAndSplitAfter201Segments) {
  start(gdpsp);
  op(3, 1, 1);
  EXPECT_EQ(drawn(), "");
  // A move is held back until a draw needs it. The first draw to the pen's own point is written as
  // a line of no length; the same draw again is skipped.
  op(4, 1, 1);
  EXPECT_EQ(drawn(), "s\n120 120 m\n120 120 l\n");
  op(4, 1, 1);
  EXPECT_EQ(drawn(), "");

  op(3, 0, 0);
  // Each step of 0.01 cm is 1.2 units, so no two points fall together and none is skipped. After
  // the 201st segment, at 241.7 cut to 241, the path is stroked and begun again there, leaving 49.
  for (int k = 1; k <= 250; ++k) op(4, k * 0.01, 0);
  const auto lines = lines_of(drawn());
  ASSERT_EQ(lines.size(), 2u + 201u + 2u + 49u);
  EXPECT_EQ(lines[0], "s");
  EXPECT_EQ(lines[1], "0 0 m");
  EXPECT_EQ(lines[202], "241 0 l");
  EXPECT_EQ(lines[203], "s");
  EXPECT_EQ(lines[204], "241 0 m");
  EXPECT_EQ(lines[253], "300 0 l");
}

TEST_F(DriverTest, PagesAfterTheFirstEndTheOneBefore) {
  start(gdpsp);
  op(2);
  EXPECT_EQ(drawn(), "");
  op(3, 0, 0);
  op(4, 1, 0);
  drawn();
  // SETUP restore takes back what the page changed and saveSETUP stores the state anew, so the
  // next page starts like the first.
  op(2);
  EXPECT_EQ(drawn(), "s\nshowpage clear\nSETUP restore\nsaveSETUP\n");
}

TEST_F(DriverTest, LineTypesAndQueries) {
  start(gdpsp);
  op(3, 1, 1);
  op(4, 2, 1);
  drawn();
  double a1[2] = {7, 0}, a2[2] = {0, 1};
  // PostScript applies dash and width when it strokes, so the path in hand is stroked before they
  // change, and a new one is begun at the pen, (2, 1) or 240 120.
  gdpsp(8, a1, a2);
  EXPECT_EQ(drawn(), "s [3 6] 0 sd 1.5 slw\n240 120 m\n");  // the line goes on
  EXPECT_EQ(postps.printer_colour, 7);
  a1[0] = 12;
  gdpsp(8, a1, a2);
  EXPECT_EQ(a2[1], 7.0);  // the previous line type
  EXPECT_TRUE(drawn().starts_with("s [] 0 sd 0.01 slw\n"));
  postps.printer_colour = 3;
  a2[0] = 1;
  gdpsp(8, a1, a2);
  EXPECT_EQ(a1[0], 12.0);
  EXPECT_EQ(drawn(), "");
  EXPECT_EQ(postps.printer_colour, 3);
  op3(10, 255, 0, 0);  // no colour definition on a line-type entry
  EXPECT_EQ(gdcolr.colour(21), 0);
}

TEST_F(DriverTest, UserDefinedColour) {
  start(gdpspc);
  double a1[2] = {21, 0}, a2[2] = {0, 1};
  gdpspc(8, a1, a2);
  EXPECT_EQ(drawn(), "s 0. 0. 0. setrgbcolor [] 0 sd 3.0 slw\n");
  // Operation 10 takes red, green and blue from 0 to 255 in b2, hence three elements, and returns
  // the number 21 in b1[0]. It writes nothing; the colour reaches the page with the next operation
  // 8, where 128 becomes 128 / 255 = 0.502.
  double b1[2] = {0, 0}, b2[3] = {0, 128, 255};
  gdpspc(10, b1, b2);
  EXPECT_EQ(b1[0], 21.0);
  EXPECT_EQ(drawn(), "");
  EXPECT_EQ(gdcolr.colour(21), makrgb(0, 128, 255));
  gdpspc(8, a1, a2);
  EXPECT_EQ(drawn(), "s  0.000  0.502  1.000 setrgbcolor [] 0 sd 3.0 slw\n");
  a1[0] = 3;
  gdpspc(8, a1, a2);
  EXPECT_EQ(drawn(), "s 0. 1. 0.  setrgbcolor [] 0 sd 3.0 slw\n");
  a1[0] = 22;
  gdpspc(8, a1, a2);
  EXPECT_EQ(drawn(), "s 1. 1. 1. setrgbcolor [] 0 sd 3.0 slw\n");
}

TEST_F(DriverTest, FillsNeedThreePoints) {
  start(gdpsp);
  double x[3] = {0, 1, 1}, y[3] = {0, 0, 1};
  // A fill is operation 1024 plus the point count. Three points are written with the first one
  // repeated before closepath.
  gdpsp(1026, x, y);
  EXPECT_EQ(drawn(), "");
  gdpsp(1027, x, y);
  EXPECT_EQ(drawn(), "0 0 m\n120 0 l\n120 120 l\n0 0 l\nclosepath fill\n");
}

TEST_F(DriverTest, HardwareText) {
  start(gdpsp);
  op(3, 1, 0.5);
  double a1[2] = {10, 0}, a2[2] = {0.35, 0};
  gdpsp(11, a1, a2);
  EXPECT_EQ(drawn(), "  9 ndFnt  9 niFnt 70 rsFnt\n");
  gdpsp(11, a1, a2);
  EXPECT_EQ(drawn(), "");
  a1[0] = 12;
  a2[0] = 90;
  gdpsp(11, a1, a2);
  // The flag 1 opens the string at the pen, (1, 0.5) or 120 60, in a system turned by the angle of
  // 90 set above; -1 closes it, shows it and restores the state.
  for (const auto& [k, c] : {std::pair{1.0, 'H'}, {0.0, 'i'}, {-1.0, 'i'}}) {
    a1[0] = k;
    a1[1] = c;
    gdpsp(11, a1, a2);
  }
  EXPECT_EQ(drawn(),
            "s\n120 60 m\ngsave currentpoint translate\n90 rotate\n(Hi)show\ngrestore\n");
  a1[0] = 13;
  gdpsp(11, a1, a2);
  EXPECT_DOUBLE_EQ(a2[0], 69.99999999999999);
  a1[0] = 15;
  gdpsp(11, a1, a2);
  i64 code = 0;
  std::string name, message(40, ' ');
  EXPECT_TRUE(sg3err(code, name, message));
  EXPECT_EQ(code, 8888);
  EXPECT_EQ(std::string(trim_blanks(name)), "GDPSP");
  EXPECT_EQ(std::string(trim_blanks(message)), "Warning! Illegal option.");
  EXPECT_EQ(drawn(), " *** ERROR  8888 IN GDPSP: Warning! Illegal option.\n");  // error unit
}

TEST_F(DriverTest, PassThroughText) {
  start(gdpsp);
  for (const auto& [mode, c] : {std::pair{1.0, 'a'}, {0.0, 'b'}, {-1.0, 'c'}}) {
    double a1[2] = {mode, static_cast<double>(c)}, a2[1] = {0};
    gdpsp(12, a1, a2);
  }
  EXPECT_EQ(drawn(), "abc\n");
}

TEST_F(PlotTest, GhostscriptRendersEveryPostScriptDevice) {
  const std::string bin = path("bin");
  std::filesystem::create_directories(bin);
  // This gs overwrites its log instead of appending, so each round reads only its own document.
  std::ofstream(bin + "/gs") << "#!/bin/sh\ncat > \"$FAKE_LOG\"\n";
  ::chmod((bin + "/gs").c_str(), 0755);
  EnvOverride path_env("PATH", bin + ":/usr/bin:/bin");
  EnvOverride log_env("FAKE_LOG", path("log"));
  for (i64 device : {5, 6, 16, 17, 20}) {
    UnitCapture out(kStdoutUnit);
    UnitInput in(kStdinUnit, "\n");
    i64 unit = 0, status = 9;
    seldef(device, "gs", unit, status);
    ASSERT_EQ(status, 0) << device;
    bgnplt();
    endplt();
    rlsdev();
    const std::string text = read_file(path("log"));
    EXPECT_TRUE(text.starts_with("/showpage { copypage initgraphics } def\n%!PS\n")) << device;
    EXPECT_TRUE(text.ends_with("%%EOF\n\x04\n")) << device;
    EXPECT_FALSE(error_pending());
  }
}

TEST(PostScriptNumbers, SignificantDigits) {
  // The digits are rounded before the notation is chosen: 9999.97 at 5 digits becomes 10000 and so
  // 1E+04, while 9.99996 becomes 10. A request for 20 digits gives 15, a zero before the point is
  // dropped, and 0.004 stays plain where 0.0009 takes an exponent.
  const struct {
    double value;
    i64 digits, sign;
    const char* text;
  } cases[] = {{68, 5, 0, "68"},
               {69.99999999999999, 5, 0, "70"},
               {0.5, 5, 0, ".5"},
               {0.004, 5, 0, ".004"},
               {0.0009, 5, 0, "9E-04"},
               {1234, 5, 0, "1234"},
               {12345, 5, 0, "1.2345E+04"},
               {123456, 5, 0, "1.2346E+05"},
               {-90, 5, 0, "-90"},
               {0, 5, 0, "0"},
               {0, 5, 1, "+0"},
               {2.5, 5, 1, "+2.5"},
               {9.99996, 5, 0, "10"},
               {9999.97, 5, 0, "1E+04"},
               {1.0 / 3.0, 20, 0, ".333333333333333"},
               {1.0 / 3.0, 15, 0, ".333333333333333"},
               {7, 0, 0, "7E+00"}};
  for (const auto& c : cases) {
    std::string field(20, ' ');
    i64 p = 1;
    wrirel(field, p, c.digits, c.sign, c.value);
    const std::string expected = c.text;
    EXPECT_EQ(field.substr(0, expected.size()), expected) << c.value;
    EXPECT_EQ(p, 1 + static_cast<i64>(expected.size())) << c.value;
  }
  std::string narrow(6, ' ');
  i64 p = 3;
  // Only four columns are left from column 3. The whole field turns to asterisks, the two columns
  // before p included, and p stays where it was.
  wrirel(narrow, p, 5, 0, 1.0);
  EXPECT_EQ(narrow, "******");
  EXPECT_EQ(p, 3);
}

TEST(PostScriptLines, TrailingBlanksDroppedAndBlankTextsEmpty) {
  ciosto();
  UnitCapture out(kStdoutUnit);
  double a1[1] = {0.0}, a2[1] = {0.0};
  gbzint('\0', "", a1, a2);
  strbuf(" 20 150 translate   ");
  strbuf("    ");
  strbuf("");
  // The ten digits of 1000000000 do not fit the field for a number and come out as nine asterisks.
  gdpsms(-5, 1000000000, 'l');
  gbempt();
  EXPECT_EQ(out.text(), " 20 150 translate\n\n-5 ********* l\n");
  gbbufr.output_unit = 0;
}

}  // namespace
}  // namespace vn::testing
