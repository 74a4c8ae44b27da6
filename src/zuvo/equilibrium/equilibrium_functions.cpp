/*
 * Walks the list hanging from the current equilibrium record and hands each entry's symbol to
 * qeval; failure shows only in the shared error state.
 */
#include "zuvo/equilibrium/equilibrium_functions.hpp"

#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

void qaeval(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  // With no current equilibrium eq is 0, and the list head below would come from an unrelated
  // workspace word.
  if (error_pending()) return;
  // Entries: word 0 the next entry, word 1 the symbol.
  for (const i64 e : chain(w, w[eq + eqw::kEvaluations])) {
    qeval(w[e + evw::kSymbol], w, g);
    if (error_pending()) return;
  }
}

}  // namespace vn
