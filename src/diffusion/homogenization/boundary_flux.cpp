// Boundary-condition fluxes of the homogenization model.
#include "diffusion/homogenization/boundary_flux.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/coarsening.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/homogenization_functions.hpp"
#include "diffusion/homogenization/labyrinth_factor.hpp"
#include "diffusion/homogenization/potentials_and_mobilities.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

constexpr double kTwoR = 2.0 * kMolarGasConstant;
constexpr i64 kLineLength = 512;
constexpr i64 kNameWidth = 24;
constexpr i64 kConditionWidth = condrec::kTextChars;
constexpr i64 kEnteredStatus = 3;

using Vec = std::vector<double>;

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// Pads the text to the full line width that qequic is told; a longer text would be cut there.
void command(std::string_view text, Ws rova3, Ws store, Ws rez) {
  std::string line(text);
  line.resize(kLineLength, ' ');
  i64 pos = 0;
  qequic(line, pos, rova3, store, rez, kLineLength);
}

// Only asks for the error state and does not clear it; code that wants to carry on has to call
// reserr, as vacancy does.
bool pending() {
  i64 code = 0;
  return sg2err(code);
}

// A stored condition text may be pasted into a command line only as the one
// condition it stands for.
bool safe_condition(std::string_view text) {
  // Commands built here end in ";!", so a text containing either sign could close its command
  // early. A blank text passes and is skipped when the conditions are sent.
  const std::string_view t = trim_blanks(text);
  return t.find(';') == std::string_view::npos && t.find('!') == std::string_view::npos &&
         (t.empty() || t.front() != '@');
}

std::string element_name(Ws iw, i64 names, i64 k) {
  // Names start three words apart, so element index 2 begins at names + 6.
  return std::string(trim_blanks(loadc(kNameWidth, iw.at(names + 3 * k))));
}

// The vacancy element's index, 0 when the system has none.
i64 vacancy(Ws rez) {
  i64 va = 0;
  gsela("VA", va, rez);
  // A system without vacancies is a normal case, so the lookup's error is cleared; left pending,
  // it would be taken for a failure of a later step.
  if (pending()) {
    reserr();
    va = 0;
  }
  return va;
}

// The dependent element of the lower or upper boundary: in the first cell
// of the current time step, the first phase of the first region (lower)
// or of the last region with a definition (upper), its first element
// record of role 0 and word 13 equal to 1 that is not the vacancy. 0 for
// none.
i64 dependent_element(bool lower, Ws iw, Ws rez) {
  // Each missing record on the way down ends the search with 0, and the callers decide whether
  // that is an error.
  const i64 main = iw[dws::kMainRecord];
  if (main <= 0) return 0;
  const i64 step = MainView(iw, main)[mainrec::kCurrentTimeStep];
  if (step <= 0) return 0;
  const i64 cell = iw[step + tsrec::kFirstCell.word];
  if (cell <= 0) return 0;
  i64 region = 0;
  // Links without a region are passed over. The lower boundary stops at the first region found,
  // while the upper one keeps overwriting the result until the chain ends.
  for (const i64 l : chain<RegionLink>(iw, iw[cell + cellrec::kFirstLink.word])) {
    const i64 d = iw[l + linkrec::kRegion.word];
    if (d <= 0) continue;
    region = d;
    if (lower) break;
  }
  if (region <= 0) return 0;
  const i64 phase = iw[region + regrec::kFirstPhase.word];
  if (phase <= 0) return 0;
  const i64 va = vacancy(rez);
  for (const i64 e : chain<ElementRecord>(iw, iw[phase + phrec::kElements.word])) {
    const i64 el = iw[e + elrec::kElement.word];
    if (iw[e + elrec::kRole.word] == 0 && iw[e + elrec::kZeroVolume.word] == 1 && el != va) {
      return el;
    }
  }
  return 0;
}

// The entry (1-based) of element `el` in a side record, 0 for none. Its
// arrays hold their size in their first word and the entries after it. Gas
// interfaces may hold one entry beyond the count, where the arrays have
// room for it.
i64 entry_of(Ws iw, i64 side, i64 el) {
  const i64 kind = iw[side + condrec::kType.word];
  const i64 count = iw[side + condrec::kCount.word];
  const i64 elements = iw[side + condrec::kElements.word];
  if (elements <= 0) return 0;
  // A size word of 5 leaves room for 4 entries: with count 3 the search covers 3 of them, for a
  // gas interface 4.
  const i64 room = iw[elements] - 1;
  i64 last = std::min(count, room);
  if (kind == hombc::kGasInterface && count + 1 <= room) last = count + 1;
  for (i64 i = 1; i <= last; ++i) {
    // The first match wins, so a second entry for the same element would not be seen.
    if (iw[elements + i] == el) return i;
  }
  return 0;
}

// Function number i of a side record's array at (T, P, time); false when
// the evaluation left an error.
bool function_value(Ws iw, i64 array, i64 i, const std::array<double, 3>& tp, double& value) {
  // A missing array is not a failure: the value is 0 and the result true. Callers therefore test
  // only for evaluation errors.
  value = 0.0;
  if (array <= 0) return true;
  i64 lpos = array + i;  // entry i is at word i of the array
  drtmpt(lpos, tp, value, iw);
  return !pending();
}

// Variant of function_value for a single function: link_word is the index of the word itself, with
// no array or entry number.
bool function_at(Ws iw, i64 link_word, const std::array<double, 3>& tp, double& value) {
  value = 0.0;
  i64 lpos = link_word;
  drtmpt(lpos, tp, value, iw);
  return !pending();
}

// What the helpers share during one call of mrxboundflux2. The records and sizes are filled in at
// its start, but t and p only inside evaluate, and again for a second condition;
// set_temperature_and_pressure and boundary_state depend on them. The pointer and the views refer
// to the workspace iw and own nothing.
struct Boundary {
  Ws iw, rez, rova3, store;
  i64 settings = 0, cell = 0, volume = 0;
  RecordView<HomRootRecord> root;
  RecordView<HomSystemRecord> system;
  RecordView<HomGridSettings> integration;
  RecordView<HomUtilitiesSettings> options;
  RecordView<HomFunctionRecord> function;
  i64 n = 0, m = 0, grid = 0, region = 0;
  const i64* substitutional = nullptr;
  i64 names = 0;
  double t = 0.0, p = 0.0, time = 0.0;
};

// The boundary state's potentials and effective mobilities from its
// composition x; error 1 (or `code`) with the failure. In thermal-gradient
// runs the state's heats of transport are averaged too: the flux through
// the boundary has no thermal term, but a state whose heats cannot be
// averaged is as unusable as one whose mobilities cannot (907).
bool boundary_state(Boundary& c, const double* x, Vec& mu_b, Vec& m_b, i64 state_code, i64& error) {
  // One value per element and phase, the size of the per-phase mobility and heat arrays.
  const i64 o = c.n * c.m;
  RecordView<HomVolumeRecord> vol(c.iw, c.volume);
  Vec mob(static_cast<std::size_t>(o)), f(static_cast<std::size_t>(c.m)),
      px(static_cast<std::size_t>(o)), pu(static_cast<std::size_t>(o)),
      dfdn(static_cast<std::size_t>(c.n * o + c.m)), dmu(static_cast<std::size_t>(c.n)),
      heats(static_cast<std::size_t>(o)), mv(static_cast<std::size_t>(1 + 2 * c.m + o));
  i64 grid_point = vol[hvol::kGridPoint];
  i64 e = 0;
  const bool thermal = c.root[hroot::kNonIsothermal] == 1;
  // A volume without a region number is handled as region 1.
  const i64 region_number = std::max<i64>(vol[hvol::kRegion], 1);
  mrxmurmob2(c.n, c.m, grid_point, c.root[hroot::kUseInterpolation], vol[hvol::kBranch],
             c.system[hsys::kMoleFractionBasis], e, x, mu_b.data(), mob.data(), f.data(), px.data(),
             pu.data(), dfdn.data(), c.substitutional, c.function.words_from(hfunc::kMobilityFlags),
             c.iw.at(c.system[hsys::kPhaseKinds]), region_number, c.t, thermal ? 1 : 0,
             dmu.data(), heats.data(),
             c.integration[hgrid::kRelativeTolerance], mv.data(), c.system[hsys::kLatticeFixed],
             c.rova3, c.store, c.rez, c.iw);
  if (e != 0) {
    error = state_code;
    return false;
  }
  // The order matters from here on: the phase mobilities are averaged into m_b, the labyrinth
  // factor then works on that average, and the boundary kinetics come last because they overwrite
  // all of m_b.
  const i64 number = c.function[hfunc::kFunction];
  mrxeffmob(number, c.function[hfunc::kMatrixPhase], c.function.words_from(hfunc::kMobilityFlags),
            c.m, c.n, e, f.data(), mob.data(), m_b.data());
  if (e != 0) {
    error = hombc::kMobilityFailed;
    return false;
  }
  if (number == hfunc::kLabyrinthFunction) {
    mrxlabyrinth_factor(c.settings, c.cell, c.volume, m_b.data(), mob.data(), f.data(), c.iw, e);
    if (e != 0) {
      error = hombc::kLabyrinthFailed;
      return false;
    }
  }
  if (thermal) {
    // Only the error code of this averaging is used; the averaged heats are dropped.
    Vec effective_heats(static_cast<std::size_t>(c.n));
    mrxeffmob(number, c.function[hfunc::kMatrixPhase], c.function.words_from(hfunc::kMobilityFlags),
              c.m, c.n, e, f.data(), heats.data(), effective_heats.data());
    if (e != 0) {
      error = hombc::kMobilityFailed;
      return false;
    }
  }
  if (c.options[hutil::kBoundaryKinetics] == 1) {
    mrxboundflux2_modify_kinetics(c.n, c.options[hutil::kBoundaryKineticsFactor], m_b.data());
  }
  return true;
}

// Sending "*=NONE" removes the T and P conditions along with the others, so this follows each such
// command after which an equilibrium or a boundary state is computed.
void set_temperature_and_pressure(Boundary& c) {
  dscond("T", c.t, c.rova3, c.rez);
  dscond("P", c.p, c.rova3, c.rez);
}

// Reads X (and MUR into `potentials`) of every element after an equilibrium.
void read_state(Boundary& c, Vec& x, Vec& potentials) {
  for (i64 k = 0; k < c.n; ++k) {
    const std::string name = element_name(c.iw, c.names, k);
    qgval(concat({"X(", name, ")"}), x[static_cast<std::size_t>(k)], c.rova3, c.rez);
    qgval(concat({"MUR(", name, ")"}), potentials[static_cast<std::size_t>(k)], c.rova3, c.rez);
  }
}

}  // namespace

// Gives all elements the same mobility: a factor below 1 scales the smallest one, any other factor
// the largest. Mobilities 2 and 8 become 1 and 1 with factor 0.5, and 24 and 24 with factor 3.
void mrxboundflux2_modify_kinetics(i64 n, double factor, double* mobilities) {
  if (n <= 0) return;
  const auto [low, high] = std::minmax_element(mobilities, mobilities + n);
  const double value = factor < 1.0 ? factor * *low : factor * *high;
  std::fill(mobilities, mobilities + n, value);
}

// Fills `fluxes` with one value per element for an outer face of the cell. Coarsening, closed
// faces and absent conditions are settled first; then evaluate works out the side record, a double
// condition is merged in, and the fluxes of immobile elements are cleared last. Outside
// coarsening, `error` is written only on failure. With no_record set the stored boundary values
// stay untouched. The call selects equilibrium 1 and changes its phases and conditions, so callers
// cannot rely on their earlier state.
void mrxboundflux2(bool no_record, i64 cell, i64 volume, i64& error, i64 /*time_step*/, i64 face,
                   i64 settings, Ws rez, Ws iw, Ws rova3, Ws companion, double time, double a,
                   double b, double* face_work, const double* u, double* fluxes,
                   const double* mu, const double* m, double* work) {
  Boundary c;
  c.iw = iw;
  c.rez = rez;
  c.rova3 = rova3;
  c.store = companion;
  c.settings = settings;
  c.cell = cell;
  c.volume = volume;
  c.root = RecordView<HomRootRecord>(iw, settings);
  c.system = RecordView<HomSystemRecord>(iw, c.root[hroot::kSystemRecord]);
  c.integration = RecordView<HomGridSettings>(iw, c.root[hroot::kGridSettings]);
  c.options = RecordView<HomUtilitiesSettings>(iw, c.root[hroot::kUtilitiesSettings]);
  c.function = RecordView<HomFunctionRecord>(iw, c.root[hroot::kFunctionRecord]);
  c.n = c.system[hsys::kElements];
  c.m = c.system[hsys::kPairs];
  c.substitutional = iw.at(c.system[hsys::kSubstitutional]);
  c.names = c.system[hsys::kElementNames];
  c.time = time;
  const i64 n = c.n;
  RecordView<HomFaceRecord> fv(iw, face);
  RecordView<HomVolumeRecord> vol(iw, volume);
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  c.grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  RecordView<HomCellGridRecord> g(iw, c.grid);
  auto zero = [&] { std::fill(fluxes, fluxes + n, 0.0); };

  // Tested before the closed-face check, so with coarsening on, the last volume gets its flux from
  // mrxcoarsening even when the face is marked closed.
  if (c.root[hroot::kCoarsening] == 1 && vol[hvol::kNext] == 0) {
    mrxcoarsening(settings, cell, time, iw, rova3, companion, rez, fluxes, face_work, work, error);
    return;
  }
  if (fv[hface::kUpper] == hface::kClosed || fv[hface::kLower] == hface::kClosed) {
    zero();
    return;
  }
  // The outer side of a face holds a negative code. Overwriting it in the workspace makes later
  // calls for this face leave at the closed test above.
  auto close_face = [&] {
    if (fv[hface::kUpper] < 0) fv[hface::kUpper] = hface::kClosed;
    if (fv[hface::kLower] < 0) fv[hface::kLower] = hface::kClosed;
  };
  const i64 entry = idglbc(RecordView<HomCellRecord>(iw, cell)[hcell::kNumber], iw);
  // Without a condition entry for the cell the face is closed for good, whereas a missing side
  // record further down gives zero fluxes for this call only.
  if (entry <= 0) {
    zero();
    close_face();
    return;
  }
  // The negative side word says which boundary of the cell this is.
  const i64 code = fv[hface::kUpper] < 0 ? fv[hface::kUpper] : fv[hface::kLower];
  if (code != hface::kLowerOutside && code != hface::kUpperOutside) {
    error = hombc::kNotImplemented;
    say("BC not implemented");
    return;
  }
  // Not the same as the boundary: `code` picks the side record and the dependent element, while
  // this tells which side word of the face is the outer one. It sets the sign of the result and
  // picks the dependent element's own condition.
  const bool face_is_upper = fv[hface::kUpper] < 0;
  const i64 side =
      iw[entry + (code == hface::kLowerOutside ? glist::kLower.word : glist::kUpper.word)];
  if (side <= 0) {
    zero();
    return;
  }

  // The adjacent volume's region.
  for (const i64 e : chain<HomSubregionRecord>(iw, g[hcellgrid::kFirstSubregion])) {
    if (RecordView<HomSubregionRecord>(iw, e)[hsubregion::kNumber] == vol[hvol::kRegion]) {
      c.region = e;
      break;
    }
  }
  if (c.region <= 0) {
    error = 1;
    say("ERROR EVALUATING BOUNDARY CONDITION");
    return;
  }
  RecordView<HomSubregionRecord> reg(iw, c.region);

  // Classes per element; a nonzero one marks a flux that is cleared at the end when the region's
  // potential correction is on.
  const i64* immobile = iw.at(reg[hsubregion::kElementClasses]);
  const i64 correction = reg[hsubregion::kPotentialCorrection];
  // A double condition overwrites both side words for its second evaluation, so the original
  // values are kept here.
  const i64 saved_upper = fv[hface::kUpper], saved_lower = fv[hface::kLower];
  auto restore_face = [&] {
    fv[hface::kUpper] = saved_upper;
    fv[hface::kLower] = saved_lower;
  };
  // One evaluation of a side record into j, for the lower or the upper
  // boundary; false when the evaluation ends the call (closed face or
  // failure).
  auto evaluate = [&](i64 side, bool lower, bool upper_face, bool second, double* j) -> bool {
    const i64 kind = iw[side + condrec::kType.word];
    if (kind == hombc::kClosed) {
      std::fill(j, j + n, 0.0);
      // The other side's closed boundary of a double condition adds no flux.
      if (second) return true;
      // A closed first boundary settles the call with zero fluxes and no error; a second condition
      // is then not looked at.
      close_face();
      return false;
    }
    // Condition texts are checked before anything is sent.
    if (kind == hombc::kStateVariables) {
      const i64 texts = iw[side + condrec::kTexts.word];
      for (i64 i = 0; i < iw[side + condrec::kCount.word] && texts > 0; ++i) {
        const std::string text = loadc(kConditionWidth, iw.at(texts + condrec::text_word(i + 1)));
        // Since all texts are tested before the first command, a refused one leaves the
        // equilibrium module as it was.
        if (!safe_condition(text)) {
          std::fill(j, j + n, 0.0);
          error = 1;
          say(concat({"ERROR. BOUNDARY CONDITION REFUSED: ", trim_blanks(text)}));
          return false;
        }
      }
    }

    // Elements that the branches below pass over, such as the vacancy, keep this zero.
    std::fill(j, j + n, 0.0);
    qseleq(1, rova3);
    if (pending()) {
      error = hombc::kSelectionFailed;
      logtofileandfirelogevent(output_unit(),
                               list_directed({"Error ", error, "selecting equilibrium"}));
      return false;
    }
    // Starts from a known state: all components entered and all phases suspended. The loop then
    // enters only the phases present in the adjacent region, so none left over from an earlier
    // equilibrium takes part.
    command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3, companion,
            rez);
    command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3, companion,
            rez);
    for (i64 q = 0; q < c.m; ++q) {
      if (iw[reg[hsubregion::kPhasesPresent] + q] != 1) continue;
      dsetst(iw[c.system[hsys::kPhaseIndices] + q], iw[c.system[hsys::kPhaseSets] + q],
             kEnteredStatus, rova3, companion, rez);
    }
    const i64 dependent = dependent_element(lower, iw, rez);
    // A gas interface is the one kind that can do without a dependent element; the others leave it
    // out of their conditions or balance with it.
    if (dependent == 0 && kind != hombc::kGasInterface) {
      error = 1;
      say("ERROR EVALUATING BOUNDARY CONDITION");
      return false;
    }
    i64 ierr = 0;
    c.t = c.system[hsys::kTemperature];
    // The non-isothermal temperature is taken at the midpoint of the adjacent volume, not at the
    // face.
    if (c.root[hroot::kNonIsothermal] == 1) c.t = dctemp(time, vol[hvol::kMidpoint], ierr, iw);
    c.p = dcpres(time, ierr, iw);
    const double tp2[2] = {c.t, c.p};
    puttp(tp2, rez);
    const std::array<double, 3> tp = {c.t, c.p, time};

    const i64 va = vacancy(rez);
    const i64 elements = c.system[hsys::kElementIndices];
    auto element = [&](i64 k) { return iw[elements + k]; };
    auto dependent_index = [&]() -> i64 {
      for (i64 k = 0; k < n; ++k) {
        if (dependent != 0 && element(k) == dependent) return k;
      }
      // Also the result when there is no dependent element, so callers test for a negative index.
      return -1;
    };
    bool own_condition = false;
    const i64 recorded =
        lower ? g[hcellgrid::kLowerBoundaryValues] : g[hcellgrid::kUpperBoundaryValues];
    const i64 flags_at =
        lower ? g[hcellgrid::kLowerActivityFlags] : g[hcellgrid::kUpperActivityFlags];
    // What is stored depends on the kind: MUR values after an equilibrium for state variables,
    // activities and gas interfaces, but flux values without the geometric factors for the flux
    // kinds. Readers of the array need to know the kind.
    auto record = [&](i64 k, double value) {
      if (!no_record && recorded > 0) storr(recorded + k, iw, value);
    };
    const i64 ideal = c.integration[hgrid::kIdealFlux];
    const double epsilon = c.integration[hgrid::kIdealFraction];

    Vec x(static_cast<std::size_t>(n)), mu_b(static_cast<std::size_t>(n)),
        m_b(static_cast<std::size_t>(n)), u_b(static_cast<std::size_t>(n)),
        v(static_cast<std::size_t>(n));
    // One exit for the failures of a boundary state.
    auto fail = [&](i64 code_out) {
      // A failing second evaluation must leave the face as it found it. The pending error is
      // cleared before the clean-up command, so that command does not run with it, and the caller
      // learns of the failure from `error` alone.
      if (second) restore_face();
      error = code_out;
      reserr();
      logtofileandfirelogevent(output_unit(),
                               list_directed({"Error ", code_out, " evaluating boundary state"}));
      command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
      return false;
    };

    if (kind == hombc::kStateVariables) {
      // Clears what earlier calls left, so that the entered texts together with T and P are the
      // only conditions.
      command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
      set_temperature_and_pressure(c);
      const i64 texts = iw[side + condrec::kTexts.word];
      for (i64 i = 0; i < iw[side + condrec::kCount.word] && texts > 0; ++i) {
        const std::string text(
            trim_blanks(loadc(kConditionWidth, iw.at(texts + condrec::text_word(i + 1)))));
        if (!text.empty())
          command(concat({rova3_command::kSetCondition, " ", text, ";!"}), rova3, companion, rez);
      }
      i64 e = 0;
      mrxcomp_equil(settings, iw, rova3, rez, companion, e);
      // A failure can show as a returned code or as a pending error, so both are tested.
      if (e != 0 || pending()) return fail(hombc::kEquilibriumFailed);
      Vec mur(static_cast<std::size_t>(n));
      read_state(c, x, mur);
      for (i64 k = 0; k < n; ++k) record(k, mur[static_cast<std::size_t>(k)]);
      mrxnn2u(1, n, x.data(), u_b.data(), c.substitutional);
      // The entered conditions have done their work once x is read; the boundary state is computed
      // from x with only T and P set.
      command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
      set_temperature_and_pressure(c);
      if (!boundary_state(c, x.data(), mu_b, m_b, 1, e)) return fail(e);
      // The flux follows from two states: mu, m and u of the adjacent volume against mu_b, m_b and
      // u_b of the boundary.
      mrxnfluxes2(n, c.m, ideal, correction, immobile, 0, c.system[hsys::kLatticeFixed], 0,
                  c.substitutional, a, b, c.t, epsilon, 0.0, mu, m, u, mu_b.data(), m_b.data(),
                  u_b.data(), j, 0, c.t, c.t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (kind == hombc::kMixedZeroFluxAndActivity || kind == hombc::kGasInterface) {
      Vec xv(static_cast<std::size_t>(n));
      mrxnn2x(1, n, u, xv.data());
      std::vector<i64> flag(static_cast<std::size_t>(n), 0);
      Vec activity(static_cast<std::size_t>(n), 0.0);
      for (i64 k = 0; k < n; ++k) {
        const i64 el = element(k);
        // The vacancy never has a condition, and neither does the dependent element of the mixed
        // kind. Any other element without an entry is an error.
        if (el == va) continue;
        if (kind == hombc::kMixedZeroFluxAndActivity && el == dependent) continue;
        const i64 i = entry_of(iw, side, el);
        if (i == 0) {
          error = 1;
          say("ERROR EVALUATING BOUNDARY CONDITION");
          return false;
        }
        // For these kinds a stored value of exactly 1.0 marks a zero-flux element: its flag stays
        // 0, no activity function is read, and its flux comes out as 0.
        if (loadr(iw[side + condrec::kValues.word] + i, iw) == 1.0) continue;
        flag[static_cast<std::size_t>(k)] = 1;
        double value = 0.0;
        if (!function_value(iw, iw[side + condrec::kActivityFunctions.word], i, tp, value)) {
          return fail(hombc::kEquilibriumFailed);
        }
        activity[static_cast<std::size_t>(k)] = value;
      }
      for (i64 k = 0; k < n; ++k) {
        // These flags are written even when no_record is set.
        if (flags_at > 0) iw[flags_at + k] = flag[static_cast<std::size_t>(k)];
      }
      // The simplified form needs no equilibrium: the boundary potential is RT ln(activity), about
      // -5763 J/mol for activity 0.5 at 1000 K, and the mobilities are those of the adjacent
      // volume. No MUR values are recorded on this path.
      if (kind == hombc::kMixedZeroFluxAndActivity && c.options[hutil::kSimplifiedActivity] == 1) {
        for (i64 k = 0; k < n; ++k) {
          const auto at = static_cast<std::size_t>(k);
          mu_b[at] = flag[at] == 1 ? kMolarGasConstant * c.t * std::log(activity[at]) : mu[k];
          m_b[at] = m[k];
        }
        // On the other path boundary_state applies the kinetics itself, so they must not be
        // applied there again.
        if (c.options[hutil::kBoundaryKinetics] == 1) {
          mrxboundflux2_modify_kinetics(n, c.options[hutil::kBoundaryKineticsFactor], m_b.data());
        }
      } else {
        command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
        set_temperature_and_pressure(c);
        for (i64 k = 0; k < n; ++k) {
          const i64 el = element(k);
          if (el == va) continue;
          const std::string name = element_name(iw, c.names, k);
          const auto at = static_cast<std::size_t>(k);
          // Each element gets at most one condition: its activity where flagged, otherwise its
          // amount from the adjacent volume. The vacancy gets none, nor does an unflagged
          // dependent element of a gas interface.
          if (flag[at] == 1) {
            dscond(concat({"ACR(", name, ")"}), activity[at], rova3, rez);
          } else if (!(kind == hombc::kGasInterface && el == dependent)) {
            dscond(concat({"N(", name, ")"}), xv[at], rova3, rez);
          }
        }
        i64 e = 0;
        mrxcomp_equil(settings, iw, rova3, rez, companion, e);
        if (e != 0 || pending()) return fail(hombc::kEquilibriumFailed);
        Vec mur(static_cast<std::size_t>(n));
        read_state(c, x, mur);
        for (i64 k = 0; k < n; ++k) record(k, mur[static_cast<std::size_t>(k)]);
        command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
        set_temperature_and_pressure(c);
        if (!boundary_state(c, x.data(), mu_b, m_b, hombc::kStateFailed, e)) return fail(e);
      }
      for (i64 k = 0; k < n; ++k) {
        const auto at = static_cast<std::size_t>(k);
        // For small potential differences this is the linear law -a b sqrt(m m_b) (mu - mu_b); at
        // a difference of 2RT the sinh gives 1.175 instead of 1. The mobility is the geometric
        // mean of both sides, so a zero on either one stops the flux. A potential higher inside
        // than at the boundary gives a negative value.
        j[k] = flag[at] == 1 ? -kTwoR * c.t * a * b * std::sqrt(m[k] * m_b[at]) *
                                   std::sinh((mu[k] - mu_b[at]) / (kTwoR * c.t))
                             : 0.0;
      }
    } else if (kind == hombc::kFixFlux || kind == hombc::kPotentialFlux ||
               kind == hombc::kActivityFlux || kind == hombc::kIterativeActivityFlux) {
      // A fixed flux depends on its function alone and skips the equilibrium, so v stays zero and
      // unused for it.
      if (kind != hombc::kFixFlux) {
        // The boundary equilibrium at the adjacent volume's composition.
        Vec xv(static_cast<std::size_t>(n));
        mrxnn2x(1, n, u, xv.data());
        command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
        set_temperature_and_pressure(c);
        for (i64 k = 0; k < n; ++k) {
          dscond(concat({"N(", element_name(iw, c.names, k), ")"}), xv[static_cast<std::size_t>(k)],
                 rova3, rez);
        }
        i64 e = 0;
        mrxcomp_equil(settings, iw, rova3, rez, companion, e);
        if (e != 0 || pending()) return fail(hombc::kEquilibriumFailed);
        // Only the potential kind is driven by MUR; both activity kinds use ACR.
        const char* what = kind == hombc::kPotentialFlux ? "MUR(" : "ACR(";
        for (i64 k = 0; k < n; ++k) {
          qgval(concat({what, element_name(iw, c.names, k), ")"}), v[static_cast<std::size_t>(k)],
                rova3, rez);
        }
      }
      // Sets j = (v^exponent - g) f b for one element, where v is its potential or activity. With
      // v = 0.5, exponent 2, g = 0.05, f = 3 and b = 2 this is 0.2 * 3 * 2 = 1.2. With `arrays`
      // set, f and g are entry i of the side record's arrays; otherwise they are single function
      // words, as used for the dependent element's own condition.
      auto driven = [&](i64 f_array_or_word, i64 g_word, double exponent, i64 k, bool arrays,
                        i64 i) -> bool {
        double f = 0.0, gv = 0.0;
        const bool ok =
            arrays ? function_value(iw, f_array_or_word, i, tp, f) &&
                         function_value(iw, g_word, i, tp, gv)
                   : function_at(iw, f_array_or_word, tp, f) && function_at(iw, g_word, tp, gv);
        if (!ok) return false;
        j[k] = (std::pow(v[static_cast<std::size_t>(k)], exponent) - gv) * f * b;
        // The stored value has the factors a and b divided out; where their product is zero, 0 is
        // stored instead of dividing.
        record(k, a * b != 0.0 ? j[k] / (a * b) : 0.0);
        return true;
      };
      for (i64 k = 0; k < n; ++k) {
        const i64 el = element(k);
        // The dependent element is filled in later, by its own condition or by the balance.
        if (el == va || el == dependent) continue;
        const i64 i = entry_of(iw, side, el);
        if (i == 0) {
          error = 1;
          say("ERROR EVALUATING BOUNDARY CONDITION");
          return false;
        }
        if (kind == hombc::kFixFlux) {
          double value = 0.0;
          if (!function_value(iw, iw[side + condrec::kFunctions.word], i, tp, value)) {
            return fail(hombc::kEquilibriumFailed);
          }
          record(k, value);
          j[k] = value * b;
        } else {
          // For the flux kinds the values array holds the exponent, not the zero-flux mark of the
          // activity kinds.
          const double exponent = loadr(iw[side + condrec::kValues.word] + i, iw);
          if (!driven(iw[side + condrec::kFunctions.word],
                      iw[side + condrec::kActivityFunctions.word], exponent, k, true, i)) {
            return fail(hombc::kEquilibriumFailed);
          }
        }
      }
      const i64 d = dependent_index();
      // Its own condition, where one was entered.
      const bool own = upper_face ? c.options[hutil::kUpperDependentCondition] == 1
                                  : c.options[hutil::kLowerDependentCondition] == 1;
      // Needs the option to be on and the dependent element to be among the n elements. It also
      // switches off the balance below, which would overwrite the value.
      own_condition = d >= 0 && own;
      if (own_condition) {
        // The functions are passed on by word index, so the address of the options record is
        // needed and not its view.
        const i64 at = c.options.address();
        const i64 f_word =
            at +
            (upper_face ? hutil::kUpperDependentFunction : hutil::kLowerDependentFunction).word;
        const i64 g_word =
            at + (upper_face ? hutil::kUpperDependentOffset : hutil::kLowerDependentOffset).word;
        const double exponent = upper_face ? c.options[hutil::kUpperDependentExponent]
                                           : c.options[hutil::kLowerDependentExponent];
        // The dependent element's own condition follows the same law as the other elements of this
        // side record.
        if (kind == hombc::kFixFlux) {
          double value = 0.0;
          if (!function_at(iw, f_word, tp, value)) return fail(hombc::kEquilibriumFailed);
          j[d] = value * b;
          record(d, value);
        } else if (!driven(f_word, g_word, exponent, d, false, 0)) {
          return fail(hombc::kEquilibriumFailed);
        }
      }
    } else {
      // An unknown kind leaves all fluxes at zero and reports an error.
      error = hombc::kNotImplemented;
      logtofileandfirelogevent(output_unit(),
                               list_directed({"ERROR", kind, " BC NOT IMPLEMENTED"}));
      return false;
    }

    // The dependent element balances the substitutional fluxes; under
    // kinds 1, 3, 4 and 7 its own condition, entered above, holds instead.
    if (kind != hombc::kStateVariables && kind != hombc::kGasInterface &&
        c.options[hutil::kDependentUnbalanced] != 1 && !own_condition) {
      const i64 d = dependent_index();
      if (d >= 0) {
        // Only substitutional elements enter the sum: fluxes 2 and -0.5 give the dependent element
        // -1.5, whatever the interstitial elements do.
        double sum = 0.0;
        for (i64 k = 0; k < n; ++k) {
          if (k != d && c.substitutional[k] == 1) sum += j[k];
        }
        j[d] = -sum;
      }
    }
    if (upper_face) {
      // Turns the flux to the orientation of the face when its outer side is the upper one.
      // Changing every sign keeps the balance intact.
      for (i64 k = 0; k < n; ++k) j[k] = -j[k];
    }
    return true;
  };

  const bool lower_side = code == hface::kLowerOutside;
  // On false the fluxes and the error code are already what the caller should see.
  if (!evaluate(side, lower_side, face_is_upper, false, fluxes)) return;
  if (c.options[hutil::kTwoBoundaryTypes] != 0) {
    // Double conditions: the other boundary's side record on the same face
    // turned round, then per element the value its choice flag names.
    const i64 choice = c.options[hutil::kBoundaryTypeOfElement];
    // The choice array has n flags followed by room for n reals, where the first evaluation's
    // fluxes are put before they are mixed with the second.
    if (choice > 0) storrn(n, iw.at(choice + n), fluxes);
    if (lower_side) {
      fv[hface::kUpper] = hface::kUpperOutside;
      fv[hface::kLower] = 1;
    } else {
      fv[hface::kUpper] = 1;
      fv[hface::kLower] = hface::kLowerOutside;
    }
    const i64 other = iw[entry + (lower_side ? glist::kUpper.word : glist::kLower.word)];
    Vec second(static_cast<std::size_t>(n), 0.0);
    // A missing second side record counts as zero flux. The flag for the second evaluation keeps a
    // closed boundary from ending the call.
    const bool ok = other <= 0 || evaluate(other, !lower_side, !face_is_upper, true, second.data());
    // Comes before the test of `ok`, so the face words are put back on success and failure alike.
    restore_face();
    if (!ok) return;
    for (i64 k = 0; k < n; ++k) {
      // The second evaluation ran with the face turned round, so its sign is opposite to the
      // first.
      const double again = -second[static_cast<std::size_t>(k)];
      const bool take_lower = choice > 0 && iw[choice + k] == 1;
      // The first result stays where the chosen boundary is the one evaluated first. At a lower
      // boundary, flag 1 keeps the flux and any other flag takes the second one; without a choice
      // array all elements take the upper boundary's value.
      if (take_lower != lower_side) fluxes[k] = again;
    }
    if (c.options[hutil::kDependentUnbalanced] != 1) {
      // Balanced again because fluxes picked from two conditions need not sum to zero. The
      // dependent element is that of the boundary evaluated first.
      const i64 dependent = dependent_element(lower_side, iw, rez);
      for (i64 d = 0; d < n; ++d) {
        if (dependent == 0 || iw[c.system[hsys::kElementIndices] + d] != dependent) continue;
        double sum = 0.0;
        for (i64 k = 0; k < n; ++k) {
          if (k != d && c.substitutional[k] == 1) sum += fluxes[k];
        }
        fluxes[d] = -sum;
      }
    }
  }
  // Comes after the balance, which is not repeated for the cleared fluxes.
  if (correction == 1) {
    for (i64 k = 0; k < n; ++k) {
      if (immobile[k] != 0) fluxes[k] = 0.0;
    }
  }
}

// Gives the activity flags and activities of one boundary of the first cell, by the same entry
// rules as evaluate but without any equilibrium. Having no condition, or one of another kind, is
// not an error: the flags are then all 0. Only activities whose flag is 1 are written, so the
// others keep what the caller had in them.
void mrxboundflux2_get_bc_activities(i64 settings, bool lower, i64* flags, double* activities,
                                     Ws iw, Ws rez, i64& error) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const i64 n = system[hsys::kElements];
  // Done before the first return, so the flags are valid on every path.
  std::fill(flags, flags + n, 0);
  const i64 cell_set = root[hroot::kCellSet];
  const i64 cell = RecordView<HomCellSetRecord>(iw, cell_set)[hcellset::kFirstCell];
  if (cell <= 0) return;
  const i64 entry = idglbc(RecordView<HomCellRecord>(iw, cell)[hcell::kNumber], iw);
  if (entry <= 0) return;
  const i64 side = iw[entry + (lower ? glist::kLower.word : glist::kUpper.word)];
  if (side <= 0) return;
  const i64 kind = iw[side + condrec::kType.word];
  if (kind != hombc::kMixedZeroFluxAndActivity && kind != hombc::kGasInterface) return;
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  double z = 0.0;
  bool first = true;
  for (const i64 p : chain<HomGridPointRecord>(
           iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstGridPoint])) {
    // The lower boundary keeps the first grid point and the upper one ends with the last; an empty
    // chain leaves z at 0.
    if (!lower || first) z = RecordView<HomGridPointRecord>(iw, p)[hgridpt::kCoordinate];
    first = false;
  }
  const double time = RecordView<HomCellSetRecord>(iw, cell_set)[hcellset::kTime];
  i64 ierr = 0;
  // Temperature at the end point of the grid, where evaluate uses the midpoint of the adjacent
  // volume.
  const double t = dctemp(time, z, ierr, iw);
  const double p = dcpres(time, ierr, iw);
  const std::array<double, 3> tp = {t, p, time};
  const i64 va = vacancy(rez);
  const i64 dependent = dependent_element(lower, iw, rez);
  for (i64 k = 0; k < n; ++k) {
    const i64 el = iw[system[hsys::kElementIndices] + k];
    if (el == va) continue;
    if (kind == hombc::kMixedZeroFluxAndActivity && el == dependent) continue;
    const i64 i = entry_of(iw, side, el);
    if (i == 0) {
      say("BOUNDARY ERROR");
      error = 1;
      return;
    }
    // The same zero-flux mark as in evaluate; such an element keeps flag 0.
    if (loadr(iw[side + condrec::kValues.word] + i, iw) == 1.0) continue;
    flags[k] = 1;
    if (!function_value(iw, iw[side + condrec::kActivityFunctions.word], i, tp, activities[k])) {
      // The pending error is cleared here, so `error` is the only sign of the failure. Flags and
      // activities set up to this point remain.
      reserr();
      say("BOUNDARY ERROR");
      error = 1;
      return;
    }
  }
}

}  // namespace vn
