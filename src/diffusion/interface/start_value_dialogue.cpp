/*
 * Builds a fresh saved-start-values record for the last time step of a chain, filling it from
 * answers, from the record it replaces, or from fixed defaults. The walk has a set order:
 * temperature step, then cell by cell the interface velocities and potentials, then cell
 * boundaries, then activity boundaries. The old record is kept aside as the source of defaults
 * until the walk ends, while the new one is already attached and grows through four tail-linked
 * chains. The steps report a Stop value, and run() turns it into the clean-up: drop both records,
 * or keep the new one with what it holds so far.
 */
#include "diffusion/interface/start_value_dialogue.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/outside_services.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "rez/data/iterators.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

constexpr std::size_t kTextWidth = 128;
constexpr std::size_t kNameWidth = 24;
// Shown as the default answer, while answers are recognised by the prefix AUTO alone, so the text
// must keep beginning with those four letters.
constexpr const char* kAutomatic = "AUTOMATIC";

// How the dialogue ends when it cannot go on.
enum class Stop {
  kNone,
  // The time step is left without saved start values (silent error 1).
  kNoStartValues,
  // The error stays pending; the entries made so far stay.
  kAtOnce,
};

void message(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// A number as the defaults show it: 12 significant digits, no plus sign.
std::string number_text(double value) {
  // The position is 1-based and moves past the last character written, so four characters leave
  // pos at 5 and the length is pos - 1.
  std::string text(40, ' ');
  i64 pos = 1;
  wrinum(text, pos, 12, 0, value);
  return text.substr(0, static_cast<std::size_t>(pos - 1));
}

std::string element_name(i64 iel, Ws rez) {
  std::string name(2, ' ');
  // A true result from dcmb2 means the look-up failed. The error is cleared and an empty name goes
  // into the prompt, so a missing name alone does not end the dialogue.
  if (dcmb2(name, iel, rez)) {
    reserr();
    return "";
  }
  return std::string(trim_blanks(name));
}

std::string region_name(i64 lrg, Ws iw) {
  if (lrg <= 0) return "gas interface";
  return std::string(trim_blanks(loadc(static_cast<i64>(kNameWidth), &iw[lrg + regrec::kName])));
}

// A side without a region gives 0. That 0 is stored in the saved entries like a phase number and
// compared the same way later, so the gas side of an interface matches too.
i64 matrix_phase(i64 lrg, Ws iw) {
  if (lrg <= 0) return 0;
  i64 ics = 0;
  return iofmp(lrg, ics, iw);
}

// Appends records to a chain through word 1 in the order they are made.
class Tail {
 public:
  // link_ is first the head word in the saved-start-values record and then word 1 of the newest
  // record, so appending needs no walk along the chain. If no record can be taken, append()
  // returns 0 and leaves the chain as it was; the callers turn that into Stop::kAtOnce.
  Tail(i64 head_word, Ws iw) : link_(head_word), iw_(iw) {}
  i64 append(i64 words) {
    i64 r = 0;
    dtake(r, words, iw_);
    if (r <= 0) return 0;
    iw_[link_] = r;
    link_ = r + 1;
    return r;
  }

 private:
  i64 link_;  // the word that takes the next record
  Ws iw_;
};

// Holds the state of one walk; an object serves a single run(). The command line and its position
// are references, so the caller sees how much of the line was consumed.
class Dialogue {
 public:
  Dialogue(std::string& line, i64& last, Ws iw, Ws p3, Ws rez, bool interactive)
      : line_(line), last_(last), iw_(iw), p3_(p3), rez_(rez), interactive_(interactive) {}

  void run(i64 its);

 private:
  i64 main() const { return iw_[dws::kMainRecord]; }
  // Questions are asked only by the interactive entry while vokio is off.
  bool asks() const { return interactive_ && vokio.fall_back == kFalse; }
  // 1 stands for activities and 2 for their logarithms; any other value is treated as potentials,
  // both in the prompts and in the listings.
  i64 kind() const { return iw_[main() + mainrec::kUnknownKind]; }

  // A heading and its dash line, each after a blank, when the command line
  // is exhausted. They belong to the questions: without them nothing is
  // written.
  void heading(const std::string& text) const {
    if (!asks()) return;
    gparq(text, line_, last_);
    gparq(std::string(text.size(), '-'), line_, last_);
  }

  bool temperature_step();
  Stop interfaces();
  Stop cell_interfaces(i64 cell);
  Stop cell_boundaries();
  Stop activity_boundaries(i64 side);

  // One potential question with its LIST answers and element question.
  // `list` writes the values for a LIST answer (null: no LIST). The value
  // and element come in as the defaults and go out as the answers.
  template <typename List>
  Stop potential(const std::string& prompt_head, double& value, i64& element, i64& previous,
                 const std::string& element_prompt, List list, bool element_in_prompt = true);
  Stop varying_element(const std::string& prompt, i64 given, i64 previous, i64& element);

  bool list_equilibrium(i64 number) const;
  void list_value(const std::string& text, double value) const {
    message(" " + text + " = " + fmt_e(value, 16, 8, 1));
  }
  // An error is cleared here so that one element without a value does not break off a listing; v
  // starts at 0 for that case.
  double state_value(const std::string& text) const {
    double v = 0.0;
    qgval(text, v, p3_, rez_);
    i64 code = 0;
    if (sg1err(code)) reserr();
    return v;
  }
  std::string potential_word() const {
    return kind() == 1 ? "ACTIVITY #" : kind() == 2 ? "LN(ACTIVITY) #" : "POTENTIAL #";
  }

  void fail();
  void release_old() { release_start_value_record(old_, iw_); }

  std::string& line_;
  i64& last_;
  Ws iw_, p3_, rez_;
  bool interactive_;
  // The last time step, the record it had on entry, and the new record. An old_ of 0 means there
  // are no saved defaults, which the question loops test before following its chains.
  i64 lts_ = 0, old_ = 0, lsv_ = 0;
  // va_ is the vacancy element, or kMissingInt without a database header. ndc_ fixes the number of
  // potentials: ndc_ - 2 for cell boundaries and ndc_ - 3 for an interface outside
  // paraequilibrium, so 5 gives 3 and 2.
  i64 va_ = kMissingInt, ndc_ = 0;
  // Placeholders until run() points them at the head words of the new record; nothing may be
  // appended before that.
  Tail velocities_{0, Ws()}, potentials_{0, Ws()}, cells_{0, Ws()}, activities_{0, Ws()};
};

// The pending error is cleared first so that the silent error 1 is the one the caller finds. Both
// records are released, so the time step's pointer has to become 0 or it would lead to freed
// words.
void Dialogue::fail() {
  reserr();
  release_start_value_record(lsv_, iw_);
  iw_[lts_ + tsrec::kStartValues] = 0;
  release_old();
  st2err(1, "DSSISV", "NO STARTVALUES SAVED");
}

// Returns false just for a failed question, which run() answers with fail(). The step goes
// straight into the main record and not into the saved start values, so a later fail() does not
// take it back.
bool Dialogue::temperature_step() {
  const i64 m = main();
  if (iw_[m + mainrec::kTemperatureSource] != 1) return true;
  if (!asks()) return true;
  message("START VALUE FOR TEMPERATURE STEP");
  double dt = loadr(m + mainrec::kTemperatureStep, iw_);
  gparrd("dT", line_, last_, dt, dt, filhlp);
  if (error_pending()) return false;
  storr(m + mainrec::kTemperatureStep, iw_, dt);
  return true;
}

// Numbers are 1000 times the cell plus the boundary. When the selection fails the error is cleared
// and the caller lists nothing, after which the question is simply put again.
bool Dialogue::list_equilibrium(i64 number) const {
  qseleq(number, p3_);
  if (!error_pending()) return true;
  reserr();
  return false;
}

// Without a given element it proposes the first one that is neither the vacancy nor the previous
// answer. Only the one before is excluded: with elements A, B and C and no saved values, three
// accepted proposals run A, B, A. If none qualifies the proposal stays kMissingInt.
Stop Dialogue::varying_element(const std::string& prompt, i64 given, i64 previous, i64& element) {
  i64 chosen = given;
  if (chosen == 0) {
    chosen = kMissingInt;
    for (i64 e = dffc(rez_); e != kMissingInt; e = dfnc(e, rez_)) {
      if (error_pending()) return Stop::kAtOnce;
      if (e != va_ && e != previous) {
        chosen = e;
        break;
      }
    }
    if (error_pending()) return Stop::kAtOnce;
  }
  element = chosen;
  if (!asks()) return Stop::kNone;
  std::string answer(kTextWidth, ' ');
  gparcd(prompt, line_, last_, 1, answer, element_name(chosen, rez_), filhlp);
  if (error_pending()) return Stop::kNoStartValues;
  capson(answer);
  // dcma2 writes the element found into the result and returns true when the name is unknown. That
  // ends in fail(), so a misspelt element costs the whole set of start values.
  if (dcma2(trim_blanks(answer), element, rez_)) return Stop::kNoStartValues;
  return Stop::kNone;
}

// The loop repeats only after LIST; AUTO leaves at once, and a number goes on to the element
// question. The caller's previous is updated here, which is how successive potentials come to
// propose different elements.
template <typename List>
Stop Dialogue::potential(const std::string& prompt_head, double& value, i64& element, i64& previous,
                         const std::string& element_prompt, List list, bool element_in_prompt) {
  const bool automatic = value == kMissingReal;
  const std::string shown = automatic ? std::string(kAutomatic) : number_text(value);
  std::string prompt = prompt_head;
  if (!automatic && element != 0 && element_in_prompt)
    prompt += " (" + element_name(element, rez_) + ")";
  std::string answer(kTextWidth, ' ');
  for (;;) {
    if (asks()) {
      gparcd(prompt, line_, last_, 1, answer, shown, filhlp);
      if (error_pending()) return Stop::kNoStartValues;
    } else {
      // With no questions the interactive entry accepts the saved default, whereas the other entry
      // ignores it and takes AUTOMATIC.
      copy_to_width(answer, interactive_ ? shown : std::string(kAutomatic));
    }
    capson(answer);
    const std::string_view a = trim_blanks(answer);
    // A null list cannot be called, so the branch has to vanish at compile time. An answer of LIST
    // is then read as a number like any other text.
    if constexpr (!std::is_same_v<List, std::nullptr_t>) {
      if (a.starts_with("LIST")) {
        list();
        continue;
      }
    }
    // Clearing previous as well means the next proposal starts again from the first element other
    // than the vacancy.
    if (a.starts_with("AUTO")) {
      value = kMissingReal;
      element = 0;
      previous = 0;
      return Stop::kNone;
    }
    // The default taken as it was shown keeps the saved value exactly (the
    // text has only 12 digits).
    if (automatic || a != shown) {
      i64 p = 1;
      // Unlike a failed question, an unreadable number stops with kAtOnce, which keeps its own
      // error pending and the entries already made.
      getrel(answer, p, value);
      if (error_pending()) return Stop::kAtOnce;
    }
    break;
  }
  const Stop s = varying_element(element_prompt, element, previous, element);
  if (s != Stop::kNone) return s;
  previous = element;
  return Stop::kNone;
}

Stop Dialogue::cell_interfaces(i64 cell) {
  const Ws iw = iw_;
  const i64 c = iw[cell + cellrec::kNumber];
  const i64 last_ordinal = iw[cell + cellrec::kLastBoundary];
  i64 last_link = 0;
  // The walk finds the last link of the cell, whose position serves as the cell's extent.
  for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) last_link = l;
  const double ext = last_link > 0 ? loadr(last_link + linkrec::kPosition, iw) : 0.0;
  // The extent is rounded to a power of ten, and thin ends up a thousandth of it. An extent of
  // 5e-4 has the logarithm -3.3, rounded to -3, giving scale 1e-7 and thin 1e-6. Without an extent
  // thin is 0.
  const double scale =
      ext > 0.0 ? std::pow(10.0, static_cast<double>(std::lround(std::log10(ext))) - 4.0) : 0.0;
  const double thin = 10.0 * scale;
  const i64 sides = idgalb(c, iw);
  i64 previous = 0;
  i64 left = 0;
  // left trails one link behind: the loop step reads the region before l moves on, and it also
  // runs after a continue, so skipped interfaces do not upset the pairing. The first link has left
  // 0.
  for (i64 l = iw[cell + cellrec::kFirstLink]; l > 0;
       left = iw[l + linkrec::kRegion], l = LinkView(iw, l).next()) {
    const i64 right = iw[l + linkrec::kRegion];
    const i64 b = iw[l + linkrec::kBoundary];
    const i64 eq = 1000 * c + b;
    const bool outer = b == 1 || b == last_ordinal;
    if (outer) {
      // The first and last boundaries take part only if the condition on their side is a gas
      // interface; any other outer boundary gets no entry.
      const i64 cond = sides > 0 ? iw[sides + (b == 1 ? glist::kLower : glist::kUpper)] : 0;
      if (cond <= 0 || iw[cond + condrec::kType] != kGasInterfaceCondition) continue;
    } else if (dcipea(left, right, 0, nullptr, iw, p3_, rez_)) {
      continue;
    }
    heading("START VALUE(S) FOR INTERFACE #" + std::to_string(b) + " " + region_name(left, iw) +
            "/" + region_name(right, iw) + ", CELL #" + std::to_string(c));
    const i64 lp = matrix_phase(left, iw);
    const i64 rp = matrix_phase(right, iw);

    // The velocity.
    const bool made = right > 0 && iw[right + regrec::kMadeBySimulation] == 1;
    double v = 1.0;
    if (made) {
      // A region made by the simulation starts with -1, and the search below is skipped for it, so
      // a saved velocity does not override this.
      v = -1.0;
    } else if (right > 0) {
      const i64 n = iw[right + regrec::kPoints];
      const double width = n > 0 ? loadr(iw[right + regrec::kGrid] + n, iw) : 0.0;
      v = width <= thin ? -1.0 : 1.0;
    }
    if (!made && old_ > 0) {
      for (const i64 e : chain<DiffusionRecord>(iw, iw[old_ + startrec::kInterfaces])) {
        const InterfaceStartView entry(iw, e);
        if (entry[ifstart::kBoundary] == b && entry[ifstart::kCell] == c &&
            entry[ifstart::kLeftPhase] == lp && entry[ifstart::kRightPhase] == rp) {
          v = entry[ifstart::kVelocity];
          break;
        }
      }
    }
    // A saved velocity of zero is not offered as a default; 1 takes its place.
    if (dzero(v)) v = 1.0;
    if (asks()) {
      gparrd(" VELOCITY ", line_, last_, v, v, filhlp);
      i64 code = 0;
      if (sg1err(code)) return Stop::kNoStartValues;
    } else if (!interactive_) {
      // Only the sign survives, so a saved -3e-9 becomes -1. The interactive entry with questions
      // switched off does not come here and keeps the full value.
      v = v > 0.0 ? 1.0 : -1.0;
    }
    const i64 ve = velocities_.append(startrec::kInterfaceWords);
    if (ve <= 0) return Stop::kAtOnce;
    const InterfaceStartView velocity(iw, ve);
    velocity[ifstart::kVelocity] = v;
    velocity[ifstart::kBoundary] = b;
    velocity[ifstart::kCell] = c;
    velocity[ifstart::kLeftPhase] = lp;
    velocity[ifstart::kRightPhase] = rp;
    if (outer) continue;  // a gas interface has no potentials

    // The potentials.
    i64 npot = iw[dws::kParaequilibrium] != 0 ? idpneq(lts_, iw, Ws(), rez_, Ws()) - 1 : ndc_ - 3;
    // An element found in neither phase has no potential at this interface: starting from 3, one
    // such element leaves 2. With both phases unknown the count is not reduced.
    if (lp > 0 || rp > 0) {
      i64 iel = 0;
      for (ffel(iel, rez_); iel != kMissingInt; fnel(iel, rez_)) {
        if (iel == va_) continue;
        const bool in_left = lp > 0 && ieliph(iel, lp, rez_);
        const bool in_right = rp > 0 && ieliph(iel, rp, rez_);
        if (!in_left && !in_right) --npot;
      }
    }
    for (i64 k = 1; k <= npot; ++k) {
      double value = kMissingReal;
      i64 element = 0;
      bool found = false;
      // The k-th saved potential of this interface. The saved entries of a
      // solved step number the potentials across the whole cell, those of
      // this dialogue per interface; both keep the order of the unknowns.
      if (old_ > 0) {
        i64 seen = 0;
        for (const i64 e : chain<DiffusionRecord>(iw, iw[old_ + startrec::kPotentials])) {
          const PotentialStartView entry(iw, e);
          if (entry[potstart::kBoundary] != b || entry[potstart::kCell] != c ||
              entry[potstart::kLeftPhase] != lp || entry[potstart::kRightPhase] != rp) {
            continue;
          }
          // Counts the matching entries and passes over those before the k-th, because the stored
          // index cannot be relied on to restart at each interface.
          if (++seen < k) continue;
          value = entry[potstart::kValue];
          element = entry[potstart::kElement];
          found = true;
          break;
        }
      }
      i64 listed = eq;
      const i64 before = iw[main() + mainrec::kPreviousTimeStep];
      // This search affects only which equilibrium LIST shows, not the default value. With no
      // saved entry it looks in the same cell of the previous time step for a boundary between the
      // same two phases, whose number there may differ from b.
      if (!found && before > 0) {
        for (const i64 pc : chain<DiffusionRecord>(iw, iw[before + tsrec::kFirstCell])) {
          if (iw[pc + cellrec::kNumber] != c) continue;
          i64 rpp = 0;
          for (const i64 pl : chain<DiffusionRecord>(iw, iw[pc + cellrec::kFirstLink])) {
            // lpp and rpp are the matrix phases on the left and right of the link. A link without
            // a region leaves rpp as it was.
            const i64 lpp = rpp;
            if (iw[pl + linkrec::kRegion] > 0) rpp = matrix_phase(iw[pl + linkrec::kRegion], iw);
            bool hit = false;
            for (const i64 ip : chain<DiffusionRecord>(iw, iw[pl + linkrec::kInterfacePhases])) {
              if (hit) break;
              const i64 ph = iw[ip + phrec::kPhase];
              hit = (ph == lp && rp == rpp) || (ph == rp && lp == lpp);
            }
            if (hit) {
              listed = 1000 * c + iw[pl + linkrec::kBoundary];
              break;
            }
          }
          break;
        }
      }
      const auto list = [&] {
        static const char* const kWords[] = {"POTENTIALS", "ACTIVITIES", "LN(ACTIVITIES)"};
        static const char* const kFunctions[] = {"MUR(", "ACR(", "LNACR("};
        const i64 kd = kind() >= 0 && kind() <= 2 ? kind() : 0;
        message(std::string(" LISTING ") + kWords[kd] + " IN EQUILIBRIUM:" + fmt_i(listed, 4));
        if (!list_equilibrium(listed)) return;
        for (i64 e = dffc(rez_); e != kMissingInt; e = dfnc(e, rez_)) {
          const std::string name = element_name(e, rez_);
          if (name.starts_with("VA")) continue;
          const std::string text = kFunctions[kd] + name + ")";
          list_value(text, state_value(text));
        }
        // Leftover errors are cleared because the loop in potential() goes straight back to the
        // question and would take them for a failed answer.
        reserr();
      };
      const Stop s = potential(potential_word() + std::to_string(k), value, element, previous,
                               "VARYING ELEMENT IN INTERFACE ", list);
      if (s != Stop::kNone) return s;
      const i64 pe = potentials_.append(startrec::kPotentialWords);
      if (pe <= 0) return Stop::kAtOnce;
      const PotentialStartView entry(iw, pe);
      entry[potstart::kValue] = value;
      entry[potstart::kBoundary] = b;
      entry[potstart::kElement] = element;
      entry[potstart::kCell] = c;
      entry[potstart::kIndex] = k;
      entry[potstart::kLeftPhase] = lp;
      entry[potstart::kRightPhase] = rp;
    }
  }
  return Stop::kNone;
}

// The made-by-simulation marks are cleared once a cell is finished, since cell_interfaces() reads
// them for the velocity defaults. Stopping inside a cell leaves its marks set.
Stop Dialogue::interfaces() {
  for (const i64 cell : chain<DiffusionRecord>(iw_, iw_[lts_ + tsrec::kFirstCell])) {
    const Stop s = cell_interfaces(cell);
    if (s != Stop::kNone) return s;
    for (const i64 l : chain<DiffusionRecord>(iw_, iw_[cell + cellrec::kFirstLink])) {
      const i64 lrg = iw_[l + linkrec::kRegion];
      if (lrg > 0) iw_[lrg + regrec::kMadeBySimulation] = 0;
    }
  }
  return Stop::kNone;
}

Stop Dialogue::cell_boundaries() {
  heading("START VALUE(S) FOR CELL BOUNDARIES");
  dcdpsc(lts_, iw_, rez_);
  if (error_pending()) return Stop::kAtOnce;
  const i64 ref = iw_[main() + mainrec::kReferenceElement];
  const std::string ref_name = element_name(ref, rez_);
  // The equilibrium of the last boundary of the last cell.
  i64 listed = 0;
  for (const i64 cell : chain<DiffusionRecord>(iw_, iw_[lts_ + tsrec::kFirstCell])) {
    listed = 1000 * iw_[cell + cellrec::kNumber] + iw_[cell + cellrec::kLastBoundary];
  }
  i64 previous = 0;
  for (i64 k = 1; k <= ndc_ - 2; ++k) {
    double value = kMissingReal;
    i64 element = 0;
    if (old_ > 0) {
      for (const i64 e : chain<DiffusionRecord>(iw_, iw_[old_ + startrec::kCellBoundaries])) {
        const CellBoundaryStartView entry(iw_, e);
        // Defaults are matched by the stored index, not by their place in the chain. An index with
        // no entry starts as AUTOMATIC.
        if (entry[cellstart::kIndex] == k) {
          value = entry[cellstart::kValue];
          element = entry[cellstart::kElement];
          break;
        }
      }
    }
    const auto list = [&] {
      if (!list_equilibrium(listed)) return;
      const double mu_ref = state_value("MUR(" + ref_name + ")");
      for (i64 e = dffc(rez_); e != kMissingInt; e = dfnc(e, rez_)) {
        const std::string name = element_name(e, rez_);
        if (name.starts_with("VA") || e == ref) continue;
        std::string text = "MUR(" + name + ")";
        double v = state_value(text);
        // For elements where dczvcm is false the value is listed relative to the reference
        // element, and the label is extended to say so.
        if (!dczvcm(e, rez_)) {
          v -= mu_ref;
          text += "-MUR(" + ref_name + ")";
        }
        list_value(text, v);
      }
      reserr();
    };
    const Stop s = potential("POTENTIAL #" + std::to_string(k), value, element, previous,
                             "VARYING ELEMENT IN INTERFACE MU(i)-MU(VA/" + ref_name + ")", list);
    if (s != Stop::kNone) return s;
    const i64 ce = cells_.append(startrec::kCellBoundaryWords);
    if (ce <= 0) return Stop::kAtOnce;
    const CellBoundaryStartView entry(iw_, ce);
    entry[cellstart::kValue] = value;
    entry[cellstart::kElement] = element;
    entry[cellstart::kIndex] = k;
  }
  return Stop::kNone;
}

Stop Dialogue::activity_boundaries(i64 side) {
  // side is -1 for lower and 1 for upper and is stored with the entry. Both sides append to one
  // chain, lower first when both are asked.
  heading(std::string("START VALUE(S) FOR ") + (side < 0 ? "LOWER" : "UPPER") +
          " ACTIVITY BOUNDARY CONDITIONS");
  i64 previous = 0;
  for (i64 k = 1; k <= ndc_ - 2; ++k) {
    double value = kMissingReal;
    i64 element = 0;
    if (old_ > 0) {
      for (const i64 e : chain<DiffusionRecord>(iw_, iw_[old_ + startrec::kOuterBoundaries])) {
        const OuterBoundaryStartView entry(iw_, e);
        if (entry[outerstart::kIndex] == k) {
          value = entry[outerstart::kValue];
          element = entry[outerstart::kElement];
          break;
        }
      }
    }
    const Stop s = potential(potential_word() + std::to_string(k), value, element, previous,
                             "VARYING ELEMENT IN INTERFACE ", nullptr, false);
    if (s != Stop::kNone) return s;
    const i64 ae = activities_.append(startrec::kOuterBoundaryWords);
    if (ae <= 0) return Stop::kAtOnce;
    const OuterBoundaryStartView entry(iw_, ae);
    entry[outerstart::kValue] = value;
    entry[outerstart::kElement] = element;
    entry[outerstart::kSide] = side;
  }
  return Stop::kNone;
}

void Dialogue::run(i64 its) {
  const Ws iw = iw_;
  const i64 header = lgwvok(rez_);
  va_ = header > 0 ? rez_[header + ddr::kVacancyElement] : kMissingInt;
  ndc_ = idnc(rez_);
  if (error_pending()) return;
  if (its <= 0) {
    st2err(1234, "DSSISV", "NO TIME STEP");
    return;
  }
  lts_ = its;
  while (TimeStepView(iw, lts_).next() > 0) lts_ = TimeStepView(iw, lts_).next();
  // The old record is detached before the new one is taken and put back if that fails, so running
  // out of space leaves the time step unchanged.
  old_ = iw[lts_ + tsrec::kStartValues];
  iw[lts_ + tsrec::kStartValues] = 0;
  dtake(lsv_, startrec::kWords, iw);
  if (lsv_ <= 0) {
    iw[lts_ + tsrec::kStartValues] = old_;
    return;
  }
  iw[lts_ + tsrec::kStartValues] = lsv_;
  velocities_ = Tail(lsv_ + startrec::kInterfaces, iw);
  potentials_ = Tail(lsv_ + startrec::kPotentials, iw);
  cells_ = Tail(lsv_ + startrec::kCellBoundaries, iw);
  activities_ = Tail(lsv_ + startrec::kOuterBoundaries, iw);

  // Cells and region records numbered in chain order.
  i64 cells = 0, records = 0;
  // These numbers must be set before any question: they appear in the prompts, identify the
  // equilibria and are compared with the saved entries. The last ordinal also marks the outer
  // boundary.
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts_ + tsrec::kFirstCell])) {
    iw[cell + cellrec::kNumber] = ++cells;
    i64 ordinal = 0;
    for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      iw[l + linkrec::kBoundary] = ++ordinal;
    }
    iw[cell + cellrec::kLastBoundary] = ordinal;
    records += ordinal;
  }
  iw[lts_ + tsrec::kCells] = cells;

  i64 lower = 0, upper = 0;
  i64 nac = iafabc(lts_, lower, upper, iw);
  if (!temperature_step()) return fail();
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts_ + tsrec::kFirstCell])) {
    if (iw[cell + cellrec::kFirstLink] > 0) idgalb(iw[cell + cellrec::kNumber], iw);
  }
  // At most two links, such as one cell with just its outer boundaries, and no activity condition
  // leave nothing more to ask. The new record stays attached with empty chains.
  if (records <= 2 && nac == 0) return release_old();

  // Translates a Stop into its clean-up. After kAtOnce the new record stays attached with the
  // entries made so far, and just the old one is released.
  const auto stopped = [&](Stop s) {
    if (s == Stop::kNoStartValues) fail();
    if (s == Stop::kAtOnce) release_old();
    return s != Stop::kNone;
  };
  if (stopped(interfaces())) return;
  if (cells > 1 && iw[main() + mainrec::kCoarsening] == 0 && stopped(cell_boundaries())) return;
  nac = iafabc(lts_, lower, upper, iw);
  if (nac > 0) {
    if (lower != 0 && stopped(activity_boundaries(-1))) return;
    if (upper != 0 && stopped(activity_boundaries(1))) return;
  }
  release_old();
}

}  // namespace

void dssisv(std::string& line, i64& last, i64 its, Ws iw, Ws p3, Ws rez) {
  Dialogue(line, last, iw, p3, rez, true).run(its);
}

// With the last argument false, asks() is false whatever vokio holds, so headings and the
// temperature question are skipped as well.
void dssisf(std::string& line, i64& last, i64 its, Ws iw, Ws p3, Ws rez) {
  Dialogue(line, last, iw, p3, rez, false).run(its);
}

}  // namespace vn
