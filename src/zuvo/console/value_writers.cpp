#include "zuvo/equilibrium/kinetic_variables.hpp"
#include "zuvo/console/value_writers.hpp"

#include <algorithm>
#include <cstdlib>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text_output.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

QtbosBlock qtbos;

namespace {

// Codes of the driving forces DGF, DGM, DGW and DGV.
constexpr i64 kFirstDrivingForceCode = 75;
constexpr i64 kLastDrivingForceCode = 78;
// Codes below this one are kinetic variables of the diffusion data.
constexpr i64 kKineticCodes = -10000;
// Width of the text that stands for a phase column that dropped out.
constexpr i64 kNoneField = 7;
constexpr i64 kPairDigits = 8;
// The shared text of the table lines.
constexpr std::size_t kTableLine = 25000;

// The phase record that owns each table column (index: the column), kept
// from a head row to the value rows under it. It grows with the columns,
// so a table has no fixed limit of columns.
std::vector<i64>& column_owners() {
  static std::vector<i64> owners;
  return owners;
}
i64 owner_of(i64 column) {
  const std::vector<i64>& owners = column_owners();
  return column >= 1 && column <= static_cast<i64>(owners.size())
             ? owners[static_cast<std::size_t>(column - 1)]
             : 0;
}
void set_owner(i64 column, i64 loc) {
  std::vector<i64>& owners = column_owners();
  if (static_cast<i64>(owners.size()) < column) owners.resize(static_cast<std::size_t>(column), 0);
  owners[static_cast<std::size_t>(column - 1)] = loc;
}

// The index kind of a code, -1 when the vocabulary has none.
i64 kind_of_code(i64 code) {
  for (i64 s = 1; s <= kStateVariableSlots; ++s) {
    if (qvari2.code(s) != 0 && std::abs(qvari2.code(s)) == std::abs(code)) return qvari2.kind(s);
  }
  return -1;
}

bool wild(i64 word) { return word == kAnyIndex || word == kDollarIndex; }

// Walks the instances of a state variable. emit(cur, owner) is called for
// each with the current index words (owner: the phase record of a phase
// wildcard of kind 1, else 0); dropped(loc) for each phase of such a
// wildcard that the threshold leaves out. The walk stops at an error.
template <class Emit, class Dropped>
void expand(i64 code, const i64* indices, i64 filter, Emit emit, Dropped dropped, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  i64 cur[4] = {indices[0], indices[1], indices[2], indices[3]};
  const i64 kind = kind_of_code(code);
  if (kind < 0) return;
  const i64 base = filter == 0 ? kStatusSuspended : 0;

  // Every phase record above the threshold, its phase and set in cur[0..1]
  // (kinds 1 to 4) or cur[1..2] (kind 5).
  const auto each_phase = [&](i64 threshold, i64 at, bool columns, auto&& body) {
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (error_pending()) break;
      if (w[loc + zpw::kStatus] > threshold) {
        cur[at] = w[loc + zpw::kPhase];
        cur[at + 1] = w[loc + zpw::kSet];
        body(loc);
      } else if (columns) {
        dropped(loc);
      }
    }
  };
  const auto one = [&](i64 owner) {
    if (!error_pending()) emit(cur, owner);
  };
  const auto entered_components = [&](i64 at) {
    for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
      if (error_pending()) break;
      if (w[c + cmw::kElement] <= 0 || w[c + cmw::kStatus] != 1) continue;
      cur[at] = w[c + cmw::kElement];
      one(0);
    }
  };
  const auto constituents = [&](i64 phase, i64 set) {
    PhaseStructure s;
    if (!load_phase_structure(phase, set, false, s, g)) return;
    const i64 species = indices[3];
    i64 first = 0;
    for (i64 l = 1; l <= s.nsub && !error_pending(); ++l) {
      const i64 n = s.counts[static_cast<std::size_t>(l - 1)];
      if (indices[2] < 0 || indices[2] == l) {
        cur[2] = l;
        for (i64 k = 0; k < n && !error_pending(); ++k) {
          const i64 sp = s.species[static_cast<std::size_t>(first + k)];
          if (species != kAnyIndex && sp != species) continue;
          cur[3] = sp;
          one(0);
        }
      }
      first += n;
    }
  };
  // The end member of species sp in the phase of cur[1]; false (and no
  // error) when the phase has none.
  const auto end_member = [&](i64 sp) {
    i64 lref = 0;
    double ratio = 0.0;
    gzfref(cur[1], sp, lref, ratio, true, false, false, g);
    if (error_pending()) {
      reserr();
      return false;
    }
    cur[0] = sp;
    cur[3] = lref;
    return true;
  };
  const auto species_in_phase = [&] {
    if (indices[0] != kAnyIndex) {
      if (end_member(indices[0])) one(0);
      return;
    }
    i64 sp = 0;
    for (ffsp(sp, g); sp != kMissingInt && sp > 0 && !error_pending(); fnsp(sp, g)) {
      if (end_member(sp)) one(0);
    }
  };
  const auto positions = [&](i64 loc) {
    const i64 ny = w[loc + zpw::kFractions];
    const auto range = [&](i64 word) {
      return word == kAnyIndex ? std::pair<i64, i64>{1, ny} : std::pair<i64, i64>{word, word};
    };
    const auto [a1, a2] = range(indices[2]);
    if (kind == 6) {
      cur[3] = 0;
      for (i64 p = a1; p <= a2 && !error_pending(); ++p) {
        cur[2] = p;
        one(0);
      }
      return;
    }
    const auto [b1, b2] = range(indices[3]);
    for (i64 p = a1; p <= a2 && !error_pending(); ++p) {
      for (i64 q = b1; q <= b2 && !error_pending(); ++q) {
        cur[2] = p;
        cur[3] = q;
        one(0);
      }
    }
  };
  const auto phase_threshold = [&](i64 word) { return word == kAnyIndex ? base : 0; };

  switch (kind) {
    case 1: {
      if (!wild(indices[0])) return one(0);
      const i64 c = std::abs(code);
      const bool driving = c >= kFirstDrivingForceCode && c <= kLastDrivingForceCode;
      i64 threshold = indices[0] == kAnyIndex ? base : 0;
      if (driving) threshold = indices[0] == kAnyIndex ? -2 : base;
      each_phase(threshold, 0, true, [&](i64 loc) { one(loc); });
      return;
    }
    case 2:
      if (indices[0] == kAnyIndex) return entered_components(0);
      return one(0);
    case 3:
      if (wild(indices[0])) {
        each_phase(phase_threshold(indices[0]), 0, false, [&](i64) {
          if (indices[2] == kAnyIndex) {
            entered_components(2);
          } else {
            one(0);
          }
        });
        return;
      }
      if (indices[2] == kAnyIndex) return entered_components(2);
      return one(0);
    case 4:
      if (wild(indices[0])) {
        each_phase(phase_threshold(indices[0]), 0, false,
                   [&](i64) { constituents(cur[0], cur[1]); });
        return;
      }
      if (indices[2] < 0 || indices[3] == kAnyIndex) return constituents(cur[0], cur[1]);
      return one(0);
    case 5:
      if (wild(indices[1])) {
        const i64 threshold = indices[1] == kAnyIndex ? kStatusSuspended : 0;
        each_phase(threshold, 1, false, [&](i64) { species_in_phase(); });
        return;
      }
      if (indices[0] == kAnyIndex) return species_in_phase();
      return one(0);
    case 6:
    case 7:
      if (indices[0] == kAnyIndex) {
        for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
          if (error_pending()) break;
          cur[0] = w[loc + zpw::kPhase];
          cur[1] = w[loc + zpw::kSet];
          positions(loc);
        }
        return;
      }
      if (indices[2] == kAnyIndex || (kind == 7 && indices[3] == kAnyIndex)) {
        i64 loc = 0;
        qffind(loc, indices[0], indices[1], w);
        if (loc != 0) positions(loc);
        return;
      }
      return one(0);
    default:
      return one(0);
  }
}

// The value of one instance.
double value_of(i64 denominator, i64 code, const i64* indices, Ws w, Ws g) {
  double value = 0.0;
  qcavar(value, denominator, code, indices, w, g);
  return value;
}

}  // namespace

void qwostv(std::string& text, i64& pos, i64 denominator, i64 code, const i64* indices, Ws w,
            Ws g) {
  const double value = value_of(denominator, code, indices, w, g);
  if (error_pending()) return;
  qwvarn(text, pos, denominator, code, indices, w, g);
  if (error_pending()) return;
  qdelmw(qdel::kEquals, text, pos);
  qrealw(0, value, kPairDigits, text, pos);
  qdelmw(-qdel::kComma, text, pos);
}

void qwtstv(std::string& text, i64& pos, i64 column, i64 row, i64 denominator, i64 code,
            const i64* indices, Ws w, Ws g) {
  if (row > 0) {
    const double value = value_of(denominator, code, indices, w, g);
    if (error_pending()) return;
    qwvalu(text, pos, row, value);
    return;
  }
  write_at_most(text, pos, "col-");
  qintew(column, text, pos);
  qdelmw(qdel::kEquals, text, pos);
  qwvarn(text, pos, denominator, code, indices, w, g);
  if (error_pending()) return;
  qdelmw(-qdel::kComma, text, pos);
}

void qwvalu(std::string& text, i64& pos, i64 digits, double value) {
  const i64 start = pos;
  write_at_most(text, pos, "@");
  const int d = static_cast<int>(std::clamp<i64>(digits, 1, 30));
  i64 at = start + 1;
  write_at_most(text, at, fmt_e(value, d + 6, d - 1, 1));
  pos = start + digits + 8;
}

void qwastv(std::string& text, i64& pos, i64& count, i64 filter, i64 row, i64 denominator,
            i64 code, const i64* indices, Ws w, Ws g) {
  if (count >= 0 && row == 0 && count == 0) column_owners().clear();
  if (code < kKineticCodes) {
    write_kinetic_variable_column(text, pos, count, filter, row, denominator, code, indices, w, g);
    return;
  }
  const auto emit = [&](const i64* cur, i64 owner) {
    if (count < 0) {
      qwostv(text, pos, denominator, code, cur, w, g);
      return;
    }
    ++count;
    if (owner != 0 && row == 0) set_owner(count, owner);
    qwtstv(text, pos, count, row, denominator, code, cur, w, g);
  };
  const auto dropped = [&](i64 loc) {
    if (count < 0 || row <= 0 || owner_of(count + 1) != loc) return;
    const i64 start = pos;
    write_at_most(text, pos, " NONE ");
    pos = start + kNoneField;
    ++count;
  };
  expand(code, indices, filter, emit, dropped, w, g);
}

void np3gav(i64& n, std::vector<double>& values, i64& count, i64 filter, i64 row,
            i64 denominator, i64 code, const i64* indices, std::vector<i64>& found, Ws w,
            Ws g) {
  n = 0;
  values.clear();
  found.clear();
  if (row == 0 && count == 0) column_owners().clear();
  if (code < kKineticCodes) {
    // A kinetic variable has no wildcards: one value.
    double value = 0.0;
    kinetic_variable_value(code, indices, value, w, g);
    if (error_pending()) return;
    ++count;
    values.push_back(value);
    found.assign(indices, indices + 4);
    n = 1;
    return;
  }
  const auto keep = [&](double value, const i64* cur) {
    values.push_back(value);
    found.insert(found.end(), cur, cur + 4);
    ++n;
  };
  const auto emit = [&](const i64* cur, i64 owner) {
    ++count;
    if (owner != 0 && row == 0) set_owner(count, owner);
    const double value = value_of(denominator, code, cur, w, g);
    if (!error_pending()) keep(value, cur);
  };
  const auto dropped = [&](i64 loc) {
    if (row <= 0 || owner_of(count + 1) != loc) return;
    ++count;
    const i64 cur[4] = {w[loc + zpw::kPhase], w[loc + zpw::kSet], indices[2], indices[3]};
    keep(kMissingReal, cur);
  };
  expand(code, indices, filter, emit, dropped, w, g);
}

void qwthed(i64 unit, i64 table, i64 row, i64 /*flag*/, i64& count, i64 digits, Ws w, Ws g) {
  count = 0;
  i64 warning = 0;
  qteval(warning, w, g);
  if (error_pending()) return;
  static std::string line;
  line.assign(kTableLine, ' ');
  i64 pos = 1;
  const i64 symbol = std::abs(table);
  const i64 f = w[symbol + syw::kFunction];
  const i64 value_row = row == 0 ? 0 : digits;
  for (const i64 a : chain(w, f > 0 ? w[f + fnw::kArguments] : 0)) {
    const i64 code = w[a + fnw::kCode];
    if (code != 0) {
      qwastv(line, pos, count, 1, value_row, w[a + fnw::kDenominator], code, w.at(a + fnw::kIndices),
             w, g);
      if (error_pending()) return;
      continue;
    }
    const i64 s = w[a + fnw::kIndices];
    ++count;
    if (row != 0) {
      qeval(s, w, g);
      if (error_pending()) return;
      qwvalu(line, pos, digits, loadr(s + syw::kValue, w));
      continue;
    }
    write_at_most(line, pos, "col-");
    qintew(count, line, pos);
    qdelmw(qdel::kEquals, line, pos);
    qconsw(s, line, pos, w);
    qdelmw(-qdel::kComma, line, pos);
  }
  const i64 right = unit == output_unit() ? 79 : lens(line) + 3;
  bwrice(unit, 0, 2, right, '@', line);
  if (row == 0) qtbos.head_columns = count;
}

}  // namespace vn
