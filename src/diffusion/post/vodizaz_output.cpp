/*
 * Reads a command that names a place and a quantity, and later evaluates that quantity for a given
 * time step and prints the values on one line. cmpprs leaves the axis, code, descriptor and
 * condition address in camp01 and switches camp00 on as its last act. cmpcal does nothing until
 * then; it passes camp01 to cmpaxv, which splits a table into its selected columns and collects
 * the values of each. The two blocks are global, so each new cmpprs replaces the earlier choice.
 */
#include "diffusion/post/vodizaz_output.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "diffusion/classic/outside_services.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stepping_procedures.hpp"
#include "diffusion/post/symbols.hpp"
#include "post/post_records.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/number_writers.hpp"
#include "rez/data/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"

namespace vn {

Camp00Block camp00;
Camp01Block camp01;

namespace {

constexpr std::size_t kTextChars = 256;
// The values of one time step that are held.
constexpr i64 kMostValues = 100;
// Buffers of this size or less cannot hold the output.
constexpr i64 kShortestBuffer = 14;
// Room a value needs behind the position it starts at.
constexpr i64 kValueRoom = 17;
// State-variable index kind whose first descriptor word is not read.
constexpr i64 kPhaseKind = 2;
constexpr i64 kKineticBelow = -10000;
constexpr i64 kLastStateVariable = 1000;
constexpr i64 kLastPostVariable = 1100;
constexpr i64 kLastOwnVariable = 1009;

using Descriptor = std::array<i64, stvdesc::kWords + 1>;

void vodizaz_error(std::string_view routine, std::string_view message) {
  st2err(100, routine, message);
}

// The next blank-separated item of text; false with the reader's error.
bool next_item(std::string_view text, i64& pos, std::string& item) {
  std::string answer(kTextChars, ' ');
  getext(text, pos, 1, answer, "NONE");
  if (error_pending()) return false;
  item = std::string(trim_blanks(answer));
  return true;
}

// The condition text of the words after the switch; empty with the error
// set.
std::string condition_text(std::string_view text, i64& pos, Ws diri, Ws rez, Ws p3) {
  std::string word;
  if (!next_item(text, pos, word)) return {};
  i64 exact = 0;
  if (nabbr(word, "INTERFACE", exact)) {
    std::string region, location;
    // The || keeps the order: the location is read only after the region has been read without an
    // error.
    if (!next_item(text, pos, region) || !next_item(text, pos, location)) return {};
    return concat({" INTERFACE ", region, " ", location});
  }
  i64 code = 0;
  Descriptor desc{};
  pstdpr(word, code, desc.data(), rez, p3, diri);
  if (error_pending()) return {};
  const i64 region = desc[ppdesc::kRegion];
  // Region 1 means the global distance and a negative number a region of the name table: -3 leads
  // to region_table_entry(3). Zero and the other positive numbers are refused.
  if (code != ppvar::kDistance || (region != 1 && region >= 0)) {
    vodizaz_error("CMPPRS", "ILLEGAL VODIZAZ CONDITION");
    return {};
  }
  std::string condition = region == 1 ? std::string(" DISTANCE GLOBAL")
                                      : concat({" DISTANCE LOCAL ", region_table_entry(-region)});
  std::string number;
  if (!next_item(text, pos, number)) return {};
  double value = 0.0;
  i64 at = 1;
  // Reading the number and writing it again stops a text that is no number before it reaches the
  // plot condition.
  getrel(number, at, value);
  if (error_pending()) return {};
  std::string written(40, ' ');
  i64 w = 1;
  qrealw(0, value, 10, written, w);
  return concat({condition, "  ", trim_blanks(written)});
}

// The rest of text from pos on.
std::string rest_of(std::string_view text, i64 pos) {
  // After the last item pos may lie behind the end, where substr would throw; the clamp gives an
  // empty rest instead.
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(text.size())));
  return std::string(trim_blanks(text.substr(from)));
}

// Whether the first descriptor word is cleared before the evaluation; false
// with the error set for a code that names nothing.
bool check_code(i64 code, const i64* desc, bool& clear) {
  clear = false;
  // The ranges are tested upwards, and each branch relies on the ones before it having taken the
  // lower codes.
  if (code < kKineticBelow) {
    clear = true;
  } else if (code <= kLastStateVariable) {
    const i64 slot = state_variable_slot(code);
    // The slot has to be checked before it is used to ask for the variable's kind.
    if (slot <= 0) {
      st2err(1000, "CMPAXV", "NO SUCH STATE VARIABLE");
      return false;
    }
    clear = qvari2.kind(slot) == kPhaseKind;
  } else if (code <= kLastPostVariable) {
    // Of the range up to 1100 only 1001 to 1009 are accepted; 1010 to 1100 end here.
    if (code > kLastOwnVariable) {
      st2err(1003, "CMPAXV", "NO SUCH VARIABLE");
      return false;
    }
    clear = code <= ppvar::kInterfaceVelocity || code == ppvar::kLamellarSpacing ||
            (code == ppvar::kUFraction && desc[1] == ppdesc::kNoPhase);
  } else if (code <= ppvar::kLastIntegral) {
    // Sets the tens digit to 0 for the look-up: a code ending in 37 is sought as the one ending in
    // 07.
    const i64 base = code - (code / 10 % 10) * 10;
    if (std::find(pvari.codes.begin(), pvari.codes.end(), base) == pvari.codes.end()) {
      st2err(1010, "CMPAXV", "NO SUCH INTEGRAL QUANTITY");
      return false;
    }
  } else {
    clear = true;
  }
  return true;
}

}  // namespace

void cmpprs(std::string& text, i64& pos, Ws diri, Ws iw, Ws rez, Ws p3) {
  // Switched off first, so that every early return below leaves cmpcal idle.
  camp00.on = 0;
  camp01[camp::kCode] = -1;
  if (diri.data() == nullptr || diri[psth::kXAxis] < 1) {
    st2err(kFatalStopCode, "DSTOP", "CMPPRS: LXD=0");
    return;
  }
  camp01[camp::kCondition] = diri[psth::kCurveLabels];
  updrnt(iw);
  if (error_pending()) return;
  const std::array<i64, 5> axes = {diri[psth::kXAxis], diri[psth::kYAxis], diri[psth::kZAxis],
                                   diri[psth::kXAxis], diri[psth::kYAxis]};
  const std::string upper = to_upper(text);
  std::string item;
  if (!next_item(upper, pos, item)) return;
  i64 at = 1;
  i64 on = 0;
  getint(item, at, on);
  if (error_pending()) return;
  // A 0 is a valid command that leaves the output off, without an error.
  if (on == 0) return;
  if (on != 1) {
    vodizaz_error("CMPPRS", "ILLEGAL VODIZAZ COMMAND");
    return;
  }
  std::string condition = condition_text(upper, pos, diri, rez, p3);
  if (error_pending()) return;
  condition = fixed_width(condition, kTextChars);
  i64 cpos = 0;
  // The place goes into the plot condition of the post workspace; camp01 holds only the address of
  // that record.
  pstspc(condition, cpos, diri, iw);
  if (error_pending()) return;

  std::string quantity;
  if (!next_item(upper, pos, quantity)) return;
  const std::string rest = rest_of(upper, pos);
  // Dresses the quantity as an X axis command so that pstsda can parse it: "FLX" with the rest "1
  // 3" becomes " X FLX 1 3".
  std::string axis_text = fixed_width(concat({" X ", quantity, rest.empty() ? "" : " ", rest}),
                                      kTextChars);
  i64 apos = 0;
  i64 axis = 0, code = 0;
  Descriptor desc{};
  pstsda(1, axis_text, apos, axes.data(), axis, code, desc.data(), diffusion_axis_keywords().data(),
         static_cast<i64>(diffusion_axis_keywords().size()), diri, iw, rez, p3);
  if (error_pending()) return;
  // The restricted axis takes symbols only; another variable leaves the
  // axis out of use.
  if (axis <= 0 || diri[axis + paw::kInUse] == 0 || code < ppvar::kFirstSymbol) {
    st2err(1000, "PSTSDA", "ILLEGAL VARIABLE");
    return;
  }
  camp01[camp::kAxis] = axis;
  camp01[camp::kCode] = code;
  for (i64 k = 1; k <= stvdesc::kWords; ++k) camp01[camp::kDescriptor + k] = desc[static_cast<std::size_t>(k)];
  // The quantity has used up the rest of the line, so nothing is left for the caller to read.
  pos = static_cast<i64>(text.size()) + 1;
  camp00.on = 1;
}

// Appends to values from count on and raises count. On false the error is set, and values of
// earlier members may already have been added.
bool cmpaxv(i64 axis, const Camp01Block& quantity, double* values, i64& count, i64 room, Ws iw,
            Ws diri, Ws rez, Ws p3) {
  const i64 code = quantity[camp::kCode];
  Descriptor own{};
  // A copy, because check_code may ask for word 1 to be changed and the stored quantity has to
  // serve later time steps too.
  for (i64 k = 1; k <= stvdesc::kWords; ++k) own[static_cast<std::size_t>(k)] = quantity[camp::kDescriptor + k];
  // A table's selected members, else the quantity itself.
  std::vector<std::pair<i64, Descriptor>> members;
  const i64 record = code >= ppvar::kFirstSymbol ? own[ppdesc::kSymbolRecord] : 0;
  // The column choice lies in the axis record, so a table is split only when there is an axis. A
  // function has another root and is evaluated as one member.
  if (record > 0 && axis > 0 && diri[record + symrec::kRoot] == -1) {
    const i64 n = std::min<i64>(diri[record + symrec::kArguments], symrec::kMostArguments);
    for (i64 j = 1; j <= n; ++j) {
      if (!testb(j, diri.at(axis + dpaxis::kColumnBits))) continue;
      const i64 at = record + symrec::argument_code(j);
      Descriptor d{};
      for (i64 k = 1; k <= stvdesc::kWords; ++k) d[static_cast<std::size_t>(k)] = diri[at + k];
      members.emplace_back(diri[at], d);
    }
  } else {
    members.emplace_back(code, own);
  }
  for (auto& [member, desc] : members) {
    bool clear = false;
    if (!check_code(member, desc.data(), clear)) return false;
    if (clear) desc[1] = -1;
    // Members share the room: with 100 places and 97 values stored, the next member may add 3.
    const i64 left = room - count;
    if (left < 1) {
      st2err(100, "CMPAXV", "TOO MANY VALUES");
      return false;
    }
    std::array<i64, 2> progress{};
    i64 status = 0;
    i64 counter = 1;
    std::vector<double> curve(static_cast<std::size_t>(left) + 1, kNoPlotValue);
    pstbrc(status, axis, progress.data(), member, desc.data(), counter, curve.data(), 0, left, iw,
           diri, rez, p3);
    if (error_pending()) return false;
    if (status == -1) {
      st2err(100, "CMPAXV", "TOO MANY VALUES");
      return false;
    }
    for (i64 k = 0; k < std::min(counter, left); ++k) values[count++] = curve[static_cast<std::size_t>(k)];
  }
  return true;
}

void cmpcal(i64 lts, std::string& text, Ws diri, Ws iw, Ws rez, Ws p3, Ws) {
  if (camp00.on != 1) return;
  i64 code = 0;
  // Reports and clears the error at once, so these failures do not stay pending for the caller.
  auto report = [&](std::string_view message) {
    st1err(100, "CMPCAL", message);
    reserr();
  };
  if (camp01[camp::kCode] == -1) {
    report("CONFUSION");
    return;
  }
  const i64 length = static_cast<i64>(text.size());
  if (length <= kShortestBuffer) {
    report("TOO SHORT STRING");
    return;
  }
  // The negative sign selects the single step lts instead of a history; pstbc6 tests for it.
  diri[camp01[camp::kCondition] + pcond::kIndependent] = -lts;
  std::array<double, kMostValues> values{};
  i64 count = 0;
  if (!cmpaxv(camp01[camp::kAxis], camp01, values.data(), count, kMostValues, iw, diri, rez, p3)) {
    sg1err(code);
    reserr();
    return;
  }
  // The caller's string serves as the line buffer: its contents are lost and its length limits the
  // line.
  std::fill(text.begin(), text.end(), ' ');
  i64 pos = 1;
  for (i64 k = 0; k < count; ++k) {
    // In a string of 80 characters the last value may start at position 63. If one does not fit,
    // nothing is printed, since the line is written only after the loop.
    if (pos + kValueRoom > length) {
      report("TOO SHORT STRING");
      return;
    }
    qrealw(1, values[static_cast<std::size_t>(k)], 10, text, pos);
    pos += 2;
  }
  unit_write_line(output_unit(), concat({" ", " VODIZAZ:: ", trim_blanks(text), " NOMORE"}));
}

}  // namespace vn
