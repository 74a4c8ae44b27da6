// The one entry through which a graphical host gets the post-processor's
// current diagram: curve data with labels, drawing primitives, an EXP file
// or the diffusion diagram. It owns the life of the in-memory diagram.
#include <cmath>
#include <string>

#include "post/diagram_export.hpp"
#include "post/diagram_texts.hpp"
#include "post/diffusion_diagram.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/drawing_layer.hpp"
#include "post/outside_services.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

// The pointer pstlcp in here may be null; diffusion_diagram tests it before the call and raises an
// error in its place.
DiffusionCurveHooks diffusion_curve_hooks;

using namespace rova3_post_t;

namespace {

constexpr i64 kExpUnit = 66;
constexpr double kSmallRange = 1e-20;

// Tests the error state, writing a pending error once.
bool failed() {
  i64 code = 0;
  return sg1err(code);
}

// The pointer to the first freeze-in curve lives in the curve builder, outside this tree, so it is
// cleared here as well; otherwise it would outlast the curves it pointed to.
void fresh_structure() {
  deallocate_precord(root);
  deallocate_calc_info(pcalcinfo);
  root = new precord{};
  pcalcinfo = new calc_info{};
  first_freeze_in_curve() = nullptr;
}

i64 address(const void* p) { return static_cast<i64>(reinterpret_cast<std::uintptr_t>(p)); }

// Undoes the Scheil marking whatever way the call ends.
struct ScheilMarking {
  ScheilMarking(bool on) {
    if (on) {
      shcmod.scheil = 1;
      cscheil.scheil_on = -1;
    }
  }
  // Both flags are cleared even when the constructor was given false and set nothing, so no
  // marking outlives a call.
  ~ScheilMarking() {
    cscheil.scheil_on = 0;
    shcmod.scheil = 0;
  }
  ScheilMarking(const ScheilMarking&) = delete;
  ScheilMarking& operator=(const ScheilMarking&) = delete;
};

// False means an error was met. The order matters: the data must be in the structure before they
// are sorted, and the labels are placed last, within the ranges the earlier steps have settled.
bool curve_build(DiagramRange& r, Ws rova3, Ws rez, Ws scratch, Ws post) {
  post_get_data(r.x_min, r.x_max, r.y_min, r.y_max, rova3, rez, scratch, post);
  if (failed()) return false;
  set_c_string_pointers(root, rez);
  np3ups(r.x_min, r.x_max, r.y_min, r.y_max, post);
  // A diagram without curves counts as success, and the sorting and labelling steps are passed
  // over.
  if (root->first == nullptr) return true;
  post_sort_data(r.x_min, r.x_max, r.y_min, r.y_max, rova3);
  if (failed()) return false;
  remove_rnone_data();
  label_number_line();
  if (failed()) return false;
  post_make_labels(rova3, rez, post, r.x_min, r.x_max, r.y_min, r.y_max);
  if (failed()) return false;
  // Rounding noise at a range end becomes a true zero: 3e-21 is set to 0, while 1e-20 itself
  // stays, because the test is strict.
  for (double* v : {&r.x_min, &r.x_max, &r.y_min, &r.y_max})
    if (std::fabs(*v) < kSmallRange) *v = 0.0;
  return true;
}

bool primitives(Ws post) {
  p3zini();
  if (failed()) return false;
  p3zmak(post);
  return !failed();
}

bool diffusion_diagram(Ws rova3, Ws rez, Ws scratch, Ws post, Ws diffusion) {
  i64 mode = 0, unit = 0, valid = 0;
  if (diffusion_curve_hooks.pstlcp != nullptr) {
    diffusion_curve_hooks.pstlcp(post, diffusion, rez, rova3, scratch, mode, unit, valid);
  } else {
    st2err(1001, "PSTLCP", "NO DATA TO PLOT");
  }
  if (failed()) return false;
  vok_post_make_structure(diffusion, rova3, rez, post, scratch);
  // Errors left by the structure step are dropped here, since the first test in primitives would
  // otherwise take them for a failure of its own.
  reserr();
  return primitives(post);
}

void exp_file(const DiagramRange& r, std::string_view name, Ws rova3, Ws rez, Ws post) {
  mlopen(kExpUnit, trim_blanks(name), "exp", 0, 0, 0);
  if (failed()) return;
  post_make_expfile_header(kExpUnit, r.x_min, r.x_max, r.y_min, r.y_max, rova3, rez, post);
  post_make_expfile_labels(kExpUnit);
  post_make_expfile(kExpUnit, r.x_min, r.x_max, r.y_min, r.y_max, rova3, rez, post);
  unit_close(kExpUnit);
}

}  // namespace

DiagramRange& diagram_range() {
  // The range outlives the call, which lets mode 3 write a file with the limits an earlier mode 1
  // or 4 found.
  static DiagramRange r;
  return r;
}

// Modes 1 and 4 build curves, 2 and 4 primitives, 5 the diffusion diagram, and 3 writes a file
// from what is already in memory. The five results are addresses carried as integers, with 0 for a
// missing part; after a failed build all five are 0.
extern "C" void posttv2(i64* mode_in, i64* first_curve, i64* first_label, i64* first_primitive,
                        i64* calc_information, i64* plot_settings, const char* file_name,
                        i64* rova3_words, i64* rez_words, i64* scratch_words, i64* post_words,
                        i64* diffusion_words, i64 file_name_length) {
  const Ws rova3(rova3_words), rez(rez_words), scratch(scratch_words), post(post_words),
      diffusion(diffusion_words);
  const i64 mode = *mode_in;
  const i64 pd = post[psth::kPlotRecord];
  const ScheilMarking marking(pd > 0 && post[pd + plw::kScheilPlot] != 0);
  // An error left over from before is written and cleared, so that later tests see just what this
  // call raises.
  if (failed()) reserr();
  *first_curve = *first_label = *first_primitive = *calc_information = *plot_settings = 0;

  if (root == nullptr) {
    deallocate_calc_info(pcalcinfo);
    root = new precord{};
    pcalcinfo = new calc_info{};
  } else if (mode == 1 || mode == 2 || mode == 4 || mode == 5) {
    // Mode 4 starts afresh like modes 1 and 2: appending to lists that the
    // clean-up of the earlier build has already released would lose them.
    fresh_structure();
  }
  DiagramRange& range = diagram_range();
  if (mode == 1 || mode == 4) {
    if (!curve_build(range, rova3, rez, scratch, post)) return;
  }
  if (mode == 2 || mode == 4) {
    if (!primitives(post)) return;
  }
  if (mode == 5) {
    if (!diffusion_diagram(rova3, rez, scratch, post, diffusion)) return;
  }
  if (mode == 3) {
    const std::string_view name(file_name != nullptr ? file_name : "",
                                file_name != nullptr ? static_cast<std::size_t>(std::max<i64>(file_name_length, 0)) : 0);
    exp_file(range, name, rova3, rez, post);
    // Mode 3 hands back no addresses: the five results keep the zeros set at the start.
    return;
  }
  create_plot_settings_info_structure(post);
  // The host borrows these structures: the next call with mode 1, 2, 4 or 5 releases them.
  if (root->first != nullptr) *first_curve = address(root->first);
  if (root->labels != nullptr) *first_label = address(root->labels);
  if (root->exps != nullptr) *first_primitive = address(root->exps);
  if (pcalcinfo != nullptr) *calc_information = address(pcalcinfo);
  if (root->settings != nullptr) *plot_settings = address(root->settings);
}

}  // namespace vn
