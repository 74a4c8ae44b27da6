// The listings of the assessment: optimising conditions, listing status,
// variables with the statistics of the last optimisation, the correlation
// matrix and the result listing of every experiment block.
#include <cmath>
#include <vector>

#include "modules/ruride/ruride.hpp"
#include "rez/console/data_listing.hpp"
#include "rez/console/rez_listers.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/command_writers.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

std::string e16(double v) { return fmt_e(v, 16, 8, 1); }
const char* yes_no(bool b) { return b ? "Y" : "N"; }
// Tests one numbered bit of the option words in the workspace. The listings below use it both to
// print the settings and to choose which sections appear.
bool option(i64 b, Ws r) { return testb(b, r.at(rph::kOptions)); }

// The standard deviation as listed: the stored relative deviation, scaled
// by the root of the reduced sum of squares when option bit 6 is set. With
// no positive degrees of freedom the deviation is listed unscaled.
double listed_deviation(i64 p, Ws r) {
  // With a final sum of squares of 8 and 2 degrees of freedom the factor is the root of 4, so a
  // stored 0.05 is listed as 0.1. Before any optimisation has been made the stored value is listed
  // as it is.
  double d = loadr(p + rpv::kDeviation, r);
  const i64 f = degrees_of_freedom(r);
  if (option(ruride_option::kRelativeDeviations, r) && r[rph::kOptimized] != 0 && f > 0) {
    d *= std::sqrt(std::fabs(loadr(rph::kFinalSum, r) / static_cast<double>(f)));
  }
  return d;
}

// Returns the text without any prefix. qplres puts "$ " in front of it in a plot file and indents
// it in an ordinary listing.
std::string date_and_time() {
  i64 y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  sysdat(y, mo, d);
  systim(h, mi, s);
  return concat({"OUTPUT FROM  Z E V I R E.  DATE ", fmt_i(y, 4), ".", fmt_i(mo, 2), ".",
                 fmt_i(d, 2), "   ", fmt_i(h, 2), ":", fmt_i(mi, 2), ":", fmt_i(s, 2)});
}

}  // namespace

void qplocd(i64 unit, Ws r) {
  auto put = [unit](std::string_view t) { unit_write_line(unit, t); };
  put("");
  put(" == OPTIMIZING CONDITIONS ==");
  put("");
  put(concat({"   RELATIVE STANDARD DEVIATIONS FOR EXPERIMENTS: ",
              yes_no(option(ruride_option::kRelativeDeviations, r))}));
  // The stored mode is inverted for display: 0 is shown as Y and any other value as N.
  put(concat({"   MINIMUM SAVE ON FILE: ", yes_no(r[rph::kSaveMode] == 0)}));
  put(concat({"   ERROR FOR INEQUALITIES =", e16(loadr(rph::kBoundError, r))}));
  put(concat({"   RELATIVE STEP FOR CALCULATION OF DERIVATIVES =", e16(loadr(rph::kConditionStep, r))}));
  put(" ARGUMENTS FOR SUBROUTINE VA05AD (HSL)");
  put(concat({"   MAXFUN =", fmt_i(r[rph::kMaxfun], 4), "   DMAX =", e16(loadr(rph::kDmax, r)),
              "   H =", e16(loadr(rph::kStep, r))}));
  // Only the factor is stored and listed; the accuracy itself depends on the initial sum of
  // squares.
  put(concat({"   ACC = (INITIAL SUM OF SQUARES) *", e16(loadr(rph::kAccFactor, r))}));
  put("");
}

void qplprs(i64 unit, Ws r) {
  auto put = [unit](std::string_view t) { unit_write_line(unit, t); };
  put("");
  put(" == LIST STATUS ==");
  put(concat({" LIST INCREMENT =", fmt_i(r[rph::kListIncrement], 3)}));
  put(" LIST STATUS");
  const char* names[5] = {"   SUM OF SQUARES: ", "   SCALED VARIABLES: ", "   WEIGHTED RESIDUALS: ",
                          "   ALL PARAMETERS: ", "   CORRELATION MATRIX: "};
  // The loop runs over option bits 1 to 5 and takes the text at b - 1, so the order of the names
  // must follow the bit numbers. Bit 5, for instance, gives the correlation matrix.
  for (i64 b = 1; b <= 5; ++b) put(concat({names[b - 1], yes_no(option(b, r))}));
}

void qplaov(i64 unit, Ws r) {
  auto put = [unit](std::string_view t) { unit_write_line(unit, t); };
  const i64 range = variable_range(r);
  put("");
  put(" == OPTIMIZING VARIABLES ==");
  put("");
  // A range with no variable in it would read as if it offered some.
  bool any = false;
  // The word at kVariables is the start of an index, and entry i holds the position of the record
  // of variable i, or 0 if there is none. The search stops at the first one found.
  for (i64 i = 1; i <= range && !any; ++i) any = r[r[rph::kVariables] + i] != 0;
  if (any) {
    put(concat({" AVAILABLE VARIABLES ARE ", qovar1(1), " TO ", qovar1(range == kMaxVariables ? 100 : 50)}));
  } else {
    put(" NO VARIABLES AVAILABLE");
  }
  put("");
  // Each heading is padded to 18 characters, which matches the two blanks and 16-character number
  // printed per column below. A change of the number format has to be made here too.
  put(concat({" VAR. ", "  ", "VALUE", std::string(13, ' '), "START VALUE", std::string(7, ' '),
              "SCALING FACTOR", std::string(4, ' '), "REL.STAND.DEV  "}));
  i64 optimizing = 0;
  for (i64 i = 1; i <= range; ++i) {
    const i64 p = r[r[rph::kVariables] + i];
    if (p == 0) continue;
    std::string line = concat({" ", qovar1(i), " "});
    const i64* bits = r.at(p + rpv::kBits);
    // A fixed variable has just its value listed. It is not counted, and start value, scale,
    // deviation and bounds are left out.
    if (!testb(rpv::kOptimizingBit, bits)) {
      put(line + "  " + e16(loadr(p + rpv::kValue, r)));
      continue;
    }
    ++optimizing;
    for (double v : {loadr(p + rpv::kValue, r), loadr(p + rpv::kStart, r), loadr(p + rpv::kScale, r),
                     listed_deviation(p, r)}) {
      line += "  " + e16(v);
    }
    put(line);
    // The bits say whether a bound exists. The stored numbers are read only when their bit is set.
    const bool hi = testb(rpv::kMaxBit, bits);
    const bool lo = testb(rpv::kMinBit, bits);
    if (hi && lo) {
      put(concat({std::string(8, ' '), "MIN=", e16(loadr(p + rpv::kMin, r)), "  MAX=",
                  e16(loadr(p + rpv::kMax, r))}));
    } else if (hi) {
      put(concat({std::string(26, ' '), "MAX=", e16(loadr(p + rpv::kMax, r))}));
    } else if (lo) {
      put(concat({std::string(8, ' '), "MIN=", e16(loadr(p + rpv::kMin, r))}));
    }
  }
  put("");
  put(concat({" NUMBER OF OPTIMIZING VARIABLES : ", fmt_i(optimizing, 3)}));
  put(" ALL OTHER VARIABLES ARE FIX WITH THE VALUE ZERO");
  // The rest describes the last optimisation, so without one the listing ends here.
  if (r[rph::kOptimized] == 0) return;
  const i64 f = degrees_of_freedom(r);
  // With a sum of 12 and 4 degrees of freedom this is 3. When there are no positive degrees of
  // freedom it is listed as 0, which avoids the division.
  const double reduced = f > 0 ? loadr(rph::kFinalSum, r) / static_cast<double>(f) : 0.0;
  put(concat({" THE SUM OF SQUARES HAS CHANGED FROM ", e16(loadr(rph::kInitialSum, r)), " TO ",
              e16(loadr(rph::kFinalSum, r))}));
  put(concat({" DEGREES OF FREEDOM ", fmt_i(f, 4), ".  REDUCED SUM OF SQUARES ", e16(reduced)}));
  if (r[rph::kUnfulfilled] != 0) {
    put(concat({" NUMBER OF INEQUALITIES NOT FULLFILLED", fmt_i(r[rph::kUnfulfilled], 4)}));
    put(concat({"   THEIR CONTRIBUTION TO THE SUM OF SQUARES", e16(loadr(rph::kInequalitySum, r))}));
  }
  const i64 c = r[rph::kCorrelation];
  // Needs both the user's option and a stored matrix; a zero position means that no matrix is
  // kept.
  if (option(ruride_option::kListCorrelation, r) && c != 0) {
    std::vector<double> values(static_cast<std::size_t>((r[c] - 1) / 2));
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = loadr(c + 1 + static_cast<i64>(k), r);
    qplcor(unit, values.data(), r);
  }
}

void qplcor(i64 unit, const double* correlation, Ws r) {
  auto put = [unit](std::string_view t) { unit_write_line(unit, t); };
  put("");
  put("");
  put(" == CORRELATION MATRIX ==");
  put("");
  // Translates a row of the matrix into a variable number, as the matrix counts optimizing
  // variables only. If variables 2, 5 and 9 are optimized, row 3 is labelled with variable 9.
  std::vector<i64> numbers;
  for (i64 i = 1; i <= variable_range(r); ++i) {
    const i64 p = r[r[rph::kVariables] + i];
    if (p != 0 && testb(rpv::kOptimizingBit, r.at(p + rpv::kBits))) numbers.push_back(i);
  }
  // The matrix is that of the last optimisation's N variables.
  const i64 n = std::min<i64>(r[rph::kOptimized], static_cast<i64>(numbers.size()));
  // The symmetric matrix is stored as one triangle, column after column, and indices are 1-based.
  // Ordering the pair first makes (3,2) and (2,3) the same element: 2 + 3*2/2 - 1 = 4.
  auto at = [&](i64 i, i64 j) {
    const i64 lo = std::min(i, j);
    const i64 hi = std::max(i, j);
    return correlation[lo + hi * (hi - 1) / 2 - 1];
  };
  // Rounds up to blocks of ten: 23 variables need (23 + 9) / 10 = 3 blocks, and with no variables
  // nothing is printed.
  const i64 blocks = (n + 9) / 10;
  for (i64 b = 1; b <= blocks; ++b) {
    // Only blocks on and below the diagonal are printed. With 12 variables these are rows 1-10,
    // then rows 11-12 against columns 1-10, then rows 11-12 against columns 11-12.
    for (i64 cb = 1; cb <= b; ++cb) {
      const i64 first_col = 10 * cb - 9;
      for (i64 i = 10 * b - 9; i <= std::min(10 * b, n); ++i) {
        std::string line = concat({" ", qovar1(numbers[static_cast<std::size_t>(i - 1)]), "  "});
        // A diagonal block stops at its own row and so prints a triangle; the blocks to its left
        // are printed in full width.
        const i64 last_col = cb == b ? i : std::min(10 * cb, n);
        for (i64 j = first_col; j <= last_col; ++j) line += fmt_f(at(i, j), 7, 4);
        put(line);
      }
      // The variable names label the columns from below, after the rows of the block.
      std::string names(9, ' ');
      for (i64 j = first_col; j <= std::min(10 * cb, n); ++j) {
        names += qovar1(numbers[static_cast<std::size_t>(j - 1)]) + "    ";
      }
      put(names);
      put("");
      put("");
    }
  }
}

// Writes a header, then loads the stored experiment blocks one after another into the ROVA-3
// workspace and lists each. Mode 3 produces a plot file, so the conditions, variables and
// parameters are left out there.
void qplres(i64 unit, Ws settings, i64 mode, Ws rova3, Ws r, Ws rez) {
  auto put = [unit](std::string_view t) { unit_write_line(unit, t); };
  if (mode == 3) {
    put("$ " + date_and_time());
  } else {
    put("");
    put("");
    put(std::string(11, ' ') + std::string(51, '='));
    put(std::string(11, ' ') + date_and_time());
    put("");
    put("");
    if (r[rph::kOptimized] == 0) {
      put("");
      put("");
      put(" *** NO OPTIMIZATION PREFORMED WITH PRESENT SET OF VARIABLES ***");
      put("");
    } else {
      const char* texts[4] = {" *** SUCCESSFUL OPTIMIZATION. ***",
                              " *** OPTIMIZATION ERROR. SUM OF SQUARES FAILS TO DECREASE ***",
                              " *** OPTIMIZATION ERROR. TOO MANY ITERATIONS ***",
                              " *** OPTIMIZATION ERROR. ABORTED BY USER ***"};
      const i64 status = r[rph::kStatus];
      // Guards the lookup in the four texts. With a status outside 0 to 3 the line is left out,
      // the number of iterations included.
      if (status >= 0 && status <= 3) {
        put("");
        put("");
        put(concat({texts[status], "     NUMBER OF ITERATIONS:", fmt_i(r[rph::kIterations], 4)}));
        put("");
      }
    }
    qplocd(unit, r);
    put("");
    put("");
    qplaov(unit, r);
    put("");
    if (qbalt.alternate_count > 0)
      write_list(unit, {"Number of alternate equilibria ", qbalt.alternate_count});
    if (r[rph::kFailed] != 0) {
      put(" Error occured while calculating some equilibria, listing not reliable");
    }
    put("");
    // Optional, and for ordinary listings only: the symbols and phase data of REZ go in front of
    // the experiment blocks.
    if (option(ruride_option::kListAllParameters, r)) {
      gzvrls(unit, "*", rez);
      i64 listing = 3;
      gsppst(unit, listing, rez);
      put("");
      put("");
    }
  }
  const i64 store = settings[3];
  // The number of blocks is not known beforehand; loading runs until the loader returns false. The
  // second argument is true for the first block only, which tells the loader to start from the
  // beginning.
  for (i64 block = 1;; ++block) {
    if (!load_experiment_block(store, block == 1, rova3)) break;
    put("");
    put(concat({"$ ======  BLOCK NUMBER", fmt_i(block, 3)}));
    // Starts from 0 again for each block, so nothing counted in one block carries over to the
    // next.
    i64 counter = 0;
    if (mode == 3) {
      qallxx(unit, mode, counter, rova3, rez);
    } else {
      qallew(unit, mode, counter, rova3, rez);
    }
    // An error while listing ends everything at once and stays pending. In list_result the file is
    // still closed then, but not plotted.
    if (error_pending()) return;
  }
  // The loop ends in the same way after the last block and after a failed load. This test
  // separates the two, so the closing lines follow only a complete pass.
  if (error_pending()) return;
  if (r[rph::kFailed] != 0) {
    put(" Error occured while calculating some equilibria, listing not reliable");
  }
  put("");
}

}  // namespace vn
