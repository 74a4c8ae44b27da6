/*
 * Turns the kinetic parameter records of pseudo-phases into listing lines or database text. dsppsx
 * decodes the mode into a KineticWalk, whose run goes over the phase table and calls block, which
 * finds the record and names, writes the title and passes on to parameters; from there chain_of
 * and interactions reach the functions, and parameter writes them. The bool results carry "go on"
 * or "stop" back up this path. Listing also changes the workspace: parameter and interaction
 * records found empty on the way are unlinked and released. Printed reference numbers collect in
 * dref, which dsppsx adds to but does not empty.
 */
#include "diffusion/console/mobility_parameter_text.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "rez/console/data_listing.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/counted_array.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"

namespace vn {

// Word of an ordering record naming the phase of the disordered part.
constexpr i64 kOrderingDisorderedPhase = 4;

MobilityReferences dref;

void note_mobility_reference(i64 number) {
  if (number <= 0) return;
  i64* const end = dref.numbers + std::clamp<i64>(dref.count, 0, kMaxMobilityReferences);
  if (std::find(dref.numbers, end, number) != end) return;
  if (dref.count < kMaxMobilityReferences) {
    dref.numbers[dref.count++] = number;
  } else {
    // On a full list the count stays at 200 and the newest number takes the last slot: a 201st
    // distinct number displaces the 200th.
    dref.numbers[kMaxMobilityReferences - 1] = number;
  }
}

bool kinetic_names(i64 record, std::string_view pseudo_phase, KineticNames& names, Ws rez) {
  if (record <= 0) return false;
  const i64 type = rez[record + mobrec::kType];
  if (type == mobtype::kNone) return false;
  // Reset only after the early returns, so a false result leaves the caller's names as they were;
  // the defaults &, MQ and MF then stand unless a case below replaces them.
  names = KineticNames{};
  if (type >= mobtype::kDiffusivity && type <= mobtype::kSimplistic) {
    names.q = "DQ";
    names.f = "DF";
    return true;
  }
  const i64 ordering = rez[record + mobrec::kOrdering];
  // An @ in the name is not enough: when the ordering record names no disordered phase, &, MQ and
  // MF are kept.
  if (pseudo_phase.find('@') != std::string_view::npos && ordering > 0 &&
      rez[ordering + kOrderingDisorderedPhase] > 0) {
    names.separator = '@';
    names.q = "OQ";
    names.f = "OF";
  }
  return true;
}

namespace {

constexpr i64 kWidth = 78;
// The low 15 bits of a parameter's status word hold its reference number, which is therefore at
// most 32767.
constexpr i64 kReferenceMask = 32767;
// Words of an ordering record holding the Q and F order functions, and the
// order kind of a record whose ordered part carries them.
constexpr i64 kQOrderFunction = 2;
constexpr i64 kFOrderFunction = 3;
constexpr i64 kOrderFunctionsCarried = 1;
constexpr i64 kMaxDepth = 10;
constexpr TpNames kTP = {"T", "P"};

// Zero and negative records count as wildcards too, and the "*" given here is what parameter
// counts in its check of the end member.
std::string constituent_name(i64 crec, Ws w) {
  if (crec == kWildcardRecord || crec <= 0) return "*";
  return std::string(trim_blanks(loadc(24, w.at(w[crec + conw::kSpecies]))));
}

bool constituent_hidden(i64 crec, Ws w) {
  return crec != kWildcardRecord && crec > 0 &&
         testb(species_bit::kSuspended, w.at(w[crec + conw::kSpecies] + speciesw::kStatus));
}

// A failed lookup is cleared and gives an empty name, so that the title line is still written and
// the walk is not stopped by it.
std::string phase_name_or_blank(i64 phase, Ws w) {
  if (phase <= 0) return "";
  const std::string name = rez_phase_name(phase, w);
  if (error_pending()) {
    reserr();
    return "";
  }
  return std::string(trim_blanks(name));
}

// State of one walk: dsppsx sets the options once, while the fields of the current block are
// overwritten as the walk goes on. end_member and the two interacting vectors describe the place
// in the parameter tree and must match the record whenever parameter is called.
struct KineticWalk {
  Ws w;
  i64 unit = 0;
  bool headings = true;
  bool references = false;
  bool database = false;      // database text
  bool database_file = false; // above 1000: header, PARAMETER, REF
  bool unassessed_only = false;
  // Index in the phase table of the single entry to list, or 0 for all; given_record, given_q and
  // given_f count only when it is above 0.
  i64 one_phase = 0;
  i64 given_record = 0;
  std::string given_separator, given_q, given_f;
  bool ended = false;  // the alpha data could not be read

  // The current block.
  i64 record = 0;
  std::string pseudo;  // full pseudo-phase name
  std::string phase;   // real phase name (the cut name)
  std::string q_name, f_name;
  i64 sublattices = 0;
  std::vector<std::string> end_member;
  std::vector<std::string> interacting;
  std::vector<i64> interacting_sublattices;

  void line(std::string_view text) const { unit_write_line(unit, text); }
  void run();
  bool block(i64 rec, const std::string& name);
  bool title(const std::string& before, const std::string& species);
  bool magnetic_tag(const std::string& before, const std::string& species, std::string& tag);
  bool parameters(i64 rec);
  bool chain_of(i64 link, bool at_end_member, bool& written);
  bool interactions(i64 link, i64 depth);
  bool parameter(i64 p, bool at_end_member, bool& written);
};

void KineticWalk::run() {
  if (database_file) {
    line(" TYPE_DEFINITION % SEQ *!");
    line(" DEFINE_SYSTEM_DEFAULT SPECIE 2 !");
    line(" DEFAULT_COMMAND DEF_SYS_ELEMENT VA !");
  }
  for (i64 k = 1;; ++k) {
    i64 rec = 0;
    if (!rez_table_record(k, rezh::kPhaseTable, rec, w)) break;
    if (one_phase > 0 && k != one_phase) continue;
    const std::string name(trim_blanks(loadc(24, w.at(rec))));
    if (!block(rec, name)) {
      // Unreadable alpha data end the walk without leaving an error, whereas an error from the
      // parameter records stays pending for the caller.
      if (ended) reserr();
      return;
    }
  }
  reserr();
}

// One pseudo-phase's block; false when the walk must end.
bool KineticWalk::block(i64 rec, const std::string& name) {
  // Splits at the first separator: P&C#2 gives P before it and C#2 as the species. A single
  // selected entry without the given separator lists nothing.
  std::size_t at = name.find(one_phase > 0 ? given_separator : "&");
  if (one_phase == 0 && at == std::string::npos) at = name.find('@');
  if (at == std::string::npos || given_separator.empty()) return true;
  pseudo = name;
  const std::string before = name.substr(0, at);
  const std::string species = name.substr(at + 1);
  if (one_phase > 0) {
    record = given_record;
    q_name = given_q;
    f_name = given_f;
  } else {
    record = find_mobility_record(before, w);
    KineticNames names;
    if (!kinetic_names(record, name, names, w)) return true;
    q_name = names.q;
    f_name = names.f;
  }
  if (record <= 0) return true;
  if (headings) {
    line("");
    line(" ");
  }
  // A false title has two meanings: a reference species only skips this block, while unreadable
  // alpha data set ended and stop the walk.
  if (!title(before, species)) return !ended;
  phase = before;
  if (headings) line(" ");
  return parameters(rec);
}

// The title of the block and the lines of the phase mobility record;
// false when the pseudo-phase has no block (the solvent of dilute,
// simple and simplistic data).
bool KineticWalk::title(const std::string& before, const std::string& species) {
  const i64 type = w[record + mobrec::kType];
  std::string tag;
  // The alpha test comes first, so a positive alpha word takes the place of the type tag, even for
  // dilute data.
  if (w[record + mobrec::kAlpha] > 0) {
    if (!magnetic_tag(before, species, tag)) {
      ended = true;
      return false;
    }
  } else if (type == mobtype::kDilute) {
    tag = "    DILUTE";
  } else if (type == mobtype::kSimple) {
    tag = "    SIMPLE";
  } else if (type == mobtype::kSimplistic) {
    tag = "    SIMPLISTIC";
  }
  if (type < mobtype::kDiffusivity || type > mobtype::kSimplistic) {
    if (headings) line(concat({" ", before, ":  MOBILITY OF ", species, tag}));
    const i64 ordering = w[record + mobrec::kOrdering];
    const i64 disordered = ordering > 0 ? w[ordering + kOrderingDisorderedPhase] : 0;
    const i64 ordered = w[record + mobrec::kOrderedPartner];
    if (disordered > 0) {
      line(concat({" THIS PHASE HAS A DISORDERED CONTRIBUTION FROM ",
                   phase_name_or_blank(disordered, w)}));
      if (w[record + mobrec::kOrderKind] == kOrderFunctionsCarried && q_name.starts_with("O")) {
        std::string unused;
        wrtofu(unused, unit, ordering, kQOrderFunction, w);
        wrtofu(unused, unit, ordering, kFOrderFunction, w);
        if (error_pending()) return false;
      }
    } else if (ordered > 0) {
      line(concat({" THIS PHASE IS THE DISORDERED PART OF ", phase_name_or_blank(ordered, w)}));
    }
    return true;
  }
  std::string solvent;
  if (type == mobtype::kDilute || type == mobtype::kSimple || type == mobtype::kSimplistic) {
    const i64 list = w[record + mobrec::kSolvent];
    const CountedInts solvents(w, list + sizedlist::kCount);
    const i64 entries = list > 0 ? solvents.count() : 0;
    // A database names the shadow phase's species with its sublattice.
    i64 diffusing = 0;
    gsspa(species.substr(0, species.find('#')), diffusing, w);
    if (error_pending()) {
      reserr();
      diffusing = 0;
    }
    for (i64 e = 1; e <= entries; ++e) {
      if (diffusing > 0 && solvents[e] == diffusing) return false;
    }
    if (entries > 0) {
      solvent = rez_species_name(solvents[1], w);
      if (error_pending()) {
        reserr();
        solvent.clear();
      }
      solvent = std::string(trim_blanks(solvent));
    }
  }
  if (!headings) return true;
  if (type == mobtype::kDilute) {
    line(concat({" ", before, ":  ", tag.substr(1), " ", "DIFFUSIVITY OF ", species, " IN ",
                 solvent}));
  } else {
    line(concat({" ", before, ":  DIFFUSIVITY OF ", species, tag}));
  }
  return true;
}

// The magnetic tag: the alpha of the diffusing species (ALPHA2 for a
// zero-volume one) as its value or the name of its variable; empty for an
// unknown species. False when the alpha data cannot be read.
bool KineticWalk::magnetic_tag(const std::string& before, const std::string& species,
                               std::string& tag) {
  i64 diffusing = 0;
  gsspa(species.substr(0, species.find('#')), diffusing, w);
  i64 real_phase = 0;
  if (!error_pending()) gspha(before, real_phase, w);
  if (error_pending() || diffusing <= 0 || real_phase <= 0) {
    reserr();
    return true;
  }
  double alpha = 0.0;
  i64 variable = 0;
  dgtalp(real_phase, diffusing, alpha, variable, w);
  if (error_pending()) return false;
  std::string value;
  if (variable > 0) {
    value.assign(8, ' ');
    gzvrsm(variable, value, rezh::kSymbolTable, w);
    if (error_pending()) return false;
    value = std::string(trim_blanks(value));
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%.6G", alpha);
    value = text;
  }
  const bool zero_volume = dczvsp(diffusing, real_phase, w);
  reserr();
  tag = concat({zero_volume ? "    MAGNETIC  ALPHA2 = " : "    MAGNETIC  ALPHA = ", value});
  return true;
}

// End members first, then each end member's interactions depth-first.
bool KineticWalk::parameters(i64 rec) {
  sublattices = phase_sublattices(rec, w);
  std::vector<i64> members;
  // Members are gathered first because two passes share the indices of shown: a member hidden in
  // the first pass loses its interactions in the second as well.
  for (const i64 em : chain<LinkedThrough<emw::kNext>>(w, w[rec + phw::kEndMembers])) {
    members.push_back(em);
  }
  std::vector<bool> shown(members.size(), false);
  for (std::size_t e = 0; e < members.size(); ++e) {
    const i64 em = members[e];
    end_member.assign(static_cast<std::size_t>(sublattices), "*");
    bool hidden = false;
    for (i64 s = 0; s < sublattices; ++s) {
      const i64 crec = w[em + emw::kFirstConstituent + s];
      hidden = hidden || constituent_hidden(crec, w);
      end_member[static_cast<std::size_t>(s)] = constituent_name(crec, w);
    }
    if (hidden) continue;
    shown[e] = true;
    interacting.clear();
    interacting_sublattices.clear();
    bool written = false;
    // chain_of takes the index of the link word, not of the first record, so that it can unlink
    // the first record like the others.
    if (!chain_of(em + emw::kProperties, true, written)) return false;
  }
  for (std::size_t e = 0; e < members.size(); ++e) {
    if (!shown[e]) continue;
    const i64 em = members[e];
    for (i64 s = 0; s < sublattices; ++s) {
      // The first pass left end_member at the last member it handled, so the names are built again
      // before the interactions of this one are written.
      end_member[static_cast<std::size_t>(s)] = constituent_name(w[em + emw::kFirstConstituent + s], w);
    }
    interacting.clear();
    interacting_sublattices.clear();
    if (!interactions(em + emw::kInteractions, 1)) return false;
  }
  return true;
}

// The parameter records of the chain hanging from word `link`; records
// without any function are unlinked and released.
bool KineticWalk::chain_of(i64 link, bool at_end_member, bool& written) {
  // Walked by hand: the link word of each record is kept to unlink it.
  for (i64 p = w[link]; p > 0;) {
    const i64 next = w[p + prw::kNext];
    const i64 degree = w[p + prw::kDegree];
    // Records without a valid type or with a degree out of range are passed over but stay in the
    // chain; the link then moves to their next word, so a later unlinking patches the right place.
    if (w[p + prw::kType] < 1 || degree < 0 || degree > kMaxParameterDegree) {
      link = p + prw::kNext;
      p = next;
      continue;
    }
    bool any = false;
    for (i64 d = 0; d <= degree; ++d) any = any || w[p + prw::kFunctions + d] != 0;
    if (!any) {
      // The chain is closed around p before p is released, and next was read beforehand. The size
      // follows the degree: degree 2 has three function words and four others, 7 in all.
      w[link] = next;
      wrels(p, degree + 5, w);
      if (error_pending()) return false;
      gsfc(w);
      p = next;
      continue;
    }
    if (!parameter(p, at_end_member, written)) return false;
    link = p + prw::kNext;
    p = next;
  }
  return true;
}

// Interaction records hanging from word `link`, depth-first; a record
// that gave no line and has no deeper record is unlinked and released.
bool KineticWalk::interactions(i64 link, i64 depth) {
  // Walked by hand: the link word of each record is kept to unlink it.
  for (i64 ir = w[link]; ir > 0;) {
    const i64 next = w[ir + irw::kNext];
    // The test sits inside the loop, so an empty eleventh level passes and only a record found
    // there raises the error.
    if (depth > kMaxDepth) {
      st2err(1000, "DSPPSX", "INTERACTION TREE DEEPER THAN 10 LEVELS");
      return false;
    }
    const i64 crec = w[ir + irw::kConstituent];
    if (constituent_hidden(crec, w)) {
      link = ir + irw::kNext;
      ir = next;
      continue;
    }
    // Pushed for this branch and popped after it, so the two vectors hold the path from the end
    // member to the current record, entry for entry, and siblings do not see each other's names.
    interacting.push_back(constituent_name(crec, w));
    interacting_sublattices.push_back(w[ir + irw::kSublattice]);
    bool written = false;
    if (!chain_of(ir + irw::kProperties, false, written)) return false;
    if (!interactions(ir + irw::kNextLevel, depth + 1)) return false;
    interacting.pop_back();
    interacting_sublattices.pop_back();
    // Tested after the chain and the deeper levels, which may have emptied both links. A leaf
    // whose functions are all zero is thus released first, and a parent left with nothing follows.
    // A record whose lines were merely suppressed keeps its properties link and stays.
    if (!written && w[ir + irw::kNextLevel] == 0 && w[ir + irw::kProperties] == 0) {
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

// Writes a line for each nonzero function, from degree 0 upwards, unless the selection skips it.
// written is set but not cleared here, so the caller gets the result for the whole chain.
bool KineticWalk::parameter(i64 p, bool at_end_member, bool& written) {
  std::string ident(8, ' ');
  gzvrsm(w[p + prw::kType], ident, rezh::kPropertyTable, w);
  if (error_pending()) return false;
  ident = std::string(trim_blanks(ident));
  double values[2] = {1.0, 1.0};
  i64 checked = 0;
  gzidtp(ident, checked, values, w);
  if (error_pending()) return false;
  const double factor = values[0];
  if (!ident.empty() && ident[0] == 'T') ident = q_name;
  else if (!ident.empty() && ident[0] == 'B') ident = f_name;
  if (!at_end_member && ident == "G" && !database_file) ident = "L";
  const i64 wildcards =
      std::count(end_member.begin(), end_member.end(), std::string("*"));
  // Wildcards must fill all sublattices or none: with 2 sublattices, one * marks the parameter as
  // illegal and two do not.
  const bool illegal = wildcards > 0 && wildcards < sublattices;
  const i64 status = w[p + prw::kStatus];
  const bool unassessed_flag = testb(15, &status);
  const i64 reference = status & (references ? kReferenceMask : 0);
  const i64 degree = w[p + prw::kDegree];
  // Without headings the name carries the pseudo-phase, so that it says
  // whose mobility it is (database text is written so).
  const std::string& shown_phase = headings ? phase : pseudo;
  const i64 m = static_cast<i64>(interacting.size());
  for (i64 d = 0; d <= degree; ++d) {
    const i64 func = w[p + prw::kFunctions + d];
    if (func == 0) continue;
    // A negative function index alone does not make a function unassessed; the status flag must be
    // set too.
    const bool unassessed = func < 0 && unassessed_flag;
    if (unassessed && !at_end_member && !unassessed_only) continue;
    if (!database && unassessed_only && !unassessed) continue;
    written = true;
    if (illegal) line(" **** THIS IS AN ILLEGAL PARAMETER:");
    std::string text(2000, ' ');
    i64 pos = 1;
    if (database_file) write_at(text, pos, " PARAMETER ");
    gscpn(text, pos, ident, shown_phase, sublattices, end_member.data(), m,
          interacting_sublattices.data(), interacting.data(), d);
    if (error_pending()) return false;
    if (unassessed) {
      if (database && at_end_member) {
        write_at(text, pos, " 298.15 UN_ASS; 300 N  ");
      } else {
        write_at(text, pos, " *** UNASSESSED ***$$ ");
      }
    } else if (!database) {
      if (headings) {
        write_at(text, pos, " = ");
        gsrlst(func, kTP, factor, text, pos, w);
        if (error_pending()) return false;
      } else {
        write_at(text, pos, " ");
      }
      if (references) {
        write_at(text, pos, reference == 0 ? "$NO REFERENCE FOR THIS PARAMETER$"
                                           : concat({"$REFERENCE NUMBER: ", fmt_i(reference, 5)}));
        note_mobility_reference(reference);
      }
    } else {
      // gsrlss gets the position negated and one further on, and the absolute value of what comes
      // back is the next position: pos 20 goes in as -21.
      i64 at = -(pos + 1);
      gsrlss(func, kTP, factor, text, at, w);
      if (error_pending()) return false;
      pos = std::abs(at);
    }
    if (database_file) {
      // pos is the next free column, so stepping back 2 overwrites the last two characters, such
      // as the two blanks after "300 N". With pos 50 and reference 7, " REF: 7 ! " fills columns
      // 48 to 57 and pos becomes 58.
      pos = std::max<i64>(pos - 2, 1);
      write_at(text, pos, concat({" REF: ", std::to_string(reference), " ! "}));
      note_mobility_reference(reference);
    }
    std::string shown(trim_blanks(text.substr(0, static_cast<std::size_t>(std::max<i64>(pos - 1, 1)))));
    if (database_file) {
      bwrice(unit, 1, 1, kWidth, '$', shown);
    } else {
      bwrice(unit, 5, 10, kWidth, '$', shown);
    }
    if (error_pending()) return false;
    // Counts written lines, not records: three functions of a marked parameter add 3.
    if (!unassessed_only && testb(1, &status)) ++sgtacc.assessed;
  }
  return true;
}

}  // namespace

void dsppsx(i64 no_headings, i64 unit, bool& references, i64& mode, i64 record,
            std::string_view separator, std::string_view q_name, std::string_view f_name, Ws rez) {
  KineticWalk walk;
  walk.w = rez;
  walk.unit = unit;
  walk.headings = no_headings == 0;
  if (mode == 4) {
    walk.unassessed_only = true;
    mode = 3;
  } else if (mode < 0) {
    walk.one_phase = -mode;
    mode = 3;
  } else if (mode >= 11) {
    walk.database = true;
    // Tested before the reduction below: 1012 turns on both database flags and leaves mode 2,
    // while 12 turns on database alone and also leaves 2.
    if (mode > 1000) {
      walk.database_file = true;
      references = true;
    }
    mode %= 10;
  }
  walk.references = references;
  walk.given_record = record;
  // Walking all pseudo-phases, each block takes its own names.
  const std::string_view used = walk.one_phase == 0 ? std::string_view("&") : trim_blanks(separator);
  // An empty separator given for a single entry stays empty here, and block then lists nothing.
  walk.given_separator = std::string(used.substr(0, 1));
  walk.given_q = std::string(trim_blanks(q_name).substr(0, 2));
  walk.given_f = std::string(trim_blanks(f_name).substr(0, 2));
  walk.run();
}

}  // namespace vn
