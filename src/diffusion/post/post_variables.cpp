/*
 * Reads variable names typed as text and reduces them to a numeric code plus the words of a
 * descriptor counted from 1. pstprs chains the parsers: pstdpr first, then stvprs, then vokprs,
 * and last a lookup among the symbols, with the pending error cleared between attempts. The small
 * helpers resolve one name each and write into the descriptor only when they succeed, while the
 * larger parsers can fail with some words already filled. Success is therefore judged by the
 * pending error state and not by the code or the descriptor.
 */
#include "diffusion/post/post_variables.hpp"

#include <algorithm>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/symbols.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"

namespace vn {

namespace {

constexpr std::size_t kCopiedChars = 256;
constexpr std::size_t kShortName = 4;
constexpr std::size_t kIntegralNameChars = 8;
// An index longer than this is cut without an error before its name is looked up.
constexpr std::size_t kIndexChars = 30;
// Room for a cell number, a region, a phase and a component together.
constexpr std::size_t kMostIndices = 4;

// The seventeen names of pstdpr, in table order.
constexpr std::array<std::string_view, 17> kOwnNames = {
    "JV", "DC", "DT", "UF", "VOI", "POI", "GD", "TIME", "LS",
    "LT", "LD", "DI", "JL", "PX", "PW", "PU", "KP"};

bool has_star(std::string_view s) { return s.find('*') != std::string_view::npos; }

// Text of blanks alone gives an empty string; otherwise leading blanks are dropped here and
// trim_blanks does the rest.
std::string strip(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(trim_blanks(s.substr(first)));
}

// The text between the first "(" and the first ")"; false when "(" is the
// first character, or missing, or ")" does not follow it.
bool argument_of(std::string_view text, std::string& argument) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.find(')');
  if (open == std::string_view::npos || open == 0 || close == std::string_view::npos ||
      close < open)
    return false;
  // For "KP(0.5)" open is 2 and close is 6, so three characters from position 3 are taken, "0.5".
  argument = std::string(text.substr(open + 1, close - open - 1));
  return true;
}

// A phase name into words 1 and 2; the match kind (0 when none, its error
// cleared when `quiet`).
i64 phase_into(std::string_view name, i64* desc, Ws rez) {
  // An error from phaprs stays pending and desc stays untouched, so the caller chooses between
  // clearing it with reserr and passing it on. A nonzero result implies that no error is pending.
  i64 match = 0, iph = 0, ics = 0;
  phaprs(strip(name), iph, ics, rez, match);
  if (error_pending() || match == 0) return 0;
  desc[stvdesc::kPhase] = iph;
  desc[stvdesc::kSet] = ics;
  return match;
}

i64 component_into(std::string_view name, i64* desc, Ws rez, Ws p3) {
  // Follows the same contract as phase_into, but fills only the component word.
  i64 match = 0, element = 0;
  comprs(strip(name), element, rez, p3, match);
  if (error_pending() || match == 0) return 0;
  desc[stvdesc::kComponent] = element;
  return match;
}

// The component of a species name (the element it consists of).
bool species_component_into(std::string_view name, i64* desc, Ws rez) {
  // Two lookups in a row, from name to species and from species to element; an index of zero or
  // below at either one counts as failure.
  i64 isp = 0;
  gsspax(strip(name), isp, rez);
  if (error_pending() || isp <= 0) return false;
  i64 element = 0;
  gtcmsp(isp, element, rez);
  if (error_pending() || element <= 0) return false;
  desc[stvdesc::kComponent] = element;
  return true;
}

bool region_into(std::string_view name, i64& word) {
  // regprs takes its name from a string padded to 256 characters. The word is written only after
  // it has succeeded, so a failed lookup leaves the descriptor as it was.
  std::string n = fixed_width(strip(name), 256);
  i64 index = 0;
  regprs(n, index);
  if (error_pending()) return false;
  word = index;
  return true;
}

void pstdpr_error(i64 code, std::string_view message) { st2err(code, "PSTDPR", message); }
void bad_argument() { pstdpr_error(101, "BAD OR MISSING ARGUMENT TO SYMBOL"); }
void no_region() { pstdpr_error(104, "BAD ARGUMENT: NO SUCH REGION NAME"); }
void no_phase() { pstdpr_error(105, "BAD ARGUMENT: NO SUCH PHASE NAME"); }

// VOI and POI: (region,side).
void interface_argument(std::string_view text, std::string_view argument, i64 code, i64* desc) {
  if (has_star(text)) {
    pstdpr_error(103, "WILD CARDS NOT ALLOWED");
    return;
  }
  const std::size_t comma = argument.find(',');
  if (comma == std::string_view::npos) {
    bad_argument();
    return;
  }
  if (!region_into(argument.substr(0, comma), desc[ppdesc::kRegion])) {
    reserr();
    no_region();
    return;
  }
  const char side = comma + 1 < argument.size() ? argument[comma + 1] : ' ';
  // The side is kept as the sign: VOI with side U stores 1005 in the kind word and the other side
  // stores -1005; for POI it is 1003 and -1003.
  desc[ppdesc::kKind] = side == 'U' || side == 'u' ? code : -code;
}

void pearlite_argument(std::string_view text, std::string_view argument, i64* desc, Ws rez,
                       Ws p3) {
  if (has_star(text)) {
    pstdpr_error(103, "WILD CARDS NOT ALLOWED");
    return;
  }
  // The form is first phase, slash, second phase, comma, component. The comma is searched for from
  // the slash on, so an argument without a slash is refused as well.
  const std::size_t slash = argument.find('/');
  const std::size_t comma =
      slash == std::string_view::npos ? std::string_view::npos : argument.find(',', slash);
  if (comma == std::string_view::npos) {
    bad_argument();
    return;
  }
  // phase_into can write only words 1 and 2, so both phases pass through this scratch descriptor
  // on their way to words 8 to 11. It has one element more than the word count because words are
  // numbered from 1.
  i64 words[stvdesc::kWords + 1] = {};
  if (phase_into(argument.substr(0, slash), words, rez) == 0) {
    reserr();
    no_phase();
    return;
  }
  desc[ppdesc::kFirstPhase] = words[stvdesc::kPhase];
  desc[ppdesc::kFirstSet] = words[stvdesc::kSet];
  if (phase_into(argument.substr(slash + 1, comma - slash - 1), words, rez) == 0) {
    reserr();
    no_phase();
    return;
  }
  desc[ppdesc::kSecondPhase] = words[stvdesc::kPhase];
  desc[ppdesc::kSecondSet] = words[stvdesc::kSet];
  if (component_into(argument.substr(comma + 1), desc, rez, p3) == 0) {
    reserr();
    pstdpr_error(106, "BAD ARGUMENT: NO SUCH COMPONENT NAME");
  }
}

void ufraction_argument(std::string_view argument, i64* desc, Ws rez) {
  const std::size_t comma = argument.find(',');
  std::string_view component = argument;
  if (comma == std::string_view::npos) {
    // Without a comma the whole argument is the component, and the phase word gets a marker that
    // differs both from a real phase and from the value for all phases.
    desc[stvdesc::kPhase] = ppdesc::kNoPhase;
  } else {
    const std::string_view phase = argument.substr(0, comma);
    component = argument.substr(comma + 1);
    if (has_star(phase)) {
      // A star anywhere in this part selects all phases; the component below is treated the same
      // way.
      desc[stvdesc::kPhase] = kAllIndices;
    } else if (phase_into(phase, desc, rez) == 0) {
      reserr();
      no_phase();
      return;
    }
  }
  if (has_star(component)) {
    desc[stvdesc::kComponent] = kAllIndices;
  } else if (!species_component_into(component, desc, rez)) {
    reserr();
    pstdpr_error(106, "BAD ARGUMENT: NO SUCH SPECIE NAME");
  }
}

}  // namespace

// Name and code share the place 5k+n. For W (k = 1) with V (n = 3) that is place 8, holding "IWV"
// padded to four characters and the code 1000 + 200 + 4 = 1204.
PvariBlock::PvariBlock() {
  constexpr std::string_view kinds = "NWVUSHGA";
  constexpr std::string_view norms = " NWVU";
  for (i64 k = 0; k < 8; ++k) {
    for (i64 n = 0; n < 5; ++n) {
      std::string name = concat({"I", kinds.substr(static_cast<std::size_t>(k), 1),
                                 norms.substr(static_cast<std::size_t>(n), 1)});
      const auto at = static_cast<std::size_t>(5 * k + n);
      names[at] = fixed_width(name, kShortName);
      codes[at] = 1000 + 100 * (k + 1) + (n + 1);
    }
  }
  // Indexed by the restriction that vokprs works out: 0 none, 1 region, 2 region and phase, 3
  // region and component, 4 all three, 5 phase, 6 phase and component, 7 component.
  counts = {0, 1, 2, 2, 3, 1, 2, 1};
}

// Filled by a constructor at program start, so the initialiser of a static object in another
// source file must not count on its contents.
const PvariBlock pvari;

void clear_descriptor(i64* desc) {
  for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = 0;
}

// The code is set as soon as the name is recognised, before its argument is checked, so after an
// error it may be nonzero and the descriptor partly filled. Callers have to test the error state
// first.
void pstdpr(std::string& text, i64& code, i64* desc, Ws rez, Ws p3, Ws diri) {
  code = 0;
  clear_descriptor(desc);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    pstdpr_error(102, "ZERO LENGTH STRING TO PARSE");
    return;
  }
  const std::string upper = to_upper(std::string_view(text).substr(first, kCopiedChars));
  copy_to_width(text, upper);
  // t, and name below, are views into upper, which therefore has to stay unchanged until the
  // function ends.
  const std::string_view t = trim_blanks(upper);
  const std::size_t open = t.find('(');
  const std::string_view name = open == std::string_view::npos ? t : t.substr(0, open);
  if (name.size() > kShortName) {
    bad_argument();
    return;
  }
  // "T" would otherwise be accepted below as an abbreviation of TIME; leaving with code 0 hands it
  // to the next parser.
  if (name.empty() || name == "T") return;
  std::size_t entry = kOwnNames.size();
  for (std::size_t k = 0; k < kOwnNames.size(); ++k) {
    // A leading part of a name is enough, and the first match in table order wins: "P" selects
    // POI, "L" selects LS and "TI" selects TIME.
    if (kOwnNames[k].substr(0, std::min(name.size(), kOwnNames[k].size())) == name &&
        name.size() <= kOwnNames[k].size()) {
      entry = k;
      break;
    }
  }
  if (entry == kOwnNames.size()) return;
  const std::string_view chosen = kOwnNames[entry];
  std::string argument;
  const bool has_argument = argument_of(t, argument);
  const auto needs_argument = [&] {
    if (!has_argument) bad_argument();
    return has_argument;
  };
  if (chosen == "JV" || chosen == "JL") {
    code = ppvar::kFlux;
    flxprs(t, 1, desc, rez, p3);
  } else if (chosen == "DC" || chosen == "DT" || chosen == "DI") {
    code = ppvar::kDiffusionCoefficient;
    if (has_star(t)) {
      pstdpr_error(103, "WILD CARDS NOT ALLOWED");
      return;
    }
    i64 pos = 1;
    // Passes the address of word 1, since element 0 of the descriptor is not used.
    dprsdi(t, pos, desc + 1, p3, rez);
  } else if (chosen == "UF") {
    code = ppvar::kUFraction;
    if (needs_argument()) ufraction_argument(argument, desc, rez);
  } else if (chosen == "VOI" || chosen == "POI") {
    code = chosen == "VOI" ? ppvar::kInterfaceVelocity : ppvar::kInterfacePosition;
    if (needs_argument()) interface_argument(t, argument, code, desc);
  } else if (chosen == "GD") {
    code = ppvar::kDistance;
    // Distance has one code for all its forms, and the region word tells them apart: 1 here for
    // GD, 0 for LD without an argument, and the negated region number for LD with a region.
    desc[ppdesc::kRegion] = 1;
  } else if (chosen == "TIME") {
    code = ppvar::kTime;
  } else if (chosen == "LS") {
    code = ppvar::kLamellarSpacing;
    if (!needs_argument()) return;
    // Only a star standing alone means all regions; any other text is looked up as a region name.
    if (strip(argument) == "*") {
      desc[ppdesc::kRegion] = kAllIndices;
    } else if (!region_into(argument, desc[ppdesc::kRegion])) {
      reserr();
      no_region();
    }
  } else if (chosen == "LT") {
    code = ppvar::kLamellaThickness;
    if (!needs_argument()) return;
    if (strip(argument) == "*") {
      desc[stvdesc::kPhase] = kAllIndices;
    } else if (phase_into(argument, desc, rez) == 0) {
      reserr();
      no_phase();
    }
  } else if (chosen == "LD") {
    code = ppvar::kDistance;
    if (t.find('(') == std::string_view::npos && t.find(')') == std::string_view::npos) {
      desc[ppdesc::kRegion] = 0;
      return;
    }
    if (!needs_argument()) return;
    i64 index = 0;
    if (!region_into(argument, index)) {
      reserr();
      no_region();
      return;
    }
    // The negative sign keeps region 1, stored as -1, distinct from the 1 that GD uses.
    desc[ppdesc::kRegion] = -index;
  } else if (chosen == "PX" || chosen == "PW" || chosen == "PU") {
    code = chosen == "PX" ? ppvar::kPearliteX
                          : (chosen == "PW" ? ppvar::kPearliteW : ppvar::kPearliteU);
    if (needs_argument()) pearlite_argument(t, argument, desc, rez, p3);
  } else if (chosen == "KP") {
    code = ppvar::kKirkendallPlane;
    if (!needs_argument()) return;
    i64 pos = 1;
    double x0 = 0.0;
    getrel(argument, pos, x0);
    if (error_pending()) {
      // Replaces the error of the number reader with this parser's own message.
      reserr();
      pstdpr_error(107, "BAD ARGUMENT: NO SUCH VALUE");
      return;
    }
    dpinkp(x0, diri);
    i64 reported = 0;
    if (error_pending()) sg1err(reported);
  }
}

void flxprs(std::string_view text, i64 pos, i64* desc, Ws rez, Ws p3) {
  // pos counts from 1 and is clamped to the text, so a position past the end gives an empty string
  // and error 1002 instead of an exception from substr.
  const std::string_view from = text.substr(std::min(text.size(), static_cast<std::size_t>(std::max<i64>(pos, 1) - 1)));
  const std::string t = strip(from);
  const auto fail = [](i64 code, std::string_view message) { st2err(code, "FLXPRS", message); };
  if (t.empty()) {
    fail(1002, "ZERO LENGTH STRING TO PARSE");
    return;
  }
  if (has_star(t)) {
    fail(1003, "WILD CARDS NOT ALLOWED");
    return;
  }
  const std::size_t open = t.find('(');
  const std::string_view name = std::string_view(t).substr(0, open);
  if (name.size() > kShortName) {
    fail(1001, "BAD OR MISSING ARGUMENT TO SYMBOL");
    return;
  }
  // Unlike in pstdpr, the name must be written in full here. The descriptor is not cleared by this
  // function; pstdpr has done that before the call.
  if (name == "JV") {
    desc[ppdesc::kKind] = 1;
  } else if (name == "JL") {
    desc[ppdesc::kKind] = 2;
  } else {
    fail(1007, "NO SUCH FLUX VARIABLE");
    return;
  }
  std::string argument;
  if (!argument_of(t, argument)) {
    fail(1001, "BAD OR MISSING ARGUMENT TO SYMBOL");
    return;
  }
  const std::size_t comma = argument.find(',');
  // With a comma the roles are fixed, phase first and component second, so no ambiguity between
  // the two can arise.
  if (comma != std::string::npos) {
    if (phase_into(std::string_view(argument).substr(0, comma), desc, rez) == 0) {
      reserr();
      fail(1005, "BAD ARGUMENT: NO SUCH PHASE NAME");
      return;
    }
    if (component_into(std::string_view(argument).substr(comma + 1), desc, rez, p3) == 0) {
      reserr();
      fail(1006, "BAD ARGUMENT: NO SUCH SPECIE NAME");
    }
    return;
  }
  // A single name may be either, so both readings are tried into separate scratch descriptors and
  // the losing one leaves nothing behind in desc. Errors are cleared because failing as one kind
  // is normal here.
  i64 phase[stvdesc::kWords + 1] = {};
  const i64 p = phase_into(argument, phase, rez);
  reserr();
  i64 component[stvdesc::kWords + 1] = {};
  const i64 c = component_into(argument, component, rez, p3);
  reserr();
  // A whole-name match beats an abbreviation, and the phase wins if both match whole. With p = 1
  // and c = 2 the component is taken; with both 1, or both 0, the result is error 1101.
  if (p == 2 || (p == 1 && c == 0)) {
    desc[stvdesc::kPhase] = phase[stvdesc::kPhase];
    desc[stvdesc::kSet] = phase[stvdesc::kSet];
    desc[stvdesc::kComponent] = 0;
    desc[ppdesc::kRegion] = 0;
  } else if (c == 2 || (p == 0 && c == 1)) {
    desc[stvdesc::kPhase] = 0;
    desc[stvdesc::kSet] = 0;
    desc[stvdesc::kComponent] = component[stvdesc::kComponent];
    desc[ppdesc::kRegion] = 0;
  } else {
    fail(1101, "PHASE AND COMPONENT NAME CONFLICT");
  }
}

namespace {

void vokprs_syntax(i64 code) { st2err(code, "VOKPRS", "SYNTAX ERROR IN VARIABLE SPECIFICATION"); }

// How a name reads as a region, a phase and a component (0 none, 1 an
// abbreviation, 2 the whole name), with what each gives.
struct NameKinds {
  i64 region = 0, phase = 0, component = 0;
  i64 region_index = 0;
  i64 words[stvdesc::kWords + 1] = {};
};

NameKinds kinds_of(std::string_view name, Ws rez, Ws p3) {
  NameKinds k;
  // Each reading is tried regardless of the others, and its error is cleared before the next, so
  // the caller receives three match kinds to weigh and no pending error.
  std::string n = fixed_width(strip(name), 256);
  regpre(n, k.region_index, k.region);
  reserr();
  k.phase = phase_into(name, k.words, rez);
  reserr();
  k.component = component_into(name, k.words, rez, p3);
  reserr();
  return k;
}

}  // namespace

void vokprs(std::string_view text, i64 pos, i64& code, i64* desc, Ws rez, Ws p3) {
  clear_descriptor(desc);
  const std::size_t n = text.size();
  std::size_t p = static_cast<std::size_t>(std::max<i64>(pos, 1) - 1);
  std::size_t end = p;
  // The end of the text ends the name as a blank would.
  while (end < n && !is_state_variable_delimiter(text[end])) ++end;
  // Also catches a position at or beyond the end of the text, where the scan never starts; the
  // substr below thus gets a valid start.
  if (end == p) {
    vokprs_syntax(1000);
    return;
  }
  const std::string name(text.substr(p, std::min(end - p, kIntegralNameChars)));
  std::vector<std::string> indices;
  if (end < n && text[end] == '(') {
    std::size_t at = end + 1;
    for (;;) {
      std::size_t stop = at;
      while (stop < n && text[stop] != ',' && text[stop] != ')') ++stop;
      if (stop >= n) {
        vokprs_syntax(1002);
        return;
      }
      // Checked before the push, so it is the fifth index that raises the error.
      if (indices.size() == kMostIndices) {
        st2err(1001, "VOKPRS", "TOO MANY INDICIES IN VARIABLE SPECIFICATION");
        return;
      }
      indices.push_back(strip(text.substr(at, std::min(stop - at, kIndexChars))));
      at = stop + 1;
      if (text[stop] == ')') break;
    }
  }
  // Padded to the width of the table names so that plain comparison works: "IN" becomes "IN" and
  // two blanks.
  const std::string key = fixed_width(name, kShortName);
  i64 table_code = 0;
  for (i64 k = 0; k < PvariBlock::kNames; ++k) {
    if (pvari.names[static_cast<std::size_t>(k)] == key) table_code = pvari.codes[static_cast<std::size_t>(k)];
  }
  if (table_code == 0) {
    st2err(1003, "VOKPRS", "NO SUCH VARIABLE");
    return;
  }
  if (!indices.empty()) {
    i64 at = 1, cell = 0;
    getint(indices.front(), at, cell);
    // The first index is a cell only if the number reader has used it up: for "12" the position
    // must have moved to 3, past the length 2. It is then removed, and the remaining indices are
    // judged as if no cell had been given.
    if (!error_pending() && at > static_cast<i64>(indices.front().size())) {
      desc[ppdesc::kCell] = cell;
      indices.erase(indices.begin());
    }
    // A region or phase name here normally fails as a number, which is no error for the caller.
    reserr();
  }
  // The hundreds digit gives the kind, for example 1504 gives 15 and then 5. Kinds 5 to 7 are the
  // letters S, H and G, for which each branch below refuses a component.
  const i64 kind = (table_code / 100) % 10;
  const bool energy = kind == 5 || kind == 6 || kind == 7;
  i64 r = 0;
  const auto take_phase = [&](const NameKinds& k) {
    desc[stvdesc::kPhase] = k.words[stvdesc::kPhase];
    desc[stvdesc::kSet] = k.words[stvdesc::kSet];
  };
  if (indices.size() == 1) {
    const NameKinds k = kinds_of(indices[0], rez, p3);
    // Precedence is region, phase, component for whole names. An abbreviation counts only when it
    // cannot be confused with the other kinds; two abbreviations that clash, or no match at all,
    // end in error 1005.
    if (k.region == 2 || (k.region == 1 && k.phase == 0 && k.component == 0)) {
      r = 1;
      desc[ppdesc::kRegion] = k.region_index;
    } else if (k.phase == 2 || (k.region == 0 && k.phase == 1 && k.component == 0)) {
      r = 5;
      take_phase(k);
    } else if (k.component == 2 || (k.region == 0 && k.phase == 0 && k.component == 1)) {
      if (energy) {
        vokprs_syntax(1004);
        return;
      }
      r = 7;
      desc[stvdesc::kComponent] = k.words[stvdesc::kComponent];
    } else {
      st2err(1005, "VOKPRS", "REGION AND/OR PHASE AND/OR COMPONENT NAME CONFLICT");
      return;
    }
  } else if (indices.size() == 2) {
    const NameKinds x = kinds_of(indices[0], rez, p3);
    // The first of two indices is a region or a phase, never a component, so a match as a
    // component is ignored here.
    if (x.region == 2 || (x.region == 1 && x.phase == 0)) {
      desc[ppdesc::kRegion] = x.region_index;
      const NameKinds y = kinds_of(indices[1], rez, p3);
      if (y.phase == 2 || (y.phase == 1 && y.component == 0)) {
        r = 2;
        take_phase(y);
      } else if (y.component == 2 || (y.phase == 0 && y.component == 1)) {
        if (energy) {
          vokprs_syntax(1004);
          return;
        }
        r = 3;
        desc[stvdesc::kComponent] = y.words[stvdesc::kComponent];
      } else if (y.phase == 1 && y.component == 1) {
        st2err(1005, "VOKPRS", "PHASE AND COMPONENT NAME CONFLICT");
        return;
      } else {
        vokprs_syntax(1004);
        return;
      }
    } else if (x.phase == 2 || (x.region == 0 && x.phase == 1)) {
      if (energy) {
        vokprs_syntax(1004);
        return;
      }
      r = 6;
      take_phase(x);
      if (component_into(indices[1], desc, rez, p3) == 0) {
        if (!error_pending()) vokprs_syntax(1004);
        return;
      }
    } else if (x.region == 1 && x.phase == 1) {
      st2err(1005, "VOKPRS", "REGION AND PHASE NAME CONFLICT");
      return;
    } else {
      vokprs_syntax(1004);
      return;
    }
  } else if (indices.size() == 3) {
    if (energy) {
      vokprs_syntax(1004);
      return;
    }
    // The error raised by the region lookup is left pending and serves as the report.
    if (!region_into(indices[0], desc[ppdesc::kRegion])) return;
    if (phase_into(indices[1], desc, rez) == 0) {
      if (!error_pending()) vokprs_syntax(1004);
      return;
    }
    if (component_into(indices[2], desc, rez, p3) == 0) {
      if (!error_pending()) vokprs_syntax(1004);
      return;
    }
    r = 4;
  } else if (indices.size() == 4) {
    vokprs_syntax(1004);
    return;
  }
  // The restriction goes into the tens digit: IWN has code 1202, and with region and component (r
  // = 3) it becomes 1232. The code is written only here, so on failure the caller's value stands.
  code = table_code + 10 * r;
}

void pstprs(std::string_view text, i64& code, i64* desc, Ws diri, Ws rez, Ws p3) {
  code = 0;
  clear_descriptor(desc);
  if (trim_blanks(text).find_first_not_of(' ') == std::string_view::npos) {
    st2err(1001, "PSTPRS", "EMPTY LINE TO PARSE");
    return;
  }
  const std::string upper = to_upper(strip(text));
  {
    // pstdpr rewrites its text in place, so it works on a padded copy and upper stays intact for
    // the later attempts.
    std::string copy = fixed_width(upper, std::max<std::size_t>(upper.size() + 1, kCopiedChars));
    pstdpr(copy, code, desc, rez, p3, diri);
    // An error does not end the search. "P" is taken for POI and fails for want of an argument,
    // yet it may still be the name of a symbol. The earlier messages are dropped, and a text that
    // nothing accepts ends with error 1000.
    if (!error_pending() && code != 0) return;
    reserr();
  }
  {
    std::string line = fixed_width(upper, upper.size() + 1);
    i64 pos = 0;
    code = 0;
    stvprs(line, pos, code, desc, rez, p3);
    if (!error_pending()) return;
    reserr();
  }
  code = 0;
  vokprs(upper, 1, code, desc, rez, p3);
  if (!error_pending()) return;
  reserr();
  code = 0;
  // vokprs may have filled some words before it failed, and they must not be mixed with a
  // symbol's.
  clear_descriptor(desc);
  // Symbols come last, so one that shares its text with an accepted variable is not reached
  // through this parser.
  const i64 record = iqrfnc(upper, diri);
  if (record == 0) {
    st2err(1000, "PSTPRS", "UNDEFINED SYMBOL/VARIABLE NAME");
    return;
  }
  code = diri[record + symrec::kCode];
  desc[ppdesc::kSymbolRecord] = record;
}

}  // namespace vn
