// The recorder's entries replace the engine's of the same names.
#include "diffusion/homogenization/scheme_recorder.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "diffusion/classic/library_entry.hpp"
#include "diffusion/homogenization/rova3_value_double.hpp"
#include "support/support.hpp"

namespace vn {
namespace testing {

// State shared by the entries below: tests set the answers and failures beforehand and read the
// log and the branch table afterwards.
SchemeRecorder scheme_recorder;

// The pointer aims into the branches vector, so adding or clearing a branch can invalidate it. An
// unknown number gives null.
RecordedBranch* SchemeRecorder::find(i64 number) {
  for (RecordedBranch& b : branches) {
    if (b.number == number) return &b;
  }
  return nullptr;
}

// Both qequil and the compute command of qequic come through here, so they share one count. The
// count rises before the test: with failing_equilibria = {2}, the first calculation passes and the
// second raises the error, whichever entry made it. A failing calculation is still logged.
void SchemeRecorder::equilibrium(const std::string& what) {
  log.push_back(what);
  ++equilibria;
  if (std::find(failing_equilibria.begin(), failing_equilibria.end(), equilibria) !=
      failing_equilibria.end()) {
    st1err(3, "EQUIL", "NO EQUILIBRIUM");
  }
}

}  // namespace testing

using testing::scheme_recorder;

namespace {

// The engine's own definition of the stand-in `self`.
template <class F>
F engine(F self) {
  return reinterpret_cast<F>(testing::library_entry(reinterpret_cast<void*>(self), "routine"));
}

}  // namespace

void qstart(std::string& line, i64& pos, i64 mode, Ws, Ws) {
  // The text is logged trimmed, so the untrimmed length is added at the end to keep the width of
  // the passed line visible.
  scheme_recorder.log.push_back("qstart " + std::string(trim_blanks(line)) + " " +
                                std::to_string(pos) + " " + std::to_string(mode) + " " +
                                std::to_string(line.size()));
}

void qequil(i64 mode, i64& result, Ws, Ws) {
  // The result is 0 even for a calculation set to fail; such a failure shows only through the
  // error that equilibrium raises.
  result = 0;
  scheme_recorder.equilibrium("qequil " + std::to_string(mode));
}

void init_branch(Ws, Ws, i64 t_condition, i64 t_constant, i64 p_condition, i64 p_constant,
                 const i64* element_is_axis, i64 discretization, i64 resolution,
                 const i64* phase_status, double t_value, double t_min, double t_max,
                 double p_value, double p_min, double p_max, double, const double* phase_amount,
                 const double* x_min, const double* x_max, i64& number, i64& err) {
  // An injected failure returns before a number is taken, so the table and the next branch number
  // stay as they were.
  if (scheme_recorder.init_branch_error != 0) {
    err = scheme_recorder.init_branch_error;
    scheme_recorder.log.push_back("init_branch failed");
    return;
  }
  // Two elements and two phases in the recorder's tests.
  testing::RecordedBranch b;
  // Numbers only go up and clear_branch does not give them back: after branches 1 and 2, clearing
  // 2 makes the next one 3.
  b.number = scheme_recorder.next_number++;
  // The positions in ints and reals are a contract with query_branch_properties, which reads them
  // back by index; change both together.
  b.ints = {t_condition, t_constant, p_condition, p_constant, discretization, resolution};
  b.reals = {t_value, t_min, t_max, p_value, p_min, p_max};
  b.axes = {element_is_axis[0], element_is_axis[1]};
  b.status = {phase_status[0], phase_status[1]};
  b.amount = {phase_amount[0], phase_amount[1]};
  b.x_min = {x_min[0], x_min[1]};
  b.x_max = {x_max[0], x_max[1]};
  scheme_recorder.branches.push_back(b);
  number = b.number;
  err = 0;
  scheme_recorder.log.push_back("init_branch " + std::to_string(number));
}

void init_function(Ws, Ws, std::string_view text, i64 branch, i64& err) {
  err = 0;
  const std::string trimmed(trim_blanks(text));
  // The branch must already be in the table, since the result of find is used directly. The text
  // is kept even when it is the one that fails, and that failure is raised through st1err while
  // err stays 0.
  scheme_recorder.find(branch)->texts.push_back(trimmed);
  scheme_recorder.log.push_back("init_function " + std::to_string(branch) + " " + trimmed);
  if (trimmed == scheme_recorder.failing_function) st1err(1, "INIT_FUNCTION", "BAD FUNCTION");
}

void phase_addition(Ws, Ws, i64 number, i64 phase, i64 set, double addition, i64& err) {
  // The injected code is returned, but the call is logged either way and the branch record is not
  // changed.
  err = scheme_recorder.phase_addition_error;
  scheme_recorder.log.push_back("phase_addition " + std::to_string(number) + " " +
                                std::to_string(phase) + " " + std::to_string(set) + " " +
                                std::to_string(addition));
}

void clear_branch(Ws, Ws, i64 number, i64& err) {
  auto& v = scheme_recorder.branches;
  const auto before = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& b) { return b.number == number; }),
          v.end());
  // The table size before and after tells whether anything was removed, so clearing an unknown
  // number, or the same one twice, gives error 1.
  err = v.size() == before ? 1 : 0;
  scheme_recorder.log.push_back("clear_branch " + std::to_string(number));
}

void set_ref_state(std::string_view element, std::string_view phase, double t, double p, Ws, Ws,
                   i64& err) {
  err = 0;
  scheme_recorder.log.push_back("set_ref_state " + std::string(element) + " " + std::string(phase) +
                                " " + std::to_string(t) + " " + std::to_string(p));
}

void query_number_of_branches(i64& n) { n = static_cast<i64>(scheme_recorder.branches.size()); }

void query_branch_numbers(i64* numbers) {
  // Numbers come in order of creation. The caller's array needs room for the count that
  // query_number_of_branches gives.
  for (const auto& b : scheme_recorder.branches) *numbers++ = b.number;
}

void query_branch_properties(i64 branch, i64& t_condition, i64& t_constant, i64& p_condition,
                             i64& p_constant, i64* element_is_axis, i64& discretization,
                             i64& resolution, i64& nr_of_functions, i64* phase_status,
                             double& t_value, double& t_min, double& t_max, double& p_value,
                             double& p_min, double& p_max, double& memory_allowance,
                             double* phase_amount, double* x_min, double* x_max, i64& err) {
  const testing::RecordedBranch* b = scheme_recorder.find(branch);
  // An unknown branch and one marked unreadable look the same to the caller: error 1, with the
  // other outputs untouched.
  if (b == nullptr || b->unreadable) {
    err = 1;
    return;
  }
  t_condition = b->ints[0];
  t_constant = b->ints[1];
  p_condition = b->ints[2];
  p_constant = b->ints[3];
  discretization = b->ints[4];
  resolution = b->ints[5];
  t_value = b->reals[0];
  t_min = b->reals[1];
  t_max = b->reals[2];
  p_value = b->reals[3];
  p_min = b->reals[4];
  p_max = b->reals[5];
  memory_allowance = 0.0;
  // This count tells the caller how much room query_branch_functions needs, 256 characters per
  // function.
  nr_of_functions = static_cast<i64>(b->texts.size());
  for (std::size_t k = 0; k < 2; ++k) {
    element_is_axis[k] = b->axes[k];
    x_min[k] = b->x_min[k];
    x_max[k] = b->x_max[k];
    phase_status[k] = b->status[k];
    phase_amount[k] = b->amount[k];
  }
}

void query_branch_functions(i64 branch, char* texts, i64& err) {
  const testing::RecordedBranch* b = scheme_recorder.find(branch);
  if (b == nullptr || b->texts_unreadable) {
    err = 7;
    return;
  }
  for (const std::string& t : b->texts) {
    // Texts are packed into blank-padded fields without separators: the second starts at offset
    // 256, the third at 512.
    const std::string field = fixed_width(t, 256);
    std::copy(field.begin(), field.end(), texts);
    texts += 256;
  }
}

void qequic(std::string& line, i64&, Ws, Ws, Ws, i64) {
  const std::string text(trim_blanks(line));
  // Only this exact command counts as an equilibrium calculation. It returns early, so
  // failing_command and the rova3_values log do not apply to it.
  if (text == "COMPUTE_EQUILIBRIUM;!") {
    scheme_recorder.equilibrium("qequic " + text);
    return;
  }
  scheme_recorder.log.push_back("qequic " + text);
  if (testing::rova3_values.armed) testing::rova3_values.log.push_back("qequic " + text);
  // The emptiness test is needed because find locates an empty text in every string, which would
  // make each command fail.
  if (!scheme_recorder.failing_command.empty() &&
      text.find(scheme_recorder.failing_command) != std::string::npos) {
    st1err(2, "QEQUIC", "COMMAND FAILED");
  }
}

void puttp(const double* tp, Ws w) {
  // The engine is reached only on request; otherwise the call is just logged, T before P.
  if (scheme_recorder.use_engine) return engine(&puttp)(tp, w);
  scheme_recorder.log.push_back("puttp " + std::to_string(tp[0]) + " " + std::to_string(tp[1]));
}

void qgvalf(std::string_view name, double& value, Ws a, Ws b) {
  if (scheme_recorder.use_engine) return engine(&qgvalf)(name, value, a, b);
  // The name is looked up as given, without trimming, and a name not in the table answers 0 rather
  // than an error.
  const auto it = scheme_recorder.values.find(std::string(name));
  value = it == scheme_recorder.values.end() ? 0.0 : it->second;
}

void qbensy(std::string& line, i64& pos, i64 mode, Ws a, Ws b) {
  if (scheme_recorder.use_engine) return engine(&qbensy)(line, pos, mode, a, b);
  scheme_recorder.log.push_back("qbensy " + std::to_string(mode) + " " +
                                std::string(trim_blanks(line)));
}

void gsela(std::string_view name, i64& index, Ws w) {
  if (scheme_recorder.use_engine) return engine(&gsela)(name, index, w);
  const auto it = scheme_recorder.elements.find(std::string(trim_blanks(name)));
  // Unlike qgvalf, an unknown name raises an error here, and index keeps its old value.
  if (it == scheme_recorder.elements.end()) {
    st1err(1, "GSELA", "NO SUCH ELEMENT");
    return;
  }
  index = it->second;
}

void gselb(std::string& name, i64 index, Ws w) {
  if (scheme_recorder.use_engine) return engine(&gselb)(name, index, w);
  // The map is searched by value. An index that no element has leaves name unchanged; a match is
  // padded to the width name already had.
  for (const auto& [text, number] : scheme_recorder.elements) {
    if (number == index) name = fixed_width(text, name.size());
  }
}

void gsspb(std::string& name, i64 index, Ws) {
  name = fixed_width("SP" + std::to_string(index), 24);
}
// As the engine's: the name fills the text to its width, an empty text
// to the name's own 24 characters.
void gsphb(std::string& name, i64 phase, Ws) {
  const auto it = scheme_recorder.phase_names.find(phase);
  name = fixed_width(
      it != scheme_recorder.phase_names.end() ? it->second : "PH" + std::to_string(phase),
      name.empty() ? 24 : name.size());
}

void getnosl(i64& nsub, i64 phase, Ws w) {
  if (scheme_recorder.use_engine) return engine(&getnosl)(nsub, phase, w);
  // This is the same count gsphs returns as nsub, so arrays sized from it fit the sublattices
  // filled there.
  nsub = static_cast<i64>(scheme_recorder.sites.size());
}

void gsphs(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
           double* sites, double* sums, Ws w) {
  if (scheme_recorder.use_engine) {
    return engine(&gsphs)(phase, set, nsub, counts, species, fractions, sites, sums, w);
  }
  const testing::SchemeRecorder& r = scheme_recorder;
  nsub = static_cast<i64>(r.sites.size());
  // Species and fractions are flat across the sublattices, so this position is not reset between
  // them. Constituents {1, 2} and {3} give counts 2 and 1, species 1, 2, 3 and fractions 0.5, 0.5,
  // 1. There must be a constituent list for each site ratio.
  std::size_t at = 0;
  for (std::size_t l = 0; l < r.sites.size(); ++l) {
    sites[l] = r.sites[l];
    counts[l] = static_cast<i64>(r.constituents[l].size());
    for (const i64 sp : r.constituents[l]) {
      species[at] = sp;
      fractions[at++] = 1.0 / static_cast<double>(r.constituents[l].size());
    }
  }
  sums[0] = sums[1] = sums[2] = 0.0;
}

bool dczvsp(i64 isp, i64 phase, Ws w) {
  if (scheme_recorder.use_engine) return engine(&dczvsp)(isp, phase, w);
  const auto& z = scheme_recorder.zero_volume;
  // The phase plays no part here: a listed species has zero volume in whichever phase is asked
  // about.
  return std::find(z.begin(), z.end(), isp) != z.end();
}

void dgtvol(i64 phase, double& v, std::span<const double> y, Ws w) {
  if (scheme_recorder.use_engine) return engine(&dgtvol)(phase, v, y, w);
  // One molar volume answers for any phase and composition, so volumes do not vary with y unless
  // the engine is used.
  v = scheme_recorder.molar_volume;
}

}  // namespace vn
