// What every routine of the host interface shares: the engine's own
// workspaces it works on, the host's texts read and written, the lists of
// form (a) and (b), the names that are pasted into command lines, the
// command lines handed to ROVA-3 and the database module, and the result
// of a call (0, or the code of the error left pending for the host's error
// getter).
#pragma once

#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "support/error_state.hpp"
#include "support/types.hpp"

namespace vn::host {

// The engine's own workspaces: ROVA-3 and REZ in p3pwrk, the diffusion
// workspace and the scratch workspace of the command-line entries.
Ws rova3();
Ws rez();
Ws diffusion();
Ws scratch();

// A host text up to its last character above the blank (trailing blanks,
// NULs and control characters ignored); empty for a blank text.
std::string_view given(std::string_view text);
// As given, but at least one character (a blank for a blank text).
std::string at_least_one(std::string_view text);

// Writes text into the host's buffer, blank padded or cut at its length;
// with `nul` a NUL follows right after the last non-blank character when
// there is room for it.
void put(std::string& buffer, std::string_view text, bool nul);
// Entry k of a list of form (a): the name up to its last non-blank
// character, then a NUL (when it fits in the entry).
void put_entry(TextList list, i64 k, std::string_view name);

// A text of list form (b): names, each followed by a separator, the whole
// closed by a NUL. Names that would not fit with their separator and the
// closing NUL are left out (the NUL always stays inside the text).
class JoinedText {
 public:
  JoinedText(std::string& buffer, std::string_view separator);
  // False (and nothing written) when the name and its separator do not
  // fit with the closing NUL.
  bool add(std::string_view name);
  // Writes the names and the NUL into the buffer, blank padded.
  void close();

 private:
  std::string& buffer_;
  std::string separator_;
  std::string text_;
};

// A name, status word or other text that a routine pastes into a command
// line must be the one item it stands for: a text holding ";", "!", ",", a
// blank or a double quote, or beginning with "@", is refused with error
// 1235 "ILLEGAL CHARACTER IN NAME: " and the text (reported, under the
// routine's name), and nothing is sent.
bool one_item(std::string_view text, std::string_view routine);
// A state variable in a condition: as one_item, but commas inside
// parentheses (X(LIQUID,FE)) belong to the variable; "=" is refused.
bool one_variable(std::string_view text, std::string_view routine);

// A file name that a routine pastes into a command line: a double quote,
// ";" or "!" in the host's name, or a leading "@", would end or change the
// line; `bare`, the part pasted without quotes, may hold no blank or comma
// either. Refused with error 1235 as one_item does; nothing is sent.
bool plain_file_name(std::string_view name, std::string_view bare, std::string_view routine);

// Works from inside a folder (none when the folder is empty) for the life
// of the object and changes back to the working folder it found, whatever
// way the routine ends. A folder that cannot be entered sets error 1234
// "CANNOT CHANGE TO FOLDER " and the folder (failed() is then true).
class InFolder {
 public:
  InFolder(std::string_view folder, std::string_view routine);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool failed() const { return failed_; }

 private:
  std::string previous_;
  bool failed_ = false;
};

// An error that an earlier call left pending, set aside for the life of
// the object, so that a routine decides from its own look-ups alone and a
// stale error neither steers nor is lost by it: at the end the earlier
// error is pending again, unless the routine's own work failed, whose error
// then stands (and is the one its result names).
class EarlierError {
 public:
  EarlierError();
  ~EarlierError();
  EarlierError(const EarlierError&) = delete;
  EarlierError& operator=(const EarlierError&) = delete;

 private:
  Fel1Block fel1_;
  Fel2Block fel2_;
  Fel3Block fel3_;
  AllaBlock alla_;
};

// 0, or the code of the pending error.
i64 result();
// Reports the pending error through the error line (sg1err) and returns its
// code, 0 when none was pending.
i64 reported();

// The current database's identification from the database module
// (sgtbeg in its query mode, which opens the directory's default database
// when none is open): its 8-character short name, a blank and more, in a
// text of `width` characters. Errors stay pending.
std::string current_database(std::size_t width);

// A command line, at least `width` characters, handed to ROVA-3 (qequic)
// or to the database module (tdbcmd, or tdbcma keeping the line's case)
// for the database named `database` (blank: the current one).
void to_rova3(std::string_view command, std::size_t width);
void to_database(std::string_view command, std::string_view database, bool keep_case,
                 std::size_t width);

// A number written with `digits` significant digits as the number writer
// wrinum writes it (error pending when it cannot).
std::string number(double value, i64 digits);

}  // namespace vn::host
