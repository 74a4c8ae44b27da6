// Starting and leaving macro files, and the general parameter substitution.
#include "support/macro_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

VnmacroBlock vnmacro;

namespace {

constexpr std::string_view kConsoleExtension = "VNM";
constexpr std::string_view kDiffusionExtension = "VKX";
constexpr std::string_view kBothExtensions = "VNM,VKX";
constexpr std::size_t kSubstitutionWidth = 132;

bool first_call = true;

bool exists(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string trim_both(std::string_view s) {
  const std::string_view t = trim_blanks(s);
  const std::size_t b = t.find_first_not_of(" \t");
  return b == std::string_view::npos ? std::string() : std::string(t.substr(b));
}

i64 declared_length(const std::string& line, i64 length) {
  const i64 size = static_cast<i64>(line.size());
  return length < 0 || length > size ? size : length;
}

// The extension offered for the macro file's name, from what the command
// line holds after the command.
std::string offered_extension(std::string_view text, i64 pos) {
  const i64 n = static_cast<i64>(text.size());
  const i64 from = std::max<i64>(pos, 1);
  const std::string_view tail = from <= n ? text.substr(static_cast<std::size_t>(from - 1))
                                          : std::string_view();
  const std::size_t dot = tail.find('.');
  if (dot != std::string_view::npos &&
      tail.substr(dot + 1).find_first_not_of(" \t") != std::string_view::npos) {
    return std::string(kConsoleExtension);  // the name carries its own extension
  }
  const i64 after = std::max<i64>(pos + 1, 1);
  const std::string rest =
      after <= n ? trim_both(text.substr(static_cast<std::size_t>(after - 1))) : std::string();
  if (rest.size() > 1) {
    if (exists(expand_file_name(rest, kConsoleExtension))) return std::string(kConsoleExtension);
    if (exists(expand_file_name(rest, kDiffusionExtension))) {
      return std::string(kDiffusionExtension);
    }
  }
  return std::string(kBothExtensions);
}

}  // namespace

void macbeg(std::string& line, i64& pos, i64& started, i64 length) {
  if (first_call) {
    vnmacro.level = 0;
    first_call = false;
  }
  const i64 n = declared_length(line, length);
  const std::string offered =
      offered_extension(std::string_view(line).substr(0, static_cast<std::size_t>(n)), pos);

  unit_flush(output_unit());
  std::string answer(kFileNameWidth, ' ');
  gparfd("Macro filename: ", line, pos, 1, answer, " ", offered, 0, filhlp);
  if (same_text(answer, kMissingText)) {
    reserr();
    return;
  }

  std::string name = trim_both(answer);
  if (!name.empty()) {
    // With both extensions on offer the one whose file exists is taken.
    std::string_view ext = offered;
    if (offered == kBothExtensions) {
      ext = !exists(expand_file_name(name, kConsoleExtension)) &&
                    exists(expand_file_name(name, kDiffusionExtension))
                ? kDiffusionExtension
                : kConsoleExtension;
    }
    name = expand_file_name(name, ext);
  }
  std::string full(kFileNameWidth, ' ');
  copy_to_width(full, name);
  gtfulp(full);
  if (!trim_blanks(full).empty()) cfpspn(full);
  name = std::string(trim_blanks(full));

  if (name.size() > 4) {
    const std::string tail = to_upper(std::string_view(name).substr(name.size() - 3));
    if (tail == kDiffusionExtension) sgteio.macro_echo() = 1;
  }
  if (error_pending()) {
    started = kFalse;
    return;
  }

  const i64 unit = next_file_unit();
  mlopen(unit, name, kConsoleExtension, 5, 1, 0);
  if (error_pending()) {
    started = kFalse;
    return;
  }
  if (vnmacro.level >= kMaxMacroLevel) {
    unit_close(unit);
    st2err(1083, "MACBEG", "TOO DEEPLY NESTED MACRO FILES");
    started = kFalse;
    return;
  }
  vnmacro.level += 1;
  vnmacro.saved_unit(vnmacro.level) = sgteio.input();

  // An item after the name other than "Y" (upper case) switches the pauses
  // off.
  std::string pauses(1, ' ');
  gparc("", line, pos, 1, pauses, "Y", nohelp);
  if (error_pending()) reserr();
  if (pauses != "Y") setb(1, sgteio.console_modes());

  sgteio.input() = unit;
  sgteio.list() = unit + 1;
  started = kTrue;
}

void macend(std::string& line, i64& pos, i64& more, i64 length) {
  const i64 default_input = allbl2.default_input;
  if (sgteio.input() != default_input) {
    if (sgteio.input() != 0) unit_close(sgteio.input());
    if (vnmacro.level > 0) {
      sgteio.input() = vnmacro.saved_unit(vnmacro.level);
      vnmacro.level -= 1;
    }
    if (vnmacro.level == 0) sgteio.input() = default_input;
  }
  const i64 default_output = allbl2.default_output;
  if (output_unit() != default_output) {
    if (output_unit() != 0) unit_close(output_unit());
    set_output_unit(default_output);
  }
  more = kFalse;
  i64 p = std::max<i64>(pos, 1);
  if (!eolch(line, p, declared_length(line, length))) {
    more = kTrue;
    pos = p - 1;
  }
}

void ngpsbs(std::string& line, char marker, std::span<const std::string> parameters,
            std::span<const i64> lengths) {
  const std::string work = fixed_width(line, kSubstitutionWidth);
  const i64 count = static_cast<i64>(std::min(parameters.size(), lengths.size()));
  std::string result;
  std::size_t from = 0;
  for (;;) {
    const std::size_t m = work.find(marker, from);
    if (m == std::string::npos) {
      result += work.substr(from);
      break;
    }
    i64 after = static_cast<i64>(m) + 2;  // 1-based position after the marker
    i64 k = 0;
    getint(work, after, k);
    if (error_pending() || k < 1 || k > count) {
      reserr();
      st2err(7777, "NGPSBS", "PARAMETER REFERENCE NOT FOLLOWED BY NUMBER ");
      return;
    }
    result += work.substr(from, m - from);
    const i64 take = std::max<i64>(lengths[static_cast<std::size_t>(k - 1)], 0);
    result += fixed_width(parameters[static_cast<std::size_t>(k - 1)],
                          static_cast<std::size_t>(take));
    from = static_cast<std::size_t>(after - 1);
  }
  copy_to_width(line, result);
}

}  // namespace vn
