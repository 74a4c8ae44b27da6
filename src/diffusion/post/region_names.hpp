// The region-name table through which post-processor commands name the
// regions of the stored time steps: each entry is a region's name, "#" and
// its cell number (ALPHA#1), built from the region-name list of the store
// file's last workspace; names may be abbreviated where that is unique.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kRegionTableEntries = 200;
inline constexpr i64 kRegionTableFilled = 199;  // at most this many are filled
inline constexpr i64 kRegionEntryChars = 24;
inline constexpr i64 kRegionEntryWords = 3;  // the 24 characters of an entry, packed
struct RegtblBlock {
  i64 count = 0;  // the entries filled
  std::array<i64, kRegionTableEntries * kRegionEntryWords> entry_words{};  // entry k from (k - 1) * 3
  i64 cell = 0;  // the current cell; -1 for any cell
};
extern RegtblBlock regtbl;

// Entry k of the table without trailing blanks.
std::string region_table_entry(i64 k);

// Rebuilds the table from the region-name list of the store file's last
// workspace (read into a scratch copy; the diffusion workspace is left as
// it was). Empty when the store file is "NONE". A 200th name: 1000 "TOO
// MANY REGIONS" (UPDRNT), the names before it kept.
void updrnt(Ws diffusion);
// Adds the entry name#cell unless the table holds it (the error above when
// it is full).
void add_region_name(std::string_view name, i64 cell);

// Whether `name` (abbreviated, optionally "#n") names one entry of the
// current cell; then `index` is its position and `name` the whole entry.
// False at once when an error is pending.
bool rprsnt(std::string& name, i64& index);
// rprsnt that fails with 1000 "AMBIGUOUS OR ILLEGAL REGION NAME" (REGPRS).
void regprs(std::string& name, i64& index);

// The same search with the match kind: 2 exact, 1 an abbreviation; every
// failure is 1000 "AMBIGUOUS OR ILLEGAL REGION NAME" (REGPRE).
void regpre(std::string& name, i64& index, i64& kind);
// Entry `index` into `text`: 1000 "INVALID REGION ID", 1001 "TOO SHORT
// PASSED STRING" (QREGNM).
void qregnm(i64 index, std::string& text);
// The table rebuilt from the store file, its entries joined by ",".
void listregions(std::string& text, Ws diffusion);

// Help of the region questions: " SELECT ONE OF :" and the entries;
// rghlp2 also offers FIRST and LAST.
void rghlp1(std::string_view prompt, std::string& rest);
void rghlp2(std::string_view prompt, std::string& rest);

}  // namespace vn
