// C-linkage entries of the run-mode setters, the comparison switch and the
// error text for hosts. Arguments by address (8-byte integers and logical
// words); a text comes with its length as a trailing 8-byte value.
#include <cstdint>
#include <string>

#include "bridge/bridge.hpp"

extern "C" {

void set_preferred_run_mode(const std::int64_t* mode) { vn::set_preferred_run_mode(*mode); }
void set_preferred_run_mode_no_compatibility_check(const std::int64_t* mode) {
  vn::set_preferred_run_mode_no_compatibility_check(*mode);
}
void set_zuvo_run_mode(const std::int64_t* mode) { vn::set_zuvo_run_mode(*mode); }
void set_allow_switch_to_vez6(const std::int64_t* flag) {
  vn::set_allow_switch_to_vez6(vn::is_true(*flag));
}
void set_vez6_compatibility_state(const std::int64_t* flag) {
  vn::set_vez6_compatibility_state(*flag);
}

void setskiptest(const std::int64_t* flag) { vn::setskiptest(*flag); }

// The text is written in place: at most length characters, the last of
// them the closing NUL.
void gcferr(std::int64_t* code, char* text, std::int64_t length) {
  if (code == nullptr) return;
  std::string buffer =
      text != nullptr && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "";
  vn::i64 c = *code;
  vn::gcferr(c, buffer);
  *code = c;
  if (!buffer.empty()) buffer.copy(text, buffer.size());
}

void gcfrese() { vn::gcfrese(); }

}  // extern "C"
