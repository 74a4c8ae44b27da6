// Phases with parameters for the Gibbs energy engine: parameters stored
// through the data model's own routines, extrapolation and marker records,
// magnetic records, and the engine's results read back in SI units.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "phase_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {

inline constexpr double kR = 8.31451;

// Parameters stored through the data model's own routines, for any
// fixture built on PhaseTest.
template <class Base>
class WithParameters : public Base {
 public:
  // Stores ident(phase, end member ; degree) with interacting constituents
  // inter on sublattices subl; texts[d] is the function of degree d (in J
  // for G and L, stored as G/R; empty: none).
  void param(const std::string& ident, const std::string& phase,
             const std::vector<std::string>& end_member, const std::vector<i64>& subl,
             const std::vector<std::string>& inter, const std::vector<std::string>& texts) {
    const bool energy = ident == "G" || ident == "L";
    for (std::size_t d = 0; d < texts.size(); ++d) {
      if (texts[d].empty()) continue;
      std::string id = fixed_width(ident, 8);
      std::string ph = fixed_width(phase, 24);
      std::vector<std::string> names;
      for (const std::string& s : end_member) names.push_back(fixed_width(s, 24));
      std::vector<std::string> in;
      for (const std::string& s : inter) in.push_back(fixed_width(s, 24));
      std::vector<i64> sl = subl;
      i64 n = static_cast<i64>(names.size());
      i64 result = 0;
      double values[2] = {0.0, 0.0};
      gsphpd(2, result, values, id, ph, n, names, static_cast<i64>(sl.size()), sl, in,
             static_cast<i64>(d), this->w);
      ASSERT_EQ(this->code(), 0) << ident << " " << this->message();
      ASSERT_NE(result, 0);
      const i64 expr = this->compile(texts[d] + ";", energy ? kR : 1.0);
      ASSERT_EQ(this->code(), 0) << texts[d] << " " << this->message();
      this->w[std::abs(result)] = expr;
    }
  }
};

class GibbsTest : public WithParameters<PhaseTest> {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    for (const char* e : {"FE", "NI", "CR", "CO"}) element(e);
    set_tp(1000.0);
    saved_error_unit_ = error_unit();
    set_error_unit(6);
  }
  void TearDown() override {
    gsqc.phase = 0;
    gzsta.on = 0;
    gdebug.trace_unit = 0;
    set_error_unit(saved_error_unit_);
    PhaseTest::TearDown();
  }


 public:
  using PhaseTest::code;
  using PhaseTest::fractions;
  using PhaseTest::message;
  using PhaseTest::w;
  std::string error_name() const { return std::string(trim_blanks(fel2.name)); }

  // Enters a phase (no type code) with its constituents; its record.
  i64 phase_rec(std::string_view name, const std::vector<double>& sites,
                std::string_view answers) {
    return phase(name, "", sites, answers);
  }

  // Enters a phase of the given type code with its constituents.
  i64 phase_with_type(std::string_view name, std::string_view type,
                      const std::vector<double>& sites, std::string_view answers) {
    return phase(name, type, sites, answers);
  }
  i64 element_of(std::string_view name) { return element(name); }

  i64 species_of(std::string_view name, const std::vector<std::string>& elements,
                 const std::vector<double>& factors) {
    return species(name, elements, factors);
  }

  void set_tp(double t, double p = 100000.0) {
    const double tp[2] = {t, p};
    puttp(tp, w);
  }
  double temperature() const { return rez508.tp[0]; }

  // The constituent record of a species on sublattice s.
  i64 constituent(i64 rec, i64 s, const std::string& species) {
    for (const i64 c : list(rec, s)) {
      if (trim_blanks(loadc(24, w.at(w[c + 1]))) == species) return c;
    }
    ADD_FAILURE() << species;
    return 0;
  }
  // The end-member record whose constituents are the given species (one
  // per sublattice, "*" for any).
  i64 end_member_record(i64 rec, const std::vector<std::string>& species) {
    for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) {
      bool same = true;
      for (std::size_t s = 0; s < species.size(); ++s) {
        const i64 c = w[em + 3 + static_cast<i64>(s)];
        const std::string name =
            c > 0 ? std::string(trim_blanks(loadc(24, w.at(w[c + 1])))) : std::string("*");
        same = same && name == species[s];
      }
      if (same) return em;
    }
    ADD_FAILURE() << "no end member";
    return 0;
  }
  // The first-level interaction node of species on sublattice s under em.
  i64 interaction_node(i64 em, i64 s, const std::string& species) {
    for (i64 node = w[em + 1]; node > 0; node = w[node]) {
      const i64 c = w[node + 3];
      if (w[node + 4] == s && c > 0 && trim_blanks(loadc(24, w.at(w[c + 1]))) == species) {
        return node;
      }
    }
    ADD_FAILURE() << "no interaction " << species;
    return 0;
  }
  // The interaction node reached from em through the species, one per level.
  i64 node_path(i64 em, const std::vector<std::string>& species) {
    i64 node = em;
    for (const std::string& sp : species) {
      i64 child = w[node + 1];
      while (child > 0) {
        const i64 c = w[child + 3];
        if (c > 0 && trim_blanks(loadc(24, w.at(w[c + 1]))) == sp) break;
        child = w[child];
      }
      if (child <= 0) {
        ADD_FAILURE() << "no node " << sp;
        return 0;
      }
      node = child;
    }
    return node;
  }
  // Puts a record of `code` (extrapolation -1 or a marker) with the
  // constituent list a, b, c (records) at the head of the node's parameter
  // chain.
  i64 list_record(i64 node, i64 record_code, const std::vector<i64>& a, const std::vector<i64>& b,
                  const std::vector<i64>& c) {
    i64 rec = 0;
    const i64 n = static_cast<i64>(a.size() + b.size() + c.size());
    wtake(rec, 5 + n, w);
    EXPECT_EQ(code(), 0);
    w[rec + prw::kNext] = w[node + irw::kProperties];
    w[rec + prw::kType] = record_code;
    w[rec + 2] = static_cast<i64>(a.size());
    w[rec + 3] = static_cast<i64>(b.size());
    w[rec + 4] = static_cast<i64>(c.size());
    i64 e = 5;
    for (const auto* g : {&a, &b, &c}) {
      for (const i64 x : *g) w[rec + e++] = x;
    }
    w[node + irw::kProperties] = rec;
    return rec;
  }
  // A magnetic record linked at the head of the phase's addition chain.
  i64 magnetic(i64 rec, double p, double aff) {
    i64 lad = 0;
    gscmgn(lad, p, aff, w);
    EXPECT_EQ(code(), 0) << message();
    w[lad] = w[rec + phw::kAdditions];
    w[rec + phw::kAdditions] = lad;
    return lad;
  }

  // Full calculation of composition set 1; false (with a failure) on error.
  bool calculate(i64 rec) {
    i64 ics = 1;
    gzqall(rec, ics, w);
    EXPECT_EQ(code(), 0) << message();
    return code() == 0;
  }
  // Packed pair index.
  static i64 pair(i64 i, i64 j) { return iqind(i, j); }

 private:
  i64 saved_error_unit_ = 0;
};

}  // namespace vn::testing
