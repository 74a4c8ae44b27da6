// A REZ workspace with a small system entered through the data model's own
// routines, and a ROVA-3 workspace beside it. The systems: Fe-C-VA with
// LIQUID (C,FE), FCC (FE)(C,VA) and CEMENTITE (FE)3(C); and Fe-O with the
// charged phase WUSTITE (FE+2,FE+3)(O-2).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {

// Reads the system of REZ workspace g into the ROVA-3 workspace w (of the
// given size) as a new system is read.
inline void read_new_system(i64 words, i64 mode, Ws w, Ws g) {
  qinit(words, w);
  qcinit(w, g);
  qneweq(mode, 1, w, g);
  qspini(w, g);
}
// Phase record of a phase (index) and set in the current equilibrium.
inline i64 phase_record(i64 phase, i64 set, Ws w) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  EXPECT_NE(loc, 0) << phase;
  return loc;
}

class ZuvoTest : public PhaseTest {
 protected:
  static constexpr i64 kZuvoWords = 200'000;

  void SetUp() override {
    PhaseTest::SetUp();
    zwords_.assign(kZuvoWords, 0);
    z = Ws(zwords_.data());
    qinit(kZuvoWords, z);
    ASSERT_EQ(code(), 0);
  }
  void TearDown() override {
    set_is_not_console();
    PhaseTest::TearDown();
  }

  void fe_c_va() {
    for (const char* e : {"FE", "C"}) element(e);
    // The vacancy is a component once a phase uses it, as a database read
    // enters it.
    gsxsts(0, 1, 0, w);
    phase("LIQUID", "", {1.0}, "C FE");
    phase("FCC", "", {1.0, 1.0}, "FE ; C VA");
    phase("CEMENTITE", "", {3.0, 1.0}, "FE ; C");
  }
  void wustite() {
    for (const char* e : {"FE", "O"}) {
      i64 index = 0;
      gsela(e, index, w);
      if (code() == 0) continue;  // already entered with another system
      reserr();
      element(e);
    }
    species("FE+2", {"FE", "/-"}, {1.0, -2.0});
    species("FE+3", {"FE", "/-"}, {1.0, -3.0});
    species("O-2", {"O", "/-"}, {1.0, 2.0});
    const i64 rec = phase("WUSTITE", "", {1.0, 1.0}, "FE+2 FE+3 ; O-2");
    // A neutral constitution, so that the charge state is classified.
    i64 set = 1;
    const double y[3] = {1.0, 0.0, 1.0};
    gspyf(w[rec + phw::kIndex], set, y, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // Reads the system into the ROVA-3 workspace as a new system is read.
  void read_system(i64 mode = 2) {
    read_new_system(kZuvoWords, mode, z, w);
    ASSERT_EQ(code(), 0) << message();
  }

  i64 eq() const { return z[r3h::kCurrent]; }
  // Phase record of phase (name) and set in the current equilibrium.
  i64 record(std::string_view name, i64 set = 1) { return phase_record(index_of(name), set, z); }
  // Records of a list, from its head word.
  std::vector<i64> records(i64 head) {
    std::vector<i64> out;
    for (i64 r = z[head]; r > 0; r = z[r]) out.push_back(r);
    return out;
  }

  // A symbol record of the ROVA-3 workspace: word 2 leads to its name
  // record (character count, packed name), word 4 holds its value.
  i64 symbol_record(std::string_view name, double value) {
    const i64 length = static_cast<i64>(name.size());
    i64 text = 0;
    wtake(text, nwss(length) + 1, z);
    z[text] = length;
    storc(length, z.at(text + 1), name);
    i64 symbol = 0;
    wtake(symbol, 6, z);
    z[symbol + syw::kName] = text;
    storr(symbol + syw::kValue, z, value);
    return symbol;
  }
  // Fe-C-VA with CR as a further element, read as a system.
  void fe_c_cr_va() {
    fe_c_va();
    element("CR");
    read_system();
  }

  // Parses a state variable of the current equilibrium.
  void parse(const std::string& name, i64& code_out, i64* indices) {
    i64 pos = 1;
    i64 no_index = 0;
    qvfind(name + " ", pos, code_out, no_index, indices, z, w);
    ASSERT_EQ(code(), 0) << name << ": " << message();
  }
  // A function NAME=formula over the given arguments (state-variable names
  // or symbols), which the formula names P1, P2 ...
  i64 function(std::string_view name, i64 kind, const std::string& formula,
               const std::vector<std::string>& args) {
    i64 f = 0;
    qcrfun(kind, f, name, z);
    EXPECT_EQ(code(), 0) << message();
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= args.size(); ++k) {
      names.push_back(concat({"P", std::to_string(k)}));
    }
    std::vector<i64> addresses(args.size());
    i64 pos = 1;
    i64 root = 0;
    i64 used = 0;
    putfun(formula, pos, static_cast<i64>(names.size()), names, addresses, root, used, z);
    EXPECT_EQ(code(), 0) << message();
    z[f + fnw::kTree] = root;
    for (const std::string& a : args) add_argument(f, a);
    return f;
  }
  void add_argument(i64 f, const std::string& a) {
    const i64 s = iqcons(a, z);
    i64 indices[4] = {};
    i64 c = 0;
    if (s == 0) parse(a, c, indices);
    qcrpar(f, c, indices, s, 0, 0, nullptr, nullptr, z);
  }

  Ws z;

 private:
  std::vector<i64> zwords_;
};

}  // namespace vn::testing
