/*
 * Keeps the phase mobility records of the REZ workspace, a chain that starts in the diffusion-data
 * record. tdbdfc gives phases without a record a NONE record and then applies the stored DIFFUSION
 * texts to them; tdbmup turns the records' slots into phase numbers and sets each record's class,
 * which tdbctm reads afterwards to force the general type. dadnph links ordered and disordered
 * partners, and dfordp compiles an order function that was kept as text. Sub-records carry their
 * size in word 0, and the release routines depend on it. Errors are mostly cleared on the spot, so
 * one bad text or phase does not stop the others.
 */
#include "database/diffusion_records.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "database/constituent_selection.hpp"
#include "database/database_tables.hpp"
#include "database/diffusion_data.hpp"
#include "database/mobility_parameters.hpp"
#include "database/outside_services.hpp"
#include "database/selection.hpp"
#include "database/sublattice_constituents.hpp"
#include "database/system_entry.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "database/function_ranges.hpp"
#include "database/rez_names.hpp"
#include "database/sized_records.hpp"
#include "database/volume_records.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kOrderingWords = ordrec::kWords;
constexpr i64 kCorrectionWords = corrrec::kWords;
constexpr i64 kCorrectionSymbols = 5;
constexpr i64 kOrderSymbols = 15;
constexpr i64 kSymbolWords = kCompiledVariableWords;
// Wide enough for the whole CONSTITUENT_CORRECTION_FUNCTION.
constexpr i64 kDiffusionModelWidth = 32;
constexpr i64 kVersionWithDisorderName = 19;
constexpr i64 kChainGuard = 100000;
// The phase mobility records, chained from the diffusion-data record.
using MobilityRecord = LinkedThrough<mobrec::kNext>;

// The values are the positions, counted from 1, of the words in models(), since the result of
// ncomp3 is used directly as a Model. A new model needs its word at the same place in that table.
enum Model : i64 {
  kDilute = 1,
  kNoneModel,
  kMagnetic,
  kSimple,
  kSimplisticModel,
  kVacancyFlags,
  kOldOrdered,
  kQOrder,
  kFOrder,
  kUseRova3,
  kOrdered,
  kGeneralModel,
  kCorrectionFunction,
  kModelCount = kCorrectionFunction
};

const std::array<std::string, kModelCount>& models() {
  static const std::array<std::string, kModelCount> table = [] {
    const char* words[] = {"DILUTE", "NONE", "MAGNETIC", "SIMPLE", "SIMPLISTIC",
                           "VACANCY_MULTIPLICATION_FLAGS", "OLD_ORDERED", "Q_ORDER_PARAMETER",
                           "F_ORDER_PARAMETER", "USE_ROVA3", "ORDERED", "GENERAL",
                           "CONSTITUENT_CORRECTION_FUNCTION"};
    std::array<std::string, kModelCount> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = fixed_width(words[k], kDiffusionModelWidth);
    return t;
  }();
  return table;
}

void err_line(std::string_view text) { unit_write_line(error_unit(), text); }

std::string phase_name(i64 phase, Ws rez) { return rez_phase_name(phase, rez); }
std::string species_name(i64 species, Ws rez) { return rez_species_name(species, rez); }

i64 phase_count(Ws rez) { return rez_table_count(rezh::kPhaseTable, rez); }
i64 species_count(Ws rez) { return rez_table_count(rezh::kSpeciesTable, rez); }

// The REZ species of exactly that name; 0 when none.
i64 exact_species(std::string_view name, i64 nsp, Ws rez) {
  const std::string key(trim_blanks(name));
  for (i64 sp = 1; sp <= nsp; ++sp) {
    if (species_name(sp, rez) == key) return sp;
  }
  reserr();
  return 0;
}

// Names with "&" or "@" belong to the phases that tdbmup looks up for single species of a phase.
// They are not given mobility records of their own.
bool shadow_name(std::string_view name) {
  return name.find('&') != std::string_view::npos || name.find('@') != std::string_view::npos;
}

// The phase mobility record whose word 4 is the phase; 0 when none.
i64 record_of_phase(i64 phase, Ws rez) {
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return 0;
  for (const i64 rec : chain_at_most<MobilityRecord>(rez, rez[ddr_record + ddr::kMobilityChain], kChainGuard)) {
    if (rez[rec + mobrec::kPhase] == phase) return rec;
  }
  // The phase number in a record is rewritten from its name by tdbmup, so when no number matches,
  // the name is tried as the second key.
  return find_mobility_record(phase_name(phase, rez), rez);
}

// Sets the record to NONE with its M/D slots reset.
void make_none(i64 rec, i64 phase, Ws rez) {
  rez[rec + mobrec::kPhase] = phase;
  storc(24, rez.at(rec + mobrec::kName), fixed_width(phase_name(phase, rez), 24));
  rez[rec + mobrec::kOne] = 1;
  rez[rec + mobrec::kType] = mobtype::kNone;
  const i64 n = rez[rec + mobrec::kCount];
  for (i64 k = 1; k <= n; ++k) rez[rec + mobrec::kSlots + k] = dphqsp(phase, 1, k, rez) ? 0 : -k;
}

// Finds or makes the NONE record of a phase.
i64 none_record(i64 phase, Ws rez) {
  // An existing record is reused, so a phase does not get a second one in the chain. The result is
  // not positive when no record could be had, and callers test for that.
  i64 rec = record_of_phase(phase, rez);
  if (rec == 0) rec = append_mobility_record(idgns(phase, rez), rez);
  if (rec > 0) make_none(rec, phase, rez);
  return rec;
}

// An ordered phase that has no mobility data of its own while its
// disordered part has mobility parameters takes its disordered part's
// data: its record names no pseudo-phase of its own and carries an
// ordering record without order functions that names the disordered part,
// so that its mobilities are those of the disordered part at the averaged
// fractions. The disordered part's record names the ordered phase.
void borrow_disordered_mobilities(Ws rez) {
  const i64 phases = phase_count(rez);
  for (i64 p = 1; p <= phases; ++p) {
    const std::string name = phase_name(p, rez);
    if (name.empty() || shadow_name(name) || record_of_phase(p, rez) != 0) continue;
    const i64 disordered = disordered_part_of(p, rez);
    if (disordered <= 0) continue;
    const i64 drec = record_of_phase(disordered, rez);
    // Only a disordered part with real mobility data is worth borrowing from; otherwise the phase
    // stays without a record here and may get a NONE record later.
    if (drec == 0 || rez[drec + mobrec::kType] != mobtype::kMobility) continue;
    const i64 rec = none_record(p, rez);
    if (rec <= 0) continue;
    i64& ordering = rez[rec + mobrec::kOrdering];
    dtake(ordering, kOrderingWords, rez);
    if (ordering == 0) {
      // The NONE record made above stays, so the phase is then treated as one without data.
      reserr();
      continue;
    }
    rez[rec + mobrec::kType] = mobtype::kMobility;
    const i64 n = rez[rec + mobrec::kCount];
    // Copies the first group of slots to the third. They are 0 or negative at this point, so
    // tdbmup looks for no "&" or "@" phase under this name.
    for (i64 k = 1; k <= n; ++k) rez[rec + mobrec::kSlots + 2 * n + k] = rez[rec + mobrec::kSlots + k];
    rez[ordering + ordrec::kDisordered] = disordered;
    rez[drec + mobrec::kOrderedPartner] = p;
  }
}

// Releases a text or function record taken by dtake (its size in word 0).
void release_sized(i64& word, Ws rez) {
  // A word of 0 or less owns nothing and is just set to 0. Clearing the word also makes a second
  // release harmless.
  if (word > 0) drels(word, rez[word], rez);
  reserr();
  word = 0;
}

void release_subrecords(i64 rec, Ws rez) {
  i64& ordering = rez[rec + mobrec::kOrdering];
  if (ordering > 0) {
    // A compiled function owns two more things, its list of names and its expression tree. They
    // must go before the function record, which holds the words that lead to them.
    for (i64 which = ordrec::kQFunction; which <= ordrec::kFFunction; ++which) {
      const i64 f = rez[ordering + which];
      if (!order_function_compiled(f, rez)) continue;
      release_sized(rez[f + kCompiledNamesWord], rez);
      delfun(rez[f + kCompiledRootWord], rez);
      reserr();
    }
    release_sized(rez[ordering + ordrec::kQFunction], rez);
    release_sized(rez[ordering + ordrec::kFFunction], rez);
    release_sized(ordering, rez);
  }
  ordering = 0;
  release_sized(rez[rec + mobrec::kSolvent], rez);
  release_sized(rez[rec + mobrec::kAlpha], rez);
  release_sized(rez[rec + mobrec::kAlphaVariables], rez);
  release_sized(rez[rec + mobrec::kCorrection], rez);
}

// The text after pos, trimmed.
std::string rest_of(const std::string& text, i64 pos) {
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(text.size())));
  const std::string_view rest = trim_blanks(std::string_view(text).substr(from));
  const std::size_t first = rest.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(rest.substr(first));
}

// Returns an empty string when only blanks remain. The error of the reader is cleared, so callers
// have to judge by the item itself.
std::string next_item(const std::string& text, i64& pos, i64 option = 1) {
  std::string item(80, ' ');
  getext(text, pos, option, item, " ");
  reserr();
  return to_upper(trim_blanks(item));
}

std::string missing_colon() { return "MISSING \":\"-SIGN"; }

// DILUTE, SIMPLE and SIMPLISTIC: the solvent species after ":".
void solvent_species(const std::string& text, i64 pos, i64 model, i64 rec, i64 db_phase,
                     const std::string& pname, Ws rez) {
  const i64 db_rec = std::abs(tdbpk1.phase(db_phase));
  const i64 sublattices = db_rec > 0 ? tdbwrk[db_rec + tdbphase::kSublattices] : 1;
  // SIMPLISTIC has one solvent for the phase. The other two models get at least two entries: a
  // DILUTE phase with one sublattice takes 4 words, for size, count and two entries, though one
  // name is read.
  const i64 slots = model == kSimplisticModel ? 1 : std::max<i64>(sublattices, 2);
  i64 solvent = 0;
  dtake(solvent, slots + 2, rez);
  if (solvent == 0) return;
  // The old list goes only after the new one was obtained, so a full workspace leaves the record
  // as it was.
  release_sized(rez[rec + mobrec::kSolvent], rez);
  rez[rec + mobrec::kSolvent] = solvent;
  rez[solvent + sizedlist::kCount] = slots;
  const std::size_t colon = text.find(':', static_cast<std::size_t>(std::max<i64>(pos, 0)));
  if (colon == std::string::npos) {
    st1err(1000, "TDBDFC", missing_colon());
    return;
  }
  // getext wants the number of characters already consumed, which is the colon's index from 0 plus
  // 1.
  i64 at = static_cast<i64>(colon) + 1;
  const i64 wanted = model == kSimplisticModel ? 1 : sublattices;
  for (i64 s = 1; s <= wanted && s <= slots; ++s) {
    const std::string name = next_item(text, at, 58);
    i64 sp = 0;
    gsspax(name, sp, rez);
    if (error_pending()) {
      reserr();
      // An unknown species ends the reading for each of the three models, but only DILUTE tells
      // the user.
      if (model == kDilute) {
        err_line(" PHASE " + pname + " IS A DIFFUSION DILUTE PHASE");
        err_line(" COMPONENT > " + name + " < IS MISSING");
      }
      return;
    }
    rez[solvent + sizedlist::kCount + s] = sp;
  }
}

void magnetic(const std::string& text, i64 pos, i64 rec, i64 phase, Ws rez) {
  const std::string rest = rest_of(text, pos);
  if (rest.empty()) {
    st1err(1001, "TDBDFC", "ALPHA PARAMETER VALUES EXPECTED");
    return;
  }
  auto real_after = [&](std::size_t at, double& value) {
    // getrel wants the position, counted from 1, of the first character to read, while at is an
    // index from 0.
    i64 p = static_cast<i64>(at) + 1;
    getrel(rest, p, value);
    if (error_pending()) {
      reserr();
      return false;
    }
    return true;
  };
  double alpha = 0.3;
  // The loop step sets at to npos, so the body runs at most once, for the first "ALPHA=".
  for (std::size_t at = rest.find("ALPHA="); at != std::string::npos; at = std::string::npos) {
    if (!real_after(at + 6, alpha)) alpha = 0.3;
  }
  const i64 nsp = species_count(rez);
  release_sized(rez[rec + mobrec::kAlpha], rez);
  release_sized(rez[rec + mobrec::kAlphaVariables], rez);
  i64 values = 0;
  i64 variables = 0;
  dtake(values, nsp + 2, rez);
  if (values != 0) dtake(variables, nsp + 2, rez);
  if (values == 0 || variables == 0) return;
  rez[rec + mobrec::kAlpha] = values;
  rez[rec + mobrec::kAlphaVariables] = variables;
  rez[values + sizedlist::kCount] = nsp;
  rez[variables + sizedlist::kCount] = nsp;
  for (i64 k = 1; k <= nsp; ++k) storr(values + sizedlist::kCount + k, rez, alpha);
  std::size_t at = 0;
  for (i64 guard = 0; guard < nsp + 10; ++guard) {
    const std::size_t a1 = rest.find("ALPHA&", at);
    const std::size_t a2 = rest.find("ALPHA2&", at);
    // A failed find gives npos, the largest value, so the minimum is the nearer of the two items,
    // or npos when neither is left.
    const std::size_t found = std::min(a1, a2);
    if (found == std::string::npos) return;
    const std::size_t name_at = found + (found == a2 ? 7 : 6);
    const std::size_t equals = rest.find('=', name_at);
    if (equals == std::string::npos) return;
    const std::string name(trim_blanks(rest.substr(name_at, equals - name_at)));
    // Moved on before the value is read, so an item skipped by one of the continue statements
    // below is not found again.
    at = equals + 1;
    double value = 0.0;
    if (!real_after(equals + 1, value)) continue;
    i64 sp = 0;
    gsspax(name, sp, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    // Values are filed under the number knrq gives the species in this phase, not under the
    // species number. The range test guards the list, which has nsp entries.
    const i64 entry = knrq(phase, sp, rez);
    if (error_pending() || entry < 1 || entry > nsp) {
      reserr();
      continue;
    }
    storr(values + sizedlist::kCount + entry, rez, value);
  }
}

void vacancy_flags(const std::string& text, i64 pos, i64 rec, Ws rez) {
  i64& word = rez[rec + mobrec::kVacancyFlags];
  // Bit 6 is set even when no numbers follow, so it tells that the text was given at all.
  setb(6, &word);
  const std::string rest = rest_of(text, pos);
  i64 at = 1;
  // Up to five integers set or clear bits 1 to 5. Bits without a number keep their state: "1 0 1"
  // sets bits 1 and 3, clears bit 2 and leaves 4 and 5. An unreadable number ends the loop in the
  // same way.
  for (i64 bit = 1; bit <= 5; ++bit) {
    if (rest.find_first_not_of(' ', static_cast<std::size_t>(at - 1)) == std::string::npos) return;
    i64 value = 0;
    getint(rest, at, value);
    if (error_pending()) {
      reserr();
      return;
    }
    if (value != 0) {
      setb(bit, &word);
    } else {
      clrb(bit, &word);
    }
  }
}

// A name pasted into a REZ command line must stand for one item.
bool single_item(std::string_view name) {
  return !name.empty() && name.find_first_of(";! ,") == std::string_view::npos && name[0] != '@';
}

// Joins the "@" phases of an ordered phase to the "&" phases of its disordered part by sending REZ
// command lines through the hook. For phases AB and CD and the element FE the line begins "A_P_D
// AB@FE DIS_PART CD&FE".
void link_shadow_parts(i64 ordered, i64 disordered, Ws rez, Ws diffusion) {
  const std::string oname = phase_name(ordered, rez);
  const std::string dname = phase_name(disordered, rez);
  auto amend = [&](const std::string& shadow_o, const std::string& shadow_d) {
    if (!single_item(shadow_o) || !single_item(shadow_d)) {
      st2err(1000, "TDBDFC", "ILLEGAL PHASE NAME IN COMMAND: " + shadow_o);
      return;
    }
    std::string line = "A_P_D " + shadow_o + " DIS_PART " + shadow_d + ",,,,,,,,,,,,,,,, !";
    i64 pos = 0;
    if (rez_data_hooks.gscmnd_database_line) {
      rez_data_hooks.gscmnd_database_line(line, pos, rez, diffusion, static_cast<i64>(line.size()));
    } else {
      st2err(1000, "GSCMND", "ILLEGAL COMMAND IN DATABASE TEXT");
    }
    // Cleared after each command, so a pair that cannot be joined does not keep the following
    // pairs from being tried.
    reserr();
  };
  PhaseConstitution c;
  if (!phase_constitution(ordered, c, rez)) return;
  // Below four sublattices there is one pair per element, without those for which dczvcm holds.
  // From four on there is one pair per constituent, and the "@" name carries its sublattice, as in
  // AB@FE#2, while the "&" name does not.
  if (c.sublattices < 4) {
    for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
      if (e <= 0 || dczvcm(e, rez)) continue;
      std::string element(24, ' ');
      gselb(element, e, rez);
      const std::string el(trim_blanks(element));
      amend(oname + "@" + el, dname + "&" + el);
    }
    return;
  }
  for (i64 k = 0; k < c.total(); ++k) {
    const std::string sp = species_name(c.species[static_cast<std::size_t>(k)], rez);
    // Constituents whose name begins with VA get no pair.
    if (sp.starts_with("VA")) continue;
    amend(oname + "@" + sp + "#" + std::to_string(c.sublattice_of(k)), dname + "&" + sp);
  }
}

// OLD_ORDERED and ORDERED; false when the processing must stop.
bool ordered(const std::string& text, i64 pos, i64 model, i64 rec, i64 phase, Ws rez, Ws diffusion) {
  i64 at = pos;
  const std::string option = next_item(text, at);
  i64 disordered = 0;
  if (!option.empty() && option != ";") {
    static const std::array<std::string, 1> options = {fixed_width("DISORDER_PHASE_NAME", 24)};
    i64 p = 0;
    if (ncomp3(option, options.data(), 1, p) != 1) {
      reserr();
      st1err(1000, "TDBDFC", "NO SUCH OPTION " + option);
      return true;
    }
    // Without a diffusion workspace there is no version to test, and the option is accepted.
    if (diffusion && diffusion[3] < kVersionWithDisorderName) {
      const i64 unit = model == kOldOrdered ? output_unit() : error_unit();
      unit_write_line(unit, " Volken version 19 or higher needed for ");
      unit_write_line(unit, " option DISORDER_PHASE_NAME used in TDB-file");
      st2err(1000, "TDBDFC", "TDBDFC: Illegal option");
      return false;
    }
    const std::string dname = next_item(text, at);
    const i64 found = ncompf(dname, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
    if (found <= 0) {
      st1err(1000, "TDBDFC", "NO SUCH DISORDER PHASE DEFINED");
      return true;
    }
    // The entered phase of exactly the database phase's name.
    disordered = entered_phase_index(found, rez);
    const i64 drec = disordered > 0 ? record_of_phase(disordered, rez) : 0;
    reserr();
    if (drec == 0) {
      st2err(1000, "TDBDFC", " TDBDFC: DISORDER_PHASE LDD=0");
      return false;
    }
    // The link is kept on both sides: here the disordered part's record names the ordered phase,
    // and further down the ordering record names the disordered one.
    rez[drec + mobrec::kOrderedPartner] = phase;
  }
  i64& ordering = rez[rec + mobrec::kOrdering];
  // A record from an earlier text for the phase is reused. Without the option its partner word is
  // not written here; dadnph can set it later.
  if (ordering <= 0) {
    dtake(ordering, kOrderingWords, rez);
    if (ordering == 0) return false;
  }
  rez[rec + mobrec::kOrderKind] = model == kOldOrdered ? 1 : 2;
  if (disordered > 0) rez[ordering + ordrec::kDisordered] = disordered;
  if (model == kOrdered && disordered > 0) link_shadow_parts(phase, disordered, rez, diffusion);
  return true;
}

// Keeps the expression as text; dfordp compiles it. The ordering record must exist already, so the
// ORDERED or OLD_ORDERED text of a phase has to come before its order functions.
void order_function(const std::string& text, i64 pos, i64 model, i64 rec, const std::string& pname,
                    Ws rez) {
  const i64 ordering = rez[rec + mobrec::kOrdering];
  if (ordering <= 0) {
    st1err(1000, "TDBDFC", "PHASE NOT DEFINED AS ORDERED :" + pname);
    return;
  }
  const std::string rest = rest_of(text, pos);
  if (rest.empty()) {
    err_line("FUNCTION EXPRESSION MISSING IN LINE:");
    err_line(text);
    return;
  }
  i64& word = rez[ordering + (model == kQOrder ? ordrec::kQFunction : ordrec::kFFunction)];
  // This also sets the word to 0, so when no new record can be had the phase is left without the
  // function and not with a released one.
  release_sized(word, rez);
  const i64 n = static_cast<i64>(rest.size());
  i64 record = 0;
  dtake(record, 2 + nwss(n), rez);
  if (record == 0) return;
  rez[record + kOrderTextLengthWord] = n;
  storc(n, rez.at(record + kOrderTextWord), rest);
  word = record;
}

// Rewrites Y(...#k...) as Yk.
std::string with_y_symbols(const std::string& expression) {
  std::string out;
  std::size_t at = 0;
  while (at < expression.size()) {
    const std::size_t y = expression.find("Y(", at);
    if (y == std::string::npos) {
      out += expression.substr(at);
      break;
    }
    out += expression.substr(at, y - at);
    const std::size_t close = expression.find(')', y);
    const std::size_t hash = expression.find('#', y);
    // The "#" must lie inside the same parentheses. In "Y(C)+Y(N#2)" the first "#" comes after the
    // first ")", so the first group has no sublattice and an error is set.
    if (close == std::string::npos || hash == std::string::npos || hash > close) {
      // No sublattice: the compilation must fail.
      st2err(1000, "GETINT", "NO DIGIT");
      out += expression.substr(y);
      break;
    }
    // getint counts from 1, so the character after the "#" is at its index plus 2: in "Y(CR#2)"
    // the index is 4 and the digit is character 6.
    i64 p = static_cast<i64>(hash) + 2;
    i64 k = 0;
    getint(expression, p, k);
    out += concat({"Y", std::to_string(k)});
    at = close + 1;
  }
  return out;
}

// Returns true when the processing of DIFFUSION texts must end.
bool correction_function(const std::string& text, i64 pos, i64 rec, i64 phase, Ws rez) {
  i64 at = pos;
  const std::string sname = next_item(text, at);
  i64 sp = 0;
  gsspax(sname, sp, rez);
  if (error_pending()) {
    reserr();
    st1err(1000, "TDBDFC", "NO SUCH SPECIE " + sname);
    return false;
  }
  std::string rest = rest_of(text, at);
  // Blanks are taken out first, so that "Y( CR # 2 )" is found as a Y group as well.
  rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
  const std::size_t semicolon = rest.find(';');
  std::string expression = semicolon == std::string::npos ? rest : rest.substr(0, semicolon + 1);
  if (expression.empty()) expression.assign(1, '!');
  expression = with_y_symbols(expression);
  if (error_pending()) return false;
  // The expression may use the fractions of sublattices 1 to 5 and no other symbol, as these are
  // the names handed to putfun.
  std::vector<std::string> names = {"Y1", "Y2", "Y3", "Y4", "Y5"};
  for (auto& name : names) name = fixed_width(name, 24);
  std::vector<i64> addresses(kCorrectionSymbols, 0);
  i64 p = 1;
  i64 root = 0;
  i64 used = 0;
  putfun(expression, p, kCorrectionSymbols, names, addresses, root, used, rez);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return false;
  }
  // A phase holds one correction function; the first one stored is kept.
  if (rez[rec + mobrec::kCorrection] > 0) return false;
  i64 record = 0;
  dtake(record, kCorrectionWords, rez);
  if (record == 0) return false;
  rez[record + corrrec::kPhase] = phase;
  rez[record + corrrec::kSpecies] = sp;
  rez[record + corrrec::kRoot] = root;
  rez[rec + mobrec::kCorrection] = record;
  return true;
}

}  // namespace

void unlink_mobility_record(i64 rec, Ws rez) {
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0 || rec <= 0) return;
  // The walk keeps the address of the link word, not of the record, so taking out the first record
  // of the chain needs no special case.
  i64* link = &rez[ddr_record + ddr::kMobilityChain];
  for (i64 guard = 0; *link > 0 && guard < kChainGuard; ++guard) {
    if (*link == rec) {
      *link = rez[rec + mobrec::kNext];
      release_subrecords(rec, rez);
      drels(rec, rez[rec], rez);
      reserr();
      return;
    }
    link = &rez[*link + mobrec::kNext];
  }
}

// Empties the chain together with the two zero-volume lists. The diffusion-data record itself
// stays, with its chain word at 0, so new records can be appended.
void delldd(Ws rez) {
  if (!rez || rez[2] < 1) return;
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return;
  release_sized(rez[ddr_record + ddr::kZeroVolumeSpecies], rez);
  release_sized(rez[ddr_record + ddr::kZeroVolumeElements], rez);
  // The records differ in size: each goes with the size in its word 0.
  // Counted by hand: the walk releases the records it passes.
  i64 guard = 0;
  for (const i64 rec :
       chain_for_release<MobilityRecord>(rez, rez[ddr_record + ddr::kMobilityChain])) {
    if (guard++ >= kChainGuard) break;
    release_subrecords(rec, rez);
    drels(rec, rez[rec], rez);
    if (error_pending()) break;
  }
  reserr();
  rez[ddr_record + ddr::kMobilityChain] = 0;
}

void tdbdin(Ws w) { delldd(w); }

// Runs in three steps: it marks species and elements of zero volume, lets ordered phases borrow
// data, then goes through the chain to resolve slots and set the class. Borrowing comes before the
// walk so that the records it adds are also handled.
void tdbmup(Ws rez) {
  reserr();
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return;
  const i64 nsp = species_count(rez);
  const i64 nel = rez[rezh::kElementCount];
  Ws t = tdbwrk.ws();
  if (t[tdbh::kZeroVolumeHead] > 0) {
    i64& species_flags = rez[ddr_record + ddr::kZeroVolumeSpecies];
    if (species_flags <= 0) {
      dtake(species_flags, nsp + 2, rez);
      if (species_flags > 0) rez[species_flags + sizedlist::kCount] = nsp;
    }
    i64& element_flags = rez[ddr_record + ddr::kZeroVolumeElements];
    if (element_flags <= 0) {
      // The element list has one word more than the species list because element number 0 is
      // allowed. For 3 elements it takes 6 words, and elements 0 to 3 use words 2 to 5.
      dtake(element_flags, nel + 3, rez);
      if (element_flags > 0) rez[element_flags + sizedlist::kCount] = nel;
    }
    for (const i64 z : chain_at_most(t, t[tdbh::kZeroVolumeHead], kTdbWorkSize)) {
      // Entries of 0 (names that are no species) are skipped.
      const i64 number = t[z + tdbzerovolume::kSpecies];
      if (number < 1 || number > tdbiii.species) continue;
      // A list left from before is used only if its length still equals the present number of
      // species; otherwise an entry could fall outside it.
      if (species_flags > 0 && rez[species_flags + sizedlist::kCount] == nsp) {
        const i64 sp = exact_species(tdbnm2[number], nsp, rez);
        if (sp >= 1) rez[species_flags + sizedlist::kCount + sp] = 1;
      }
      if (element_flags > 0 && rez[element_flags + sizedlist::kCount] == nel &&
          number <= tdbiii.elements) {
        i64 e = 0;
        gsela(trim_blanks(tdbnm1[number]), e, rez);
        if (error_pending()) {
          reserr();
        } else if (e >= 0 && e <= nel) {
          rez[element_flags + 2 + e] = 1;
        }
      }
    }
  }
  borrow_disordered_mobilities(rez);
  for (const i64 rec : chain_at_most<MobilityRecord>(rez, rez[ddr_record + ddr::kMobilityChain], kChainGuard)) {
    const std::string name(trim_blanks(loadc(24, rez.at(rec + mobrec::kName))));
    i64 phase = 0;
    // Phase numbers are found again from the stored name, since the number in the record may no
    // longer fit. A name that is not found makes the whole set unusable, and the complete chain is
    // deleted.
    dgspha(name, phase, rez);
    if (error_pending()) {
      reserr();
      st1err(1000, "TDBMUP", "ILLEGAL MOBILITY DATA RECORD, DATA LOST");
      delldd(rez);
      return;
    }
    rez[rec + mobrec::kPhase] = phase;
    PhaseConstitution c;
    if (!phase_constitution(phase, c, rez)) {
      reserr();
      continue;
    }
    const i64 n = rez[rec + mobrec::kCount];
    const i64 va = vacancy_species(rez);
    bool has_vacancy = false;
    for (const i64 sp : c.species) {
      if (species_name(sp, rez).starts_with("VA")) has_vacancy = true;
    }
    const i64 species_flags = rez[ddr_record + ddr::kZeroVolumeSpecies];
    bool zero_volume = false;
    const bool general = rez[rec + mobrec::kType] == mobtype::kGeneral;
    for (i64 k = 0; k < c.total(); ++k) {
      const i64 sp = c.species[static_cast<std::size_t>(k)];
      const i64 s = c.sublattice_of(k);
      if (has_vacancy && sp == va) continue;
      // With a vacancy in the phase the slot number comes from igspid; without one the slots
      // follow the order of the constituents. Numbers outside 1 to n are skipped.
      const i64 l = has_vacancy ? igspid(phase, 1, sp, s, rez) : k + 1;
      if (l < 1 || l > n) continue;
      const std::string sname = species_name(sp, rez);
      const std::string suffix = concat({"#", std::to_string(s)});
      i64& slot = rez[rec + mobrec::kSlots + l];
      // A positive slot asks for a phase of its own and is replaced by that phase's number. In
      // phase AB, species C on sublattice 2, a slot of 1002 looks for AB&C#2 and a slot of 2 for
      // AB&C; a general record uses the suffix in both cases. When there is no such phase the slot
      // turns negative.
      if (slot > 0) {
        const std::string shadow = name + "&" + sname + (slot > 1000 || general ? suffix : "");
        i64 index = 0;
        gspha(shadow, index, rez);
        if (error_pending() || index <= 0) {
          reserr();
          slot = -std::abs(slot);
        } else {
          slot = index;
        }
      }
      if (rez[rec + mobrec::kOrdering] != 0) {
        i64& oslot = rez[rec + mobrec::kSlots + 2 * n + l];
        // The same step for the "@" phases of an ordered phase, but here the suffix needs both a
        // slot above 1000 and a vacancy in the phase.
        if (oslot > 0) {
          const std::string shadow = name + "@" + sname + (oslot > 1000 && has_vacancy ? suffix : "");
          i64 index = 0;
          gspha(shadow, index, rez);
          if (error_pending() || index <= 0) {
            reserr();
            oslot = -std::abs(oslot);
          } else {
            oslot = index;
          }
        }
      }
      if (species_flags > 0 && sp <= rez[species_flags + sizedlist::kCount] &&
          rez[species_flags + sizedlist::kCount + sp] == 1) {
        // Sets one bit for each sublattice that holds the species, not just for the present one,
        // so bit 1 tells later whether it occurs on the first sublattice.
        for (i64 j = 0; j < c.total(); ++j) {
          if (c.species[static_cast<std::size_t>(j)] == sp) {
            setb(c.sublattice_of(j), &rez[rec + mobrec::kSlots + n + l]);
          }
        }
        zero_volume = true;
      }
    }
    // The class follows from the shape of the phase. One sublattice gives 3 with a zero-volume
    // species and 1 without; three or more give 5. With two, a zero-volume species on the first
    // gives 0, a vacancy on the second gives 2 and otherwise it is 4. dccph comes before all of
    // these with 6.
    i64 klass = 0;
    if (dccph(phase, rez)) {
      klass = 6;
    } else if (c.sublattices == 1) {
      klass = zero_volume ? 3 : 1;
    } else if (c.sublattices == 2) {
      bool first_zero = false;
      for (i64 l = 1; l <= n; ++l) {
        if (testb(1, &rez[rec + mobrec::kSlots + n + l])) first_zero = true;
      }
      const i64 second = c.counts[1];
      bool second_vacancy = false;
      // The constituents are listed sublattice by sublattice, so those of the second start at
      // counts[0].
      for (i64 k = c.counts[0]; k < c.total(); ++k) {
        if (c.species[static_cast<std::size_t>(k)] == va) second_vacancy = true;
      }
      if (first_zero) {
        klass = 0;
      } else if (second == 1) {
        klass = second_vacancy ? 2 : 4;
      } else {
        klass = second_vacancy ? 2 : 4;
        // With more than one constituent on the second sublattice, dcicxp can raise either value,
        // 2 or 4, to 5.
        if (dcicxp(phase, rez)) klass = 5;
      }
    } else if (c.sublattices >= 3) {
      klass = 5;
    }
    rez[rec + mobrec::kClass] = klass;
  }
}

// Goes through the phases and adds a NONE record where there is none, leaving existing records
// alone. dcvldt runs last, when the records are complete.
void tdbadn(Ws rez, Ws diffusion) {
  const i64 phases = phase_count(rez);
  for (i64 p = 1; p <= phases; ++p) {
    const std::string name = phase_name(p, rez);
    if (error_pending()) {
      reserr();
      break;
    }
    if (name.empty()) break;
    if (shadow_name(name)) continue;
    if (record_of_phase(p, rez) == 0) none_record(p, rez);
  }
  dcvldt(diffusion, rez);
}

void tdbdfc(Ws rez, Ws diffusion, Ws /*rova3*/) {
  // Run first so that the texts below find a record for their phase: apart from NONE, a model is
  // skipped when the phase has none.
  tdbadn(rez, diffusion);
  Ws t = tdbwrk.ws();
  const i64 ddr_record = lgwvok(rez);
  if (t[tdbh::kDiffusionHead] <= 0 || ddr_record <= 0) return;
  const auto& table = models();
  for (const i64 d : chain_at_most(t, t[tdbh::kDiffusionHead], kTdbWorkSize)) {
    // An error left by the previous text is dropped here, so one bad text does not affect the
    // next.
    reserr();
    const std::string text = loadc(t[d + tdbtext::kLength], t.at(d + tdbtext::kText));
    i64 pos = 0;
    const i64 model = ncomp3(text, table.data(), kModelCount, pos);
    if (model <= 0) {
      reserr();
      continue;
    }
    const std::string pname = next_item(text, pos);
    const i64 db_phase = ncompf(pname, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
    if (db_phase <= 0) {
      tdberr(1000, "TDBDFC", "NO SUCH PHASE ", pname);
      continue;
    }
    // The entered phase of exactly the database phase's name: a look-up
    // that abbreviates would give a phase AB that was not entered the data
    // of an entered AB2.
    const i64 phase = entered_phase_index(db_phase, rez);
    // A phase that is in the database but was not entered is passed over without a message.
    if (phase <= 0) continue;
    i64 rec = record_of_phase(phase, rez);
    if (model != kNoneModel && rec == 0) continue;
    switch (model) {
      case kDilute:
      case kSimple:
      case kSimplisticModel:
        // The type is set before the solvent names are read and stays even if they turn out to be
        // bad.
        rez[rec + mobrec::kType] = model == kDilute    ? mobtype::kDilute
                                   : model == kSimple ? mobtype::kSimple
                                                      : mobtype::kSimplistic;
        solvent_species(text, pos, model, rec, db_phase, pname, rez);
        break;
      case kNoneModel:
        none_record(phase, rez);
        break;
      case kMagnetic:
        magnetic(text, pos, rec, phase, rez);
        break;
      case kVacancyFlags:
        vacancy_flags(text, pos, rec, rez);
        break;
      case kOldOrdered:
      case kOrdered:
        if (!ordered(text, pos, model, rec, phase, rez, diffusion)) return;
        break;
      case kQOrder:
      case kFOrder:
        order_function(text, pos, model, rec, pname, rez);
        break;
      case kUseRova3:
      // Both words have the same effect on the record.
      case kGeneralModel:
        rez[rec + mobrec::kType] = mobtype::kGeneral;
        break;
      case kCorrectionFunction:
        if (correction_function(text, pos, rec, phase, rez)) return;
        break;
      default:
        break;
    }
  }
}

// Depends on the class words, so tdbmup must have run. A class 5 record is forced to the general
// type unless its type is one of the four listed; a class 2 record only if its first sublattice
// mixes species of zero volume with others.
void tdbctm(Ws rez, Ws /*diffusion*/) {
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return;
  for (const i64 rec : chain_at_most<MobilityRecord>(rez, rez[ddr_record + ddr::kMobilityChain], kChainGuard)) {
    const i64 type = rez[rec + mobrec::kType];
    const i64 klass = rez[rec + mobrec::kClass];
    const std::string name(trim_blanks(loadc(24, rez.at(rec + mobrec::kName))));
    const std::string info = " INFO: Forcing option USE_ROVA3 for complex phase " + name;
    if (klass == 5 && type != mobtype::kDilute && type != mobtype::kNone && type != 6 &&
        type != mobtype::kGeneral) {
      output_line(info);
      rez[rec + mobrec::kType] = mobtype::kGeneral;
      continue;
    }
    if (klass != 2) continue;
    PhaseConstitution c;
    const i64 phase = rez[rec + mobrec::kPhase];
    if (phase <= 0 || !phase_constitution(phase, c, rez)) {
      reserr();
      continue;
    }
    if (c.sublattices < 2) continue;
    bool zero = false;
    bool other = false;
    // counts[0] limits the loop to the first sublattice.
    for (i64 k = 0; k < c.counts[0]; ++k) {
      if (dczvsp(c.species[static_cast<std::size_t>(k)], phase, rez)) {
        zero = true;
      } else {
        other = true;
      }
    }
    if (zero && other) {
      output_line(info);
      rez[rec + mobrec::kType] = mobtype::kGeneral;
    }
  }
}

// Goes over the phases twice: first to connect ordered and disordered partners, then to give those
// still without a record a NONE record. quiet silences only the message of the second pass.
void dadnph(bool quiet, i64 /*unused*/, Ws rez) {
  const i64 phases = phase_count(rez);
  borrow_disordered_mobilities(rez);
  for (i64 p = 1; p <= phases; ++p) {
    const std::string name = phase_name(p, rez);
    if (name.empty() || shadow_name(name)) continue;
    i64 prec = 0;
    ixind(p, rezh::kPhaseTable, prec, rez);
    if (prec <= 0) continue;
    i64 first = 0;
    i64 second = 0;
    const i64 cross = rez[prec + phw::kDisorderLink];
    for (const i64 bit : {phase_bit::kOrdered, phase_bit::kDisorderedPart}) {
      if (!gstsph(bit, p, rez) || cross <= 0) continue;
      // The partner is the other phase of the cross record: the disordered
      // part of an ordered phase, the ordered phase of a disordered part.
      const i64 other =
          rez[cross + (bit == phase_bit::kOrdered ? crossw::kDisordered : crossw::kOrdered)];
      if (other <= 0) continue;
      std::string partner(trim_blanks(loadc(24, rez.at(other))));
      // The partner may be a phase for a single species, so the name is cut at the first "@" or
      // "&": "AB&C" leads to the record of AB. A name without these signs stays whole.
      partner = partner.substr(0, partner.find_first_of("@&"));
      i64 index = 0;
      dgspha(partner, index, rez);
      if (error_pending()) {
        reserr();
        continue;
      }
      (bit == phase_bit::kOrdered ? first : second) = index;
    }
    const i64 rec = record_of_phase(p, rez);
    if (rec == 0) {
      if (first > 0 || second > 0) output_line(" no diffusion data");
      continue;
    }
    const i64 ordering = rez[rec + mobrec::kOrdering];
    // Needs an ordering record; a phase that has none keeps no link to its disordered part.
    if (first > 0 && first != p && ordering > 0) rez[ordering + ordrec::kDisordered] = first;
    if (second > 0 && second != p) rez[rec + mobrec::kOrderedPartner] = second;
  }
  for (i64 p = 1; p <= phases; ++p) {
    const std::string name = phase_name(p, rez);
    if (name.empty() || shadow_name(name) || record_of_phase(p, rez) != 0) continue;
    none_record(p, rez);
    if (!quiet) output_line(" *** ENTERING " + name + " AS A DIFFUSION NONE PHASE");
  }
}

// Tells whether a species occurs on more than one sublattice, by comparing each pair of
// constituents once. A vacancy found on two sublattices counts as well. A phase without a readable
// constitution gives false.
bool dcicph(i64 phase, i64 /*unused*/, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) {
    reserr();
    return false;
  }
  for (i64 a = 0; a < c.total(); ++a) {
    for (i64 b = a + 1; b < c.total(); ++b) {
      if (c.species[static_cast<std::size_t>(a)] == c.species[static_cast<std::size_t>(b)] &&
          c.sublattice_of(a) != c.sublattice_of(b)) {
        return true;
      }
    }
  }
  return false;
}

// Turns the stored text of an order function into an expression tree plus, for each symbol, a code
// and 12 indices. Calling it again for a compiled function does nothing.
void dfordp(i64 ordering, i64 which, Ws rova3, Ws rez) {
  if (ordering <= 0 || (which != ordrec::kQFunction && which != ordrec::kFFunction)) return;
  i64& word = rez[ordering + which];
  // Nothing to do for an absent function or one compiled already.
  if (word <= 0 || order_function_compiled(word, rez)) return;
  const std::string text =
      loadc(std::clamp<i64>(rez[word + kOrderTextLengthWord], 0, 8 * rez[word]),
            rez.at(word + kOrderTextWord));
  std::vector<std::string> names(kOrderSymbols, std::string(24, ' '));
  std::vector<i64> addresses(kOrderSymbols, 0);
  i64 pos = 1;
  i64 root = 0;
  i64 used = 0;
  // With the negative count the names are not given beforehand; putfun fills in up to 15 symbols
  // it meets, and used tells how many.
  putfun(text, pos, -kOrderSymbols, names, addresses, root, used, rez);
  if (error_pending()) {
    reserr();
    st2err(1000, "DFORDP", " DFORDP: ILLEGAL FUNCTION");
    return;
  }
  // The text is replaced only once the whole function has compiled, so
  // that a failure leaves the function as it was read.
  i64 record = 0;
  dtake(record, kSymbolWords * used + kCompiledFirstVariableWord, rez);
  if (record == 0) {
    delfun(root, rez);
    return;
  }
  rez[record + kCompiledMarkWord] = kCompiledOrderFunction;
  rez[record + kCompiledCountWord] = used;
  rez[record + kCompiledRootWord] = root;
  for (i64 k = 0; k < used; ++k) {
    i64 p = 0;
    i64 code = 0;
    i64 indices[12] = {};
    if (database_hooks.qbidsv) {
      database_hooks.qbidsv(names[static_cast<std::size_t>(k)], p, code, indices, rova3, rez);
    }
    // Symbols cannot be resolved without the hook, so its absence counts as an unknown symbol.
    // Both the new record and the tree are given back, and the function remains as text.
    if (!database_hooks.qbidsv || error_pending()) {
      reserr();
      drels(record, rez[record], rez);
      delfun(root, rez);
      reserr();
      st2err(1002, "DFORDP", "NO SUCH VARIABLE/SYMBOL DEFINED");
      return;
    }
    const i64 base = record + kCompiledFirstVariableWord + kSymbolWords * k;
    rez[base] = code;
    for (i64 j = 0; j < 12; ++j) rez[base + 1 + j] = indices[j];
  }
  i64 symbols = 0;
  // A name of 24 characters takes 3 words, and two words go before the names: 2 symbols need 8
  // words. If this list cannot be had, the function is still used, with a names word of 0.
  dtake(symbols, 3 * used + 2, rez);
  if (symbols > 0) {
    rez[symbols + kVariableNamesCountWord] = used;
    for (i64 k = 0; k < used; ++k)
      storc(24, rez.at(symbols + kVariableNamesWord + kVariableNameWords * k),
            fixed_width(names[static_cast<std::size_t>(k)], 24));
  }
  rez[record + kCompiledNamesWord] = symbols;
  release_sized(word, rez);
  word = record;
}

namespace {

// The data model removes the diffusion data through this.
bool register_mobility_records() {
  rez_data_hooks.tdbdin = &tdbdin;
  return true;
}

// Initialising this constant is what runs the registration; its value is not used.
const bool mobility_records_registered = register_mobility_records();

}  // namespace

}  // namespace vn
