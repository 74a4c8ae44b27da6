// The prompt that reads a piecewise function of time or temperature, or a
// region's matrix function, from the console or a command line and stores
// it as a chain of range records (read_function_ranges). The entry fixes
// the kind stored, the limits asked and the expression's variables.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "database/function_ranges.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The matrix function's variable tables: two names a phase record.
constexpr i64 kMatrixPhases = 8;

// The variables of the matrix function of region lrg: per phase record in
// chain order L<index>L<set> and V<index>V<set> inside, L(name#set) and
// V(name#set) in the prompt; blank for a diffusion-none phase. False with
// the error set when the region holds more phase records than the tables.
bool matrix_variables(i64 lrg, Ws iw, Ws rez, std::vector<std::string>& names,
                      std::vector<std::string>& shown) {
  names.clear();
  shown.clear();
  for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kFirstPhase])) {
    if (static_cast<i64>(names.size()) >= 2 * kMatrixPhases) {
      st2err(1234, "DPRMP4", "TOO MANY PHASES IN REGION");
      return false;
    }
    const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
    const i64 set = PhaseView(iw, lap)[phrec::kSet];
    const bool none = igpmod(iph, rez) == 3;
    reserr();
    if (none) {
      names.insert(names.end(), 2, std::string(" "));
      shown.insert(shown.end(), 2, std::string(" "));
      continue;
    }
    std::string pname(24, ' ');
    gsphb(pname, iph, rez);
    reserr();
    const std::string index = std::to_string(iph);
    const std::string digit = std::to_string(set);
    const std::string inner = std::string(trim_blanks(pname)) + "#" + digit;
    names.push_back("L" + index + "L" + digit);
    names.push_back("V" + index + "V" + digit);
    shown.push_back("L(" + inner + ")");
    shown.push_back("V(" + inner + ")");
  }
  return true;
}

// The matrix function first drops the region's old chain and takes its
// variables from the region's phases; the ranges are read as for every
// other function.
void prompt_body(const RangePrompt& entry, std::string_view name, std::string& line, i64& pos,
                 i64 link, i64 lrg, Ws iw, Ws rez) {
  reserr();
  std::vector<std::string> names = entry.names;
  std::vector<std::string> shown = entry.names;
  const bool matrix = entry.limits == RangeLimits::matrix;
  if (matrix) {
    if (lrg <= 0) {
      st1err(1234, "DPRMP4", "NO REGION");
      return;
    }
    ddlrrv(RegionView(iw, lrg)[regrec::kMatrixFunction], iw);
    if (!matrix_variables(lrg, iw, rez, names, shown)) return;
    link = lrg + regrec::kMatrixFunction;
  }

  read_function_ranges(entry, name, std::move(names), std::move(shown), line, pos, link, iw, rez);
}

const RangePrompt& entry_of(i64 kind) {
  static const std::array<RangePrompt, 6> entries = {
      RangePrompt{0, RangeLimits::temperature, {"T", "P", "TIME"}},
      RangePrompt{1, RangeLimits::time, {"T", "P", "TIME"}},
      RangePrompt{2, RangeLimits::time, {"TIME"}},
      RangePrompt{4, RangeLimits::time, {"H0", "TIME"}},
      RangePrompt{5, RangeLimits::time, {"TIME", "X"}},
      RangePrompt{0, RangeLimits::matrix, {}},
  };
  switch (kind) {
    case 0:
      return entries[0];
    case 1:
      return entries[1];
    case 2:
      return entries[2];
    case 4:
      return entries[3];
    case 5:
      return entries[4];
    default:
      return entries[5];
  }
}

}  // namespace

void dprmpt(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw, Ws /*rez*/) {
  prompt_body(entry_of(0), name, line, pos, link, 0, iw, iw);
}

void dprmp2(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(1), name, line, pos, link, 0, iw, iw);
}

void dprmp3(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(2), name, line, pos, link, 0, iw, iw);
}

void dprmp5(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(4), name, line, pos, link, 0, iw, iw);
}

void dprmp6(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(5), name, line, pos, link, 0, iw, iw);
}

void dprmp4(std::string_view name, std::string& line, i64& pos, i64 lrg, i64 link, Ws iw, Ws rez) {
  prompt_body(entry_of(-1), name, line, pos, link, lrg, iw, rez);
}

}  // namespace vn
