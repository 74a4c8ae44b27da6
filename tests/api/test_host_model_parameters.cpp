// Model parameters and functions through the host interface, on the Cu-Ni
// system of a public TDB file.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "api/library_exports.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"

namespace vn::testing {

namespace {

// What the Java side and the host's event callback received.
struct Received {
  // Owned copies of the texts in order of arrival, so the tests can compare counts and contents
  // after the calls have returned.
  std::vector<std::string> parameters;  // setParameter texts
  std::vector<std::string> symbols;     // setSymbol texts
  std::vector<std::pair<std::int64_t, std::string>> events;
};
// One recorder serves the whole program, because the two bridge functions and the callback below
// are free functions with no access to a fixture. It outlives each test, so the fixture's SetUp
// has to empty it.
Received& received() {
  static Received r;
  return r;
}

}  // namespace

}  // namespace vn::testing

// The Java side of the bridge and the host's event callback, standing in
// front of the library's.
namespace vn {
void api_java_set_parameter(std::string_view text) {
  testing::received().parameters.emplace_back(text);
}
void api_java_set_symbol(std::string_view text) { testing::received().symbols.emplace_back(text); }
}  // namespace vn
// The expected texts in the tests keep their leading blank, as in " Function already exists"; the
// trimming takes off only the padding at the end.
extern "C" void fire_event(std::int64_t code, const char* text) {
  vn::testing::received().events.emplace_back(code, std::string(vn::trim_blanks(text)));
}

namespace vn::testing {

namespace {

// A list of texts of one width, as a Fortran host passes it.
struct Texts {
  // The entries lie end to end without separators; only the width tells where one stops and the
  // next begins.
  std::string data;
  std::int64_t width;
  // Each text is brought to the width w before it is appended. With {"1000+2*T", "3000-T"} and w =
  // 30, data has 60 characters and the second expression starts at offset 30.
  Texts(std::initializer_list<std::string_view> texts, std::int64_t w) : width(w) {
    for (const std::string_view t : texts) data += fixed_width(t, static_cast<std::size_t>(w));
  }
};

class ModelParameters : public HostSession {
 protected:
  // The recorder is emptied last, so whatever reading the database reports is not counted by a
  // test. The session must be set up before the system can be read.
  void SetUp() override {
    HostSession::SetUp();
    read_system(shared_tdb("cuni_nims.tdb"), "CU NI");
    received() = Received{};
  }
  // A fatal assertion can leave a test between with_java_side() and without_java_side(), so the
  // mode is put back here as well, before the session is taken down.
  void TearDown() override {
    java_wrapper.zuvo_mode = saved_mode_;
    HostSession::TearDown();
  }

  // The Java side takes part in the calls that follow.
  void with_java_side() { java_wrapper.zuvo_mode = 2; }
  void without_java_side() { java_wrapper.zuvo_mode = saved_mode_; }

  // The buffer starts as all '?' and is cut at the first NUL. If no NUL were written, find() would
  // give npos and the '?' characters would stay in the result, so the comparison in the test would
  // fail.
  static std::string parameter(const std::string& name, std::int64_t length = 2000) {
    std::string text(static_cast<std::size_t>(length), '?');
    EXPECT_EQ(::cfg5gp(name.data(), text.data(), text_len(name), length), 0) << message();
    return text.substr(0, text.find('\0'));
  }
  // The name is taken by value because the look-up upper-cases it in place; the caller's string
  // stays as it was. This overload hands back the code for tests that expect a failure, while the
  // one below expects 0.
  static std::int64_t function(std::string name, std::string& text, std::int64_t length = 2000) {
    text.assign(static_cast<std::size_t>(length), '?');
    const std::int64_t code = ::get_duz5_function(name.data(), text.data(), text_len(name), length);
    text = text.substr(0, text.find('\0'));
    return code;
  }
  static std::string function(const std::string& name) {
    std::string text;
    EXPECT_EQ(function(name, text), 0) << message();
    return text;
  }
  // Calls any of the three range routines, which share one signature. Range k ends at highs[k] and
  // starts where the one before ended: low 298.15 with highs {1000, 6000} means 298.15 to 1000 and
  // 1000 to 6000. The count is a separate argument so that a test can pass one that does not fit
  // the lists, such as 0.
  static std::int64_t amend(std::int64_t (*routine)(const char*, char*, double*, double*,
                                                    std::int64_t*, std::int64_t, std::int64_t),
                            const std::string& name, Texts expressions, double low,
                            std::vector<double> highs, std::int64_t count) {
    // Keeps highs.data() pointing at a real double even when a caller gives no upper limit.
    highs.resize(std::max<std::size_t>(highs.size(), 1));
    return routine(name.data(), expressions.data.data(), &low, highs.data(), &count,
                   text_len(name), expressions.width);
  }
  // Cuts a list into entries of the given width, each ended at its first NUL and trimmed of
  // padding. The loop condition admits whole entries only, so a shorter remainder at the end is
  // ignored.
  static std::vector<std::string> names_in(const std::string& list, std::int64_t width) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + static_cast<std::size_t>(width) <= list.size();
         at += static_cast<std::size_t>(width)) {
      const std::string entry = list.substr(at, static_cast<std::size_t>(width));
      out.emplace_back(trim_blanks(entry.substr(0, entry.find('\0'))));
    }
    return out;
  }

 private:
  // Read when the fixture is constructed, which GoogleTest does anew for each test and before
  // SetUp, so it holds the mode from before any change made by the test.
  i64 saved_mode_ = java_wrapper.zuvo_mode;
};

// Width in characters of one entry in the name lists; a buffer for count names therefore needs
// count * kEntry characters.
constexpr std::int64_t kEntry = 2000;

// Follows one parameter through entry, read-back and mirroring. An expression valid over exactly
// the default range reads back bare, without the "$ low<T< high:" prefix that the database's own
// range up to 3200 shows.
TEST_F(ModelParameters, OneRangeParameterReplacesTheDatabaseOne) {
  EXPECT_EQ(parameter("G(FCC_A1,CU:VA;0)"), "$  298.15<T< 3200.00: +GHSERCU#");
  with_java_side();
  const std::string name = "G(FCC_A1,CU:VA;0)";
  const std::string expression = "1000+2*T";
  EXPECT_EQ(::cfg5ep(name.data(), expression.data(), text_len(name), text_len(expression)), 0)
      << message();
  without_java_side();
  // Stored as one expression over the REZ default range.
  EXPECT_EQ(parameter(name), "+1000+2*T");
  const Ws w = host::rez();
  EXPECT_DOUBLE_EQ(loadr(rezh::kLowTDefault, w), 298.15);
  EXPECT_DOUBLE_EQ(loadr(rezh::kHighTDefault, w), 6000.0);
  // The parameter dialogue mirrors its change itself.
  ASSERT_EQ(received().parameters.size(), 1u);
  EXPECT_TRUE(received().parameters[0].starts_with(" PARAMETER G(FCC_A1,CU:VA;0)"))
      << received().parameters[0];
  // A parameter without a function, and a name that does not decode.
  EXPECT_EQ(parameter("TC(FCC_A1,CU:VA;0)"), " 0");
  // On failure the output must still be a valid empty text: the first '?' has to be replaced by a
  // NUL.
  std::string text(20, '?');
  EXPECT_NE(::cfg5gp("G FCC_A1", text.data(), 8, 20), 0);
  EXPECT_EQ(text[0], '\0');
}

TEST_F(ModelParameters, TwoRangesOfAParameter) {
  with_java_side();
  EXPECT_EQ(amend(::cfg5ap, "G(FCC_A1,NI:VA;0)", Texts({"1000+2*T", "3000-T"}, 30), 298.15,
                  {1000.0, 6000.0}, 2),
            0)
      << message();
  without_java_side();
  EXPECT_EQ(parameter("G(FCC_A1,NI:VA;0)"),
            "$  298.15<T< 1000.00: +1000+2*T$ 1000.00<T< 6000.00: +3000-T");
  // Both ranges belong to one PARAMETER text, so the amendment is mirrored once and not once per
  // range.
  ASSERT_EQ(received().parameters.size(), 1u);
  EXPECT_TRUE(received().parameters[0].starts_with(" PARAMETER G(FCC_A1,NI:VA;0)"));
  // A parameter that did not exist is created.
  EXPECT_EQ(amend(::cfg5ap, "TC(FCC_A1,CU:VA;0)", Texts({"-50"}, 10), 298.15, {6000.0}, 1), 0)
      << message();
  // This single range is again 298.15 to 6000, hence no limits in the text. A negative expression
  // keeps its own sign, where a positive one gets a "+" in front.
  EXPECT_EQ(parameter("TC(FCC_A1,CU:VA;0)"), "-50");
}

TEST_F(ModelParameters, RefusedAmendmentsChangeNothing) {
  const std::string before = parameter("G(FCC_A1,NI:VA;0)");
  struct Case {
    std::string name;
    std::vector<std::string> expressions;
    std::int64_t count;
    std::int64_t code;
  };
  // Each row breaks one rule: a count below 1 gives 9304, a blank name 9302, a blank expression
  // within the count 9303, and a ";" or "!" inside an expression 1235.
  for (const Case& c : std::vector<Case>{
           {"G(FCC_A1,NI:VA;0)", {"1"}, 0, 9304},
           {"  ", {"1"}, 1, 9302},
           {"G(FCC_A1,NI:VA;0)", {"1", " "}, 2, 9303},
           // One expression each: a ";" would smuggle in a range of its own.
           {"G(FCC_A1,NI:VA;0)", {"1; 3000 Y 2"}, 1, 1235},
           {"G(FCC_A1,NI:VA;0)", {"1!"}, 1, 1235},
       }) {
    // The expressions are only known at run time, so the list starts empty and is filled by hand,
    // with the same 20 characters per entry as the width given to the constructor.
    Texts texts({}, 20);
    for (const std::string& e : c.expressions) texts.data += fixed_width(e, 20);
    EXPECT_EQ(amend(::cfg5ap, c.name, texts, 298.15, {1000.0, 6000.0}, c.count), c.code) << c.name;
    EXPECT_EQ(fel1.code, c.code);
    if (c.code != 1235) {
      EXPECT_EQ(routine(), "cfg5ap");
    }
    // Clears the error so that the check of fel1.code in the next row sees that row's own code.
    reserr();
  }
  EXPECT_EQ(parameter("G(FCC_A1,NI:VA;0)"), before);
  // The one-range entry pastes both texts into the dialogue's line.
  for (const auto& [name, expression] : std::vector<std::pair<std::string, std::string>>{
           {"G(FCC_A1,NI:VA;0) 298.15 1; 400 Y", "2"},
           {"G(FCC_A1,NI:VA;0)", "1; 400 Y 2"},
           {"G(FCC_A1,NI:VA;0)!", "1"}}) {
    EXPECT_EQ(::cfg5ep(name.data(), expression.data(), text_len(name), text_len(expression)), 1235)
        << name << " " << expression;
    reserr();
  }
  EXPECT_EQ(parameter("G(FCC_A1,NI:VA;0)"), before);
  EXPECT_TRUE(received().parameters.empty());
}

TEST_F(ModelParameters, NewFunctionWithTemperatureAndPressureRanges) {
  with_java_side();
  EXPECT_EQ(amend(::enter_duz5_function, "two", Texts({"1000+2*T", "3000-T"}, 16), 298.15,
                  {1000.0, 6000.0}, 2),
            0)
      << message();
  // A negative lower limit selects pressure ranges: -1.0e5 reads back as 1.000E+05<P, with the
  // sign dropped. The upper limits are given as plain positive values.
  EXPECT_EQ(amend(::enter_duz5_function, "PRESS", Texts({"1", "2"}, 4), -1.0e5, {1.0e6, 1.0e7}, 2),
            0)
      << message();
  without_java_side();
  EXPECT_EQ(function("TWO"), "$  298.15<T< 1000.00: +1000+2*T$ 1000.00<T< 6000.00: +3000-T");
  EXPECT_EQ(function("PRESS"), "$ 1.000E+05<P< 1.000E+06: +1$ 1.000E+06<P< 1.000E+07: +2");
  ASSERT_EQ(received().symbols.size(), 2u);
  EXPECT_TRUE(received().symbols[0].starts_with(" FUNCTION TWO")) << received().symbols[0];
  // The look-ups upper-case the host's name in place.
  std::string name = "two";
  EXPECT_EQ(::duz5_function_exists(name.data(), 3), 1);
  EXPECT_EQ(name, "TWO");
  name = "NOSUCH";
  EXPECT_EQ(::duz5_function_exists(name.data(), 6), 0);
  // A name that is not found is an answer here, not a failure, so no error may be left set.
  EXPECT_EQ(fel1.code, 0);
  // A host text of 10 characters takes 9 and the NUL.
  std::string text;
  EXPECT_EQ(function("TWO", text, 10), 0);
  EXPECT_EQ(text, "$  298.15");
}

TEST_F(ModelParameters, FunctionErrors) {
  const std::string ghsercu = function("GHSERCU");
  ASSERT_TRUE(ghsercu.starts_with("$  298.15<T< 1358.02: ")) << ghsercu;
  // An existing name: nothing changes.
  EXPECT_EQ(amend(::enter_duz5_function, "ghsercu", Texts({"1"}, 4), 298.15, {6000.0}, 1), 9306);
  EXPECT_EQ(routine(), "enGfun");
  EXPECT_EQ(message(), "function already exists");
  reserr();
  EXPECT_EQ(function("GHSERCU"), ghsercu);
  // The host sees the exception events of the refusals.
  reserr();
  EXPECT_EQ(amend(::enter_duz5_function, " ", Texts({"1"}, 4), 298.15, {6000.0}, 1), 9302);
  EXPECT_EQ(amend(::cfg5as, "GHSERCU", Texts({"1", " "}, 4), 298.15, {1000.0, 6000.0}, 2), 9303);
  EXPECT_EQ(amend(::cfg5as, "GHSERCU", Texts({"1"}, 4), 298.15, {6000.0}, 0), 9304);
  std::vector<std::string> exceptions;
  // Only events with code 1002 are gathered, since others may arrive in between. The list begins
  // with the refusal of "ghsercu" further up, because reserr() clears the error and not the
  // recorder.
  for (const auto& [code, text] : received().events) {
    if (code == 1002) exceptions.push_back(text);
  }
  EXPECT_EQ(exceptions, (std::vector<std::string>{" Function already exists", " No function name given",
                                                  " No expression given for range  2",
                                                  " Number of ranges < 1"}));
  // A function that cannot be amended, and a symbol that is not a function.
  reserr();
  i64 index = 0;
  i64 rec = 0;
  // Finds the symbol's record in the workspace. The check that follows matters: with rec at 0 the
  // bit would be set in a word that has nothing to do with GHSERNI.
  ixnamx("GHSERNI ", rezh::kSymbolTable, index, rec, host::rez());
  ASSERT_GT(rec, 0);
  // Setting this bit in the symbol's record is what makes GHSERNI refuse the amendment. R needs no
  // such step, as it is not a function.
  setb(5, host::rez().at(rec + 2));
  for (const std::string name : {"GHSERNI", "R"}) {
    EXPECT_EQ(amend(::cfg5as, name, Texts({"1"}, 4), 298.15, {6000.0}, 1), 1206) << name;
    EXPECT_EQ(routine(), "CFG5AS");
    EXPECT_EQ(message(), "CANNOT BE AMENDED");
    reserr();
  }
  // An unknown function.
  received().events.clear();
  std::string text;
  EXPECT_EQ(function("nosuch", text), 9898);
  EXPECT_EQ(text, "");
  EXPECT_EQ(routine(), "getG5f");
  EXPECT_EQ(message(), "function not found");
  ASSERT_FALSE(received().events.empty());
  EXPECT_EQ(received().events.back(), (std::pair<std::int64_t, std::string>{100, " Function not found NOSUCH"}));
}

TEST_F(ModelParameters, AmendedFunctionIsMirrored) {
  with_java_side();
  EXPECT_EQ(amend(::cfg5as, "ghsercu", Texts({"-7770+130*T"}, 12), 298.15, {3000.0}, 1), 0)
      << message();
  without_java_side();
  // The upper limit 3000 differs from the default 6000, so even a single range is written with its
  // limits.
  EXPECT_EQ(function("GHSERCU"), "$  298.15<T< 3000.00: -7770+130*T");
  ASSERT_EQ(received().symbols.size(), 1u);
  EXPECT_TRUE(received().symbols[0].starts_with(" FUNCTION GHSERCU")) << received().symbols[0];
}

TEST_F(ModelParameters, FunctionListTakesNoMoreThanItsEntries) {
  std::int64_t count = 0;
  ASSERT_EQ(::get_duz5_listsize(&count), 0);
  std::string list(static_cast<std::size_t>(count * kEntry), '?');
  // The routine gets its own copy of the number through a pointer; count is still needed unchanged
  // for the buffer sizes below.
  std::int64_t entries = count;
  ASSERT_EQ(::get_duz5_functionlist(&entries, list.data(), kEntry), 0);
  const std::vector<std::string> names = names_in(list, kEntry);
  // The built-in RTLNP, then the functions of the file in their order.
  EXPECT_EQ(names, (std::vector<std::string>{"RTLNP", "GHSERCU", "GHSERNI"}));
  // An entry is padded with blanks up to its last character but one, and the last is the NUL. A
  // reader must therefore trim as well as stop at the NUL.
  EXPECT_EQ(list[kEntry - 2], ' ');
  EXPECT_EQ(list[kEntry - 1], '\0');
  // A list one entry short: it is filled, then the error.
  std::string shorter(static_cast<std::size_t>(count * kEntry), '?');
  entries = count - 1;
  EXPECT_EQ(::get_duz5_functionlist(&entries, shorter.data(), kEntry), 1234);
  EXPECT_EQ(shorter.substr(0, static_cast<std::size_t>((count - 1) * kEntry)),
            list.substr(0, static_cast<std::size_t>((count - 1) * kEntry)));
  // The third entry lies beyond the announced two and must keep all its '?' characters, which
  // shows that nothing was written past the limit.
  EXPECT_EQ(shorter.substr(static_cast<std::size_t>((count - 1) * kEntry)),
            std::string(kEntry, '?'));
}

TEST_F(ModelParameters, ParameterListInWalkOrder) {
  // Cu-Ni from the file: the liquid's end members and interactions, then
  // those of FCC_A1; an interaction G is listed as L.
  const std::vector<std::string> expected = {
      "G(LIQUID,CU;0)",         "G(LIQUID,NI;0)",         "L(LIQUID,CU,NI;0)",
      "L(LIQUID,CU,NI;1)",      "G(FCC_A1,CU:VA;0)",      "G(FCC_A1,NI:VA;0)",
      "TC(FCC_A1,NI:VA;0)",     "BMAGN(FCC_A1,NI:VA;0)",  "L(FCC_A1,CU,NI:VA;0)",
      "L(FCC_A1,CU,NI:VA;1)",   "TC(FCC_A1,CU,NI:VA;0)",  "TC(FCC_A1,CU,NI:VA;1)",
      "BMAGN(FCC_A1,CU,NI:VA;0)", "BMAGN(FCC_A1,CU,NI:VA;1)"};
  std::int64_t count = 0;
  ASSERT_EQ(::get_duz5_number_of_parameters(&count), 0);
  // Fatal on a mismatch, because count sizes the buffer and tells the routine how many entries it
  // may fill.
  ASSERT_EQ(count, static_cast<std::int64_t>(expected.size()));
  std::string list(static_cast<std::size_t>(count * kEntry), '?');
  ASSERT_EQ(::get_duz5_parameterlist(&count, list.data(), kEntry), 0);
  EXPECT_EQ(names_in(list, kEntry), expected);
  EXPECT_EQ(list[kEntry - 1], '\0');
  // Three entries: the first three names, then the error.
  std::string shorter(static_cast<std::size_t>(4 * kEntry), '?');
  std::int64_t three = 3;
  EXPECT_EQ(::get_duz5_parameterlist(&three, shorter.data(), kEntry), 1234);
  EXPECT_EQ(shorter.substr(0, 3 * kEntry), list.substr(0, 3 * kEntry));
  EXPECT_EQ(shorter.substr(3 * kEntry), std::string(kEntry, '?'));
  reserr();
  // A hidden species takes the interactions with it out of the list.
  i64 index = 0;
  i64 ni = 0;
  ixnamx("NI", rezh::kSpeciesTable, index, ni, host::rez());
  ASSERT_GT(ni, 0);
  // Marks NI as hidden in its species record. Of the 14 names the eight with both CU and NI go,
  // while end members with NI alone, such as G(LIQUID,NI;0), stay.
  setb(2, host::rez().at(ni + 6));
  // The number must be asked for again, since the hidden species changes it and the new buffer is
  // sized by it.
  ASSERT_EQ(::get_duz5_number_of_parameters(&count), 0);
  std::string hidden(static_cast<std::size_t>(count * kEntry), '?');
  ASSERT_EQ(::get_duz5_parameterlist(&count, hidden.data(), kEntry), 0);
  EXPECT_EQ(names_in(hidden, kEntry),
            (std::vector<std::string>{"G(LIQUID,CU;0)", "G(LIQUID,NI;0)", "G(FCC_A1,CU:VA;0)",
                                      "G(FCC_A1,NI:VA;0)", "TC(FCC_A1,NI:VA;0)",
                                      "BMAGN(FCC_A1,NI:VA;0)"}));
}

TEST_F(ModelParameters, CommandLinesAndTheExpressionWriter) {
  const std::string enter = "ENTER_SYMBOL FUNCTION FX 298.15 1000; 6000 N";
  EXPECT_EQ(::cfg5c(enter.data(), text_len(enter)), 0) << message();
  EXPECT_EQ(function("FX"), "+1000");
  const std::string amend = "AMEND_SYMBOL NOSUCHFN";
  EXPECT_NE(::cfg5c(amend.data(), text_len(amend)), 0);
  reserr();
  // No function record: " 0.0" and blanks behind it.
  std::string text = "XXXXXXXXXXXX";
  const std::string names = "T P ";
  const std::int64_t word = 0;
  const double real = 1.0;
  // The position counts from 1 and is moved past what was written: " 0.0" fills places 1 to 4, so
  // it comes back as 5. The other eight of the 12 characters become blanks.
  std::int64_t pos = 1;
  const std::int64_t mode = -1;
  ::write_duz5_parameter_expression(&word, names.data(), &real, text.data(), &pos, &mode,
                                    host::rez().data(), 2, text_len(text));
  EXPECT_EQ(text, " 0.0        ");
  EXPECT_EQ(pos, 5);
  // A word beyond the workspace is not read.
  const std::int64_t outside = host::rez()[2] + 10;
  pos = 1;
  ::write_duz5_parameter_expression(&outside, names.data(), &real, text.data(), &pos, &mode,
                                    host::rez().data(), 2, text_len(text));
  EXPECT_EQ(fel1.code, 1274);
  EXPECT_EQ(pos, 1);
}

// Needs no session: it looks up the plain names in the library's export list. The check for an
// empty list comes first, so that a failure to read the list is not reported as thirteen missing
// names.
TEST(ModelParameterExports, CallableByTheirNames) {
  const std::set<std::string> exported = exported_names();
  ASSERT_FALSE(exported.empty());
  for (const char* name :
       {"cfg5c", "cfg5gp", "cfg5ep", "cfg5ap", "cfg5as", "enter_duz5_function",
        "duz5_function_exists", "get_duz5_function", "get_duz5_listsize", "get_duz5_functionlist",
        "get_duz5_number_of_parameters", "get_duz5_parameterlist",
        "write_duz5_parameter_expression"}) {
    EXPECT_TRUE(exported.contains(name)) << name;
  }
}

}  // namespace

}  // namespace vn::testing

namespace vn::testing {

namespace {

using IonicLiquidParameters = HostSession;

// An ionic liquid's parameter whose end member has a neutral in the second
// sublattice is named as one of a one-sublattice phase.
TEST_F(IonicLiquidParameters, NeutralEndMembersNamedWithoutTheCation) {
  read_system(std::string(VN_TEST_DATA_DIR) + "/ionic_liquid.tdb", "CU O VA /-");
  for (const std::string name :
       {"G(IONIC_LIQ,CU+2:O-2;0)", "G(IONIC_LIQ,CU+2:O;0)", "G(IONIC_LIQ,CU+2:O-2,VA;0)",
        "G(IONIC_LIQ,CU+2:CUO,O;1)"}) {
    // Padded by hand to eight characters, the width passed as the last argument of cfg5ap.
    std::string expression = "100     ";
    double low = 298.15;
    double high = 6000.0;
    std::int64_t one = 1;
    ASSERT_EQ(::cfg5ap(name.data(), expression.data(), &low, &high, &one, text_len(name), 8), 0)
        << name << " " << message();
  }
  std::int64_t count = 0;
  ASSERT_EQ(::get_duz5_number_of_parameters(&count), 0);
  std::string list(static_cast<std::size_t>(count * kEntry), '?');
  ASSERT_EQ(::get_duz5_parameterlist(&count, list.data(), kEntry), 0);
  std::vector<std::string> names;
  // The same slicing as names_in, repeated because that helper is a protected member of
  // ModelParameters and this fixture is plain HostSession.
  for (std::int64_t k = 0; k < count; ++k) {
    const std::string entry = list.substr(static_cast<std::size_t>(k * kEntry), kEntry);
    names.emplace_back(trim_blanks(entry.substr(0, entry.find('\0'))));
  }
  // The cation goes only where the second sublattice holds neutrals alone: CU+2:O is listed as O,
  // and CU+2:CUO,O as CUO,O. With O-2 present it stays, also beside VA. The two interactions
  // entered as G come back as L.
  EXPECT_EQ(names, (std::vector<std::string>{"G(IONIC_LIQ,CU+2:O-2;0)", "G(IONIC_LIQ,O;0)",
                                             "L(IONIC_LIQ,CU+2:O-2,VA;0)",
                                             "L(IONIC_LIQ,CUO,O;1)"}));
}

}  // namespace

}  // namespace vn::testing
