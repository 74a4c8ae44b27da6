// The mixed excess model of a one-sublattice phase: binaries whose
// composition dependence is a Legendre or polynomial series instead of
// Redlich-Kister, marked by the code of the binary's extension record.
#include <cctype>
#include <string>

#include "rez/console/constituent_questions.hpp"
#include "rez/console/excess_extensions.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GZXFX";
// Three wrong answers are tolerated and the fourth ends the command. The counter starts anew for
// each binary but is shared by its two constituent questions.
constexpr i64 kMaxWrong = 3;

void say(std::string_view text) { output_line(concat({" ", text})); }

// A negative position counts as the start of the line, and a rest of nothing but blanks counts as
// used up.
bool line_used_up(const std::string& line, i64 pos) {
  const std::size_t from = pos < 0 ? 0 : static_cast<std::size_t>(pos);
  return from >= line.size() || line.find_first_not_of(' ', from) == std::string::npos;
}

void model_help(std::string_view, std::string&) {
  say("Legal choices are: LEGENDRE, POLYNOM or REDLICH-KISTER");
}

// Passes over the remaining answers of a binary that is left out. Running off the end of the line
// is no failure here, so any error is cleared.
void skip_items(std::string& line, i64& pos, i64 count) {
  std::string item(40, ' ');
  for (i64 k = 0; k < count; ++k) getext(line, pos, 1, item, " ");
  reserr();
}

// skip means that the binary is passed over with its answers already consumed; end covers both a
// normal finish and a failure, which the caller tells apart by the error state.
enum class Asked { constituent, skip, end };

// One constituent of the phase's only sublattice. Asked::end with the error
// state set when the question failed or the wrong answers ran out.
Asked ask(std::string_view prompt, std::string& line, i64& pos, i64 lokph, i64 mode,
          i64 skipped, bool allow_none, i64& wrong, i64& c, Ws w) {
  for (;;) {
    std::string name;
    if (!ask_constituent_name(prompt, line, pos, name)) return Asked::end;
    // Where none is allowed, a blank or NONE finishes the list of binaries without an error.
    if (allow_none && (name.empty() || name == "NONE")) return Asked::end;
    const i64 sp = species_record_named(name, w);
    // In a database line an unknown species makes the whole binary irrelevant, so its other
    // answers are read away. A species that exists but is not in this phase still counts as a
    // wrong answer.
    if (sp == 0 && mode == 2) {
      skip_items(line, pos, skipped);
      return Asked::skip;
    }
    c = sp > 0 ? constituent_in(lokph, 1, sp, w) : 0;
    if (c > 0) return Asked::constituent;
    if (mode == 1) {
      say(sp == 0 ? "No such species, please try again" : "No such constituent, please try again");
    }
    if (++wrong > kMaxWrong) {
      st2err(1414, kRoutine, "Wrong constituents too many times");
      return Asked::end;
    }
  }
}

// True when constituent record a comes before b in the phase's list.
bool comes_first(i64 lokph, i64 a, i64 b, Ws w) {
  for (const i64 c : chain(w, sublattice_first(lokph, 1, w))) {
    if (c == a) return true;
    if (c == b) return false;
  }
  // Reached when neither record is in the list.
  return true;
}

// Sets the series of interaction ir: 'L' Legendre, 'P' polynomial, 'R'
// Redlich-Kister (the extension record is taken out with any lists).
void set_series(i64 ir, char model, bool independent_first, Ws w) {
  // The extension record is linked between the interaction and its properties: the interaction's
  // property word points to it, and its own first word points to the properties.
  const i64 ext = extension_of(ir, w);
  if (model == 'R') {
    if (ext == 0) return;
    // The release must name the size the record was taken with. A last digit other than 0 in the
    // code means that three lists follow, whose sizes then count as entries.
    const i64 entries = w[ext + extw::kCode] % 10 != 0
                            ? w[ext + extw::list_size(1)] + w[ext + extw::list_size(2)] +
                                  w[ext + extw::list_size(3)]
                            : 0;
    // The properties are linked straight to the interaction before the record is released, as the
    // link is read from that record.
    w[ir + irw::kProperties] = w[ext];
    wrels(ext, extension_words(entries), w);
    return;
  }
  i64 rec = ext;
  if (rec == 0) {
    wtake(rec, extension_words(0), w);
    if (error_pending()) return;
    // The new record is cleared before use, then put in front of the properties that the
    // interaction had.
    for (i64 k = 0; k < extension_words(0); ++k) w[rec + k] = 0;
    w[rec] = w[ir + irw::kProperties];
    w[ir + irw::kProperties] = rec;
  }
  const bool lists = ext > 0 && w[ext + extw::kCode] % 10 != 0;
  // The tens digit holds the series and the direction, the last digit the lists. Legendre gives
  // -31 and polynomial -11; a dependent constituent that stands first in the phase's list takes
  // off 10, and a record without lists adds 1. A Legendre binary in reverse order without lists
  // thus gets -31 - 10 + 1 = -40. An existing record keeps its lists and changes its code.
  i64 code = model == 'L' ? -31 : -11;
  if (!independent_first) code -= 10;
  w[rec + extw::kCode] = lists ? code : code + 1;
}

}  // namespace

// Each round handles one binary: two constituents, then the series. A database line ends the loop
// when it is used up, a console user by answering NONE or nothing. The interactions must exist
// already, since this marks them and does not create them.
void gzxfx(std::string& line, i64& pos, i64 lokph, i64 mode, Ws w) {
  if (phase_sublattices(lokph, w) != 1) {
    st2err(1412, kRoutine, "Only legal with no sublattices");
    return;
  }
  for (i64 round = 0;; ++round) {
    // A question error ends the command; after the first binary it is no
    // failure.
    auto leave = [&]() {
      if (round > 0) reserr();
    };
    if (mode == 2 && line_used_up(line, pos)) return;
    i64 wrong = 0;
    i64 independent = 0;
    // The count of 2 is what remains of this binary after the first answer, namely the second
    // constituent and the model type; the next question passes 1.
    Asked got = ask("First (the independent) constituent:", line, pos, lokph, mode, 2, true, wrong,
                    independent, w);
    if (got == Asked::skip) continue;
    if (got == Asked::end) {
      // Error 1414, too many wrong answers, is kept even after earlier binaries succeeded, whereas
      // leave clears other question errors from the second round on.
      if (fel1.code != 1414) leave();
      return;
    }
    // A colon separates sublattices, so one after the constituent contradicts the single
    // sublattice needed here.
    if (take_colon(line, pos)) {
      st2err(1412, kRoutine, "Only legal with no sublattices");
      return;
    }
    i64 dependent = 0;
    got = ask("Second (the dependent) constituent:", line, pos, lokph, mode, 1, false, wrong,
              dependent, w);
    if (got == Asked::skip) continue;
    if (got == Asked::end) {
      if (fel1.code != 1414) leave();
      return;
    }
    // Interactions are looked up under the constituent that stands first in the phase's list,
    // whatever the order of the answers. With A before B in the list and the answers B, A, the
    // search takes the end member of A and its interaction with B, and independent_first is false
    // so that the code records the reversal.
    const bool independent_first = comes_first(lokph, independent, dependent, w);
    const i64 first = independent_first ? independent : dependent;
    const i64 other = independent_first ? dependent : independent;
    const i64 em = find_in_chain(w, w[lokph + phw::kEndMembers],
                                 [&](i64 e) { return w[e + emw::kFirstConstituent] == first; });
    if (em == 0) {
      st2err(1413, kRoutine, "Internal error, missing G record");
      return;
    }
    const i64 ir = find_in_chain(w, w[em + emw::kInteractions],
                                 [&](i64 i) { return w[i + irw::kConstituent] == other; });
    if (ir == 0) {
      st2err(1413, kRoutine, "No interaction record, do this AFTER entering parameters");
      return;
    }
    std::string answer(24, ' ');
    gparcd("Excess model type:", line, pos, 1, answer, "LEGENDRE", model_help);
    if (error_pending()) {
      leave();
      return;
    }
    const std::string_view text = trim_blanks(answer);
    // The first letter decides, in either case, so any abbreviation works. Another letter gives a
    // message and leaves the binary unchanged, and the loop goes on.
    const char model =
        text.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (model == 'L' || model == 'P' || model == 'R') {
      set_series(ir, model, independent_first, w);
      if (error_pending()) return;
    } else {
      say("Illegal excess model");
    }
    if (mode == 1) {
      output_line("");
      output_line(" Any other non-Redlich-Kister binary excess parameters?");
    }
  }
}

}  // namespace vn
