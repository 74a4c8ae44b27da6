// Units of measure of the programming interface and its workspace files:
// REZ workspace files and ROVA3 save files.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Unit names (5 characters) of temperature, pressure, energy, mass and
// volume; no names before the first system is made ready.
struct CsuBlock {
  std::array<std::string, 5> name{};
};
CsuBlock& csu();
// Factors of pressure, energy, mass and volume: a value in the caller's
// unit times the factor is the value in the internal unit (Pa, J, g, m3).
struct VsuBlock {
  std::array<double, 4> factor{};
};
VsuBlock& vsu();

// Default units K, PA, J, KG, M3. The workspaces are not used.
void qinisu(Ws rez, Ws rova3);
// Sets the unit of a quantity (names matched with case ignored and
// abbreviations allowed). Errors, written: 1200 "NO SUCH QUANTITY!", 1100
// "NO SUCH UNIT!" (KZSSU); nothing changes then.
void kzssu(std::string_view quantity, std::string_view unit, Ws rez, Ws rova3);
void kzgsu(std::string_view quantity, std::string& unit, Ws rez, Ws rova3);

// Loads a REZ workspace file (".DUZ5" added to a name without ".") and
// sets ROVA-3 up for it. The file is read and checked aside: a file that
// cannot be read, or of another workspace version, leaves the REZ
// workspace as it was (9999 through bruerr).
void kzrfil(std::string_view file, Ws rez, Ws rova3);
// Writes the REZ workspace (default extension "DUZ5"); 1200 "NO FILENAME".
void kzsfil(std::string_view file, Ws rez, Ws rova3);
// Writes a ROVA3 save file (ROVA-3 workspace, then REZ) and makes it the
// current and default store file; the name ends at its first blank.
void kzsp3f(std::string_view file, Ws rez, Ws rova3);

}  // namespace vn
