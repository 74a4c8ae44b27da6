// Short switches of the homogenization model that the diffusion monitor
// keeps itself: the log level, the automatic switch between the classic and
// the homogenization model, the interpolation data file, the state files of
// the grid and composition and the exclusion of the ghost phase.
#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {
// The values 1 and 2 are menu answers. The root record keeps a different coding, 0 for normal and
// 1 for minimal, so both directions need translating.
constexpr i64 kNormalLevel = 1;
constexpr i64 kMinimalLevel = 2;
}  // namespace

void homogenization_log_level(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  // Without a root record the command ends before its question, so s.line and s.pos are left where
  // they were.
  if (h.root <= 0) return;
  const RecordView<HomRootRecord> root(s.iw, h.root);
  i64 level = 0;
  // The default repeats the stored choice: a stored 0 offers 1, and any other stored value offers
  // 2.
  gparid("HOMOGENIZATION MODEL LOG LEVEL(1=NORMAL, 2=MINIMAL):", s.line, s.pos, level,
         root[hroot::kLogLevel] == 0 ? kNormalLevel : kMinimalLevel, filhlp);
  // A number outside the menu does not keep the old level. An answer of 3 prints the message,
  // becomes 2 and is stored as 1.
  if (level != kNormalLevel && level != kMinimalLevel) {
    settings_message("ILLEGAL CHOICE. LEVEL SET TO MINIMAL.");
    level = kMinimalLevel;
  }
  root[hroot::kLogLevel] = level == kNormalLevel ? 0 : 1;
}

void homogenization_switch_model(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.root <= 0) return;
  // The default comes from s.switch_models in the command state, not from the record, so the two
  // have to be updated together below.
  const bool on = ask_yes("ENABLE AUTOMATIC SWITCH OF MODEL ", s.line, s.pos, s.switch_models);
  // This test stands before both assignments, so a failed question changes neither the command
  // state nor the record.
  if (error_pending()) return;
  s.switch_models = on;
  RecordView<HomRootRecord>(s.iw, h.root)[hroot::kSwitchModel] = on ? 1 : 0;
}

void homogenization_store_data(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.interpolation <= 0) return;
  const RecordView<HomInterpolationSettings> interp(s.iw, h.interpolation);
  // Just a stored 1 makes yes the default; any other value of the word offers no.
  const bool on = ask_yes("STORE/READ HOMOGENIZATION MODEL INTERPOLATION DATA ", s.line, s.pos,
                          interp[hinterp::kStoreDataFile] == 1);
  if (error_pending()) return;
  interp[hinterp::kStoreDataFile] = on ? 1 : 0;
  // The file naming rules matter to a user who switched the feature on, so a no ends here with the
  // 0 already stored.
  if (!on) return;
  settings_message("FILE NAME IS THE SAME AS VOK FILE");
  settings_message("BUT WITH EXTENSION HID");
  settings_message("AND IT IS SAVED/READ FROM");
  settings_message("THE CURRENT WORKING DIRECTORY");
  unit_flush(output_unit());
}

// LOAD_INITIAL_HOMOGENIZATION_STATE. An answer is taken even when the
// question reported an error, but input that ended changes nothing.
void homogenization_load_initial_state(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.utilities <= 0) return;
  const RecordView<HomUtilitiesSettings> util(s.iw, h.utilities);
  const bool on = ask_yes("LOAD HOMOGENIZATION GRID AND COMP FROM FILE ", s.line, s.pos,
                          util[hutil::kLoadFinalState] == 1);
  if (input_ended()) return;
  // A no clears the load word alone. kReadInitialComposition keeps its value, because the
  // utilities dialogue can also set it independently of this command.
  if (!on) {
    util[hutil::kLoadFinalState] = 0;
    return;
  }
  // Loading the state implies reading the composition, so a yes raises both words together.
  util[hutil::kReadInitialComposition] = 1;
  util[hutil::kLoadFinalState] = 1;
  // The texts state the expected layout: with 100 grid points entered, LVE_FINAL.TXT needs 101
  // lines.
  for (const char* text :
       {"THE NAME OF THE FILES SHOULD BE", "LVE_FINAL.TXT AND XF_FINAL.TXT",
        "AND THEY SHOULD BE IN THE WORKING", "DIRECTORY.",
        "LVE_FINAL.TXT HOLDS ONE COORDINATE PER LINE", "AND THE NUMBER OF LINES SHOULD BE ",
        "ONE MORE THAN THE NUMBER OF GRID ", "POINTS ENTERED FOR THE SIMULATION.",
        "XF_FINAL.TXT SHOULD CONTAIN THE", "MOLE-FRACTIONS OF ALL ELEMENTS, IN ALPHABETICAL",
        "ORDER, AT ALL NODE POINTS, FROM THE FIRST REGION",
        "TO THE LAST. MULTIPLE CELLS NOT SUPPORTED."}) {
    settings_message(text);
  }
}

// FORCE_GHOST_EXCLUSION: as above, the answer of a failed question counts
// unless the input ended.
void homogenization_force_ghost_exclusion(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.utilities <= 0) return;
  const RecordView<HomUtilitiesSettings> util(s.iw, h.utilities);
  const bool on = ask_yes("FORCE EXCLUSION OF GHOST PHASE ", s.line, s.pos,
                          util[hutil::kExcludeGhost] == 1);
  if (input_ended()) return;
  util[hutil::kExcludeGhost] = on ? 1 : 0;
}

// WRITE_FINAL_HOMOGENIZATION_STATE.
void homogenization_write_final_state(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.utilities <= 0) return;
  const RecordView<HomUtilitiesSettings> util(s.iw, h.utilities);
  const bool on = ask_yes("WRITE FINAL HOMOGENIZATION GRID AND COMP TO FILE ", s.line, s.pos,
                          util[hutil::kWriteFinalState] == 1);
  // Unlike the load command above, an error that is still pending here leaves the stored choice
  // untouched, even when input has not ended.
  if (error_pending()) return;
  util[hutil::kWriteFinalState] = on ? 1 : 0;
  if (!on) return;
  settings_message("THE NAME OF THE FILES WILL BE");
  settings_message("LVE_FINAL.TXT AND XF_FINAL.TXT");
}

}  // namespace vn
