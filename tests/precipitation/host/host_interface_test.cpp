// The precipitation module's host interface called as a host calls it,
// through its C symbols: the order of calls it enforces, the sticky error
// record, the limits of a set-up and the setters' words.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "api/vn_ft.h"
#include "precipitation/precipitation.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// The C entries take a text as a bare pointer and its length as a separate signed 64-bit argument
// after the ordinary ones, in the order of the texts.
std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

// The module's error text as the host reads it, trailing blanks and the
// NUL dropped.
std::string module_message() {
  // The '?' filling shows up in the returned text if ftcerr leaves part of the buffer unwritten.
  std::string buffer(80, '?');
  std::int64_t code = -1;
  ::ftcerr(buffer.data(), &code, len(buffer));
  // Cut at the first NUL before trimming, since blanks may follow the NUL as padding. Without a
  // NUL the whole buffer is kept, and a cleared record comes out as an empty string.
  return std::string(trim_blanks(buffer.substr(0, buffer.find('\0'))));
}

// Nothing initialised, no error pending, no message stored.
void fresh_module() {
  // The module's state is global, so both flags and the root word go back to 0 by hand. Errors
  // live in separate places and need their own calls: tkrerr for the module's record, clmessc for
  // the stored messages, reserr for the engine's error state.
  tkapid.workspace_initiated() = 0;
  tkapid.structures_initiated() = 0;
  tkapid.workspace()[kRootWord] = 0;
  tkrerr();
  clmessc();
  reserr();
}

// Tests through the C symbols with no thermodynamic system read. The reset runs before and after a
// test because the module's record is sticky: a code left pending would be returned by the next
// test's first setter.
class HostInterface : public ::testing::Test {
 protected:
  void SetUp() override { fresh_module(); }
  void TearDown() override { fresh_module(); }

  // ftinit and a set-up of the given classes per precipitate.
  void allocate(std::vector<std::int64_t> classes, std::int64_t nel) {
    // The length of `classes` is the number of precipitates and its entries are their class
    // counts, so {1, 2} asks for two precipitates with three classes together. A failing ASSERT
    // leaves only this function, not the calling test.
    ASSERT_EQ(::ftinit(), 0);
    std::int64_t n = static_cast<std::int64_t>(classes.size());
    ASSERT_EQ(::ftsuda(&n, classes.data(), &nel), 0) << module_message();
  }
  // These accessors look the root up on each call instead of keeping it, so they follow the root
  // word when another ftsuda moves it.
  static Ws w() { return tkapid.workspace(); }
  static i64 root() { return w()[kRootWord]; }
  static PrecipitationConditionView cond() { return condition_of(root(), w()); }
  static TimeView start() { return TimeView(w(), RootView(w(), root())[proot::kStartTime]); }
  // Walks the one chain that runs through the classes of the whole set-up, so an index into the
  // result counts across precipitates.
  static std::vector<i64> classes() {
    std::vector<i64> out;
    for (const i64 k : chain<ClassRecord>(w(), RootView(w(), root())[proot::kFirstClass])) out.push_back(k);
    return out;
  }
};

// ftsuda looks at the number of precipitates, then the number of elements, then the start-up flag;
// the three calls below peel these off one at a time.
TEST_F(HostInterface, CallsBeforeStartUpAreRefusedCountsFirst) {
  double vm = 7e-6;
  EXPECT_EQ(::ftsmvol(&vm), 1);
  EXPECT_EQ(module_message(), "TK WORKSPACE NOT INITIATED");
  ::ftrerr();
  // With nothing to allocate the counts are reported before the flag.
  std::int64_t zero = 0;
  // Both counts are 0 here and 4 is returned, so the missing precipitates win over the missing
  // elements, which alone give 7.
  EXPECT_EQ(::ftsuda(&zero, nullptr, &zero), 4);
  EXPECT_EQ(module_message(), "NO PRECIPITATE SEEMS TO BE SELECTED");
  ::ftrerr();
  std::int64_t one = 1;
  std::int64_t classes[] = {1};
  EXPECT_EQ(::ftsuda(&one, classes, &zero), 7);
  ::ftrerr();
  std::int64_t two = 2;
  // With both counts valid the flag is reached. The code is 1 as for the setter above but the text
  // differs, so the code alone does not tell which message is stored.
  EXPECT_EQ(::ftsuda(&one, classes, &two), 1);
  EXPECT_EQ(module_message(), "WORKSPACE NOT INITIATED");
  ::ftrerr();
  // After ftinit and before ftsuda there are no records to write.
  ASSERT_EQ(::ftinit(), 0);
  // The first flag now passes and the second one stops the setter. The root word is still 0, so a
  // write would have had no record to go to.
  EXPECT_EQ(::ftsmvol(&vm), 2);
  EXPECT_EQ(module_message(), "DATASTRUCTURES NOT INITIATED");
  EXPECT_EQ(tkapid.workspace()[kRootWord], 0);
  // The refusal is kept in the module's own record and leaves nothing in the engine's error state.
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(HostInterface, ErrorStaysUntilClearedThenReadsBlank) {
  allocate({1, 1}, 3);
  std::int64_t three = 3;
  const std::string phases = "A B C";
  // Three names for the two precipitates allocated: the number of names has to match, not merely
  // stay within it.
  EXPECT_EQ(::ftspre(&three, phases.data(), len(phases)), 5);
  EXPECT_EQ(module_message(), "WRONG NUMBER OF PRECIPITATES");
  // A setter that succeeds still reports the pending code, and does its work.
  double vm = 7.5e-6;
  // The 5 returned is the old one from ftspre. A host can judge a setter by its return value only
  // after clearing the record with ftrerr.
  EXPECT_EQ(::ftsmvol(&vm), 5);
  EXPECT_EQ(start()[ptime::kMatrixVolume], 7.5e-6);
  EXPECT_EQ(start()[ptime::kUserVolume], 1);
  EXPECT_EQ(::ftrerr(), 0);
  EXPECT_EQ(::ftsmvol(&vm), 0);

  std::string buffer(80, '?');
  std::int64_t code = -1;
  EXPECT_EQ(::ftcerr(buffer.data(), &code, len(buffer)), 0);
  EXPECT_EQ(code, 0);
  // The cleared text is one blank and a NUL, then blanks up to the width passed: 1 + 1 + 78 = 80,
  // with none of the '?' left.
  EXPECT_EQ(buffer, std::string(" ") + '\0' + std::string(78, ' '));
}

TEST_F(HostInterface, TextsAreWrittenWithinTheHostsLengths) {
  allocate({1}, 2);
  std::int64_t n = 3;
  const std::string phases = "A B C";
  ::ftspre(&n, phases.data(), len(phases));
  // A 10-character buffer inside a larger array: nothing past the 10.
  std::string area(20, '#');
  std::int64_t code = 0;
  // The length passed is 10 although the array holds 20. The return value is the pending code 5,
  // not a status of the reading itself.
  EXPECT_EQ(::ftcerr(area.data(), &code, 10), 5);
  EXPECT_EQ(area, "WRONG NUMB##########");

  smessc("first message");
  smessc("second message that is longer than twenty");
  const std::int64_t width = 20;
  // Room for 50 slots of 20 characters, 1000 in all, and 8 guard characters behind them that must
  // stay '#'.
  std::string messages(50 * width + 8, '#');
  std::int64_t count = 0;
  EXPECT_EQ(::ftrmes(messages.data(), &count, width), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(messages.substr(0, 13), "first message");
  // The second slot starts at 20 whatever the length of the first text, and a longer text is cut
  // to the slot: 20 characters including the blank after "that".
  EXPECT_EQ(messages.substr(20, 20), "second message that ");
  EXPECT_EQ(messages.substr(50 * width), "########");
  clmessc();
  EXPECT_EQ(::ftrmes(messages.data(), &count, width), 0);
  // The count still held 2 from the former call, so the 0 shows that it is written even with
  // nothing to return.
  EXPECT_EQ(count, 0);
}

TEST_F(HostInterface, OversizedSetUpsAndListsAreRefused) {
  ASSERT_EQ(::ftinit(), 0);
  // One class count for each of the 11 precipitates, so that the array matches the number passed
  // and only its size is at issue.
  std::vector<std::int64_t> eleven(11, 1);
  std::int64_t n = 11;
  std::int64_t nel = 3;
  EXPECT_EQ(::ftsuda(&n, eleven.data(), &nel), 5);
  ::ftrerr();
  n = 1;
  nel = 21;
  EXPECT_EQ(::ftsuda(&n, eleven.data(), &nel), 8);
  ::ftrerr();
  // The two refusals above allocated nothing. The list limits below are tested on a complete small
  // set-up, so the errors do not come from missing records.
  allocate({1}, 2);
  std::string names;
  // Builds "E0 E1 ... E20", 21 names separated by blanks.
  for (int i = 0; i < 21; ++i) names += (i ? " E" : "E") + std::to_string(i);
  std::int64_t many = 21;
  // The fractions sum to 1, so a refusal is owed to the length of the list and not to its values.
  const std::vector<double> x(21, 1.0 / 21);
  // The set-up has two elements, and a short list of the wrong length gives 5 (see
  // ElementsAreSortedWithTheirComposition). The 8 here shows that the upper limit is tested before
  // the match.
  EXPECT_EQ(::ftsele(names.data(), &many, len(names)), 8);
  ::ftrerr();
  // The cast only meets the parameter type of ftscom, which takes a non-const pointer.
  EXPECT_EQ(::ftscom(names.data(), const_cast<double*>(x.data()), &many, len(names)), 8);
  ::ftrerr();
  std::int64_t points = 1000;
  std::vector<double> r(1000, 1e-9);
  const std::string phase = "ANY";
  std::int64_t bulk = 0;
  EXPECT_EQ(::ftsipsd(&points, r.data(), r.data(), phase.data(), &bulk, len(phase)), 5);
  ::ftrerr();
  EXPECT_EQ(::ftsigsd(&points, r.data(), r.data()), 5);
  ::ftrerr();
  // A refused grain size distribution must not leave grain growth switched on with no data behind
  // it.
  EXPECT_EQ(cond()[pcond::kGrainGrowth], 0);
}

TEST_F(HostInterface, SecondAllocationKeepsTheFirst) {
  allocate({2}, 2);
  const i64 first = root();
  std::int64_t n = 2;
  std::int64_t classes[] = {1, 1};
  std::int64_t nel = 3;
  // ftinit is not called again, so the second set-up is taken from the same workspace as the
  // first.
  ASSERT_EQ(::ftsuda(&n, classes, &nel), 0);
  const i64 second = root();
  EXPECT_NE(first, second);
  EXPECT_EQ(tkapid.root(), second);
  // The first root address still leads to intact records with their own counts (1 precipitate, 2
  // elements), while the root word now names the second set-up (2 and 3).
  EXPECT_EQ(condition_of(first, w())[pcond::kPrecipitates], 1);
  EXPECT_EQ(element_count(first, w()), 2);
  EXPECT_EQ(condition_of(second, w())[pcond::kPrecipitates], 2);
  EXPECT_EQ(element_count(second, w()), 3);
}

TEST_F(HostInterface, SetUpThatDoesNotFitIsAnErrorAndKeepsTheFormerOne) {
  allocate({1}, 2);
  const i64 first = root();
  // Leave about 3000 free words: a class record alone needs 3869.
  i64 free_words = 0;
  // Walks the free list of the workspace: word 1 holds the address of the first free block, a
  // block holds the address of the next one in its first word and its own length in the second,
  // and 0 ends the chain.
  for (i64 f = w()[1]; f > 0; f = w()[f]) free_words += w()[f + 1];
  i64 filler = 0;
  // One block has to hold the whole filler; the check of fel1 after it makes sure that the
  // shortage was really set up before ftsuda is tried.
  wtake(filler, free_words - 3000, w());
  ASSERT_EQ(fel1.code, 0);
  std::int64_t n = 1;
  std::int64_t classes[] = {1};
  std::int64_t nel = 2;
  // The failure appears only in the module's record. The engine's error state is clean afterwards,
  // so later workspace calls do not stumble over it.
  EXPECT_EQ(::ftsuda(&n, classes, &nel), 1006);
  EXPECT_EQ(module_message(), "NO SPACE AVAILABLE");
  EXPECT_EQ(fel1.code, 0);
  ::ftrerr();
  // The setters still work on the first, complete set-up.
  EXPECT_EQ(root(), first);
  // Both copies of the root, the word in the workspace and the one tkapid answers with, must be
  // back at the former set-up; otherwise the setters would write into a half-built one.
  EXPECT_EQ(tkapid.root(), first);
  double vm = 8e-6;
  EXPECT_EQ(::ftsmvol(&vm), 0);
  EXPECT_EQ(double(start()[ptime::kMatrixVolume]), 8e-6);
}

TEST_F(HostInterface, GlobalSettersAndTheirErrors) {
  allocate({1, 2}, 2);
  std::int64_t model = 3;
  const std::string phase = "ANY";
  std::int64_t bulk = 0;
  EXPECT_EQ(::ftsnuc(&model, phase.data(), &bulk, len(phase)), 6);
  EXPECT_EQ(module_message(), "NOT A VALID CHOICE OF NUCLEATION MODEL");
  ::ftrerr();

  std::int64_t key = 18;
  double value = 0.02;
  EXPECT_EQ(::ftsnup(&key, &value), 0);
  // Key 18 has a word of its own, while keys from 6 on go into an array that starts there: key 6
  // is its entry 1.
  EXPECT_EQ(cond()[pcond::kNumerical18], 0.02);
  key = 6;
  EXPECT_EQ(::ftsnup(&key, &value), 0);
  EXPECT_EQ(cond()[nth(pcond::kFirstNumerical, 1)], 0.02);
  // 0 and 19 are the nearest values on either side of the range; 18 was accepted above.
  for (std::int64_t bad : {0, 19}) {
    EXPECT_EQ(::ftsnup(&bad, &value), 397) << bad;
    EXPECT_EQ(module_message(), "UNKNOWN NUMERICAL PARAMETER");
    ::ftrerr();
  }
  // Keys 4 and 5 are the step bounds, and clear condition word 79.
  cond()[pcond::kAccuracy] = 5;
  key = 4;
  value = 3.5;
  EXPECT_EQ(::ftsnup(&key, &value), 0);
  // The bound is kept in the global dtcontrol and not in the set-up's records. The accuracy word
  // was set to 5 beforehand so that its clearing can be seen.
  EXPECT_EQ(dtcontrol.accuracy_bound_fine, 3.5);
  EXPECT_EQ(cond()[pcond::kAccuracy], 0);

  // A shear modulus of 80 GPa and a Poisson ratio of 0.3: lambda 120 GPa.
  for (const i64 k : classes()) ClassView(w(), k)[pclass::kMisfitEnergy] = 1;
  double mu = 80.0;
  double nu = 0.3;
  double flag = -1.0;
  EXPECT_EQ(::ftsmelc(&mu, &nu, &flag), 0);
  // The moduli are given in GPa and stored in Pa. lambda = 2 mu nu / (1 - 2 nu) = 48 / 0.4 = 120,
  // C11 = lambda + 2 mu = 280, C12 = lambda and C44 = mu = 80.
  EXPECT_DOUBLE_EQ(start()[ptime::kElasticC11], 2.8e11);
  EXPECT_DOUBLE_EQ(start()[ptime::kElasticC12], 1.2e11);
  EXPECT_DOUBLE_EQ(start()[ptime::kElasticC44], 8e10);
  // With the flag at -1 the misfit words keep the 1 written by the loop above; with the flag at 0
  // in the next call they are cleared, for the classes of both precipitates.
  EXPECT_EQ(ClassView(w(), classes()[2])[pclass::kMisfitEnergy], 1);
  double zero = 0.0;
  EXPECT_EQ(::ftsmelc(&zero, &zero, &zero), 0);
  // Fixes the number of classes, 1 + 2, so that the loop below cannot pass by running over an
  // empty chain.
  ASSERT_EQ(classes().size(), 3u);
  for (const i64 k : classes()) EXPECT_EQ(ClassView(w(), k)[pclass::kMisfitEnergy], 0);

  // Bulk sites per m3 are N_A / Vm whatever else is given.
  std::int64_t kind = 0;
  std::int64_t yes = -1;
  double d = 1e-5, asp = 2.0, rho = 1e12, vm = 1e-5, x7 = 0.3, sites = 0.0;
  EXPECT_EQ(::ftcns(&kind, &yes, &d, &asp, &rho, &vm, &x7, &sites), 0);
  // 6.0221415e23 / 1e-5 = 6.0221415e28 sites per m3; grain size, aspect ratio and dislocation
  // density do not enter.
  EXPECT_DOUBLE_EQ(sites, 6.0221415e23 / 1e-5);
  // Dislocations: a^2 rho sites per atom, a = (Vm / N_A)^(1/3).
  kind = 1;
  EXPECT_EQ(::ftcns(&kind, &yes, &d, &asp, &rho, &vm, &x7, &sites), 0);
  const double a = std::cbrt(1e-5 / 6.0221415e23);
  // a is about 2.55e-10 m, so a^2 rho is about 6.5e-8 and the result about 3.9e21 per m3. At that
  // size the tolerance has to be relative.
  EXPECT_NEAR(sites, a * a * 1e12 * 6.0221415e23 / 1e-5, 1e-9 * sites);
}

// The setters that name elements and phases, on a system read from a TDB
// file into the engine's workspaces.
class HostSystem : public HostSession {
 protected:
  // The base session comes first because read_system fills the engine's workspaces. A fatal
  // failure in a called function does not end this one, hence the checks after the calls.
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    fresh_module();
    read_system(shared_tdb("alcrni_pyc.tdb"), "AL CR NI");
    if (HasFatalFailure()) return;
  }
  // The reverse order of SetUp: the module is reset while the session is still up.
  void TearDown() override {
    fresh_module();
    HostSession::TearDown();
  }
  void allocate(std::vector<std::int64_t> classes, std::int64_t nel) {
    ASSERT_EQ(::ftinit(), 0);
    std::int64_t n = static_cast<std::int64_t>(classes.size());
    ASSERT_EQ(::ftsuda(&n, classes.data(), &nel), 0) << module_message();
  }
  static Ws w() { return tkapid.workspace(); }
  static i64 root() { return w()[kRootWord]; }
  // The index comes back through the reference argument. A negative result means the name is
  // unknown, which the tests on database loading rely on.
  static i64 rez_element(const std::string& name) {
    i64 index = -1;
    gsela(name, index, host::rez());
    return index;
  }
  static i64 rez_phase(const std::string& name) {
    i64 index = -1;
    gspha(name, index, host::rez());
    return index;
  }
  // Takes the address of the first record, not the root. The record type is a template argument of
  // chain, so the flag has to choose between two loops.
  static std::vector<i64> records_of_first(i64 head_word_value, bool classes) {
    std::vector<i64> out;
    if (classes) {
      for (const i64 k : chain<ClassRecord>(w(), head_word_value)) out.push_back(k);
    } else {
      for (const i64 p : chain<PrecipitateRecord>(w(), head_word_value)) out.push_back(p);
    }
    return out;
  }
  static std::vector<i64> precipitates() {
    return records_of_first(RootView(w(), root())[proot::kFirstPrecipitate], false);
  }
  static std::vector<i64> classes() {
    return records_of_first(RootView(w(), root())[proot::kFirstClass], true);
  }
  // The number passed is counted from the allocated records, so `names` must hold exactly one
  // phase per precipitate or ftspre answers with an error.
  void name_precipitates(const std::string& names) {
    std::int64_t n = static_cast<std::int64_t>(precipitates().size());
    ASSERT_EQ(::ftspre(&n, names.data(), len(names)), 0) << module_message();
  }
};

TEST_F(HostSystem, ElementsAreSortedWithTheirComposition) {
  allocate({1}, 3);
  const std::string names = "NI AL CR";
  std::int64_t n = 3;
  ASSERT_EQ(::ftsele(names.data(), &n, len(names)), 0) << module_message();
  std::vector<i64> stored;
  for (const i64 e : chain<PrecipitationElementRecord>(w(), RootView(w(), root())[proot::kFirstElement])) {
    stored.push_back(PrecipitationElementView(w(), e)[pelem::kElement]);
  }
  // Given as NI AL CR, stored as AL CR NI: the records follow the engine's order, not the host's.
  EXPECT_EQ(stored, (std::vector<i64>{rez_element("AL"), rez_element("CR"), rez_element("NI")}));

  double x[] = {0.75, 0.1, 0.15};
  ASSERT_EQ(::ftscom(names.data(), x, &n, len(names)), 0) << module_message();
  const PrecipitationConditionView c = condition_of(root(), w());
  // No element is interstitial: u-fractions are the mole fractions.
  EXPECT_DOUBLE_EQ(c[pcond::kSystemSize], 1.0);
  // The values were given in the order of the names, 0.75 for NI first, and are moved with their
  // elements: NI is third in the records, so its 0.75 ends in entry 3.
  EXPECT_DOUBLE_EQ(c[nth(pcond::kAlloyComposition, 1)], 0.1);
  EXPECT_DOUBLE_EQ(c[nth(pcond::kAlloyComposition, 2)], 0.15);
  EXPECT_DOUBLE_EQ(c[nth(pcond::kAlloyComposition, 3)], 0.75);

  std::int64_t two = 2;
  // Two names are well below the upper limit but do not match the three elements allocated.
  EXPECT_EQ(::ftsele(names.data(), &two, len(names)), 5);
  EXPECT_EQ(module_message(), "WRONG NUMBER OF ELEMENTS");
}

// A system whose C is interstitial (zero volume): the composition setter
// stores the substitutional fraction and u-fractions.
TEST_F(HostSession, InterstitialCarbonGivesUFractionsOfTheSubstitutionalAtoms) {
  // This test runs on HostSession itself, so the module reset that HostSystem does in SetUp and
  // TearDown is called by hand at both ends.
  fresh_module();
  const std::filesystem::path tdb = folder_ / "fec.tdb";
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before read_system opens it. The ZEROVOLUME_SPECIES line is what makes C interstitial.
  std::ofstream(tdb) << " ELEMENT VA VACUUM 0 0 0 !\n"
                        " ELEMENT C GRAPHITE 12 0 0 !\n"
                        " ELEMENT FE BCC_A2 55.8 0 0 !\n"
                        " ZEROVOLUME_SPECIES C VA !\n"
                        " TYPE_DEFINITION % SEQ * !\n"
                        " PHASE FCC_A1 % 2 1 1 !\n"
                        " CONSTITUENT FCC_A1 :FE : C,VA : !\n"
                        " PARAMETER G(FCC_A1,FE:VA;0) 298.15 -1000; 6000 N !\n"
                        " ENDOFFILE !\n";
  read_system(tdb.string(), "FE C");
  if (HasFatalFailure()) return;
  ASSERT_EQ(::ftinit(), 0);
  std::int64_t np = 1;
  std::int64_t classes[] = {1};
  std::int64_t nel = 2;
  ASSERT_EQ(::ftsuda(&np, classes, &nel), 0) << module_message();
  const std::string names = "FE C";
  std::int64_t n = 2;
  ASSERT_EQ(::ftsele(names.data(), &n, len(names)), 0) << module_message();
  double x[] = {0.99, 0.01};
  ASSERT_EQ(::ftscom(names.data(), x, &n, len(names)), 0) << module_message();
  const Ws pw = tkapid.workspace();
  const PrecipitationConditionView c = condition_of(pw[kRootWord], pw);
  // Sorted: C first. S = 1 - x_C; u = x / S.
  EXPECT_DOUBLE_EQ(c[pcond::kSystemSize], 0.99);
  // 0.01 / 0.99 is about 0.0101 for C, and FE gets 0.99 / 0.99 = 1: u-fractions add up to more
  // than 1 when an interstitial element is present.
  EXPECT_DOUBLE_EQ(c[nth(pcond::kAlloyComposition, 1)], 0.01 / 0.99);
  EXPECT_DOUBLE_EQ(c[nth(pcond::kAlloyComposition, 2)], 1.0);
  fresh_module();
}

TEST_F(HostSystem, PrecipitatesAreFoundByPhaseAndSet) {
  allocate({1, 1}, 3);
  // "#2" selects composition set 2 of the phase; a name without a suffix means set 1.
  name_precipitates("FCC_A1#2 BCC_A2");
  const std::vector<i64> p = precipitates();
  EXPECT_EQ(PrecipitateView(w(), p[0])[pprec::kPhase], rez_phase("FCC_A1"));
  EXPECT_EQ(PrecipitateView(w(), p[0])[pprec::kSet], 2);
  EXPECT_EQ(PrecipitateView(w(), p[1])[pprec::kPhase], rez_phase("BCC_A2"));
  EXPECT_EQ(PrecipitateView(w(), p[1])[pprec::kSet], 1);

  const std::string fcc2 = "FCC_A1#2";
  const std::string fcc1 = "FCC_A1";
  std::int64_t bulk = 0;
  std::int64_t corners = 4;
  double sigma = 0.2;
  EXPECT_EQ(::ftsfse(&sigma, fcc2.data(), &bulk, len(fcc2)), 0);
  const ClassView k(w(), PrecipitateView(w(), p[0])[pprec::kFirstClass]);
  // A given energy switches the class to option 2 and is written to three places: the given and
  // the used value of the class, and the fixed value of the precipitate.
  EXPECT_EQ(k[pclass::kEnergyOption], 2);
  EXPECT_EQ(k[pclass::kGivenEnergy], 0.2);
  EXPECT_EQ(k[pclass::kUsedEnergy], 0.2);
  EXPECT_EQ(PrecipitateView(w(), p[0])[pprec::kFixedInterfacialEnergy], 0.2);
  // Set 1 of FCC_A1 is not a precipitate here; nor is class 4 of set 2.
  EXPECT_EQ(::ftsfse(&sigma, fcc1.data(), &bulk, len(fcc1)), 3);
  EXPECT_EQ(module_message(), "NO SUCH PHASE INDEX IN LIST");
  ::ftrerr();
  EXPECT_EQ(::ftsfse(&sigma, fcc2.data(), &corners, len(fcc2)), 3);
  ::ftrerr();
  // A value of 0 goes back to the unscaled estimate.
  double none = 0.0;
  k[pclass::kEnergyFactor] = 1.5;
  EXPECT_EQ(::ftsfse(&none, fcc2.data(), &bulk, len(fcc2)), 0);
  // Option 3 replaces 2, and the factor is cleared from the 1.5 set above, so an old scaling does
  // not survive the return to the estimate.
  EXPECT_EQ(k[pclass::kEnergyOption], 3);
  EXPECT_EQ(k[pclass::kEnergyFactor], 0.0);
}

TEST_F(HostSystem, SitesNumberTheClassesInTurnAndConvertEveryTime) {
  allocate({2}, 3);
  name_precipitates("BCC_A2");
  const std::string phase = "BCC_A2";
  std::int64_t site = 0;
  double density = 1e29;
  EXPECT_EQ(::ftnsit(phase.data(), &site, &density, len(phase)), 0);
  // The density is given per m3 and stored per mole: 1e29 times the molar volume, 7e-6 m3/mol
  // here, gives 7e23.
  EXPECT_DOUBLE_EQ(condition_of(root(), w())[pcond::kBulkSites], 7e23);
  site = 1;
  EXPECT_EQ(::ftnsit(phase.data(), &site, &density, len(phase)), 0);
  EXPECT_EQ(PrecipitateView(w(), precipitates()[0])[pprec::kSiteKind], 1);
  site = 0;
  density = 2e29;
  // Bulk sites were already given to the first class, so this call claims no further class and the
  // number of typed classes stays 2.
  EXPECT_EQ(::ftnsit(phase.data(), &site, &density, len(phase)), 0);
  const std::vector<i64> k = classes();
  EXPECT_EQ(ClassView(w(), k[0])[pclass::kSiteKind], 0);
  EXPECT_EQ(ClassView(w(), k[1])[pclass::kSiteKind], 1);
  EXPECT_EQ(PrecipitateView(w(), precipitates()[0])[pprec::kTypedClasses], 2);
  // 2e29 * 7e-6 = 1.4e24: the new density replaces the old one and is converted afresh.
  EXPECT_DOUBLE_EQ(condition_of(root(), w())[pcond::kBulkSites], 1.4e24);
  // The dislocation class is now found by its number.
  std::int64_t shape = 2;
  std::int64_t dislocations = 1;
  // The third argument is the site number, not the position of the class. It finds the second
  // class because ftnsit gave that one site 1; the bulk class keeps shape 0.
  EXPECT_EQ(::ftspshp(&shape, phase.data(), &dislocations, len(phase)), 0);
  EXPECT_EQ(ClassView(w(), k[1])[pclass::kShape], 2);
  EXPECT_EQ(ClassView(w(), k[0])[pclass::kShape], 0);
  // A phase not in the list records error 3 but returns 0.
  const std::string other = "LIQUID";
  // Since the return value says nothing here, the failure can be learnt only from the error
  // record.
  EXPECT_EQ(::ftnsit(other.data(), &site, &density, len(other)), 0);
  EXPECT_EQ(module_message(), "NO SUCH PHASE INDEX IN LIST");
}

TEST_F(HostSystem, DirectBinarySetUp) {
  allocate({1}, 2);
  name_precipitates("BCC_A2");
  std::int64_t unused = 0;
  std::int64_t v7 = 77;
  double half = 0.5, r4 = 1.5, r5 = 2.5, vm = 7.1e-6;
  // The two fractions are equal on purpose: the first element is then the dependent one. The
  // second call with 0.2 and 0.8 makes it the second element.
  ASSERT_EQ(::ftsbmat(&unused, &half, &half, &r4, &r5, &vm, &v7), 0);
  const PrecipitationConditionView c = condition_of(root(), w());
  EXPECT_EQ(c[pcond::kDependent], 1);
  // The fourth argument is the prefactor and the fifth the activation energy; different values
  // would show the two being swapped.
  EXPECT_EQ(c[pcond::kBinaryActivation], 2.5);
  EXPECT_EQ(c[pcond::kBinaryPrefactor], 1.5);
  EXPECT_EQ(PrecipitateView(w(), precipitates()[0])[pprec::kAttachmentOption], 77);
  double xa = 0.2, xb = 0.8;
  ASSERT_EQ(::ftsbmat(&unused, &xa, &xb, &r4, &r5, &vm, &v7), 0);
  EXPECT_EQ(c[pcond::kDependent], 2);

  c[pcond::kTemperature] = 800.0;
  // The state of the class in the start time record names its precipitate.
  const i64 k = classes()[0];
  StateView(w(), ClassView(w(), k)[pclass::kStartState])[pstate::kPrecipitate] = precipitates()[0];
  const std::string phase = "bcc_a2";
  double d0 = 0.3, q = 5e4, v6 = 1e-5, sigma = 0.25;
  ASSERT_EQ(::ftsbprp(phase.data(), &xa, &xb, &d0, &q, &v6, &sigma, len(phase)), 0);
  const PrecipitateView p(w(), precipitates()[0]);
  // ftsbprp evaluates d0 exp(-q / RT) at the temperature of the condition record, so the 800 K
  // must be set before the call: 5e4 / 6651.6 is about 7.52, which gives about 1.63e-4.
  EXPECT_DOUBLE_EQ(p[pprec::kBinaryMatrixFraction], 0.3 * std::exp(-5e4 / (8.31451 * 800.0)));
  EXPECT_EQ(p[pprec::kBinaryPrecipitateFraction], 0.2);
  EXPECT_EQ(ClassView(w(), k)[pclass::kEnergyOption], 2);
  EXPECT_EQ(ClassView(w(), k)[pclass::kGivenEnergy], 0.25);
  // A name that is no precipitate sets nothing and says so.
  const std::string other = "FOO";
  double other_sigma = 0.5;
  EXPECT_EQ(::ftsbprp(other.data(), &xa, &xb, &d0, &q, &v6, &other_sigma, len(other)), 3);
  EXPECT_EQ(module_message(), "NO SUCH PHASE INDEX IN LIST");
  // The refused call carried 0.5, so the 0.25 still found shows that the class was not touched.
  EXPECT_EQ(ClassView(w(), k)[pclass::kGivenEnergy], 0.25);
}

TEST_F(HostSystem, EnergyExpressionsAreCompiledAndKeptWithinTheirLimit) {
  allocate({1}, 3);
  name_precipitates("BCC_A2");
  const std::string phase = "BCC_A2";
  std::int64_t bulk = 0;
  const std::string expression = "0.1+T/1000";
  // Two texts are passed, so their two lengths follow at the end in the same order: expression,
  // then phase.
  ASSERT_EQ(::ftssurf(expression.data(), phase.data(), &bulk, len(expression), len(phase)), 0)
      << module_message();
  const ClassView k(w(), classes()[0]);
  EXPECT_EQ(k[pclass::kEnergyOption], 4);
  EXPECT_GT(k[pclass::kEnergyFunction], 0);
  EXPECT_EQ(k[pclass::kEnergyTextLength], 10);
  // The text is kept packed in workspace words beside the compiled function; loadc needs the
  // stored length to unpack it.
  EXPECT_EQ(loadc(10, k.words_from(pclass::kEnergyText)), expression);
  double sigma = 0.0;
  tkgsef(k[pclass::kEnergyFunction], sigma, 1e-9, 500.0, w());
  // At 500 K the expression gives 0.1 + 500 / 1000 = 0.6.
  EXPECT_NEAR(sigma, 0.6, 1e-14);

  std::string longer = "0.1";
  while (longer.size() < 501) longer += "+0";
  // Starting from 3 characters and adding 2 at a time, the text meets 501 exactly after 249
  // additions.
  ASSERT_EQ(longer.size(), 501u);
  EXPECT_EQ(::ftssurf(longer.data(), phase.data(), &bulk, len(longer), len(phase)), 5);
  // The length is still 10, so the refused text has not displaced the expression compiled before
  // it.
  EXPECT_EQ(k[pclass::kEnergyTextLength], 10);
}

TEST_F(HostSystem, InitialCompositionMatchesNamesInAnyCase) {
  allocate({1}, 3);
  name_precipitates("BCC_A2");
  // The values go to the REZ elements 1 .. 3 by name, whatever the order.
  std::string rez_names[3];
  // The names are read back from the engine by index, so the test does not depend on the order it
  // stores them in.
  for (i64 j = 1; j <= 3; ++j) gselb(rez_names[j - 1], j, host::rez());
  const std::string phase = "BCC_A2";
  std::int64_t bulk = 0;
  std::int64_t kind = 3;
  const std::string dependent = getlcase(rez_names[2]);
  std::int64_t n = 2;
  // The first element in lower case, the second in mixed case.
  std::string first = getlcase(rez_names[0]);
  std::string second = rez_names[1].substr(0, 1) + getlcase(rez_names[1]).substr(1, 1);
  // The two names are joined without a separator: ftsipc cuts the text into pieces of the width
  // given as its last length, 2 here, which fits since these names have two letters.
  std::string names = first + second;
  double x[] = {0.25, 0.5};
  ASSERT_EQ(::ftsipc(phase.data(), &bulk, &kind, dependent.data(), &n, names.data(), x,
                     len(phase), len(dependent), 2),
            0)
      << module_message();
  const ClassView k(w(), classes()[0]);
  EXPECT_EQ(k[nth(pclass::kComposition, 1)], 0.25);
  EXPECT_EQ(k[nth(pclass::kComposition, 2)], 0.5);
  // The dependent element keeps 0 instead of the remaining 1 - 0.25 - 0.5 = 0.25; its index is
  // stored separately.
  EXPECT_EQ(k[nth(pclass::kComposition, 3)], 0.0);
  EXPECT_EQ(k[pclass::kInitialDependent], 3);
  EXPECT_EQ(k[pclass::kInitialSource], 3);
}

// The older loading entry answers 0 whatever happens. Before a set-up the
// readiness error goes to the module's record and is cleared from the
// engine's error state; with a set-up it asks the database module for the
// property database (not installed here), whose errors it does not report.
TEST_F(HostSystem, OldLoadingEntryAlwaysAnswersZero) {
  fresh_module();
  EXPECT_EQ(::ftspd_old(), 0);
  i64 code = 0;
  EXPECT_FALSE(sg2err(code)) << code;
  std::string message(80, ' ');
  std::int64_t module_code = 0;
  ::ftcerr(message.data(), &module_code, len(message));
  // The entry returned 0, yet the module's record holds code 1, the one for a workspace that is
  // not initiated.
  EXPECT_EQ(module_code, 1);
  ::ftrerr();
  allocate({1}, 3);
  const std::string elements = "AL CR NI";
  std::int64_t three = 3;
  ASSERT_EQ(::ftsele(elements.data(), &three, len(elements)), 0) << module_message();
  EXPECT_EQ(::ftspd_old(), 0);
  ::ftcerr(message.data(), &module_code, len(message));
  EXPECT_EQ(module_code, 0) << message;
  // The system read by the fixture is still there: CR can be looked up after the call.
  EXPECT_GE(rez_element("CR"), 0);
  reserr();
}

TEST_F(HostSystem, DatabaseNamesThatAreNotOneItemAreRefusedBeforeAnythingIsSent) {
  ASSERT_EQ(::ftinit(), 0);
  struct Case {
    std::string database;
    std::string elements;
    std::int64_t n;
  };
  // The first five cases put a separator or control character into the database name, a blank
  // included. The last two put it into the element list, where a blank between names is allowed.
  const Case cases[] = {
      {"CUNI;SAVE", "CU", 1}, {"CUNI!", "CU", 1}, {"CU,NI", "CU", 1}, {"MY DB", "CU", 1},
      {"@FILE", "CU", 1},     {"CUNI", "CU NI;", 2}, {"CUNI", "CU @NI", 2},
  };
  for (const Case& c : cases) {
    std::int64_t n = c.n;
    EXPECT_EQ(::ftspd(c.database.data(), c.elements.data(), &n, len(c.database), len(c.elements)),
              1235)
        << c.database << " / " << c.elements;
    // Only the fixed part of the message is compared, since the text that follows it differs from
    // case to case.
    EXPECT_NE(module_message().find("ILLEGAL CHARACTER IN NAME: "), std::string::npos);
    ::ftrerr();
    // Nothing reached the database module: CU is still unknown.
    EXPECT_LT(rez_element("CU"), 0) << c.database << " / " << c.elements;
    // Clears what the lookup of an unknown element may leave in the engine's error state, so that
    // the cases stay independent.
    reserr();
  }
  const std::string none = "NONE";
  const std::string elements = "CU";
  std::int64_t one = 1;
  // The name "NONE" passes and returns 0 with no engine error, although the system read here has
  // no CU.
  EXPECT_EQ(::ftspd(none.data(), elements.data(), &one, len(none), len(elements)), 0);
  EXPECT_EQ(fel1.code, 0);
}

}  // namespace
}  // namespace vn::testing
