// The whole state of the solute-trapping model of Scheil runs, and the few
// operations that only set or copy it: the interface velocity, the liquid's
// composition set, the test whether a phase can be the primary phase, and
// the snapshot taken before a step is repeated. One run at a time uses it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

inline constexpr std::size_t kMaxComponents = 50;
inline constexpr std::size_t kMaxSolids = 20;
inline constexpr std::size_t kMaxPoints = 10000;
inline constexpr std::size_t kRova3Words = 5000000;
inline constexpr std::size_t kRezWords = 8000000;
inline constexpr std::size_t kScratchWords = 200000;

struct t_trap_point {
  double t = 0.0;
  std::array<double, kMaxComponents> x{};
  std::array<double, kMaxComponents> xeq{};
  double amount = 0.0;
  double vm = 0.0;
  double bp = 0.0;
  double hm = 0.0;
};

// A phase store. Its points are held as far as they are in use (at most
// kMaxPoints), so that a run takes memory for the points it stores and a
// snapshot copies only those.
struct t_trap_store {
  i64 phase = 0;
  i64 compset = 0;
  std::string name = std::string(24, ' ');
  i64 npoint = 0;
  std::vector<t_trap_point> points;
};

// Private copies of the caller's ROVA-3, REZ and scratch workspaces; empty
// until a trapping run starts and refreshes them.
extern std::vector<i64> iwse;
extern std::vector<i64> iwsg;
extern std::vector<i64> iwsw;

extern i64 numcomp;
extern std::array<std::string, kMaxComponents> component;
extern std::array<double, kMaxComponents> composition;
extern std::array<double, kMaxComponents> comp_tmp;
extern std::array<double, kMaxComponents> comp_org;

extern t_trap_store liquidph;
extern std::array<t_trap_store, kMaxSolids> solids;
extern i64 numocc;

extern i64 numsolid;
extern std::array<std::array<i64, 2>, kMaxSolids> phstid;
extern std::array<std::string, kMaxSolids> phasest;
extern std::array<i64, kMaxSolids> idstph;

extern t_trap_store previous_liquid_stored;
extern std::array<t_trap_store, kMaxSolids> previous_solids_stored;
extern i64 previous_numsolid;
extern std::array<std::array<i64, 2>, kMaxSolids> previous_phstid;
extern std::array<std::string, kMaxSolids> previous_phasest;

extern i64 iliquid;
extern i64 cs_liquid;
extern i64 iprimary;
extern i64 cs_primary;
extern std::string nameprim;
extern bool hasprimy;

extern double systemp;
extern double liquidus;
extern double t_dyliq;
extern double dtstep;
extern double pressure;

extern double valp;
extern double liqamt;
extern double solidamt;
extern double frac_gm;
extern double saved_frac_gm;

extern double velocity;

extern double hmliq;
extern double vmliq;
extern double hmsol;
extern double vmsol;

extern i64 neq;
extern i64 lwa;
extern i64 neq2;
extern i64 lwa2;

extern bool firstprm;
extern bool dynamic_liquidus_calculated;
extern bool passed_dynamic_liquidus;
extern bool firstsol;
extern bool firstsol_iterated_once;
extern i64 isscnsol_iterations;
extern bool equilbrium_data_was_stored;
extern bool no_solids_have_formed_yet;
extern bool primary_phase_has_never_appeared;
extern bool solute_trapping_shut_down;
extern bool fatal_solute_trap_error;

extern i64 ifp;

// The interface velocity (m/s) that the SCHEIL console hands in.
void set_solidification_speed(double v);
// True when the phase has as many distinct constituents as the system has
// elements with the vacancy (or, with novac, without it); false, with no
// error left, when its structure cannot be read.
bool primary_candidate_has_all_elements(i64 phase, i64 set, bool novac, Ws g);
// The liquid's composition set: the first liquid record of the private
// ROVA-3 copy with an amount above 1E-12, else 1.
void set_solute_trapping_liquid_cs();
void store_newset_iteration_results();
void reset_newset_iteration_results();

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
