/*
 * Host texts are fixed-length buffers, so a text's length is found by looking for its last
 * non-blank character, and output is padded to the size of the buffer. Text to be pasted into a
 * command is checked first; the command is then padded and handed over together with the engine's
 * workspaces. Failures travel through the shared error blocks, which result and reported turn into
 * the code a host call returns. InFolder and EarlierError save global state on construction and
 * put it back on destruction.
 */
#include "api/host_conventions.hpp"

#include <algorithm>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

namespace vn::host {

Ws rova3() { return p3pwrk(); }
Ws rez() {
  const Ws main = p3pwrk();
  return main ? Ws(main.at(kRezFirstWord)) : Ws();
}
Ws diffusion() { return vokpar(); }
Ws scratch() { return vokstp(); }

std::string_view given(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(std::max<i64>(lens(text), 0)));
}

std::string at_least_one(std::string_view text) {
  const std::string_view g = given(text);
  return g.empty() ? std::string(1, ' ') : std::string(g);
}

// With nul set, "ABC" in a buffer of 5 becomes A, B, C, NUL, blank, while "ABCDE" fills the buffer
// and gets no NUL.
void put(std::string& buffer, std::string_view text, bool nul) {
  std::string out = fixed_width(text, buffer.size());
  const std::size_t last = static_cast<std::size_t>(std::max<i64>(lens(out), 0));
  if (nul && last < out.size()) out[last] = '\0';
  buffer = std::move(out);
}

void put_entry(TextList list, i64 k, std::string_view name) {
  std::string entry(given(name));
  entry += '\0';
  list.put(k, entry);
}

JoinedText::JoinedText(std::string& buffer, std::string_view separator)
    : buffer_(buffer), separator_(separator) {}

bool JoinedText::add(std::string_view name) {
  // The 1 keeps a place for the closing NUL. In a buffer of 10 with a blank as separator, FE, CR
  // and NI need 4, 7 and 10 places and fit; a fourth name is refused.
  const std::size_t needed = text_.size() + name.size() + separator_.size() + 1;
  if (needed > buffer_.size()) return false;
  text_ += name;
  text_ += separator_;
  return true;
}

void JoinedText::close() {
  if (buffer_.empty()) return;
  std::string out = fixed_width(text_, buffer_.size());
  out[std::min(text_.size(), out.size() - 1)] = '\0';
  buffer_ = std::move(out);
}

namespace {

void refuse(std::string_view text, std::string_view routine) {
  st1err(1235, to_upper(routine), concat({"ILLEGAL CHARACTER IN NAME: ", text}));
}

}  // namespace

bool one_item(std::string_view text, std::string_view routine) {
  if ((!text.empty() && text.front() == '@') ||
      text.find_first_of(";!, \"") != std::string_view::npos) {
    refuse(text, routine);
    return false;
  }
  return true;
}

bool one_variable(std::string_view text, std::string_view routine) {
  // Counts the open parentheses: the comma in X(LIQUID,FE) is met at depth 1 and passes, the one
  // in T,P at depth 0 is refused.
  i64 depth = 0;
  bool ok = text.empty() || text.front() != '@';
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ';' || c == '!' || c == ' ' || c == '"' || c == '=' || (c == ',' && depth <= 0)) {
      ok = false;
    }
  }
  if (!ok) refuse(text, routine);
  return ok;
}

bool plain_file_name(std::string_view name, std::string_view bare, std::string_view routine) {
  const bool bad = (!name.empty() && name.front() == '@') ||
                   name.find_first_of("\";!") != std::string_view::npos ||
                   bare.find_first_of(" ,") != std::string_view::npos;
  if (bad) refuse(name, routine);
  return !bad;
}

InFolder::InFolder(std::string_view folder, std::string_view routine) {
  if (folder.empty()) return;
  std::string here(kFileNameWidth, ' ');
  getwd(here);
  previous_ = std::string(trim_blanks(here));
  if (setwd(folder) != 0) {
    st1err(1234, to_upper(routine), concat({"CANNOT CHANGE TO FOLDER ", folder}));
    // An empty previous_ tells the destructor that there is no folder to go back to.
    previous_.clear();
    failed_ = true;
  }
}

InFolder::~InFolder() {
  if (!previous_.empty()) setwd(previous_);
}

EarlierError::EarlierError() : fel1_(fel1), fel2_(fel2), fel3_(fel3), alla_(alla) {
  if (fel1_.code != 0) reserr();
}

EarlierError::~EarlierError() {
  // A newer error wins. Otherwise all four blocks are restored together, so that the error comes
  // back whole and not just as a code.
  if (fel1_.code == 0 || error_pending()) return;
  fel1 = fel1_;
  fel2 = fel2_;
  fel3 = fel3_;
  alla = alla_;
}

i64 result() { return fel1.code; }

i64 reported() {
  i64 code = 0;
  sg1err(code);
  return code;
}

std::string current_database(std::size_t width) {
  std::string text(width, ' ');
  i64 pos = 0;
  i64 mode = -3;
  sgtbeg(text, pos, Ws(), mode, false);
  return text;
}

void to_rova3(std::string_view command, std::size_t width) {
  // One place more than the command needs means that a long command is not cut and still ends in a
  // blank.
  std::string line = fixed_width(command, std::max(width, command.size() + 1));
  i64 pos = 0;
  qequic(line, pos, rova3(), scratch(), rez(), static_cast<i64>(line.size()));
}

void to_database(std::string_view command, std::string_view database, bool keep_case,
                 std::size_t width) {
  std::string line = fixed_width(command, std::max(width, command.size() + 1));
  std::string name = fixed_width(database, 8);
  i64 pos = 0;
  if (keep_case) {
    tdbcma(line, pos, name, rez(), diffusion(), rova3(), scratch());
  } else {
    tdbcmd(line, pos, name, rez(), diffusion(), rova3(), scratch());
  }
}

std::string number(double value, i64 digits) {
  std::string text(40, ' ');
  i64 pos = 1;
  wrinum(text, pos, digits, 0, value);
  return std::string(trim_blanks(text));
}

}  // namespace vn::host
