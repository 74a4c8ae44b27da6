// The output channel: names that lead to the screen, a file, a print
// command, a printer queue or Ghostscript. Fake gs, lpr and lp programs on
// PATH log their argument vector and their input.
#include <sys/stat.h>

#include <fstream>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

// Runs the output channel in a private folder where shell scripts named gs, lpr and lp stand first
// on PATH. Unless FAKE_MODE tells it to quit, a script appends its arguments and its input to the
// file in FAKE_LOG; tests send text through cfopn, cfprtf and cfcls and compare that log, a plain
// file or the captured standard output. SetUp makes the folder the current directory, so a
// relative name such as plot.ps lands where path() looks. TearDown has to leave the folder before
// the base class deletes it.
class ChannelTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    bin_ = path("bin");
    std::filesystem::create_directories(bin_);
    for (const char* program : {"gs", "lpr", "lp"}) {
      const std::string script = bin_ + "/" + program;
      // The script cuts the folder off its own path, so the log shows the bare program name. The
      // quit check stands before cat, so that in this mode the input stays unread.
      std::ofstream(script) << "#!/bin/sh\n"
                            << "if [ \"$FAKE_MODE\" = quit ]; then exit 3; fi\n"
                            << "echo \"argv: ${0##*/} $*\" >> \"$FAKE_LOG\"\n"
                            << "cat >> \"$FAKE_LOG\"\n";
      ::chmod(script.c_str(), 0755);
    }
    // The system folders stay on PATH because the scripts call cat; bin_ comes first so that an
    // installed gs or lpr is not run instead.
    path_ = std::make_unique<EnvOverride>("PATH", bin_ + ":/usr/bin:/bin");
    log_env_ = std::make_unique<EnvOverride>("FAKE_LOG", log());
    printcap_ = std::make_unique<EnvOverride>("PRINTCAP", path("printcap"));
    std::ofstream(path("printcap")) << "# laser|lp1: a comment\n"
                                    << " hidden|indented:\n"
                                    << "laser|lp0:\\\n\t:sd=/var/spool:\n";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    path_.reset();
    log_env_.reset();
    printcap_.reset();
    PlotTest::TearDown();
  }
  std::string log() const { return path("log"); }
  // Opens the channel for the name, writes the text and closes it.
  void send(const std::string& name, const std::string& text) {
    // A failed ASSERT leaves only send: the calling test goes on and compares a log or file that
    // was never written.
    ASSERT_TRUE(cfopn(name)) << name;
    for (char c : text) cfprtf(c);
    cfcls();
  }

  std::string bin_;
  std::filesystem::path previous_;
  std::unique_ptr<EnvOverride> path_, log_env_, printcap_;
};

TEST_F(ChannelTest, ScreenAnswersWriteToTheStandardOutputOthersToFiles) {
  for (const char* answer : {"SCREEN", "screen", "Screen", " ", ""}) {
    UnitCapture out(kStdoutUnit);
    i64 unit = 6, status = 9;
    seldef(5, answer, unit, status);
    ASSERT_EQ(status, 0) << answer;
    EXPECT_EQ(unit, 6);
    rlsdev();
    EXPECT_TRUE(out.text().starts_with("%!PS\n")) << answer;
  }
  // Near misses stay file names: sCREEN is none of the accepted spellings, and gsx, lpx and
  // laserjet merely begin like a program or printer.
  for (const char* answer : {"sCREEN", "plot.ps", "gsx", "lpx", "laserjet"}) {
    UnitCapture out(kStdoutUnit);
    send(answer, "data");
    EXPECT_EQ(read_file(path(answer)), "data") << answer;
    EXPECT_EQ(out.text(), "") << answer;
  }
  EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(ChannelTest, WindowDeviceOpensNoChannelAndKeepsTheAnswer) {
  UnitCapture out(kStdoutUnit);
  i64 unit = 0, status = 0;
  seldef(1, "SCREEN", unit, status);
  EXPECT_EQ(std::string(patch.view().substr(0, 7)), "SCREEN ");
  seldef(1, "plot.ps", unit, status);
  EXPECT_EQ(std::string(patch.view().substr(0, 8)), "plot.ps ");
  EXPECT_FALSE(std::filesystem::exists(path("plot.ps")));
  EXPECT_EQ(out.text(), "");
}

TEST_F(ChannelTest, PrintCommandsGetTheirArgumentVectors) {
  // The command as the standard output announces it: a printer of the list
  // as "lpr -P" and its name.
  const struct {
    // The script puts a blank between its name and its arguments, so without arguments argv ends
    // in that blank.
    std::string name, argv, announced;
  } cases[] = {{"printer", "argv: lpr ", "lpr"},
               {"lpr -Plaser", "argv: lpr -Plaser", "lpr -Plaser"},
               {"lp", "argv: lp ", "lp"},
               {"lp -d x.ps", "argv: lp -d x", "lp -d x"},  // the name is cut at its last "."
               {"laser", "argv: lpr -P laser", "lpr -P laser"},
               {"laser.ps", "argv: lpr -P laser", "lpr -P laser"},
               {"lp0", "argv: lpr -P lp0", "lpr -P lp0"}};
  for (const auto& c : cases) {
    std::filesystem::remove(log());
    UnitCapture out(kStdoutUnit);
    send(c.name, "page\n");
    EXPECT_EQ(read_file(log()), c.argv + "\npage\n") << c.name;
    EXPECT_EQ(out.text(), concat({" Sending to ", c.announced, "\n"})) << c.name;
    EXPECT_FALSE(error_pending()) << c.name;
  }
  // Comment and continuation lines of the printer list name no printer.
  EXPECT_EQ(is_printer("hidden"), "");
  EXPECT_EQ(is_printer("lp1"), "");
}

TEST_F(ChannelTest, NoShellSeesTheName) {
  UnitCapture out(kStdoutUnit);
  // The log joins the arguments with blanks and cannot show how the name was split; the absent
  // file x is what proves that touch never ran.
  send("lpr -Plaser; touch x", "p");
  EXPECT_EQ(read_file(log()), "argv: lpr -Plaser; touch x\np");
  EXPECT_FALSE(std::filesystem::exists(path("x")));
  // A printer name must be a plain name to reach a print command.
  std::ofstream(path("printcap"), std::ios::app) << "-x|a;b:\n";
  EXPECT_EQ(is_printer("-x"), "");
  EXPECT_EQ(is_printer("a;b"), "");
}

TEST_F(ChannelTest, GhostscriptGetsSaferAndKeepsPagesOnScreen) {
  for (const char* name : {"gs", "ghostscript", "gs.ps"}) {
    std::filesystem::remove(log());
    UnitCapture out(kStdoutUnit);
    UnitInput in(kStdinUnit, "");  // an empty answer ends the wait
    send(name, "page\n");
    EXPECT_EQ(read_file(log()),
              "argv: gs -dSAFER -\n/showpage { copypage initgraphics } def\npage\n")
        << name;
    EXPECT_EQ(out.text(), " Sending to gs - \n hit return to continue") << name;
  }
}

TEST_F(ChannelTest, MissingOrFailingProgramsGiveErrorsNotSignals) {
  EnvOverride no_programs("PATH", path("nowhere"));
  UnitCapture out(kStdoutUnit);
  EXPECT_FALSE(cfopn("gs"));
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, kChannelOpenError);
  reserr();

  // A program that ends without reading: the writes fail, the process goes on.
  EnvOverride quit("FAKE_MODE", "quit");
  EnvOverride programs("PATH", bin_);
  ASSERT_TRUE(cfopn("lpr"));
  // Far more than a pipe usually holds, so some writes reach the pipe after its reader has gone,
  // whatever the timing; an unhandled SIGPIPE would end the test program here.
  for (int k = 0; k < 300000; ++k) cfprtf('x');
  cfcls();
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, kChannelWriteError);
  reserr();

  ASSERT_TRUE(cfopn("lp"));  // ends with status 3 before any write
  cfcls();
  EXPECT_TRUE(sg2err(code));
  EXPECT_TRUE(code == kChannelProgramError || code == kChannelWriteError);
}

TEST_F(ChannelTest, UnopenableFileFailsTheSelectionAndTheDialogueAsksAgain) {
  UnitCapture out(kStdoutUnit);
  i64 unit = 6, status = 0;
  seldef(5, path("no/such/folder/plot.ps"), unit, status);
  EXPECT_EQ(status, kChannelUnavailable);
  EXPECT_EQ(gcdsel.device, 0);
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, kChannelOpenError);
  reserr();

  // Eight lines make four rounds of a number and a name: 5 with a file in a missing folder, an
  // empty number, 19, and 5 with ok.ps. Hence four prompts and three refusals before the file
  // opens.
  UnitInput in(kStdinUnit, "    5\nno/dir/p.ps\n\nSCREEN\n   19\nSCREEN\n    5\nok.ps\n");
  const i64 saved_in = sgteio.input(), saved_out = output_unit();
  sgteio.input() = kStdinUnit;
  set_output_unit(kStdoutUnit);
  unit = 0;
  seldev(unit);
  // The units are shared by the whole program, so they go back before a failed check can leave the
  // test.
  sgteio.input() = saved_in;
  set_output_unit(saved_out);
  EXPECT_EQ(gcdsel.device, 5);
  rlsdev();
  const std::string text = out.text();
  EXPECT_EQ(count_of(text, " Graphics device number: \n"), 4u);
  EXPECT_EQ(count_of(text, " That file is not available!. Errorcode =    2\n\n"), 1u);
  EXPECT_EQ(count_of(text, " That file is not available!. Errorcode =    1\n\n"), 2u);
  EXPECT_TRUE(has(text, "\n\n Device  1 is X-windows\n"));
  EXPECT_TRUE(read_file(path("ok.ps")).starts_with("%!PS\n"));
  reserr();
}

TEST_F(ChannelTest, ReadToStopsAfterTheDelimiter) {
  // After aab the next a breaks the match begun at the second letter and starts a new one, so the
  // search must not lose that letter. The second call replaces the buffer and stops at the end of
  // the input without a delimiter.
  std::string text = "aababcX";
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  std::string buffer;
  readto(f, buffer, "abc");
  EXPECT_EQ(buffer, "aababc");
  readto(f, buffer, "abc");
  EXPECT_EQ(buffer, "X");
  std::fclose(f);
}

}  // namespace
}  // namespace vn::testing
