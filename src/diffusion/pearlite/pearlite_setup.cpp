/*
 * Builds the pearlite record of a region by question and answer, and serves the element-model
 * chain that hangs from it. peaini takes the record, enters it in the region and runs a Dialogue,
 * whose steps stop at the first failure; a failed run is released again and the former current
 * record put back. Answers go into workspace words of the record and, for several of them, also
 * into the shared blocks pea21 and peanam, which must stay in step. The last step calls pstrt,
 * which finds the record through getlpe, so the record must be current by then. Helpers signal
 * failure by false with the error left pending.
 */
#include "diffusion/pearlite/pearlite_setup.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_help.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMessageWidth = 512;
constexpr std::size_t kAnswerWidth = 80;
// An answer out of range is asked again. A host that hands in a line takes
// the default each time, and a stored default may itself be out of range:
// the bound keeps such a call from asking for ever.
constexpr int kMaxAsks = 100;

// keyword() gives a 1-based position in this table, so the order must match the GrowthModel values
// below.
const std::string kGrowthModels[] = {"VOLUME_MODEL", "BOUNDARY_MODEL", "KIRKALDY_MODEL"};
enum GrowthModel : i64 { kVolume = 1, kBoundary = 2, kKirkaldy = 3 };
// Same pairing with DataWord. Where these words are accepted, an answer matching none of them is
// read as a number.
const std::string kDataWords[] = {"AUTOMATIC_MIXED", "MIXED", "TDB"};
enum DataWord : i64 { kAutomatic = 1, kMixedWord = 2, kTdb = 3 };

// The three interfacial-energy functions: anchor word and heading.
struct Tension {
  // Offset within the pearlite record; the record address is added before each use.
  i64 word;
  const char* heading;
};
constexpr Tension kTensions[] = {
    {pearlite::kAlphaBetaTension, " Enter \"ALPHA\"/\"BETA\" surface tension"},
    {pearlite::kAlphaGammaTension, " Enter \"ALPHA\"/\"GAMMA\" surface tension"},
    {pearlite::kBetaGammaTension, " Enter \"BETA\"/\"GAMMA\" surface tension"},
};

// A line of the dialogue, written as one message.
void dialogue_line(std::string_view text) {
  logtofileandfirelogevent(output_unit(), fixed_width(text, kMessageWidth));
}

// Sets the error but does not stop the caller, which must still return false itself.
void out_of_range_bound(std::string_view routine) {
  st2err(1000, routine, "TOO MANY ANSWERS OUT OF RANGE");
}

// Cuts or pads a name to two characters: "C" becomes "C " and "CR" stays "CR". The carbon test in
// element() depends on that trailing blank.
std::array<char, 2> two_characters(std::string_view name) {
  return {name.size() > 0 ? name[0] : ' ', name.size() > 1 ? name[1] : ' '};
}

// Slot 0 is the dependent element; slots from 1 are the others in the order they were asked. The
// result is two characters long, padding included, and the slot is not range-checked.
std::string slot_name(i64 slot) {
  const std::array<char, 2>& n = peanam.names[static_cast<std::size_t>(slot)];
  return std::string(n.data(), n.size());
}

// Position of the match counted from 1; callers take a result below 1 as no match.
i64 keyword(const std::string& answer, const std::string* table, i64 count) {
  i64 last = 0;
  return ncomp2(answer, table, count, last);
}

// The real that makes up the whole answer text; false with the error set.
bool read_real(const std::string& text, double& value) {
  i64 p = 1;
  getrel(text, p, value);
  if (error_pending()) return false;
  // getrel leaves p behind the number, so anything but the end of the text here means trailing
  // characters: "0.5" passes, "0.5X" is refused.
  if (!eolch(text, p)) {
    st2err(1041, "GPAR", "ILLEGAL CHARACTER AFTER NUMBER");
    return false;
  }
  return true;
}

// Reports the pending error and clears it.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// One pass through the questions for the pearlite record at lpe. It holds references to the
// caller's line and position, so answers are consumed there and the object must not outlive them.
// Records it adds hang from lpe and are left for peaini to release if a later step fails.
class Dialogue {
 public:
  Dialogue(std::string& line, i64& pos, i64 lpe, Ws rez, Ws iw)
      : line_(line), pos_(pos), lpe_(lpe), rez_(rez), iw_(iw) {
    // Without a header the vacancy stays kMissingInt. The component loops stop at that value, so
    // nothing is then skipped as a vacancy.
    const i64 header = lgwvok(rez);
    vacancy_ = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  }

  // False with the error pending; end_code() says which ending applies.
  bool run() {
    // The order matters: molar_volumes reads the phase indices stored by phases, elements skips
    // the component chosen by dependent_element, and start_records sizes its records by the counts
    // that elements gathers.
    return phases() && molar_volumes() && tensions() && growth_factor() && dependent_element() &&
           elements() && start_records() && start_values();
  }
  i64 end_code() const { return end_code_; }
  const char* end_message() const { return end_message_; }

 private:
  // Only notes how the run ends and raises nothing; peaini raises this code after the release.
  // Returns false so that a step can return the call directly.
  bool failed_with(i64 code, const char* message) {
    end_code_ = code;
    end_message_ = message;
    return false;
  }
  // Raises the error at once. peaini reports and clears it, then ends with the default code, since
  // end_code_ is left alone.
  bool refuse(const char* message) {
    st2err(1000, "PEAINI", message);
    return false;
  }

  // Resolves each typed name to a phase index, then writes the name belonging to that index back
  // over the typed text, so pea21 and the record describe the same phase.
  bool phases() {
    struct Question {
      const char* prompt;
      const char* def;
      PearlitePhaseName* field;
      i64 word;
    };
    const Question questions[] = {
        {" Enter name of \"ALPHA\" phase", "BCC_A2", &pea21.alpha, pearlite::kAlphaPhase},
        {" Enter name of \"BETA\" phase", "CEMENTITE", &pea21.beta, pearlite::kBetaPhase},
        {" Enter name of \"GAMMA\" phase", "FCC_A1", &pea21.gamma, pearlite::kGammaPhase},
    };
    for (const Question& q : questions) {
      std::string answer(q.field->name.size(), ' ');
      gparcd(q.prompt, line_, pos_, 1, answer, q.def, filhlp);
      if (error_pending()) return false;
      capson(answer);
      answer.copy(q.field->name.data(), q.field->name.size());
      i64 iph = 0;
      gspha(trim_blanks(answer), iph, rez_);
      if (error_pending()) return false;
      std::string name(q.field->name.size(), ' ');
      gsphb(name, iph, rez_);
      if (error_pending()) return false;
      name.copy(q.field->name.data(), q.field->name.size());
      q.field->length = lens(name);
      iw_[lpe_ + q.word] = iph;
    }
    return true;
  }

  // Evaluates the three volumes at the values from gettp and the time of the current time step.
  // The loop needs the phase words and the volume words to lie consecutively in the order ALPHA,
  // BETA, GAMMA, as in volumes[].
  bool molar_volumes() {
    double tp[2] = {0.0, 0.0};
    gettp(tp, rez_);
    const i64 main = iw_[dws::kMainRecord];
    // Either link may be zero, with no main record or no current time step; the time is then taken
    // as 0.
    const i64 lts = main > 0 ? iw_[main + mainrec::kCurrentTimeStep] : 0;
    const double time = lts > 0 ? loadr(lts + tsrec::kTime, iw_) : 0.0;
    const double tpt[3] = {tp[0], tp[1], time};
    double* volumes[3] = {&pea21.alpha_volume, &pea21.beta_volume, &pea21.gamma_volume};
    for (i64 k = 0; k < 3; ++k) {
      double v = 0.0;
      dgtvol(iw_[lpe_ + pearlite::kAlphaPhase + k], v, tpt, rez_);
      if (error_pending()) return false;
      storr(lpe_ + pearlite::kAlphaVolume + k, iw_, v);
      *volumes[k] = v;
    }
    return true;
  }

  bool tensions() {
    for (const Tension& t : kTensions) {
      // The heading appears only when the input line is used up and the user is about to be
      // prompted.
      if (lens(line_) <= pos_) dialogue_line(t.heading);
      // Drops whatever function the word already anchors before a new one is entered on it.
      ddlrrs(lpe_ + t.word, iw_);
      if (error_pending()) return false;
      dprmp2(" Surface tension", line_, pos_, lpe_ + t.word, iw_);
      if (error_pending()) return false;
    }
    return true;
  }

  bool growth_factor() {
    double k = 0.0;
    gparrd(" Optimum growth condition factor", line_, pos_, k, pearlite::kDefaultGrowthFactor,
           nohelp);
    if (error_pending()) return false;
    storr(lpe_ + pearlite::kGrowthFactor, iw_, k);
    return true;
  }

  // The element's name and the species of that name (gsspa); false with
  // the error set.
  bool element_species(i64 iel, std::string& name, i64& isp) {
    std::string text(24, ' ');
    if (dcmb(text, iel, rez_)) return false;
    name = trim_blanks(text);
    gsspa(name, isp, rez_);
    return !error_pending();
  }

  // Fills slot 0 of the element words and makes the first record of the element-model chain. A
  // zero-volume answer is asked again, whereas a name that cannot be found ends the dialogue.
  bool dependent_element() {
    // The default: the first component whose species is not zero-volume.
    const i64 first = dffc(rez_);
    if (first == kMissingInt) return failed_with(1001, "NO ELEMENTS DEFINED IN REZ");
    std::string def;
    for (i64 e = first; e != kMissingInt && def.empty(); e = dfnc(e, rez_)) {
      std::string name;
      i64 isp = 0;
      if (!element_species(e, name, isp)) {
        // A component without a usable species is merely passed over as a default. Its error must
        // be cleared, or the next error_pending() test would end the dialogue for it.
        reserr();
        continue;
      }
      if (!dczvsy(isp, rez_)) def = name;
    }
    if (def.empty()) return failed_with(1002, "ONLY ZERO VOLUME ELEMENTS");

    for (int ask = 1;; ++ask) {
      std::string answer(24, ' ');
      gparcd(" Name of dependent element", line_, pos_, 1, answer, def, nohelp);
      if (error_pending()) return false;
      capson(answer);
      const std::string name(trim_blanks(answer));
      i64 iel = 0;
      if (dcma(name, iel, rez_)) return false;
      i64 isp = 0;
      gsspa(name, isp, rez_);
      if (error_pending()) return false;
      if (!dczvsy(isp, rez_)) {
        // Kept in the object as well, so that elements() can leave this component out.
        dependent_ = iel;
        iw_[lpe_ + pearlite::kDependentElement] = iel;
        iw_[lpe_ + pearlite::kDependentSpecies] = isp;
        peanam.names[0] = two_characters(name);
        // No data kind is set on this record, because no diffusion data are asked for the
        // dependent element.
        return new_model_record(iel) != 0;
      }
      dialogue_line("  ERROR: Zero volume element");
      if (ask == kMaxAsks) {
        out_of_range_bound("PEAINI");
        return false;
      }
    }
  }

  // A new element-model record for element iel at the end of the chain;
  // 0 with the error set when none could be made.
  i64 new_model_record(i64 iel) {
    i64 lmx = 0;
    mklmxr(lpe_, lmx, iw_);
    // From here the record is linked into the chain, so a caller that fails later need not release
    // it.
    if (lmx == 0 || error_pending()) return 0;
    iw_[lmx + pearlmx::kElement] = iel;
    return lmx;
  }
  i64 new_model_record(i64 iel, i64 kind) {
    const i64 lmx = new_model_record(iel);
    if (lmx != 0) iw_[lmx + pearlmx::kDataKind] = kind;
    return lmx;
  }

  bool ask_real(const std::string& prompt, HelpRoutine help, double& value) {
    gparr(prompt, line_, pos_, value, kMissingReal, help);
    return !error_pending();
  }
  bool ask_text(const std::string& prompt, std::string& answer) {
    // Refilled on each call because callers reuse the string; otherwise the tail of an earlier
    // answer could remain.
    answer.assign(kAnswerWidth, ' ');
    gparc(prompt, line_, pos_, 1, answer, kMissingText, nohelp);
    if (error_pending()) return false;
    capson(answer);
    return true;
  }
  // Asks a real and stores its absolute value at word `word` of lmx.
  bool ask_absolute(const std::string& prompt, HelpRoutine help, i64 lmx, i64 word) {
    // A typed sign is dropped: -1.5 is stored as 1.5.
    double value = 0.0;
    if (!ask_real(prompt, help, value)) return false;
    storr(lmx + word, iw_, std::fabs(value));
    return true;
  }

  // Numbers the slots by counting only the components that are asked about. With C, FE, MN and VA,
  // and FE dependent, C gets slot 1 and MN slot 2. The counts are stored once every element has
  // succeeded.
  bool elements() {
    i64 e = dffc(rez_);
    if (e == kMissingInt) return failed_with(1001, "NO ELEMENTS DEFINED IN REZ");
    // Stepping over a leading vacancy here separates "nothing but the vacancy" from "no components
    // at all"; a vacancy further on is skipped in the loop.
    if (e == vacancy_) {
      e = dfnc(e, rez_);
      if (e == kMissingInt) return failed_with(1002, "ONLY ZERO VOLUME ELEMENTS");
    }
    dialogue_line(" INPUT OF DIFFUSION DATA ");
    i64 i = 0;
    for (; e != kMissingInt; e = dfnc(e, rez_)) {
      if (e == dependent_ || e == vacancy_) continue;
      ++i;
      // The interface compositions of the growth model are held for ten
      // elements.
      if (i > pearlite::kMaxElements) return refuse("TOO MANY PEARLITE ELEMENTS");
      if (!element(i, e)) return false;
    }
    if (error_pending()) return false;
    iw_[lpe_ + pearlite::kVolumeElements] = nv_;
    iw_[lpe_ + pearlite::kBoundaryElements] = nb_;
    pea21.volume_elements = nv_;
    pea21.boundary_elements = nb_;
    return true;
  }

  // Enters name, species, growth model and weight in slot i, then makes one element-model record
  // for the diffusion data. The caller must have checked i against kMaxElements, since i indexes
  // fixed blocks here.
  bool element(i64 i, i64 iel) {
    std::string text(24, ' ');
    if (dcmb(text, iel, rez_)) return false;
    const std::string name(trim_blanks(text));
    i64 isp = 0;
    gsspax(name, isp, rez_);
    if (error_pending()) return false;
    peanam.names[static_cast<std::size_t>(i)] = two_characters(name);
    const std::string two = slot_name(i);
    const bool carbon = two == "C ";

    std::string answer(kAnswerWidth, ' ');
    gparcd("   Growth model (VOLUME/BOUNDARY/KIRKALDY) for element " + two, line_, pos_, 1, answer,
           "BOUNDARY", mdlhlp_question);
    if (error_pending()) return false;
    capson(answer);
    const i64 model = keyword(answer, kGrowthModels, 3);
    if (model < 1) return refuse("UNKNOWN GROWTH MODEL");
    const bool boundary = model == kBoundary;
    // The sign carries the growth model: element 3 is stored as 3 for BOUNDARY and as -3 for
    // VOLUME or KIRKALDY. Readers must take the absolute value to get the element, as getlmx does.
    iw_[lpe_ + pearlite::kDependentElement + i] = boundary ? iel : -iel;
    // A Kirkaldy element counts as a volume element, in agreement with the negative sign above.
    ++(boundary ? nb_ : nv_);
    iw_[lpe_ + pearlite::kDependentSpecies + i] = isp;
    // A zero-volume species gets weight 0, any other 1; the record and peanam must hold the same
    // value.
    const double weight = dczvsy(isp, rez_) ? 0.0 : 1.0;
    storr(lpe_ + pearlite::kWeights + i, iw_, weight);
    peanam.weights[i] = weight;
    if (model == kKirkaldy) return mixed(iel, name, false, true);

    // The text only advertises the words that suit the case. All three are still recognised below,
    // and an unsuitable one is refused with its own message.
    const char* options = boundary ? (carbon ? "/value/AUTOMATIC/MIXED/: " : "/value/MIXED/: ")
                                   : (carbon ? "/value/AUTOMATIC/MIXED/TDB/: "
                                             : "/value/MIXED/TDB/: ");
    if (!ask_text("     DF(" + name + ") = " + options, answer)) return false;
    switch (keyword(answer, kDataWords, 3)) {
      case kAutomatic:
        if (new_model_record(iel, pearlmx::kAutomaticMixed) == 0) return false;
        return carbon || refuse(" AUTOMATIC is only supported for Carbon");
      case kMixedWord: return mixed(iel, name, boundary, false);
      case kTdb:
        if (new_model_record(iel, pearlmx::kDatabase) == 0) return false;
        return !boundary || refuse(" TDB is only supported for Volume diffusion model");
      default: break;
    }
    double df = 0.0;
    // Read before the record is made, so a bad number leaves no new record on the chain.
    if (!read_real(answer, df)) return false;
    const i64 lmx = new_model_record(iel, pearlmx::kValues);
    if (lmx == 0) return false;
    storr(lmx + (boundary ? pearlmx::kBoundaryPrefactor : pearlmx::kVolumePrefactor), iw_,
          std::fabs(df));
    return ask_absolute("     DQ(" + name + "): ", filhlp, lmx,
                        boundary ? pearlmx::kBoundaryActivation : pearlmx::kVolumeActivation);
  }

  // Volume and boundary data with the factor of the element's model, or
  // both mechanisms of the Kirkaldy model.
  bool mixed(i64 iel, const std::string& name, bool boundary, bool kirkaldy) {
    // Starts with the kind for typed values; a TDB answer below changes it to the matching
    // database kind.
    const i64 lmx =
        new_model_record(iel, kirkaldy ? pearlmx::kKirkaldyValues : pearlmx::kMixed);
    if (lmx == 0) return false;
    // The Kirkaldy model has no mixing factor, so the question is left out and `boundary` plays no
    // part. Otherwise `boundary` selects between k'' and k'.
    if (!kirkaldy && !ask_absolute(boundary ? "     k'' = " : "     k' = ",
                                   boundary ? dihlp2_question : dihlp1_question, lmx,
                                   pearlmx::kMixedFactor)) {
      return false;
    }
    std::string answer;
    if (!ask_text("     DF_volume(" + name + ") = ", answer)) return false;
    const i64 word = keyword(answer, kDataWords, 3);
    if (word == kAutomatic) return refuse(" AUTOMATIC makes no sence here");
    if (word == kTdb) {
      // Only the volume pair comes from the database; the boundary pair is still asked below.
      iw_[lmx + pearlmx::kDataKind] =
          kirkaldy ? pearlmx::kKirkaldyDatabase : pearlmx::kMixedDatabase;
    } else {
      double df = 0.0;
      if (!read_real(answer, df)) return false;
      storr(lmx + pearlmx::kVolumePrefactor, iw_, std::fabs(df));
      if (!ask_absolute("     DQ_volume(" + name + ") = ", nohelp, lmx,
                        pearlmx::kVolumeActivation)) {
        return false;
      }
    }
    return ask_absolute("     DF_boundary(" + name + ") = ", nohelp, lmx,
                        pearlmx::kBoundaryPrefactor) &&
           ask_absolute("     DQ_boundary(" + name + ") = ", nohelp, lmx,
                        pearlmx::kBoundaryActivation);
  }

  bool start_records() {
    // Both links are cleared first, so if the second record cannot be taken its word reads as
    // "none" when the pearlite record is released.
    iw_[lpe_ + pearlite::kFirst] = 0;
    iw_[lpe_ + pearlite::kSecond] = 0;
    for (const i64 word : {pearlite::kFirst, pearlite::kSecond}) {
      i64 r = 0;
      take_pearlite_start_record(r, nv_ + nb_, iw_);
      if (r == 0 || error_pending()) return false;
      iw_[lpe_ + word] = r;
    }
    return true;
  }

  // The growth rate is asked in either case; only the remaining start values can be left
  // automatic. pstrt picks its record by mode, 1 for the first and 2 for the second.
  bool start_values() {
    std::string answer(8, ' ');
    gparcd(" Automatic start values for the S0 determination", line_, pos_, 1, answer, "Y",
           nohelp);
    if (error_pending()) return false;
    if (!yeschk(answer)) {
      pstrt(line_, pos_, 1, iw_);
      if (error_pending()) return false;
    }

    const i64 rec = iw_[lpe_ + pearlite::kSecond];
    const double def =
        iw_[rec + pearlsv::kStatus] != 0 ? loadr(rec + pearlsv::kValues, iw_) : kMissingReal;
    for (int ask = 1;; ++ask) {
      double v = 0.0;
      gparrd(" Growth rate V", line_, pos_, v, def, pvehlp_question);
      if (error_pending()) return false;
      // The record holds log10 |V|: a rate of 0 is out of range.
      if (v != 0.0) {
        // A rate of -1.0e-6 is stored as -6. This must come before the mode 2 call of pstrt, which
        // copies the whole record and writes position 1 back without asking for it.
        storr(rec + pearlsv::kValues, iw_, std::log10(std::fabs(v)));
        break;
      }
      pvehlp();
      if (ask == kMaxAsks) {
        out_of_range_bound("PEAINI");
        return false;
      }
    }

    answer.assign(8, ' ');
    gparcd(" Automatic start values on other variables", line_, pos_, 1, answer, "Y", nohelp);
    if (error_pending()) return false;
    if (!yeschk(answer)) pstrt(line_, pos_, 2, iw_);
    return !error_pending();
  }

  std::string& line_;
  i64& pos_;
  i64 lpe_;
  Ws rez_;
  Ws iw_;
  i64 vacancy_ = kMissingInt;
  i64 dependent_ = kMissingInt;
  // Counts volume and Kirkaldy elements together; nb_ counts the boundary ones. Their sum sizes
  // the start-value records.
  i64 nv_ = 0;
  i64 nb_ = 0;
  // The ending used when a step raised its own error instead of calling failed_with().
  i64 end_code_ = 1000;
  const char* end_message_ = "PEARLITE RECORDS RELEASED";
};

// The start values that pstrt asks into a copy of the record's values; the
// record changes only when every answer was given.
class StartValues {
 public:
  // Needs a record that really holds pearlite_unknowns(n) values, which pstrt checks first. The
  // values are copied even when the status is zero; they are then not offered as defaults, but
  // positions never asked are written back unchanged.
  StartValues(std::string& line, i64& pos, i64 rec, i64 n, Ws iw)
      : line_(line), pos_(pos), rec_(rec), n_(n), iw_(iw) {
    const i64 count = pearlite_unknowns(n);
    values_.resize(static_cast<std::size_t>(count));
    for (i64 p = 1; p <= count; ++p) value(p) = loadr(rec + pearlsv::kValues + p - 1, iw);
    has_values_ = iw[rec + pearlsv::kStatus] != 0;
  }

  // Positions count from 1, and p is not range-checked.
  double& value(i64 p) { return values_[static_cast<std::size_t>(p - 1)]; }

  // Asks position p until the answer lies in range, showing the help text
  // before each repeat; false with the error set.
  template <class InRange>
  bool ask(std::string_view prompt, i64 p, HelpRoutine help, void (*text)(), InRange in_range) {
    for (int asked = 1;; ++asked) {
      double v = 0.0;
      gparrd(prompt, line_, pos_, v, has_values_ ? value(p) : kMissingReal, help);
      if (error_pending()) return false;
      if (in_range(v)) {
        value(p) = v;
        return true;
      }
      text();
      if (asked == kMaxAsks) {
        out_of_range_bound("PSTRT");
        return false;
      }
    }
  }

  // Positions 1 and 2 belong to other unknowns; four blocks of n potentials follow. For n = 2
  // these are ALPHA 3-4, GAMMA 5-6, BETA 7-8 and GAMMA 9-10. Any real is accepted, so the help
  // text passed to ask() is never shown.
  bool potentials() {
    const auto any = [](double) { return true; };
    const auto no_text = [] {};
    const auto block = [&](const char* phase, i64 first) {
      for (i64 i = 1; i <= n_; ++i) {
        const std::string prompt = std::string(" \"") + phase + "\" MU(" + slot_name(i) + ")";
        if (!ask(prompt, first + i - 1, nohelp, no_text, any)) return false;
      }
      return true;
    };
    dialogue_line(" Give potentials for \"ALPHA\"/\"GAMMA\" equil.");
    if (!block("ALPHA", 3) || !block("GAMMA", n_ + 3)) return false;
    dialogue_line(" Give potentials for \"BETA\"/\"GAMMA\" equil.");
    return block("BETA", 2 * n_ + 3) && block("GAMMA", 3 * n_ + 3);
  }

  // Writes the whole copy back. A non-zero status makes these values the defaults of the next
  // call.
  void store(i64 status) {
    for (i64 p = 1; p <= static_cast<i64>(values_.size()); ++p) {
      storr(rec_ + pearlsv::kValues + p - 1, iw_, value(p));
    }
    iw_[rec_ + pearlsv::kStatus] = status;
  }

 private:
  std::string& line_;
  i64& pos_;
  i64 rec_;
  i64 n_;
  Ws iw_;
  std::vector<double> values_;
  bool has_values_ = false;
};

}  // namespace

void peaini(std::string& line, i64& pos, i64& lpe, i64 lr, i64 /*pass_through*/, Ws rez, Ws iw) {
  lpe = 0;
  const i64 lrg = lr > 0 ? iw[lr + linkrec::kRegion] : 0;
  if (lrg <= 0) {
    // An older error is reported and cleared first, so that 1003 is the one the caller finds.
    report_and_clear();
    st2err(1003, "PEAINI", "ZERO VALUED POINTER TO RECORD");
    return;
  }
  output_line("");
  dialogue_line("      Eutectiod reaction is \"GAMMA\" ==> \"ALPHA\" + \"BETA\"");
  output_line("");

  // Remembered before mklpe runs, so that a failed dialogue can put it back.
  const i64 current = pealpe.record;
  i64 record = 0;
  dtake(record, pearlite::kWords, iw);
  if (record == 0 || error_pending()) return;
  // mklpe is given only lr, so the region must already point to the new record when it is called.
  iw[lrg + regrec::kPearlite] = record;
  mklpe(lr, iw);

  Dialogue dialogue(line, pos, record, rez, iw);
  if (dialogue.run()) {
    lpe = record;
    return;
  }
  // Everything the dialogue took goes; the function chains are not
  // released with the pearlite records, so they go first.
  report_and_clear();
  for (const Tension& t : kTensions) {
    ddlrrs(record + t.word, iw);
    // Cleared after each chain, so trouble with one does not leave an error pending while the
    // others are released.
    report_and_clear();
  }
  peadel(lrg, iw);
  report_and_clear();
  pealpe.record = current;
  // Raised last, after the cause has been reported and cleared, so the caller sees only this
  // ending.
  st2err(dialogue.end_code(), "PEAINI", dialogue.end_message());
}

void pstrt(std::string& line, i64& pos, i64 mode, Ws iw) {
  if (mode != 1 && mode != 2) return;
  i64 lpe = 0;
  getlpe(lpe);
  const i64 rec = lpe > 0 ? iw[lpe + mode] : 0;
  const i64 n = lpe > 0 ? pearlite_element_count(lpe, iw) : 0;
  // The stored number of unknowns must fit the present element count; otherwise the positions used
  // by StartValues would not match the record.
  if (rec <= 0 || n < 1 || iw[rec + pearlsv::kUnknowns] != pearlite_unknowns(n)) {
    st2err(100, "PSTRT", "ILLEGAL LPE RECORD POINTER");
    return;
  }
  StartValues values(line, pos, rec, n, iw);
  if (mode == 1) {
    const auto positive = [](double v) { return v > 0.0; };
    if (!values.ask(" Critical thickness of \"ALPHA\" lamella", 1, ps0hlp_question, ps0hlp,
                    positive) ||
        !values.ask(" Critical thickness of \"BETA\" lamella", 2, ps0hlp_question, ps0hlp,
                    positive)) {
      return;
    }
    std::string answer(8, ' ');
    gparcd(" Automatic start values on potentials", line, pos, 1, answer, "Y", nohelp);
    if (error_pending()) return;
    if (yeschk(answer)) {
      // The potentials go back as they were loaded; the status tells that only the two thicknesses
      // were given.
      values.store(pearlsv::kFirstTwo);
      return;
    }
    if (!values.potentials()) return;
    values.store(pearlsv::kAllGiven);
    return;
  }
  const auto fraction = [](double v) { return v > 0.0 && v < 1.0; };
  // Position 1 of this record is the logarithm of the growth rate, already set by the dialogue, so
  // asking starts at 2. Both 0 and 1 are refused as a fraction.
  if (!values.ask(" Fraction of \"ALPHA\" phase", 2, pvehlp_question, pvehlp, fraction) ||
      !values.potentials()) {
    return;
  }
  values.store(pearlite_unknowns(n));
}

void mklmxr(i64 lpe, i64& lmx, Ws iw) {
  lmx = 0;
  if (lpe == 0) {
    st2err(100, "MKLMXR", "ILLEGAL LPE RECORD POINTER");
    return;
  }
  i64 rec = 0;
  dtake(rec, pearlmx::kWords, iw);
  if (rec == 0) return;
  // Points at the word to change, either the chain head in lpe or the kNext of the last record, so
  // an empty chain needs no case of its own. The walk stops at a zero link, so a new record must
  // have kNext equal to 0.
  i64* link = &iw[lpe + pearlite::kChain];
  while (*link != 0) link = &iw[*link + pearlmx::kNext];
  *link = rec;
  lmx = rec;
}

void getlmx(i64 lpe, i64 iel, i64& lmx, Ws iw) {
  lmx = 0;
  if (lpe == 0) {
    st2err(100, "GETLMX", "ILLEGAL LPE RECORD POINTER");
    return;
  }
  // Accepts the signed element words of the pearlite record as they stand: -3 and 3 find the same
  // record.
  const i64 wanted = iel < 0 ? -iel : iel;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[lpe + pearlite::kChain])) {
    if (iw[r + pearlmx::kElement] == wanted) {
      lmx = r;
      return;
    }
  }
  st2err(100, "GETLMX", "NO SUCH ELEMENT");
}

void chksur(double a, double b, double c) {
  // With the energies as triangle sides, the first two tests keep the angles opposite c and b at
  // 90 degrees or less, while the one opposite a may be obtuse. So (3, 4, 5) just passes with 9 +
  // 16 - 25 = 0, (1, 1, 1.5) fails with 2 - 2.25, and (1.5, 1, 1) passes. A NaN fails every
  // comparison and ends in the error.
  if (a * a + b * b - c * c >= 0.0 && a * a + c * c - b * b >= 0.0 && b + c - a >= 0.0) return;
  st2err(100, "CHKSUR", "ILLEGAL SURFACE TENSION COMBINATION");
}

}  // namespace vn
