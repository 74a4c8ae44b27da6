/*
 * Lists kinetic parameters phase by phase on the screen or in a file. dlmobd settles where the
 * text goes and puts prologue, header and closing around it, while dmplst asks what to list and
 * hands each matching entry of the phase table to dsppsx. The functions share dref: dmplst empties
 * it, dsppsx fills it during the walk, and reference_list prints it last, so that order has to
 * stay.
 */
#include "diffusion/console/mobility_data_listing.hpp"

#include <algorithm>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/reference_texts.hpp"
#include "diffusion/console/listing_frame.hpp"
#include "diffusion/console/mobility_parameter_text.hpp"
#include "diffusion/data/listing_files.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kListUnit = 61;
constexpr i64 kWidth = 78;

// Runs of blanks squeezed to one.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

void reference_list(i64 unit) {
  // Sorts a copy, so dref keeps the order in which the numbers were met; the clamp bounds the copy
  // to the array whatever the count says.
  std::vector<i64> numbers(dref.numbers, dref.numbers + std::clamp<i64>(dref.count, 0, kMaxMobilityReferences));
  std::sort(numbers.begin(), numbers.end());
  unit_write_line(unit, "");
  unit_write_line(unit, " REFERENCE LIST");
  unit_write_line(unit, "     NUMBER    SOURCE");
  for (const i64 n : numbers) {
    std::string text(2000, ' ');
    i64 at = 1;
    write_at(text, at, concat({fmt_i(n, 5), "     "}));
    tdbgrt(n, text, at);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      break;
    }
    // The first 10 characters, five for the number and five blanks, stay out of the squeezing;
    // otherwise the source column would shift with the length of the number.
    std::string shown = concat({text.substr(0, 10), squeezed(trim_blanks(text.substr(10)))});
    bwrice(unit, 5, 15, kWidth, '&', shown);
    if (error_pending()) break;
  }
  reserr();
}

}  // namespace

void dmplst(std::string& line, i64& pos, i64 unit, Ws rez) {
  dref.count = 0;
  std::string option(24, ' ');
  gparcd("OPTION :", line, pos, 1, option, "$", filhlp);
  if (error_pending()) return;
  bool references = to_upper(trim_blanks(option)).starts_with("R");
  std::string answer(24, ' ');
  gparcd("PHASE ", line, pos, 1, answer, "*", filhlp);
  if (error_pending()) return;
  std::string selected = to_upper(trim_blanks(answer));
  if (selected.empty()) return;
  const bool all = selected.find('*') != std::string::npos;
  if (!all) {
    i64 phase = 0;
    dgspha(selected, phase, rez);
    if (error_pending()) return;
    // The stored name replaces the typed one because the walk below compares whole names.
    selected = std::string(trim_blanks(rez_phase_name(phase, rez)));
    if (error_pending()) return;
  }
  unit_write_line(unit, "");
  unit_write_line(unit, " THE MOBILITY IS CALCULATED AS: EXP( RKSUM( MF )/RT + RKSUM( MQ )/RT )/RT");
  unit_write_line(unit, " WHERE RKSUM IS A REDLICH-KISTER SUMMATION");
  unit_write_line(unit, "");
  for (i64 k = 1;; ++k) {
    i64 rec = 0;
    if (!rez_table_record(k, rezh::kPhaseTable, rec, rez)) break;
    const std::string name(trim_blanks(loadc(24, rez.at(rec))));
    const std::size_t amp = name.find('&');
    const std::size_t at = name.find('@');
    std::size_t cut = std::string::npos;
    // With both separators present the later one ends the base name: P@X&C gives P@X, while P&C
    // gives P.
    if (amp != std::string::npos && at != std::string::npos) cut = std::max(amp, at);
    else cut = amp != std::string::npos ? amp : at;
    const std::string base = name.substr(0, cut);
    if (!all && base != selected) continue;
    // A name without a separator is the phase itself, whose parameters are not listed here; it
    // gets a line only when its record says it has no diffusion.
    if (cut == std::string::npos) {
      const i64 record = find_mobility_record(base, rez);
      if (record > 0 && rez[record + mobrec::kType] == mobtype::kNone) {
        unit_write_line(unit, "");
        unit_write_line(unit, concat({" ", name, ": DIFFUSION  NONE"}));
      }
      continue;
    }
    const i64 record = find_mobility_record(base, rez);
    KineticNames names;
    if (!kinetic_names(record, name, names, rez)) continue;
    // dsppsx takes a negative mode as the one table entry to list and overwrites it, so the value
    // is built afresh in each round: entry 7 goes in as -7 and comes back as 3.
    i64 mode = -k;
    const char separator[2] = {names.separator, '\0'};
    dsppsx(0, unit, references, mode, record, separator, names.q, names.f, rez);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      break;
    }
  }
  reserr();
  unit_write_line(unit, "");
  if (references) reference_list(unit);
  unit_write_line(unit, "");
}

void dlmobd(std::string& line, i64& pos, bool no_header, Ws rez, Ws, i64) {
  std::string file(256, ' ');
  gparsd("OUTPUT FILE ", line, pos, 1, file, "SCREEN", "lis", 0, filhlp);
  if (error_pending()) return;
  const bool screen = to_upper(trim_blanks(file).substr(0, 4)) == "SCRE";
  i64 unit = output_unit();
  bool postscript = false;
  if (!screen) {
    unit = kListUnit;
    postscript = isansi(file, static_cast<i64>(file.size()));
    dpopen(unit, trim_blanks(file));
    if (error_pending()) return;
    if (postscript) inipsp(unit);
    if (!no_header) dlsthd("VOLKEN", unit);
  }
  dmplst(line, pos, unit, rez);
  // Reached also when dmplst gave up early, so an opened file still gets its PostScript ending and
  // then its close.
  if (postscript) endpsp(unit);
  if (!screen) dclose(unit);
}

}  // namespace vn
