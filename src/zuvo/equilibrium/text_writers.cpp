/*
 * Fetches names into blank-filled local buffers, trims them and appends them at the caller's
 * position, so a line grows by passing the same text and position from call to call. After a
 * failed look-up, text and position are untouched and the error stays pending for the caller. The
 * wildcard code is written as "*" without a look-up.
 */
#include "zuvo/equilibrium/text_writers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

namespace {

constexpr i64 kWildcard = -100;
constexpr std::size_t kNameLength = 24;
constexpr i64 kSymbolNameLength = 8;

}  // namespace

void qdelmw(i64 k, std::string& text, i64& pos) {
  const i64 d = std::abs(k);
  // Zero and numbers beyond the table write nothing and raise no error.
  if (d < 1 || d > qdel2.count) return;
  std::string piece(1, qdel1[d]);
  if (k < 0) piece += '@';
  write_at_most(text, pos, piece);
}

void qconsw(i64 symbol, std::string& text, i64& pos, Ws w) {
  const i64 name = w[symbol + syw::kName];
  if (name <= 0) return;
  // The clamp keeps a wrong length word from making loadc read past the 8 packed characters.
  const i64 length = std::clamp<i64>(w[name], 0, kSymbolNameLength);
  if (length == 0) return;
  append_nonblank(text, pos, trim_blanks(loadc(length, w.at(name + txtw::kText))));
}

void qelemw(i64 component, std::string& text, i64& pos, Ws w, Ws g) {
  if (component == kWildcard) {
    append_nonblank(text, pos, "*");
    return;
  }
  std::string name(kNameLength, ' ');
  qgscmb(name, component, w, g);
  if (error_pending()) return;
  append_nonblank(text, pos, trim_blanks(name));
}

void qspecw(i64 species, std::string& text, i64& pos, Ws /*w*/, Ws g) {
  if (species == kWildcard) {
    append_nonblank(text, pos, "*");
    return;
  }
  std::string name(kNameLength, ' ');
  gsspb(name, species, g);
  if (error_pending()) return;
  append_nonblank(text, pos, trim_blanks(name));
}

void qphnm(std::string& name, i64 phase, i64 set, Ws g) {
  // Only a short buffer is grown; a longer one keeps its size.
  if (name.size() < 26) name.resize(26, ' ');
  gsphbo(name, phase, set, g);
}

void qphasw(i64 phase, i64 set, std::string& text, i64& pos, Ws /*w*/, Ws g) {
  if (phase == kWildcard) {
    append_nonblank(text, pos, "*");
    return;
  }
  std::string name(26, ' ');
  qphnm(name, phase, set, g);
  if (error_pending()) return;
  const std::string_view shown = trim_blanks(name);
  // A phase name is written whole or not at all. In a text of 40 characters with pos 30, a name of
  // 9 gives 39 and is written, while one of 10 gives 40 and is dropped without an error.
  if (shown.empty() || static_cast<i64>(shown.size()) + pos >= static_cast<i64>(text.size())) {
    return;
  }
  append_nonblank(text, pos, shown);
}

}  // namespace vn
