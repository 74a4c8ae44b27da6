/*
 * Keeps a registry of variables as a chain of entries in the rez workspace, where each distinct
 * set of argument words has one code. Registering walks the whole chain first and appends only
 * when no entry matches, so naming a variable twice gives the same code.
 */
#include "diffusion/data/external_variables.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "database/database.hpp"
#include "support/record_chain.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {
// The entries of the kinetic-variable chain link through kinvar::kNext.
using KineticVariableEntry = LinkedThrough<kinvar::kNext>;
}  // namespace

namespace {

// No codes of their own are given for these failures; the equilibrium
// module's state-variable code "NO SUCH STATE VARIABLE" is used.
constexpr i64 kNoSuchVariable = 1661;

}  // namespace

i64 kinetic_variable_entry(i64 code, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) return 0;
  // Stored codes are negative, so either sign may be passed: 10002 and -10002 find the same entry.
  const i64 wanted = -std::abs(code);
  const auto has_code = [&](i64 e) { return rez[e + kinvar::kCode] == wanted; };
  return find_in_chain<KineticVariableEntry>(rez, rez[record + kinvar::kChainHead], has_code);
}

i64 register_kinetic_variable(const i64* arguments, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) {
    st2err(kNoSuchVariable, "QEXFND", "NO DIFFUSION DATA");
    return 0;
  }
  i64 last = 0;
  for (const i64 e : chain<KineticVariableEntry>(rez, rez[record + kinvar::kChainHead])) {
    if (std::equal(arguments, arguments + kinvar::kArgumentCount, rez.at(e + kinvar::kArguments))) {
      return rez[e + kinvar::kCode];
    }
    last = e;
  }
  i64 entry = 0;
  dtake(entry, kinvar::kWords, rez);
  if (error_pending()) return 0;
  // Codes count down from the last entry in the chain, so -10001 is followed by -10002. They stay
  // distinct only while new entries go to the end.
  rez[entry + kinvar::kCode] = last > 0 ? rez[last + kinvar::kCode] - 1 : kinvar::kFirstCode;
  std::copy(arguments, arguments + kinvar::kArgumentCount, rez.at(entry + kinvar::kArguments));
  // The entry is linked only after it has been filled, so a failed take leaves the chain as it
  // was.
  if (last > 0) {
    rez[last + kinvar::kNext] = entry;
  } else {
    rez[record + kinvar::kChainHead] = entry;
  }
  return rez[entry + kinvar::kCode];
}

}  // namespace vn
