#include "support/error_state.hpp"

#include <algorithm>
#include <functional>

#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

Fel1Block fel1;
Fel2Block fel2;
Fel3Block fel3;
AllaBlock alla;
ThrowExceptionOnErrorBlock throw_exception_on_error;

namespace {

constexpr std::size_t kNameWidth = 6;
constexpr std::size_t kMessageWidth = 512;
constexpr std::size_t kLineWidth = 512;

// field becomes text cut or padded with blanks to width characters. Errors
// are set by the hundred thousand in lookups that may fail, so the field's
// own storage is written over; a text that lies in the field itself is
// copied out first.
void put_fixed(std::string& field, std::string_view text, std::size_t width) {
  const std::less<const char*> before;
  const char* begin = field.data();
  if (!before(text.data(), begin) && before(text.data(), begin + field.size())) {
    field = fixed_width(text, width);
    return;
  }
  field.resize(width);
  copy_to_width(field, text);
}

// The message as put_fixed would put it, writing only what may differ from
// a blank: the message's characters, and the blanks over what the last one
// left behind them.
void put_message(std::string_view text) {
  std::string& field = fel2.message;
  const std::size_t n = std::min(text.size(), kMessageWidth);
  const std::less<const char*> before;
  const char* begin = field.data();
  if (field.size() != kMessageWidth ||
      (!before(text.data(), begin) && before(text.data(), begin + field.size()))) {
    put_fixed(field, text, kMessageWidth);
    fel2.message_end = kMessageWidth;
    return;
  }
  std::copy_n(text.data(), n, field.data());
  if (fel2.message_end > n) std::fill(field.begin() + n, field.begin() + fel2.message_end, ' ');
  fel2.message_end = n;
}

void store_error(i64 code, std::string_view name, std::string_view message) {
  fel1.code = code;
  alla.last = code;
  put_fixed(fel2.name, name, kNameWidth);
  put_message(message);
  fel3.written = 0;
}

// " *** ERROR ", the code in 5 columns, " IN ", the name, ": ", the message
// without trailing blanks and control characters; the whole line is kept
// within 512 characters.
std::string error_line(std::string_view name) {
  std::string line = " *** ERROR " + fmt_i(fel1.code, 5) + " IN ";
  line += name;
  line += ": ";
  line += trim_controls(fel2.message);
  return fixed_width(line, kLineWidth);
}

}  // namespace

void st2err(i64 code, std::string_view name, std::string_view message) {
  store_error(code, name, message);
}

void st1err(i64 code, std::string_view name, std::string_view message) {
  store_error(code, name, message);
  if (error_unit() <= 0) return;
  // The name is written without its trailing blanks here.
  logtofileandfirelogevent(error_unit(), error_line(trim_blanks(fel2.name)));
  fel3.written = 1;
}

bool sg2err(i64& code) {
  code = fel1.code;
  return code != 0;
}

bool sg1err(i64& code) {
  code = fel1.code;
  if (code == 0) return false;
  if (error_unit() <= 0 || fel3.written == 1) return true;
  fel3.written = 1;
  // All 6 characters of the stored name, trailing blanks included.
  std::string line = error_line(fel2.name);
  if (is_throw_exception_on_error()) {
    logtofileandfireexception(error_unit(), line);
  } else {
    logtofileandfirelogevent(error_unit(), line);
  }
  return true;
}

bool sg3err(i64& code, std::string& name, std::string& message) {
  code = fel1.code;
  if (code == 0) {
    name.assign(kNameWidth, ' ');
    copy_to_width(message, "");
    return false;
  }
  name = fel2.name;
  copy_to_width(message, fel2.message);
  return true;
}

void reserr() {
  fel1.code = 0;
  alla.last = 0;
  if (fel2.name.size() == kNameWidth) {
    std::fill(fel2.name.begin(), fel2.name.end(), ' ');
  } else {
    fel2.name.assign(kNameWidth, ' ');
  }
  if (fel2.message.size() == kMessageWidth) {
    std::fill_n(fel2.message.begin(), fel2.message_end, ' ');
  } else {
    fel2.message.assign(kMessageWidth, ' ');
  }
  fel2.message_end = 0;
  fel3.written = 0;
}

KeepPendingError::KeepPendingError() : fel1_(fel1), fel3_(fel3), alla_(alla) {
  if (fel1_.code == 0) return;
  fel2_.emplace(fel2);
  reserr();
}

KeepPendingError::~KeepPendingError() {
  if (fel1_.code == 0) return;
  fel1 = fel1_;
  fel2 = *fel2_;
  fel3 = fel3_;
  alla = alla_;
}

bool is_throw_exception_on_error() { return is_true(throw_exception_on_error.flag); }
void set_throw_exception_on_error() { throw_exception_on_error.flag = kTrue; }
void unset_throw_exception_on_error() { throw_exception_on_error.flag = kFalse; }

}  // namespace vn
