// ADD_COMMENT: a free text of up to 500 characters kept with the REZ
// workspace (header word 36: a record of its size in words, then the text
// packed 8 characters a word; each line ends with "'").
#include <string>

#include "rez/console/rez_commands.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Words of the comment record: word 0 holds its size, the text starts in
// word 1.
namespace commentw {
constexpr i64 kText = 1;
}  // namespace commentw
constexpr std::size_t kMaxComment = 500;
// Lines read at most in one command.
constexpr i64 kMaxLines = 1000;

std::string stored_comment(Ws w) {
  const i64 rec = w[rezh::kCommentRecord];
  if (rec <= 0 || w[rec] < 2) return {};
  std::string text(trim_blanks(loadc(8 * (w[rec] - 1), w.at(rec + commentw::kText))));
  // The buffer holds 500 characters: a longer stored text is cut there.
  if (text.size() > kMaxComment) text.resize(kMaxComment);
  return text;
}

}  // namespace

void add_comment_command(std::string& line, i64& pos, Ws w) {
  std::string text = stored_comment(w);
  bool kept = false;
  if (w[rezh::kCommentRecord] > 0) {
    awrice(output_unit(), 1, 1, 78, '\'', text);
    std::string answer(8, ' ');
    gparcd("Change text?", line, pos, 1, answer, "N", nohelp);
    if (error_pending()) return;
    kept = yeschk(answer);
    if (!kept) text.clear();
  } else {
    output_line("No previous text");
  }
  bool appended = false;
  for (i64 n = 0; n < kMaxLines; ++n) {
    std::string answer(80, ' ');
    gparcd("Text: ", line, pos, 5, answer, "'", nohelp);
    if (error_pending()) return;
    const std::string_view typed = trim_blanks(answer);
    if (typed.size() < 2) break;
    if (text.size() + typed.size() + 1 > kMaxComment) {
      unit_write_line(error_unit(), "Text exceed maximum 500 characters");
      break;
    }
    text += typed;
    text += '\'';
    appended = true;
  }
  if (!appended && kept) return;
  const i64 old = w[rezh::kCommentRecord];
  if (old > 0) {
    wrels(old, w[old], w);
    w[rezh::kCommentRecord] = 0;
  }
  // Any text that was given is kept, however short.
  if (text.empty()) return;
  const i64 s = static_cast<i64>(text.size()) + 1;
  const i64 words = (s + 8) / 8 + 1;
  i64 rec = 0;
  wtake(rec, words, w);
  if (error_pending()) return;
  w[rec] = words;
  storc(8 * (words - 1), w.at(rec + commentw::kText),
        fixed_width(text, static_cast<std::size_t>(8 * (words - 1))));
  w[rezh::kCommentRecord] = rec;
}

}  // namespace vn
