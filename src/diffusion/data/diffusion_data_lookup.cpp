/*
 * Finds a phase's diffusion record by walking the chain under the diffusion-data header, and
 * answers questions about its data type. dfddph does the search for igpmod, dcidn and dcids, which
 * differ in how they treat a phase without a record: the first returns -1, the other two stop.
 * wrtofu is separate and turns an ordering record's function into one line of text.
 */
#include "diffusion/data/diffusion_data_lookup.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "database/diffusion_records.hpp"
#include "database/mobility_parameters.hpp"
#include "rez/data/data.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

constexpr std::size_t kFunctionLine = 128;

}  // namespace

bool dfddph(i64 iph, i64& ldd, Ws iw) {
  const i64 header = lgwvok(iw);
  if (header <= 0) {
    st2err(1000, "DMCALC", "No diffusion data");
    return false;
  }
  // A linear search that takes the first record of the phase; a later record of the same phase is
  // not reached.
  for (const i64 rec : chain<PhaseMobilityRecord>(iw, iw[header + ddr::kMobilityChain])) {
    if (iw[rec + mobrec::kPhase] == iph) {
      ldd = rec;
      return true;
    }
  }
  ldd = kMissingInt;
  st2err(1000, "DFDDPH", "NO DIFFUSION DATA RECORD");
  return false;
}

i64 igpmod(i64 iph, Ws iw) {
  i64 ldd = 0;
  // The -1 comes with an error left pending, which a caller that accepts phases without data has
  // to clear.
  if (!dfddph(iph, ldd, iw)) return -1;
  return iw[ldd + mobrec::kType];
}

bool dcidn(i64 iph, Ws iw) {
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iw)) {
    dstop("DCIDN: LDD=0");
    return false;
  }
  return iw[ldd + mobrec::kType] == mobtype::kNone;
}

bool dcids(i64 iph, Ws iw) {
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iw)) {
    dstop("NO LDD RECORD FOR THIS PHASE IN DCIDS");
    return false;
  }
  return iw[ldd + mobrec::kType] == mobtype::kSimplistic;
}

void wrtofu(std::string& text, i64 lun, i64 ord, i64 ifun, Ws iw) {
  const std::string head = ifun == 2 ? "Q_ORDER_FUNCTION =" : "F_ORDER_FUNCTION =";
  auto hand_out = [&](const std::string& line) {
    if (lun > 0) {
      unit_write_line(lun, line);
    } else {
      copy_to_width(text, line);
    }
  };
  // ifun is itself the word offset in the ordering record, so 2 and 3 select the function as well
  // as its label.
  const i64 f = iw[ord + ifun];
  if (f == 0) {
    hand_out(head + " 0");
    return;
  }
  if (!order_function_compiled(f, iw)) {
    // Not compiled yet: the function as the database gave it.
    const i64 length =
        std::clamp<i64>(iw[f + kOrderTextLengthWord], 0, 8 * std::max<i64>(iw[f] - 1, 0));
    hand_out(std::string(trim_blanks(head + " " + loadc(length, iw.at(f + kOrderTextWord))))
                 .substr(0, kFunctionLine));
    return;
  }
  const i64 root = iw[f + kCompiledRootWord];
  if (root <= 0) {
    dstop(" WRTOFU : LROT=0");
    return;
  }
  const i64 n = std::max<i64>(0, iw[f + kCompiledCountWord]);
  const i64 symbols = iw[f + kCompiledNamesWord];
  // Variables are used but no names are stored, so a question mark replaces the formula. The test
  // for an empty text matters because its size minus one would wrap around to a huge length.
  if (n > 0 && symbols == 0) {
    const std::string unknown = head + " ?";
    if (lun > 0) {
      unit_write_line(lun, unknown);
    } else if (!text.empty()) {
      // At most len-1 characters of the part behind "Q" or "F".
      std::string cut = unknown.substr(0, 1) + unknown.substr(1, text.size() - 1);
      copy_to_width(text, cut);
    }
    return;
  }
  std::vector<std::string> names;
  if (symbols > 0) {
    // No more names are read than the function has variables, even if the name table claims more:
    // a table count of 5 with n = 3 gives 3 names.
    const i64 count = std::clamp<i64>(iw[symbols + kVariableNamesCountWord], 0, n);
    for (i64 i = 1; i <= count; ++i) {
      const i64 at = symbols + kVariableNamesWord + kVariableNameWords * (i - 1);
      names.emplace_back(trim_blanks(loadc(8 * kVariableNameWords, iw.at(at))));
    }
  }
  std::string line(kFunctionLine, ' ');
  i64 pos = 1;
  write_at(line, pos, head);
  ++pos;
  {
    // The error raised by an overlong formula is cleared within this block, so the shortened line
    // is still handed out.
    KeepPendingError keep;
    wrtfun(line, pos, root, names, iw);
    // A formula longer than the line is cut at the line's end.
    reserr();
  }
  hand_out(std::string(trim_blanks(line)));
}

}  // namespace vn
