// Set-up of the ROVA-3 workspace and of the result store at engine start:
// the workspace header, the break condition and the default store-file
// names. The equilibrium records and the store itself are made by the
// equilibrium and stepping modules.
#pragma once

#include "rez/data/packed_index.hpp"

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Header words of the ROVA-3 workspace given to the workspace manager.
inline constexpr i64 kRova3HeaderWords = 26;

// Initialises a ROVA-3 workspace of n words; words 7 and 8 (the option
// bits) keep their values, then the numerical defaults of pdft go into
// words 23 to 26, option bits 3, 4 and 12 are cleared and 5 and 9 set.
// Below 126 words: the workspace manager's "TOO SMALL WORKSPACE".
void qinit(i64 n, Ws w);

// The break conditions of stepping: three texts of 20 characters ("NONE"
// while no condition is set).
struct QbreakBlock {
  std::string text1 = std::string("NONE") + std::string(16, ' ');
  std::string text2 = std::string("NONE") + std::string(16, ' ');
  std::string text3 = std::string("NONE") + std::string(16, ' ');
};
extern QbreakBlock qbreak;
// Sets the first break-condition text to "NONE". The workspace is not used.
void cbrini(Ws w);

// Names of the result-store file: the current and the default name (256
// characters each) and the default extension.
struct SstfilBlock {
  std::string current = std::string(256, ' ');
  std::string default_name = std::string(256, ' ');
  std::string extension = "ROVA3";
};
extern SstfilBlock sstfil;
// Default names of the binary and ternary result files, 512 characters each.
struct BincdbBlock {
  std::string names[3] = {"BINARY", "GCURVE", "PFCURVE"};
};
struct TercdbBlock {
  std::string names[3] = {"ISOTHER", "MONOVAR", "LIQUIDUS"};
};
extern BincdbBlock bincdb;
extern TercdbBlock tercdb;
// Builds the default result-store file names in the folder ("/" added when
// missing): prefix, three-digit console number and the extension "ROVA3".
// A blank folder gives the process's private temporary folder.
void create_default_store_file_names(std::string_view folder);

}  // namespace vn

namespace vn {

// The ZUVO monitor flag: 4711 once a ROVA-3 entry has run; start-up sets it
// to 0.
struct P3dtlBlock {
  i64 flag = 4711;
};
extern P3dtlBlock p3dtl;

}  // namespace vn
