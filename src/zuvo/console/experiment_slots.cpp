// The slots of the experiment table whose commands differ from the
// console table's: which command each runs in the two experiment modes.
#include <optional>

#include "support/error_state.hpp"
#include "zuvo/console/console_commands.hpp"

namespace vn {

namespace {

// Experiment-table slots.
constexpr i64 kMakePopFile = 14;
constexpr i64 kListAllEquilibria = 23;
constexpr i64 kStoreAllWeights = 33;
constexpr i64 kRestoreAllWeights = 34;
constexpr i64 kGraphicsPlot = 36;
constexpr i64 kComment = 37;
constexpr i64 kLabelData = 39;
constexpr i64 kTransferStartValues = 40;
constexpr i64 kFlushBuffer = 41;
constexpr i64 kExperiment = 42;
constexpr i64 kSetWeight = 43;
constexpr i64 kExport = 44;
constexpr i64 kImport = 45;
constexpr i64 kComputeAllEquilibria = 47;
constexpr i64 kSetAlternateCondition = 50;

}  // namespace

std::optional<CommandEnd> run_experiment_slot(Rova3Call& c, i64 slot, i64& pos) {
  switch (slot) {
    case kMakePopFile: return make_pop_file(c, pos);
    case kListAllEquilibria: return list_all_equilibria(c, pos);
    case kStoreAllWeights:
    case kRestoreAllWeights:
      // Weight sets belong to the editor; experiment files never hold them.
      if (c.mode == MonitorMode::compile) {
        st2err(1699, "QCOMPM", "ILLEGAL COMMAND");
        return CommandEnd::check;
      }
      return slot == kStoreAllWeights ? store_all_weights(c, pos) : restore_all_weights(c, pos);
    case kGraphicsPlot: return graphics_plot(c, pos);
    case kComment: return comment(c, pos);
    case kLabelData: return label_data(c, pos);
    case kTransferStartValues: return transfer_start_values(c, pos);
    case kFlushBuffer: return flush_buffer(c, pos);
    case kExperiment: return experiment(c, pos);
    case kSetWeight: return set_weight(c, pos);
    case kExport: return export_symbol(c, pos);
    case kImport: return import_symbol(c, pos);
    case kComputeAllEquilibria: return compute_all_equilibria(c, pos);
    case kSetAlternateCondition: return set_alternate_condition(c, pos);
    default: return std::nullopt;
  }
}

}  // namespace vn
