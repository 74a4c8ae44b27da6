/*
 * Writes the phases of the workspace, with their models, constituents and parameters, as a
 * readable listing, plain texts, a database file or set-up commands. The entry points fill a Walk
 * and hand it to walk, which decodes the mode into options and starts run. For a phase, the steps
 * before constituents gather type codes that its heading line needs, and the parameters come last,
 * in a depth-first walk of the interaction tree. The walk also changes the workspace: empty
 * parameter and interaction records are released, and some phase bits are set or cleared. Failures
 * travel through the global error state, which is tested after calls that may set it and ends the
 * walk early.
 */
#include "rez/console/data_listing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "rez/console/rez_listers.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// The walk adds to assessed and does not reset it, unlike the reference list below.
SgtaccBlock sgtacc;
// Distinct reference numbers in the order they were first written. walk empties the list when
// references are asked for; otherwise the earlier contents stay.
ListedReferences gsppst_references;

namespace {

constexpr std::string_view kRoutine = "GSPPST";
constexpr i64 kWidth = 78;
// The ionoff result that flips Walk::writing. It is polled per phase, per constituent and per
// function, so output can stop and resume inside a phase while the walk itself goes on.
constexpr i64 kToggle = 15;
constexpr i64 kMaxDepth = 10;
// Keeps the low 15 bits of a parameter's status word: 32768 + 12 gives reference 12.
constexpr i64 kReferenceMask = 32767;
constexpr TpNames kTP = {"T", "P"};

// The most list entries an extension record is read with.
constexpr i64 kMaxTernaryEntries = 1000;

// database and setup are the file syntaxes, meant to be read back. texts shares their way of
// writing parameters but keeps the listing's headings, hence the two separate tests file_syntax
// and db_texts.
enum class Syntax { listing, texts, database, setup };

void collect_reference(i64 reference);

// A number with up to 6 significant digits, trailing zeros and point
// removed.
std::string six_digits(double v) {
  char buf[40];
  // Large values turn to exponent form: 1000000 gives 1e+06, while 0.3333333 gives 0.333333.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The site number as a database or set-up answer: at least one decimal, so
// that 1 keeps its traditional "1.0".
std::string site_answer(double v) {
  std::string text = six_digits(v);
  // 3 becomes 3.0; 0.5 and 1e+06 stay as they are, since a point or an exponent already marks them
  // as real numbers.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string species_name(i64 species_rec, Ws w) {
  return std::string(trim_blanks(loadc(24, w.at(species_rec))));
}

bool hidden_species(i64 species_rec, Ws w) {
  return testb(2, w.at(species_rec + speciesw::kStatus));
}

// The name of a constituent record of a parameter ("*" for the wildcard).
std::string constituent_name(i64 crec, Ws w) {
  // The wildcard is tested first because it is a marker and not a record whose species word could
  // be read.
  if (crec == kWildcardRecord || crec <= 0) return "*";
  return species_name(w[crec + conw::kSpecies], w);
}

bool constituent_hidden(i64 crec, Ws w) {
  return crec != kWildcardRecord && crec > 0 && hidden_species(w[crec + conw::kSpecies], w);
}

// Whether name occurs in the list as a word (at its start or after a
// blank, up to a blank or the end); the wildcard always occurs.
bool occurs(std::string_view list, std::string_view name) {
  if (name == "*") return true;
  // A hit inside a longer word is passed over and the search goes on one character later: C is not
  // found in "FE CR", and reference 1 is not found in "12 31".
  for (std::size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
    const bool starts = at == 0 || list[at - 1] == ' ';
    const std::size_t end = at + name.size();
    const bool ends = end >= list.size() || list[end] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// The magnetic addition's short-range fraction: as stored, or, for a record
// without it, derived from the antiferromagnetic factor.
double magnetic_fraction(i64 lad, Ws w) {
  const double stored = loadr(lad + magw::kShortRangeFraction, w);
  // A stored value counts only strictly between 0 and 1, so a 0 in the word means not stored. Then
  // factor -1 gives 0.4, factor -3 gives 0.28 and other factors give 0.
  if (stored > 0.0 && stored < 1.0) return stored;
  const double aff = loadr(lad + magw::kAntiferroFactor, w);
  if (std::abs(aff + 1.0) < 1e-30) return 0.4;
  if (std::abs(aff + 3.0) < 1e-30) return 0.28;
  return 0.0;
}

// State of one listing. The options are set by walk before run and then hold for the whole call;
// the fields of the current phase are reset in phase, and the stacks are refilled for each end
// member that is walked.
struct Walk {
  i64 unit = 0;
  Ws w;
  Syntax syntax = Syntax::listing;
  i64 mode = 3;
  bool unassessed_only = false;
  bool references = false;
  i64 one_phase = 0;
  bool mobility = false;
  std::string tname, bname, wname;
  std::string sep;
  char typkod = '&';
  bool writing = true;
  i64 selection = 0;
  std::string selected;

  // The current phase.
  i64 rec = 0;
  std::string phnam;
  std::string phz;
  std::string tdbkod;
  std::string phkod;
  bool cut_end_members = false;
  // Set-up syntax: the amend command for the disordered part has to wait until the phase's own
  // entry command is written, so constituents writes it from this flag.
  bool pair_remembered = false;
  bool never_disorder = false;
  i64 magnetic = 0;
  // Works with excess_seen. An extension line that states a binary series sets excess_seen; the
  // next interaction record turns that into default_model_due, and the next parameter that passes
  // the filters is preceded by a line saying that the default model is back.
  bool default_model_due = false;
  bool excess_seen = false;
  // Set once the walk meets a function, even if it is filtered out of the output;
  // settle_model_bits then leaves the phase's bits alone.
  bool phase_examined = false;
  bool neutral_array = false;

  // The parameter walk's stacks.
  std::vector<std::string> splist;
  // cint and lint grow and shrink together: entry d is the constituent, and its sublattice, added
  // at interaction depth d + 1.
  std::vector<std::string> cint;
  std::vector<i64> lint;

  bool file_syntax() const { return syntax == Syntax::database || syntax == Syntax::setup; }
  bool db_texts() const { return syntax != Syntax::listing; }

  void line(std::string_view text) const { unit_write_line(unit, text); }
  void free_line(std::string_view text) const { write_list(unit, {text}); }

  // Codes run on across phases, so two definitions in a file do not share one: &, ', (, ), *, +,
  // then -, because the comma is skipped. The % just before & is taken by the default definition
  // that walk writes.
  char next_code() {
    const char code = typkod;
    ++typkod;
    if (typkod == ',') ++typkod;
    return code;
  }

  void run();
  void phase(i64 k);
  void order_disorder();
  void models();
  void additions();
  bool constituents();
  void parameters();
  void settle_model_bits();
  bool walk_interactions(i64 link, i64 depth);
  void extension_lines(i64 ext);
  void array_names(i64& n, const std::string*& names, std::vector<i64>& sublattices) const;
  void parameter_chain(i64 link, bool end_member, bool& any, bool& stop);
  void parameter_record(i64 p, bool end_member, bool& any, bool& stop);
  void empty_end_member();
  void references_block();
};

void Walk::run() {
  for (i64 k = 1;; ++k) {
    i64 prec = 0;
    // The table has no stored count here: the first number without a record ends the loop. A
    // one_phase number beyond the table therefore writes no phase.
    if (!rez_table_record(k, rezh::kPhaseTable, prec, w)) break;
    if (one_phase > 0 && k != one_phase) continue;
    const i64* bits = w.at(prec + phw::kBits);
    // A phase with bit 2 is left out unless it is the disordered part of another phase (bit 24),
    // which the ordered phase's description refers to. Mobility listings ignore both bits.
    if (!mobility && testb(2, bits) && !testb(24, bits)) continue;
    if (ionoff("GSPPST1") == kToggle) writing = !writing;
    rec = prec;
    phase(k);
    if (error_pending()) return;
  }
  if (references && !mobility) references_block();
}

// The order of the steps matters: order_disorder and additions append to tdbkod, models and
// additions append to phkod, and constituents writes both into the heading line.
void Walk::phase(i64 /*k*/) {
  tdbkod.assign(1, '%');
  if (syntax == Syntax::setup) {
    phkod.clear();
  } else {
    // A ":" that is still alone when the heading is written means no type letter, and constituents
    // drops it. Set-up commands take the letters without the colon.
    phkod.assign(1, ':');
  }
  phz.clear();
  cut_end_members = false;
  pair_remembered = false;
  never_disorder = false;
  magnetic = 0;
  default_model_due = false;
  excess_seen = false;
  phase_examined = false;
  line("");
  line("");
  phnam = std::string(trim_blanks(loadc(24, w.at(rec))));
  if (mobility) {
    const std::size_t at = phnam.find(sep);
    // An empty separator needs its own test, because find would report it at position 0 and leave
    // an empty phase name.
    if (sep.empty() || at == std::string::npos) {
      st2err(1000, "GSPPSX", "NO SEPARATOR IN MOBILITY PHASE NAME");
      return;
    }
    line(concat({" ", phnam.substr(0, at), ":  MOBILITY OF ", phnam.substr(at + sep.size())}));
    // With separator & the name LIQUID&FE is cut to LIQUID, so the parameters below are written
    // with the plain phase name.
    phnam = phnam.substr(0, at);
    if (mode >= 3) parameters();
    return;
  }
  const i64* bits = w.at(rec + phw::kBits);
  if (!file_syntax()) line(concat({" ", fixed_width(phnam, 24)}));
  if (mode == 3) order_disorder();
  if (error_pending()) return;
  if (testb(15, bits)) free_line("DILUTE MODEL FOR THE ENTROPY OF MIXING");
  // models returns early on bit 1, so the bit has to go before that call for the mixing model
  // (code 30) to be named. The change is made in the workspace itself; settle_model_bits does not
  // set the bit again for this code.
  if (w[rec + phw::kExcessModel] == 30) clrb(1, w.at(rec + phw::kBits));
  models();
  additions();
  if (error_pending()) return;
  // False means the fractions were the whole output or a sublattice had nothing to show. The
  // parameters, and the bit settling at their end, are then skipped.
  if (!constituents() || error_pending()) return;
  if (mode >= 3) parameters();
}

// Bit 24 marks a disordered part and bit 23 an ordered phase that has one; when both are set, bit
// 24 decides. The cross record links the two phases, and the partner is the side that is not the
// current phase.
void Walk::order_disorder() {
  const i64* bits = w.at(rec + phw::kBits);
  const bool disordered_part = testb(24, bits);
  const bool has_part = !disordered_part && testb(23, bits);
  if (!disordered_part && !has_part) return;
  const i64 cross = w[rec + phw::kDisorderLink];
  if (cross <= 0) return;
  const i64 partner = w[cross + (disordered_part ? crossw::kOrdered : crossw::kDisordered)];
  if (partner <= 0) return;
  phz = std::string(trim_blanks(loadc(24, w.at(partner))));
  // The NEVER_DIS choice is kept in bit 21 of the ordered phase, whichever of the two is being
  // listed.
  const i64 ordered = disordered_part ? partner : rec;
  never_disorder = testb(21, w.at(ordered + phw::kBits));
  // The type definition names both phases and is written once, with the one of higher index. With
  // the ordered phase at index 3 and the disordered at 7, it comes with phase 7, whose heading
  // then carries the code.
  const bool later = w[rec + phw::kIndex] >= w[partner + phw::kIndex];
  if (has_part && syntax != Syntax::setup) {
    line(concat({"$ THIS PHASE HAS A DISORDERED CONTRIBUTION FROM ", phz}));
  }
  if (disordered_part && !file_syntax()) line(concat({"$ THIS PHASE IS THE DISORDERED PART OF ", phz}));
  if (has_part) {
    // The listing and texts change how end members are named, while set-up syntax remembers the
    // pair for a later command.
    cut_end_members = !file_syntax();
    if (syntax == Syntax::setup) pair_remembered = true;
  }
  if (syntax == Syntax::database && later) {
    const std::string& first = disordered_part ? phz : phnam;
    const std::string& second = disordered_part ? phnam : phz;
    const char code = next_code();
    line(concat({" TYPE_DEFINITION ", std::string(1, code), " REZ AMEND_PHASE_DESCRIPTION ",
                 first, never_disorder ? " NEVER_DIS " : " DIS_PART ", second, " ,,,!"}));
    tdbkod += code;
  }
}

void Walk::models() {
  const i64* bits = w.at(rec + phw::kBits);
  // The four special kinds: ionic liquid (10), cell model (17), CVM-SRO (28) and quasichemical
  // entropy (26). They exclude the letters L and I; only the ionic liquid has a letter of its own,
  // Y.
  const bool special = testb(10, bits) || testb(17, bits) || testb(28, bits) || testb(26, bits);
  // The type letters go into every file whatever the model lines: the
  // database and ENTER_PHASE read the phase's kind from them.
  if (file_syntax()) {
    if (testb(10, bits)) {
      phkod += 'Y';
    } else if (!special) {
      if (testb(6, bits)) phkod += 'L';
      if (testb(9, bits)) phkod += 'I';
    }
  }
  // A phase with the ideal or the dilute bit has no excess model to report.
  if (testb(1, bits) || testb(15, bits)) return;
  const i64 model_word = w[rec + phw::kIndependent];
  if (model_word == 0) return;
  if (testb(10, bits)) {
    if (!file_syntax()) free_line("IONIC TWO-SUBLATTICE LIQUID MODEL");
    return;
  }
  if (testb(17, bits)) {
    const bool csiro = testb(27, bits);
    free_line(csiro ? "$ QUASICHEMICAL-CSIRO CELL MODEL" : "$ QUASICHEMICAL-IRSID CELL MODEL");
    if (file_syntax()) free_line(csiro ? "$ SET BIT xxxx8x2x " : "$ SET BIT xxxx8xxx ");
    return;
  }
  if (testb(28, bits)) {
    free_line("$ CVM-SRO ENTROPY CONTRIBUTION");
    return;
  }
  if (testb(26, bits)) {
    const bool fact = testb(27, bits);
    free_line(fact ? "$ QUASICHEMICAL-FACT00 ENTROPY CONTRIBUTION"
                   : "$ QUASICHEMICAL-IONIC ENTROPY CONTRIBUTION");
    if (file_syntax()) free_line(fact ? "$ SET BIT xxxxxx6x " : "$ SET BIT xxxxxx4x ");
    return;
  }
  if (!db_texts()) {
    const i64 code = w[rec + phw::kExcessModel];
    std::string name;
    // The phase stores a code only; its text is in the workspace's chain of excess models. name
    // stays empty when no record has the code.
    for (const i64 m : chain(w, w[rezh::kExcessModels])) {
      if (w[m + xmodelw::kCode] == code) {
        name = loadc(48, w.at(m + xmodelw::kName));
        break;
      }
    }
    if (name.empty()) {
      free_line("NO EXCESS MODEL DEFINED FOR THIS PHASE");
    } else {
      free_line(concat({code == 30 ? "MIXING MODEL IS " : "EXCESS MODEL IS ", name}));
    }
  }
  // A short-range-order phase keeps minus its bonds per site in the model
  // word.
  if (model_word < 0) line(concat({"$ Short Range Order contribution with ", fmt_i(-model_word, 2), " bonds"}));
}

// Translates each addition's type through the workspace's name chain. An unknown type is reported
// and passed over, so later additions are still written.
void Walk::additions() {
  for (const i64 lad : chain(w, w[rec + phw::kAdditions])) {
    const i64 type = w[lad + addw::kType];
    std::string name;
    for (const i64 a : chain(w, w[rezh::kAdditions])) {
      if (w[a + addnamew::kType] == type) {
        name = loadc(48, w.at(a + addnamew::kName));
        break;
      }
    }
    if (name.empty()) {
      free_line(concat({"UNKNOWN ADDITION TYPE ", std::to_string(type)}));
      continue;
    }
    if (type != kMagneticAddition) {
      if (!file_syntax()) free_line(concat({"ADDITIONAL CONTRIBUTION FROM ", name}));
      continue;
    }
    if (syntax == Syntax::setup) {
      // Kept for constituents, which writes the magnetic command after the phase's entry command.
      magnetic = lad;
    } else if (syntax == Syntax::database) {
      const char code = next_code();
      line(concat({" TYPE_DEFINITION ", std::string(1, code), " REZ A_P_D ", phnam, " MAGNETIC ",
                   fmt_f(loadr(lad + magw::kAntiferroFactor, w), 5, 1),
                   fmt_e(magnetic_fraction(lad, w), 15, 5, 1), " !"}));
      tdbkod += code;
    } else {
      free_line(concat({"ADDITIONAL CONTRIBUTION FROM ", name}));
      std::string text(2000, ' ');
      i64 pos = 1;
      gzwmgn(lad, text, pos, w);
      if (error_pending()) return;
      // pos is the 1-based column of the next free character, so pos - 1 characters are filled.
      // The same convention holds for the text buffers of the parameter lines.
      awrice(unit, 5, 5, kWidth, '$', trim_blanks(text.substr(0, static_cast<std::size_t>(pos - 1))));
    }
  }
  const i64* bits = w.at(rec + phw::kBits);
  if (!file_syntax()) {
    if (testb(22, bits)) {
      line("$ This phase has option B set");
    } else if (testb(32, bits)) {
      line("$ This phase has option F set");
    }
  }
  // At most one of these letters is added, bit 5 winning over 22 and 22 over 32. It follows any
  // letter from models, so L and B give ":LB" in a database.
  if (testb(5, bits)) {
    phkod += 'G';
  } else if (testb(22, bits)) {
    phkod += 'B';
  } else if (testb(32, bits)) {
    phkod += 'F';
  }
}

// Sublattices and constituents; false when the phase ends here.
bool Walk::constituents() {
  const i64 n = phase_sublattices(rec, w);
  const i64 sets = std::max<i64>(1, w[rec + phw::kSets]);
  const std::string kod = phkod == ":" ? std::string() : phkod;
  std::vector<std::string> sites;
  for (i64 s = 1; s <= n; ++s) sites.push_back(six_digits(sublattice_sites(rec, s, w)));
  std::string text;
  if (syntax == Syntax::database) {
    std::string head = concat({" PHASE ", phnam, kod, " ", tdbkod, " "});
    if (n == 1) {
      // A single sublattice with 1 site is written as 1.0; with more sublattices the numbers keep
      // their short form, such as 3 and 0.5.
      head += concat({" 1 ", " ", site_answer(sublattice_sites(rec, 1, w)), " "});
    } else {
      head += fmt_i(n, 2) + " ";
      for (i64 s = 0; s < n; ++s) head += (s ? "   " : "") + sites[static_cast<std::size_t>(s)];
    }
    line(head + " !");
    text = concat({"CONSTITUENT ", phnam, kod, " :"});
  } else if (syntax == Syntax::setup) {
    std::string head = concat({" ent-phase ", phnam, " ", kod, ", "});
    if (!kod.empty() && kod.back() == 'Y') {
      // ENTER_PHASE asks neither sublattices nor sites of an ionic liquid.
      head += "  ";
    } else if (n == 1) {
      // ENTER_PHASE asks no site number for a single sublattice.
      head += " 1   ";
    } else {
      head += fmt_i(n, 2) + " ";
      for (i64 s = 0; s < n; ++s) head += (s ? "   " : "") + sites[static_cast<std::size_t>(s)];
    }
    line(head);
    text = " ";
  } else {
    if (n >= 2) {
      std::string subl = fixed_width(concat({fmt_i(n, 2), " SUBLATTICES, SITES"}), 23);
      for (i64 s = 0; s < n; ++s) subl += sites[static_cast<std::size_t>(s)] + ": ";
      // Each site number was followed by ": ", and the last two characters are cut off: sites 3
      // and 1 end the line as "3: 1".
      awrice(unit, 0, 0, kWidth, '@', subl.substr(0, subl.size() - 2));
    }
    if (mode != 1) text = "CONSTITUENTS: ";
  }
  const std::string separator = syntax == Syntax::setup ? " ; " : " : ";
  for (i64 s = 1; s <= n; ++s) {
    bool any = false;
    for (const i64 c : chain(w, sublattice_first(rec, s, w))) {
      const i64 sp = w[c + conw::kSpecies];
      // A hidden species does not count as shown either, so a sublattice holding hidden species
      // alone is treated as empty below.
      if (hidden_species(sp, w)) continue;
      if (ionoff("GSPPST2") == kToggle) writing = !writing;
      any = true;
      const std::string name = species_name(sp, w);
      if (mode == 1 && syntax == Syntax::listing) {
        if (!writing) continue;
        std::string row = concat({"     ", fixed_width(name, 24)});
        for (i64 k = 1; k <= sets; ++k) {
          // Five values fit on a row. Continuation rows start with 29 blanks, the 5 of indent plus
          // the 24 of the name, so 7 sets give a row of 5 and one of 2 aligned values.
          if (k > 1 && (k - 1) % 5 == 0) {
            line(row);
            row = std::string(29, ' ');
          }
          row += fmt_e(loadr(constitution::fraction_word(c, k), w), 16, 8, 1);
        }
        line(row);
        continue;
      }
      // The 2 leaves room for a possible "%" and the comma. A full buffer is written out and the
      // list continues in a fresh one.
      if (text.size() + name.size() + 2 > 2000) {
        awrice2(unit, 3, 3, kWidth, '@', text);
        text = "    ";
      }
      text += name;
      if (syntax == Syntax::database && testb(1, w.at(c + conw::kSetMarks))) text += '%';
      text += ',';
    }
    // The sublattice number goes to the output unit, not the listing's unit, and the phase ends
    // without its constituent line.
    if (!any) {
      write_list(output_unit(), {s});
      return false;
    }
    // The last comma gives way to the separator: FE,CR and VA build up as "FE,CR : VA : ".
    if (!text.empty() && text.back() == ',') text.pop_back();
    text += separator;
  }
  if (mode == 1 && syntax == Syntax::listing) return false;
  if (syntax == Syntax::database) {
    awrice2(unit, 3, 3, kWidth, '@', text + " !");
  } else if (syntax == Syntax::setup) {
    awrice2(unit, 3, 3, kWidth, '@', text + " N N");
  } else {
    const std::string shown = text.substr(0, text.size() - separator.size());
    if (shown.size() >= 6) awrice(unit, 3, 3, kWidth, '@', shown);
  }
  // These commands amend the phase by name, so they follow the line that enters it.
  if (syntax == Syntax::setup) {
    if (magnetic > 0) {
      line(concat({" amend_phase ", phnam, " magnetic ",
                   fmt_f(loadr(magnetic + magw::kAntiferroFactor, w), 5, 1),
                   fmt_e(magnetic_fraction(magnetic, w), 15, 5, 1)}));
    }
    if (pair_remembered) {
      line(never_disorder
               ? concat({" amend_phase_description ", phnam, " NEVER_DISORD_PAR ", fixed_width(phz, 24), "       ,,,"})
               : concat({" amend_phase_description ", phnam, " DISORD_PAR ", fixed_width(phz, 24), ",,,"}));
    }
  }
  return true;
}

// Takes the end members in chain order: first the record's own parameters, then the interaction
// tree below it. Skipping an end member also skips its whole tree.
void Walk::parameters() {
  line("");
  const i64 n = phase_sublattices(rec, w);
  const i64* bits = w.at(rec + phw::kBits);
  // With four or more sublattices and bit 32 or 22, ginorder_f or ginorder_b decides which end
  // members are written. Bit 32 is asked first when both are set.
  const bool ordered4 = n >= 4 && (testb(32, bits) || testb(22, bits));
  const bool ionic = testb(10, bits) && n == 2;
  for (const i64 em : chain<LinkedThrough<emw::kNext>>(w, w[rec + phw::kEndMembers])) {
    splist.assign(static_cast<std::size_t>(n), "*");
    bool hidden = false;
    for (i64 s = 0; s < n; ++s) {
      const i64 crec = w[em + emw::kFirstConstituent + s];
      if (constituent_hidden(crec, w)) hidden = true;
      splist[static_cast<std::size_t>(s)] = constituent_name(crec, w);
    }
    if (hidden) continue;
    if (ordered4 && !(testb(32, bits) ? ginorder_f(em, w) : ginorder_b(em, w))) continue;
    neutral_array = false;
    if (ionic) {
      const i64 second = w[em + emw::kFirstConstituent + 1];
      if (second > 0 && second != kWildcardRecord) {
        const i64* sp = w.at(w[second + conw::kSpecies] + speciesw::kStatus);
        // True when the constituent of the second sublattice has neither bit 5 (charged) nor bit
        // 8; array_names then shortens the array.
        neutral_array = !testb(5, sp) && !testb(8, sp);
      }
    }
    cint.clear();
    lint.clear();
    bool any = false;
    bool stop = false;
    parameter_chain(em + emw::kProperties, true, any, stop);
    if (error_pending()) return;
    if (!any) empty_end_member();
    if (error_pending()) return;
    // A stop at the end member applies to its interactions too, as they contain the same
    // constituents.
    if (stop) continue;
    if (!walk_interactions(em + emw::kInteractions, 1)) return;
  }
  // Reached only when the walk ended without an error, so a broken-off walk does not mark a phase
  // as simple.
  if (!mobility) settle_model_bits();
}

// A phase whose walk met no parameter, and whose sublattices from the
// second on hold one constituent each (a charged species counts as two),
// is marked as simple: an aqueous phase gets the dilute entropy, any other
// one-sublattice phase the ideal-phase bit.
void Walk::settle_model_bits() {
  if (phase_examined) return;
  const i64 n = phase_sublattices(rec, w);
  for (i64 s = 2; s <= n; ++s) {
    i64 count = 0;
    for (const i64 c : chain(w, sublattice_first(rec, s, w))) {
      count += testb(5, w.at(w[c + conw::kSpecies] + speciesw::kStatus)) ? 2 : 1;
    }
    // One charged species is already enough to stop here, and so are two neutral ones. With a
    // single sublattice the loop does not run at all.
    if (count >= 2) return;
  }
  i64* bits = w.at(rec + phw::kBits);
  if (testb(13, bits)) {
    // The bit is tested first so that gsfc is called only when the workspace really changed.
    if (!testb(15, bits)) {
      setb(15, bits);
      gsfc(w);
    }
  } else if (n == 1 && !testb(26, bits) && w[rec + phw::kExcessModel] != 30 && !testb(1, bits)) {
    setb(1, bits);
    gsfc(w);
  }
}

// Depth-first walk of the interaction records hanging from word `link`;
// false when the walk must end (an error is set). An interaction record
// left without parameters and without deeper records is released.
bool Walk::walk_interactions(i64 link, i64 depth) {
  // link is the index of the word that points to ir, be it the parent's or the previous record's.
  // A record can thus be unhooked with one assignment, without a case for the first in the chain.
  for (i64 ir = w[link]; ir > 0;) {
    // Tested inside the loop, so an empty eleventh level is no error; a record found there is.
    if (depth > kMaxDepth) {
      st2err(1000, kRoutine, "INTERACTION TREE DEEPER THAN 10 LEVELS");
      return false;
    }
    // Read before anything is released, because ir may be gone by the end of the pass.
    const i64 next = w[ir + irw::kNext];
    const i64 crec = w[ir + irw::kConstituent];
    // A hidden constituent hides everything below it, but the record stays in the chain.
    if (constituent_hidden(crec, w)) {
      link = ir + irw::kNext;
      ir = next;
      continue;
    }
    cint.push_back(constituent_name(crec, w));
    lint.push_back(w[ir + irw::kSublattice]);
    if (excess_seen) {
      default_model_due = true;
      excess_seen = false;
    }
    bool any = false;
    bool stop = false;
    parameter_chain(ir + irw::kProperties, false, any, stop);
    if (error_pending()) return false;
    // A stop skips the deeper levels of this record only; its neighbours in the chain are still
    // visited.
    if (!stop && !walk_interactions(ir + irw::kNextLevel, depth + 1)) return false;
    cint.pop_back();
    lint.pop_back();
    // Both words are read again after the walks, which may have emptied them. Empty branches thus
    // vanish from the bottom up. After a stop the record stays, since its tree was not looked
    // through.
    if (!stop && w[ir + irw::kProperties] == 0 && w[ir + irw::kNextLevel] == 0) {
      // link keeps its value here: the word now points to next, which becomes the current record.
      w[link] = next;
      wrels(ir, kInteractionWords, w);
      if (error_pending()) return false;
      gsfc(w);
    } else {
      link = ir + irw::kNext;
    }
    ir = next;
  }
  return true;
}

// The comment lines of an extension record: its binary excess series and
// the ternaries of the binary (end member constituent i, interacting j)
// that are not extrapolated after Muggianu.
void Walk::extension_lines(i64 ext) {
  const i64 n = static_cast<i64>(splist.size());
  const i64 code = w[ext + prw::kType];
  if (code <= -10) {
    // The type packs two things: the tens give the binary series and a last digit of 1 says that
    // ternary lists follow. -21 splits into kind -20 and remainder -1, -30 has a series alone, and
    // -1 has lists alone.
    const i64 kind = code - code % 10;
    if (kind != -10 && kind != -20 && kind != -30 && kind != -40) {
      write_list(output_unit(), {" *** WARNING: Illegal non-RK excess record"});
      return;
    }
    std::string independent;
    // Kinds -10 and -30 take the end member's constituent in the sublattice of the last
    // interaction as independent; -20 and -40 take the first interacting constituent.
    if (kind == -10 || kind == -30) {
      const i64 s = lint.empty() ? 1 : lint.back();
      independent = s >= 1 && s <= n ? splist[static_cast<std::size_t>(s - 1)] : "*";
    } else {
      independent = cint.empty() ? "*" : cint.front();
    }
    line(concat({"$ Binary excess model ", (kind == -10 || kind == -20) ? "Polynom" : "Legendre",
                 " with ", independent, " as independent"}));
    excess_seen = true;
  }
  if (code % 10 != -1 || cint.empty()) return;
  const i64 s = lint.back();
  const std::string i = s >= 1 && s <= n ? splist[static_cast<std::size_t>(s - 1)] : "*";
  const std::string& j = cint.back();
  // The three lists lie one behind the other, so at runs on from list to list and is not reset.
  i64 at = ext + extw::kFirstEntry;
  for (i64 list = 1; list <= 3; ++list) {
    // A negative count reads as an empty list.
    const i64 count = std::clamp<i64>(w[ext + extw::list_size(list)], 0, kMaxTernaryEntries);
    for (i64 e = 0; e < count; ++e, ++at) {
      const std::string k = constituent_name(w[at], w);
      // List 1: j is the Toop constituent, list 2: i is, list 3: Kohler.
      const std::string names = list == 1   ? concat({i, " ", k, " ", j})
                                : list == 2 ? concat({j, " ", k, " ", i})
                                            : concat({i, " ", j, " ", k});
      const std::string model = list == 3 ? "KOHLER" : "TOOP-KOHLER";
      if (syntax == Syntax::listing) {
        line(concat({"$ Ternary extrapolation for ", phnam, " using ", model, " ", names}));
      } else {
        line(concat({syntax == Syntax::setup ? "@@" : "$", " AMEND_PHASE ", phnam, " TERN-EXT ", model, " ",
                     names}));
      }
    }
  }
}

// The names a parameter of the current arrays is written with: an ionic
// liquid's array of a neutral names the neutral alone.
void Walk::array_names(i64& n, const std::string*& names, std::vector<i64>& sublattices) const {
  n = static_cast<i64>(splist.size());
  // names points into splist and holds only until splist is filled again.
  names = splist.data();
  sublattices = lint;
  if (!neutral_array) return;
  // An interaction outside sublattice 2 needs the full array. Otherwise *:B with C in sublattice 2
  // is written as a one-sublattice array of B and C, with the interaction's sublattice changed to
  // 1 in the copy; lint is untouched.
  if (std::any_of(lint.begin(), lint.end(), [](i64 l) { return l != 2; })) return;
  n = 1;
  names = splist.data() + 1;
  std::fill(sublattices.begin(), sublattices.end(), 1);
}

// Walks the chain hanging from word `link`. Records without any degree in
// front of the first one that has one are released.
void Walk::parameter_chain(i64 link, bool end_member, bool& any, bool& stop) {
  bool chain_had_degree = false;
  for (i64 p = w[link]; p > 0;) {
    const i64 type = w[p + prw::kType];
    const i64 next = w[p + prw::kNext];
    // Extension records stay in the chain; the types with a meaning here are turned into comment
    // lines.
    if (type <= -1) {
      if (type == -1 || (type <= -10 && type >= -41)) extension_lines(p);
      link = p + prw::kNext;
      p = next;
      continue;
    }
    const i64 degree = w[p + prw::kDegree];
    // Such a record is stepped over untouched: its degree cannot serve as a length for reading
    // functions or releasing words.
    if (type < 1 || degree < 0 || degree > kMaxParameterDegree) {
      link = p + prw::kNext;
      p = next;
      continue;
    }
    bool has_degree = false;
    for (i64 d = 0; d <= degree; ++d) has_degree = has_degree || w[p + prw::kFunctions + d] != 0;
    if (!has_degree && !chain_had_degree) {
      w[link] = next;
      // The length covers degree + 1 function words and four more, so a record of degree 2 gives
      // back 7 words.
      wrels(p, degree + 5, w);
      if (error_pending()) return;
      gsfc(w);
      p = next;
      continue;
    }
    chain_had_degree = chain_had_degree || has_degree;
    parameter_record(p, end_member, any, stop);
    if (error_pending() || stop) return;
    link = p + prw::kNext;
    p = next;
  }
}

// Writes one line per degree that holds a function. The checks run from filters to text: a skipped
// degree costs no formatting, and only a line really written is counted and has its reference
// collected.
void Walk::parameter_record(i64 p, bool end_member, bool& any, bool& stop) {
  const i64 type = w[p + prw::kType];
  std::string ident(8, ' ');
  gzvrsm(type, ident, rezh::kPropertyTable, w);
  if (error_pending()) return;
  ident = std::string(trim_blanks(ident));
  // Functions are stored divided by the identifier's factor (R for G).
  double values[2] = {1.0, 1.0};
  i64 checked = 0;
  gzidtp(ident, checked, values, w);
  if (error_pending()) return;
  const double factor = values[0];
  // In mobility listings the first letter of the identifier picks the replacement name given by
  // the caller; other identifiers stay.
  if (mobility && !ident.empty()) {
    if (ident[0] == 'T') ident = tname;
    else if (ident[0] == 'B') ident = bname;
    else if (ident[0] == 'W') ident = wname;
  }
  // Interaction parameters of G are shown as L in the listing alone; the other syntaxes keep G.
  if (!end_member && ident == "G" && syntax == Syntax::listing) ident = "L";
  i64 n = 0;
  const std::string* names = nullptr;
  std::vector<i64> sublattices;
  array_names(n, names, sublattices);
  const i64 m = static_cast<i64>(cint.size());
  const i64 status = w[p + prw::kStatus];
  const bool unassessed_flag = testb(15, &status);
  const i64 reference = status & kReferenceMask;
  const i64 degree = w[p + prw::kDegree];
  // A ternary composition-dependent parameter is computed only with all of
  // its degrees: a degree that holds no function (one whose expression
  // failed to read) counts as 0 and is written so, to be read back as the
  // same parameter.
  const bool ternary = m == 2 && lint.size() == 2 && lint[0] == lint[1] && degree > 0;
  for (i64 d = 0; d <= degree; ++d) {
    const i64 func = w[p + prw::kFunctions + d];
    if (func == 0 && !(ternary && file_syntax())) continue;
    // Set before the filters. Otherwise empty_end_member would list an end member as 0.0 although
    // its function is merely filtered out, and settle_model_bits could mark the phase as simple.
    any = true;
    phase_examined = true;
    if (ionoff("GSPPST3") == kToggle) writing = !writing;
    // Needs both signs: a negative function word and the flag in the status word.
    const bool unassessed = func < 0 && unassessed_flag;
    // Unassessed interactions show up only when asked for, whereas an unassessed end member is
    // normally kept and marked as such.
    if (unassessed && !end_member && !unassessed_only) continue;
    if (unassessed && !end_member && file_syntax()) continue;
    if (syntax == Syntax::listing) {
      if (unassessed_only && !unassessed) continue;
      // Selection 1 goes by reference number, 2 wants at least one constituent from the selected
      // text, 3 wants them all there. The wildcard counts as present in both constituent tests.
      if (selection == 1 && !occurs(selected, std::to_string(reference))) continue;
      if (selection == 2) {
        bool hit = false;
        for (const std::string& s : splist) hit = hit || occurs(selected, s);
        for (const std::string& s : cint) hit = hit || occurs(selected, s);
        if (!hit) continue;
      }
      if (selection == 3) {
        bool inside = true;
        for (const std::string& s : splist) inside = inside && occurs(selected, s);
        for (const std::string& s : cint) inside = inside && occurs(selected, s);
        if (!inside) {
          // Deeper records add constituents to this same array, so they could not pass either; the
          // caller skips them and the rest of this chain.
          stop = true;
          return;
        }
      }
      if (unassessed && selection != 0) continue;
    }
    if (default_model_due) {
      line(syntax == Syntax::setup ? "@@ Using default excess model" : "$ Using default excess model");
      default_model_due = false;
    }
    if (!writing) continue;
    std::string text(2000, ' ');
    i64 pos = 1;
    if (syntax == Syntax::database) write_at(text, pos, "PARAMETER ");
    if (syntax == Syntax::setup) write_at(text, pos, "ent-param ");
    // In a listing, gscrn is used only for G of an end member whose phase has no disordered
    // contribution. Other parameters are named by gscpn.
    const bool plain_name = end_member && (db_texts() || cut_end_members);
    if (plain_name || ident != "G" || !end_member) {
      gscpn(text, pos, ident, phnam, n, names, m, sublattices.data(), cint.data(), d);
    } else {
      gscrn(text, pos, ident, phnam, n, names, m, sublattices.data(), cint.data(), d, w);
    }
    if (error_pending()) return;
    if (unassessed && db_texts()) {
      write_at(text, pos, " 298.15 UN_ASS; 300 N  ");
    } else if (unassessed) {
      write_at(text, pos, "  ***UNASSESSED*** $$ ");
    } else if (db_texts()) {
      // The expression starts at column 40 or later, so short names give aligned expressions.
      // gsrlss takes the column negated, hence the absolute value afterwards.
      pos = std::max<i64>(pos + 1, 40);
      i64 at = -pos;
      gsrlss(func, kTP, factor, text, at, w);
      if (error_pending()) return;
      pos = std::abs(at) - 2;
    } else {
      write_at(text, pos, " = ");
      gsrlst(func, kTP, factor, text, pos, w);
      if (error_pending()) return;
    }
    if (syntax == Syntax::database) {
      write_at(text, pos, concat({" REF", std::to_string(reference), " !"}));
    } else if (syntax == Syntax::listing && references) {
      write_at(text, pos, reference == 0 ? "$NO REFERENCE FOR THIS PARAMETER$"
                                         : concat({"$REFERENCE:", fmt_i(reference, 5), "$"}));
    }
    std::string shown(trim_blanks(text.substr(0, static_cast<std::size_t>(std::max<i64>(pos - 1, 1)))));
    if (syntax == Syntax::setup) {
      const std::size_t before = shown.size();
      // Blanks at the end make up for the removed characters, so the length handed to the line
      // writer stays the same.
      std::erase(shown, '#');
      shown.append(before - shown.size(), ' ');
    }
    const bool file = file_syntax();
    bwrice(unit, file ? 1 : 5, file ? 1 : 10, kWidth, '$', shown);
    if (error_pending()) return;
    if (!unassessed_only && testb(1, &status)) ++sgtacc.assessed;
    if (references) collect_reference(reference);
  }
}

// Writes the zero line for an end member without functions. Selection by reference leaves it out,
// as there is no reference to match; both constituent selections require the whole array to be
// selected.
void Walk::empty_end_member() {
  if (mobility || selection == 1 || unassessed_only) return;
  if (selection >= 2) {
    for (const std::string& s : splist) {
      if (!occurs(selected, s)) return;
    }
  }
  i64 n = 0;
  const std::string* names = nullptr;
  std::vector<i64> sublattices;
  array_names(n, names, sublattices);
  std::string text(400, ' ');
  i64 pos = 1;
  gscpn(text, pos, "G", phnam, n, names, 0, nullptr, nullptr, 0);
  if (error_pending()) return;
  const std::string name = text.substr(0, static_cast<std::size_t>(pos - 1));
  if (syntax == Syntax::setup) {
    mwrice(unit, 5, kWidth, concat({"e-pa ", name, " 298.15 +0; 6000 N!"}));
  } else if (syntax == Syntax::listing) {
    mwrice(unit, 5, kWidth, concat({name, " = 0.0"}));
  } else {
    mwrice(unit, 5, kWidth, concat({"PARA ", name, " 298.15 +0; 6000 N!"}));
  }
}

void collect_reference(i64 reference) {
  // Number 0 stands for no reference. Once the list is full, further numbers are dropped without
  // an error.
  if (reference <= 0 || gsppst_references.count >= kMaxListedReferences) return;
  i64* const end = gsppst_references.numbers + gsppst_references.count;
  if (std::find(gsppst_references.numbers, end, reference) != end) return;
  *end = reference;
  ++gsppst_references.count;
}

void Walk::references_block() {
  line("");
  line(" LIST_OF_REFERENCES");
  line(" NUMBER  SOURCE");
  // Lists the workspace's whole reference chain; the numbers gathered by collect_reference are not
  // used here.
  for (const i64 r : chain(w, w[rezh::kReferenceChain])) {
    const i64 length = std::clamp<i64>(w[r + refw::kLength], 0, 2000);
    const std::string head = fixed_width(concat({"REF", std::to_string(w[r + refw::kNumber])}), 9);
    awrice(unit, 0, 10, kWidth, '&', concat({head, loadc(length, w.at(r + refw::kText))}));
    if (error_pending()) return;
  }
  free_line("! ");
}

// Decodes mode: -5 lists phase 5 with its parameters, 4 lists unassessed parameters, 103 is mode 3
// with references, 13 is mode 3 as texts, 1001 and up write a database, 2001 and up set-up
// commands, with references for 2101.
void walk(i64 unit, i64& mode, Walk& walk) {
  walk.unit = unit;
  i64 m = mode;
  if (m < 0) {
    walk.one_phase = -m;
    m = 3;
  } else if (m >= 2001) {
    walk.syntax = Syntax::setup;
    walk.references = m % 200 > 100;
    m = 3;
  } else if (m >= 1001) {
    walk.syntax = Syntax::database;
    walk.references = true;
    m = 3;
  } else {
    if (m % 200 > 100) {
      walk.references = true;
      // Taken off before the test for texts, so that 103 stays a listing and 113 becomes texts.
      m -= 100;
    }
    if (m >= 11) {
      walk.syntax = Syntax::texts;
      m %= 10;
    }
  }
  if (m == 4) {
    walk.unassessed_only = true;
    m = 3;
  }
  walk.mode = m;
  // The caller's variable now holds the plain mode, so it must be set again before another call of
  // the same kind.
  mode = m;
  if (walk.references) gsppst_references.count = 0;
  if (walk.syntax == Syntax::listing) {
    // The selection applies to listings alone; the other syntaxes keep selection 0 and write
    // complete phases.
    walk.selection = selpar.word1;
    walk.selected = selpar.text;
  }
  if (walk.syntax == Syntax::database) {
    // Defines the code % that each phase heading starts with, so it has to come before the phases.
    walk.free_line("TYPE_DEFINITION % SEQ *!");
    walk.free_line("DEFINE_SYSTEM_DEFAULT ELEMENT 2 !");
    walk.free_line("DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !");
  }
  walk.run();
  // Closing commands, left out when references were asked for or the walk failed.
  if (walk.syntax == Syntax::setup && !walk.references && !error_pending()) {
    walk.line(" go ruride");
    walk.line("@@ move \"set-fix\" lines here");
    walk.line(" create work");
    walk.line(" set-interactive");
  }
}

}  // namespace

void gsppst(i64 unit, i64& mode, Ws w) {
  Walk state;
  state.w = w;
  walk(unit, mode, state);
}

// Same walk and mode values as gsppst, for phases whose name joins a phase and a species by sep.
// The three names are cut to 8 characters, the length of an identifier.
void gsppsx(i64 unit, i64& mode, Ws w, std::string_view sep, std::string_view tname,
            std::string_view bname, std::string_view wname) {
  Walk state;
  state.w = w;
  state.mobility = true;
  state.sep = std::string(trim_blanks(sep));
  state.tname = std::string(trim_blanks(tname)).substr(0, 8);
  state.bname = std::string(trim_blanks(bname)).substr(0, 8);
  state.wname = std::string(trim_blanks(wname)).substr(0, 8);
  walk(unit, mode, state);
}

}  // namespace vn
