// Saving time records to the result file: the whole workspace on every
// save, or the records that the keep rule selects collected into a saved
// block that is appended when it is full or at a final save; then the
// workspace is compacted to its newest record. And the start of the next
// file of a numbered series.
#include <new>
#include <string>

#include "precipitation/core/core.hpp"
#include "precipitation/core/results.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

SavedTimeRecords tksave_block;
SavedTimeRecords tksavect_block;

Ws SavedTimeRecords::image() {
  if (words.empty()) {
    try {
      words.assign(static_cast<std::size_t>(kPrecipitationWords), 0);
    } catch (const std::bad_alloc&) {
      st2err(1006, "TKSAVE", "NO SPACE AVAILABLE FOR A SAVED BLOCK");
      return Ws();
    }
  }
  return Ws(words.data(), kPrecipitationWords);
}

void drop_unsaved_records() {
  tksave_block.fill = 0;
  tksavect_block.fill = 0;
}

namespace {

constexpr i64 kFinalSave = 1;
// A saved block whose fill mark passes this is appended at once.
constexpr i64 kFullBlock = 500'000;
constexpr std::size_t kNameWidth = 256;

// What the records go through: the saved block, and the compaction that
// follows the save.
using Compaction = void (*)(i64 root, i64& state, Ws w);

// Appends the saved block and marks it empty; false (the error set, the
// block kept) when the append failed.
bool append_block(i64 kind, SavedTimeRecords& saved, Ws block, Ws rova3, Ws rez) {
  tkaddw(kind, rova3, rez, block);
  if (error_pending()) return false;
  saved.fill = 0;
  return true;
}

// A failed append or copy returns with the error set before the
// compaction: the records it would drop are then still in the workspace.
void save(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w, SavedTimeRecords& saved,
          Compaction compact, SaveKind keeping = SaveKind::kOrdinary) {
  if (i64(condition_of(root, w)[pcond::kCompaction]) <= 0) {
    tkaddw(kind, rova3, rez, w);
    if (error_pending()) return;
  } else {
    const Ws block = saved.image();
    if (!block) return;
    if (saved.fill != 0 && !is_true(enghfree(root, state, saved.fill, w, block, keeping))) {
      if (!append_block(kind, saved, block, rova3, rez)) return;
    }
    deltims3(root, state, saved.fill, w, block, keeping);
    if (error_pending()) return;
    if (kind == kFinalSave || saved.fill > kFullBlock) {
      if (!append_block(kind, saved, block, rova3, rez)) return;
    }
  }
  compact(root, state, w);
}

}  // namespace

void tksave(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w) {
  save(kind, root, state, rova3, rez, w, tksave_block, tkmove);
}

void tksave_end(i64 root, i64& state, Ws rova3, Ws rez, Ws w) {
  save(kFinalSave, root, state, rova3, rez, w, tksave_block, tkmove, SaveKind::kFinal);
}

void tksavect(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w) {
  save(kind, root, state, rova3, rez, w, tksavect_block, tkmovect);
}

void tksavttt(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w) {
  tksavect(kind, root, state, rova3, rez, w);
  if (error_pending()) return;
  tkaddwtt(kind, rova3, rez, w);
}

void tkfilebreak(i64& state, i64 /*unused*/, i64 series, Ws rova3, Ws rez, Ws w) {
  tksave(kFinalSave, w[kRootWord], state, rova3, rez, w);
  if (error_pending()) return;
  tkwio.result_file = fixed_width(series_file_name(series), kNameWidth);
  tkfini();
  if (error_pending()) return;
  tkaddw(3, rova3, rez, w);
}

void printprof(i64 /*root*/, i64 /*state*/, Ws /*w*/) {}

}  // namespace vn
