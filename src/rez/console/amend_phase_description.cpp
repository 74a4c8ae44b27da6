// AMEND_PHASE_DESCRIPTION: how an entered phase is modelled (excess model,
// additions, status bits, constituents, name, composition sets, site
// ratios, disordered part, quasichemical switches, ternary extrapolation).
// The same body answers the console and the one-line entries, where the
// database's type definitions send it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bridge/bridge.hpp"
#include "support/java_side_hooks.hpp"
#include "rez/console/excess_extensions.hpp"
#include "rez/console/phase_additions.hpp"
#include "rez/console/quasichemical_options.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/console/vez6_guard.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "rez/gibbs/quasichemical_ionic_liquid.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Phase records live in the integer workspace w: ph.rec is a record's base word and the phw
// offsets reach its fields. The option functions below signal failure through the shared error
// state, so nearly each question and service call is followed by an error_pending test before its
// result is used or stored.
constexpr std::string_view kRoutine = "GSMON";

// The values are one-based positions in the table returned by options(), because the command casts
// nothing and compares ncomp2's result directly with them. A new option therefore needs the same
// place here and in that table, a larger kOptionCount and a case in run_option.
enum Option : i64 {
  kExcessModel = 1,
  kMagneticOrdering,
  kDebyeHuckel,
  kStatusBits,
  kNewConstituent,
  kRenamePhase,
  kCompositionSets,
  kGlassTransition,
  kDisorderedPart,
  kMajorConstituent,
  kZro2Transition,
  kRemoveAdditions,
  kQuasichemIonic,
  kQuasichemFact00,
  kQuasichemIrsid,
  kTernaryExtrapolat,
  kHkfElectrostatic,
  kDefaultStable,
  kSiteRatios,
  kFractionLimits,
  kNeverDisorderPar,
};
constexpr i64 kOptionCount = 21;

const std::array<std::string, kOptionCount>& options() { return amend_phase_options(); }

// The order carries meaning: ternary_extrapolation hands the one-based position of the matched
// name to gztxm as the method number, so TOOP-KOHLER is 1, KOHLER-ALL 2 and MUGGIANU_RESTOR 3.
const std::array<std::string, 3>& methods() {
  static const std::array<std::string, 3> table = {
      fixed_width("TOOP-KOHLER", 16), fixed_width("KOHLER-ALL", 16),
      fixed_width("MUGGIANU_RESTOR", 16)};
  return table;
}

void option_help(std::string_view, std::string&) {
  output_line(" You can amend");
  for (const std::string& name : options()) output_line(concat({" ", trim_blanks(name)}));
}

void method_help(std::string_view, std::string&) {
  output_line(" Default method is Muggianu, you can use");
  for (const std::string& name : methods()) output_line(concat({" ", trim_blanks(name)}));
}

// Fifteen decimals give 16 significant digits in 22 columns: 0.28 becomes 2.800000000000000E-01
// after one leading blank, while -3 fills the field with its sign.
std::string exponent_form(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%22.15E", v);
  return buf;
}

// Filled by the command once the look-up has succeeded. The name is the one held before the
// amendment, which rename_phase relies on to report both old and new names.
struct Phase {
  i64 rec = 0;
  i64 index = 0;
  std::string name;
};

void magnetic_ordering(std::string& line, i64& pos, const Phase& ph, Ws w) {
  // The comparison is with the whole trimmed name. A phase named exactly BCC is offered -1 and 0.4
  // as defaults, any other phase -3 and 0.28; both can be overridden in the answers.
  const bool bcc = trim_blanks(ph.name) == "BCC";
  double aff = 0.0;
  gparrd("THE ANTIFERROMAGNETIC FACTOR ", line, pos, aff, bcc ? -1.0 : -3.0, nohelp);
  if (error_pending()) return;
  double p = 0.0;
  gparrd("SHORT RANGE ORDER FRACTION OF THE ENTHALPY ", line, pos, p, bcc ? 0.4 : 0.28, nohelp);
  if (error_pending()) return;
  // The Java side is told before the addition record is built, and an error from it ends the
  // option with the phase record untouched. The short range order fraction goes first in the text,
  // the antiferromagnetic factor second, the reverse of the order in which they were asked.
  java_side_hooks.amend_phase_description(ph.name,
                          concat({"MAGNETIC ", exponent_form(p), " ", exponent_form(aff)}));
  if (error_pending()) return;
  i64 lad = 0;
  gscmgn(lad, p, aff, w);
  if (error_pending() || lad <= 0) return;
  add_to_phase(ph.rec, ph.index, lad, w);
}

void status_bits(std::string& line, i64& pos, const Phase& ph, Ws w) {
  // The default shown is the upper half of the 64-bit word, so a status word of 8000000100000000
  // is offered as 80000001.
  const std::uint64_t word = static_cast<std::uint64_t>(w[ph.rec + phw::kBits]);
  char def[20];
  std::snprintf(def, sizeof def, "%08llX", static_cast<unsigned long long>(word >> 32));
  std::string answer(24, ' ');
  gparcd("NEW STATUS WORD (IN HEXADECIMAL) ", line, pos, 1, answer, def, nohelp);
  if (error_pending()) return;
  i64 value = 0;
  i64 at = 1;
  gethex(trim_blanks(answer), at, value);
  if (error_pending()) return;
  // The 32 bits given are bits 1-32 of the status word; 33-64 become 0.
  // The reader puts a leading digit of 8 or more into the sign bit.
  const std::uint64_t read = static_cast<std::uint64_t>(value);
  // The low 32 bits are kept and the sign bit is moved back to bit position 31 counted from zero.
  // For 80000001 read as sign bit plus 1, the two parts combine to 80000001 again, and the shift
  // below stores 8000000100000000.
  const std::uint64_t bits32 = (read & 0xFFFFFFFFull) | ((read >> 63) << 31);
  w[ph.rec + phw::kBits] = static_cast<i64>(bits32 << 32);
}

void new_constituent(std::string& line, i64& pos, const Phase& ph, Ws w) {
  if (testb(phase_bit::kIonicLiquid, w.at(ph.rec + phw::kBits))) {
    output_line("Sorry, cannot be executed for ionic liquids");
    return;
  }
  i64 s = 1;
  gparid("SUBLATTICE ", line, pos, s, 1, nohelp);
  if (error_pending()) return;
  std::string name(24, ' ');
  gparcd("SPECIES: ", line, pos, 1, name, "NONE", nohelp);
  if (error_pending()) return;
  i64 species = 0;
  gsspa(to_upper(trim_blanks(name)), species, w);
  if (error_pending()) return;
  const i64 lsub = w[ph.rec + phw::kSublattices];
  // The first word of the sublattice record is the number of sublattices. The range is tested
  // after both questions, so an unusable sublattice number still consumes its species answer; the
  // option then ends without an error and without touching the phase.
  if (s < 1 || s > w[lsub]) return;
  i64 added = 0;
  gzfrnn(lsub + sublw::constituent_count(s), species, added, w);
  // Nothing was added, for which added stays 0, so the status bits and the gzphds call below are
  // left alone.
  if (error_pending() || added == 0) return;
  // An addition outside the first sublattice clears status bits 1 and 15 before gzphds is run on
  // the phase, so that call sees the word already changed.
  if (s >= 2) {
    clrb(1, w.at(ph.rec + phw::kBits));
    clrb(15, w.at(ph.rec + phw::kBits));
  }
  gzphds(ph.rec, w);
}

// The name must be a legal identifier and no other phase's name, or look-ups
// and written databases would find the wrong phase.
void rename_phase(std::string& line, i64& pos, const Phase& ph, Ws w) {
  std::string answer(40, ' ');
  gparcd("NEW PHASE NAME ", line, pos, 1, answer, trim_blanks(ph.name), nohelp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  // An unchanged name ends here; otherwise the look-up below would find this very phase and report
  // it as already entered.
  if (name == trim_blanks(ph.name)) return;
  // The name field in the phase record holds 24 characters. An error that gscid has raised itself
  // is kept, and the general 1000 is set just when there is none.
  if (name.size() > 24 || !gscid(name)) {
    if (!error_pending()) st2err(1000, kRoutine, concat({"ILLEGAL PHASE NAME ", name}));
    return;
  }
  i64 index = 0;
  i64 other = 0;
  ixnamx(name, rezh::kPhaseTable, index, other, w);
  if (!error_pending() && other > 0) {
    st2err(1222, kRoutine, "PHASE ALREADY ENTERED");
    return;
  }
  // A failed look-up is the wanted outcome here, since it means the name is free, so its error
  // must be cleared before going on.
  reserr();
  // Padding to 24 characters overwrites the tail of a longer old name. The hook below still gets
  // the old name, because ph.name was copied before the change.
  storc(24, w.at(ph.rec), fixed_width(name, 24));
  java_side_hooks.java_rename_phase(ph.name, name);
}

void composition_sets(std::string& line, i64& pos, const Phase& ph, Ws w) {
  const i64 current = w[ph.rec + phw::kSets];
  // An empty answer means one more set than now. The number asked for is the new total, not an
  // increment: with 1 set, the answer 3 creates sets 2 and 3, and with 4 sets it deletes one.
  i64 wanted = current + 1;
  gparid("NEW HIGHEST SET NUMBER ", line, pos, wanted, current + 1, nohelp);
  if (error_pending()) return;
  // Zero and negative answers are raised to 1, so the deletion loop stops with one set left.
  if (wanted < 1) wanted = 1;
  // The count is read again from the record on each pass, since delcs changes it. The stamp is
  // advanced and the change flag set before each single change: 6 for a deletion here, 7 for a
  // creation below.
  while (w[ph.rec + phw::kSets] > wanted) {
    w[rezh::kStamp] += 1;
    w[rezh::kChangeFlag] = 6;
    delcs(ph.index, w);
    if (error_pending()) return;
  }
  while (w[ph.rec + phw::kSets] < wanted) {
    w[rezh::kStamp] += 1;
    w[rezh::kChangeFlag] = 7;
    const i64 before = w[ph.rec + phw::kSets];
    i64 set = before + 1;
    newcs(ph.index, set, w);
    if (error_pending()) return;
    // A count that did not grow ends the option; without this test a newcs that adds nothing and
    // sets no error would make the loop run forever.
    if (w[ph.rec + phw::kSets] <= before) return;
    // The new set's major constituents; a negated position takes the newest
    // set without asking for its number while the line holds answers.
    const std::size_t from = pos < 0 ? 0 : static_cast<std::size_t>(pos);
    if (from >= line.size() || line.find_first_not_of(' ', from) == std::string::npos) {
      write_list(output_unit(), {"GIVE FOR COMPOSITION SET ", w[ph.rec + phw::kSets]});
      // With no console to ask, the new set keeps what newcs gave it, and the loop goes on to the
      // next set.
      if (answers_from_line_only()) continue;
      // The old line is used up, so it is blanked and reading starts again near its front; the
      // space and comma are put there for the questions that follow.
      std::fill(line.begin(), line.end(), ' ');
      line.replace(0, 2, " ,");
      pos = 1;
    }
    // The minus sign is the signal to gsetmj, and zero cannot carry one, so position 0 is passed
    // as -1. The sign is taken off again afterwards, because the following questions need an
    // ordinary position.
    pos = -pos;
    if (pos == 0) pos = -1;
    gsetmj(line, pos, ph.rec, w);
    if (pos < 0) pos = -pos;
    // A failure in the major constituents is dropped: the set already exists, and the remaining
    // sets are still to be created.
    reserr();
  }
}

void default_stable(std::string& line, i64& pos, const Phase& ph, Ws w) {
  const i64 sets = w[ph.rec + phw::kSets];
  // A phase with a single set is marked without a question; with more, the highest set number is
  // the default.
  i64 set = sets;
  if (sets > 1) {
    gparid("Composition set ", line, pos, set, sets, nohelp);
    if (error_pending()) return;
  }
  if (set < 1 || set > sets) return;
  // The set number selects the bit in the first sublattice's bit word: set 1 uses bit 15 and set 3
  // uses bit 17. The range test above keeps the number within the sets the phase has.
  setb(14 + set, w.at(w[ph.rec + phw::kSublattices] + sublw::bits(1)));
}

void site_ratios(std::string& line, i64& pos, const Phase& ph, Ws w) {
  const i64 lsub = w[ph.rec + phw::kSublattices];
  const i64 n = w[lsub];
  double total = 0.0;
  for (i64 s = 1; s <= n; ++s) {
    // The old ratio serves as the default, so an empty answer leaves that sublattice as it was.
    const double old = loadr(lsub + sublw::sites(n, s), w);
    double sites = old;
    gparrd(s == 1 ? "Sites in first sublattice" : "Sites in next sublattice", line, pos, sites, old,
           nohelp);
    if (error_pending()) return;
    storr(lsub + sublw::sites(n, s), w, sites);
    total += sites;
  }
  // The stored total has to agree with the single ratios, so it is summed from the answers, kept
  // values included: ratios 1 and 3 store 4.
  storr(lsub + sublw::total_sites(n), w, total);
}

void excess_model(std::string& line, i64& pos, const Phase& ph, i64 mode, Ws w) {
  std::string answer(48, ' ');
  // The help routine below is a lambda without captures and cannot see w or the list head, so both
  // are passed through static variables. They are assigned anew on each call, since the workspace
  // and the head of the model list may differ from the last time.
  static i64 excess_head = 0;
  excess_head = w[rezh::kExcessModels];
  static Ws excess_ws;
  excess_ws = w;
  auto list_models = [](std::string_view, std::string&) {
    for (const i64 m : chain(excess_ws, excess_head)) {
      write_list(output_unit(), {trim_blanks(loadc(48, excess_ws.at(m + xmodelw::kName)))});
    }
    write_list(output_unit(), {""});
  };
  gparcd("MODEL NAME ", line, pos, 1, answer, "REDLICH-KISTER_MUGGIANU ", list_models);
  if (error_pending()) return;
  const std::string wanted = to_upper(trim_blanks(answer));
  for (const i64 m : chain(w, w[rezh::kExcessModels])) {
    const std::string name = fixed_width(loadc(48, w.at(m + xmodelw::kName)), 48);
    i64 last = 0;
    // Each model name is matched by itself as a table of one, so the first match along the chain
    // wins. An empty text matches nothing and ends in error 1209.
    if (wanted.empty() || ncomp2(wanted, &name, 1, last) != 1) continue;
    const i64 code = w[m + xmodelw::kCode];
    w[ph.rec + phw::kExcessModel] = code;
    // The model code is already stored when these follow-up steps run. Code 4 goes on to ask for
    // the binaries of the mixed model, reading from the same line and position; code 30 needs
    // gscmc to work on the phase.
    if (code == 4) gzxfx(line, pos, ph.rec, mode, w);
    if (code == 30) gscmc(code, ph.rec, w);
    return;
  }
  st2err(1209, kRoutine, "UNKNOWN MODEL");
}

void ternary_extrapolation(std::string& line, i64& pos, const Phase& ph, i64 mode, Ws w) {
  std::string answer(24, ' ');
  gparcd("Extrapolation method:", line, pos, 1, answer, "TOOP-KOHLER", method_help);
  if (error_pending()) return;
  // A blank answer leaves the phase unchanged. An unknown method likewise changes nothing and just
  // prints a message, without setting the error state.
  if (trim_blanks(answer).empty()) return;
  i64 last = 0;
  const i64 method = ncomp2(to_upper(trim_blanks(answer)), methods().data(), 3, last);
  if (method < 1 || method > 3) {
    output_line(" No such ternary extrapolation method");
    return;
  }
  gztxm(line, pos, ph.rec, method, mode, w);
}

// Options that create an addition share one pattern: a service returns the new record's address in
// lad, and add_to_phase attaches it. Since lad starts at 0, a service that made no record leaves
// nothing to attach.
void run_option(i64 option, std::string& line, i64& pos, const Phase& ph, i64 mode, Ws w) {
  i64 lad = 0;
  switch (option) {
    case kExcessModel: excess_model(line, pos, ph, mode, w); break;
    case kMagneticOrdering: magnetic_ordering(line, pos, ph, w); break;
    case kDebyeHuckel:
      gscdhl(lad, w);
      if (!error_pending() && lad > 0) add_to_phase(ph.rec, ph.index, lad, w);
      break;
    case kStatusBits: status_bits(line, pos, ph, w); break;
    case kNewConstituent: new_constituent(line, pos, ph, w); break;
    case kRenamePhase: rename_phase(line, pos, ph, w); break;
    case kCompositionSets: composition_sets(line, pos, ph, w); break;
    case kGlassTransition: amend_glass_transition(ph.rec, ph.index, w); break;
    case kDisorderedPart:
      gzdis2(line, pos, ph.rec, w);
      // The change flag is set to 9 only after gzdis2 has succeeded, so a failed attempt does not
      // announce a change.
      if (!error_pending()) w[rezh::kChangeFlag] = 9;
      break;
    case kMajorConstituent: gsetmj(line, pos, ph.rec, w); break;
    case kZro2Transition: amend_zro2_transition(ph.rec, ph.index, w); break;
    case kRemoveAdditions:
      if (w[ph.rec + phw::kAdditions] > 0) {
        output_line("Removing all additions!");
        // Zeroing the link in the phase record detaches all additions together; there is no choice
        // among them.
        w[ph.rec + phw::kAdditions] = 0;
      } else {
        output_line("No addition to remove?");
      }
      break;
    case kQuasichemIonic: {
      double z = 2.0;
      gparrd("Number of bonds/atom ", line, pos, z, 2.0, nohelp);
      if (!error_pending()) gzqil2(ph.rec, z, w);
      break;
    }
    case kQuasichemFact00:
    case kQuasichemIrsid: {
      i64 unused = 0;
      // Both cases pass their own option name to tell the models apart. The table counts from
      // zero, hence the minus one: option 14 takes element 13.
      amend_quasichemical(trim_blanks(options()[static_cast<std::size_t>(option - 1)]), "", unused,
                          ph.rec, w);
      break;
    }
    case kTernaryExtrapolat: ternary_extrapolation(line, pos, ph, mode, w); break;
    case kHkfElectrostatic:
      gschkf(lad, w);
      if (!error_pending() && lad > 0) add_to_phase(ph.rec, ph.index, lad, w);
      break;
    case kDefaultStable: default_stable(line, pos, ph, w); break;
    case kSiteRatios: site_ratios(line, pos, ph, w); break;
    case kFractionLimits:
      gsscl(line, pos, lad, w);
      if (error_pending()) break;
      // Unlike the Debye-Hückel and HKF cases, which end quietly without a record, a missing
      // record is reported here as error 1333.
      if (lad <= 0) {
        st2err(1333, kRoutine, "No addition record");
        break;
      }
      add_to_phase(ph.rec, ph.index, lad, w);
      break;
    case kNeverDisorderPar:
      // Bit 21 is put into the status word before gzdis2 works on the phase.
      setb(21, w.at(ph.rec + phw::kBits));
      gzdis2(line, pos, ph.rec, w);
      break;
    default: break;
  }
}

}  // namespace

// Phase name, option and the option's own answers are all taken in turn from line, starting at
// pos. Mode 2 marks a call made for a database definition, which adds a hint about the TDB file
// when the phase is not found.
void amend_phase_description_command(std::string& line, i64& pos, i64 mode, Ws rez) {
  std::string answer(40, ' ');
  gparcd("PHASE NAME: ", line, pos, 1, answer, "NONE", nohelp);
  if (error_pending()) return;
  const std::string given = to_upper(trim_blanks(answer));
  Phase ph;
  ixnam(given, rezh::kPhaseTable, ph.index, ph.rec, rez);
  if (error_pending() || ph.rec <= 0) {
    if (!error_pending()) st2err(1000, kRoutine, "NO SUCH PHASE");
    i64 code = 0;
    sg1err(code);
    if (mode == 2) {
      output_line(concat({"Possibly an error in a TYPE_DEF command",
                                         " in your TDB file for phase ", fixed_width(given, 24)}));
    }
    return;
  }
  // The name is read from the record rather than from the answer, so the options and the Java
  // hooks work with the name as stored.
  ph.name = std::string(trim_blanks(loadc(24, rez.at(ph.rec))));
  std::string what(24, ' ');
  gparcd("AMEND WHAT ", line, pos, 1, what, "COMPOSITION_SETS", option_help);
  if (error_pending()) return;
  i64 last = 0;
  const i64 option = ncomp2(to_upper(trim_blanks(what)), options().data(), kOptionCount, last);
  // These three options are exempt from the VEZ6 guard. The guard comes before the range test, so
  // an answer that matches no option passes through it too.
  if (option != kMagneticOrdering && option != kCompositionSets && option != kMajorConstituent) {
    if (running_vez6("This AMEND_PHASE_DESCRIPTION option", true, mode)) return;
  }
  if (option < 1 || option > kOptionCount) {
    st2err(1208, kRoutine, "NO SUCH OPTION");
    return;
  }
  // No error test follows: an option that failed halfway may already have changed the phase, so
  // the old results are discarded in that case as well.
  run_option(option, line, pos, ph, mode, rez);
  // Results calculated before the amendment no longer hold: the phase
  // results and the global minimiser's grid of constitutions.
  gsfc(rez);
  deldpst();
  deallocateglobalgridwrapper();
}

}  // namespace vn
