// What the diffusion code reads of the data that GET_DATA stored from a
// small mobility database: LDD records and data types, phase names with
// the pseudo-phases left out, order functions as text, diffusion
// components, zero-volume species and elements, constituent numbers, the
// constitution cache and its queries, the element and site records of a
// phase record, and the conversion cache.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

// A (A,B)(VA) with mobility data, C and VA zero-volume, and phases without
// data whose constitutions the look-ups are tried on.
constexpr const char* kMobilityDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : VA : !\n"
    " PHASE LIQUID:L % 1 1 !\n"
    " CONSTITUENT LIQUID:L :A,B,C : !\n"
    " PHASE LIQTWO % 2 1 1 !\n"
    " CONSTITUENT LIQTWO :A : B,C : !\n"
    " PHASE KSI % 2 1 1 !\n"
    " CONSTITUENT KSI :A : B,C : !\n"
    " PHASE SOLO % 2 1 1 !\n"
    " CONSTITUENT SOLO :A : C,VA : !\n"
    " PHASE DUO % 2 1 1 !\n"
    " CONSTITUENT DUO :A,C : C,VA : !\n"
    " PHASE VAC % 2 1 1 !\n"
    " CONSTITUENT VAC :A,VA : C : !\n"
    " PHASE ALLVA % 2 1 1 !\n"
    " CONSTITUENT ALLVA :A,VA : C,VA : !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MF(FCC_A1&A,A:VA;0) 298.15 -10; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,B:VA;0) 298.15 -160000; 6000 N !\n"
    " PARAMETER VS(FCC_A1) 298.15 7E-6+1E-9*T; 6000 N !\n"
    " ENDOFFILE !\n";

// Each test gets a workspace filled by retrieving kMobilityDatabase anew in SetUp, so a test may
// overwrite records, chains or fractions without upsetting the next. The helpers turn names into
// the indices this retrieval gave. Those numbers depend on the data read, which is why expected
// values below are written as ph("..."), sp("...") or el("...") and not as literals.
class DiffusionData : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(file("mob.tdb", kMobilityDatabase), "A B C VA /-");
    ASSERT_EQ(code(), 0) << message() << out;
    if (getenv("SHOW_RETRIEVAL")) std::cout << out;
    // Structure data cached by an earlier query would otherwise answer for a phase with the same
    // index in this system. The retrieval's own output is then drained, so that a later fresh()
    // returns just what the test itself caused.
    deldpst();
    fresh();
  }
  i64 ph(const std::string& name) { return phase_index(name); }
  // A failed look-up is recorded by EXPECT and does not stop the test. The caller then goes on
  // with whatever gsspa left in index, 0 if it wrote nothing.
  i64 sp(const std::string& name) {
    i64 index = 0;
    gsspa(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  // Stores the fractions of composition set `set` of the phase, sublattice
  // by sublattice in list order.
  void fractions(i64 phase, const std::vector<double>& y, i64 set) {
    i64 rec = 0;
    ixind(phase, rezh::kPhaseTable, rec, w);
    std::size_t k = 0;
    // The sublattice block starts with the number of sublattices, and word 3 * s of it heads the
    // constituent chain of sublattice s. In a constituent record word 0 is the link to the next,
    // and the fraction of set n lies in word 3 + n: word 4 for set 1, word 5 for set 2. A vector y
    // that is too short throws through at(), while surplus values are ignored.
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) storr(c + 3 + set, w, y.at(k++));
    }
  }
  // Goes through gsphsc, the query that fills and reads the constitution cache, so the value
  // returned shows whether the workspace or the cached copy answered. The set number is copied to
  // ics because gsphsc takes a variable there.
  double cached_first_fraction(i64 phase, i64 set) {
    i64 ics = set;
    i64 nsl = 0;
    std::vector<i64> nkl(25), knr(1000);
    std::vector<double> asite(25), yf(1000);
    double extra[2] = {};
    gsphsc(phase, ics, nsl, nkl.data(), knr.data(), asite.data(), yf.data(), extra, w);
    EXPECT_EQ(code(), 0) << message();
    return yf[0];
  }
};

TEST_F(DiffusionData, LddRecordsAndDataTypes) {
  // Phases without parameters got a record of type NONE.
  for (const char* phase : {"LIQUID", "SOLO", "ALLVA"}) {
    // The type codes seen here are 3 for a phase entered as NONE and 0 for FCC_A1 with its
    // mobility parameters. A result of -1 is no type: it comes together with an error, as for the
    // pseudo-phase below.
    EXPECT_EQ(igpmod(ph(phase), w), 3) << phase;
    EXPECT_TRUE(dcidn(ph(phase), w)) << phase;
    EXPECT_FALSE(dcids(ph(phase), w)) << phase;
  }
  EXPECT_EQ(igpmod(ph("FCC_A1"), w), 0);
  EXPECT_FALSE(dcidn(ph("FCC_A1"), w));
  EXPECT_EQ(code(), 0) << message();

  // A pseudo-phase has no record of its own.
  const i64 pseudo = ph("FCC_A1&A#1");
  i64 ldd = 0;
  // The failing look-up must overwrite ldd with kMissingInt, not leave the 0 it was given. The
  // error stays set until reserr(), so each expected failure in this test is followed by one;
  // otherwise the next check would see the old message.
  EXPECT_FALSE(dfddph(pseudo, ldd, w));
  EXPECT_EQ(ldd, kMissingInt);
  EXPECT_EQ(routine(), "DFDDPH");
  EXPECT_EQ(message(), "NO DIFFUSION DATA RECORD");
  reserr();
  EXPECT_EQ(igpmod(pseudo, w), -1);
  reserr();
  // dcidn and dcids: the fatal stop, left in the error state.
  EXPECT_FALSE(dcidn(pseudo, w));
  EXPECT_EQ(routine(), "DSTOP");
  EXPECT_EQ(message(), "DCIDN: LDD=0");
  reserr();
  EXPECT_FALSE(dcids(pseudo, w));
  EXPECT_EQ(message(), "NO LDD RECORD FOR THIS PHASE IN DCIDS");
  reserr();

  // Without the diffusion-data header.
  const i64 header = w[rezh::kDiffusionRecord];
  // With this word 0 the same queries fail one level higher, on the absent header and not on the
  // phase's record, and so with another routine and message. The saved value goes back at the end
  // of the test.
  w[rezh::kDiffusionRecord] = 0;
  EXPECT_FALSE(dfddph(ph("FCC_A1"), ldd, w));
  EXPECT_EQ(routine(), "DMCALC");
  EXPECT_EQ(message(), "No diffusion data");
  reserr();
  EXPECT_EQ(igpmod(ph("FCC_A1"), w), -1);
  EXPECT_EQ(message(), "No diffusion data");
  reserr();
  EXPECT_EQ(dffc(w), kMissingInt);
  EXPECT_EQ(routine(), "DFFC");
  reserr();
  w[rezh::kDiffusionRecord] = header;
}

TEST_F(DiffusionData, PhaseNamesLeaveThePseudoPhasesOut) {
  i64 index = 0;
  // The pseudo-phase names also begin with FCC_A1, so the abbreviation is unique only because they
  // are passed over. An abbreviation that fits two real phases gives the same error as one that
  // fits none, as LIQ shows next.
  dgspha("fcc", index, w);
  EXPECT_EQ(index, ph("FCC_A1"));
  dgspha("LIQ", index, w);  // LIQUID and LIQTWO
  EXPECT_EQ(code(), 1115);
  EXPECT_EQ(routine(), "DGSPHA");
  EXPECT_EQ(message(), "NO PHASE NAMED LIQ");
  reserr();
  // With another separator the pseudo-phases are found.
  dspha("FCC_A1&A", "@", index, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(index, ph("FCC_A1&A#1"));
}

TEST_F(DiffusionData, OrderFunctionsAsText) {
  i64 ordering = 0;
  dtake(ordering, 5, w);
  std::string text(40, 'x');
  {
    UnitCapture unit(3458);
    // Argument 3 picks word 3 of the ordering record and the letter F; the calls with 2 further
    // down read word 2 and write Q. An empty word is no error but prints as 0. Unit 3458 receives
    // the line, whereas the calls with -1 are checked through the text argument alone.
    wrtofu(text, 3458, ordering, 3, w);
    EXPECT_EQ(unit.text(), "F_ORDER_FUNCTION = 0\n");
  }
  // A compiled function with variables but no symbol names.
  i64 q = 0;
  dtake(q, 13 + 8, w);
  w[ordering + 2] = q;
  w[q + kCompiledMarkWord] = kCompiledOrderFunction;
  w[q + kCompiledCountWord] = 1;
  // A marked function must have a root to be written out, and 0 here has to give the message and
  // not a text. The count of 1 says that there is a variable, for which no symbol name is stored;
  // later this appears as the question mark.
  w[q + kCompiledRootWord] = 0;
  wrtofu(text, -1, ordering, 2, w);
  EXPECT_EQ(message(), " WRTOFU : LROT=0");
  reserr();
  // Any positive root: the text is made before the tree is read.
  w[q + kCompiledRootWord] = q;
  wrtofu(text, -1, ordering, 2, w);
  EXPECT_EQ(trim_blanks(text), "Q_ORDER_FUNCTION = ?");
  std::string narrow(6, 'x');
  // The text is cut to the caller's length without an error: six characters keep Q_ORDE of
  // Q_ORDER_FUNCTION = ?.
  wrtofu(narrow, -1, ordering, 2, w);
  EXPECT_EQ(narrow, "Q_ORDE");
  EXPECT_EQ(code(), 0);
}

TEST_F(DiffusionData, ComponentsAndZeroVolumeData) {
  // Element order without the electron; the vacancy is selected.
  std::vector<i64> components;
  // dffc gives the first component and dfnc the one after its argument; kMissingInt ends the walk.
  // The order matters to the comparison, which expects the vacancy first and no electron, although
  // /- was retrieved too.
  for (i64 e = dffc(w); e != kMissingInt; e = dfnc(e, w)) components.push_back(e);
  EXPECT_EQ(components, (std::vector<i64>{el("VA"), el("A"), el("B"), el("C")}));
  // VA, A, B and C; the electron is no component.
  EXPECT_EQ(idnc(w), 4);
  EXPECT_TRUE(dczvsy(sp("C"), w));
  EXPECT_TRUE(dczvsy(sp("VA"), w));
  EXPECT_FALSE(dczvsy(sp("A"), w));
  EXPECT_TRUE(dczvcm(el("C"), w));
  EXPECT_FALSE(dczvcm(el("B"), w));
  EXPECT_TRUE(dczvel(el("C"), w));
  EXPECT_FALSE(dczvel(el("A"), w));
  // A flagged species beside an unflagged one: zero-volume except in a
  // liquid of two sublattices.
  EXPECT_TRUE(dczvsp(sp("C"), ph("KSI"), w));
  // LIQTWO and KSI are declared with the same sublattices and constituents and differ in name
  // alone, so the opposite answers for C come from LIQTWO counting as a liquid. LIQUID has one
  // sublattice and therefore keeps C as zero-volume.
  EXPECT_FALSE(dczvsp(sp("C"), ph("LIQTWO"), w));
  EXPECT_TRUE(dczvsp(sp("C"), ph("LIQUID"), w));
  EXPECT_TRUE(dczvep(el("C"), ph("LIQUID"), w));
  EXPECT_FALSE(dczvep(el("A"), ph("LIQUID"), w));
  EXPECT_EQ(code(), 0) << message();
  // Phase index 0 is refused with an error and the answer false. A caller that looks at the result
  // alone cannot tell this from an element that has volume, so the error code has to be read as
  // well.
  EXPECT_FALSE(dczvep(el("C"), 0, w));
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "DCZVEP");
  EXPECT_EQ(message(), "NO PHASE INDEX");
  reserr();
  EXPECT_TRUE(dcisva(sp("VA"), w));
  EXPECT_FALSE(dcisva(sp("A"), w));
  EXPECT_EQ(ispeln(el("C"), w), sp("C"));
  EXPECT_EQ(ispeln(el("VA"), w), sp("VA"));
  EXPECT_EQ(ielspn(sp("B"), w), el("B"));
  // Starts at a number that is not C's index, so the check fails if gtcmsp leaves its output
  // unwritten.
  i64 iel = 99;
  gtcmsp(sp("C"), iel, w);
  EXPECT_EQ(iel, el("C"));
  EXPECT_EQ(idsioc(el("A"), w), sp("A"));
}

TEST_F(DiffusionData, SpeciesByExactNamePassOverSuspendedOnes) {
  i64 isp = 0;
  gsspax("b", isp, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(isp, sp("B"));
  i64 index = 0;
  i64 rec = 0;
  ixnamx(fixed_width("B", 24), rezh::kSpeciesTable, index, rec, w);
  // Bit 2 of word 6 marks the species as suspended. B is still in the table with its name, yet the
  // exact search must skip it and leave isp at 0.
  setb(2, &w[rec + 6]);
  isp = 0;
  gsspax("B", isp, w);
  EXPECT_EQ(code(), 1113);
  EXPECT_EQ(routine(), "GSSPAX");
  EXPECT_EQ(message(), "NO SPECIES NAMED \"B\"");
  EXPECT_EQ(isp, 0);
  reserr();
  // The name hidden during the search is back.
  EXPECT_EQ(trim_blanks(loadc(24, w.at(rec))), "B");
  gsspax("BB", isp, w);
  EXPECT_EQ(code(), 1113);
  reserr();
  // The name must be intact after a search that found nothing as well, not only after one that met
  // the suspended species.
  EXPECT_EQ(trim_blanks(loadc(24, w.at(rec))), "B");
}

TEST_F(DiffusionData, ConstituentNumbers) {
  struct Case {
    const char* phase;
    const char* species;
    i64 isub;
    i64 knrd;
    const char* error;
  };
  // Constituents are numbered through all sublattices. DUO is (A,C)(C,VA), so A is 1, C is 2 on
  // the first sublattice and 3 on the second. With isub 0 the species is looked for everywhere and
  // C is ambiguous, which is an error; naming the sublattice settles it as 2 or 3. The vacancy of
  // SOLO is refused although it is a constituent there.
  const Case cases[] = {
      {"SOLO", "C", 0, 2, ""},
      {"SOLO", "VA", 0, kMissingInt, "NO SUCH SPECIE"},
      {"DUO", "C", 0, kMissingInt, "SAME SPECIE ON SEVERAL SUBLATTICES"},
      {"DUO", "C", 2, 3, ""},
      {"DUO", "C", 1, 2, ""},
      {"FCC_A1", "C", 0, kMissingInt, "NO SUCH SPECIE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(knrd(ph(c.phase), sp(c.species), c.isub, w), c.knrd) << c.phase << " " << c.species;
    EXPECT_EQ(message(), c.error) << c.phase << " " << c.species;
    if (*c.error != '\0') {
      EXPECT_EQ(routine(), "KNRD");
    }
    // Also called after the rows without an error, so that no row can inherit the state of the one
    // before.
    reserr();
  }
  // knrq counts the vacancy unless a vacancy's last occurrence lies before
  // the species' last.
  EXPECT_EQ(knrq(ph("VAC"), sp("C"), w), 2);
  // In VAC the constituents A, VA and C stand at 1, 2 and 3. The vacancy ahead of C lowers its
  // number to the 2 expected above, while A stands before the vacancy and keeps 1.
  EXPECT_EQ(knrq(ph("VAC"), sp("A"), w), 1);
  EXPECT_EQ(knrq(ph("FCC_A1"), sp("VA"), w), 3);
  EXPECT_EQ(knrq(ph("FCC_A1"), sp("B"), w), 2);
  EXPECT_EQ(code(), 0);
  // Shows that the successful calls wrote nothing, so the text found after the failing call below
  // must come from that call. knrq prints its error as well as setting it.
  EXPECT_EQ(fresh(), "");
  EXPECT_EQ(knrq(ph("FCC_A1"), sp("C"), w), kMissingInt);
  EXPECT_EQ(message(), "NO SUCH SPECIE");
  EXPECT_TRUE(has(fresh(), "IN KNRQ: NO SUCH SPECIE"));  // reported at once
  reserr();
  // C is third in plain order in both DUO (A,C)(C,VA) and ALLVA (A,VA)(C,VA). The answers 3 and 2
  // differ because the vacancy ahead of it in ALLVA is not counted. A species that is not on the
  // sublattice gives 0, not kMissingInt.
  EXPECT_EQ(igspid(ph("DUO"), 1, sp("C"), 2, w), 3);
  EXPECT_EQ(igspid(ph("ALLVA"), 1, sp("C"), 2, w), 2);
  EXPECT_EQ(igspid(ph("SOLO"), 1, sp("B"), 1, w), 0);
}

TEST_F(DiffusionData, ConstitutionQueries) {
  EXPECT_TRUE(ielsip(el("B"), ph("SOLO"), w));  // absent
  EXPECT_TRUE(ielsip(el("A"), ph("SOLO"), w));
  EXPECT_FALSE(ielsip(el("C"), ph("SOLO"), w));
  // C sits on both sublattices of DUO. The element query answers with the later one, 2, and the
  // species query with the earlier one, 1, so the two cannot be exchanged for such a phase.
  EXPECT_EQ(indesb(el("C"), ph("DUO"), w), 2);
  EXPECT_EQ(indsub(sp("C"), ph("DUO"), w), 1);
  EXPECT_EQ(indsub(sp("B"), ph("DUO"), w), kMissingInt);
  // This number counts the vacancy like any other constituent: A, C, C, VA puts it at 4.
  EXPECT_EQ(indiyf(sp("VA"), ph("DUO"), w), 4);
  EXPECT_TRUE(ispiph(sp("VA"), ph("FCC_A1"), w));
  EXPECT_TRUE(ispsip(sp("VA"), ph("FCC_A1"), w));
  EXPECT_FALSE(ispsip(sp("A"), ph("FCC_A1"), w));
  EXPECT_TRUE(ieliph(el("C"), ph("LIQUID"), w));
  EXPECT_FALSE(ieliph(el("C"), ph("FCC_A1"), w));
  EXPECT_TRUE(dceis(el("A"), ph("KSI"), w));
  EXPECT_FALSE(dceis(el("B"), ph("KSI"), w));
  EXPECT_TRUE(dcisie(ph("LIQUID"), w));
  EXPECT_FALSE(dcipis(ph("FCC_A1"), w));
  EXPECT_TRUE(dcipsp(ph("SOLO"), w));
  EXPECT_FALSE(dcipsp(ph("DUO"), w));
  EXPECT_TRUE(dcicxp(ph("DUO"), w));  // C on both mixing sublattices
  EXPECT_FALSE(dcicxp(ph("FCC_A1"), w));
  EXPECT_FALSE(dciccp(ph("FCC_A1"), w));
  EXPECT_TRUE(only1v(ph("SOLO"), sp("A"), w));
  EXPECT_FALSE(only1v(ph("FCC_A1"), sp("A"), w));
  EXPECT_EQ(idcnns(ph("ALLVA"), w), 0);
  // The list has one species for each sublattice, in sublattice order. ALLVA has the vacancy on
  // both, so it appears twice.
  EXPECT_EQ(dcfcs1(ph("ALLVA"), w), (std::vector<i64>{sp("VA"), sp("VA")}));
  EXPECT_EQ(code(), 0) << message();
}

// The element queries answer for the phase asked, also when they are asked
// again after other phases have been looked at (each phase in turn fills
// the structure cache, the species compositions are kept between them).
TEST_F(DiffusionData, ElementQueriesFollowThePhaseAsked) {
  struct Case {
    const char* phase;
    const char* element;
    bool in_phase;     // ieliph
    bool fixed;        // ielsip
    i64 sublattice;    // indesb
    bool zero_volume;  // dczvep
  };
  // An element that is absent from the phase has a definite answer in every column: not in the
  // phase, fixed, sublattice kMissingInt, not zero-volume. C in VAC is fixed because it is alone
  // on its sublattice; in SOLO and DUO it shares one with the vacancy and is free.
  const Case cases[] = {
      {"FCC_A1", "C", false, true, kMissingInt, false},
      {"LIQUID", "C", true, false, 1, true},
      {"SOLO", "C", true, false, 2, true},
      {"DUO", "C", true, false, 2, true},
      {"VAC", "C", true, true, 2, true},
      {"LIQTWO", "C", true, false, 2, false},
      {"KSI", "C", true, false, 2, true},
      {"FCC_A1", "A", true, false, 1, false},
      {"SOLO", "A", true, true, 1, false},
      {"FCC_A1", "B", true, false, 1, false},
      {"LIQTWO", "B", true, false, 2, false},
      {"SOLO", "B", false, true, kMissingInt, false},
  };
  // No two neighbouring rows name the same phase, and neither do the last and the first. Every row
  // therefore asks after another phase was looked at, and the later passes do so with the species
  // compositions already kept.
  for (int pass = 0; pass < 3; ++pass) {
    for (const Case& c : cases) {
      const i64 iph = ph(c.phase);
      const i64 iel = el(c.element);
      EXPECT_EQ(ieliph(iel, iph, w), c.in_phase) << c.phase << " " << c.element << " " << pass;
      EXPECT_EQ(ielsip(iel, iph, w), c.fixed) << c.phase << " " << c.element << " " << pass;
      EXPECT_EQ(indesb(iel, iph, w), c.sublattice) << c.phase << " " << c.element << " " << pass;
      EXPECT_EQ(dczvep(iel, iph, w), c.zero_volume) << c.phase << " " << c.element << " " << pass;
    }
  }
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(DiffusionData, ConstitutionCacheKeyIsThePhase) {
  const i64 fcc = ph("FCC_A1");
  i64 set = 0;
  newcs(fcc, set, w);
  ASSERT_EQ(set, 2);
  // The values follow list order: A, B, then VA alone on the second sublattice. A's fraction is
  // 0.3 in set 1 and 0.9 in set 2, so the first fraction returned tells which set was read.
  fractions(fcc, {0.3, 0.7, 1.0}, 1);
  fractions(fcc, {0.9, 0.1, 1.0}, 2);
  deldpst();
  EXPECT_DOUBLE_EQ(cached_first_fraction(fcc, 1), 0.3);
  // Another composition set, new fractions: the cached copy.
  EXPECT_DOUBLE_EQ(cached_first_fraction(fcc, 2), 0.3);
  // Writes to the workspace record only. The key is the phase index alone, so neither a new
  // fraction nor another set number makes gsphsc read again, and sumsub answers with the same old
  // 0.3. Code that changes fractions needs deldpst() before the next query.
  fractions(fcc, {0.4, 0.6, 1.0}, 1);
  EXPECT_DOUBLE_EQ(cached_first_fraction(fcc, 1), 0.3);
  EXPECT_DOUBLE_EQ(sumsub(fcc, 1, sp("A"), w), 0.3);
  // A re-read workspace resets the key: REZ is asked again.
  deldpst();
  EXPECT_DOUBLE_EQ(cached_first_fraction(fcc, 1), 0.4);
  EXPECT_DOUBLE_EQ(sumsub2(fcc, 1, el("B"), w), 0.6);
  // A failed query leaves no key, so a repeat fails again.
  i64 ics = 1;
  i64 nsl = 0;
  std::vector<i64> nkl(25), knr(1000);
  std::vector<double> asite(25), yf(1000);
  double extra[2] = {};
  for (int repeat = 0; repeat < 2; ++repeat) {
    // Had the first failure left 999 as the key, the second round would count as a hit and return
    // stale arrays without an error. The key 0 forces the look-up, and with it the error, each
    // time.
    gsphsc(999, ics, nsl, nkl.data(), knr.data(), asite.data(), yf.data(), extra, w);
    EXPECT_NE(code(), 0) << repeat;
    EXPECT_EQ(dcgsph.phase_key, 0);
    reserr();
  }
}

// The species-element name matches and species compositions are kept
// between calls; a system read anew must not see the old ones.
TEST_F(DiffusionData, NameMatchesFollowAReadSystem) {
  const i64 fcc = ph("FCC_A1");
  // Fills the kept name matches and compositions from the first system, in which C is an element
  // with a species of its own. Without these calls there would be nothing old for the second
  // system to be confused with.
  ASSERT_NE(cached_structure(fcc, w), nullptr);
  const i64 c = sp("C");
  EXPECT_EQ(ielspn(c, w), el("C"));
  SpeciesComposition before;
  ASSERT_TRUE(species_composition(c, before, w));
  EXPECT_EQ(before.elements, (std::vector<i64>{el("C")}));
  // With the flag cleared the same workspace is set up from the start. The second database has no
  // element C; there the name C belongs to a molecule of A and B, so a match kept by name or index
  // would give a wrong element.
  rez507.initialised = kFalse;
  gzapp(0, w);
  gsini(kWords, w);
  const std::string out = retrieve(file("mob2.tdb",
                                        " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
                                        " ELEMENT VA VACUUM 0 0 0 !\n"
                                        " ELEMENT A FCC_A1 10 0 0 !\n"
                                        " ELEMENT B FCC_A1 20 0 0 !\n"
                                        " SPECIES C A1B2 !\n"
                                        " PHASE FCC_A1 % 2 1 1 !\n"
                                        " CONSTITUENT FCC_A1 :A,B,C : VA : !\n"
                                        " ENDOFFILE !\n"),
                                   "A B VA /-");
  ASSERT_EQ(code(), 0) << message() << out;
  ASSERT_NE(cached_structure(ph("FCC_A1"), w), nullptr);
  const i64 molecule = sp("C");
  EXPECT_EQ(ielspn(molecule, w), kMissingInt);
  SpeciesComposition after;
  ASSERT_TRUE(species_composition(molecule, after, w));
  EXPECT_EQ(after.elements.size(), 2u);
  EXPECT_TRUE(after.contains(el("A")) && after.contains(el("B")));
  EXPECT_EQ(ispeln(el("B"), w), sp("B"));
}

TEST_F(DiffusionData, ChargeBalanceWithTheVacancyEverywhereIsAnError) {
  // One fraction for each constituent of ALLVA in running order: A, VA, C, VA, with none held
  // fixed. The refusal must leave them all at 0.5, as the comparison after the call checks.
  std::vector<double> y = {0.5, 0.5, 0.5, 0.5};
  const std::vector<i64> fix = {0, 0, 0, 0};
  dcdsf2(ph("ALLVA"), y.data(), fix.data(), w);
  EXPECT_EQ(routine(), "DCDSF2");
  EXPECT_EQ(message(), "error 1 in dcdsf2");
  EXPECT_TRUE(has(fresh(), "error 1 in dcdsf2"));
  EXPECT_EQ(y, (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
  reserr();
}

TEST_F(DiffusionData, DiffusionNonePhasesAreNamedOnceEach) {
  fresh();
  dmnedn(w);
  std::string out = fresh();
  for (const char* phase : {"LIQUID", "LIQTWO", "KSI", "SOLO", "DUO", "VAC", "ALLVA"}) {
    const std::string line = std::string(" *** ENTERING ") + phase + " AS A DIFFUSION NONE PHASE";
    const auto at = out.find(line + "\n");
    EXPECT_NE(at, std::string::npos) << phase << "\n" << out;
    // A second occurrence is looked for from one character past the first. If the line was not
    // found at all, at + 1 wraps to 0 and the whole text is searched again, which adds no
    // misleading second failure.
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << phase;
  }
  EXPECT_FALSE(has(out, "FCC_A1")) << out;

  // Two neighbouring records of one phase (as two composition sets give)
  // write one line.
  const i64 header = lgwvok(w);
  i64 first = 0;
  // In these records word 1 is the link, word 4 the phase index and word 6 the data type, where 3
  // is NONE. The loop stops at the first NONE record whose successor is NONE too, and it tests the
  // link before following it, since the last record has none.
  for (i64 l = w[header + ddr::kMobilityChain]; l > 0 && first == 0; l = w[l + 1]) {
    if (w[l + 6] == 3 && w[l + 1] > 0 && w[w[l + 1] + 6] == 3) first = l;
  }
  ASSERT_GT(first, 0);
  std::string name(24, ' ');
  gsphb(name, w[first + 4], w);
  const std::string kept(trim_blanks(name));
  // Gives the second record of the pair the phase of the first. Two records now stand for one
  // phase, while the name was taken beforehand for the line that must appear once.
  w[w[first + 1] + 4] = w[first + 4];
  dmnedn(w);
  out = fresh();
  const std::string line = " *** ENTERING " + kept + " AS A DIFFUSION NONE PHASE";
  const auto at = out.find(line);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(DiffusionData, MatrixFunctionPhaseReferences) {
  std::string text = "l(fcc_a1#1)*v(Liquid#2)+LOG(2)    ";
  const std::size_t length = text.size();
  dchfun(text, w);
  ASSERT_EQ(code(), 0) << message();
  // L(phase#set) becomes L, the phase index, L and the set number, and V(...) likewise with V.
  // With indices 2 and 3 the text would read L2L1*V3V2+LOG(2). LOG also begins with L but is no
  // phase reference and stays. The result is shorter, and blanks fill it up to the old length.
  const std::string expected = "L" + std::to_string(ph("FCC_A1")) + "L1*V" +
                               std::to_string(ph("LIQUID")) + "V2+LOG(2)";
  EXPECT_EQ(std::string(trim_blanks(text)), expected);
  EXPECT_EQ(text.size(), length);
  // An unknown phase leaves the look-up's error and the text as it was.
  text = "L(NOSUCH#1)";
  dchfun(text, w);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(text, "L(NOSUCH#1)");
  reserr();
}

// A diffusion workspace with a main record and phase records built on the
// retrieved system.
class PhaseRecords : public DiffusionData {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    DiffusionData::SetUp();
    // The extra word makes kWords itself a valid word number. iw, and any pointer taken from it,
    // refers to this vector's storage, so words_ must not be resized once SetUp is done.
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
    dtake(main_, mainrec::kWords, iw);
    iw[dws::kMainRecord] = main_;
    // The cache key lives outside the workspace, so clearing the words does not reset it. A key
    // left by an earlier test could equal a phase index of this one and keep the cache from being
    // filled.
    dphd00.key = kConversionCacheInvalid;
  }
  // A phase record of the phase with its element, short element and site
  // records; iref the reference element.
  i64 phase_record(const std::string& phase, i64 iref, double* sum = nullptr) {
    // The new phase record is linked into no list, and its set and type words are not filled in
    // here. A test that needs them sets them itself, either through the main record's current
    // phase or through a region's chain.
    i64 lap = 0;
    dtake(lap, phrec::kWords, iw);
    iw[lap + phrec::kPhase] = ph(phase);
    dcrlci(lap, iref, iw, w);
    dcrlei(lap, iref, iw, w);
    EXPECT_TRUE(load_varges(ph(phase), 1, w));
    // A copy of the constituents that load_varges left in varges2, so that a later reload of
    // varges2 cannot change the list dcrlsr works through.
    std::vector<i64> species(varges2.w, varges2.w + kVargesConstituents);
    double s = 0.0;
    double ratio[5] = {};
    dcrlsr(lap + phrec::kSites, 0, 0, s, ratio, species.data(), iref, iw, w);
    if (sum != nullptr) *sum = s;
    EXPECT_EQ(code(), 0) << message();
    return lap;
  }
  std::vector<i64> site_word(i64 lap, i64 word) {
    std::vector<i64> out;
    for (i64 r = iw[lap + phrec::kSites]; r > 0; r = iw[r + 1]) out.push_back(iw[r + word]);
    return out;
  }
  std::vector<i64> words_;
  Ws iw;
  i64 main_ = 0;
};

TEST_F(PhaseRecords, ElementAndSiteRecords) {
  double sum = 0.0;
  const i64 lap = phase_record("FCC_A1", el("A"), &sum);
  // The vacancy-only second sublattice does not count.
  EXPECT_DOUBLE_EQ(sum, 1.0);
  EXPECT_EQ(site_word(lap, siterec::kSpecies), (std::vector<i64>{sp("A"), sp("B"), sp("VA")}));
  EXPECT_EQ(site_word(lap, siterec::kSublattice), (std::vector<i64>{1, 1, 2}));
  // Of A, B and VA only B is independent: A belongs to the reference element and the vacancy is
  // alone on its sublattice. The running numbers go on over the sublattices and include dependent
  // constituents.
  EXPECT_EQ(site_word(lap, siterec::kIndependent), (std::vector<i64>{0, 1, 0}));
  EXPECT_EQ(site_word(lap, siterec::kRunning), (std::vector<i64>{1, 2, 3}));
  // Every element has a record: the electron and C absent, the vacancy
  // and the reference element dependent.
  std::vector<std::pair<i64, i64>> roles;
  for (i64 r = iw[lap + phrec::kElements]; r > 0; r = iw[r + 1]) {
    roles.emplace_back(iw[r + elrec::kElement], iw[r + elrec::kRole]);
  }
  EXPECT_EQ(roles, (std::vector<std::pair<i64, i64>>{
                       {el("/-"), -1}, {el("VA"), 0}, {el("A"), 0}, {el("B"), 1}, {el("C"), -1}}));
  i64 lrec = -1;
  EXPECT_EQ(ixccmp(lap, lrec, el("B"), iw), 1);
  EXPECT_GT(lrec, 0);
  // The reference element has a record but is not independent.
  EXPECT_EQ(ixccmp(lap, lrec, el("A"), iw), kMissingInt);
  // The record output is set to 0 together with the kMissingInt result, although A does have an
  // element record. A caller must not take 0 here to mean that the element is absent from the
  // phase.
  EXPECT_EQ(lrec, 0);
  EXPECT_EQ(idxcmp(lap, lrec, el("B"), iw), 1);
  EXPECT_GT(lrec, 0);
  EXPECT_FALSE(ieldep(el("B"), lap, iw));
  EXPECT_TRUE(ieldep(el("A"), lap, iw));
  // B is number 1 here because independent elements are counted, but 2 in the next check, which
  // gives the running number of its site record. The vacancy has a site record with number 3 and
  // is still refused.
  EXPECT_EQ(ixcel(lap, el("B"), iw, w), 1);
  EXPECT_EQ(ixcspb(lap, sp("B"), iw, w), 2);
  EXPECT_EQ(ixcspb(lap, sp("VA"), iw, w), kMissingInt);
  EXPECT_EQ(inddel(2, lap, iw, w), el("VA"));
  PhaseComponents lists;
  crlcmp(lap, lists, w, iw);
  EXPECT_EQ(lists.independent, (std::vector<i64>{el("B")}));
  EXPECT_EQ(lists.substitutional, (std::vector<i64>{el("A"), el("B")}));
  EXPECT_EQ(lists.dependent, (std::vector<i64>{el("A")}));
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(PhaseRecords, GlobalListAndFatalStops) {
  // idgalb makes the entry when there is none and afterwards returns the same one; idglbc merely
  // looks and gives 0 for an unknown number. The count of 1 below confirms that asking for 8 added
  // nothing.
  const i64 first = idgalb(7, iw);
  EXPECT_GT(first, 0);
  EXPECT_EQ(idgalb(7, iw), first);
  EXPECT_EQ(idglbc(7, iw), first);
  EXPECT_EQ(idglbc(8, iw), 0);
  i64 entries = 0;
  for (i64 e = iw[dws::kGlobalList]; e > 0; e = iw[e + 1]) ++entries;
  EXPECT_EQ(entries, 1);

  // A copy of the whole workspace, to show that the stop for a zero record pointer comes before
  // anything is written.
  const std::vector<i64> before(words_);
  dcrlci(0, 0, iw, w);
  EXPECT_EQ(message(), "DCRLCI: LAP=0");
  EXPECT_EQ(fresh(), " DSTOP: DCRLCI: LAP=0\n");
  EXPECT_EQ(words_, before);
  reserr();
}

TEST_F(PhaseRecords, ConversionCache) {
  i64 lapout = 0;
  const i64 liquid = phase_record("LIQUID", el("B"));
  // updy2u finds the phase record through this word of the main record, and the phase index passed
  // to it must be the one in that record. The two are therefore set together before each call that
  // should succeed.
  iw[main_ + mainrec::kCurrentPhase] = liquid;
  updy2u(ph("LIQUID"), lapout, w, iw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lapout, liquid);
  EXPECT_EQ(dphd00.key, ph("LIQUID"));
  // One sublattice with the zero-volume C (running number 3).
  EXPECT_EQ(dy2u4.zero_volume_sublattice, -1);
  EXPECT_EQ(dy2u4.mixed_sublattice, -1);
  EXPECT_EQ(dy2u2.site_records, 3);
  EXPECT_EQ(dy2u2.zero_volume, 1);
  EXPECT_EQ(dy2u1.zero_volume_running[1], 3);
  EXPECT_DOUBLE_EQ(dy2u3.sites, 1.0);

  // Another phase record of the same phase: the cache holds.
  const i64 other = phase_record("LIQUID", el("A"));
  iw[main_ + mainrec::kCurrentPhase] = other;
  // A mark in the cached data: a rebuild would put the count back to 3, so 99 surviving the call
  // proves a hit. The record pointer is not cached and must still follow the current phase record.
  dy2u2.site_records = 99;
  updy2u(ph("LIQUID"), lapout, w, iw);
  EXPECT_EQ(dy2u2.site_records, 99);
  EXPECT_EQ(lapout, other);

  // A zero-volume constituent on the first of two sublattices: word 1 of
  // dy2u4 ends as 0.
  const i64 duo = phase_record("DUO", el("A"));
  iw[main_ + mainrec::kCurrentPhase] = duo;
  updy2u(ph("DUO"), lapout, w, iw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(dy2u2.zero_volume, 1);
  EXPECT_EQ(dy2u4.zero_volume_sublattice, 0);
  EXPECT_EQ(dy2u4.mixed_sublattice, -1);

  // A with the vacancy dependent, B independent.
  const i64 fcc = phase_record("FCC_A1", el("A"));
  iw[main_ + mainrec::kCurrentPhase] = fcc;
  updy2u(ph("FCC_A1"), lapout, w, iw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(dy2u4.zero_volume_sublattice, 0);
  EXPECT_EQ(dy2u4.mixed_sublattice, 0);
  EXPECT_EQ(dy2u2.independent, 1);
  EXPECT_EQ(dphd02.running[1], 2);    // B
  EXPECT_EQ(dphd02.sublattice[1], 1);   // on sublattice 1
  EXPECT_EQ(dphd01.dependents, 2);    // A and VA
  EXPECT_EQ(dy2u1.dependent_running[1], 1);
  EXPECT_EQ(dy2u1.dependent_running[2], 3);
  EXPECT_EQ(dy2u1.dependent_running[3], -1);
  EXPECT_EQ(dy2u2.zero_volume_vacancy, 3);  // the zero-volume vacancy
  EXPECT_DOUBLE_EQ(dy2u3.sites, 1.0);

  // The fatal stops leave the cache and the output alone.
  const i64 key = dphd00.key;
  // The main record still points to the FCC_A1 record, so asking for LIQUID is a mismatch and must
  // be refused before the cache is touched.
  updy2u(ph("LIQUID"), lapout, w, iw);
  EXPECT_EQ(message(), "UPDY2U: BAD PHASE POINTER");
  reserr();
  iw[fcc + phrec::kPhase] = ph("FCC_A1&A#1");
  lapout = 0;
  updy2u(ph("FCC_A1&A#1"), lapout, w, iw);
  EXPECT_EQ(message(), "UPDY2U: LDD=0");
  EXPECT_EQ(dphd00.key, key);
  reserr();

  // A sixth sublattice does not fit the cache: refused, and no key.
  const i64 big = phase_record("LIQUID", el("B"));
  // Alters just the sublattice word of the first site record. The cached key is that of FCC_A1 at
  // this point, so LIQUID has to be built and the limit is met during the build. The invalid key
  // afterwards keeps a partly filled cache from serving a later call.
  iw[iw[big + phrec::kSites] + siterec::kSublattice] = 6;
  iw[main_ + mainrec::kCurrentPhase] = big;
  updy2u(ph("LIQUID"), lapout, w, iw);
  EXPECT_EQ(routine(), "UPDY2U");
  EXPECT_EQ(message(), "PHASE TOO LARGE FOR CONVERSION CACHE");
  EXPECT_EQ(dphd00.key, kConversionCacheInvalid);
  reserr();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

i64 volume_records(Ws w) {
  i64 n = 0;
  for (i64 v = w[lgwvok(w) + ddr::kVolumeChain]; v > 0; v = w[v + 1]) ++n;
  return n;
}

TEST_F(DiffusionData, EveryPhaseHasAMolarVolumeAfterTheRetrieval) {
  const i64 records = volume_records(w);
  for (const char* name : {"FCC_A1", "LIQUID", "LIQTWO", "KSI", "SOLO", "DUO", "VAC", "ALLVA"}) {
    for (double t : {300.0, 3000.0}) {
      double v = 0.0;
      dgtvol(ph(name), v, std::vector<double>{t, 1e5, 0.0}, w);
      ASSERT_EQ(code(), 0) << name << " " << message();
      // FCC_A1 gives 7e-6 + 1e-9 * 300 = 7.3e-6 at 300. At 3000 its function reaches 1.0e-5, the
      // same as the value of the phases without volume data, so it is the lower temperature that
      // tells the two apart.
      const double expected = std::string(name) == "FCC_A1" ? 7e-6 + 1e-9 * t : 1.0e-5;
      EXPECT_DOUBLE_EQ(v, expected) << name << " at " << t;
    }
  }
  EXPECT_EQ(records, 8);
  // A second completion finds every phase with its volume.
  dcvldt(Ws(), w);
  EXPECT_EQ(volume_records(w), records);
  double v = 0.0;
  dgtvol(ph("FCC_A1&A#1"), v, std::vector<double>{300.0, 1e5, 0.0}, w);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "DGTVOL");
  EXPECT_EQ(message(), "NO VOLUME DATA FOR THIS PHASE");
  reserr();
}

// A fresh diffusion workspace for the main-record initialisation.
class MainRecord : public DiffusionData {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    DiffusionData::SetUp();
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
    p3_.assign(100, 0);
    // dmnini changes this setting, which is not part of the workspace. It is kept here and put
    // back in TearDown so that other tests do not run with the changed mode.
    saved_minimisation_ = roptim2.mode;
  }
  void TearDown() override {
    roptim2.mode = saved_minimisation_;
    DiffusionData::TearDown();
  }
  std::vector<i64> words_;
  std::vector<i64> p3_;
  Ws iw;
  i64 saved_minimisation_ = 0;
};

TEST_F(MainRecord, QuietCallMakesThePressureFunctionAndEveryDefault) {
  std::string line(256, ' ');
  std::string name = "REGION";
  // Both outputs start at -1 and the mode at 7, so the zeros and the -2 checked after the call
  // must have been written by it.
  i64 lts = -1;
  i64 lcell = -1;
  roptim2.mode = 7;
  dmnini(1, lts, lcell, line, name, iw, w, Ws(p3_.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lts, 0);
  EXPECT_EQ(lcell, 0);
  EXPECT_EQ(roptim2.mode, -2);
  EXPECT_EQ(std::string(trim_blanks(name)), "");
  EXPECT_EQ(Ws(p3_.data())[7], 0);
  EXPECT_EQ(fresh(), "");
  // The pressure function: one range of TIME, 0 to no limit, 100000.
  const i64 f = iw[dws::kFunctions];
  ASSERT_GT(f, 0);
  EXPECT_EQ(iw[f], funcrec::kWords);
  EXPECT_EQ(loadc(1, iw.at(f + funcrec::kName)), "P");
  const i64 r = iw[f + funcrec::kFirstRange];
  ASSERT_GT(r, 0);
  EXPECT_EQ(iw[r + 1], 0);
  EXPECT_EQ(iw[r + rangerec::kKind], 2);
  EXPECT_EQ(loadr(r + rangerec::kLow, iw), 0.0);
  EXPECT_EQ(loadr(r + rangerec::kHigh, iw), 1e36);
  i64 ierr = -1;
  EXPECT_EQ(dcpres(1e6, ierr, iw), 100000.0);
  EXPECT_EQ(ierr, 0);
  // The main record with the defaults of its table.
  const i64 m = iw[dws::kMainRecord];
  ASSERT_GT(m, 0);
  EXPECT_EQ(iw[m], 102);
  const std::pair<i64, double> reals[] = {
      {2, 1e-7},   {3, 0.05}, {4, 1e-5},  {7, 0.01},  {8, 0.1},   {10, 1e-4},
      {11, 1e12},  {19, 1e-7}, {55, 1.0}, {57, 1e-16}, {65, 0.05}, {71, 1e-16},
      {74, 0.01},  {75, -1.0}, {83, 2.0}, {89, 1.0}};
  const std::pair<i64, i64> integers[] = {{6, 300}, {56, 1}, {62, 2},  {63, -1},
                                          {64, 75}, {72, 1}, {85, -1}, {86, 1}};
  // Notes which words the two tables have covered. Every other word up to 101 must be 0, so a
  // default given to a further word fails this test until it is entered in a table.
  std::vector<bool> set(103, false);
  for (const auto& [word, value] : reals) {
    EXPECT_EQ(loadr(m + word, iw), value) << "word " << word;
    set[static_cast<std::size_t>(word)] = true;
  }
  for (const auto& [word, value] : integers) {
    EXPECT_EQ(iw[m + word], value) << "word " << word;
    set[static_cast<std::size_t>(word)] = true;
  }
  EXPECT_EQ(loadc(256, iw.at(m + 20)), std::string(256, ' '));
  // The 256 characters take 32 words of eight, 20 to 51. They hold blanks, which are not zero as
  // integers, and so must be left out of the check for 0.
  for (i64 k = 20; k <= 51; ++k) set[static_cast<std::size_t>(k)] = true;
  for (i64 k = 1; k <= 101; ++k) {
    if (!set[static_cast<std::size_t>(k)]) {
      EXPECT_EQ(iw[m + k], 0) << "word " << k;
    }
  }
  EXPECT_EQ(vokgs.spare_switch, 0);
  EXPECT_EQ(vokgs.linear_grid_motion, 0);

  // A second call finds both records and changes only roptim2.
  const std::vector<i64> before = words_;
  roptim2.mode = 3;
  dmnini(1, lts, lcell, line, name, iw, w, Ws(p3_.data()));
  EXPECT_EQ(words_, before);
  EXPECT_EQ(roptim2.mode, -2);
}

TEST_F(MainRecord, MonitorCallSetsTheSwitchesAndNamesTheTimeStep) {
  std::string line(256, ' ');
  std::string name(24, ' ');
  i64 lts = -1;
  i64 lcell = -1;
  dmnini(0, lts, lcell, line, name, iw, w, Ws(p3_.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(fresh(), " NO TIME STEP DEFINED \n");
  // Bits 5, 6 and 9 of ROVA-3 header word 7, and no other.
  const i64* options = Ws(p3_.data()).at(7);
  for (i64 b = 1; b <= 64; ++b) EXPECT_EQ(testb(b, options), b == 5 || b == 6 || b == 9) << b;
  // A current time step with a cell.
  i64 step = 0;
  i64 cell = 0;
  dtake(step, tsrec::kWords, iw);
  dtake(cell, cellrec::kWords, iw);
  iw[step + tsrec::kFirstCell] = cell;
  storr(step + tsrec::kTime, iw, 0.125);
  iw[iw[dws::kMainRecord] + mainrec::kCurrentTimeStep] = step;
  // Remembered to show that the second call finds the pressure function and does not make another
  // one at the head of the list.
  const i64 functions = iw[dws::kFunctions];
  dmnini(0, lts, lcell, line, name, iw, w, Ws(p3_.data()));
  EXPECT_EQ(lts, step);
  EXPECT_EQ(lcell, cell);
  EXPECT_EQ(fresh(), " TIME STEP AT TIME  1.25000E-01\n");
  EXPECT_EQ(iw[dws::kFunctions], functions);
}

// Region records for the matrix function: phase records of FCC_A1 sets 1
// (matrix) and 2 and of the diffusion-none LIQUID.
class MatrixFunction : public PhaseRecords {
 protected:
  void SetUp() override {
    PhaseRecords::SetUp();
    // The layout is rows, columns, phase, then composition set, with two sets for each phase. a()
    // and vf() below address these arrays with indices from 1.
    a_.assign(kMatrixRows * kMatrixRows * kMatrixPhaseSlots * 2, 0.0);
    vf_.assign(kMatrixPhaseSlots * 2, 0.0);
    res_.assign(kMatrixRows * kMatrixRows, 0.0);
    idx_.assign(80, 0);
    // Maps element numbers to rows of the matrix: A is row 1 and B row 2. Elements left at 0 have
    // no row.
    idx_[static_cast<std::size_t>(el("A") - 1)] = 1;
    idx_[static_cast<std::size_t>(el("B") - 1)] = 2;
    dtake(lrg_, regrec::kWords, iw);
    // Points at the word that must receive the next record: first the region's head word, then
    // word 1 of the record just linked. This keeps the chain in the order of the list, with the
    // matrix phase first.
    i64* link = &iw[lrg_ + regrec::kFirstPhase];
    for (auto [phase, set, type] : {std::tuple<const char*, i64, i64>{"FCC_A1", 1, 1},
                                    {"FCC_A1", 2, 3}, {"LIQUID", 1, 3}}) {
      const i64 lap = phase_record(phase, el("A"));
      iw[lap + phrec::kSet] = set;
      iw[lap + phrec::kType] = type;
      *link = lap;
      link = &iw[lap + 1];
    }
  }
  double& a(i64 i, i64 j, i64 phase, i64 set) {
    // The first index runs fastest. Row 2, column 1 of phase 3, set 2 is 1 + 0 + 12800 + 256000 =
    // 268801.
    return a_[static_cast<std::size_t>((i - 1) + 80 * (j - 1) + 6400 * (phase - 1) +
                                       256000 * (set - 1))];
  }
  double& vf(i64 phase, i64 set) {
    return vf_[static_cast<std::size_t>((phase - 1) + 40 * (set - 1))];
  }
  void matrix_function(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    // Hands over the answer to the prompt as a ready line, and dprmp4 hangs the resulting ranges
    // on the region's matrix-function word. A failing ASSERT leaves this helper only, not the test
    // that called it.
    dprmp4("F", line, pos, lrg_, lrg_ + regrec::kMatrixFunction, iw, w);
    ASSERT_EQ(code(), 0) << message();
  }
  std::vector<double> a_, vf_, res_;
  std::vector<i64> idx_;
  i64 lrg_ = 0;
};

TEST_F(MatrixFunction, SeriesRuleIsTheWeightedHarmonicMean) {
  const i64 fcc = ph("FCC_A1");
  const double m1[2][2] = {{4e-14, 1e-14}, {2e-14, 3e-14}};
  const double m2[2][2] = {{1e-13, -2e-14}, {0.0, 5e-14}};
  for (i64 i = 1; i <= 2; ++i) {
    for (i64 j = 1; j <= 2; ++j) {
      a(i, j, fcc, 1) = m1[i - 1][j - 1];
      a(i, j, fcc, 2) = m2[i - 1][j - 1];
      a(i, j, ph("LIQUID"), 1) = 1.0;  // diffusion-none: never used
    }
  }
  vf(fcc, 1) = 0.3;
  vf(fcc, 2) = 0.7;
  // By hand: inverses of the 2x2 blocks, their weighted sum, its inverse.
  auto inverse = [](const double m[2][2], double out[2][2]) {
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    out[0][0] = m[1][1] / det;
    out[0][1] = -m[0][1] / det;
    out[1][0] = -m[1][0] / det;
    out[1][1] = m[0][0] / det;
  };
  double i1[2][2], i2[2][2], sum[2][2], expected[2][2];
  inverse(m1, i1);
  inverse(m2, i2);
  for (int i = 0; i < 2; ++i) {
    // For the first element the determinants are 1e-27 and 5e-27, so the inverses start with 3e13
    // and 1e13 and the sum is 0.3 * 3e13 + 0.7 * 1e13 = 1.6e13. The 1.0 stored for LIQUID must not
    // enter.
    for (int j = 0; j < 2; ++j) sum[i][j] = 0.3 * i1[i][j] + 0.7 * i2[i][j];
  }
  inverse(sum, expected);
  dserie(a_.data(), res_.data(), vf_.data(), lrg_, 2, iw, w);
  ASSERT_EQ(code(), 0) << message();
  for (i64 i = 1; i <= 2; ++i) {
    for (i64 j = 1; j <= 2; ++j) {
      // dserie returns its block with 20 rows to a column, unlike the 80 of the input matrices.
      // The values are near 1e-13, so the absolute tolerance of 1e-25 amounts to about 1e-12 of
      // them.
      EXPECT_NEAR(res_[static_cast<std::size_t>((i - 1) + 20 * (j - 1))],
                  expected[i - 1][j - 1], 1e-12 * 1e-13)
          << i << "," << j;
    }
  }
  // dcepps takes the series rule from the range holding the matrix
  // phase's volume fraction.
  matrix_function("0 SERIES; 1 N");
  std::vector<double> res2(res_.size(), 0.0);
  dcepps(a_.data(), res2.data(), vf_.data(), lrg_, idx_.data(), 2, iw, w);
  ASSERT_EQ(code(), 0) << message();
  // In columns of 20 rows the 2 x 2 block occupies positions 0, 1, 20 and 21, so 22 values reach
  // its last entry. Equality is exact because both calls must carry out the same calculation.
  EXPECT_EQ(std::vector<double>(res2.begin(), res2.begin() + 22),
            std::vector<double>(res_.begin(), res_.begin() + 22));
  // Beyond the 20 x 20 block, and without a region.
  dserie(a_.data(), res_.data(), vf_.data(), lrg_, 21, iw, w);
  EXPECT_EQ(code(), 1234);
  reserr();
  dserie(a_.data(), res_.data(), vf_.data(), 0, 2, iw, w);
  EXPECT_EQ(message(), " NO REGION");
  EXPECT_EQ(routine(), "DSERIE");
  reserr();
  dcepps(a_.data(), res_.data(), vf_.data(), 0, idx_.data(), 2, iw, w);
  EXPECT_EQ(routine(), "DCEPPS");
  EXPECT_EQ(fresh(), "");
  reserr();
}

TEST_F(MatrixFunction, ExpressionOfThePhasesValuesForEveryElementPair) {
  const i64 fcc = ph("FCC_A1");
  // Two ranges: 0 up to 0.2, and from there to 1 the sum of value times volume fraction; Y asks
  // for another range and N ends the input. The matrix phase has the fraction 0.6, so the second
  // range applies and a wrong choice would give 0.
  matrix_function("0 0; 0.2 Y L(FCC_A1#1)*V(FCC_A1#1)+L(FCC_A1#2)*V(FCC_A1#2); 1 N");
  for (i64 i = 1; i <= 2; ++i) {
    for (i64 j = 1; j <= 2; ++j) {
      a(i, j, fcc, 1) = 10.0 * i + j;
      a(i, j, fcc, 2) = 100.0 * i + j;
    }
  }
  vf(fcc, 1) = 0.6;
  vf(fcc, 2) = 0.4;
  dcepps(a_.data(), res_.data(), vf_.data(), lrg_, idx_.data(), 2, iw, w);
  ASSERT_EQ(code(), 0) << message();
  for (i64 i = 1; i <= 2; ++i) {
    for (i64 j = 1; j <= 2; ++j) {
      // Here the result has 80 rows to a column, not the 20 of the series rule. For row 1, column
      // 2 the values are 12 and 102, which gives 0.6 * 12 + 0.4 * 102 = 48.
      EXPECT_DOUBLE_EQ(res_[static_cast<std::size_t>((i - 1) + 80 * (j - 1))],
                       0.6 * (10.0 * i + j) + 0.4 * (100.0 * i + j));
    }
  }
  // The prompt replaced the old chain: two ranges, the first 0 to 0.2.
  const i64 r = iw[lrg_ + regrec::kMatrixFunction];
  ASSERT_GT(r, 0);
  EXPECT_EQ(loadr(r + rangerec::kHigh, iw), 0.2);
  ASSERT_GT(iw[r + 1], 0);
  EXPECT_EQ(iw[iw[r + 1] + 1], 0);
}

TEST_F(MatrixFunction, MoreThanEightPhaseRecordsAreRefused) {
  i64 last = iw[lrg_ + regrec::kFirstPhase];
  while (iw[last + 1] > 0) last = iw[last + 1];
  // The region starts with three phase records, so six more make nine, one above the limit. Each
  // is linked behind the last, and that they repeat set 1 of one phase does not matter: records
  // are counted, not different phases.
  for (int k = 0; k < 6; ++k) {
    const i64 lap = phase_record("FCC_A1", el("A"));
    iw[lap + phrec::kSet] = 1;
    iw[last + phrec::kNext] = lap;
    last = lap;
  }
  std::string line = "0 1; 1 N";
  i64 pos = 0;
  dprmp4("F", line, pos, lrg_, lrg_ + regrec::kMatrixFunction, iw, w);
  EXPECT_NE(code(), 0);
  // The refused prompt must leave the region without a function. dcepps then has to refuse the
  // same region by itself, as it cannot rely on the prompt having checked the number of records.
  EXPECT_EQ(iw[lrg_ + regrec::kMatrixFunction], 0);
  reserr();
  dcepps(a_.data(), res_.data(), vf_.data(), lrg_, idx_.data(), 2, iw, w);
  EXPECT_NE(code(), 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
