#include "diffusion/external_variables.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// No codes of their own are given for these failures; the equilibrium
// module's state-variable code "NO SUCH STATE VARIABLE" is used.
constexpr i64 kNoSuchVariable = 1661;
// A kind that holds its data as expressions of the equilibrium module.
constexpr i64 kGeneralDataType = 7;
// Wildcard of a phase word.
constexpr i64 kAnyPhase = -100;

struct Kind {
  i64 code;
  const char* name;
  bool four_arguments;  // phase, k, j and the dependent species
  bool sublattice;      // phase and species, which may name a sublattice
};

constexpr std::array<Kind, 21> kKinds = {{
    {1, "DC", true, false},    {2, "LOGDC", true, false}, {3, "DT", false, true},
    {4, "LOGDT", false, true}, {-3, "M", false, true},    {-4, "LOGM", false, true},
    {5, "DI", true, false},    {6, "LOGDI", true, false}, {7, "LB", true, false},
    {8, "TF", true, false},    {11, "MQ", false, true},   {12, "MF", false, true},
    {13, "DQ", false, true},   {14, "DF", false, true},   {21, "QC", true, false},
    {22, "QT", false, true},   {23, "QI", true, false},   {24, "FC", true, false},
    {25, "FT", false, true},   {26, "FI", true, false},   {101, "XR", false, false},
}};
constexpr i64 kXr = 101;

const Kind* kind_of(i64 code) {
  for (const Kind& k : kKinds) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

// The diffusion-data record with at least one phase diffusion record, 0
// when the workspace has no diffusion data.
i64 diffusion_data(Ws rez) {
  const i64 record = lgwvok(rez);
  return record > 0 && rez[record + ddr::kMobilityChain] > 0 ? record : 0;
}

// Argument word a (from 1) of an entry.
i64 argument(i64 entry, i64 a, Ws rez) { return rez[entry + kinvar::kArguments + a - 1]; }

// The data type of the phase's diffusion record, -1 when it has none.
i64 data_type(i64 phase, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) return -1;
  for (i64 r = rez[record + ddr::kMobilityChain]; r > 0; r = rez[r + mobrec::kNext]) {
    if (rez[r + mobrec::kPhase] == phase) return rez[r + mobrec::kType];
  }
  return -1;
}

// True when the species is named like an element (such as FE, not FE2O3).
bool named_like_an_element(i64 species, Ws rez) {
  KeepPendingError keep;
  i64 element = 0;
  gsela(rez_species_name(species, rez), element, rez);
  const bool found = !error_pending() && element > 0;
  reserr();
  return found;
}

std::string element_name(i64 element, Ws rez) {
  std::string name(24, ' ');
  gselb(name, element, rez);
  return std::string(trim_blanks(name));
}

// The name of an entry as it is listed: the kind's name and its arguments
// in parentheses (the composition set is not written). Empty for an entry
// of an unknown kind.
std::string written_name(i64 entry, Ws rez) {
  const Kind* kind = kind_of(argument(entry, kinvar::kKind, rez));
  if (kind == nullptr) return {};
  const i64 phase = argument(entry, kinvar::kPhase, rez);
  const i64 species = argument(entry, kinvar::kSpecies, rez);
  std::string name = concat({kind->name, "("});
  if (kind->code == kXr) {
    if (phase > 0) {
      name += concat({rez_phase_name(phase, rez), ","});
    } else if (phase == kAnyPhase) {
      name += "*,";
    }
    name += species > 0 ? concat({element_name(species, rez), ")"}) : std::string("*)");
    return name;
  }
  name += concat({rez_phase_name(phase, rez), ",", rez_species_name(species, rez)});
  if (kind->four_arguments) {
    name += concat({",", rez_species_name(argument(entry, kinvar::kSecond, rez), rez), ",",
                    rez_species_name(argument(entry, kinvar::kDependent, rez), rez)});
  }
  const i64 sublattice = argument(entry, kinvar::kSecond, rez);
  if (kind->sublattice && sublattice > 0) {
    // The sublattice is written only where the species alone would not
    // tell which constituent is meant.
    const bool element = named_like_an_element(species, rez);
    if ((!element && data_type(phase, rez) == kGeneralDataType) ||
        (element && dcicxp(phase, rez))) {
      name += concat({"#", std::to_string(sublattice)});
    }
  }
  name += ")";
  return name;
}

}  // namespace

i64 kinetic_variable_entry(i64 code, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) return 0;
  const i64 wanted = -std::abs(code);
  for (i64 e = rez[record + kinvar::kChainHead]; e > 0; e = rez[e + kinvar::kNext]) {
    if (rez[e + kinvar::kCode] == wanted) return e;
  }
  return 0;
}

i64 register_kinetic_variable(const i64* arguments, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) {
    st2err(kNoSuchVariable, "QEXFND", "NO DIFFUSION DATA");
    return 0;
  }
  i64 last = 0;
  for (i64 e = rez[record + kinvar::kChainHead]; e > 0; e = rez[e + kinvar::kNext]) {
    if (std::equal(arguments, arguments + kinvar::kArgumentCount, rez.at(e + kinvar::kArguments))) {
      return rez[e + kinvar::kCode];
    }
    last = e;
  }
  i64 entry = 0;
  dtake(entry, kinvar::kWords, rez);
  if (error_pending()) return 0;
  rez[entry + kinvar::kCode] = last > 0 ? rez[last + kinvar::kCode] - 1 : kinvar::kFirstCode;
  std::copy(arguments, arguments + kinvar::kArgumentCount, rez.at(entry + kinvar::kArguments));
  if (last > 0) {
    rez[last + kinvar::kNext] = entry;
  } else {
    rez[record + kinvar::kChainHead] = entry;
  }
  return rez[entry + kinvar::kCode];
}

// The parsers of new names belong to the diffusion data: until they are
// built, a name is known when it is written as a registered variable is
// listed (upper or lower case).
void qexfnd(std::string_view text, i64& pos, i64& code, i64* /*indices*/, Ws /*w*/, Ws g) {
  if (error_pending()) return;
  const i64 record = diffusion_data(g);
  if (record == 0) {
    st2err(kNoSuchVariable, "QEXFND", "NO DIFFUSION DATA");
    return;
  }
  const std::size_t from = static_cast<std::size_t>(std::max<i64>(pos, 1) - 1);
  std::string rest(from < text.size() ? text.substr(from) : std::string_view());
  std::transform(rest.begin(), rest.end(), rest.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  for (i64 e = g[record + kinvar::kChainHead]; e > 0; e = g[e + kinvar::kNext]) {
    const std::string name = written_name(e, g);
    if (error_pending()) {
      // An entry whose phase or species is gone names nothing.
      reserr();
      continue;
    }
    if (name.empty() || rest.compare(0, name.size(), name) != 0) continue;
    code = g[e + kinvar::kCode];
    pos = static_cast<i64>(from + name.size()) + 1;
    return;
  }
  st2err(kNoSuchVariable, "QEXFND", "NO SUCH EXTERNAL VARIABLE");
}

void qexvaw(std::string& text, i64& pos, i64 code, const i64* /*indices*/, Ws /*w*/, Ws g) {
  const i64 entry = kinetic_variable_entry(code, g);
  const std::string name = entry > 0 ? written_name(entry, g) : std::string();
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
