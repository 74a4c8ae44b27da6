// The curve builder of a diffusion diagram: reads the store file entry by
// entry into the diffusion workspace and has the axes' curves of the plot
// condition collected into the plot-data blocks, time step by time step.
// A diagram larger than the blocks goes chunk by chunk to a dump file.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/scratch_phase_records.hpp"
#include "diffusion/data/store_entry_check.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/post/axis_curves.hpp"
#include "diffusion/post/curve_output.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "post/post_records.hpp"
#include "support/diffusion_files.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_file_entries.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "plot/diffusion_store_file.hpp"

namespace vn {

namespace {

constexpr i64 kStoreList = 3;
// The error a question gets when the input has ended.
constexpr i64 kEndOfInputCode = 1040;
constexpr i64 kMostTimeSteps = kPlotGroups;
constexpr i64 kDumpNameChars = 32;
constexpr i64 kMostAnswers = 100;
constexpr i64 kMostEntries = 1'000'000;
constexpr i64 kTableMode = kCurveTableMode;
constexpr i64 kPlotMode = kCurvePlotMode;
constexpr i64 kExpMode = kCurveExpMode;

// The value counts of the Y and Z areas (X: pstv4.count).
i64 y_count = 0, z_count = 0;

void clear_curve_points() {
  pstv3.points = {};
}

struct Builder {
  Ws post, iw, rez, p3;
  i64& mode;
  i64& unit;
  i64& valid;
  i64 progress[2] = {0, 0};
  i64 steps = 0;
  bool dumping = false;
  i64 dump_unit = 0;
  i64 chunks = 0;
  bool values_full = false;
  std::vector<i64> copy;

  bool z_on() const {
    const i64 z = post[psth::kZAxis];
    return z > 0 && post[z + paw::kInUse] == 1;
  }

  // The curves of one axis for time step s; false when the step ends.
  enum class Axis { done, dropped, full, stop };
  Axis axis(int which, i64 s) {
    const i64 record = post[which == 0 ? psth::kXAxis : which == 1 ? psth::kYAxis : psth::kZAxis];
    i64* count = which == 0 ? &pstv4.count : which == 1 ? &y_count : &z_count;
    std::string* labels = which == 0 ? pstv4.x_names.data()
                                     : which == 1 ? pstv4.y_names.data() : pstv4.z_names.data();
    i64& blocks = (which == 0 ? pstv2.x_columns : which == 1 ? pstv2.y_columns : pstv2.z_columns)[s];
    RealBlock<kPlotRegionValues>& values = which == 0 ? pstv1.x : which == 1 ? pstv1.y : pstv1.z;
    AxisCurveStore store{values.at(1), &pstv3.points[(s - 1) * kPlotLinesPerGroup + 1],
                         blocks, *count, labels};
    std::array<i64, stvdesc::kWords + 1> desc{};
    for (i64 k = 1; k <= stvdesc::kWords; ++k)
      desc[static_cast<std::size_t>(k)] = post[record + dpaxis::kDescriptor + k];
    i64 status = 0;
    pstaxv(status, record, progress, post[record + paw::kVariableCode], desc.data(), store, iw, post,
           rez, p3);
    if (error_pending()) {
      if (fel1.code != 1001) return Axis::stop;
      reserr();
      return Axis::dropped;
    }
    if (status == -1) return Axis::full;
    return Axis::done;
  }

  enum class Step { next, finish, overflow, stop };
  Step evaluate(i64 s, i64& remembered) {
    progress[0] = 0;
    remembered = progress[1];
    bool all_values = false;
    for (int which = 0; which < (z_on() ? 3 : 2); ++which) {
      progress[1] = remembered;
      const Axis a = axis(which, s);
      if (a == Axis::stop) return Step::stop;
      // More condition values than a diagram holds: the curves of the
      // first ones are kept and the diagram ends here.
      if (a == Axis::full && progress[1] >= AxisCurveStore::kMostCurves) {
        all_values = true;
        continue;
      }
      if (a == Axis::full) return Step::overflow;
      if (a == Axis::dropped || (which == 0 && progress[0] == -2)) {
        // The time step gives nothing: dropped.
        for (i64 c = 1; c <= kPlotLinesPerGroup; ++c) pstv3.points[(s - 1) * kPlotLinesPerGroup + c] = 0;
        --steps;
        return Step::next;
      }
    }
    pstv3.lines[s] = progress[1] - remembered;
    if (all_values) {
      values_full = true;
      return Step::finish;
    }
    if (progress[0] == -1) progress[1] = 0;
    return progress[0] == -1 || progress[0] == -3 ? Step::next : Step::finish;
  }

  // The dump file of an overflowing diagram: the output unit for
  // "SCREEN" or no name, else a new (or overwritten) file name.exp.
  bool ask_dump_unit() {
    std::string line(256, ' ');
    for (i64 guard = 0; guard < kMostAnswers; ++guard) {
      std::string answer(256, ' ');
      i64 pos = static_cast<i64>(line.size());
      gparc("Give dump file name :", line, pos, 1, answer, "SCREEN", nohelp);
      if (error_pending()) {
        if (fel1.code == kEndOfInputCode) return false;
        reserr();
        continue;
      }
      const std::string name(trim_blanks(answer));
      const std::string head = name.substr(0, std::min<std::size_t>(name.size(), 5));
      if (name.empty() || head == "SCREE" || head == "scree" || head == "Scree") {
        dump_unit = output_unit();
        store_dump_name("SCREEN");
        return true;
      }
      const std::string path = expand_file_name(name, "exp");
      std::error_code ec;
      if (std::filesystem::exists(path, ec)) {
        std::string overwrite(24, ' ');
        i64 p = static_cast<i64>(line.size());
        gparc("FILE EXISTS, OVERWRITE (Y OR N) ", line, p, 1, overwrite, "N", nohelp);
        if (error_pending()) {
          if (fel1.code == kEndOfInputCode) return false;
          reserr();
          continue;
        }
        const std::string_view y = trim_blanks(overwrite);
        if (y.empty() || (y[0] != 'Y' && y[0] != 'y')) continue;
      }
      const i64 u = next_file_unit();
      if (!unit_open(u, path, UnitAccess::write)) {
        unit_write_line(output_unit(), concat({" CANNOT OPEN FILE ", path}));
        continue;
      }
      dump_unit = u;
      store_dump_name(name);
      return true;
    }
    st2err(1000, "PSTLCP", "NO DUMP FILE");
    return false;
  }
  void store_dump_name(std::string_view name) {
    const i64 record = post[psth::kExpFiles];
    if (record > 0) storc(kDumpNameChars, post.at(record), fixed_width(name, kDumpNameChars));
  }

  void limits() {
    double zmin = 0.0, zmax = 0.0;
    psmnmx(post[psth::kXAxis], pstv5.x_min, pstv5.x_max, post[psth::kYAxis], pstv5.y_min, pstv5.y_max,
           post[psth::kZAxis], zmin, zmax, 0, post);
  }

  // Overflow at time step s: the steps before it are a complete chunk.
  bool overflow(i64 s) {
    valid = 0;
    if (mode != kTableMode && !dumping) {
      if (mode == kPlotMode) {
        mode = kExpMode;
        unit_write_line(output_unit(), " TOO MUCH DATA: Must dump data on file");
        if (!ask_dump_unit()) return false;
      } else {
        dump_unit = unit;
      }
      unit = dump_unit;
      dumping = true;
    }
    pstv3.groups = s - 1;
    if (mode == kExpMode) limits();
    write_chunk();
    clear_curve_points();
    progress[0] = 0;
    pstv4.count = y_count = z_count = 0;
    steps = 1;
    pstv3.groups = steps;
    return true;
  }
  // A complete chunk to the dump unit (or the table unit); the EXP header
  // goes with the first chunk only.
  void write_chunk() {
    write_collected_curves(post, mode, unit, chunks == 0);
    ++chunks;
  }

  void open_store() {
    unit_close(vokfil.unit);
    fsopen(vokfil.unit, trim_blanks(vokfil.store_file), kStoreFileType);
    vokfil.read_position = 0;
  }
  // The next entry into the diffusion workspace, checked first; false at
  // the end of the file or on an error.
  bool read_entry(i64& read_mode, i64& flag) {
    i64 used = 0;
    const i64 held = iw[freelist::kWorkspaceSize];
    const i64 capacity = held > 0 ? held : dws::kWords;
    if (!read_entry_in_use(vokfil.unit, kStoreList, read_mode, flag, capacity, copy, used)) return false;
    if (static_cast<i64>(copy.size()) > capacity ||
        !diffusion_store_entry_fits(Ws(copy.data()), static_cast<i64>(copy.size()))) {
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      return false;
    }
    std::copy(copy.begin(), copy.end(), iw.at(1));
    pstiwk.phase_structure_read = 0;
    return true;
  }

  void collect() {
    clear_curve_points();
    pstv3.groups = 0;
    pstv4.count = y_count = z_count = 0;
    open_store();
    if (error_pending()) {
      unit_close(vokfil.unit);
      return;
    }
    bool positive = true;
    i64 read_mode = 0;
    bool finished = false;
    for (i64 guard = 0; guard < kMostEntries && !finished; ++guard) {
      i64 flag = 0;
      if (!read_entry(read_mode, flag)) {
        unit_close(vokfil.unit);
        if (error_pending()) return;
        txtell(std::string(11, ' '));
        if (progress[0] == -2) {
          st2err(1000, "PSTLCP", "TIME IS OUTSIDE INTEGRATED RANGE");
          return;
        }
        break;
      }
      if (iw[dws::kFirstTimeStep] == 0 || flag != 0) continue;
      ++steps;
      if (steps % 2 == 0) {
        txtell(positive ? "WORKING ..." : "working ...");
        positive = !positive;
      }
      i64 remembered = progress[1];
      if (steps >= kMostTimeSteps) {
        if (!overflow(steps)) return;
        progress[1] = remembered;
      }
      pstv3.groups = steps;
      Step result = evaluate(steps, remembered);
      if (result == Step::overflow) {
        if (!overflow(steps)) return;
        progress[1] = remembered;
        pstv3.groups = steps;
        result = evaluate(steps, remembered);
        // A single time step that does not fit an empty chunk.
        if (result == Step::overflow) {
          unit_close(vokfil.unit);
          st2err(1000, "PSTLCP", "TOO MUCH DATA IN ONE TIME STEP");
          return;
        }
      }
      pstv3.groups = steps;
      if (result == Step::stop) {
        unit_close(vokfil.unit);
        return;
      }
      finished = result == Step::finish;
    }
    unit_close(vokfil.unit);
    if (values_full) {
      unit_write_line(output_unit(),
                      concat({" CURVE STORE FULL: ONLY THE FIRST ", std::to_string(AxisCurveStore::kMostCurves),
                              " VALUES OF THE PLOT CONDITION ARE USED"}));
    }
    finish();
  }

  void finish() {
    if (mode == kTableMode) {
      valid = 1;
      write_chunk();
      return;
    }
    if (!dumping) valid = 1;
    limits();
    if (dumping) {
      write_chunk();
      if (dump_unit != output_unit()) unit_close(dump_unit);
    }
  }
};

}  // namespace

void pstlcp(Ws post, Ws diffusion, Ws rez, Ws rova3, Ws /*scratch*/, i64& mode, i64& unit,
            i64& valid) {
  if (valid == 1) {
    // The output of a complete collection.
    write_collected_curves(post, mode, unit, true);
    return;
  }
  if (diffusion.data() == nullptr) {
    st2err(1001, "PSTLCP", "NO DATA TO PLOT");
    return;
  }
  Builder b{post, diffusion, rez, rova3, mode, unit, valid, {0, 0}, 0, false, 0, 0, false, {}};
  b.collect();
}

namespace {

bool register_diffusion_curve_hooks() {
  diffusion_curve_hooks.pstlcp = pstlcp;
  return true;
}

const bool diffusion_curve_hooks_registered = register_diffusion_curve_hooks();

}  // namespace

}  // namespace vn
