// Mobility parameters, shadow phases and DIFFUSION records retrieved from a
// small diffusion database: shadow names and marks, the phase mobility
// records' slots, data types, classes and models, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/console_host_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "get_data_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

constexpr const char* kElements =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
    " ELEMENT FE BCC_A2 55.847 4489 27.28 !\n"
    " ELEMENT NI FCC_A1 58.69 4787 29.79 !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :FE,NI : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :FE,NI : C,VA : !\n"
    " PHASE LIQUID:L % 1 1 !\n"
    " CONSTITUENT LIQUID:L :C,FE,NI : !\n"
    " PHASE GAS:G % 1 1 !\n"
    " CONSTITUENT GAS:G :FE : !\n"
    " PHASE SIG % 3 1 1 1 !\n"
    " CONSTITUENT SIG :FE,NI : FE,NI : NI : !\n"
    " PHASE HCP_A3 % 2 1 0.5 !\n"
    " CONSTITUENT HCP_A3 :FE,NI : VA : !\n"
    " PHASE ZV % 2 1 1 !\n"
    " CONSTITUENT ZV :C,FE : VA : !\n";

class MobilityData : public GetDataTest {
 protected:
  std::string run(const std::string& extra, const std::string& elements = "FE NI C VA") {
    const std::string path = file("mob.tdb", std::string(kElements) + extra + " ENDOFFILE !\n");
    return retrieve(path, elements);
  }
  i64 data_record() { return lgwvok(w); }
  i64 mob(const std::string& phase) { return find_mobility_record(phase, w); }
  i64 slot(const std::string& phase, i64 k) { return w[mob(phase) + mobrec::kSlots + k]; }
  // Whether the phase holds a parameter with a function for the end member.
  bool has_parameter(const std::string& ident, const std::string& phase,
                     std::vector<std::string> names) {
    i64 result = 0;
    double values[2] = {1.0, 1.0};
    std::string id = fixed_width(ident, 8);
    std::string ph = fixed_width(phase, 24);
    for (auto& name : names) name = fixed_width(name, 24);
    i64 n = static_cast<i64>(names.size());
    std::vector<i64> subl;
    std::vector<std::string> inter;
    gsphp1(0, result, values, id, ph, n, names, 0, subl, inter, 0, w);
    const bool found = code() == 0 && result > 0 && w[result] > 0;
    reserr();
    return found;
  }
  bool hidden_shadow(const std::string& name) {
    const i64 rec = phase_record(name);
    return rec > 0 && testb(25, &w[rec + phw::kBits]) && testb(2, &w[rec + phw::kBits]);
  }
};

TEST_F(MobilityData, MqAndMfShareOneShadowPhaseNamedWithItsSublattice) {
  const std::string out = run(
      " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -2.86E5; 6000 N !\n"
      " PARAMETER MF(FCC_A1&FE,FE:VA;0) 298.15 -0.5; 6000 N !\n"
      " PARAMETER MQ(FCC_A1&C#2,FE:C;0) 298.15 -1.47E5; 6000 N !\n"
      " PARAMETER MQ(BCC_A2&NI,*:VA;0) 298.15 -2E5; 6000 N !\n");
  EXPECT_EQ(code(), 0) << message() << out;
  EXPECT_TRUE(hidden_shadow("FCC_A1&FE#1")) << out;
  EXPECT_TRUE(hidden_shadow("FCC_A1&C#2")) << out;
  EXPECT_TRUE(has_parameter("TC", "FCC_A1&FE#1", {"FE", "VA"}));
  EXPECT_TRUE(has_parameter("BMAGN", "FCC_A1&FE#1", {"FE", "VA"}));
  EXPECT_FALSE(has_parameter("TC", "FCC_A1&FE#1", {"NI", "VA"}));
  EXPECT_TRUE(has_parameter("TC", "FCC_A1&C#2", {"FE", "C"}));
  // One shadow phase only: the name without "#" abbreviates it.
  EXPECT_EQ(phase_index("FCC_A1&FE"), phase_index("FCC_A1&FE#1"));
  // The shadow phase holds TC (the Q kind) and BMAGN (the F kind).
  const i64 fcc = phase_index("FCC_A1");
  ASSERT_GT(fcc, 0);
  ASSERT_GT(mob("FCC_A1"), 0);
  const i64 n = w[mob("FCC_A1") + mobrec::kCount];
  EXPECT_EQ(n, 4);
  EXPECT_EQ(w[mob("FCC_A1") + mobrec::kPhase], fcc);
  EXPECT_EQ(w[mob("FCC_A1") + mobrec::kType], mobtype::kMobility);
  // Slots (vacancy not counted): FE, NI, C; completed with the shadows'
  // indices.
  EXPECT_EQ(slot("FCC_A1", 1), phase_index("FCC_A1&FE#1"));
  EXPECT_EQ(slot("FCC_A1", 3), phase_index("FCC_A1&C#2"));
  EXPECT_LE(slot("FCC_A1", 2), 0);
  // "*" stored the parameter for FE and NI of the first sublattice.
  EXPECT_TRUE(hidden_shadow("BCC_A2&NI#1")) << out;
  EXPECT_TRUE(has_parameter("TC", "BCC_A2&NI#1", {"FE", "VA"}));
  EXPECT_TRUE(has_parameter("TC", "BCC_A2&NI#1", {"NI", "VA"}));
  // No DIFFUSION record: every other phase is NONE, every phase has a
  // volume.
  EXPECT_EQ(w[mob("LIQUID") + mobrec::kType], mobtype::kNone);
  EXPECT_EQ(w[mob("SIG") + mobrec::kType], mobtype::kNone);
  i64 volumes = 0;
  for (i64 v = w[data_record() + ddr::kVolumeChain]; v > 0; v = w[v + 1]) {
    ++volumes;
    EXPECT_GT(w[v + 2], 0);
  }
  EXPECT_EQ(volumes, 7);
  EXPECT_EQ(w[data_record() + ddr::kMobilityRead], 1);
}

// Parameters written with fewer sublattices than the phase has: HCP_A3's
// second sublattice holds VA alone and completes the name; FCC_A1's holds
// C and VA, so its short parameter is refused with an error that names it.
TEST_F(MobilityData, ParametersWithFewerSublattices) {
  const std::string out = run(
      " PARAMETER MQ(HCP_A3&FE,FE;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(FCC_A1&NI,NI;0) 298.15 -1; 6000 N !\n");
  EXPECT_TRUE(has_parameter("TC", "HCP_A3&FE#1", {"FE", "VA"})) << out;
  EXPECT_TRUE(has(out, "TOO FEW SUBLATTICES IN PARAMETER MQ(FCC_A1&NI,NI;0)")) << out;
  EXPECT_FALSE(has_parameter("TC", "FCC_A1&NI#1", {"NI", "VA"}));
  EXPECT_FALSE(has_parameter("TC", "FCC_A1&NI#1", {"NI", "C"}));
  reserr();
}

// A mobility parameter of a phase the database does not have (a damaged
// phase name) is refused with an error line that names it, and the
// retrieval ends with the warning about errors; one of a phase of the
// file that the selection left out passes silently.
TEST_F(MobilityData, AMobilityParameterOfNoPhaseOfTheFileIsReported) {
  const std::string out = run(
      " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -2.86E5; 6000 N !\n"
      " PARAMETER MQ(FCC_ACU,FE&FE,FE;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(FCC_AX&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(SIG&FE,FE:FE:NI;0) 298.15 -1; 6000 N !\n",
      "FE C VA");
  EXPECT_TRUE(has(out, "1000 IN TDBPPA: NO SUCH PHASE IN MOBILITY PARAMETER MQ(FCC_ACU,FE&FE,FE;0)"))
      << out;
  EXPECT_TRUE(has(out, "1000 IN TDBPPA: NO SUCH PHASE IN MOBILITY PARAMETER MQ(FCC_AX&FE,FE:VA;0)"))
      << out;
  EXPECT_FALSE(has(out, "PARAMETER MQ(SIG")) << out;
  EXPECT_TRUE(has(out, "There were errors reading from database")) << out;
  EXPECT_EQ(phase_index("SIG"), 0);
  EXPECT_TRUE(has_parameter("TC", "FCC_A1&FE#1", {"FE", "VA"})) << out;
  reserr();
}

// A mobility parameter whose constituents or mobility species name no
// species of the database is damaged: stored without that name it would
// be another parameter (the end member named counting as 0). It is
// refused with an error line that names it; a species of the database
// that the selection left out passes silently.
TEST_F(MobilityData, AMobilityParameterNamingNoSpeciesIsReported) {
  struct Case {
    const char* record;
    const char* error;  // empty: stored, or passed over in silence
  };
  const Case cases[] = {
      {"MQ(FCC_A1&FE,FEX:VA;0)", "NO SUCH SPECIES FEX IN MOBILITY PARAMETER MQ(FCC_A1&FE,FEX:VA;0)"},
      {"MQ(HCP_A3&FEX,FE:VA;0)", "NO SUCH SPECIES FEX IN MOBILITY PARAMETER MQ(HCP_A3&FEX,FE:VA;0)"},
      {"MQ(BCC_A2&FE,FE,NIX:VA;0)", "NO SUCH SPECIES NIX IN MOBILITY PARAMETER MQ(BCC_A2&FE,FE,NIX:VA;0)"},
      {"MQ(BCC_A2&FE,FE:VA;0)", ""},
      {"MQ(BCC_A2&FE,NI:VA;0)", ""},  // NI is not selected
  };
  std::string records;
  for (const Case& c : cases) records += concat({" PARAMETER ", c.record, " 298.15 -1; 6000 N !\n"});
  const std::string out = run(records, "FE C VA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    if (*c.error != 0) {
      EXPECT_TRUE(has(out, concat({" 1000 IN TDBPPA: ", c.error}))) << out;
    } else {
      EXPECT_FALSE(has(out, c.record)) << out;
    }
  }
  EXPECT_TRUE(has(out, "There were errors reading from database")) << out;
  EXPECT_TRUE(has_parameter("TC", "BCC_A2&FE#1", {"FE", "VA"})) << out;
  EXPECT_FALSE(has_parameter("TC", "HCP_A3&FE#1", {"FE", "VA"})) << out;
  reserr();
}

// A file of mobility records alone (no PHASE record): none of its records
// is read into the data model, and each says so, read alone or appended to
// a database that has the phase.
TEST_F(MobilityData, MobilityRecordsOfAFileWithoutPhasesAreReported) {
  const std::string mobility = file("mobility_only.tdb",
                                    " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT CU FCC_A1 63.546 0 0 !\n"
                                    " ELEMENT NI FCC_A1 58.69 0 0 !\n"
                                    " PARAMETER MQ(FCC_A1&CU,CU:VA;0) 298.15 -205872-82.5*T; 6000 N !\n"
                                    " PARAMETER MQ(FCC_A1&NI,NI:VA;0) 298.15 -287000-69.8*T; 6000 N !\n");
  const char* lines[] = {" 1000 IN TDBPPA: NO SUCH PHASE IN MOBILITY PARAMETER MQ(FCC_A1&CU,CU:VA;0)",
                         " 1000 IN TDBPPA: NO SUCH PHASE IN MOBILITY PARAMETER MQ(FCC_A1&NI,NI:VA;0)"};
  const std::string alone = retrieve(mobility, "CU NI VA");
  for (const char* line : lines) EXPECT_TRUE(has(alone, line)) << alone;
  EXPECT_TRUE(has(alone, "There were errors reading from database")) << alone;
  reserr();

  rez507.initialised = kFalse;
  gsini(kWords, w);
  const std::string first = retrieve(shared_tdb("cuni_nims.tdb"), "CU NI VA");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(first);
  fresh();
  const std::string appended =
      command("APPEND_DATABASE USER " + mobility + "; DEFINE_ELEMENTS CU NI VA; GET_DATA");
  for (const char* line : lines) EXPECT_EQ(count_of(appended, line), 1u) << appended;
  EXPECT_TRUE(has(appended, "There were errors reading from database")) << appended;
  reserr();
}

// The tracer diffusivity of Ti in fcc Cu from cuti_kawin.tdb as read: at
// 1200 K and x(Ti) = 0.01 the fcc phase alone is stable, and
// DT = exp(MQ/RT) with MQ the sum of MQ(FCC_A1&TI,CU) and MQ(FCC_A1&TI,TI)
// over the site fractions (the file writes no interaction).
TEST_F(ConsoleHost, TracerDiffusivityOfTiInFccCuFromItsMobilityRecords) {
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + shared_tdb("cuti_kawin.tdb") +
                         "\nDEFINE_ELEMENTS CU TI VA\nGET_DATA\nBACK\nGOTO_MODULE ROVA3\n"
                         "SET_CONDITION T=1200 P=101325 N=1 X(TI)=0.01\nCOMPUTE_EQUILIBRIUM\n"
                         "SHOW_VALUE NP(FCC_A1)\nSHOW_VALUE DT(FCC_A1,TI)\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "There were errors reading from database")) << r.out;
  ASSERT_TRUE(has(r.out, "NP(FCC_A1)=1.")) << r.out;
  const std::size_t at = r.out.find("DT(FCC_A1,TI)=");
  ASSERT_NE(at, std::string::npos) << r.out;
  const double dt = std::strtod(r.out.c_str() + at + 14, nullptr);
  const double t = 1200.0;
  const double q_cu = -195958 + 8.314 * std::log(6.931E-05) * t;
  const double q_ti = -256900 + 8.314 * std::log(8.600E-05) * t;
  const double expected = std::exp((0.99 * q_cu + 0.01 * q_ti) / (kGasConstant * t));
  EXPECT_NEAR(dt, expected, 1e-6 * expected) << r.out;
}

TEST_F(MobilityData, NamesOrderingDataTypesAndVolumes) {
  const std::string out = run(
      " PARAMETER MQ(SIG&FE,FE:FE:NI;0) 298.15 -1; 6000 N !\n"
      " PARAMETER OQ(FCC_A1&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER OQ(BCC_A2&NI,NI:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(HCP_A3&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER DQ(HCP_A3&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER DQ(LIQUID&FE,FE;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(LIQUID&FE,FE;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(GAS&FE,FE;0) 298.15 -1; 6000 N !\n"
      " PARAMETER VS(NO_SUCH_PHASE) 298.15 1E-5; 6000 N !\n"
      " PARAMETER VS(FCC_A1) 298.15 7E-6; 6000 N !\n"
      " DIFFUSION ORDERED BCC_A2 !\n");
  EXPECT_EQ(code(), 0) << message();
  // FE sits on two sublattices of SIG: no "#".
  const i64 sig_fe = phase_index("SIG&FE");
  EXPECT_GT(sig_fe, 0);
  EXPECT_TRUE(hidden_shadow("SIG&FE"));
  EXPECT_TRUE(has(out, " 1000 IN TDBPPM: ILLEGAL PARAMETER, NO ORDERING DEFINED")) << out;
  // The ordered phase: PHASE@SPECIES and the O slots.
  EXPECT_TRUE(hidden_shadow("BCC_A2@NI#1")) << out;
  const i64 n = w[mob("BCC_A2") + mobrec::kCount];
  EXPECT_EQ(slot("BCC_A2", 2 * n + 2), phase_index("BCC_A2@NI#1"));
  EXPECT_NE(w[mob("BCC_A2") + mobrec::kOrdering], 0);
  EXPECT_EQ(w[mob("BCC_A2") + mobrec::kOrderKind], 2);
  // D after M is refused; M after D turns the record into mobility data.
  EXPECT_TRUE(has(out, "DIFFUSION DATATYPE CHANGED")) << out;
  EXPECT_EQ(w[mob("HCP_A3") + mobrec::kType], mobtype::kMobility);
  EXPECT_TRUE(has(out, " WARNING: DIFFUSION DATATYPE CHANGED\n")) << out;
  EXPECT_EQ(w[mob("LIQUID") + mobrec::kType], mobtype::kMobility);
  // No shadow phase for the gas.
  EXPECT_EQ(phase_index("GAS&FE"), 0);
  EXPECT_LE(slot("GAS", 1), 0);
  // The VS record of FCC_A1 is kept, the unknown phase's is ignored.
  i64 volumes = 0;
  for (i64 v = w[data_record() + ddr::kVolumeChain]; v > 0; v = w[v + 1]) {
    ++volumes;
    EXPECT_NE(trim_blanks(loadc(24, w.at(v + 3))), "NO_SUCH_PHASE");
  }
  EXPECT_EQ(volumes, 7);
  // Classes: three sublattices 5 (and forced to the general model), the
  // vacancy alone on the second sublattice 2.
  EXPECT_EQ(w[mob("SIG") + mobrec::kClass], 5);
  EXPECT_EQ(w[mob("SIG") + mobrec::kType], mobtype::kGeneral);
  EXPECT_TRUE(has(out, " INFO: Forcing option USE_ROVA3 for complex phase SIG\n")) << out;
  EXPECT_EQ(w[mob("HCP_A3") + mobrec::kClass], 2);
  EXPECT_EQ(w[mob("LIQUID") + mobrec::kClass], 1);
}

TEST_F(MobilityData, ASlotHoldsTheMotherPlus1000UntilTheFinishingPass) {
  run(" PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -1; 6000 N !\n");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_LE(slot("FCC_A1", 2), 0);
  std::string ident = "MF";
  std::string phase = "FCC";
  std::string species = "NI#1";
  tdbppm("", ident, phase, species, w, Ws());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(slot("FCC_A1", 2), phase_index("FCC_A1") + 1000);
  EXPECT_EQ(phase, "FCC_A1&NI#1");
  EXPECT_EQ(ident, "BMAGN");
  EXPECT_TRUE(hidden_shadow("FCC_A1&NI#1"));
  tdbmup(w);
  EXPECT_EQ(slot("FCC_A1", 2), phase_index("FCC_A1&NI#1"));
  // A species that is no constituent: 9845, silent.
  ident = "MQ";
  phase = "FCC_A1";
  species = "C#1";
  tdbppm("", ident, phase, species, w, Ws());
  EXPECT_EQ(code(), 9845);
  EXPECT_EQ(message(), "NO SUCH SPECIES IN PHASE");
  reserr();
  // A workspace without its size word is refused, not ended.
  std::vector<i64> empty(10, 0);
  tdbsmp(Ws(empty.data()), Ws());
  EXPECT_EQ(message(), "TDBSMP: ERROR IN VOLKEN WORKSPACE");
}

TEST_F(MobilityData, ServicesForHostsDcicphAndDadnph) {
  run(" PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -1; 6000 N !\n");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(dcicph(phase_index("SIG"), 0, w));
  EXPECT_FALSE(dcicph(phase_index("FCC_A1"), 0, w));
  // A phase that lost its record gets a NONE record again, announced.
  unlink_mobility_record(mob("LIQUID"), w);
  EXPECT_EQ(mob("LIQUID"), 0);
  fresh();
  dadnph(false, 0, w);
  EXPECT_EQ(fresh(), " *** ENTERING LIQUID AS A DIFFUSION NONE PHASE\n");
  EXPECT_EQ(w[mob("LIQUID") + mobrec::kType], mobtype::kNone);
  dadnph(false, 0, w);
  EXPECT_EQ(fresh(), "");
}

// A disordered part's mobility record takes its ordered phase as partner.
TEST_F(MobilityData, DadnphLinksADisorderedPartToItsOrderedPhase) {
  run(" TYPE_DEFINITION & GES A_P_D B2_BCC DIS_PART BCC_A2,,,!\n"
      " PHASE B2_BCC %& 3 0.5 0.5 3 !\n"
      " CONSTITUENT B2_BCC :FE,NI : FE,NI : C,VA : !\n"
      " PARAMETER MQ(BCC_A2&FE,FE:VA;0) 298.15 -1; 6000 N !\n");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(mob("BCC_A2"), 0);
  w[mob("BCC_A2") + mobrec::kOrderedPartner] = 0;
  dadnph(true, 0, w);
  EXPECT_EQ(w[mob("BCC_A2") + mobrec::kOrderedPartner], phase_index("B2_BCC"));
}

TEST_F(MobilityData, TheGasMotherIsRefused) {
  run("");
  std::string ident = "MQ";
  std::string phase = "GAS";
  std::string species = "FE";
  tdbppm("", ident, phase, species, w, Ws());
  EXPECT_EQ(code(), 2018);
  EXPECT_EQ(routine(), "DESHPH");
  EXPECT_EQ(message(), "DIFFUSION DATA NOT POSSIBLE FOR GAS PHASE");
}

TEST_F(MobilityData, DiffusionRecords) {
  const std::string out = run(
      " ZEROVOLUME_SPECIES C VA !\n"
      " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(BCC_A2&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(ZV&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(HCP_A3&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " PARAMETER MQ(LIQUID&FE,FE;0) 298.15 -1; 6000 N !\n"
      " DIFFUSION DILUTE FCC_A1 !\n"
      " DIFFUSION MAGNETIC BCC_A2 ALPHA=0.4 ALPHA&C=0.2 !\n"
      " DIFFUSION SIMPLE HCP_A3 : NI : VA : !\n"
      " DIFFUSION NONE LIQUID !\n");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(w[mob("FCC_A1") + mobrec::kType], mobtype::kDilute);
  EXPECT_TRUE(has(out, "MISSING \":\"-SIGN")) << out;
  const i64 solvent = w[mob("FCC_A1") + mobrec::kSolvent];
  ASSERT_GT(solvent, 0);
  EXPECT_EQ(w[solvent + 2], 0);
  // Alpha: 0.4 everywhere, 0.2 at C's entry (FE, NI, C).
  const i64 alpha = w[mob("BCC_A2") + mobrec::kAlpha];
  ASSERT_GT(alpha, 0);
  EXPECT_EQ(loadr(alpha + 1 + 1, w), 0.4);
  EXPECT_EQ(loadr(alpha + 1 + 2, w), 0.4);
  EXPECT_EQ(loadr(alpha + 1 + 3, w), 0.2);
  // SIMPLE: one species per sublattice.
  EXPECT_EQ(w[mob("HCP_A3") + mobrec::kType], mobtype::kSimple);
  const i64 simple = w[mob("HCP_A3") + mobrec::kSolvent];
  ASSERT_GT(simple, 0);
  i64 ni = 0;
  gsspa("NI", ni, w);
  EXPECT_EQ(w[simple + 2], ni);
  // NONE after mobility parameters: type 3, the shadow phase stays.
  EXPECT_EQ(w[mob("LIQUID") + mobrec::kType], mobtype::kNone);
  EXPECT_GT(phase_index("LIQUID&FE"), 0);
  // A zero-volume constituent on the first sublattice: class 0.
  EXPECT_EQ(w[mob("ZV") + mobrec::kClass], 0);
  i64 c = 0;
  gsspa("C", c, w);
  const i64 flags = w[data_record() + ddr::kZeroVolumeSpecies];
  ASSERT_GT(flags, 0);
  EXPECT_EQ(w[flags + 1 + c], 1);
}

TEST_F(MobilityData, SimplisticMotherGetsOneSublatticeShadows) {
  const std::string out = run(
      " PARAMETER MQ(FCC_A1&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " DIFFUSION SIMPLISTIC FCC_A1 : FE !\n");
  EXPECT_EQ(code(), 0) << message();
  const i64 rec = phase_record("FCC_A1&FE#1");
  ASSERT_GT(rec, 0) << out;
  const i64 sub = w[rec + phw::kSublattices];
  EXPECT_EQ(w[sub], 1);
  i64 constituents = 0;
  for (i64 k = w[sub + 3]; k > 0; k = w[k]) {
    ++constituents;
    EXPECT_NE(trim_blanks(loadc(24, w.at(w[k + 1]))), "VA");
  }
  EXPECT_EQ(constituents, 3);
  EXPECT_EQ(w[mob("FCC_A1") + mobrec::kType], mobtype::kSimplistic);
}

TEST_F(MobilityData, OrderedModelsOrderFunctionsAndTheCorrectionFunction) {
  const std::string out = run(
      " PARAMETER MQ(BCC_A2&FE,FE:VA;0) 298.15 -1; 6000 N !\n"
      " DIFFUSION ORDERED BCC_A2 DISORDER_PHASE_NAME FCC_A1 !\n"
      " DIFFUSION ORDERED BCC_A2 NO_SUCH_OPTION !\n"
      " DIFFUSION Q_ORDER_PARAMETER FCC_A1 Y(FCC_A1#1,FE) !\n"
      " DIFFUSION Q_ORDER_PARAMETER BCC_A2 T*2; !\n"
      " DIFFUSION CONSTITUENT_CORRECTION_FUNCTION BCC_A2 NI Y(BCC_A2#1,NI)*2; !\n"
      " DIFFUSION NONE HCP_A3 !\n");
  // An old diffusion workspace cannot take the option: the error is
  // reported and the retrieval goes on.
  EXPECT_TRUE(has(out, " Volken version 19 or higher needed for \n")) << out;
  EXPECT_TRUE(has(out, "TDBDFC: Illegal option")) << out;
  EXPECT_EQ(w[mob("BCC_A2") + mobrec::kOrdering], 0);
  // With a newer one the texts are applied.
  std::vector<i64> newer(100, 0);
  newer[2] = 19;
  fresh();
  tdbdfc(w, Ws(newer.data()), Ws());
  const std::string again = fresh();
  EXPECT_TRUE(has(again, "NO SUCH OPTION NO_SUCH_OPTION")) << again;
  EXPECT_TRUE(has(again, "PHASE NOT DEFINED AS ORDERED :FCC_A1")) << again;
  const i64 bcc = mob("BCC_A2");
  const i64 ordering = w[bcc + mobrec::kOrdering];
  ASSERT_GT(ordering, 0);
  EXPECT_EQ(w[bcc + mobrec::kOrderKind], 2);
  EXPECT_EQ(w[ordering + 4], phase_index("FCC_A1"));
  EXPECT_EQ(w[mob("FCC_A1") + mobrec::kOrderedPartner], phase_index("BCC_A2"));
  const i64 q = w[ordering + 2];
  ASSERT_GT(q, 0);
  EXPECT_EQ(loadc(w[q + 1], w.at(q + 2)), "T*2;");
  // The stored text compiles; a broken one is an error, not an exit.
  dfordp(ordering, 2, Ws(), w);
  EXPECT_EQ(code(), 0) << message();
  const i64 compiled = w[ordering + 2];
  EXPECT_TRUE(order_function_compiled(compiled, w));
  EXPECT_EQ(w[compiled + kCompiledCountWord], 1);
  EXPECT_GT(w[compiled + kCompiledRootWord], 0);
  EXPECT_EQ(w[compiled + 8], 1);  // the code of T
  // Compiled once: a second call leaves the record as it is.
  dfordp(ordering, 2, Ws(), w);
  EXPECT_EQ(w[ordering + 2], compiled);
  const std::string bad = "T*(((";
  i64 text = 0;
  dtake(text, 2 + nwss(5), w);
  w[text + 1] = 5;
  storc(5, w.at(text + 2), bad);
  w[ordering + 3] = text;
  dfordp(ordering, 3, Ws(), w);
  EXPECT_EQ(message(), " DFORDP: ILLEGAL FUNCTION");
  reserr();
  // The correction function: its species and compiled expression.
  const i64 correction = w[bcc + mobrec::kCorrection];
  ASSERT_GT(correction, 0);
  EXPECT_EQ(w[correction + 2], phase_index("BCC_A2"));
  EXPECT_GT(w[correction + 4], 0);
  // The processing ended with it: HCP_A3 is not NONE by its text but it
  // is NONE anyway (no mobility data).
  EXPECT_EQ(w[mob("HCP_A3") + mobrec::kType], mobtype::kNone);
  // Everything read from the database is removed.
  tdbdin(w);
  EXPECT_EQ(w[data_record() + ddr::kMobilityChain], 0);
  EXPECT_EQ(code(), 0) << message();
}

}  // namespace
}  // namespace vn::testing
