#include "database/database_tables.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>

#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

TdbwrkBlock tdbwrk;
TdbiiiBlock tdbiii;
TdbNameTable tdbnm1(kTdbMaxElements, kTdbElementWidth, &TdbiiiBlock::elements);
TdbNameTable tdbnm2(kTdbMaxSpecies, kTdbNameWidth, &TdbiiiBlock::species);
TdbNameTable tdbnm3(kTdbMaxPhases, kTdbNameWidth, &TdbiiiBlock::phases);

namespace {

// The pages of the two mark and pointer blocks, which live in mappings of
// their own (see block_in_own_pages).
struct OwnPages {
  const std::byte* first = nullptr;
  const std::byte* last = nullptr;
};
OwnPages own_pages[2];
std::size_t registered_blocks = 0;

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// A table block in zero pages of its own: sized for the largest databases,
// it takes memory only in the pages a database writes, and clearing it
// gives those pages back (clear_table_words) instead of reading every word.
// The blocks are aggregates of words, whose zero bytes are their cleared
// state; static storage is the fallback when no mapping can be made.
template <class Block>
Block& block_in_own_pages() {
  static_assert(std::is_aggregate_v<Block> && std::is_trivially_destructible_v<Block>);
  const std::size_t page = page_size();
  const std::size_t bytes = (sizeof(Block) + page - 1) / page * page;
  void* const pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED || registered_blocks >= std::size(own_pages)) {
    static Block fallback;
    return fallback;
  }
  const auto* first = static_cast<const std::byte*>(pages);
  own_pages[registered_blocks++] = {first, first + bytes};
  return *std::launder(static_cast<Block*>(pages));
}

// Sets the words to zero, writing only the stretches that are not zero.
void clear_stretches(i64* words, std::size_t count) {
  constexpr std::size_t kStretch = 512;  // the words of one page
  for (std::size_t at = 0; at < count; at += kStretch) {
    i64* const first = words + at;
    i64* const last = first + std::min(kStretch, count - at);
    if (std::any_of(first, last, [](i64 v) { return v != 0; })) std::fill(first, last, i64{0});
  }
}

}  // namespace

Tdbpk1Block& tdbpk1 = block_in_own_pages<Tdbpk1Block>();
Tdbpk2Block& tdbpk2 = block_in_own_pages<Tdbpk2Block>();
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
  const auto* first = reinterpret_cast<const std::byte*>(words);
  const auto* last = reinterpret_cast<const std::byte*>(words + count);
  for (std::size_t k = 0; k < registered_blocks; ++k) {
    if (first < own_pages[k].first || last > own_pages[k].last) continue;
    // The whole pages of the words are given back, to come back as zero
    // pages when next used; the words before and after them are cleared.
    const std::size_t page = page_size();
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    const auto end = reinterpret_cast<std::uintptr_t>(last);
    const std::uintptr_t whole_first = (address + page - 1) / page * page;
    const std::uintptr_t whole_last = end / page * page;
    if (whole_first >= whole_last) break;
    if (::madvise(reinterpret_cast<void*>(whole_first), whole_last - whole_first, MADV_DONTNEED) != 0) break;
    clear_stretches(words, (whole_first - address) / sizeof(i64));
    clear_stretches(reinterpret_cast<i64*>(whole_last), (end - whole_last) / sizeof(i64));
    return;
  }
  clear_stretches(words, count);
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
