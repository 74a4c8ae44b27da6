#include "diffusion/console/global_conditions.hpp"

#include <array>

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kGlobal = 1;
constexpr i64 kPressure = 1;
constexpr i64 kTemperature = 2;

// The global function record whose one-character name is `name`, 0 when
// none.
i64 find_function(std::string_view name, Ws iw) {
  for (i64 f = iw[dws::kFunctions]; f > 0; f = iw[f + 1]) {
    std::string stored(1, ' ');
    loadc(1, iw.at(f + funcrec::kName), stored);
    if (name == stored) return f;
  }
  return 0;
}

}  // namespace

void dmscnd(std::string& line, i64& pos, i64, i64, i64, Ws iw, Ws, Ws, Ws) {
  std::string answer(24, ' ');
  gparcd("GLOBAL OR BOUNDARY CONDITION ", line, pos, 1, answer, "GLOBAL", filhlp);
  if (error_pending()) return;
  if (pos >= 0 && static_cast<std::size_t>(pos) < line.size()) {
    std::string rest = to_upper(line.substr(static_cast<std::size_t>(pos)));
    line.replace(static_cast<std::size_t>(pos), rest.size(), rest);
  }
  static const std::array<std::string, 2> kinds = {fixed_width("GLOBAL", 8),
                                                   fixed_width("BOUNDARY", 8)};
  i64 last = 0;
  const i64 kind = ncomp2(to_upper(trim_blanks(answer)), kinds.data(), 2, last);
  if (kind != 1 && kind != 2) {
    st2err(1709, "DMSCND", "NON-VALID CONDITION");
    return;
  }
  if (kind != kGlobal) {
    st2err(1234, "DMSCND", "CONDITION NOT AVAILABLE");
    return;
  }
  std::string variable(24, ' ');
  gparcd("VARIABLE :", line, pos, 1, variable, "NONE", filhlp);
  if (error_pending()) return;
  variable = to_upper(trim_blanks(variable));
  static const std::array<std::string, 4> variables = {
      fixed_width("P", 22), fixed_width("T", 22), fixed_width("Q", 22),
      fixed_width("TIME_TEMPERATURE_PAIRS", 22)};
  const i64 which = ncomp2(variable, variables.data(), 4, last);
  if (which < 1) {
    st2err(1709, "DMSCND", "NON-VALID VARIABLE");
    return;
  }
  if (which != kPressure && which != kTemperature) {
    st2err(1234, "DMSCND", "CONDITION NOT AVAILABLE");
    return;
  }
  const std::string name = which == kPressure ? "P" : "T";
  i64 f = find_function(trim_blanks(variable), iw);
  if (f > 0) {
    ddlrrs(f + funcrec::kFirstRange, iw);
    if (error_pending()) return;
  } else {
    dtake(f, funcrec::kWords, iw);
    if (error_pending()) return;
    storc(1, iw.at(f + funcrec::kName), name);
    i64 link = dws::kFunctions;
    while (iw[link] > 0) link = iw[link] + 1;
    iw[link] = f;
  }
  if (which == kPressure) {
    dprmp3(name, line, pos, f + funcrec::kFirstRange, iw);
  } else {
    dprmp6(name, line, pos, f + funcrec::kFirstRange, iw);
  }
}

}  // namespace vn
