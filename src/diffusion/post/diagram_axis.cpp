/*
 * Turns the answer for one diagram axis into a stored axis record: variable code, descriptor
 * words, unit code and axis texts. pstsda picks the axis, marks it out of use and reads the
 * variable name; voksda tries the parsers in turn, and a name it does not know is matched against
 * the axis keywords. Both ways fill an AxisChoice, which store_choice writes to the record before
 * the axis counts as in use again. The questions share one line and position, so text after the
 * variable name can answer the later ones. Failures travel as the pending error, which reserr must
 * clear before another attempt.
 */
#include "diffusion/post/diagram_axis.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/symbols.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "rez/data/elements.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/stepmap/amend_stored_equilibria.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineChars = 256;
constexpr std::size_t kTextChars = 80;
// A question that must be answered without error is asked at most this
// often before the command gives up.
constexpr int kMostAsks = 100;

// The axis keywords, in the order of the list handed in.
enum Keyword : i64 {
  kKelvin = 1, kCelsius, kActivity, kMoleFraction, kMolePercent, kWeightFraction,
  kWeightPercent, kNone, kFluxKey, kVelocityKey, kDistanceKey, kTimeKey, kLamellaKey,
  kPositionKey, kUFractionKey, kSpacingKey
};

std::string answer_text() { return std::string(kLineChars, ' '); }

// What one axis gets: variable, unit code and its two texts.
struct AxisChoice {
  i64 code = 0;
  // Words count from 1, as in the axis record, so element 0 is not copied by store_choice.
  std::array<i64, stvdesc::kWords + 1> desc{};
  // Kept apart from desc: store_choice writes it over the unit word of the stored descriptor.
  i64 unit = 0;
  std::string variable_text;
  std::string automatic_text;
};

// The header word kCurveLabels holds the index of the plot condition record, whose words are then
// reached with the pcond offsets.
i64 condition_record(Ws diri) { return diri[psth::kCurveLabels]; }

bool parse_state_variable(std::string_view text, AxisChoice& c, Ws rez, Ws p3) {
  // The parser gets a copy with its own position, so the command line and its position stay as
  // they were.
  std::string line = fixed_width(text, text.size() + 1);
  i64 pos = 0;
  stvprs(line, pos, c.code, c.desc.data(), rez, p3);
  return !error_pending();
}

// Asks a component or species until one is found; "*" anywhere gives the
// wild card. False when the question itself fails.
bool element_answer(std::string_view prompt, std::string_view def, std::string& line, i64& pos,
                    i64& element, std::string& text, Ws rez) {
  for (int asks = 0; asks < kMostAsks; ++asks) {
    std::string answer = answer_text();
    gparc(prompt, line, pos, 1, answer, def, nohelp);
    if (error_pending()) return false;
    text = to_upper(trim_blanks(answer));
    if (text.find('*') != std::string::npos) {
      element = kAllIndices;
      return true;
    }
    // The lookup reports an unknown name as an error. It is cleared here, because left pending it
    // would make the next question look failed.
    gsela(text, element, rez);
    if (!error_pending()) return true;
    reserr();
    // A new answer is asked for: what the line still held is dropped.
    pos = static_cast<i64>(line.size());
  }
  // Reached after kMostAsks unknown names, so that input which never gives a valid one cannot loop
  // forever.
  st2err(1000, "PSTSDA", "UNKNOWN AXIS VARIABLE");
  return false;
}

// The interface of VELOCITY_OF_INTERFACE and POSITION_OF_INTERFACE: its
// region number (-1 the first, -2 the last interface, -99 none) and the
// side the question stored.
bool interface_answer(std::string& line, i64& pos, Ws diri, i64& region, i64& side) {
  const i64 b = condition_record(diri);
  const std::string before = loadc(pcond::kRegionFieldChars, diri.at(b + pcond::kRegion));
  // The field is blanked before the question so that an empty field afterwards means that nothing
  // was chosen, not that an earlier region is still there.
  storc(pcond::kRegionFieldChars, diri.at(b + pcond::kRegion), "");
  qintfc(line, pos, diri);
  const std::string chosen(trim_blanks(loadc(pcond::kRegionChars, diri.at(b + pcond::kRegion))));
  // A failed question and an empty choice both put the earlier region text back. Without an error
  // the result is still true, with region -99 and side 0, so the axis is stored with no interface.
  if (error_pending() || chosen.empty()) {
    storc(pcond::kRegionFieldChars, diri.at(b + pcond::kRegion), before);
    region = -99;
    side = 0;
    return !error_pending();
  }
  side = diri[b + pcond::kFirstValue];
  if (chosen == "FIRST") {
    region = -1;
  } else if (chosen == "LAST") {
    region = -2;
  } else {
    std::string name = fixed_width(chosen, kLineChars);
    regprs(name, region);
    if (error_pending()) return false;
  }
  return true;
}

// The command text that SET_INDEPENDENT_VARIABLE reads: " S-I-V " and the
// variable, then what the line still holds.
bool set_independent(std::string_view variable, const std::string& line, i64 pos, Ws diri) {
  const i64 n = static_cast<i64>(line.size());
  // A position outside the line means nothing is left; substr would throw for one beyond the end.
  const std::string rest = pos >= 0 && pos < n ? std::string(trim_blanks(line.substr(static_cast<std::size_t>(pos)))) : "";
  std::string text = rest.find_first_not_of(' ') == std::string::npos
                         ? concat({" S-I-V ", variable})
                         : concat({" S-I-V ", variable, " ", rest});
  text = fixed_width(text, std::max(kLineChars, text.size() + 1));
  // The word takes positions 0 to 5, so reading starts at the blank before the variable.
  i64 at = 6;  // the command word " S-I-V" is consumed
  pstsiv(text, at, diri);
  return !error_pending();
}

// The keyword branch; false when the command ends without a variable.
bool keyword_choice(i64 keyword, std::string_view name, std::string& line, i64& pos, AxisChoice& c,
                    Ws diri, Ws iw, Ws rez, Ws p3, bool& none) {
  const std::string key(trim_blanks(name));
  // The keyword itself serves as both texts unless a case below builds a more specific one.
  c.variable_text = key;
  c.automatic_text = key;
  switch (keyword) {
    case kKelvin:
    case kCelsius:
      // Both temperature keywords evaluate the same variable T; only the unit code tells them
      // apart, 5 for Celsius and 3 for Kelvin.
      c.unit = keyword == kCelsius ? dpunit::kCelsius : dpunit::kPlain;
      return parse_state_variable("T", c, rez, p3);
    case kActivity:
    case kMoleFraction:
    case kMolePercent:
    case kWeightFraction:
    case kWeightPercent: {
      std::string answer = answer_text();
      gparc("FOR COMPONENT :", line, pos, 1, answer, " ", nohelp);
      if (error_pending()) return false;
      const std::string component = to_upper(trim_blanks(answer));
      // Relies on the order of Keyword: with ACTIVITY ruled out, 4 and 5 (mole) give X( and 6 and
      // 7 (weight) give W(.
      const std::string_view open =
          keyword == kActivity ? "AC(" : (keyword <= kMolePercent ? "X(" : "W(");
      c.unit = keyword == kMolePercent || keyword == kWeightPercent ? dpunit::kPercent : dpunit::kPlain;
      c.variable_text = concat({key, " ", component});
      c.automatic_text = c.variable_text;
      // The keyword is rewritten as a state variable: MOLE-PERCENT with the answer cr becomes
      // X(CR) with unit code 8 and the text MOLE-PERCENT CR. The caller's line is reused for this,
      // so what it still held is lost, and the position is moved to its end afterwards to keep the
      // built text from answering a later question.
      line = fixed_width(concat({open, component, ")"}), kLineChars);
      pos = 0;
      const bool ok = parse_state_variable(trim_blanks(line), c, rez, p3);
      pos = static_cast<i64>(line.size());
      return ok;
    }
    case kNone:
      // NONE also returns false, but without an error; the flag lets pstsda tell it from a
      // failure.
      none = true;
      return false;
    case kFluxKey: {
      std::string text;
      if (!element_answer("FOR SPECIE: ", " ", line, pos, c.desc[stvdesc::kComponent], text, rez))
        return false;
      c.code = ppvar::kFlux;
      c.desc[ppdesc::kKind] = 1;
      c.unit = dpunit::kFlux;
      c.variable_text = concat({"J (", text, ")"});
      c.automatic_text = c.variable_text;
      return true;
    }
    case kVelocityKey:
    case kPositionKey: {
      i64 region = 0, side = 0;
      if (!interface_answer(line, pos, diri, region, side)) return false;
      const bool velocity = keyword == kVelocityKey;
      c.code = velocity ? ppvar::kInterfaceVelocity : ppvar::kInterfacePosition;
      c.desc[ppdesc::kRegion] = region;
      // The kind word carries the side as a factor on the variable code. A velocity gets it only
      // for a region given by name, since -1, -2 and -99 are not above 0; a position also gets it
      // for the first and last interface.
      if (velocity ? region > 0 : region != -99) c.desc[ppdesc::kKind] = c.code * side;
      c.unit = velocity ? dpunit::kVelocity : dpunit::kInterfacePosition;
      return true;
    }
    case kDistanceKey: {
      const i64 main = iw[dws::kMainRecord];
      // The message is left out only when a main record exists and its quiet word is set. The test
      // for a record comes first because the index would otherwise be meaningless.
      if (main <= 0 || iw[main + mainrec::kQuiet] == 0)
        logtofileandfirelogevent(output_unit(), " INFO: Distance is set as independent variable");
      if (!set_independent("DISTANCE", line, pos, diri)) return false;
      // set_independent has already passed on the rest of the line, so it must not be read again
      // as further answers.
      pos = static_cast<i64>(line.size());
      const i64 b = condition_record(diri);
      // A condition of kind 1 stays with a DISTANCE axis, while higher kinds are reset to 0.
      if (diri[b + pcond::kKind] > 1) diri[b + pcond::kKind] = 0;
      c.code = ppvar::kDistance;
      // Read after set_independent, so that it reflects the independent variable just set: 3 gives
      // region word -1, other values give 1.
      c.desc[ppdesc::kRegion] = diri[b + pcond::kIndependent] == 3 ? -1 : 1;
      c.unit = dpunit::kDistance;
      return true;
    }
    case kTimeKey: {
      logtofileandfirelogevent(output_unit(), " INFO: Time is set as independent variable");
      if (!set_independent("TIME", line, pos, diri)) return false;
      pos = static_cast<i64>(line.size());
      const i64 b = condition_record(diri);
      // The reverse of DISTANCE: here kind 1 is reset and the higher kinds stay.
      if (diri[b + pcond::kKind] == 1) diri[b + pcond::kKind] = 0;
      c.code = ppvar::kTime;
      c.unit = dpunit::kTime;
      return true;
    }
    case kLamellaKey: {
      std::string answer = answer_text();
      gparc("FOR PHASE: ", line, pos, 1, answer, "*", nohelp);
      if (error_pending()) return false;
      const std::string phase = to_upper(trim_blanks(answer));
      // The wild card needs no lookup; a phase name replaces this value with its index.
      i64 iph = kAllIndices;
      if (phase != "*") {
        dspha(phase, "&", iph, rez);
        if (error_pending()) return false;
      }
      c.code = ppvar::kLamellaThickness;
      c.desc[stvdesc::kPhase] = iph;
      c.unit = dpunit::kLamellaThickness;
      return true;
    }
    case kUFractionKey: {
      std::string text;
      if (!element_answer("FOR COMPONENT: ", "*", line, pos, c.desc[stvdesc::kComponent], text, rez))
        return false;
      c.code = ppvar::kUFraction;
      c.desc[stvdesc::kPhase] = ppdesc::kNoPhase;
      c.unit = dpunit::kUFraction;
      c.variable_text = concat({"UF(", text, ")"});
      c.automatic_text = c.variable_text;
      return true;
    }
    case kSpacingKey: {
      std::string answer = answer_text();
      gparc("IN REGION: ", line, pos, 1, answer, "*", nohelp);
      if (error_pending()) return false;
      std::string region = to_upper(trim_blanks(answer));
      i64 index = kAllIndices;
      if (region != "*") {
        region = fixed_width(region, kLineChars);
        regprs(region, index);
        if (error_pending()) return false;
      }
      c.code = ppvar::kLamellarSpacing;
      c.desc[ppdesc::kRegion] = index;
      c.unit = dpunit::kLamellarSpacing;
      return true;
    }
    default:
      return false;
  }
}

// A symbol on the axis: a table asks for its columns.
bool symbol_choice(std::string_view answer, std::string& line, i64& pos, i64 a, AxisChoice& c,
                   Ws diri) {
  const i64 record = iqrfnc(answer, diri);
  if (record == 0) {
    st2err(1000, "PSTSDA", "UNKNOWN AXIS VARIABLE");
    return false;
  }
  std::string name;
  name.assign(symrec::kNameChars, ' ');
  i64 found = 0;
  pstqfn(diri[record + symrec::kCode], name, found, diri);
  if (error_pending()) return false;
  const std::string n(trim_blanks(name));
  c.unit = dpunit::kSymbol;
  c.code = diri[record + symrec::kCode];
  c.desc = {};
  c.desc[ppdesc::kSymbolRecord] = record;
  // A root of 0 or more marks a function, which needs no further answer. A negative root marks a
  // table, and its columns are asked for.
  if (diri[record + symrec::kRoot] >= 0) {
    c.variable_text = concat({"FUNCTION ", n});
    c.automatic_text = c.variable_text;
    return true;
  }
  c.variable_text = concat({"TABLE ", n, ", COLUMN(S): "});
  c.automatic_text = concat({"TABLE ", n});
  std::string columns = answer_text();
  gparc("COLUMN NUMBER", line, pos, 5, columns, "*", nohelp);
  if (error_pending()) return false;
  c.variable_text += concat({" ", trim_blanks(columns)});
  std::string range = fixed_width(trim_blanks(columns), kLineChars);
  i64 at = 0, help = 0;
  std::vector<i64> items;
  getrng(range, at, items, help);
  if (error_pending()) return false;
  const i64 end_marker = allbl2.largest_integer;
  const i64 count = diri[record + symrec::kArguments];
  // The column bits go straight into the axis record rather than through AxisChoice. They are
  // cleared first so that columns of an earlier table do not stay selected.
  i64& bits = diri[a + dpaxis::kColumnBits];
  bits = 0;
  const auto set_column = [&](i64 column) {
    // Columns outside 1 to kMostArguments are dropped here, so setb is not given a bit number
    // beyond that range.
    if (column >= 1 && column <= symrec::kMostArguments) setb(column, &bits);
  };
  const std::size_t most = std::min<std::size_t>(items.size(), symrec::kMostArguments);
  // A positive item is a single column; an item of 0 or less is the negated start of a range whose
  // upper end is the next item. Items 2, -4, 6, end marker select 2, 4, 5 and 6. With the end
  // marker as upper end the range runs to the table's column count: -3, end marker with 5 columns
  // selects 3, 4 and 5.
  for (std::size_t k = 0; k < most; ++k) {
    const i64 item = items[k];
    if (item == end_marker) break;
    if (item > 0) {
      set_column(item);
      continue;
    }
    if (k + 1 >= items.size()) break;
    const i64 upper = items[k + 1] == end_marker ? count : items[k + 1];
    for (i64 col = -item; col <= upper; ++col) set_column(col);
    if (items[k + 1] == end_marker) break;
    // The upper end has been used and must not be taken as a single column or a new range.
    ++k;
  }
  return true;
}

void store_text(Ws diri, i64 at, i64 chars, std::string_view text) {
  // At most kTextChars characters are kept, whatever the field could hold, and the result is then
  // brought to the field's width.
  storc(chars, diri.at(at), fixed_width(text.substr(0, std::min(text.size(), kTextChars)), static_cast<std::size_t>(chars)));
}

void store_choice(Ws diri, i64 a, i64 axis, const AxisChoice& c) {
  diri[a + paw::kVariableCode] = c.code;
  for (i64 k = 1; k <= stvdesc::kWords; ++k)
    diri[a + dpaxis::kDescriptor + k] = c.desc[static_cast<std::size_t>(k)];
  // Must follow the loop, which also copies the unit word from desc and would overwrite the unit
  // code.
  diri[a + dpaxis::kDescriptor + stvdesc::kUnit] = c.unit;
  diri[a + paw::kInUse] = 1;
  const i64 t = diri[psth::kTextRecord];
  // The first two axes have a second automatic text, which gets the same words; the third has one.
  if (axis == 1) {
    store_text(diri, t + ptxw::kAutoX, kPostTextChars, c.automatic_text);
    store_text(diri, t + ptxw::kAuto2X, kPostTextChars, c.automatic_text);
  } else if (axis == 2) {
    store_text(diri, t + ptxw::kAutoY, kPostTextChars, c.automatic_text);
    store_text(diri, t + ptxw::kAuto2Y, kPostTextChars, c.automatic_text);
  } else {
    store_text(diri, t + ptxw::kAutoZ, kPostTextChars, c.automatic_text);
  }
  // Texts and scaling go back to automatic, since settings made for the former variable need not
  // suit the new one.
  diri[a + paw::kTextAuto] = 1;
  diri[a + paw::kScalingAuto] = 1;
  diri[a + paw::kText2Auto] = 1;
  store_text(diri, a + paw::kVariableText, kPostLongTextChars, c.variable_text);
}

void clear_variable(Ws diri, i64 a) {
  diri[a + paw::kVariableCode] = 0;
  for (i64 k = 1; k <= stvdesc::kWords; ++k) diri[a + dpaxis::kDescriptor + k] = 0;
}

}  // namespace

const std::array<std::string, 16>& diffusion_axis_keywords() {
  // Built once, on the first call. The order must match Keyword, because the position found by
  // ncomp2 is used directly as a Keyword value.
  static const std::array<std::string, 16> names = [] {
    const char* n[16] = {"TEMPERATURE-KELVIN", "TEMPERATURE-CELSIUS", "ACTIVITY", "MOLE-FRACTION",
                         "MOLE-PERCENT", "WEIGHT-FRACTION", "WEIGHT-PERCENT", "NONE", "FLUX",
                         "VELOCITY_OF_INTERFACE", "DISTANCE", "TIME", "LAMELLAR_THICKNESS",
                         "POSITION_OF_INTERFACE", "U-FRACTION", "LAMELLAR_SPACING"};
    std::array<std::string, 16> t;
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = fixed_width(n[k], 24);
    return t;
  }();
  return names;
}

void voksda(i64& kind, std::string_view text, i64& code, i64* desc, Ws rez, Ws iw, Ws diri,
            Ws p3) {
  (void)iw;
  kind = 0;
  code = 0;
  const std::string upper = to_upper(trim_blanks(text));
  {
    std::string copy = fixed_width(upper, std::max(kLineChars, upper.size() + 1));
    pstdpr(copy, code, desc, rez, p3, diri);
    if (!error_pending() && code > 0 && code != ppvar::kDiffusionCoefficient) {
      kind = dpkind::kOwnVariable;
      return;
    }
    // Also reached without an error, when the text is a diffusion coefficient. The state variable
    // parser then starts from a cleared code and descriptor.
    reserr();
  }
  {
    std::string line = fixed_width(upper, upper.size() + 1);
    i64 pos = 0;
    code = 0;
    clear_descriptor(desc);
    stvprs(line, pos, code, desc, rez, p3);
    if (!error_pending()) {
      kind = dpkind::kStateVariable;
      return;
    }
    reserr();
  }
  clear_descriptor(desc);
  code = 0;
  // This lookup signals an unknown symbol with record 0 and not with an error, so there is nothing
  // to clear before the integral parser is tried.
  const i64 record = iqrfnc(upper, diri);
  if (record != 0) {
    code = diri[record + symrec::kCode];
    desc[ppdesc::kSymbolRecord] = record;
    kind = dpkind::kSymbol;
    return;
  }
  vokprs(upper, 1, code, desc, rez, p3);
  if (!error_pending()) {
    kind = dpkind::kIntegral;
    return;
  }
  reserr();
  code = 0;
  clear_descriptor(desc);
  st2err(1000, "VOKSDA", "UNKNOWN AXIS VARIABLE");
}

void pstsda(i64 mode, std::string& line, i64& pos, const i64* axes, i64& axis, i64& code,
            i64* desc, const std::string* names, i64 name_count, Ws diri, Ws iw, Ws rez, Ws p3) {
  const i64 plot = diri[psth::kPlotRecord];
  if (diri[plot + plw::kExpData] == 2) diri[plot + plw::kExpData] = 0;
  i64 number = 0;
  pstgax(line, pos, number);
  if (error_pending() || number < 1 || number > 5) return;
  // Axis numbers 4 and 5 fold onto 1 and 2, so they change the same records; 3 stays the third
  // axis.
  if (number > 3) number -= 3;
  const i64 a = axes[number - 1];
  axis = a;
  // Set before the question, so an exit that does not reach store_choice leaves the axis out of
  // use.
  diri[a + paw::kInUse] = 0;
  // Copies the record's variable words back to the caller. The exits below run it, so code and
  // desc agree with the record, and are zero when the variable was cleared and nothing was stored.
  const auto finish = [&] {
    code = diri[a + paw::kVariableCode];
    for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = diri[a + dpaxis::kDescriptor + k];
  };
  std::string answer = answer_text();
  gparc("VARIABLE :", line, pos, 7, answer, "NONE", nohelp);
  if (error_pending()) {
    finish();
    return;
  }
  clear_variable(diri, a);
  const std::string text = to_upper(trim_blanks(answer));
  AxisChoice c;
  bool keywords = false;
  // Answers with these beginnings, such as T-C or TI, go directly to the keyword list and are not
  // offered to the variable parsers.
  for (std::string_view prefix : {"T-", "W-", "U-", "M-", "TI"})
    if (text.starts_with(prefix)) keywords = true;
  if (!keywords) {
    i64 kind = 0;
    voksda(kind, text, c.code, c.desc.data(), rez, iw, diri, p3);
    if (mode == 1 && kind != dpkind::kSymbol) {
      // The restricted mode stores symbols only; the axis stays out of use.
      if (!error_pending() && kind != dpkind::kOwnVariable && kind != dpkind::kStateVariable &&
          kind != dpkind::kIntegral)
        st2err(1000, "PSTSDA", "ILLEGAL VARIABLE");
      finish();
      return;
    }
    if (!error_pending()) {
      bool stored = true;
      switch (kind) {
        case dpkind::kOwnVariable:
          c.unit = dpunit::kOwnVariable;
          c.variable_text = text;
          c.automatic_text = text;
          break;
        case dpkind::kStateVariable:
          // A dot anywhere in the text counts as a derivative.
          if (text.find('.') != std::string::npos) {
            st2err(3008, "PSTSDA", "NO DERIVATIVES ALLOWED");
            finish();
            return;
          }
          c.unit = dpunit::kPlain;
          c.variable_text = concat({"STATE-VARIABLE ", text});
          c.automatic_text = text;
          break;
        case dpkind::kSymbol:
          stored = symbol_choice(text, line, pos, a, c, diri);
          break;
        case dpkind::kIntegral: {
          c.unit = dpunit::kPlain;
          c.variable_text = concat({"INTEGRAL-VARIABLE ", text});
          c.automatic_text = text;
          const i64 b = condition_record(diri);
          // The plot condition is shared by the whole diagram, so an integral quantity on one axis
          // replaces the condition chosen before.
          diri[b + pcond::kKind] = 5;
          diri[b + pcond::kIndependent] = 1;
          break;
        }
        default:
          stored = false;
          break;
      }
      if (stored) store_choice(diri, a, number, c);
      finish();
      return;
    }
    // That voksda knows no such variable is not final, as the text may still be a keyword; its
    // error must be gone before keyword_choice tests for one.
    reserr();
  }
  i64 last = 0;
  // The result counts from 1, hence the name at keyword - 1; zero or less means no usable match.
  const i64 keyword = ncomp2(text, names, name_count, last);
  if (keyword <= 0) {
    st2err(1000, "PSTSDA", "UNKNOWN AXIS VARIABLE");
    finish();
    return;
  }
  bool none = false;
  if (keyword_choice(keyword, names[keyword - 1], line, pos, c, diri, iw, rez, p3, none)) {
    store_choice(diri, a, number, c);
  } else if (none) {
    diri[a + paw::kInUse] = 0;
  }
  finish();
}

}  // namespace vn
