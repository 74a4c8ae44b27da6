/*
 * Puts one condition per element on the equilibrium of an outer boundary and takes them off again.
 * Setting and removing walk the same element list, classify each entry with the same test and
 * build the variable's text the same way, so a removal names exactly the variable that was set. A
 * closed entry holds the value read at the boundary's grid point, while an activity entry is
 * evaluated anew from its time function. The entry points differ only in whether closed entries
 * use mole fractions or amounts and in how strictly removal reacts to errors. Failures travel
 * through the shared error state, which callers must test afterwards.
 */
#include "diffusion/interface/boundary_conditions.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/outside_services.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/variable_text_writers.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

namespace {

constexpr i64 kText = 128;

enum class Kind { none, closed, activity };

// The kind is stored as a real and cut towards zero, so 0.9 gives none, 1.0 and 1.7 give closed,
// and 2.0 gives activity. Negative values from -1 downwards also count as activity.
Kind kind_of(i64 lc3, i64 k, Ws iw) {
  const double v = loadr1(iw[lc3 + k]);
  const i64 t = static_cast<i64>(std::trunc(v));
  return t == 0 ? Kind::none : t == 1 ? Kind::closed : Kind::activity;
}

// The closed-system variable of element iel: X(phase,element), or N(element)
// in second-matrix mode.
std::string closed_text(bool amounts, i64 lap, i64 iel, Ws iw, Ws p3, Ws rez) {
  // The writers fill a blank text of fixed width from the 1-based position pos, so the padding has
  // to be trimmed before the text can serve as a condition.
  std::string text(kText, ' ');
  i64 pos = 1;
  if (amounts) {
    dtnwrt(iel, text, pos, iw, p3, rez);
  } else {
    dxwrt(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], iel, text, pos, iw, p3, rez, kText);
  }
  return std::string(trim_blanks(text));
}

void echo(std::string_view text, double value) {
  if (vokdbg.level > 0) write_list(output_unit(), {text, value});
}

// Returns at the first error and leaves the conditions set up to then in place. Entries with a
// missing element or kind none are passed over and get no condition.
void set_conditions(bool amounts, i64 lrg, i64 lap, i64 r, i64 lc2, i64 lc3, i64 elements, i64 ipt,
                    std::span<const double> tpa, Ws iw, Ws p3, Ws rez) {
  std::vector<double> yf(static_cast<std::size_t>(kConversionSpecies), 0.0);
  std::vector<double> x(static_cast<std::size_t>(kConversionSpecies), 0.0);
  bool loaded = false;
  for (i64 k = 1; k <= iw[r + condrec::kCount]; ++k) {
    const i64 iel = iw[elements + k];
    if (iel == kMissingInt) continue;
    const Kind kind = kind_of(lc3, k, iw);
    if (kind == Kind::none) continue;
    std::string text;
    double value = 0.0;
    if (kind == Kind::closed) {
      // The composition is read once, at the first closed entry, and reused by the later ones; a
      // boundary with activities only never reads it.
      if (!loaded) {
        if (amounts) {
          dctauc(lrg, ipt, x.data(), iw, p3, rez);
        } else {
          // The order matters: the site fractions of the grid point go into REZ first, because the
          // mole fractions are then derived from the constitution REZ holds.
          dlyfw(lrg, lap, ipt, yf.data(), iw);
          if (error_pending()) return;
          i64 set = iw[lap + phrec::kSet];
          gspyf(iw[lap + phrec::kPhase], set, yf.data(), rez);
          if (error_pending()) return;
          gsgxf(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], x.data(), rez);
        }
        if (error_pending()) return;
        loaded = true;
      }
      text = closed_text(amounts, lap, iel, iw, p3, rez);
      if (error_pending()) return;
      // Elements are numbered from 1 and x from 0, so element 3 reads x[2]. An element outside the
      // table gets the value 0 instead of reading past the end.
      const i64 slot = iel - 1;
      value = slot >= 0 && slot < kConversionSpecies ? x[static_cast<std::size_t>(slot)] : 0.0;
    } else {
      const std::string name = rez_element_name(iel, rez);
      if (error_pending()) return;
      text = concat({"ACR(", name, ")"});
      i64 lpos = lc2 + k;
      // The function of time sees temperature, pressure and time in this order, with a fourth
      // variable held at 0.
      const std::array<double, 4> vars = {tpa[0], tpa[1], tpa[2], 0.0};
      drtmpt(lpos, vars, value, iw);
      if (error_pending()) return;
    }
    echo(text, value);
    dscond(text, value, p3, rez);
    if (error_pending()) return;
  }
}

// Takes back the conditions; with `tested` the first failing line returns.
bool reset_conditions(bool amounts, i64 lap, i64 r, i64 lc3, i64 elements, bool tested, Ws iw, Ws p3,
                      Ws ws2, Ws rez) {
  // The entries skipped here must be the ones set_conditions skips; otherwise a condition would
  // stay behind or one that was never set would be removed.
  for (i64 k = 1; k <= iw[r + condrec::kCount]; ++k) {
    const i64 iel = iw[elements + k];
    if (iel == kMissingInt) continue;
    const Kind kind = kind_of(lc3, k, iw);
    if (kind == Kind::none) continue;
    std::string text;
    if (kind == Kind::closed) {
      text = closed_text(amounts, lap, iel, iw, p3, rez);
    } else {
      text = concat({"ACR(", rez_element_name(iel, rez), ")"});
    }
    // Without `tested` an error neither ends the loop nor is cleared, so the remaining conditions
    // are still taken back.
    if (tested && error_pending()) return false;
    const bool ok =
        run_rova3_line(concat({rova3_command::kSetCondition, " ", text, "=NONE;!"}), p3, ws2, rez);
    if (tested && !ok) return false;
  }
  return true;
}

}  // namespace

void dsetbc(i64 lrg, i64 lap, i64 r, i64, i64 lc2, i64 lc3, i64 elements, i64 ipt, std::string&,
            std::span<const double> tpa, Ws iw, Ws p3, Ws, Ws rez) {
  set_conditions(false, lrg, lap, r, lc2, lc3, elements, ipt, tpa, iw, p3, rez);
}

void dsttbc(i64 lrg, i64 lap, i64 r, i64, i64 lc2, i64 lc3, i64 elements, i64 ipt, std::string&,
            std::span<const double> tpa, Ws iw, Ws p3, Ws, Ws rez) {
  set_conditions(true, lrg, lap, r, lc2, lc3, elements, ipt, tpa, iw, p3, rez);
}

// Removal goes through the whole list whatever fails, and the result is dropped.
void drstbc(i64, i64 lap, i64 r, i64, i64, i64 lc3, i64 elements, i64, std::string&,
            std::span<const double>, Ws iw, Ws p3, Ws ws2, Ws rez) {
  reset_conditions(false, lap, r, lc3, elements, false, iw, p3, ws2, rez);
}

// Stricter than drstbc: after the first failure it stops, and the condition on the sum of the
// amounts is left alone. That sum is removed last, after the single amounts and activities.
void drttbc(i64, i64 lap, i64 r, i64, i64, i64 lc3, i64 elements, i64, std::string& line,
            std::span<const double>, Ws iw, Ws p3, Ws ws2, Ws rez) {
  if (!reset_conditions(true, lap, r, lc3, elements, true, iw, p3, ws2, rez)) return;
  std::string sum(line.size() > 0 ? line.size() : 512, ' ');
  dptsso(sum, iw, p3, rez);
  if (error_pending()) return;
  std::string_view text = trim_blanks(sum);
  // dptsso ends its text with "=", which must go because "=NONE;!" brings its own: "N(A)+N(B)="
  // becomes "N(A)+N(B)=NONE;!".
  if (!text.empty()) text.remove_suffix(1);
  copy_to_width(line, concat({rova3_command::kSetCondition, " ", text, "=NONE;!"}));
  run_rova3_line(trim_blanks(line), p3, ws2, rez);
}

// If an element name cannot be had, text keeps its former content.
void dptsso(std::string& text, Ws /*iw*/, Ws /*p3*/, Ws rez) {
  std::string sum;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (dczvcm(iel, rez)) continue;
    const std::string name = rez_element_name(iel, rez);
    if (error_pending()) return;
    sum += concat({"N(", name, ")+"});
  }
  // Each term was added with a trailing "+", so the last one becomes the "=". With no component
  // the sum is empty and has no last character to replace.
  if (!sum.empty()) sum.back() = '=';
  copy_to_width(text, sum);
}

void dtnwrt(i64 iel, std::string& text, i64& pos, Ws /*iw*/, Ws /*p3*/, Ws rez) {
  write_at_most(text, pos, "N(");
  const std::string name = rez_element_name(iel, rez);
  if (error_pending()) return;
  // The name is placed behind the last character now in the text, so the writing continues
  // directly after the bracket.
  pos = lens(text) + 1;
  write_at_most(text, pos, name);
  write_at_most(text, pos, ")");
}

}  // namespace vn
