// Numbered I/O units. Every module reads and writes through unit numbers
// (input 5, output 6, file units from 50, the log 88 ...); this table maps a
// number to an open stream, so that any unit can be pointed at a file, the
// null device or a test's buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/types.hpp"

namespace vn {

// The console unit table: 18 words, 1 input, 2 output, 3 error, 4 language,
// 5 list (next file unit), 7 debug, 13 console-mode bits (bit 1 pauses
// skipped, bit 2 verbose equilibrium console), 14 macro echo switch; the
// other words are reserved. The host interface sets and reads words by
// their number (its options INPUT, OUTPUT, ERROR, LIST, LANGUAGE, DEBUG),
// and start-up fills words 1-5 from allbl2 words 4-8, so the block stays
// a row of words that `operator[]` numbers from 1; code reads the words by
// name. The output and error units are reached through output_unit() and
// error_unit() below.
struct SgteioBlock {
  static constexpr i64 kWords = 18;
  static constexpr i64 kInput = 1;
  static constexpr i64 kOutput = 2;
  static constexpr i64 kError = 3;
  static constexpr i64 kLanguage = 4;
  static constexpr i64 kList = 5;
  static constexpr i64 kDebug = 7;
  static constexpr i64 kConsoleModes = 13;
  static constexpr i64 kMacroEcho = 14;
  std::array<i64, kWords> words{};
  i64& operator[](i64 k) { return words[static_cast<std::size_t>(k - 1)]; }
  const i64& operator[](i64 k) const { return words[static_cast<std::size_t>(k - 1)]; }
  static constexpr int size() { return static_cast<int>(kWords); }
  // The unit that questions and commands read from (5, or a macro file's).
  i64& input() { return (*this)[kInput]; }
  i64& language() { return (*this)[kLanguage]; }
  // The unit on which the next file is opened.
  i64& list() { return (*this)[kList]; }
  i64& debug() { return (*this)[kDebug]; }
  // First word of the console-mode bit set (for testb, setb, clrb).
  i64* console_modes() { return &(*this)[kConsoleModes]; }
  // Console-mode bit of verbose output: the trace lines of stepping and
  // mapping.
  static constexpr i64 kVerboseBit = 2;
  // Positive: lines read from a macro file are echoed.
  i64& macro_echo() { return (*this)[kMacroEcho]; }
};
static_assert(std::is_standard_layout_v<SgteioBlock> &&
              sizeof(SgteioBlock) == SgteioBlock::kWords * sizeof(i64));
extern SgteioBlock sgteio;

// The output unit: where listings, tables and messages of the console go.
// Read it here rather than from the block.
inline i64 output_unit() { return sgteio[SgteioBlock::kOutput]; }
// Points the output unit at another unit (a file, 0 to silence it).
inline void set_output_unit(i64 unit) { sgteio[SgteioBlock::kOutput] = unit; }
// The error unit, on which reported errors are written; 0 or below writes
// none.
inline i64 error_unit() { return sgteio[SgteioBlock::kError]; }
inline void set_error_unit(i64 unit) { sgteio[SgteioBlock::kError] = unit; }

// The molar gas constant R in J/(mol K), the value the engine's data and
// models are written for.
inline constexpr double kMolarGasConstant = 8.31451;

// Unit numbers of the console's standard streams.
inline constexpr i64 kStdinUnit = 5;
inline constexpr i64 kStdoutUnit = 6;

// Units that the engine keeps for its own files.
inline constexpr i64 kHelpFileUnit = 19;  // the module help files
inline constexpr i64 kSettingsUnit = 73;  // the user settings file
inline constexpr i64 kLogUnit = 88;       // the log file
inline constexpr i64 kProbeUnit = 333;    // an input file tried in front-end mode

// The list unit (sgteio.list()), first moved past the units kept for the
// engine's own files and past every unit that is open: the unit on which
// the next macro file, command log, OPEN_FILE or workspace file is opened.
i64 next_file_unit();

enum class UnitAccess { read, write, append, read_write };

// Connects a unit to an already open stream. When `owned` the stream is
// closed when the unit is closed or reconnected.
void unit_attach(i64 unit, std::FILE* stream, bool owned);
// Opens a file on a unit; false (with errno kept) when it cannot be opened.
bool unit_open(i64 unit, const std::string& path, UnitAccess access);
// Closes the unit (units 5 and 6 go back to standard input and output).
void unit_close(i64 unit);
bool unit_is_open(i64 unit);
// The stream of a unit; nullptr when the unit is not connected or <= 0.
std::FILE* unit_stream(i64 unit);
// The number of the unit's present connection: a new one for every stream
// connected to it, 0 when nothing is (standard input and output on units 5
// and 6 without a connection of their own count as 0 too).
std::uint64_t unit_connection(i64 unit);
// Path given when the unit was opened by name ("" otherwise).
std::string unit_path(i64 unit);

// Writes text and ends the record (a newline). Units <= 0 and unconnected
// units swallow the output.
void unit_write_line(i64 unit, std::string_view text);
// Writes text as one line on the output unit.
inline void output_line(std::string_view text) { unit_write_line(output_unit(), text); }
// Writes text without ending the record (prompts).
void unit_write(i64 unit, std::string_view text);
void unit_flush(i64 unit);
// Reads one record without its newline; false at the end of input.
bool unit_read_line(i64 unit, std::string& line);
// Rewinds a unit's stream to its beginning.
void unit_rewind(i64 unit);

}  // namespace vn
