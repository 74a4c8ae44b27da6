/*
 * Keeps the table regtbl, which turns region names typed in post-processor commands into table
 * positions. updrnt empties the table and refills it from the store file through add_region_name.
 * listregions does that itself, while the searches, qregnm and the help routines use the table as
 * it stands, so updrnt has to run before them. rprsnt, regprs and regpre share find_region, which
 * looks just at entries of the current cell unless that cell is -1. Positions count from 1, and 0
 * means not found.
 */
#include "diffusion/post/region_names.hpp"

#include <algorithm>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/store_entry_check.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "diffusion/post/stored_records.hpp"
#include "plot/diffusion_store_file.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_file_entries.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

RegtblBlock regtbl;

namespace {

constexpr i64 kStoreList = 3;
// k counts from 1 to kRegionTableEntries; entry 2 starts at index 3 of the array.
i64* entry_words(i64 k) { return regtbl.entry_words.data() + (k - 1) * kRegionEntryWords; }

// Name part and cell number of an entry; cell kMissingInt when it has none.
void split_entry(std::string_view entry, std::string& name, i64& cell) {
  const std::size_t hash = entry.rfind('#');
  name = std::string(entry.substr(0, hash));
  cell = kMissingInt;
  if (hash == std::string_view::npos) return;
  // getint counts characters from 1 while hash counts from 0, so the first digit is at hash + 2:
  // in ALPHA#1 hash is 5 and the digit is character 7.
  i64 pos = static_cast<i64>(hash) + 2;
  i64 n = 0;
  getint(entry, pos, n);
  if (error_pending()) {
    // Text after "#" that is no number leaves the cell at kMissingInt; the error is cleared so
    // that a search over the table can go on.
    reserr();
    return;
  }
  cell = n;
}

void heading() {
  output_line("");
  output_line(" SELECT ONE OF :");
  output_line("");
}

void entries_from_column_7() {
  for (i64 k = 1; k <= regtbl.count; ++k) output_line(concat({"      ", region_table_entry(k)}));
}

}  // namespace

std::string region_table_entry(i64 k) {
  return std::string(trim_blanks(loadc(kRegionEntryChars, entry_words(k))));
}

void add_region_name(std::string_view name, i64 cell) {
  const std::string bare(trim_blanks(name));
  for (i64 k = 1; k <= regtbl.count; ++k) {
    std::string part;
    i64 number = 0;
    split_entry(region_table_entry(k), part, number);
    // The same name in two cells gives two entries; it is the pair of name and number that has to
    // be unique.
    if (part == bare && number == cell) return;
  }
  if (regtbl.count >= kRegionTableFilled) {
    st2err(1000, "UPDRNT", "TOO MANY REGIONS");
    return;
  }
  regtbl.count += 1;
  storc(kRegionEntryChars, entry_words(regtbl.count), concat({bare, "#", fmt_i(cell, 0)}));
}

void updrnt(Ws diffusion) {
  const i64 cell = regtbl.cell;
  // The reset clears the whole block, so the current cell is carried across it. The entries are
  // then blanked one by one because the block's default is zero words, not characters.
  regtbl = {};
  regtbl.cell = cell;
  for (i64 k = 1; k <= kRegionTableEntries; ++k) storc(kRegionEntryChars, entry_words(k), "");
  const std::string file(trim_blanks(vokfil.store_file));
  if (file == "NONE" || file.empty()) return;
  const i64 unit = vokfil.unit;
  unit_close(unit);
  fsopen(unit, file, kStoreFileType);
  if (error_pending()) {
    unit_close(unit);
    return;
  }
  // The last stored workspace holds every region the run created; it is
  // read into a scratch copy so that the live workspace and the records
  // that callers hold stay as they were.
  const i64 held = diffusion[freelist::kWorkspaceSize];
  const i64 capacity = held > 0 ? held : dws::kWords;
  std::vector<i64> copy;
  i64 used = 0;
  i64 mode = 2;
  i64 flag = 0;
  const bool read = read_entry_in_use(unit, kStoreList, mode, flag, capacity, copy, used);
  unit_close(unit);
  if (!read || error_pending()) return;
  const Ws w(copy.data(), static_cast<i64>(copy.size()));
  if (!diffusion_store_entry_fits(w, static_cast<i64>(copy.size()))) {
    st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
    return;
  }
  const i64 size = static_cast<i64>(copy.size());
  i64 walked = 0;
  for (const i64 e : chain<RegionNameEntry>(w, w[dws::kRegionNames])) {
    // A list entry out of the copy, or a list that loops, is a bad file.
    if (e + rname::kName + 2 > size || ++walked > size) {
      st2err(1640, "FSREAD", "FILE SYSTEM ERROR");
      return;
    }
    const RecordView<RegionNameEntry> entry(w, e);
    add_region_name(entry.text(rname::kName), entry[rname::kCell]);
    if (error_pending()) return;
  }
}

namespace {

// The search of rprsnt: the entry found and the match kind (2 exact, 1 a
// single abbreviation), 0 for none.
i64 find_region(const std::string& given, i64& kind) {
  kind = 0;
  const std::string text = to_upper(trim_blanks(given));
  if (text.empty()) return 0;
  const i64 current = regtbl.cell;
  std::string part = text;
  i64 wanted = kMissingInt;
  const std::size_t hash = text.find('#');
  if (hash != std::string::npos) {
    part = text.substr(0, hash);
    i64 pos = static_cast<i64>(hash) + 2;
    i64 n = 0;
    getint(text, pos, n);
    if (error_pending()) {
      reserr();
      return 0;
    }
    if (n != current) return 0;
    wanted = n;
  }
  i64 found = 0;
  i64 abbreviations = 0;
  for (i64 k = 1; k <= regtbl.count; ++k) {
    std::string entry_name;
    i64 cell = 0;
    split_entry(region_table_entry(k), entry_name, cell);
    if (current != -1 && cell != current) continue;
    if (entry_name == part && cell == wanted) {
      kind = 2;
      return k;
    }
    // A name typed without a number is counted here even when it is complete, because stored
    // entries carry a number: ALPHA finds ALPHA#1 with kind 1. Two entries that start alike bring
    // the count to 2, and the search ends with 0.
    if (wanted == kMissingInt && entry_name.starts_with(part)) {
      ++abbreviations;
      found = k;
    }
  }
  if (abbreviations != 1) return 0;
  kind = 1;
  return found;
}

}  // namespace

bool rprsnt(std::string& name, i64& index) {
  if (error_pending()) return false;
  index = 0;
  i64 kind = 0;
  const i64 found = find_region(name, kind);
  if (found == 0) return false;
  index = found;
  const std::string full = region_table_entry(found);
  // The name grows when the entry is longer and is padded when it is shorter, so the entry is not
  // cut: A typed in one character comes back as ALPHA#1 in seven.
  name = fixed_width(full, std::max(name.size(), full.size()));
  return true;
}

void regpre(std::string& name, i64& index, i64& kind) {
  // Unlike in rprsnt, a pending error is cleared here instead of ending the search.
  reserr();
  index = 0;
  const i64 found = find_region(name, kind);
  if (found == 0) {
    kind = 0;
    st2err(1000, "REGPRE", "AMBIGUOUS OR ILLEGAL REGION NAME");
    return;
  }
  index = found;
  const std::string full = region_table_entry(found);
  name = fixed_width(full, std::max(name.size(), full.size()));
}

void qregnm(i64 index, std::string& text) {
  if (index <= 0 || index > regtbl.count) {
    st2err(1000, "QREGNM", "INVALID REGION ID");
    return;
  }
  const std::string entry = region_table_entry(index);
  // The length of text on entry is the room the caller offers; it is tested before the copy, and
  // text stays unchanged on failure.
  if (text.size() < entry.size()) {
    st2err(1001, "QREGNM", "TOO SHORT PASSED STRING");
    return;
  }
  copy_to_width(text, entry);
}

void listregions(std::string& text, Ws diffusion) {
  // A rebuild that ends in an error still leads to output, made of the entries added before it.
  updrnt(diffusion);
  std::string all;
  for (i64 k = 1; k <= regtbl.count; ++k) {
    if (k > 1) all += ',';
    all += region_table_entry(k);
  }
  if (text.size() < all.size()) text.resize(all.size(), ' ');
  copy_to_width(text, all);
}

void regprs(std::string& name, i64& index) {
  if (!rprsnt(name, index)) st2err(1000, "REGPRS", "AMBIGUOUS OR ILLEGAL REGION NAME");
}

void rghlp1(std::string_view /*prompt*/, std::string& /*rest*/) {
  heading();
  entries_from_column_7();
  output_line("");
}

void rghlp2(std::string_view /*prompt*/, std::string& /*rest*/) {
  heading();
  output_line("      FIRST");
  output_line("      LAST");
  entries_from_column_7();
  output_line("");
}

}  // namespace vn
