#include "precipitation/core/new_precipitate_phase.hpp"

#include <string>

#include "rez/data/phases.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kPhaseName = 24;
constexpr std::size_t kLine = 80;
constexpr std::string_view kAnswers = "; N N ";

// A constituent text is one name: no blank, separator or command
// character inside and no leading "@".
bool one_name(std::string_view text, bool may_be_empty) {
  if (text.empty()) {
    if (may_be_empty) return true;
    st2err(1235, "TKNEWPH", "NO CONSTITUENT GIVEN");
    return false;
  }
  bool plain = text.front() != '@';
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) <= ' ' || ch == ';' || ch == '!' || ch == ',' || ch == ':') {
      plain = false;
    }
  }
  if (!plain) {
    st2err(1235, "TKNEWPH", concat({"ILLEGAL CHARACTER IN NAME: ", text}));
    return false;
  }
  return true;
}

// A species the system holds (an empty text stands for none).
bool known_species(std::string_view text, Ws rez) {
  if (text.empty()) return true;
  i64 index = 0;
  gsspa(text, index, rez);
  return !error_pending();
}

}  // namespace

void tknewph(std::string_view name, std::string_view first, std::string_view second, Ws rez) {
  const std::string_view c1 = trim_blanks(first);
  const std::string_view c2 = trim_blanks(second);
  if (!one_name(c1, false) || !one_name(c2, true)) return;
  std::string line = concat({c1, " ", c2});
  line = concat({trim_blanks(line), kAnswers});
  if (lens(line) > static_cast<i64>(kLine)) {
    st2err(1235, "TKNEWPH", "CONSTITUENT LINE LONGER THAN 80 CHARACTERS");
    return;
  }
  // The constituent reader asks again for a name it cannot take, and a host
  // has no one to answer: every name must be known before it reads.
  if (!known_species(c1, rez) || !known_species(c2, rez)) return;
  line = fixed_width(line, kLine);

  std::string phase = fixed_width(trim_blanks(name), kPhaseName);
  capson(phase);
  const double sites = 1.0;
  gsphnw(phase, "  ", 1, &sites, rez);
  if (error_pending()) reserr();

  i64 pos = 0;
  gsphcl(line, pos, phase, output_unit(), rez);
}

}  // namespace vn
