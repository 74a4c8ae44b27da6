#include "zuvo/stepmap/store_lines.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/free_words.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_setup.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

// The largest growth of the store's first-free index that one store has
// caused; it only grows while the library is loaded.
i64 largest_growth = 0;

// The ROVA-3 words in use when a MAP began on a store file that a STEP (or
// an earlier MAP) had started; empty when the MAP started the file itself.
std::vector<i64> map_start_words;

constexpr i64 kFreshEstimate = 1000;
// The list of the store file that holds the result stores.
constexpr i64 kStoredResultsList = 3;

void send(i64 code, std::string_view text) {
  const std::string host = concat({trim_blanks(text), std::string_view("\0", 1)});
  cfpmsg(&code, host.c_str(), static_cast<i64>(host.size()));
}

void note_growth(i64 first_free_before, Ws s) {
  largest_growth = std::max(largest_growth, s[1] - first_free_before);
}

void create_region(i64& flag, i64 code, Ws w, Ws g, Ws s) {
  if (mapmod.map_version < 0) {
    qsceqs(flag, code, w, g, s);
  } else {
    qsceqs1(flag, code, w, g, s);
  }
}

// The lines that announce a new line: the axis values and the phases of
// positive status.
void announce_line(i64 unit, Ws w, Ws g) {
  i64 dump = 100;
  qb1dmp(dump, w, w, g);
  double values[axl::kMaxAxes] = {};
  qwaxvl(unit, 1, values, w, g);
  std::string text;
  if (qispax.count < 2) {
    text = concat({" Phase Region from ", fmt_f(values[0], 14, 6)});
    unit_write_line(unit, "");
    unit_write_line(unit, concat({text, " for:"}));
  } else {
    text = concat({" Phase region boundary", fmt_i(mapmod.line_code, 4), " at: "});
    for (i64 k = 0; k < qispax.count; ++k) text += fmt_e(values[k], 11, 3, 1);
    unit_write_line(unit, "");
    unit_write_line(unit, text);
  }
  send(301, text);
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string names;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[loc + zpw::kStatus];
    if (status <= 0) continue;
    std::string name(30, ' ');
    i64 pos = 1;
    qphasw(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, pos, w, g);
    unit_write_line(unit, concat({status == 3 ? "  ** " : "     ", trim_blanks(name)}));
    names += concat({trim_blanks(name), " "});
  }
  send(302, names);
}

// Appends the store workspace to the store file as a buffer and empties it.
void write_buffer(i64 unit, Ws s) {
  if (!append_store_entry(s)) return;
  const std::string line = list_directed({concat({"*** Buffer saved on file: ", trim_blanks(sstfil.current)})});
  unit_write_line(unit, line);
  send(401, line);
  qsinit(s[2], s);
}

// One call of qssave or qbsave: open a line or add a point, then keep the
// buffer from overflowing.
void save(i64 unit, bool open, i64 line_code, bool fresh_estimate, Ws w, Ws g, Ws s) {
  mapmod.line_code = line_code;
  if (open && fresh_estimate) inospace.estimate = kFreshEstimate;
  const i64 free_before = wfl(s[2], s);
  i64 flag = 0;
  if (open) {
    if (unit > 0) announce_line(unit, w, g);
    const i64 first_free = s[1];
    create_region(flag, 0, w, g, s);
    note_growth(first_free, s);
  } else {
    const i64 first_free = s[1];
    qsceqm(flag, w, g, s);
    note_growth(first_free, s);
    qwaxvl(unit, 0, nullptr, w, g);
  }
  if (error_pending()) return;

  bool written = false;
  const bool keep = inospace.estimate != 0 && flag == -1 && s[2] - s[1] >= largest_growth + 50;
  if (!keep) {
    if (istfil.in_use != 1) {
      st2err(1600, "QSEQST", "Buffer full, no save file");
    } else {
      write_buffer(unit, s);
      if (error_pending()) return;
      written = true;
      // The current line goes on in the fresh buffer.
      create_region(flag, open ? 0 : 1, w, g, s);
      if (!open && flag == -1) qsceqm(flag, w, g, s);
      if (flag != -1 && !error_pending()) {
        st2err(1600, "QSSAVE", "STORE WORKSPACE TOO SMALL FOR ONE POINT");
      }
    }
  }
  const i64 free_after = wfl(s[2], s);
  const i64 used = free_before - free_after;
  if (written) {
    inospace.estimate = kFreshEstimate;
  } else if (inospace.estimate == 1) {
    inospace.estimate = 0;
  } else if (used > 0) {
    inospace.estimate = (free_after - 100) / used + 1;
  }
}

// Marks the new region invariant when the phase set leaves no freedom.
void mark_invariant(i64 r, bool phase_rule, Ws w, Ws g, Ws s) {
  rword(s, r, region::kInvariant) = 0;
  iqfri(w);
  if (error_pending() || qdtyp.kind < 0) return;
  bool invariant = false;
  if (phase_rule) {
    invariant = iqphfix(&qkod.fixed_phases, w, g) == qkod.phases_in_set;
  } else {
    const i64 d = qkod.free_potentials - qkod.potential_conditions - qkod.phases_in_set;
    invariant = d < 0 || (d == 0 && qdtyp.potential_axes == 0);
  }
  if (invariant) rword(s, r, region::kInvariant) = -1;
}

void new_region(i64& flag, i64 code, bool phase_rule, Ws w, Ws g, Ws s) {
  i64 r = 0;
  wtake(r, region::kSize, s);
  if (error_pending()) {
    reserr();
    flag = 0;
    return;
  }
  if (s[storeh::kFirstRegion] == 0) {
    s[storeh::kFirstRegion] = r;
    s[storeh::kLastRegion] = r;
    s[storeh::kCurrentRegion] = r;
    if (qdtyp.kind >= 0 && qdtyp.kind <= 2) s[storeh::kDiagramKind] = -1 - qdtyp.kind;
  } else {
    rword(s, s[storeh::kLastRegion], region::kNext) = r;
    s[storeh::kLastRegion] = r;
    s[storeh::kCurrentRegion] = r;
  }
  const i64 number = ++s[storeh::kRegionCount];
  rword(s, r, region::kNumber) = number;
  rword(s, r, region::kContinuation) = code;
  mark_invariant(r, phase_rule, w, g, s);
  flag = -1;
}

}  // namespace

void qssave(i64 unit, i64 code, Ws w, Ws g, Ws store) {
  if (code > 0) {
    save(unit, false, -1, false, w, g, store);
  } else {
    save(unit, true, code == 0 ? -1 : -code, code == 0, w, g, store);
  }
}

void qbsave(i64 unit, i64 code, Ws w, Ws g, Ws store) {
  if (code < 0) {
    save(unit, false, -1, false, w, g, store);
  } else {
    save(unit, true, code, true, w, g, store);
  }
}

void qsceqs(i64& flag, i64 code, Ws w, Ws g, Ws store) { new_region(flag, code, false, w, g, store); }
void qsceqs1(i64& flag, i64 code, Ws w, Ws g, Ws store) { new_region(flag, code, true, w, g, store); }

void qsceqm(i64& flag, Ws w, Ws g, Ws s) {
  const i64 r = s[storeh::kCurrentRegion];
  if (r <= 0) {
    dstop("FATAL ERROR IN QSCEQM, NO EQUIL. SET RECORD");
    return;
  }
  const i64 previous = rword(s, r, region::kLastPoint);
  i64 link = r + region::kLinkPoint - 1;
  qsstor(1, link, 0, s, w, g);
  if (error_pending()) {
    reserr();
    rword(s, r, region::kLinkPoint) = 0;
    if (rword(s, r, region::kPointCount) > 0 && previous > 0) rword(s, previous, stored::kNext) = 0;
    flag = 0;
    return;
  }
  note_sets_of_stored_point(w);
  rword(s, r, region::kLinkPoint) = link;
  if (rword(s, r, region::kPointCount) == 0) {
    rword(s, r, region::kFirstPoint) = link;
  } else {
    rword(s, previous, stored::kNext) = link;
  }
  rword(s, r, region::kLastPoint) = link;
  ++rword(s, r, region::kPointCount);
  flag = -1;
}

void qwaxvl(i64 unit, i64 mode, double* values, Ws w, Ws g) {
  double v[axl::kMaxAxes] = {};
  const i64 n = std::clamp<i64>(qispax.count, 0, axl::kMaxAxes);
  for (i64 k = 0; k < n; ++k) v[k] = loadr(qispax.record(k + 1) + axw::kValue, w);
  i64 dump = 0;
  qb1dmp(dump, w, w, g);
  if (mode == 1) {
    std::copy(v, v + axl::kMaxAxes, values);
    return;
  }
  if (mode != 0) return;
  const bool default_unit = unit == allbl2.default_output;
  if (dump == 0) {
    if (unit <= 0 || (default_unit && !testb(2, sgteio.console_modes()))) return;
    const i64 eq = iqpreq(w);
    if (eq == 0) return;
    std::string line = concat({fmt_i(w[eq + eqw::kIterations], 5), "  "});
    for (i64 k = 0; k < n; ++k) {
      if (k > 0 && k % 5 == 0) {
        unit_write_line(unit, line);
        line.clear();
      }
      line += fmt_e(v[k], 10, 3, 1);
    }
    unit_write_line(unit, line);
  } else if ((dump == 3 || dump == 4) && !default_unit) {
    unit_write_line(unit, fmt_e(v[0], 10, 3, 1));
  }
}

i64 wfl(i64 size, Ws ws) {
  i64 last = 0;
  i64 blocks = 0;
  for (const i64 b : chain(ws, ws[freelist::kFirstArea])) {
    if (b < 0 || b > size || ++blocks > size) return 0;
    last = ws[b + freelist::kAreaSize];
  }
  return last;
}

namespace {

// Puts the first `used` words of a checked copy into the ROVA-3 workspace,
// clears the free words behind them and prepares the current equilibrium.
bool take_over_words(const std::vector<i64>& words, i64 used, Ws w, Ws g) {
  std::copy(words.begin(), words.begin() + used, w.at(1));
  clear_free_words(w, used + 1, w[2]);
  if (w[r3h::kCurrent] != 0) qtpini(w[r3h::kCurrent], w, g);
  return !error_pending();
}

}  // namespace

void keep_workspace_at_map_start(Ws w) {
  map_start_words.clear();
  i64 used = 0;
  wrkchk(used, w[2], w);
  if (error_pending()) return;
  try {
    map_start_words.assign(w.at(1), w.at(1) + used);
  } catch (...) {
    map_start_words.clear();
    st2err(1002, "QMBMAP", "TOO SMALL WORKSPACE");
  }
}

void forget_workspace_at_map_start() { std::vector<i64>().swap(map_start_words); }

bool append_store_entry(Ws store) {
  const i64 unit = istfil.unit;
  fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
  if (!error_pending()) fsaddw(unit, kStoredResultsList, store);
  unit_close(unit);
  return !error_pending();
}

bool reload_workspace_from_store_file(Ws w, Ws g) {
  if (!map_start_words.empty()) {
    // The MAP's own start state: the words in use as they were, and the
    // free words behind them cleared as after a read of the file.
    std::vector<i64> words;
    words.swap(map_start_words);
    return take_over_words(words, static_cast<i64>(words.size()), w, g);
  }
  const i64 unit = istfil.unit;
  const std::string name(trim_blanks(sstfil.current));
  fsopen(unit, name, istfil.file_type);
  if (error_pending()) return false;
  std::vector<i64> copy;
  i64 used = 0;
  const bool found = read_first_entry_in_use(unit, 1, w[2], copy, used);
  unit_close(unit);
  if (error_pending()) return false;
  if (!found) return true;
  if (!rova3_records_fit(Ws(copy.data()), used)) {
    st2err(1643, "FSREAD", "WRONG TYPE OF FILE");
    return false;
  }
  // The words in use are copied; behind them the saved workspace is all
  // zero. Those words are cleared where the MAP or earlier work left
  // something, reading only pages in memory: words never written stay
  // untouched and unread, so the reload costs what the workspace uses, in
  // time and in memory, not its declared size.
  return take_over_words(copy, used, w, g);
}

}  // namespace vn
