// The user settings file ".vnrc" in the home folder, which keeps three
// options of the equilibrium calculation from one run to the next, and the
// services for outside programs: finding an executable on PATH, making a
// temporary file name and converting a PostScript plot file with
// Ghostscript.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The three settings, 40 characters each, 1-based in the order of
// kUserSettingKeys. They live for the life of the library.
struct UserSettingsBlock {
  std::array<std::string, 3> value{std::string("YES") + std::string(37, ' '),
                                   std::string("0") + std::string(39, ' '),
                                   std::string("YES") + std::string(37, ' ')};
  std::string& setting(i64 k) { return value[static_cast<std::size_t>(k - 1)]; }
  const std::string& use_global_minimization() const { return value[0]; }
  const std::string& global_test_interval() const { return value[1]; }
  const std::string& add_initial_equilibria() const { return value[2]; }
};
extern UserSettingsBlock user_settings;

// The global-minimisation settings, four words: the mode (0 or above in
// force, negative off; initially 1, the settings file stores 0 or -2), and
// a bit set of the classic map tracer (bit 1: a spinodal without a free
// composition set ends only the current line, and a failed global test at
// a node answers 5 instead of 2); the last two words are reserved. The
// settings file writes the mode; the global minimisation reads the block.
struct Roptim2Block {
  i64 mode = 1;
  i64 classic_map_bits = 0;
  i64 reserved[2] = {};
};
extern Roptim2Block roptim2;

// The keys of the settings, in the order of the file's lines.
inline constexpr std::array<std::string_view, 3> kUserSettingKeys = {
    "USE_GLOBAL_MINIMIZATION", "GLOBAL_TEST_INTERVAL", "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA"};

// text := the settings file's name "~/.vnrc", blank padded (cut to the
// text's size).
void vninfl(std::string& text);
// SET_VN_OPTIONS: reads the settings file when it exists, asks for the three
// settings on the command line (defaults: the current values) and writes the
// file. A file that cannot be written leaves the error set. The workspace is
// not used.
void vnsif(std::string& line, i64& pos, Ws rova3);
// Reads the settings file when it exists and applies the settings: the
// global-minimisation mode (roptim2.mode) and, in the ROVA-3 workspace,
// bits 6 and 13 of word 7 and the global test interval in word 8.
void vnrif(Ws rova3);

// Non-zero when the path is a regular file that the calling process may
// execute (the execute bit of owner, group or others, whichever applies).
// The path ends at a NUL character when it holds one.
i64 checkifexecutable(std::string_view path);
// Looks for an executable: a name holding "/" is resolved to its full path;
// any other name is tried in each folder of PATH in turn. Non-zero when
// found; `path` then holds the executable's path (it is replaced, not
// padded). The name ends at a NUL character when it holds one.
i64 findpathof(std::string& path, std::string_view name);
// name := a new unique name "vntmpfile-XXXXXX" in the private temporary
// folder of the process, followed by a NUL character and blanks (the file
// does not exist). All blanks when no name can be made or it does not fit.
void gettempname(std::string& name);
// Converts a PostScript plot file into an image or PDF file by running
// Ghostscript ("gs" on PATH): kind 1 png16, 2 bmp16, 3 pdfwrite, 4 jpeg,
// 5 tifflzw; size 1 to 3 the page size and resolution (842x595 at 72 dpi,
// twice, four times). Both names end at a NUL character when they hold one.
// Returns the wait status of the program (0 when it succeeded), -1 when it
// could not be started, and 0 when Ghostscript was not found; every failure
// also sets the error state.
i64 gsdumpimage(i64 kind, i64 size, std::string_view postscript_file,
                std::string_view output_file);

}  // namespace vn
