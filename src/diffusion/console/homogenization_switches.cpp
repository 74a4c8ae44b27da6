// Three short switches of the homogenization model that the diffusion
// monitor keeps itself: the log level, the automatic switch between the
// classic and the homogenization model, and the interpolation data file.
#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {
constexpr i64 kNormalLevel = 1;
constexpr i64 kMinimalLevel = 2;
}  // namespace

void homogenization_log_level(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.root <= 0) return;
  const RecordView<HomRootRecord> root(s.iw, h.root);
  i64 level = 0;
  gparid("HOMOGENIZATION MODEL LOG LEVEL(1=NORMAL, 2=MINIMAL):", s.line, s.pos, level,
         root[hroot::kLogLevel] == 0 ? kNormalLevel : kMinimalLevel, filhlp);
  if (level != kNormalLevel && level != kMinimalLevel) {
    settings_message("ILLEGAL CHOICE. LEVEL SET TO MINIMAL.");
    level = kMinimalLevel;
  }
  root[hroot::kLogLevel] = level == kNormalLevel ? 0 : 1;
}

void homogenization_switch_model(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.root <= 0) return;
  const bool on = ask_yes("ENABLE AUTOMATIC SWITCH OF MODEL ", s.line, s.pos, s.switch_models);
  if (error_pending()) return;
  s.switch_models = on;
  RecordView<HomRootRecord>(s.iw, h.root)[hroot::kSwitchModel] = on ? 1 : 0;
}

void homogenization_store_data(HomogenizationCommandState& s) {
  const HomSkeleton h = mrxini(false, s.iw);
  if (h.interpolation <= 0) return;
  const RecordView<HomInterpolationSettings> interp(s.iw, h.interpolation);
  const bool on = ask_yes("STORE/READ HOMOGENIZATION MODEL INTERPOLATION DATA ", s.line, s.pos,
                          interp[hinterp::kStoreDataFile] == 1);
  if (error_pending()) return;
  interp[hinterp::kStoreDataFile] = on ? 1 : 0;
  if (!on) return;
  settings_message("FILE NAME IS THE SAME AS VOK FILE");
  settings_message("BUT WITH EXTENSION HID");
  settings_message("AND IT IS SAVED/READ FROM");
  settings_message("THE CURRENT WORKING DIRECTORY");
  unit_flush(output_unit());
}

}  // namespace vn
