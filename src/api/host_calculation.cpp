#include "api/host_calculation.hpp"

#include <algorithm>
#include <array>

#include "api/host_conventions.hpp"
#include "api/host_start_up.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "support/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/console/advanced_options.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/result_acceptance.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kOwnCode = 1234;
constexpr i64 kLongestDirection = 2;
// The formatted error text: " ERROR IN ", the name and " : " before the
// message; the message may take the host's length less the name's trimmed
// length less this.
constexpr i64 kErrorTextMargin = 18;

i64* status_bits() { return host::rova3().at(r3h::kOptions); }

// The degrees of freedom must be 0 before a calculation runs.
bool no_freedom_left(std::string_view routine) {
  i64 degrees = 0;
  const i64 code = cfdof(degrees);
  if (code != 0) return false;
  if (degrees != 0) {
    st1err(kOwnCode, routine, "DEGREES OF FREEDOM NOT EQUAL TO ZERO");
    return false;
  }
  return true;
}

// The calculated equilibrium held to the equilibrium conditions: values
// that fail them are no result for the host (the equilibrium is marked as
// not calculated and the error stands).
i64 result_checked() {
  const Ws w = host::rova3();
  if (!equilibrium_result_holds(w, host::rez())) mark_calculation_failed(true, w);
  return host::result();
}

// The MAP step.
constexpr i64 kNewSetNeeded = 1686;
constexpr i64 kMapComplete = -999;
constexpr i64 kFirstErrorCode = 1000;
constexpr i64 kInitialEquilibria = 2;
constexpr i64 kStartDirection = 2;
constexpr i64 kOneNewPhase = 40;
constexpr i64 kWithMessages = 1;

// The map state of the MAP under way, kept between the host's calls, and
// the header word of the driving forces as it was when the MAP began (the
// mapping changes it; it is put back when the MAP ends).
std::array<i64, kMapkodWords> map_state{};
i64 mode_word_before_map = 0;
bool map_under_way = false;

// Step-size control during minimisation is off while a MAP step runs and
// as the host had it afterwards, whichever way the step ends.
class StepSizeControlOff {
 public:
  explicit StepSizeControlOff(Ws w)
      : bits_(w.at(r3h::kOptions)), was_on_(testb(rova3_option::kStepControl, bits_)) {
    clrb(rova3_option::kStepControl, bits_);
  }
  ~StepSizeControlOff() {
    if (was_on_) setb(rova3_option::kStepControl, bits_);
  }
  StepSizeControlOff(const StepSizeControlOff&) = delete;
  StepSizeControlOff& operator=(const StepSizeControlOff&) = delete;

 private:
  i64* bits_;
  bool was_on_;
};

// One call of the mapping with the code; the code it returns. Code 0
// begins a new MAP in the mapping version selected last.
i64 mapping_step(i64 code, Ws w, Ws g) {
  Ws state(map_state.data());
  if (code <= 0) {
    map_state.fill(0);
    state[3] = mapmod.map_version;
    roptim1.system_changes += 1;
    qdtyp.kind = ip3iso(w);
    if (!map_under_way) mode_word_before_map = w[r3h::kDrivingForces];
    map_under_way = true;
  }
  state[1] = code;
  // The classic tracer goes on from the code it returned last.
  if (state[3] < 0) state[4] = code;
  qmbmap(state, host::scratch(), w, g);
  return state[1];
}

void end_of_map(Ws w) {
  if (map_under_way) w[r3h::kDrivingForces] = mode_word_before_map;
  map_under_way = false;
}

// The code of the pending error, or `kept` when none is pending.
i64 pending_or(i64 kept) { return error_pending() ? fel1.code : kept; }

// A start point from the current equilibrium when the mapping found no
// initial equilibrium: computed (with the global minimisation where it is
// allowed, and new start values when the first calculation fails) and
// stored as an initial equilibrium of direction 2. 0, or the code that
// ends the step.
i64 make_start_point(Ws w, Ws g) {
  reserr();
  NewPhaseList new_phases;
  i64 kept = 0;
  const bool global = global_minimisation_allowed(w);
  if (global) {
    qmjbsv1(0, 0, new_phases.words(), w, g);
    if (error_pending() && fel1.code == kFreedomNotZero) return kFreedomNotZero;
    kept = pending_or(0);
    reserr();
  }
  i64 result = 0;
  qequil(0, result, w, g);
  if (error_pending()) {
    reserr();
    qbstrt(0, w, g);
    if (!error_pending()) qequil(0, result, w, g);
    if (error_pending()) {
      kept = fel1.code;
      reserr();
    }
  }
  // Retried unless both the settings and the workspace turn the global
  // minimisation off; where only one does, the minimiser itself decides.
  if (kept != 0 && (roptim2.mode >= 0 || !rova3_option_set(w, rova3_option::kGlobalOff))) {
    kept = 0;
    new_phases = NewPhaseList{};
    qmjbsv1(0, 0, new_phases.words(), w, g);
  }
  if (error_pending() || kept != 0) {
    unit_write_line(error_unit(), "Failed to calculate start point for mapping");
    return pending_or(kept);
  }
  qequil(0, result, w, g);
  reserr();
  qbseql(kInitialEquilibria, kStartDirection, w, g);
  return host::result();
}

// The store file made again with the workspaces as they are now (entries
// 1 and 2 and the Java side's state).
void save_workspaces(Ws w, Ws g) {
  if (!start_store_file(w, g)) return;
  unit_write_line(output_unit(),
                  concat({"Saved workspaces on file ", trim_blanks(sstfil.current)}));
}

// The composition set that the mapping asked for, added by the global
// minimisation for the phase it named (any phase when it named none); the
// workspaces saved again and the axes put back where the mapping stopped.
// 0, or the code that ends the step.
i64 add_composition_set(Ws w, Ws g) {
  NewPhaseList new_phases;
  const i64 record = qmgx.record;
  if (record >= 1) {
    new_phases.name_record(record);
    qmjbsv1(kOneNewPhase, kWithMessages, new_phases.words(), w, g);
  } else {
    qmjbsv1(0, kWithMessages, new_phases.words(), w, g);
  }
  if (error_pending()) {
    const i64 code = fel1.code;
    const i64 out = output_unit();
    if (record >= 1) {
      std::string name;
      {
        const KeepPendingError keep;
        reserr();
        qbphn1(w[record + zpw::kPhase], w[record + zpw::kSet], name, g);
        reserr();
      }
      unit_write_line(out, concat({" *** Error ", fmt_i(code, 4),
                                   " when trying to add composition set to ", trim_blanks(name)}));
      unit_write_line(out, " You may try to do that using SPECIAL-OPTION");
    } else {
      unit_write_line(out, concat({" *** Error ", fmt_i(code, 4),
                                   " when trying to add a composition set.  Mapping terminated"}));
    }
    return code;
  }
  const i64 eq = iqpreq(w);
  if (error_pending()) return host::result();
  w[eq + eqw::kStoreSlot] = 0;
  save_workspaces(w, g);
  if (error_pending()) return host::result();
  if (qormal1.added == 0) {
    qaxnum(w, g);
    if (error_pending()) return host::result();
    if (qispax.count >= 1) storr(qispax.record(1) + axw::kValue, w, qormal1.axis1);
    if (qispax.count >= 2) storr(qispax.record(2) + axw::kValue, w, qormal1.axis2);
    qaxval(w, g);
  }
  return host::result();
}

}  // namespace

i64 cfcrne(i64 number) {
  std::string text(24, ' ');
  i64 pos = 1;
  qintew(number, text, pos);
  return cfp3ct(concat({"CREATE_NEW_EQUILIBRIUM ", trim_blanks(text), " 2"}));
}

i64 cfsleq(i64 number) {
  qseleq(number, host::rova3());
  return host::result();
}

i64 cfdof(i64& degrees) {
  degrees = 0;
  const Ws w = host::rova3();
  iqpreq(w);
  if (error_pending()) return host::result();
  degrees = iqfri(w);
  return host::result();
}

i64 cfce() {
  if (!no_freedom_left("CFCE")) return host::result();
  const i64 code = cfp3ct(rova3_command::kComputeEquilibrium);
  if (code != 0 || error_pending()) return code;
  return result_checked();
}

i64 cfceth() {
  if (!no_freedom_left("CFCETH")) return host::result();
  vokdbg.failure_code = 0;
  cfp3ct(concat({rova3_command::kComputeEquilibrium, " *"}));
  if (error_pending() || vokdbg.failure_code != 0 || result_checked() != 0) {
    reserr();
    st1err(kOwnCode, "CFCETH", "ERROR COMPUTING EQUILIBRIUM");
    return kOwnCode;
  }
  return 0;
}

i64 cfaie(i64 direction) {
  if (direction < -kLongestDirection || direction > kLongestDirection) return kOwnCode;
  if (direction == 0) return cfp3c("ADD-INITIAL-EQUILI Default     !");
  std::string text(24, ' ');
  i64 pos = 1;
  qintew(direction, text, pos);
  return cfp3c(concat({"ADD-INITIAL-EQUILI ", trim_blanks(text)}));
}

i64 cfadie(i64 flag) {
  if (flag == 0) {
    setb(option_bit::kNoAutoStart, status_bits());
  } else {
    clrb(option_bit::kNoAutoStart, status_bits());
  }
  return 0;
}

i64 cfsgti(i64 interval) {
  host::rova3()[r3h::kOptions + 1] = interval;
  return 0;
}

i64 cfsmsz(i64 number) {
  iedens.interval = number;
  return 0;
}

i64 cfsims(i64 flag) {
  if (flag != 0) {
    setb(option_bit::kInsideMesh, status_bits());
  } else {
    clrb(option_bit::kInsideMesh, status_bits());
  }
  return 0;
}

i64 cfsgwm(i64 mode) {
  set_preferred_run_mode(mode);
  return 0;
}

i64 cfpsmo(i64 mode, i64 grid_points, i64 interval, i64 flag) {
  if (mode == 1) {
    clrb(option_bit::kGlobalOff, status_bits());
    clrb(option_bit::kGlobalOffByUser, status_bits());
    roptim2.mode = 0;
  } else {
    setb(option_bit::kGlobalOff, status_bits());
    setb(option_bit::kGlobalOffByUser, status_bits());
    roptim2.mode = -2;
  }
  roptim1.grid_points = grid_points;
  cfsgti(interval);
  cfadie(flag);
  return 0;
}

i64 cfmre1(i64& code, i64& count, std::string& phases) {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  const StepSizeControlOff step_size(w);
  i64 given = code;
  bool start_point_made = false;
  bool set_added = false;
  i64 returned = 0;
  for (;;) {
    returned = mapping_step(given, w, g);
    code = returned;
    if (error_pending()) {
      // The classic tracer reports its stop for a new composition set
      // through the error state; that is the request, not a failure.
      if (fel1.code == kNewSetNeeded && returned == -kNewSetNeeded && !set_added) {
        reserr();
      } else if (fel1.code == kNoInitialEquilibrium && !start_point_made) {
        start_point_made = true;
        const i64 made = make_start_point(w, g);
        if (made != 0) {
          end_of_map(w);
          return made;
        }
        given = 0;
        continue;
      } else {
        end_of_map(w);
        return host::result();
      }
    }
    if (returned != -kNewSetNeeded || set_added) break;
    set_added = true;
    const i64 added = add_composition_set(w, g);
    if (added != 0) {
      end_of_map(w);
      return added;
    }
  }
  if (returned > 0) {
    qmbphases(count, phases, w, g, static_cast<i64>(phases.size()));
    if (error_pending()) return host::result();
  }
  if (returned < 0) {
    st1err(-returned, "QORMAP", "FATAL ERROR");
    end_of_map(w);
    return returned;
  }
  if (returned >= kFirstErrorCode) {
    st1err(returned, "QORMAP", "ERROR");
    end_of_map(w);
    return returned;
  }
  if (returned == 0) {
    code = kMapComplete;
    end_of_map(w);
  }
  return 0;
}

i64 cferr(i64& code, std::string& message) {
  if (!error_pending()) return 0;
  code = fel1.code;
  const std::string_view name = trim_blanks(fel2.name);
  std::string_view text = host::given(fel2.message);
  if (text.empty()) text = std::string_view(fel2.message).substr(0, 1);
  const i64 room = static_cast<i64>(message.size()) - static_cast<i64>(name.size()) -
                   kErrorTextMargin;
  text = text.substr(0, static_cast<std::size_t>(std::clamp<i64>(room, 0, static_cast<i64>(text.size()))));
  std::string formatted = concat({" ERROR IN ", fixed_width(fel2.name, 6), " : ", text});
  // The NUL always lands inside the host's text.
  if (message.empty()) return code;
  formatted.resize(std::min(formatted.size(), message.size() - 1));
  formatted += '\0';
  message = fixed_width(formatted, message.size());
  return code;
}

i64 cfrese() {
  if (error_pending()) reserr();
  return 0;
}

}  // namespace vn
