/*
 * Runs equilibrium calculations on a ROVA-3 and a REZ workspace and prepares the phases, start
 * values and options they use. kzce is the centre: with streams present it goes through kzces,
 * where kzsmix rebuilds the equilibrium and sums the streams' properties into kzsm, and then it
 * iterates with one retry. Conditions go in through kzsetc, and failures travel as a pending error
 * that is tested between steps. kzgdf builds on kzce and replaces the conditions in force, so a
 * caller who still needs them must save them beforehand.
 */
#include "api/interface_calculation.hpp"

#include <string>
#include <vector>

#include "api/interface_conditions.hpp"
#include "api/interface_results.hpp"
#include "api/interface_state.hpp"
#include "api/interface_statuses.hpp"
#include "api/interface_streams.hpp"
#include "api/interface_system.hpp"
#include "api/interface_units_files.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "support/units.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr i64 kMostComponents = 80;
constexpr double kGasConstant = kMolarGasConstant;
constexpr i64 kPacsLineWidth = 128;
constexpr std::size_t kPacsNameWidth = 32;

// Copies of both workspaces up to their last word in use, taken when the
// composition sets are to keep their constitution kinds.
struct SetCopies {
  bool keep = false;
  std::vector<i64> rova3;
  std::vector<i64> rez;
  // Must run before the calculation, as the copies are the earlier state that order() hands on.
  // They stop at the highest word in use, not at the workspace's full size.
  SetCopies(Ws r, Ws g) : keep(rova3_option_set(r, rova3_option::kKeepSetNumbers)) {
    if (!keep) return;
    rova3.assign(r.at(1), r.at(1) + highest_used_word(r));
    rez.assign(g.at(1), g.at(1) + highest_used_word(g));
  }
  void order(Ws r, Ws g) {
    if (keep && !error_pending()) order_by_major_constituents(Ws(rova3.data()), Ws(rez.data()), r, g, 1);
  }
};

// One qequil; on failure automatic start values and one more.
void equilibrium_with_retry(Ws rez, Ws rova3) {
  i64 result = 0;
  qequil(0, result, rova3, rez);
  if (!error_pending()) return;
  reserr();
  std::string answers = " ,,,,,,,,, ";
  i64 pos = 1;
  qstart(answers, pos, 1, rova3, rez);
  qequil(0, result, rova3, rez);
}

bool streams_exist() { return !trim_blanks(kzs1().name[0]).empty(); }

void set(std::string_view name, i64 index1, i64 index2, double value, Ws rez, Ws rova3) {
  i64 number = 0;
  kzsetc(name, index1, index2, value, number, rez, rova3);
}

}  // namespace

// Conditions are tested first because the retry clears errors and would hide the cause. The copies
// precede kzces, since mixing rebuilds ROVA-3 and the earlier composition sets would be gone.
void kzce(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3) {
  if (!finite_conditions("KZCE", rova3)) return;
  SetCopies copies(rova3, rez);
  if (streams_exist()) {
    kzces(target, index1, index2, value, rez, rova3);
    // The stream set-up's failure is the caller's to see.
    if (error_pending()) return;
  }
  equilibrium_with_retry(rez, rova3);
  copies.order(rova3, rez);
}

void kzceg(Ws rez, Ws rova3) {
  // With no system the global search has no grid to make; the caller gets
  // the console's error, as from the other calculation entries.
  if (!system_defined("KZCEG", rova3)) return;
  if (!finite_conditions("KZCEG", rova3)) return;
  // The caller's choice is remembered, the bit cleared for this calculation and set again at the
  // end. No return may stand between, or the choice would be lost; the tests above therefore come
  // first.
  const bool global_off = rova3_option_set(rova3, rova3_option::kGlobalOff);
  clrb(rova3_option::kGlobalOff, rova3.at(r3h::kOptions));
  SetCopies copies(rova3, rez);
  NewPhaseList new_phases;
  qmjbsv1(0, 0, new_phases.words(), rova3, rez);
  if (fel1.code == kGlobalNotPossible) {
    reserr();
    i64 result = 0;
    qequil(0, result, rova3, rez);
  }
  // Recorded before the sets are ordered, so that an error raised by the ordering does not mark
  // the calculation itself as failed.
  mark_calculation_failed(error_pending(), rova3);
  copies.order(rova3, rez);
  if (global_off) setb(rova3_option::kGlobalOff, rova3.at(r3h::kOptions));
}

void kzcea(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3) {
  // The target must be met: a value that is no number ends the call here,
  // where the retry would clear its error and compute without the target.
  if (!finite_condition_value(value, "KZCEA")) return;
  set(target, index1, index2, value, rez, rova3);
  if (!finite_conditions("KZCEA", rova3)) return;
  equilibrium_with_retry(rez, rova3);
}

// Mixes the streams, then exchanges T or P for the conserved quantity: the sum kzsmix left in kzsm
// plus the caller's kzsa value. A blank invariant ends after the mixing, with T and P still set.
void kzces(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3) {
  kzsmix(rez, rova3);
  if (error_pending()) return;
  const std::string invariant(trim_blanks(kzsa().variable));
  if (invariant.empty()) return;
  const std::string kind = invariant.substr(0, 2);
  std::string variable;
  double sum = 0.0;
  if (kind == "HD") {
    variable.assign(1, 'H');
    sum = kzsm().h;
  } else if (kind == "VD") {
    variable.assign(1, 'V');
    sum = kzsm().v;
  } else if (kind == "GD") {
    variable.assign(1, 'G');
    sum = kzsm().g;
  } else if (kind == "SD") {
    variable.assign(1, 'S');
    sum = kzsm().s;
  } else {
    st2err(2020, "KZCES", "WRONG STREAM INVARIANT VARIABLE");
    return;
  }
  // The number of conditions has to stay the same, so setting V releases P, and setting H, G or S
  // releases T. With HD, a stream sum of -50000 and a kzsa value of 1000, T goes and H=-49000
  // comes in.
  const std::string released = variable == "V" ? "P" : "T";
  // A target on the variable about to be released gives a first calculation: for HD with target T
  // and value 1500, the system is computed at T=1500 before T is given up for H.
  if (trim_blanks(to_upper(target)) == released) kzcea(target, index1, index2, value, rez, rova3);
  std::string line = concat({" ", released, "=NONE "});
  i64 pos = 1;
  {
    AnswersFromLineOnly line_only;
    qbsetc(line, pos, 0, rova3, rez);
  }
  if (error_pending()) return;
  set(variable, -1, -1, sum + kzsa().value, rez, rova3);
}

void kzsmix(Ws rez, Ws rova3) {
  kzsm() = KzsmBlock{};
  double temperature = 0.0;
  double pressure = 0.0;
  // Read before kzpini replaces the equilibrium that holds them, and set again after the last
  // stream. In between, each stream is evaluated at its own temperature and pressure.
  kzget1_unchecked("T", -1, -1, temperature, rez, rova3);
  kzget1_unchecked("P", -1, -1, pressure, rez, rova3);
  if (error_pending()) return;
  kzpini(rez, rova3);
  if (error_pending()) return;
  // The fresh equilibrium holds no input amount of an earlier mixing.
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  kzc2()[eq] = 0;
  i64 phases = 0;
  kzgnp(phases, rez, rova3);
  for (i64 i = 1; i <= phases; ++i) kzcsp(i, "SUSPENDED", 0.0, rez, rova3);
  if (error_pending()) return;
  for (i64 s = 0; s < kStreams; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    if (trim_blanks(kzs1().name[k]).empty()) continue;
    const bool molar = kzs3().kind[k] == 0;
    const char* input = molar ? "IN" : "IM";
    set("T", -1, -1, kzs1().temperature[k], rez, rova3);
    set("P", -1, -1, kzs1().pressure[k], rez, rova3);
    // Works at the temperature and pressure set at the moment, so the stream's own must be set
    // before it is called. qgsphm returns pairs, per mole then per mass: o=0 reads values 0, 2, 4,
    // 6 and o=1 reads 1, 3, 5, 7. Two moles at -1000 per mole add -2000 to h.
    auto add = [&](i64 phase, i64 constituent, double amount) {
      std::array<double, 8> values{};
      qgsphm(phase, constituent, values, rova3, kz1(), rez);
      const std::size_t o = molar ? 0 : 1;
      kzsm().h += amount * values[o];
      kzsm().v += amount * values[o + 2];
      kzsm().g += amount * values[o + 4];
      kzsm().s += amount * values[o + 6];
      set(input, phase, constituent, amount, rez, rova3);
    };
    for (i64 slot = 0; slot < kStreamPhaseSlots; ++slot) {
      const i64 code = kzs3().code[k][static_cast<std::size_t>(slot)];
      if (code == 0) continue;
      // Code 0 is an empty slot, kGasPhaseCode is phase 1 with the gas list, a negative code is a
      // phase with the liquid list (-3 means phase 3), and another positive code is a phase index
      // with a single constituent.
      if (code == kGasPhaseCode || code < 0) {
        const bool gas = code == kGasPhaseCode;
        const i64 phase = gas ? 1 : -code;
        kzcsp(phase, "ENTERED", 1.0, rez, rova3);
        const i64 slots = gas ? kStreamGasSlots : kStreamLiquidSlots;
        for (i64 j = 0; j < slots; ++j) {
          const std::size_t u = static_cast<std::size_t>(j);
          const i64 c = gas ? kzs2().gas[k][u] : kzs2().liquid[k][u];
          if (c > 0) add(phase, c, gas ? kzs4().gas[k][u] : kzs4().liquid[k][u]);
        }
      } else {
        kzcsp(code, "ENTERED", 1.0, rez, rova3);
        add(code, kzs3().constituent[k][static_cast<std::size_t>(slot)],
            kzs4().phase[k][static_cast<std::size_t>(slot)]);
      }
    }
  }
  set("T", -1, -1, temperature, rez, rova3);
  set("P", -1, -1, pressure, rez, rova3);
}

// Gives the constituent a fraction of 1 and the phase's other constituents the smallest allowed
// fraction, has qtrany move that constitution into ROVA-3 and reads HM, VM, GM and SM from it. A
// failure before the quantity loop leaves zeros in `values`.
void qgsphm(i64 phase, i64 constituent, std::array<double, 8>& values, Ws rova3, Ws /*scratch*/,
            Ws rez) {
  values.fill(0.0);
  const double mass = constituent_mass(phase, constituent, rez, rova3) / vsu().factor[2];
  if (error_pending()) return;
  std::string name(64, ' ');
  kzgpcn(phase, constituent, name, rez, rova3);
  std::string species_name(trim_blanks(name));
  species_name = species_name.substr(0, species_name.find('#'));
  i64 species = 0;
  gsspa(species_name, species, rez);
  if (error_pending()) return;
  double atoms = 0.0;
  wspn(species, atoms, rez);
  i64 count = 0;
  kzgnpc(phase, count, rez, rova3);
  if (error_pending() || count < 1) return;
  std::vector<double> y(static_cast<std::size_t>(count), loadr(r3h::kSmallestFraction, rova3));
  y[static_cast<std::size_t>(constituent - 1)] = 1.0;
  const i64 number = kz2().phase(phase);
  i64 set = 1;
  gspyf(number, set, y.data(), rez);
  if (error_pending()) return;
  i64 loc = 0;
  qffind(loc, number, kz2().set(phase), rova3);
  if (error_pending()) return;
  qtrany(loc, rova3, rez);
  const std::array<const char*, 4> names = {"HM", "VM", "GM", "SM"};
  for (std::size_t q = 0; q < names.size(); ++q) {
    double v = 0.0;
    kzget1_unchecked(names[q], phase, -1, v, rez, rova3);
    if (error_pending()) return;
    // The molar quantity times the atom count is the value per mole of species: -20000 with 3
    // atoms gives -60000, and with a mass of 18 per mole -3333.3 per mass unit. Without a positive
    // mass the second value is 0.
    values[2 * q] = v * atoms;
    values[2 * q + 1] = mass > 0.0 ? v * atoms / mass : 0.0;
  }
}

void kzgdf(i64 matrix, i64 precipitate, i64 phases, i64 components, const double* matrix_x,
           double* precipitate_x, double temperature, double& force, Ws rez, Ws rova3) {
  kzremac(rez, rova3);
  set("P", -1, -1, 100000.0, rez, rova3);
  set("N", -1, -1, 1.0, rez, rova3);
  set("T", -1, -1, temperature, rez, rova3);
  if (error_pending()) return;
  for (i64 i = 1; i <= phases; ++i) kzcsp(i, "SUSPENDED", 0.0, rez, rova3);
  kzcsp(matrix, "ENTERED", 1.0, rez, rova3);
  // The last fraction follows from the others. With T, P and N this makes components + 2
  // conditions: three components give T, P, N and two X, five in all.
  for (i64 c = 1; c < components; ++c) set("X", -1, c, matrix_x[c - 1], rez, rova3);
  kzsdmc(matrix, rez, rova3);
  if (error_pending()) return;
  // A first fraction below 1e-10 means that no composition is given. The precipitate is then
  // dormant: its driving force is computed but it cannot form, and the composition found for it is
  // returned in precipitate_x.
  if (precipitate_x[0] < 1e-10) {
    kzcsp(precipitate, "dorm", 0.0, rez, rova3);
    kzsdmc(precipitate, rez, rova3);
    kzce("", 0, 0, 0.0, rez, rova3);
    if (error_pending()) return;
    for (i64 c = 1; c <= components; ++c)
      kzget1("X", precipitate, c, precipitate_x[c - 1], rez, rova3);
    double dgm = 0.0;
    kzget1("dgm", precipitate, -1, dgm, rez, rova3);
    if (error_pending()) return;
    // The value read is in units of RT; 0.1 at 1000 K becomes about 831 J/mol.
    force = kGasConstant * temperature * dgm;
    return;
  }
  // With a given composition the force compares two single-phase states. The matrix potentials are
  // kept because the second calculation overwrites them. Potential differences of 1000 and -200 at
  // precipitate fractions 0.25 and 0.75 give 250 - 150 = 100.
  std::vector<double> mu_matrix(static_cast<std::size_t>(components));
  kzce("", 0, 0, 0.0, rez, rova3);
  if (error_pending()) return;
  for (i64 c = 1; c <= components; ++c)
    mu_matrix[static_cast<std::size_t>(c - 1)] = kzgmu(c, rez, rova3);
  kzcsp(precipitate, "ENTERED", 1.0, rez, rova3);
  kzcsp(matrix, "SUSPENDED", 0.0, rez, rova3);
  for (i64 c = 1; c < components; ++c) set("X", -1, c, precipitate_x[c - 1], rez, rova3);
  kzsdmc(precipitate, rez, rova3);
  kzce("", 0, 0, 0.0, rez, rova3);
  if (error_pending()) return;
  double sum = 0.0;
  for (i64 c = 1; c <= components; ++c)
    sum += (mu_matrix[static_cast<std::size_t>(c - 1)] - kzgmu(c, rez, rova3)) * precipitate_x[c - 1];
  force = sum;
}

// Components, reference states and the console mark are read out before qinit clears the workspace
// and put back afterwards. Conditions are not carried over, so whoever needs them reads them
// first, as kzsmix does with T and P.
void kzpini(Ws rez, Ws rova3) {
  i64 count = 0;
  std::array<i64, kMostComponents> species{};
  std::array<i64, kMostComponents> phases{};
  std::array<double, kMostComponents> temperatures{};
  std::array<double, kMostComponents> pressures{};
  qgetcm(count, species.data(), phases.data(), temperatures.data(), pressures.data(),
         kMostComponents, rova3, rez);
  if (error_pending()) return;
  const i64 mark = rova3[r3h::kConsoleMark];
  qinit(rova3[2], rova3);
  if (!error_pending()) qcinit(rova3, rez);
  if (error_pending()) return;
  if (count > 0) {
    qsetcm(count, species.data(), rova3, rez);
    i64 code = 0;
    if (sg1err(code)) reserr();
  }
  qneweq(2, 1, rova3, rez);
  if (!error_pending()) qspini(rova3, rez);
  if (error_pending()) return;
  rova3[r3h::kConsoleMark] = mark;
  for (i64 k = 0; k < count; ++k) {
    const std::size_t u = static_cast<std::size_t>(k);
    if (phases[u] == 0) continue;
    qsetre(k + 1, phases[u], temperatures[u], pressures[u], rova3, rez);
    if (error_pending()) return;
  }
}

// Stores the fractions gsmjyf proposes in REZ with gspyf, then has qtrany bring them to the
// phase's ROVA-3 record. kzgdf calls it for each phase it enters, so the iteration does not start
// from fractions of an unrelated state.
void kzsdmc(i64 phase, Ws rez, Ws rova3) {
  if (phase < 1 || phase > kz2().count) {
    st2err(7000, "KZSDMC", "No phase with this index");
    return;
  }
  i64 count = 0;
  kzgnpc(phase, count, rez, rova3);
  if (error_pending() || count < 1) return;
  std::vector<double> y(static_cast<std::size_t>(count), 0.0);
  const i64 number = kz2().phase(phase);
  i64 set = kz2().set(phase);
  bool done = false;
  gsmjyf(number, set, y.data(), done, rez);
  if (error_pending()) return;
  gspyf(number, set, y.data(), rez);
  if (error_pending()) return;
  i64 loc = 0;
  qffind(loc, number, kz2().set(phase), rova3);
  if (error_pending()) return;
  qtrany(loc, rova3, rez);
}

// The value is passed on as given, without the unit conversion kzsetc makes. On failure a line
// goes to the output unit and the error stays pending as well.
void kzssv(std::string_view name, i64 index1, i64 index2, double value, Ws rez, Ws rova3) {
  std::string n = to_upper(trim_blanks(name));
  i64 code = 0;
  std::array<i64, 4> indices{};
  KzDerivative by;
  kzfvarn(n, index1, index2, code, indices, by, rez, rova3);
  if (error_pending()) {
    unit_write_line(output_unit(), " NO SUCH STATE VARIABLE!");
    return;
  }
  qsetst(code, indices.data(), value, rova3, rez);
  if (error_pending()) unit_write_line(output_unit(), " FAILED TO SET START STATE VARIABLE!");
}

void kzpacs(i64 phase, Ws rez, Ws rova3) {
  std::string name(kPacsNameWidth, ' ');
  kzgpn(phase, name, rez, rova3);
  if (error_pending() || trim_blanks(name).empty()) return;
  // Every question after the phase's name takes its default.
  std::string line = fixed_width(
      "adv new " + std::string(trim_blanks(name)) + ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,!;",
      kPacsLineWidth);
  i64 pos = 0;
  qequic(line, pos, rova3, kz1(), rez);
}

// A negative count keeps the present one, while grid_option goes back to 0 in either case.
void kzsmng(i64 points, Ws /*rez*/, Ws /*rova3*/) {
  roptim1.grid_option = 0;
  if (points >= 0) roptim1.grid_points = points;
}

// Only a positive number switches an option on; 0 and negative numbers switch it off.
void kzseco(i64 hessian, i64 step, Ws /*rez*/, Ws rova3) {
  set_rova3_option(rova3, rova3_option::kPositiveHessian, hessian > 0);
  set_rova3_option(rova3, rova3_option::kStepControl, step > 0);
}

void kzgeco(i64& hessian, i64& step, Ws /*rez*/, Ws rova3) {
  hessian = rova3_option_set(rova3, rova3_option::kPositiveHessian) ? 1 : 0;
  step = rova3_option_set(rova3, rova3_option::kStepControl) ? 1 : 0;
}

// SetCopies looks at this option, so with it on kzce and kzceg copy both workspaces at each
// calculation. Here a negative number counts as on.
void kzkeep_cs_numbers(Ws rova3, i64 keep) {
  set_rova3_option(rova3, rova3_option::kKeepSetNumbers, keep != 0);
}

// The interface's own condition slots choose the answers: a slot with code 102 or 106 gives the
// vxns line, otherwise the questions are answered with nothing.
void kzle(Ws rez, Ws rova3) {
  const i64 eq = npreq(rez, rova3);
  if (error_pending()) return;
  bool fractions = false;
  for (i64 s = 1; s <= kKzConditionSlots; ++s) {
    const i64 code = kzb1().code(eq, s);
    fractions = fractions || code == 102 || code == 106;
  }
  std::string line = fractions ? " ,vxns,, " : " ,,,,,,,,, ";
  i64 pos = 1;
  AnswersFromLineOnly line_only;
  qresls(line, pos, rova3, rez);
}

void kzlc(Ws rez, Ws rova3) { qwacnd(output_unit(), rova3, rez); }

void kzls(Ws rez, Ws rova3) {
  qwcstr(0, output_unit(), rova3, rez);
  qwpsts(5, output_unit(), rova3, rez);
  qwssts(0, output_unit(), rova3, rez);
}

void kzcom(Ws /*rez*/, Ws /*rova3*/) { (void)error_pending(); }
void kzmon(Ws /*rez*/, Ws /*rova3*/) {}

}  // namespace vn
