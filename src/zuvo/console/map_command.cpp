// MAP at the ROVA-3 prompt: the choice of the mapping version, the map
// codes handed to the mapping, a start point made from the current
// equilibrium when the mapping finds none, and the clean-up afterwards;
// also the "Multiple start points?" question that follows a diagram
// definition.
#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kSavedCopyList = 1;
constexpr i64 kSavedCopy = 1;
constexpr i64 kInitialList = 2;
constexpr i64 kGlobalTest = 30;

// True for both -1, set by MAP_MODE_OLD, and -2, chosen by map_command for a single command: the
// two values of Version R.
bool negative_version() { return mapmod.map_version < 0; }

// Runs one mapping command: map() calls run_mapping, and when no initial equilibrium is found it
// lets recover_start_point store one and tries once more. The call is held by reference, so the
// object must not outlive it.
class MapCommand {
 public:
  explicit MapCommand(Rova3Call& c) : c_(c), w_(c.rova3), g_(c.rez) {}

  // The mapping, with one start-point recovery when the mapping finds no
  // initial equilibrium.
  CommandEnd map() {
    bool recovered = false;
    for (;;) {
      run_mapping();
      if (!error_pending()) {
        {
          const KeepPendingError keep;
          // The mapping has succeeded by now, so an error from this deletion is cleared and does
          // not fail the command.
          qstdel(kSavedCopyList, kSavedCopy, w_);
          reserr();
        }
        c_.stored_results = 1;
        // Outside the experiment modes LIST_EQUILIBRIUM refuses to list unless leokey is 1.
        rova3_console_state().leokey = 0;
        return CommandEnd::loop;
      }
      // A second missing start point in one command is the mapping's error.
      if (fel1.code != kNoInitialEquilibrium || recovered) return failed();
      recovered = true;
      const Recovery r = recover_start_point();
      if (r == Recovery::error) return CommandEnd::check;
      if (r == Recovery::failed) {
        unit_write_line(error_unit(), " Failed to calculate start point for mapping");
        return failed();
      }
    }
  }

 private:
  enum class Recovery { stored, failed, error };

  i64* status_word() { return w_.at(r3h::kOptions); }

  void run_mapping() {
    Rova3ConsoleState& st = rova3_console_state();
    // Built afresh on each call, so the second attempt after a recovery does not see codes left by
    // the first.
    std::array<i64, kMapkodWords> mapkod{};
    Ws codes(mapkod.data());
    codes[1] = 0;
    roptim1.system_changes += 1;
    codes[3] = mapmod.map_version;
    if (st.inifil == 0) {
      qsacnd(st.savcond, w_, g_);
      // The mapping is not started when the conditions cannot be saved; map() finds the pending
      // error and decides what follows.
      if (error_pending()) return;
      codes[2] = 0;
    } else {
      st.inifil = 1;
      unit_close(istfil.unit);
      codes[2] = 1;
    }
    qdtyp.kind = ip3iso(w_);
    qormap(codes, c_.store, w_, g_);
  }

  // The current equilibrium calculated and stored as an initial
  // equilibrium with the direction code 0.
  Recovery recover_start_point() {
    // The missing start point is still pending here and would be taken for a failure of the
    // calculations below.
    reserr();
    // Version R allows the global step for this calculation only: the bit is cleared before
    // global_minimisation_allowed is asked, and set again once the start point is stored or in
    // failed().
    if (negative_version()) clrb(rova3_option::kGlobalOff, status_word());
    NewPhaseList new_phases;
    const bool global = global_minimisation_allowed(w_);
    if (global) {
      qmjbsv1(0, 0, new_phases.words(), w_, g_);
      // Degrees of freedom other than zero end the recovery at once; other errors of this first
      // global step are dropped, and qequil still gets its try.
      if (fel1.code == kFreedomNotZero) return Recovery::error;
      reserr();
    }
    i64 kph = 0;
    qequil(0, kph, w_, g_);
    bool failed = false;
    // The error of the calculation is kept to be reported when the start
    // point cannot be made.
    i64 code = 0;
    std::string name;
    std::string message;
    if (error_pending()) {
      reserr();
      // The second try begins from new start values. If it fails too, code, name and message are
      // copied before reserr clears them.
      qbstrt(static_cast<i64>(c_.mode), w_, g_);
      if (!error_pending()) qequil(0, kph, w_, g_);
      if (error_pending()) {
        failed = true;
        code = fel1.code;
        name = fel2.name;
        message = fel2.message;
        reserr();
      }
    }
    if (!failed && global) {
      qmjbsv1(kGlobalTest, 0, new_phases.words(), w_, g_);
      failed = error_pending();
    }
    if (failed) {
      // A code of 0 means that the global test failed; its error is still pending and needs no
      // restoring.
      if (code != 0) st2err(code, name, message);
      return Recovery::failed;
    }
    qequil(0, kph, w_, g_);
    // An error of this last calculation is dropped, so the result below depends on whether qbseql
    // could store the equilibrium.
    reserr();
    qbseql(kInitialList, 0, w_, g_);
    if (negative_version()) setb(rova3_option::kGlobalOff, status_word());
    return error_pending() ? Recovery::error : Recovery::stored;
  }

  CommandEnd failed() {
    if (negative_version()) setb(rova3_option::kGlobalOff, status_word());
    return CommandEnd::check;
  }

  Rova3Call& c_;
  Ws w_;
  Ws g_;
};

}  // namespace

CommandEnd map_command(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  qaxnum(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  std::string answer(1, ' ');
  gparc(" ", st.line, pos, 1, answer, " ", nohelp);
  if (error_pending()) return CommandEnd::check;
  if (!system_defined("QMBMAP", c.rova3)) return CommandEnd::check;
  const i64 out = output_unit();
  // Only -1 lasts from one MAP to the next. A -2 left by an earlier command is decided anew: with
  // a blank answer and a qispax.count of 2 it becomes 0, Version S.
  if (mapmod.map_version == -1) {
    logtofileandfirelogevent(out, " Version S mapping is switched OFF!");
    logtofileandfirelogevent(out, " Version R mapping is selected");
  } else if (answer[0] == '-' || qispax.count >= 3) {
    logtofileandfirelogevent(out, " Version R mapping is selected");
    mapmod.map_version = -2;
  } else {
    logtofileandfirelogevent(out, " Version S mapping is selected");
    mapmod.map_version = 0;
  }
  unit_flush(out);
  c.follow_up = 0;
  return MapCommand(c).map();
}

CommandEnd multiple_start_points(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string answer(1, ' ');
  gparcd("Multiple start points?", st.line, pos, 1, answer, "Y", filhlp);
  if (error_pending()) return CommandEnd::check;
  // Old start points and the default option go first, so that neither answer mixes them with new
  // ones.
  set_rova3_option(c.rova3, rova3_option::kDefaultStartPoints, false);
  qstdel(kInitialList, -1, c.rova3);
  if (error_pending()) return CommandEnd::check;
  if (answer[0] != 'Y' && answer[0] != 'y') {
    // Any answer but Y stores the current equilibrium four times, once for each direction, and the
    // option is set only after all four are stored.
    for (const i64 direction : {1, -1, 2, -2}) {
      qbseql(kInitialList, direction, c.rova3, c.rez);
      if (error_pending()) return CommandEnd::check;
    }
    set_rova3_option(c.rova3, rova3_option::kDefaultStartPoints, true);
  }
  // Goes straight to the mapping without the choice made in map_command, so map_version is used as
  // it stands.
  return MapCommand(c).map();
}

}  // namespace vn
