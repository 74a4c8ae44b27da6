/*
 * Turns records of the REZ workspace into database text and hands it to the Java side. Each
 * mirroring routine first asks whether the Java side takes part, then looks up the record, writes
 * into a blank-filled buffer at a running column and sends the trimmed result. A lookup that fails
 * or finds nothing ends the routine before anything is sent, and an error raised by the lookup of
 * a phase or parameter stays pending for the caller.
 */
#include "bridge/database_text_mirroring.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/java_side.hpp"
#include "bridge/run_modes.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kPhaseTextWidth = 1500;
constexpr std::size_t kDataTextWidth = 2000;
constexpr std::size_t kDataTextSent = 1999;
constexpr i64 kParameterLineLimit = 80;
constexpr i64 kSymbolNameLength = 8;
// Column at which a function or a variable's value begins.
constexpr i64 kDataColumn = 20;

// Phase type suffixes by status bit, the first set bit wins.
struct Suffix {
  i64 bit;
  std::string_view text;
};
// The order here is the priority, not the bit number: a phase with bits 6 and 10 both set gets
// ":Y", because 10 is tested first. With none of these bits set the suffix is a single blank.
constexpr Suffix kSuffixes[] = {{10, ":Y"}, {6, ":L"}, {9, ":I"}, {5, ":G"}, {22, ":B"}, {32, ":F"}};

const TpNames kTp = {"T", "P"};

// The text up to its last non-blank, with every "$" a blank.
std::string finished(std::string text, std::size_t limit) {
  // Replaced before the length is taken, so trailing "$" signs are dropped as well: "A$B$" becomes
  // "A B".
  std::replace(text.begin(), text.end(), '$', ' ');
  text.resize(std::min<std::size_t>(static_cast<std::size_t>(lens(text)), limit));
  return text;
}

// Builds both texts for java_set_phase from the phase's sublattice record. Returns false, with
// both strings untouched, when the name is unknown or the index has no record.
bool phase_texts(std::string_view name, std::string& phase_text, std::string& constituent_text,
                 Ws w) {
  i64 phase = 0;
  gspha(name, phase, w);
  if (error_pending()) return false;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending() || rec <= 0) return false;
  std::string_view suffix = " ";
  for (const Suffix& s : kSuffixes) {
    if (testb(s.bit, w.at(rec + phw::kBits))) {
      suffix = s.text;
      break;
    }
  }
  const std::string_view bare = trim_blanks(name);
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = w[sub];

  phase_text.assign(kPhaseTextWidth, ' ');
  i64 pos = 1;
  write_at(phase_text, pos, concat({" PHASE ", bare, suffix, " ", "%"}));
  // A single sublattice is written with the fixed site number 1.0; the stored one is not read.
  if (n == 1) {
    write_at(phase_text, pos, "  1  1.0  !");
  } else {
    write_at(phase_text, pos, concat({" ", fmt_i(n, 2), " "}));
    for (i64 s = 1; s <= n; ++s) {
      if (s > 1) write_at(phase_text, pos, "   ");
      // The site numbers lie in consecutive words behind the first 3n + 1 words after the count:
      // with n = 2 they are read at sub + 8 and sub + 9.
      wrinum(phase_text, pos, 6, 0, loadr(sub + 3 * n + 1 + s, w));
    }
    write_at(phase_text, pos, " !");
  }

  constituent_text.assign(kPhaseTextWidth, ' ');
  std::string c = concat({"CONSTITUENT ", bare, suffix, " :"});
  for (i64 s = 1; s <= n; ++s) {
    // Tells whether a comma was written. A sublattice whose species are all suspended has none,
    // and pop_back would then eat part of the " :" separator. With major FE, suspended CR and C
    // the sublattice becomes "FE%,C : ".
    bool any = false;
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      const i64 species = w[con + conw::kSpecies];
      if (testb(species_bit::kSuspended, w.at(species + speciesw::kStatus))) continue;
      c += trim_blanks(loadc(24, w.at(species)));
      if (testb(1, w.at(con + conw::kSetMarks))) c += '%';
      c += ',';
      any = true;
    }
    if (any) c.pop_back();
    c += " : ";
  }
  c += " !";
  i64 cpos = 1;
  write_at(constituent_text, cpos, c);
  return true;
}

}  // namespace

void java_set_phase(std::string_view name, Ws w) {
  if (!should_call_java()) return;
  std::string phase_text;
  std::string constituent_text;
  if (!phase_texts(name, phase_text, constituent_text, w)) return;
  api_java_set_phase(finished(phase_text, kPhaseTextWidth),
                     finished(constituent_text, kPhaseTextWidth));
}

void java_set_parameter(std::string_view line, Ws w) {
  if (!should_call_java()) return;
  // At least 1 and at most 80 characters of the line are passed to the name decoder, even for a
  // blank line.
  const i64 used = std::clamp<i64>(lens(line), 1, kParameterLineLimit);
  std::string name(line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(used))));
  ParameterName p;
  i64 pos = 0;
  {
    // The name is decoded from the text alone; nothing is asked.
    AnswersFromLineOnly line_only;
    gsinpn(name, pos, p, w);
  }
  if (error_pending()) return;
  i64 result = 0;
  double values[2] = {1.0, 1.0};
  // Looks up the parameter just decoded; a result of 0 means there is no function to send, and the
  // routine ends quietly.
  gsphp1(0, result, values, p, w);
  if (error_pending() || result == 0) return;
  // The name ends at the first closing parenthesis, so "G(LIQUID,FE;0) 298.15 +5*T" gives
  // "G(LIQUID,FE;0)". Without a parenthesis the whole text is kept.
  const std::size_t close = name.find(')');
  std::string text(kDataTextWidth, ' ');
  i64 at = 1;
  write_at(text, at, concat({" PARAMETER ", std::string_view(name).substr(0, close == std::string::npos ? name.size() : close + 1)}));
  // The buffer is filled with blanks, so moving on three columns leaves a gap between name and
  // function.
  at += 3;
  gsrlss(w[std::abs(result)], kTp, values[1], text, at, w);
  if (error_pending()) return;
  std::string sent = finished(text, kDataTextWidth);
  sent += " !";
  api_java_set_parameter(std::string_view(sent).substr(0, std::min(sent.size(), kDataTextSent)));
}

void java_set_symbol(std::string_view name, Ws w) {
  if (!should_call_java() && !running_vez6_with_no_database_loaded()) return;
  // Stored names are compared as 8 characters, so the key is padded and in upper case: "gfe"
  // becomes "GFE" and five blanks.
  const std::string key = fixed_width(to_upper(name.substr(0, std::min<std::size_t>(name.size(), kSymbolNameLength))), kSymbolNameLength);
  i64 rec = 0;
  {
    // The search ends at the first index without a record.
    KeepPendingError kept;
    for (i64 index = 1;; ++index) {
      i64 r = 0;
      ixind(index, rezh::kSymbolTable, r, w);
      if (error_pending() || r <= 0) break;
      if (loadc(kSymbolNameLength, w.at(r)) == key) {
        rec = r;
        break;
      }
    }
    // Clears the error that may have ended the search, since an index past the last symbol is the
    // normal way to stop.
    reserr();
  }
  if (rec == 0) return;
  const std::string_view bare = trim_blanks(name);
  std::string text(kDataTextWidth, ' ');
  i64 pos = 1;
  const i64* status = w.at(rec + tpsymw::kStatus);
  if (testb(symbol_bit::kTable, status)) {
    write_at(text, pos, concat({"TABLE ", bare, " "}));
    gzltbl(text, pos, w[rec + tpsymw::kRecord], w);
  } else if (testb(symbol_bit::kFunction, status)) {
    write_at(text, pos, concat({" FUNCTION ", bare}));
    // " FUNCTION " takes 10 columns, so an 8-character name ends in column 18 and the function
    // starts after a blank.
    pos = kDataColumn;
    gsrlss(w[rec + tpsymw::kRecord], kTp, 1.0, text, pos, w);
    if (!error_pending()) write_at(text, pos, " !");
  } else {
    // A plain variable has no function of its own, so it is sent as a constant function valid from
    // 298.15 to 6000.
    write_at(text, pos, concat({" FUNCTION ", loadc(kSymbolNameLength, w.at(rec)), "  "}));
    pos = kDataColumn;
    write_at(text, pos,
             list_directed({" 298.15 ", loadr(rec + tpsymw::kValue, w), "; 6000 N REF0 !"}));
  }
  if (error_pending()) return;
  api_java_set_symbol(finished(text, kDataTextSent));
}

void java_rename_phase(std::string_view old_name, std::string_view new_name) {
  if (should_call_java()) api_java_rename_phase(trim_blanks(old_name), trim_blanks(new_name));
}

void amend_phase_description(std::string_view name, std::string_view text) {
  if (should_call_java()) api_java_amend_phase_description(trim_blanks(name), trim_blanks(text));
}

}  // namespace vn
