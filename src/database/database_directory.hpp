// The database directory: the list of databases read from "vn_initd.tdb" in
// the database folder, with the user entry "USER" last, the default and
// current database numbers, reading a database choice from a text, and the
// paths of database files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/blank_text_table.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kTdbListCapacity = 1000;

struct Tdbbo1Block {
  // Before the directory is read: the capacity; afterwards the number of
  // entries, the user entry included.
  i64 count = 0;
  i64 default_index = 0;
  BlankTextTable short_name{kTdbListCapacity, 8};
  BlankTextTable description{kTdbListCapacity, 256};
  BlankTextTable path{kTdbListCapacity, 512};
  // Whether the data read so far can be used by the Java-side Gibbs energy
  // system (a logical word).
  i64 compatible = kFalse;

  std::string& name_of(i64 k) { return short_name[k]; }
  std::string& description_of(i64 k) { return description[k]; }
  std::string& path_of(i64 k) { return path[k]; }
};
extern Tdbbo1Block tdbbo1;

// Reads the directory file into tdbbo1 (the caller first stores the
// capacity in its count). Error 1001 when there is no directory file.
void tdbset();
// Reads a database choice (a number, else an abbreviated short name) after
// pos: the number for 1..count, -1 for a number beyond count, else what was
// read (0 no match, negative ambiguous). Never leaves an error set.
i64 tdbdco(std::string_view text, i64& pos);
// Asks "Database name:" and returns the short name of the listed database
// answered (the last listed one when the answer names none).
std::string tdbsaa(std::string& text, i64& pos);

void set_default_database_index(i64 n);
i64 get_default_database_index();
// With a preferred Gibbs energy system other than the engine's own and no
// directory read yet: reads it and records the database of that name as
// the current one without opening it.
void set_current_database_index(std::string_view name);

bool is_vez6_database(i64 n);
bool requires_vez6_database();
// Whether the Java side supports the database (folder, short name, file).
bool java_is_database_supported(std::string_view folder, std::string_view name,
                                std::string_view file);

// The path field of a directory record after pos (a quoted path may hold
// blanks); pos moves past it. Error 7906 for an unmatched quote.
std::string find_path_in_init_file(std::string_view record, i64& pos);
// Full path of a database-related file: the name when it exists, else in
// the database folder when it exists there, else in the current folder.
std::string find_dependent_file(std::string_view name);

}  // namespace vn
