#include "diffusion/data/kinetic_variable_names.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "database/database.hpp"
#include "database/mobility_parameters.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// No codes of their own are given for these failures; the equilibrium
// module's state-variable code "NO SUCH STATE VARIABLE" is used.
constexpr i64 kNoSuchVariable = 1661;
// Wildcard of a phase word, written as "*".
constexpr i64 kAnyPhase = -100;

constexpr std::array<KineticKind, 21> kKinds = {{
    {kinkind::kDc, "DC", true, false},     {kinkind::kLogDc, "LOGDC", true, false},
    {kinkind::kDt, "DT", false, true},     {kinkind::kLogDt, "LOGDT", false, true},
    {kinkind::kM, "M", false, true},       {kinkind::kLogM, "LOGM", false, true},
    {kinkind::kDi, "DI", true, false},     {kinkind::kLogDi, "LOGDI", true, false},
    {kinkind::kLb, "LB", true, false},     {kinkind::kTf, "TF", true, false},
    {kinkind::kMq, "MQ", false, true},     {kinkind::kMf, "MF", false, true},
    {kinkind::kDq, "DQ", false, true},     {kinkind::kDf, "DF", false, true},
    {kinkind::kQc, "QC", true, false},     {kinkind::kQt, "QT", false, true},
    {kinkind::kQi, "QI", true, false},     {kinkind::kFc, "FC", true, false},
    {kinkind::kFt, "FT", false, true},     {kinkind::kFi, "FI", true, false},
    {kinkind::kXr, "XR", false, false},
}};

// An identifier a kind parser accepts: its name in the parser's table, its
// kind code and the number of arguments it takes.
struct Identifier {
  std::string_view name;
  i64 code;
  i64 arguments;
};

// The identifiers of each parser. An identifier is compared on the first
// `width` characters of both, each padded with blanks: LOGDCX is LOGDC,
// and M must stand alone since "M " is not "MX".
constexpr std::size_t kShortWidth = 2;
constexpr std::size_t kLogWidth = 5;
constexpr std::array<Identifier, 6> kDiIdentifiers = {{{"DC", kinkind::kDc, 4},
                                                       {"DI", kinkind::kDi, 4},
                                                       {"LB", kinkind::kLb, 4},
                                                       {"TF", kinkind::kTf, 4},
                                                       {"DT", kinkind::kDt, 2},
                                                       {"M", kinkind::kM, 2}}};
constexpr std::array<Identifier, 4> kLogIdentifiers = {{{"LOGDC", kinkind::kLogDc, 4},
                                                        {"LOGDI", kinkind::kLogDi, 4},
                                                        {"LOGDT", kinkind::kLogDt, 2},
                                                        {"LOGM", kinkind::kLogM, 2}}};
constexpr std::array<Identifier, 4> kMqIdentifiers = {{{"MQ", kinkind::kMq, 2},
                                                       {"MF", kinkind::kMf, 2},
                                                       {"DQ", kinkind::kDq, 2},
                                                       {"DF", kinkind::kDf, 2}}};
constexpr std::array<Identifier, 2> kXrIdentifiers = {
    {{"XR", kinkind::kXr, 1}, {"XR", kinkind::kXr, 2}}};
constexpr std::array<Identifier, 6> kQcIdentifiers = {{{"QT", kinkind::kQt, 2},
                                                       {"FT", kinkind::kFt, 2},
                                                       {"QC", kinkind::kQc, 4},
                                                       {"QI", kinkind::kQi, 4},
                                                       {"FC", kinkind::kFc, 4},
                                                       {"FI", kinkind::kFi, 4}}};

// One way of reading a kind parser's arguments: their number and kinds.
struct Form {
  i64 arguments;
  std::array<i64, 4> kinds;
};
constexpr Form kFourSpecies{4, {argkind::kPhase, argkind::kSpecies, argkind::kSpecies,
                                argkind::kSpecies}};
constexpr Form kPhaseSpecies{2, {argkind::kPhase, argkind::kSpecies, 0, 0}};
constexpr Form kElement{1, {argkind::kElement, 0, 0, 0}};
constexpr Form kPhaseElement{2, {argkind::kPhase, argkind::kElement, 0, 0}};

// The text without blanks at either end.
std::string_view strip(std::string_view s) {
  const std::string_view t = trim_blanks(s);
  const std::size_t first = t.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : t.substr(first);
}

bool same_identifier(std::string_view id, std::string_view name, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    const char a = i < id.size() ? id[i] : ' ';
    const char b = i < name.size() ? name[i] : ' ';
    if (a != b) return false;
  }
  return true;
}

template <std::size_t N>
bool any_identifier(std::string_view id, const std::array<Identifier, N>& table,
                    std::size_t width) {
  return std::any_of(table.begin(), table.end(), [&](const Identifier& e) {
    return same_identifier(id, e.name, width);
  });
}

// The kind code of the identifier with that number of arguments, 0 when
// the table has none.
template <std::size_t N>
i64 identifier_code(std::string_view id, i64 arguments, const std::array<Identifier, N>& table,
                    std::size_t width) {
  for (const Identifier& e : table) {
    if (e.arguments == arguments && same_identifier(id, e.name, width)) return e.code;
  }
  return 0;
}

// The upper-cased characters from pos to before "(" (blanks around them
// left out), empty when there is no "(".
std::string identifier_at(std::string_view text, i64 pos) {
  if (pos < 1 || pos > static_cast<i64>(text.size())) return {};
  const std::string_view rest = text.substr(static_cast<std::size_t>(pos - 1));
  const std::size_t open = rest.find('(');
  if (open == std::string_view::npos) return {};
  return to_upper(strip(rest.substr(0, open)));
}

// Reads the text at pos in the form; true with the kind code of the
// identifier and the words of prsvar. False with prsvar's error, or with
// "PARSING ERROR" and `final` set when the text reads in the form but the
// identifier takes another number of arguments.
template <std::size_t N>
bool read_form(std::string_view text, i64& pos, const Form& form,
               const std::array<Identifier, N>& table, std::size_t width, const char* routine,
               i64& code, std::array<i64, 12>& indx, bool& final, Ws iwp, Ws iw) {
  indx.fill(0);
  std::copy(form.kinds.begin(), form.kinds.end(), indx.begin() + 8);
  std::string id;
  i64 p = pos;
  prsvar(text, p, form.arguments, id, indx.data(), iwp, iw);
  if (error_pending()) return false;
  code = identifier_code(id, form.arguments, table, width);
  if (code == 0) {
    st2err(kNoSuchVariable, routine, "PARSING ERROR");
    final = true;
    return false;
  }
  pos = p;
  return true;
}

// Reads the text at pos in the first form, then the second (when given);
// the error of the last attempt stays set when none fits. A text whose
// identifier is not in the table is not read at all, and one whose
// identifier does not fit the number of arguments read is not tried again.
template <std::size_t N>
bool read_forms(std::string_view text, i64& pos, std::initializer_list<Form> forms,
                const std::array<Identifier, N>& table, std::size_t width, const char* routine,
                i64& code, i64& arguments, std::array<i64, 12>& indx, Ws iwp, Ws iw) {
  if (error_pending()) return false;
  if (!any_identifier(identifier_at(text, pos), table, width)) {
    st2err(kNoSuchVariable, routine, "PARSING ERROR");
    return false;
  }
  for (const Form& form : forms) {
    if (error_pending()) reserr();
    bool final = false;
    if (read_form(text, pos, form, table, width, routine, code, indx, final, iwp, iw)) {
      arguments = form.arguments;
      return true;
    }
    if (final) return false;
  }
  return false;
}

void store(i64* arg, std::initializer_list<i64> words) {
  std::fill(arg, arg + kinvar::kArgumentCount, 0);
  std::copy(words.begin(), words.end(), arg);
}

// The phase (or species) part of an argument before "#" and the number
// after it; false with the error of the routine when what follows "#" is
// no integer.
bool split_number(std::string_view text, std::string& name, i64& number, bool& given,
                  const char* routine) {
  const std::string_view t = strip(text);
  const std::size_t hash = t.find('#');
  given = hash != std::string_view::npos;
  name = to_upper(strip(t.substr(0, hash)));
  if (!given) return true;
  const std::string_view after = t.substr(hash + 1);
  i64 p = 1;
  i64 value = 0;
  getint(after, p, value);
  if (error_pending() || !strip(after.substr(static_cast<std::size_t>(
                             std::min<i64>(p - 1, static_cast<i64>(after.size())))))
                             .empty()) {
    reserr();
    st2err(kNoSuchVariable, routine, "PARSING ERROR");
    return false;
  }
  number = value;
  return true;
}

// The sublattice word is written for a species only where the species
// alone would not tell which constituent is meant. Look-up errors (a phase
// whose diffusion data are gone) leave the suffix out.
bool sublattice_written(i64 phase, i64 species, Ws iw) {
  KeepPendingError keep;
  reserr();
  const bool element = ielspn(species, iw) != kMissingInt;
  bool written = false;
  if (!error_pending()) {
    written = element ? dcicxp(phase, iw) : igpmod(phase, iw) == mobtype::kGeneral;
  }
  reserr();
  return written;
}

std::string element_name(i64 element, Ws iw) {
  std::string name(24, ' ');
  gselb(name, element, iw);
  return std::string(trim_blanks(name));
}

// Argument a (from 1) of the entry.
i64 argument(i64 entry, i64 a, Ws iw) {
  return iw.part(entry + kinvar::kArguments, kinvar::kArgumentCount)[a];
}

}  // namespace

const KineticKind* kinetic_kind(i64 code) {
  for (const KineticKind& k : kKinds) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

void dprsdi(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw) {
  std::array<i64, 12> indx{};
  i64 code = 0;
  i64 n = 0;
  if (!read_forms(text, pos, {kFourSpecies, kPhaseSpecies}, kDiIdentifiers, kShortWidth,
                  "DPRSDI", code, n, indx, iwp, iw)) {
    return;
  }
  if (n == 4) {
    store(arg, {indx[0], indx[4], indx[1], indx[2], indx[3], code});
  } else {
    store(arg, {indx[0], indx[4], indx[1], indx[5], 0, code});
  }
}

void dprscd(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw) {
  std::array<i64, 12> indx{};
  i64 code = 0;
  i64 n = 0;
  if (!read_forms(text, pos, {kFourSpecies, kPhaseSpecies}, kLogIdentifiers, kLogWidth,
                  "DPRSCD", code, n, indx, iwp, iw)) {
    return;
  }
  if (n == 4) {
    store(arg, {indx[0], indx[4], indx[1], indx[2], indx[3], code});
  } else {
    store(arg, {indx[0], indx[4], indx[1], indx[5], 0, code});
  }
}

void dprsmq(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw) {
  std::array<i64, 12> indx{};
  i64 code = 0;
  i64 n = 0;
  i64 p = pos;
  if (!read_forms(text, p, {kPhaseSpecies}, kMqIdentifiers, kShortWidth, "DPRSMQ", code, n,
                  indx, iwp, iw)) {
    return;
  }
  // Raw mobility data belong to a phase with mobility data, raw
  // diffusivity data to one with diffusivity data.
  const i64 type = igpmod(indx[0], iw);
  reserr();
  const bool mobility = code == kinkind::kMq || code == kinkind::kMf;
  const bool fits = mobility ? type == mobtype::kMobility
                             : type == mobtype::kDiffusivity || type == mobtype::kDilute ||
                                   type == mobtype::kSimple;
  if (!fits) {
    st2err(kNoSuchVariable, "DPRSMQ", "PARSING ERROR");
    return;
  }
  store(arg, {indx[0], indx[4], indx[1], 0, 0, code});
  pos = p;
}

void dprsxr(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw) {
  std::array<i64, 12> indx{};
  i64 code = 0;
  i64 n = 0;
  if (!read_forms(text, pos, {kElement, kPhaseElement}, kXrIdentifiers, kShortWidth, "DPRSXR",
                  code, n, indx, iwp, iw)) {
    return;
  }
  if (n == 1) {
    store(arg, {kinvar::kWholeSystem, 0, indx[0], 0, 0, code});
  } else {
    store(arg, {indx[0], indx[4], indx[1], 0, 0, code});
  }
}

void dprsqc(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw) {
  std::array<i64, 12> indx{};
  i64 code = 0;
  i64 n = 0;
  if (!read_forms(text, pos, {kPhaseSpecies, kFourSpecies}, kQcIdentifiers, kShortWidth,
                  "DPRSQC", code, n, indx, iwp, iw)) {
    return;
  }
  if (n == 4) {
    store(arg, {indx[0], indx[4], indx[1], indx[2], indx[3], code});
  } else {
    store(arg, {indx[0], indx[4], indx[1], 0, 0, code});
  }
}

void prsvar(std::string_view line, i64& pos, i64 narg, std::string& id, i64* indx, Ws iwp,
            Ws iw, i64 idlen) {
  if (error_pending()) return;
  const i64 n = static_cast<i64>(line.size());
  const std::string_view rest =
      pos >= 1 && pos <= n ? line.substr(static_cast<std::size_t>(pos - 1)) : std::string_view();
  const auto fail = [&] {
    // The message shows what the parse buffer held.
    const std::string_view shown = strip(rest.substr(0, kParseBuffer));
    st2err(kNoSuchVariable, "PRSVAR", concat({"ERROR WHILE PARSING: ", shown}));
  };
  if (narg < 1 || narg > 4 || strip(rest).empty()) return fail();
  const std::size_t open = rest.find('(');
  if (open == std::string_view::npos) return fail();
  const std::size_t close = rest.find(')', open + 1);
  // The name, ")" included, must fit the parse buffer: a longer one is an
  // error, never cut.
  if (close == std::string_view::npos || static_cast<i64>(close) + 1 > kParseBuffer) {
    return fail();
  }
  const std::string_view raw_id = strip(rest.substr(0, open));
  if (static_cast<i64>(raw_id.size()) > idlen) {
    st2err(kNoSuchVariable, "PSRVAR", "TOO SHORT ID STRING");
    return;
  }
  const std::string body = to_upper(rest.substr(open + 1, close - open - 1));
  std::array<std::string_view, 4> pieces;
  std::size_t start = 0;
  for (i64 i = 0; i < narg; ++i) {
    if (i + 1 < narg) {
      const std::size_t comma = body.find(',', start);
      if (comma == std::string::npos) return fail();
      pieces[static_cast<std::size_t>(i)] = std::string_view(body).substr(start, comma - start);
      start = comma + 1;
    } else {
      pieces[static_cast<std::size_t>(i)] = std::string_view(body).substr(start);
    }
  }
  std::array<i64, 8> values{};
  for (i64 i = 0; i < narg; ++i) {
    const i64 kind = indx[8 + i];
    std::array<i64, 4> iarr{};
    varprs(strip(pieces[static_cast<std::size_t>(i)]), kind, iarr.data(), iwp, iw);
    if (error_pending()) return;
    const bool phase = kind == argkind::kPhase;
    values[static_cast<std::size_t>(i)] = phase ? iarr[0] : iarr[2];
    values[static_cast<std::size_t>(4 + i)] =
        phase ? iarr[1] : (kind == argkind::kSpecies ? iarr[3] : 0);
  }
  std::copy(values.begin(), values.end(), indx);
  id = to_upper(raw_id);
  pos += static_cast<i64>(close) + 1;
}

void varprs(std::string_view text, i64 kind, i64* iarr, Ws /*iwp*/, Ws iw) {
  if (error_pending()) return;
  switch (kind) {
    case argkind::kPhase: {
      i64 match = 0;
      phaprs(text, iarr[0], iarr[1], iw, match);
      return;
    }
    case argkind::kSpecies:
      speprs(text, iarr[2], iarr[3], iw);
      return;
    case argkind::kElement: {
      const std::string name = to_upper(strip(text));
      if (name.empty()) {
        st2err(kNoSuchVariable, "VARPRS", "PARSING ERROR");
        return;
      }
      gsela(name, iarr[2], iw);
      return;
    }
    default:
      st2err(kNoSuchVariable, "VARPRS", "NO SUCH PARSING OPTION");
  }
}

void phaprs(std::string_view text, i64& iph, i64& ics, Ws iw, i64& match) {
  match = 0;
  ics = 1;
  if (error_pending()) return;
  std::string name;
  i64 set = 1;
  bool given = false;
  if (!split_number(text, name, set, given, "PHAPRS")) return;
  if (name.empty()) {
    st2err(kNoSuchVariable, "PHAPRS", "PARSING ERROR");
    return;
  }
  i64 phase = 0;
  dspha(name, "&", phase, iw);
  if (error_pending()) {
    // A mobility pseudo-phase (its name holds "&") only when no ordinary
    // phase has the name.
    reserr();
    dspha(name, "@", phase, iw);
    if (error_pending()) return;
  }
  if (set < 1) set = 1;
  if (set > nocs(phase, iw)) {
    st2err(1110, "PHAPRS", "ILLEGAL COMPOSITION SET NUMBER");
    return;
  }
  iph = phase;
  ics = set;
  match = trim_blanks(rez_phase_name(phase, iw)).size() == name.size() ? 2 : 1;
}

void speprs(std::string_view text, i64& isp, i64& isub, Ws iw) {
  isub = -1;
  if (error_pending()) return;
  std::string name;
  i64 sublattice = -1;
  bool given = false;
  if (!split_number(text, name, sublattice, given, "SPEPRS")) return;
  if (name.empty()) {
    st2err(kNoSuchVariable, "SPEPRS", "PARSING ERROR");
    return;
  }
  i64 species = 0;
  gsspa(name, species, iw);
  if (error_pending()) return;
  isp = species;
  isub = given ? sublattice : -1;
}

std::string kinetic_variable_name(i64 entry, Ws iw) {
  const KineticKind* kind = kinetic_kind(argument(entry, kinvar::kKind, iw));
  if (kind == nullptr) return {};
  const i64 phase = argument(entry, kinvar::kPhase, iw);
  const i64 species = argument(entry, kinvar::kSpecies, iw);
  std::string name = concat({kind->name, "("});
  if (kind->code == kinkind::kXr) {
    if (phase > 0) {
      name += concat({rez_phase_name(phase, iw), ","});
    } else if (phase == kAnyPhase) {
      name += "*,";
    }
    name += species > 0 ? concat({element_name(species, iw), ")"}) : std::string("*)");
    return name;
  }
  name += concat({rez_phase_name(phase, iw), ",", rez_species_name(species, iw)});
  if (kind->four_arguments) {
    name += concat({",", rez_species_name(argument(entry, kinvar::kSecond, iw), iw), ",",
                    rez_species_name(argument(entry, kinvar::kDependent, iw), iw)});
  }
  const i64 sublattice = argument(entry, kinvar::kSecond, iw);
  if (kind->sublattice && sublattice > 0 && sublattice_written(phase, species, iw)) {
    name += concat({"#", std::to_string(sublattice)});
  }
  name += ")";
  return name;
}

void qexfnd(std::string_view text, i64& pos, i64& code, i64* /*indices*/, Ws w, Ws g) {
  if (error_pending()) return;
  const i64 record = lgwvok(g);
  if (record <= 0 || g[record + ddr::kMobilityChain] <= 0) {
    st2err(kNoSuchVariable, "QEXFND", "NO DIFFUSION DATA");
    return;
  }
  // Each parser refuses a text whose identifier is not in its table before
  // reading anything, with an error the next attempt clears: when no table
  // has it, only the last error below is left, and it is raised at once
  // (the ordinary state variables, T, P, N(CU), ... end here).
  {
    const std::string id = identifier_at(text, pos);
    if (!any_identifier(id, kLogIdentifiers, kLogWidth) &&
        !any_identifier(id, kDiIdentifiers, kShortWidth) &&
        !any_identifier(id, kMqIdentifiers, kShortWidth) &&
        !any_identifier(id, kXrIdentifiers, kShortWidth) &&
        !any_identifier(id, kQcIdentifiers, kShortWidth)) {
      st2err(kNoSuchVariable, "QEXFND", "NO SUCH EXTERNAL VARIABLE");
      return;
    }
  }
  using Parser = void (*)(std::string_view, i64&, i64*, Ws, Ws);
  constexpr std::array<Parser, 5> kParsers = {dprscd, dprsdi, dprsmq, dprsxr, dprsqc};
  std::array<i64, kinvar::kArgumentCount> arg{};
  for (const Parser parse : kParsers) {
    arg.fill(0);
    i64 p = pos;
    parse(text, p, arg.data(), w, g);
    if (!error_pending()) {
      const i64 found = register_kinetic_variable(arg.data(), g);
      if (error_pending()) return;
      code = found;
      pos = p;
      return;
    }
    reserr();
  }
  st2err(kNoSuchVariable, "QEXFND", "NO SUCH EXTERNAL VARIABLE");
}

void qexvaw(std::string& text, i64& pos, i64 code, const i64* /*indices*/, Ws /*w*/, Ws g) {
  const i64 entry = kinetic_variable_entry(code, g);
  const std::string name = entry > 0 ? kinetic_variable_name(entry, g) : std::string();
  if (error_pending()) return;
  if (name.empty()) {
    st2err(kNoSuchVariable, "QEXVAW", "NO SUCH EXTERNAL VARIABLE");
    return;
  }
  if (pos < 1 || pos - 1 + static_cast<i64>(name.size()) > static_cast<i64>(text.size())) {
    st2err(kNoSuchVariable, "QEXVAW", "TOO SHORT STRING");
    return;
  }
  write_at_most(text, pos, name);
}

}  // namespace vn
