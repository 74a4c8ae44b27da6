// The console dialogue of the global minimiser's testing mode: the grid
// size and option asked for, or a grid file read, before the grid; a grid
// file written after it. What a grid file holds is up to the grid that
// reads or writes it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "support/types.hpp"

namespace vn {

// Unit the grid files are opened on.
inline constexpr i64 kGridFileUnit = 27;

// Reads the named grid file: true when the grid is taken from it (with
// mnrgpt and stic); false asks again (or ends the dialogue when an error
// is set).
using GridFileReader = std::function<bool(const std::string& name, i64& mnrgpt, i64& stic)>;
// Writes the grid to the named file: false asks again.
using GridFileWriter = std::function<bool(const std::string& name)>;

// Before the grid: the answers give mnrgpt and stic, or a grid file is
// read (from_file := true). End of input abandons the dialogue with an
// error.
void grid_settings_dialogue(i64& mnrgpt, i64& stic, bool& from_file, const GridFileReader& read);
// After the grid: offers to write a grid file.
void grid_save_dialogue(const GridFileWriter& write);
// An integer as read with I9: the first nine columns, blanks ignored.
std::optional<i64> read_i9(const std::string& text);

}  // namespace vn
