// Workspace save files: a direct-access file of 512-word records holding up
// to five lists of saved workspaces. Record 1 begins with the file header
// (file-type code, 512, next free record, then first entry, last entry and
// read cursor of each list, two zeros); each entry is a header record (next
// entry, flag, records reserved, N words stored) followed by its words. The
// Java side's serialised state is kept as a further entry of a list.
//
// Everything read from a file is checked against the file and the receiving
// workspace (sizes, counts, record addresses) before it is used: a damaged
// file gives 1640 "FILE SYSTEM ERROR" or 1644 "TOO LARGE WORKSPACE" and the
// receiving workspace is left as it was.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kSaveRecordWords = 512;

// The headers last read or written.
struct FsfileBlock {
  std::array<i64, 20> file_header{};
  std::array<i64, 20> entry_header{};
  // The file's type code, its first header word.
  i64& file_type() { return file_header[0]; }
  // The first entry of list k (1-5), 0 when the list is empty.
  i64 first_entry(i64 list) const { return file_header[static_cast<std::size_t>(3 * list)]; }
  // The entry after the last one read, its header's first word.
  i64 next_entry() const { return entry_header[0]; }
};
extern FsfileBlock fsfile;
// 4711 after fsopen read a header of the right layout, 0 after one that
// could not be read.
struct HavsavBlock {
  i64 flag = 0;
};
extern HavsavBlock havsav;

// Creates (or overwrites) the file with a header record only; the unit is
// closed again.
void fsinit(i64 unit, std::string_view name, i64 type_code);
// Opens an existing file on the unit and reads its header (1643 "WRONG TYPE
// OF FILE", or "..., PROBABLY 32BIT FILE" for a header of 4-byte integers).
void fsopen(i64 unit, std::string_view name, i64 type_code);
// Appends the workspace as a new entry of list |list| (1 to 5); a negative
// list number reserves room after the workspace's whole size.
void fsaddw(i64 unit, i64 list, Ws w);
// Rewrites an entry (list below 0: the list's first entry) with the
// workspace; flag above 0 marks it 1.
void fswrit(i64 unit, i64 list, i64& entry, i64 flag, Ws w);
// Reads an entry of the list into the target of `capacity` words: mode 0
// the first entry, 1 the one at the read cursor, other values the last;
// mode comes back 1, or -1 when no entry is left. Entries flagged 2 are
// skipped.
void fsread(i64 unit, i64 list, i64& mode, i64& entry, i64& flag, i64 capacity, Ws target);

// Reads the first entry of the list into a checked scratch copy of
// `capacity` words (see fsread) without writing the file: the read position
// behind the entry is kept in memory for this unit and list until the next
// fsopen or fsinit on the unit, so a file that is only read stays as it
// was, byte for byte; `used` receives the words the copy uses. False without an error when the
// list has no entry, false with the error set when the read fails.
// `entry`, when given, receives the entry's record number (0 when none was
// read).
bool read_first_entry_copy(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used,
                           i64* entry = nullptr);
// read_first_entry_copy without the words behind those in use: `copy`
// holds at least the `used` words (the saved ones), checked as a workspace
// of `capacity` words.
bool read_first_entry_in_use(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used);
// read_next_entry_copy without the words behind those in use, as
// read_first_entry_in_use.
bool read_next_entry_in_use(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used);
// The same as read_first_entry_copy for the entry after the one that a copy
// reader read last from this unit and list (without such a read: the file's
// read cursor).
bool read_next_entry_copy(i64 unit, i64 list, i64 capacity, std::vector<i64>& copy, i64& used,
                          i64* entry = nullptr);

// The Java side's state as a workspace and back (see the file comment of
// bridge.hpp), saved after / restored from the last entry of a list.
void save_state_from_vez6(i64 unit, i64 list);
i64 get_vez6_workspace_size(i64 unit, i64 list);
// The Java side's serialised state as a workspace: its word 2 holds its
// length in words, word 3 the record of the state's bytes and word 4 their
// number (0 while the engine's own system serves alone). Defined with the
// save files.
void getstateasworkspace(std::vector<i64>& state, i64 mode);
// Hands a serialised state (a workspace of state.size() words) to the Java
// side.
void setstatefromworkspace(std::span<const i64> state);
// Reads the state kept in the list of a save file and hands it to the
// Java side (nothing while the engine's own system serves alone).
void restore_state_to_vez6(i64 unit, i64 list);

// The Java side may write its state into the file itself. fsges6begin
// appends a placeholder entry (an empty workspace of 100 words) to the
// list; fsges6loc gives the byte position (from 1) at which the data of the
// list's last entry start (-1 with 1648 when the list has no entry after
// its first, -1 with 1650 when the header cannot be read); fsges6end
// completes the placeholder once `bytes` bytes are written there. The
// placeholder must still be the file's last entry and the bytes must be in
// the file.
void fsges6begin(i64 unit, i64 list);
i64 fsges6loc(i64 unit, i64 list);
void fsges6end(i64 unit, i64 list, i64 bytes);
// The list's state entry, its last when that is not its first: record,
// words stored and records reserved; all 0 when there is none.
void find_vez6_data_in_file(i64 unit, i64 list, i64& entry, i64& length, i64& reserved);
// Saves the Java side's state after the list, rewriting the state entry in
// place when it reserves enough records, else appending a new one.
void save_vez6_state_in_ruride(i64 unit, i64 list);
// Rewrites a state entry in place with the workspace; its old words are
// cleared first. The words must fit the entry's records.
void overwrite_vez6_data_in_par(i64 unit, i64 list, i64 entry, i64 needed, Ws w);

// The ROVA-3 workspace (list 1) and the REZ workspace (list 2, the Java
// side's state after it) saved to and read back from the result-store
// file named in sstfil.
void qtwrit(Ws w, Ws g);
void qtread(Ws w, Ws g);

}  // namespace vn
