// Site fractions: setting and reading the constitution of composition sets,
// the checks and the charge classification of the setters, the exchange of
// sets, the disordered-part update and the fraction dialogue.

#include <functional>
#include <string>
#include <vector>

#include "rez/constitution_fixture.hpp"

namespace vn::testing {
namespace {

using SiteFractions = ConstitutionTest;

// The set number is passed by reference, so a 0 comes back as 1. Comparing with tolerance 0 shows
// that the fractions are stored and returned bit for bit, without normalising.
TEST_F(SiteFractions, StoresTheArrayInSublatticeAndListOrderWithSetZeroTakenAsOne) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  const double y[4] = {0.4, 0.6, 0.25, 0.75};  // CR FE ; C VA
  i64 set = 0;
  gspyf(p, set, y, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(set, 1);
  expect_near(stored(rec), {0.4, 0.6, 0.25, 0.75}, 0.0);
  // Moles of non-vacancy constituents per formula unit: 3 * 1 + 1 * 0.25.
  EXPECT_DOUBLE_EQ(gsvava.amount, 3.25);
  EXPECT_EQ(rez501.fractions_changed, 1);

  double back[4] = {};
  i64 count = 0;
  gsphgy(p, 1, count, back, w);
  EXPECT_EQ(count, 4);
  expect_near({back, back + 4}, {0.4, 0.6, 0.25, 0.75}, 0.0);
}

TEST_F(SiteFractions, SetAboveTheCountIsRefusedByEverySetterAndReader) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  // The phase has one set, so set 2 does not exist. This copy shows afterwards that a refused call
  // wrote nothing to set 1.
  const std::vector<double> before = stored(rec);
  const double y[4] = {0.4, 0.6, 0.25, 0.75};
  double amounts[4] = {};
  double y_out[4] = {};
  i64 count = 0;
  struct Case {
    const char* routine;
    std::function<void()> call;
  };
  i64 set = 2;
  // The lambdas capture set by reference. The gs routines and the two exchange routines take the
  // phase index p, the other gz routines the record rec. The expected name is the one left in
  // fel2: gzpyf and gzpyfg report as GSPYF and GSPYFG, while gzphy reports its own name.
  const std::vector<Case> cases = {
      {"GSPYF", [&] { gspyf(p, set, y, w); }},
      {"GSPYFG", [&] { gspyfg(p, set, y, amounts, w); }},
      {"GSPY1F", [&] { double v = 0.5; gspy1f(p, set, 1, species_index("FE"), 1, v, w); }},
      {"GSPHGY", [&] { gsphgy(p, set, count, y_out, w); }},
      {"GZSWY", [&] { gzswy(p, set, w); }},
      {"GZSWY2", [&] { gzswy2(p, 1, set, w); }},
      {"GSPYF", [&] { gzpyf(rec, set, y, w); }},
      {"GSPYFG", [&] { gzpyfg(rec, set, y, amounts, w); }},
      {"GZPHY", [&] { gzphy(rec, set, count, y_out, w); }},
  };
  for (const Case& c : cases) {
    // Set again for each case, because a setter may write to its set argument, as gspyf does when
    // it turns 0 into 1.
    set = 2;
    c.call();
    EXPECT_EQ(code(), 1110) << c.routine;
    EXPECT_EQ(message(), "ILLEGAL COMPOSITION SET NUMBER") << c.routine;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), c.routine);
    // Without this reset the error of one case would still be there to satisfy the check of the
    // next.
    reserr();
    EXPECT_EQ(stored(rec), before) << c.routine;
  }
}

TEST_F(SiteFractions, SingleConstituentAboveUnityIsReportedAfterStoring) {
  element("FE");
  element("C");
  phase("CEM", "", {3.0, 1.0}, "FE ; C");
  const i64 p = index_of("CEM");
  const i64 rec = rec_of("CEM");

  // 1.0000001 is 1e-7 too high, far beyond the tolerance of 1E-15.
  const double high[2] = {1.0000001, 1.0};
  i64 set = 1;
  gspyf(p, set, high, w);
  EXPECT_EQ(code(), 1219);
  EXPECT_EQ(message(), "SINGLE SUBLATTICE FRACTION NOT UNITY");
  EXPECT_EQ(fel3.written, 1);  // reported at once
  // The value is already in the workspace when the check fails, so a caller that gets 1219 must
  // not assume the old fraction is still there.
  EXPECT_EQ(stored(rec)[0], 1.0000001);
  reserr();

  // Just above 1 within 1E-15 and anything below 1 pass the one-sided check
  // of gspyf; the check of gspyfg is two-sided.
  const double low[2] = {0.5, 1.0};
  gspyf(p, set, low, w);
  EXPECT_EQ(code(), 0);
  double amounts[2] = {};
  gspyfg(p, set, low, amounts, w);
  EXPECT_EQ(code(), 1219);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSPYFG");
}

// The class follows from the lowest and highest charge the constituents can give, not from the
// fractions passed in. For ROCK the limits are 1 - 2 = -1 and 2 - 2 = 0. The fractions used here
// give 1.5 - 2 = -0.5, and the call still succeeds.
TEST_F(SiteFractions, ChargeClassificationOfTwoSublatticePhases) {
  ions();
  struct Case {
    const char* name;
    const char* type;
    const char* answers;
    std::vector<double> y;
    bool error;
    bool bit12_before;
    bool bit12;
  };
  const std::vector<Case> cases = {
      // Qmin = -1, Qmax = 0: may be charged.
      {"ROCK", "I", "CA+2 NA+1 ; O-2", {0.5, 0.5, 1.0}, false, false, true},
      // Qmin = Qmax = 0: neutral whatever the fractions.
      {"LIME", "I", "CA+2 ; O-2", {1.0, 1.0}, false, true, false},
      // Qmin = 3 > 0: no combination can be neutral; bit 12 is left alone,
      // whether it was clear or set.
      {"BAD", "I", "CA+2 ; NA+1", {1.0, 1.0}, true, false, false},
      {"WORSE", "I", "CA+2 ; NA+1", {1.0, 1.0}, true, true, true},
  };
  for (const Case& c : cases) {
    phase(c.name, c.type, {1.0, 1.0}, c.answers);
    const i64 rec = rec_of(c.name);
    // For ROCK and LIME the bit starts opposite to the expected result, so gspyf has to change it.
    // For the two failing phases it starts equal to the result, which shows that it is left alone.
    if (c.bit12_before) {
      setb(12, w.at(rec + phw::kBits));
    } else {
      clrb(12, w.at(rec + phw::kBits));
    }
    i64 set = 1;
    gspyf(index_of(c.name), set, c.y.data(), w);
    if (c.error) {
      EXPECT_EQ(code(), 1118) << c.name;
      // The message is a fixed-length text with the phase name at its end, so the first 72
      // characters are compared with the expected text padded by blanks.
      EXPECT_EQ(fel2.message.substr(0, 72),
                fixed_width(std::string("PHASE NOT ELECTRICALLY NEUTRAL, PLEASE SUSPEND ") + c.name,
                            72));
      EXPECT_EQ(fel3.written, 0);  // silent
      reserr();
    } else {
      EXPECT_EQ(code(), 0) << c.name << ": " << message();
    }
    // The fractions are in place even for the phases that gave error 1118, since storing comes
    // before the classification.
    expect_near(stored(rec), c.y, 0.0);
    EXPECT_EQ(phase_bit(rec, 12), c.bit12) << c.name;
  }
}

TEST_F(SiteFractions, AqueousPhaseKeepsItsChargeBit) {
  ions();
  element("H");
  // The element H must exist before a species can be built from it.
  species("H2O", {"H", "O"}, {2.0, 1.0});
  phase("AQ", "A", {1.0}, "CA+2 H2O O-2");
  const i64 rec = rec_of("AQ");
  const double y[3] = {0.1, 0.8, 0.1};
  // Both starting states are tried, because one alone could not tell a bit that is kept from a bit
  // that is always set or always cleared.
  for (const bool bit12 : {false, true}) {
    if (bit12) {
      setb(12, w.at(rec + phw::kBits));
    } else {
      clrb(12, w.at(rec + phw::kBits));
    }
    i64 set = 1;
    gspyf(index_of("AQ"), set, y, w);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(phase_bit(rec, 12), bit12);
  }
}

TEST_F(SiteFractions, VacancyOnlyOnTheLastSublatticeSetsBit30) {
  for (const char* e : {"FE", "CR", "C", "NI"}) element(e);
  struct Case {
    const char* name;
    std::vector<double> sites;
    const char* answers;
    bool bit30;
  };
  // Two conditions must hold together: vacancies on the last sublattice and on no other, and a
  // suitable number of sublattices. The first three cases, with two, three and five, set the bit.
  // FOUR has its vacancies in the right place but four sublattices, and stays clear. VAFIRST and
  // MIDDLE fail through the place of the vacancy.
  const std::vector<Case> cases = {
      {"TWO", {1, 1}, "FE ; C VA", true},
      {"THREE", {1, 1, 1}, "FE ; CR ; C VA", true},
      {"FIVE", {1, 1, 1, 1, 1}, "FE ; FE ; FE ; FE ; C VA", true},
      {"FOUR", {1, 1, 1, 1}, "FE ; FE ; FE ; C VA", false},
      {"VAFIRST", {1, 1}, "FE VA ; C VA", false},
      {"MIDDLE", {1, 1, 1}, "FE ; C VA ; CR", false},
  };
  for (const Case& c : cases) {
    const i64 rec = phase(c.name, "", c.sites, c.answers);
    // The phase's own fractions are written back unchanged, so gspyf is called just for its effect
    // on bit 30.
    const std::vector<double> y = stored(rec);
    i64 set = 1;
    gspyf(index_of(c.name), set, y.data(), w);
    EXPECT_EQ(code(), 0) << c.name << ": " << message();
    EXPECT_EQ(phase_bit(rec, 30), c.bit30) << c.name;
  }
}

TEST_F(SiteFractions, SuspendedConstituentsHaveNoPlaceAndKeepTheirFractions) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  fractions(rec, {0.5, 0.5, 0.123, 0.877});
  const i64 carbon = species_index("C");
  suspend_species("C");
  // With C suspended the caller's array has three numbers instead of four, and the third now
  // belongs to VA. An array in the old four-number order would give VA the fraction meant for C.
  const double y[3] = {0.2, 0.8, 1.0};  // CR FE ; VA
  i64 set = 1;
  gspyf(p, set, y, w);
  ASSERT_EQ(code(), 0) << message();
  // The slot of C still holds 0.123, so the stored sublattice adds up to 1.123. Sums over stored
  // fractions must leave suspended constituents out.
  expect_near(stored(rec), {0.2, 0.8, 0.123, 1.0}, 0.0);

  // The -1 marks show how far gsphgy writes: it fills three places and leaves the fourth as it
  // was.
  double back[4] = {-1, -1, -1, -1};
  i64 count = 0;
  gsphgy(p, 1, count, back, w);
  EXPECT_EQ(count, 3);
  expect_near({back, back + 4}, {0.2, 0.8, 1.0, -1.0}, 0.0);

  // One fraction by species: a suspended constituent is still found.
  double v = 0.0;
  // The fifth argument selects the direction: 0 reads into v, 1 stores v.
  gspy1f(p, 1, 2, carbon, 0, v, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(v, 0.123);
}

TEST_F(SiteFractions, AmountsPerFormulaUnitCountAtoms) {
  for (const char* e : {"FE", "CR", "C"}) element(e);
  species("C2", {"C"}, {2.0});
  phase("M", "", {3.0, 1.0}, "CR FE ; C2 VA");
  const double y[4] = {0.4, 0.6, 0.25, 0.75};
  double amounts[2] = {};
  i64 set = 0;
  gspyfg(index_of("M"), set, y, amounts, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(set, 1);
  // The first amount counts constituents and the second counts atoms. C2 has two atoms, so its
  // 0.25 adds 0.25 to the first (3.25) and 0.5 to the second (3.5). The vacancies add nothing to
  // either, and gsvava holds the first.
  EXPECT_DOUBLE_EQ(amounts[0], 3.0 + 0.25);
  EXPECT_DOUBLE_EQ(amounts[1], 3.0 + 0.25 * 2.0);
  EXPECT_DOUBLE_EQ(gsvava.amount, 3.25);
}

TEST_F(SiteFractions, IonicLiquidSitesFollowFromTheCharges) {
  ions();
  phase("ION", "Y", {1.0, 1.0}, "CA+2 NA+1 ; O-2 VA");
  const i64 rec = rec_of("ION");
  // Q = 2 * 0.5 + 1 * 0.5 = 1.5; P = y(Va) Q - (-2) y(O-2) = 0.9 + 0.8.
  const double y[4] = {0.5, 0.5, 0.4, 0.6};
  double amounts[4] = {};
  i64 set = 1;
  gspyfg(index_of("ION"), set, y, amounts, w);
  ASSERT_EQ(code(), 0) << message();
  // The site numbers P and Q come back in places 2 and 3, after the two amounts, so this phase
  // needs an array of four where the others use two.
  EXPECT_DOUBLE_EQ(amounts[2], 1.7);
  EXPECT_DOUBLE_EQ(amounts[3], 1.5);
  // The first sublattice is full, so it gives P moles; the second gives Q times the 0.4 of O-2.
  // The result is 1.7 + 0.6 = 2.3, and it is the same for atoms because these ions have one atom
  // each.
  EXPECT_DOUBLE_EQ(amounts[0], 1.7 * 1.0 + 1.5 * 0.4);
  EXPECT_DOUBLE_EQ(amounts[1], 1.7 * 1.0 + 1.5 * 0.4);
  const i64 sub = w[rec + phw::kSublattices];
  // The phase was entered with 1.0 and 1.0 sites. The call has written the new numbers into the
  // sublattice record, so they depend on the fractions set last.
  EXPECT_DOUBLE_EQ(loadr(sub + 3 * 2 + 1 + 1, w), 1.7);
  EXPECT_DOUBLE_EQ(loadr(sub + 3 * 2 + 1 + 2, w), 1.5);
  // The ionic liquid is never classified as charged.
  setb(12, w.at(rec + phw::kBits));
  gspyf(index_of("ION"), set, y, w);
  EXPECT_EQ(code(), 0);
  EXPECT_FALSE(phase_bit(rec, 12));
}

TEST_F(SiteFractions, OneFractionBySpecies) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  // Set to p beforehand, so that the 0 found after the call shows that storing a fraction resets
  // it. The exchange routine below is tested in the same way.
  gsqc.phase = p;
  double v = 0.3;
  gspy1f(p, 0, 1, species_index("FE"), 1, v, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(stored(rec)[1], 0.3);
  EXPECT_EQ(gsqc.phase, 0);

  // putyf with a negative value returns the stored one instead.
  v = -1.0;
  // The sign of v chooses the direction here, so v is both input and output. A caller that reuses
  // the variable must set it again before the next call.
  putyf(p, 1, 1, species_index("FE"), v, w);
  EXPECT_EQ(v, 0.3);
  EXPECT_EQ(stored(rec)[1], 0.3);

  struct Case {
    i64 sublattice;
    const char* species;
    i64 code;
    const char* message;
  };
  // A sublattice number above the two of the phase gives 1124. Number 0 gives the constituent
  // error instead, the same as FE asked for on the second sublattice.
  for (const Case& c : std::vector<Case>{{3, "FE", 1124, "NO SUCH SUBLATTICE"},
                                         {2, "FE", 1125, "NO SUCH CONSTITUENT"},
                                         {0, "C", 1125, "NO SUCH CONSTITUENT"}}) {
    gspy1f(p, 1, c.sublattice, species_index(c.species), 0, v, w);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    reserr();
  }
}

TEST_F(SiteFractions, ExchangingCompositionSets) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  add_set(rec);
  add_set(rec);
  fractions(rec, {0.1, 0.9, 0.2, 0.8}, 1);
  fractions(rec, {0.3, 0.7, 0.4, 0.6}, 2);
  fractions(rec, {0.5, 0.5, 0.6, 0.4}, 3);
  gsqc.phase = p;
  // gzswy exchanges the given set with set 1; gzswy2 names both sets.
  gzswy(p, 3, w);
  ASSERT_EQ(code(), 0);
  expect_near(stored(rec, 1), {0.5, 0.5, 0.6, 0.4}, 0.0);
  expect_near(stored(rec, 3), {0.1, 0.9, 0.2, 0.8}, 0.0);
  EXPECT_EQ(gsqc.phase, 0);
  gzswy2(p, 2, 3, w);
  // After the first exchange set 3 holds the original set 1, so this second exchange moves that
  // one to set 2, and the original set 2 ends in set 3.
  expect_near(stored(rec, 2), {0.1, 0.9, 0.2, 0.8}, 0.0);
  expect_near(stored(rec, 3), {0.3, 0.7, 0.4, 0.6}, 0.0);

  // A one-sublattice phase: gzswy changes nothing, gzswy2 exchanges.
  phase("FCC", "", {1.0}, "CR FE NI");
  const i64 fcc = rec_of("FCC");
  add_set(fcc);
  fractions(fcc, {0.1, 0.2, 0.7}, 1);
  fractions(fcc, {0.3, 0.3, 0.4}, 2);
  gzswy(index_of("FCC"), 2, w);
  expect_near(stored(fcc, 1), {0.1, 0.2, 0.7}, 0.0);
  gzswy2(index_of("FCC"), 1, 2, w);
  expect_near(stored(fcc, 1), {0.3, 0.3, 0.4}, 0.0);
  expect_near(stored(fcc, 2), {0.1, 0.2, 0.7}, 0.0);
}

TEST_F(SiteFractions, WorkWordIsClearedUnlessBit18KeepsIt) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  // A nonzero mark goes into the work word of the four constituents, so that clearing can be seen.
  auto set_work_words = [&] {
    for (const i64 s : {1, 2}) {
      for (const i64 c : list(rec, s)) w[c + conw::kWork] = 7;
    }
  };
  auto work_words = [&] {
    std::vector<i64> out;
    for (const i64 s : {1, 2}) {
      // Read back at the plain offset 2, which also ties conw::kWork to that place in the
      // constituent record.
      for (const i64 c : list(rec, s)) out.push_back(w[c + 2]);
    }
    return out;
  };
  const double y[4] = {0.4, 0.6, 0.25, 0.75};
  i64 set = 1;
  set_work_words();
  gspyf(p, set, y, w);
  EXPECT_EQ(work_words(), std::vector<i64>(4, 0));

  // Bit 18 protects the work words from gspyf only. gzclfr and gsskz clear them although the bit
  // is still set.
  setb(18, w.at(rec + phw::kBits));
  set_work_words();
  gspyf(p, set, y, w);
  EXPECT_EQ(work_words(), std::vector<i64>(4, 7));
  rez501.fractions_changed = 0;
  gzclfr(rec, w);
  EXPECT_EQ(work_words(), std::vector<i64>(4, 0));
  EXPECT_EQ(rez501.fractions_changed, 1);

  set_work_words();
  gsskz(p, w);
  EXPECT_EQ(work_words(), std::vector<i64>(4, 0));
}

TEST_F(SiteFractions, TurboNoticeIsWrittenOnceAndCleared) {
  const i64 p = bcc();
  const i64 rec = rec_of("BCC");
  setb(19, w.at(rec + phw::kBits));
  const double y[4] = {0.4, 0.6, 0.25, 0.75};
  i64 set = 1;
  // The first call writes the notice and clears bit 19, so the second finds nothing to report.
  gspyf(p, set, y, w);
  gspyf(p, set, y, w);
  const std::string out = output();
  const std::string notice = " Turbo turned off internally, reset";
  ASSERT_NE(out.find(notice), std::string::npos);
  EXPECT_EQ(out.find(notice, out.find(notice) + 1), std::string::npos);
  EXPECT_FALSE(phase_bit(rec, 19));
}

// The disordered fraction is the mean over the ordered sublattices, weighted by their sites: for
// CR 0.5 * 0.1 + 0.5 * 0.5 = 0.3. Both cases give the same mean, so only the bit in the disordered
// sublattice record tells them apart. It is set when the two sublattices are equal, that is, when
// the ordered phase is itself disordered.
TEST_F(SiteFractions, DisorderedPartFollowsTheOrderedPhase) {
  for (const char* e : {"FE", "CR"}) element(e);
  phase("B2", "", {0.5, 0.5}, "CR FE ; CR FE");
  phase("A2", "", {1.0}, "CR FE");
  const i64 op = rec_of("B2");
  const i64 dp = rec_of("A2");
  link_disordered(op, dp);
  const i64 dsub = w[dp + phw::kSublattices];
  struct Case {
    std::vector<double> y;
    std::vector<double> disordered;
    bool flag;
  };
  const std::vector<Case> cases = {
      {{0.1, 0.9, 0.5, 0.5}, {0.3, 0.7}, false},
      {{0.3, 0.7, 0.3, 0.7}, {0.3, 0.7}, true},
  };
  for (const Case& c : cases) {
    i64 set = 1;
    gspyf(index_of("B2"), set, c.y.data(), w);
    ASSERT_EQ(code(), 0) << message();
    expect_near(stored(dp), c.disordered);
    EXPECT_EQ(testb(1 + 5, w.at(dsub + 1)), c.flag);
  }

  // Without a cross record the fractions are stored and the missing link is
  // reported.
  phase("B32", "", {0.5, 0.5}, "CR FE ; CR FE");
  const i64 lone = rec_of("B32");
  // Bit 23 says that the phase has a disordered part, but link_disordered was not called, so there
  // is no record to follow.
  setb(23, w.at(lone + phw::kBits));
  const double y[4] = {0.2, 0.8, 0.6, 0.4};
  i64 set = 1;
  gspyf(index_of("B32"), set, y, w);
  EXPECT_EQ(code(), 1170);
  EXPECT_EQ(message(), "NO CROSS RECORD");
  expect_near(stored(lone), {0.2, 0.8, 0.6, 0.4}, 0.0);
}

TEST_F(SiteFractions, DialogueAsksEveryConstituentButTheLast) {
  const i64 p = bcc();
  double y[4] = {0.5, 0.5, 0.5, 0.5};
  // Sublattice 0 (all): CR 0.3 (FE the rest), then C: a negative answer and
  // one above what is left are asked again.
  std::string line = "0 0.3 -0.1 1.2 0.2";
  i64 pos = 0;
  gsphyi(line, pos, p, y, w);
  ASSERT_EQ(code(), 0) << message();
  expect_near({y, y + 4}, {0.3, 0.7, 0.2, 0.8});
  const std::string out = output();
  EXPECT_NE(out.find("FRACTIONS IN SUBLATTICE"), std::string::npos);
  EXPECT_NE(out.find(" NEGATIVE FRACTION NOT LEGAL, PLEASE REENTER"), std::string::npos);
  EXPECT_NE(out.find(" SUM OF FRACTIONS EXCEED UNITY, PLEASE REENTER"), std::string::npos);

  // One sublattice, one constituent by name; a name that is no constituent
  // of that sublattice is asked again.
  std::string line2 = "2 FE VA 0.35";
  // The position must go back to the start for each new line, since the call before has moved it
  // on.
  pos = 0;
  gsphyi(line2, pos, p, y, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(output().find(" NO SUCH CONSTITUENT IN THIS SUBLATTICE"), std::string::npos);
  // The dialogue starts from the stored fractions of set 1 (all 1.0 here).
  expect_near({y, y + 4}, {1.0, 1.0, 1.0, 0.35});

  // A number where the constituent is asked is no name: asked again. A
  // fraction outside 0 to 1 is asked again too.
  std::string line4 = "2 0.35 VA -0.2 1.5 0.6";
  pos = 0;
  // The captured output keeps growing, and the same messages are already in it from the first two
  // lines. Searching from this mark makes sure they were written again.
  const std::size_t mark = output().size();
  gsphyi(line4, pos, p, y, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string refused = output().substr(mark);
  EXPECT_NE(refused.find(" NO SUCH CONSTITUENT IN THIS SUBLATTICE"), std::string::npos) << refused;
  EXPECT_NE(refused.find(" NEGATIVE FRACTION NOT LEGAL, PLEASE REENTER"), std::string::npos) << refused;
  EXPECT_NE(refused.find(" SUM OF FRACTIONS EXCEED UNITY, PLEASE REENTER"), std::string::npos) << refused;
  expect_near({y, y + 4}, {1.0, 1.0, 1.0, 0.6});

  // The phase has two sublattices, so 3 ends the dialogue with an error instead of another
  // question.
  std::string line3 = "3";
  pos = 0;
  gsphyi(line3, pos, p, y, w);
  EXPECT_EQ(code(), 1121);
  EXPECT_EQ(message(), "TOO LARGE SUBLATTICE NUMBER");
}

}  // namespace
}  // namespace vn::testing
