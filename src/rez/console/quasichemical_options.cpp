// The quasichemical options of AMEND_PHASE_DESCRIPTION.

#include "rez/console/quasichemical_options.hpp"

#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/quasichemical_ionic_liquid.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kDiluteEntropyBit = 15;

bool names(std::string_view word, std::string_view option) {
  if (word.empty()) return false;
  std::string w(word);
  std::replace(w.begin(), w.end(), '-', '_');
  bool exact = false;
  return labbr(to_upper(w), option, exact);
}

// The next item of the line (blanks and commas separate items); empty at
// the end of the line.
std::string next_item(std::string_view line, i64& pos) {
  std::size_t p = static_cast<std::size_t>(std::max<i64>(pos, 0));
  while (p < line.size() && (line[p] == ' ' || line[p] == ',')) ++p;
  const std::size_t start = p;
  while (p < line.size() && line[p] != ' ' && line[p] != ',' && line[p] != '!' &&
         line[p] != ';') {
    ++p;
  }
  pos = static_cast<i64>(p);
  return std::string(line.substr(start, p - start));
}

// Switches a one-sublattice phase to a bond model: the given model bits on,
// the liquid bit on, bits 1 and 15 off; otherwise the message.
void one_sublattice_model(i64 rec, std::initializer_list<i64> bits, std::string_view refusal,
                          Ws w) {
  if (w[w[rec + phw::kSublattices]] != 1) {
    output_line(std::string(refusal));
    return;
  }
  setb(phase_bit::kLiquid, w.at(rec + phw::kBits));
  for (const i64 b : bits) setb(b, w.at(rec + phw::kBits));
  clrb(1, w.at(rec + phw::kBits));
  clrb(kDiluteEntropyBit, w.at(rec + phw::kBits));
}

}  // namespace

bool amend_quasichemical(std::string_view option, std::string_view line, i64& pos, i64 rec,
                         Ws w) {
  if (names(option, "QUASICHEM_IONIC")) {
    // "Number of bonds/atom " (2.0).
    i64 p = pos;
    const std::string item = next_item(line, p);
    double z = 2.0;
    if (!item.empty()) {
      i64 q = 0;
      getrel(item, q, z);
      if (error_pending()) return true;
      pos = p;
    }
    gzqil2(rec, z, w);
    return true;
  }
  if (names(option, "QUASICHEM_FACT00")) {
    one_sublattice_model(rec, {phase_bit::kQuasichemical, phase_bit::kFactQuasichemical},
                         "The Quasichemical-FACT00 liquid can have just 1 sublattice", w);
    return true;
  }
  if (names(option, "QUASICHEM_IRSID")) {
    one_sublattice_model(rec, {phase_bit::kCellModel},
                         "The Quasichemical-IRSID liquid can have just 1 sublattice", w);
    return true;
  }
  return false;
}

}  // namespace vn
