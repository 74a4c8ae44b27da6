#include "zuvo/stepmap/scheil_data_blocks.hpp"

#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// The word that links to the record at `loc` (header word 5 or the
// previous record's word 1).
i64 link_to(i64 loc, Ws w) {
  i64 link = r3h::kSettings;
  while (w[link] != loc) link = w[link];
  return link;
}

}  // namespace

void replace_scheil_block(i64 type, const std::vector<i64>& body, Ws w) {
  i64 loc = 0;
  i64 link = 0;
  i64 next = 0;
  if (finddata(loc, type, w)) {
    link = link_to(loc, w);
    next = w[loc];
    // Unlinked before the release, so that no failure after it leaves a
    // freed block in the chain.
    w[link] = next;
    wrels(loc, w[loc + stw::kLength] + stw::kValues, w);
    if (error_pending()) return;
  } else {
    link = loc;  // the last record of the chain, or header word 5
    next = 0;
  }
  i64 rec = 0;
  wtake(rec, static_cast<i64>(body.size()) + stw::kValues, w);
  if (error_pending()) return;
  w[rec] = next;
  w[rec + stw::kKey] = type;
  w[rec + stw::kLength] = static_cast<i64>(body.size());
  for (std::size_t k = 0; k < body.size(); ++k)
    w[rec + stw::kValues + static_cast<i64>(k)] = body[k];
  w[link] = rec;
}

namespace {

// The block of the type: its index, 0 when there is none, -1 when it does
// not lie inside the workspace or its body is shorter than least_body.
i64 locate_scheil_block(i64 type, i64 least_body, Ws w) {
  i64 loc = 0;
  if (!finddata(loc, type, w)) return 0;
  const i64 size = w[freelist::kWorkspaceSize];
  const i64 body = w[loc + stw::kLength];
  if (body < least_body || body > size || loc > size - stw::kLength - body) return -1;
  return loc;
}

i64 least_body(i64 type) { return type == kScheilAveragedDataBlock ? 2 : 1; }

}  // namespace

i64 find_scheil_block(i64 type, i64 least_body, std::string_view routine, Ws w) {
  const i64 loc = locate_scheil_block(type, least_body, w);
  if (loc < 0) {
    st2err(7899, routine, "Damaged Scheil data block in the workspace");
    return 0;
  }
  return loc;
}

bool scheil_block_counts_fit(i64 type, i64 loc, Ws w) {
  const i64 body = w[loc + stw::kLength];
  const i64 n = w[loc + scheilw::kEntries];
  if (type == kScheilFinalPhasesBlock) return n >= 1 && n <= body && body == 2 * n + 1;
  if (type == kScheilTemperaturesBlock) {
    return n >= 1 && n <= kScheilTemperatureKeys && body == 4 * n + 1;
  }
  const i64 v = w[loc + scheilw::kVariables];
  const i64 p = w[loc + scheilw::kPoints];
  return v >= 1 && p >= 0 && v <= body && p <= body && (3 + p) <= (body - 2) / v &&
         (3 + p) * v + 2 == body;
}

bool scheil_blocks_fit(Ws w) {
  for (const i64 type :
       {kScheilAveragedDataBlock, kScheilFinalPhasesBlock, kScheilTemperaturesBlock}) {
    const i64 loc = locate_scheil_block(type, least_body(type), w);
    if (loc < 0 || (loc > 0 && !scheil_block_counts_fit(type, loc, w))) return false;
  }
  return true;
}

}  // namespace vn
