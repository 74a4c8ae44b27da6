/*
 * Computes an intrinsic diffusivity d from a mobility and a thermodynamic derivative. dintrd uses
 * a closed formula on second derivatives of the Gibbs energy where the phase model allows it, and
 * otherwise hands over to dintd3, which sets the composition up as conditions of a scratch
 * equilibrium, lets ROVA-3 compute it and reads the derivative from there. dcsite and dpsite
 * provide that computation with start values. The routines share one static Work and the global
 * error state, and an early return leaves d at 0.
 */
#include "diffusion/data/intrinsic_diffusivities.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <string>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/scratch_phase_records.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/data/outside_services.hpp"
#include "support/engine_workspaces.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/state_variables.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "rez/data/data.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/packed_index.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/current_rt.hpp"

namespace vn {

namespace {

constexpr i64 kFractionRoomHere = 1000;
// These limits size the arrays of Work. They are passed to structure_fits before a phase's
// structure is read by gsphs, which gets bare pointers without lengths.
constexpr i64 kSublatticeRoomHere = 80;
// Second derivatives are kept for up to 79 constituents.
constexpr i64 kMaxDerivativeConstituents = 79;
constexpr i64 kClassNoDirectFormula = 5;
// Rows of the start-value matrix and the room of a ROVA-3 command line.
constexpr i64 kMatrixRows = 80;
constexpr std::size_t kCommandRoom = 128;

// Constituents of all sublattices lie one after another in species and y, and counts tells how
// many belong to each sublattice. With counts 2 and 3, the second sublattice has indices 2 to 4.
// The packed symmetric d2g needs 79 * 80 / 2 = 3160 entries.
struct Work {
  i64 sublattices = 0;
  std::array<i64, kSublatticeRoomHere> counts{};
  std::array<i64, kFractionRoomHere> species{};
  std::array<double, kFractionRoomHere> y{};
  std::array<double, kSublatticeRoomHere> sites{};
  std::array<double, 3> sums{};
  std::vector<double> g = std::vector<double>(kFractionRoomHere + 1, 0.0);
  std::vector<double> d2g = std::vector<double>(
      static_cast<std::size_t>(kMaxDerivativeConstituents * (kMaxDerivativeConstituents + 1) / 2),
      0.0);
};
Work& work() {
  static Work w;
  return w;
}

// One ROVA-3 line; false when the error state or the ROVA-3 error word is
// set afterwards.
bool send(std::string line, Ws iwp, Ws iwg) {
  // Cleared first so that a failure of an earlier line is not charged to this one.
  vokdbg.failure_code = 0;
  i64 pos = 0;
  qequic(line, pos, iwp, vokstp(), iwg, static_cast<i64>(line.size()));
  return !error_pending() && vokdbg.failure_code == 0;
}

// Conditions are built by joining text, so the padding blanks of the fixed-width name have to go.
std::string element_name(i64 e, Ws iwg) {
  std::string name(24, ' ');
  gselb(name, e, iwg);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Selects the remembered equilibrium again when it goes out of scope.
struct Reselect {
  i64 number;
  Ws iwp;
  ~Reselect() {
    if (number != 0) {
      // keep is built first and destroyed last, so its scope encloses both the reselection and the
      // reserr that clears an error from it.
      KeepPendingError keep;
      qseleq(number, iwp);
      reserr();
    }
  }
};

// True when (phase, set) is entered in the current equilibrium, as the
// scratch equilibrium leaves the one phase it was set up for.
bool phase_entered(i64 iph, i64 ics, Ws iwp) {
  i64 loc = 0;
  qffind(loc, iph, ics, iwp);
  if (error_pending()) {
    // A failed lookup just means not entered, so its error must not reach the caller.
    reserr();
    return false;
  }
  return loc > 0 && iwp[loc + zpw::kStatus] == kStatusEntered;
}

}  // namespace

// Copies the phase's stored site fractions into column icol of ym, which has 80 rows: icol = 2
// starts at ym[80]. Constituents beyond the 80th are left out. The structure stays in the shared
// Work, where dpsite picks it up.
void dcsite(i64 iph, i64 ics, i64 icol, double* ym, Ws iwg) {
  Work& w = work();
  i64 set = ics;
  if (!structure_fits(iph, kFractionRoomHere, kSublatticeRoomHere, "DINTRD", iwg)) return;
  gsphs(iph, set, w.sublattices, w.counts.data(), w.species.data(), w.y.data(), w.sites.data(),
        w.sums.data(), iwg);
  if (error_pending()) return;
  i64 n = 0;
  for (i64 s = 0; s < w.sublattices && s < kSublatticeRoomHere; ++s)
    n += w.counts[static_cast<std::size_t>(s)];
  for (i64 c = 0; c < n && c < kMatrixRows; ++c) {
    ym[(icol - 1) * kMatrixRows + c] = w.y[static_cast<std::size_t>(c)];
  }
}

// Fills the column through dcsite and then sends one start-value command per constituent to the
// equilibrium selected at the time, so the scratch equilibrium must be current. It stops at the
// first command that fails.
void dpsite(i64 iph, i64 ics, i64 icol, double* ym, Ws iwp, Ws iwg) {
  dcsite(iph, ics, icol, ym, iwg);
  if (error_pending()) return;
  Work& w = work();
  i64 c = 0;
  for (i64 s = 1; s <= w.sublattices; ++s) {
    for (i64 i = 0; i < w.counts[static_cast<std::size_t>(s - 1)]; ++i, ++c) {
      std::string line(kCommandRoom, ' ');
      i64 pos = 1;
      write_at_most(line, pos, "SET_START_VALUE Y(");
      qphasw(iph, ics, line, pos, iwp, iwg);
      write_at_most(line, pos, ",");
      qsitew(s, w.species[static_cast<std::size_t>(c)], line, pos, iwg);
      write_at_most(line, pos, ")=");
      qrealw(0, w.y[static_cast<std::size_t>(c)], 8, line, pos);
      if (error_pending()) return;
      write_at_most(line, pos, ";!");
      // pos is 1-based and points behind the last character written, so the text is pos - 1 long;
      // the rest of the line is padding.
      if (!send(line.substr(0, static_cast<std::size_t>(pos - 1)), iwp, iwg)) return;
    }
  }
}

// Sums mobility times dMU(k)/dN(j) times u(k) over the constituents that contain element k. With
// iflag 1 the stored site fractions go to ROVA-3 as start values first.
void dintd3(i64 iflag, const i64* indy, double& d, const double* y, Ws iwg, Ws iwd, Ws iwp) {
  d = 0.0;
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
  }
  const i64 iph = indy[indy::kPhase - 1];
  const i64 ics = std::max<i64>(indy[indy::kSet - 1], 1);
  Work& w = work();
  i64 lap = 0;
  i64 nind = 0;
  PhaseStructureOut out{0,          w.counts.data(), w.species.data(), w.sites.data(),
                        w.y.data(), w.sums.data()};
  dmklap(iph, lap, indy, nind, out, iwp, iwg, iwd);
  if (error_pending() || lap <= 0) return;
  {
    i64 set = ics;
    if (!structure_fits(iph, kFractionRoomHere, kSublatticeRoomHere, "DINTRD", iwg)) return;
    gsphs(iph, set, w.sublattices, w.counts.data(), w.species.data(), w.y.data(), w.sites.data(),
          w.sums.data(), iwg);
    if (error_pending()) return;
  }
  i64 total = 0;
  for (i64 s = 0; s < w.sublattices && s < kSublatticeRoomHere; ++s)
    total += w.counts[static_cast<std::size_t>(s)];
  // Copy of the stored constitution, given to gspyf once the equilibrium has been computed, so
  // that the mobilities are evaluated for the composition asked for.
  std::vector<double> kept(w.y.begin(), w.y.begin() + total);
  i64 k = 0, j = 0, dep = 0;
  // Conditions and derivatives below are in elements, so the three species arguments are
  // translated first.
  gtcmsp(indy[indy::kSpecies - 1], k, iwg);
  gtcmsp(indy[indy::kGradient - 1], j, iwg);
  gtcmsp(indy[indy::kDependent - 1], dep, iwg);
  // The dependent element gets no condition N of its own, so there would be nothing to
  // differentiate against.
  if (j == dep) {
    st2err(1002, "DINTD3", "GRAD. SPECIE (ARG-3) MAY NOT BE THE SAME AS THE DEP. SPECIE (ARG-4)");
    return;
  }
  // A dependent element without volume has no term in the sum condition, which then could not fix
  // its amount.
  if (dczvep(dep, iph, iwg)) {
    st2err(1001, "DINTD3", "ZERO VOLUME SPECIE NOT ALLOWED AS DEPENDENT SPECIE (4:TH ARGUMENT)");
    return;
  }
  reserr();
  const i64 lic = iwd[dws::kMainRecord];
  if (lic <= 0) {
    dstop(" DINTD3: LIC=0");
    return;
  }
  MainView(iwd, lic)[mainrec::kCurrentPhase] = lap;
  std::array<double, kConversionElements> u{};
  spy2ae(y, u.data(), iph, iwg, iwg);
  if (error_pending()) return;
  const i64 header = lgwvok(iwg);
  const i64 va = header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
  // Same offset as in the u-fraction layout elsewhere: e = 3 is read at u[3] when there is a
  // vacancy element and at u[2] when there is none.
  const i64 shift = va != kMissingInt ? 1 : 0;
  const auto u_of = [&](i64 e) {
    const i64 p = e + shift;
    return p >= 1 && p <= kConversionElements ? u[static_cast<std::size_t>(p - 1)] : 0.0;
  };
  const i64 current = iwp[r3h::kCurrent];
  // Created before the switch to the scratch equilibrium, so every return from here on goes back
  // to the previous one.
  Reselect back{current > 0 ? iwp[current + eqw::kNumber] : 0, iwp};
  qseleq(kIntrinsicEquilibrium, iwp);
  if (error_pending()) {
    // Failure to select is normal as long as the scratch equilibrium does not exist. It is then
    // created with only this phase entered.
    reserr();
    if (!send("CREATE_NEW_EQUIL 10302 1;!", iwp, iwg)) return;
    qseleq(kIntrinsicEquilibrium, iwp);
    if (error_pending()) return;
    std::string name(24, ' ');
    gsphb(name, iph, iwg);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!send(concat({rova3_command::kChangeStatus, " PHASE ", name, "=ENT 1;!"}), iwp, iwg))
      return;
  } else if (!phase_entered(iph, ics, iwp)) {
    // The equilibrium was last set up for another phase: only this one may
    // be entered, or the derivatives come from that other phase.
    dsetst(-1, 0, phstatus::kSuspend, iwp, vokstp(), iwg);
    if (error_pending()) return;
    dsetst(iph, ics, phstatus::kEntered, iwp, vokstp(), iwg);
    if (error_pending()) return;
  }
  double tp[2] = {};
  gettp(tp, iwg);
  // The scratch equilibrium is reused, so conditions of an earlier call must go before new ones
  // are set.
  if (!send(concat({rova3_command::kSetCondition, " *=NONE;!"}), iwp, iwg)) return;
  dscond("P", tp[1], iwp, iwg);
  if (error_pending()) return;
  dscond("T", tp[0], iwp, iwg);
  if (error_pending()) return;
  // Collects the condition that the volume-carrying amounts add up to 1. With dependent A and N(B)
  // = 0.2, N(C) = 0.1, all carrying volume, it fixes A at 0.7. It also means that a change of
  // N(j), if j is in the sum, is balanced by the dependent element.
  std::string sum = concat({rova3_command::kSetCondition, " "});
  for (i64 e = dffc(iwg); e != kMissingInt; e = dfnc(e, iwg)) {
    if (e < 0) continue;
    const std::string name = element_name(e, iwg);
    if (e != dep && e != va) {
      dscond("N(" + name + ")", u_of(e), iwp, iwg);
      if (error_pending()) return;
    }
    // The vacancy is no part of the sum, flagged zero-volume or not.
    if (e != va && !dczvep(e, iph, iwg)) sum += "N(" + name + ")+";
  }
  reserr();
  // Without a volume-carrying element the text still ends in a blank; there is no condition to set
  // and d stays 0.
  if (sum.back() != '+') return;
  sum.pop_back();
  if (!send(sum + "=1;!", iwp, iwg)) return;
  if (iflag == 1) {
    std::vector<double> ym(static_cast<std::size_t>(kMatrixRows), 0.0);
    dcsite(iph, ics, 1, ym.data(), iwg);
    if (error_pending()) return;
    dpsite(iph, ics, 1, ym.data(), iwp, iwg);
    if (error_pending()) return;
  }
  // Global minimisation off for this one calculation.
  const i64 saved_option = roptim2.mode;
  i64* options = iwp.at(r3h::kOptions);
  const bool saved_bit = testb(rova3_option::kGlobalOff, options);
  roptim2.mode = -2;
  setb(rova3_option::kGlobalOff, options);
  reserr();
  vokdbg.failure_code = 0;
  {
    std::string line = concat({rova3_command::kComputeEquilibrium, ";!"});
    i64 pos = 0;
    qequic(line, pos, iwp, vokstp(), iwg, static_cast<i64>(line.size()));
  }
  // Both settings go back before the outcome is looked at, so a failed calculation restores them
  // too. The option bit is cleared only if it was clear before.
  roptim2.mode = saved_option;
  if (!saved_bit) clrb(rova3_option::kGlobalOff, options);
  if (error_pending() || vokdbg.failure_code != 0) {
    // The code is saved before reserr wipes it, and the ROVA-3 failure word takes precedence. The
    // listing is only informative, so its own errors are cleared as well and the saved code is the
    // one raised.
    const i64 code = vokdbg.failure_code != 0 ? vokdbg.failure_code : fel1.code;
    reserr();
    send("LIST-EQ,,,,,,,,,;!", iwp, iwg);
    reserr();
    st1err(code, "DINTD3", "ERROR RETURN FROM ROVA-3");
    return;
  }
  double dmu = 0.0;
  dqgval("MU(" + element_name(k, iwg) + ").N(" + element_name(j, iwg) + ");!", dmu, iwp, iwg);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  {
    i64 set = ics;
    gspyf(iph, set, kept.data(), iwg);
    // Reads the structure again, since the constitution has just been written and the calculation
    // may have gone through the same workspace.
    if (!structure_fits(iph, kFractionRoomHere, kSublatticeRoomHere, "DINTRD", iwg)) return;
    gsphs(iph, set, w.sublattices, w.counts.data(), w.species.data(), w.y.data(), w.sites.data(),
          w.sums.data(), iwg);
    if (error_pending()) return;
  }
  i64 c = 0;
  for (i64 s = 1; s <= w.sublattices; ++s) {
    for (i64 i = 0; i < w.counts[static_cast<std::size_t>(s - 1)]; ++i, ++c) {
      const i64 isp = w.species[static_cast<std::size_t>(c)];
      // A species may occur on several sublattices and k in several species, and each occurrence
      // counts. Mobilities 2 and 3 with dmu = 5 and u(k) = 0.2 give 2 + 3 = 5.
      if (!species_contains(isp, k, iwg)) continue;
      double m = 0.0;
      i64 set = ics;
      dmcalc(iph, set, isp, s, m, iwg, iwp);
      // A constituent whose mobility cannot be evaluated contributes nothing and does not end the
      // sum.
      if (error_pending()) {
        reserr();
        m = 0.0;
      }
      d += m * dmu * u_of(k);
    }
  }
}

// Chooses the route for the phase. A phase without diffusion data, or with a type from
// kDiffusivity to kSimple, returns with d = 0 and no new error; an unusable type raises error
// 1000.
void dintrd(double& d, const i64* indy, Ws iwp, Ws iwg, Ws iwd) {
  d = 0.0;
  const i64 iph = indy[indy::kPhase - 1];
  i64 ics = std::max<i64>(indy[indy::kSet - 1], 1);
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iwg)) return;
  const i64 type = iwg[ldd + mobrec::kType];
  if (type == mobtype::kSimplistic || type < 0 || type > mobtype::kGeneral) {
    st2err(1000, "DINTRD", "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
    return;
  }
  if (type >= mobtype::kDiffusivity && type <= mobtype::kSimple) return;
  Work& w = work();
  {
    i64 set = ics;
    if (!structure_fits(iph, kFractionRoomHere, kSublatticeRoomHere, "DINTRD", iwg)) return;
    gsphs(iph, set, w.sublattices, w.counts.data(), w.species.data(), w.y.data(), w.sites.data(),
          w.sums.data(), iwg);
    if (error_pending()) return;
  }
  i64 total = 0;
  for (i64 s = 0; s < w.sublattices && s < kSublatticeRoomHere; ++s)
    total += w.counts[static_cast<std::size_t>(s)];
  const i64 header = lgwvok(iwg);
  const i64 vacancy = header > 0 ? iwg[header + ddr::kVacancySpecies] : 0;
  const i64 cls = iwg[ldd + mobrec::kClass];
  // Position (1-based, over all constituents) and sublattice of the first
  // occurrence of a species; 0 when it is none.
  const auto find = [&](i64 isp, i64& pos, i64& sub) {
    pos = 0;
    sub = 0;
    i64 c = 0;
    for (i64 s = 1; s <= w.sublattices; ++s) {
      for (i64 i = 0; i < w.counts[static_cast<std::size_t>(s - 1)]; ++i) {
        ++c;
        if (w.species[static_cast<std::size_t>(c - 1)] == isp) {
          pos = c;
          sub = s;
          return;
        }
      }
    }
  };
  i64 cv = 0;
  i64 sv = 0;
  find(vacancy, cv, sv);
  // The closed formula uses derivatives with respect to the vacancy, so a phase without that
  // constituent takes the equilibrium route, as do ordered phases and the listed types and class.
  if (iwg[ldd + mobrec::kOrdering] > 0 || type == 6 || type == mobtype::kGeneral ||
      cls == kClassNoDirectFormula || cv == 0) {
    // w.y goes in as y, so that argument is the shared workspace itself. dintd3 fills it again for
    // the same phase and set before converting it.
    dintd3(1, indy, d, w.y.data(), iwg, iwd, iwp);
    return;
  }
  const i64 ispk = indy[indy::kSpecies - 1];
  const i64 ispj = indy[indy::kGradient - 1];
  const i64 ispd = indy[indy::kDependent - 1];
  i64 ck = 0, sk = 0, cj = 0, sj = 0, cd = 0, sd = 0;
  find(ispk, ck, sk);
  find(ispj, cj, sj);
  find(ispd, cd, sd);
  if (ispj == ispd) {
    st2err(1002, "DINTRD", "GRAD. SPECIE (ARG-3) MAY NOT BE THE SAME AS THE DEP. SPECIE (ARG-4)");
    return;
  }
  if (dczvsp(ispd, iph, iwg)) {
    st2err(1001, "DINTRD", "ZERO VOLUME SPECIE NOT ALLOWED AS DEPENDENT SPECIE (4:TH ARGUMENT)");
    return;
  }
  reserr();
  // The formula exists only for a diffusing species on the first or second sublattice; ck = 0
  // means it is no constituent at all.
  if (ck == 0 || sk < 1 || sk > 2) {
    st2err(1000, "DINTRD", "TOO MANY SUB-LATTICES");
    return;
  }
  // Must be tested before dgzm, because d2g has room for 79 constituents only.
  if (total > kMaxDerivativeConstituents) {
    st2err(1000, "DINTRD", "TOO MANY CONSTITUENTS");
    return;
  }
  dgzm(iph, ics, w.g.data(), w.d2g.data(), iwg);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  const double rt = qrt(iwg);
  // R·T times the second derivative; a species that is no constituent
  // (position 0) contributes nothing.
  const auto G = [&](i64 a, i64 b) {
    if (a < 1 || b < 1) return 0.0;
    return rt * w.d2g[static_cast<std::size_t>(iqind(a, b) - 1)];
  };
  double sum = 0.0;
  for (i64 c = 1; c <= total; ++c)
    sum += (G(cj, c) - G(cd, c)) * w.y[static_cast<std::size_t>(c - 1)];
  const i64 v = cv;
  double x = 0.0;
  if (sk == 1) {
    x = sj == 1 || sj == 0 ? G(cj, ck) - G(cd, ck) - sum + G(cj, v) - G(cd, v)
                           : G(cj, ck) - sum + G(cj, v) - G(v, ck) - G(v, v);
    x /= w.sites[0];
  } else {
    // On the second sublattice, species k exchanges with the vacancy, hence the differences
    // between the ck and v terms. If j is there too, it exchanges with the vacancy instead of the
    // dependent species: values 5, 2, 1 and 4 for jk, jv, vk and vv give 5 - 2 - 1 + 4 = 6. A
    // species j that is no constituent (sj = 0) is handled like one on the first sublattice, with
    // its terms 0.
    x = sj == 1 || sj == 0 ? G(cj, ck) - G(cd, ck) - G(cj, v) + G(cd, v)
                           : G(cj, ck) - G(cj, v) - G(v, ck) + G(v, v);
    x /= w.sites[1];
  }
  double m = 0.0;
  dmcalc(iph, ics, ispk, 1, m, iwg, iwp);
  if (error_pending()) return;
  // In class 2 the mobility of a species without volume is scaled by the vacancy's site fraction:
  // with 0.9 vacancies, nine tenths of it count.
  if (cls == 2 && dczvsp(ispk, iph, iwg)) m *= w.y[static_cast<std::size_t>(v - 1)];
  reserr();
  // A gradient species that is no constituent has sj = 0, and the first sublattice's site count
  // stands in to keep the index valid.
  const double aj = w.sites[static_cast<std::size_t>(std::max<i64>(sj, 1) - 1)];
  // With one site on both sublattices, y = 0.02, x = 50000 and m = 1e-15, d is 0.02 * 50000 *
  // 1e-15 = 1e-12.
  d = w.sites[static_cast<std::size_t>(sk - 1)] * w.y[static_cast<std::size_t>(ck - 1)] * (x / aj) *
      m;
}

}  // namespace vn
