#include "database/database_tables.hpp"

#include <algorithm>

#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

TdbwrkBlock tdbwrk;
TdbiiiBlock tdbiii;
TdbNameTable tdbnm1(kTdbMaxElements, kTdbElementWidth, &TdbiiiBlock::elements);
TdbNameTable tdbnm2(kTdbMaxSpecies, kTdbNameWidth, &TdbiiiBlock::species);
TdbNameTable tdbnm3(kTdbMaxPhases, kTdbNameWidth, &TdbiiiBlock::phases);
Tdbpk1Block tdbpk1;
Tdbpk2Block tdbpk2;
SublarBlock sublar;
TdbbphBlock tdbbph;
ClarsBlock clars;
LogevlBlock logevl;
TdblnoBlock tdblno;
TdbnlBlock tdbnl;

namespace {
// Bits 1 to 3 (the most significant) of a constituent entry.
constexpr i64 kSpeciesBits = (i64{1} << 61) - 1;
}  // namespace

i64 kspabs(i64& w) {
  // The most negative word has no absolute value; its flag bits go anyway.
  if (w < 0 && w != INT64_MIN) w = -w;
  return w & kSpeciesBits;
}

i64 tdbmaj(i64 x) { return x >= 0 ? (i64{1} << 62) : (i64{1} << 61); }

void tdb_reset_tables() {
  // The reference file of the tables given up is closed with them.
  const i64 file = tdbwrk[tdbh::kReferenceFile];
  if (file > 0 && file < kTdbWorkSize && tdbwrk[file] >= 6) unit_close(tdbwrk[file]);
  tdbiii = TdbiiiBlock{};
  Ws w = tdbwrk.ws();
  std::fill(tdbwrk.words, tdbwrk.words + kTdbReservedWords, 0);
  winit(kTdbWorkSize, kTdbReservedWords, w);
  for (i64 head : {tdbh::kFileTypeHead, tdbh::kActionHead, tdbh::kDefaultCommandHead,
                   tdbh::kInformationHead, tdbh::kRandomFileHead, tdbh::kAssessedHead,
                   tdbh::kOptionsHead}) {
    w[head] = -1;
    w[head + 1] = 0;
  }
  w[tdbh::kReferenceFile] = 0;
  w[tdbh::kSystemDefaultNumber] = 1;
  w[tdbh::kReferenceCount] = 0;
  tdblno.lines = 0;
  clars.count = 0;
  std::fill(clars.code.begin(), clars.code.end(), ' ');
  clear_table_block(tdbpk2);
  clear_table_block(tdbpk1);
}

void clear_table_words(i64* words, std::size_t count) {
  constexpr std::size_t kStretch = 512;  // the words of one page
  for (std::size_t at = 0; at < count; at += kStretch) {
    i64* const first = words + at;
    i64* const last = first + std::min(kStretch, count - at);
    if (std::any_of(first, last, [](i64 v) { return v != 0; })) std::fill(first, last, i64{0});
  }
}

void clear_table_block(Tdbpk1Block& block) {
  clear_table_words(block.element_records.data(), block.element_records.size());
  clear_table_words(block.species_records.data(), block.species_records.size());
  clear_table_words(block.phase_records.data(), block.phase_records.size());
}

void clear_table_block(Tdbpk2Block& block) {
  clear_table_words(block.element_marks.data(), block.element_marks.size());
  clear_table_words(block.species_marks.data(), block.species_marks.size());
}

}  // namespace vn
