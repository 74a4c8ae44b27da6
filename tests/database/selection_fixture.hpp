// A small database for the selection tests: elements, ions and molecules,
// a charged phase, an ordered phase whose TYPE_DEFINITION names its
// disordered part, default commands and temperature limits; a REZ
// workspace for REJECT SYSTEM; console input fed from the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"

namespace vn::testing {

class SelectionTest : public DatabaseTest {
 protected:
  static constexpr i64 kRezWords = 200'000;

  void SetUp() override {
    DatabaseTest::SetUp();
    saved_input_ = sgteio.input();
    sgteio.input() = kIn;
    input_ = std::make_unique<UnitInput>(kIn, "");
    tdbmon_memory() = TdbMonitorMemory();
    tdb_settings::set_suspend_zero_site_fraction_constituents(true);
    gdebug.stop_on_error = 0;
    rez_.assign(kRezWords, 0);
    rez507.initialised = kFalse;
    gsini(kRezWords, rez());
    write("vn_initd.tdb",
          "SEL  sel.tdb  Selection test database !\n"
          "ELD  eld.tdb  Database whose systems are defined by elements !\n");
    write("sel.tdb",
          " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
          " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
          " ELEMENT CR   BCC_A2        51.996 4050.0 23.56 !\n"
          " ELEMENT FE   BCC_A2        55.847 4489.0 27.28 !\n"
          " ELEMENT NI   FCC_A1        58.69 4787.0 29.79 !\n"
          " ELEMENT O    1/2_MOLE_O2(GAS) 15.999 4341.0 102.57 !\n"
          " SPECIES FEO     FE1O1 !\n"
          " SPECIES FE2O3   FE2O3 !\n"
          " SPECIES O2      O2 !\n"
          " SPECIES FE+2    FE1/+2 !\n"
          " SPECIES CR+3    CR1/+3 !\n"
          " SPECIES O-2     O1/-2 !\n"
          " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
          " DEFAULT_COMMAND REJECT_PHASES GAS !\n"
          " TEMPERATURE_LIMITS 500.0 4000.0 !\n"
          " TYPE_DEFINITION % SEQ * !\n"
          " TYPE_DEFINITION F GES AMEND_PHASE_DESCRIPTION @ DIS_PART FCC_A1,,,!\n"
          " TYPE_DEFINITION X GES AMEND_PHASE_DESCRIPTION @ DIS_PART NO_SUCH_PHASE,,,!\n"
          " PHASE GAS:G % 1 1.0 !\n"
          " CONSTITUENT GAS:G :O2 : !\n"
          " PHASE LIQUID:L % 1 1.0 !\n"
          " CONSTITUENT LIQUID:L :CR,FE,NI,O : !\n"
          " PHASE FCC_A1 % 2 1 1 !\n"
          " CONSTITUENT FCC_A1 :CR,FE,NI : VA : !\n"
          " PHASE BCC_A2 % 2 1 3 !\n"
          " CONSTITUENT BCC_A2 :CR,FE,NI : VA : !\n"
          " PHASE FCC_L12 %F 3 0.75 0.25 1 !\n"
          " CONSTITUENT FCC_L12 :FE,NI : FE,NI : VA : !\n"
          " PHASE SPINEL %X 2 1 1 !\n"
          " CONSTITUENT SPINEL :FE+2,CR+3 : O-2,VA : !\n"
          " PHASE NIO % 2 1 1 !\n"
          " CONSTITUENT NIO :NI : O : !\n"
          " ENDOFFILE !\n");
    write("eld.tdb",
          " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
          " ELEMENT CR   BCC_A2        51.996 4050.0 23.56 !\n"
          " ELEMENT FE   BCC_A2        55.847 4489.0 27.28 !\n"
          " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !\n"
          " PHASE BCC_A2 % 2 1 3 !\n"
          " CONSTITUENT BCC_A2 :CR,FE : VA : !\n"
          " ENDOFFILE !\n");
  }

  void TearDown() override {
    input_.reset();
    sgteio.input() = saved_input_;
    tdbmon_memory() = TdbMonitorMemory();
    tdb_settings::set_suspend_zero_site_fraction_constituents(true);
    runacon.vndll = kFalse;
    gdebug.stop_on_error = 0;
    rez507.initialised = kFalse;
    DatabaseTest::TearDown();
  }

  Ws rez() { return Ws(rez_.data()); }

  // Console input for the questions that the line does not answer.
  void type(const std::string& text) {
    input_.reset();
    input_ = std::make_unique<UnitInput>(kIn, text);
  }

  // Runs a line through tdbcmd (or tdbcma) for the database `db`.
  void cmd(const std::string& text, const std::string& db = "SEL", bool keep_case = false) {
    line_ = text;
    i64 pos = 0;
    std::string name = db;
    if (keep_case) {
      tdbcma(line_, pos, name, rez(), Ws(), Ws(), Ws());
    } else {
      tdbcmd(line_, pos, name, rez(), Ws(), Ws(), Ws());
    }
  }

  // Runs the console monitor on the typed lines; returns the next module.
  i64 console(const std::string& typed, i64& db_index) {
    type(typed);
    i64 next = 99;
    tdbmon(next, modules_.data(), static_cast<i64>(modules_.size()), db_index, rez(), Ws(), Ws(),
           Ws());
    return next;
  }

  static i64 element(const std::string& name) {
    return ncompf(name, tdbnm1.data(), tdbiii.elements, kTdbElementWidth);
  }
  static i64 species(const std::string& name) {
    return ncompf(name, tdbnm2.data(), tdbiii.species, kTdbNameWidth);
  }
  static i64 phase(const std::string& name) {
    return ncompf(name, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
  }
  static i64 element_mark(const std::string& name) { return tdbpk2.element(element(name)); }
  static i64 species_mark(const std::string& name) { return tdbpk2.species(species(name)); }
  static bool rejected(const std::string& name) { return tdbpk1.phase(phase(name)) < 0; }
  static i64 phase_record(const std::string& name) { return std::abs(tdbpk1.phase(phase(name))); }
  // The constituent-list pointer of sublattice s and the entries' signs
  // ("+FE -NI").
  static i64 list_pointer(const std::string& name, i64 s) {
    return tdbwrk[phase_record(name) + tdbphase::list_word(s)];
  }
  static std::string constituents(const std::string& name, i64 s) {
    const i64 list = std::abs(list_pointer(name, s));
    std::string out;
    for (i64 k = 1; k <= tdbwrk[list]; ++k) {
      i64 entry = tdbwrk[list + k];
      const bool negative = entry < 0;
      const i64 sp = kspabs(entry);
      if (!out.empty()) out += ' ';
      out += negative ? '-' : '+';
      out += trim_blanks(tdbnm2[sp]);
    }
    return out;
  }
  // Names of the phases rejected now.
  static std::vector<std::string> rejected_phases() {
    std::vector<std::string> out;
    for (i64 k = 1; k <= tdbiii.phases; ++k) {
      if (tdbpk1.phase(k) < 0) out.emplace_back(trim_blanks(tdbnm3[k]));
    }
    return out;
  }

  static constexpr i64 kIn = 65;
  std::string line_;
  std::vector<i64> rez_;
  std::vector<std::string> modules_ = {fixed_width("SYS", 40), fixed_width("TDB", 40),
                                       fixed_width("REZ", 40)};

 private:
  i64 saved_input_ = 5;
  std::unique_ptr<UnitInput> input_;
};

}  // namespace vn::testing
