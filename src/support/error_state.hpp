// The engine-wide error state. No routine throws: a failing routine records
// a code, its 6-character name and a message here and returns; callers test
// the state after every call that can fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

struct Fel1Block {
  i64 code = 0;  // current error code, 0 for none
};
struct Fel2Block {
  std::string name = std::string(6, ' ');       // routine name, 6 characters
  std::string message = std::string(512, ' ');  // message, 512 characters
  // Every character of the message from here on is a blank. Errors are set
  // and reset by the hundred thousand: the routines that do so keep this
  // and write only the characters that may differ from a blank. Save and
  // restore the block whole, never its message alone.
  std::size_t message_end = 0;
};
struct Fel3Block {
  i64 written = 0;  // 1 when the current error has been written
};
struct AllaBlock {
  i64 last = 0;  // copy of the last code set; nothing reads it
};
struct ThrowExceptionOnErrorBlock {
  i64 flag = kFalse;  // deferred reports reach a host as exceptions
};

extern Fel1Block fel1;
extern Fel2Block fel2;
extern Fel3Block fel3;
extern AllaBlock alla;
extern ThrowExceptionOnErrorBlock throw_exception_on_error;

// Sets the error and writes the error line at once on the error unit.
void st1err(i64 code, std::string_view name, std::string_view message);
// Sets the error silently.
void st2err(i64 code, std::string_view name, std::string_view message);
// True when an error is set; its code (0 for none) goes into `code`.
bool sg2err(i64& code);
// As sg2err, and writes the error line once if not yet written.
bool sg1err(i64& code);
// Copies the error out: name as 6 characters, message cut or padded to the
// caller's length (message.size() on entry). No error: false, 0, blanks.
bool sg3err(i64& code, std::string& name, std::string& message);
// Clears the error state.
void reserr();

bool is_throw_exception_on_error();
void set_throw_exception_on_error();
void unset_throw_exception_on_error();

// Convenience for the common test "is an error pending?".
inline bool error_pending() { return fel1.code != 0; }

// Keeps the error state that stands at construction aside and clears it, so
// that a routine can try something whose failure it handles itself and
// clear only that; on destruction the kept error is put back when one was
// pending. An error set in between is overwritten by it then.
class KeepPendingError {
 public:
  KeepPendingError();
  ~KeepPendingError();
  KeepPendingError(const KeepPendingError&) = delete;
  KeepPendingError& operator=(const KeepPendingError&) = delete;

 private:
  Fel1Block fel1_;
  std::optional<Fel2Block> fel2_;  // only while an error is kept
  Fel3Block fel3_;
  AllaBlock alla_;
};

}  // namespace vn
