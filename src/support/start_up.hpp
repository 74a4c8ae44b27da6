// Engine start-up and shut-down: fixing the folders, opening the log file,
// pointing the console's output and error units at it and creating every
// module workspace in a fixed order; the engine's own static workspaces;
// the stop routine for a host; the installation-folder fallback; small file
// and progress routines of the diffusion module; the version texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// Global blocks.

// True once the engine has been initialised; the programming and host
// interfaces clear it to force a fresh start.
struct XagainBlock {
  i64 initialised = kFalse;
};
extern XagainBlock xagain;

// Word 1 the trace output unit (0 = off), word 2 the stop-on-error flag.
using GdebugBlock = WordBlock<2>;
extern GdebugBlock gdebug;

// The output unit chosen at start-up (the log unit).
struct OutunBlock {
  i64 unit = 0;
};
extern OutunBlock outun;

// The engine's own workspaces that vninit hands to vninitall (zero-filled
// static storage, sizes in 8-byte words):
//   p3pwrk  ROVA-3 in words 1..5,000,000, REZ in words 5,000,001..13,000,000
//   vokpar  the diffusion workspace
//   vokstp  the second record workspace
//   pstwrk  the DIRI workspace
//   vndata  words 1..40,000 a workspace of the post-processors and the
//           diffusion module; support workspace 1 from word 40,001 (1,000),
//           RURIDE from word 41,001 (3,000), support workspace 2 from word
//           44,001 (500)
inline constexpr i64 kRova3Words = 5'000'000;
inline constexpr i64 kRezWords = 8'000'000;
inline constexpr i64 kDiffusionWords = 1'600'000;
inline constexpr i64 kSecondRecordWords = 200'000;
inline constexpr i64 kDiriWords = 40'000;
inline constexpr i64 kSupport1Words = 1'000;
inline constexpr i64 kRurideWords = 3'000;
inline constexpr i64 kSupport2Words = 500;
using P3pwrkBlock = WordBlock<kRova3Words + kRezWords>;
using VokparBlock = WordBlock<kDiffusionWords>;
using VokstpBlock = WordBlock<kSecondRecordWords>;
using PstwrkBlock = WordBlock<kDiriWords>;
using VndataBlock = WordBlock<44'500>;
extern P3pwrkBlock p3pwrk;
extern VokparBlock vokpar;
extern VokstpBlock vokstp;
extern PstwrkBlock pstwrk;
extern VndataBlock vndata;

// ---------------------------------------------------------------------------
// Start-up and shut-down.

// Brings the engine up. Log folder and database folder may be blank; the
// log flag false sends all output to the null device. The workspaces come
// in (workspace, size) pairs. Failures are left in the error state; when no
// log file can be opened the workspaces are not initialised.
void vninitall(std::string_view log_folder, std::string_view database_folder, bool log_flag,
               Ws support1, i64 support1_size, Ws diffusion, i64 diffusion_size, Ws rova3,
               i64 rova3_size, Ws rez, i64 rez_size, Ws diri, i64 diri_size, Ws ruride,
               i64 ruride_size, Ws second_record, i64 second_record_size, Ws support2,
               i64 support2_size);
// Sets the default plot device (12) and brings the engine up with its own
// static workspaces.
void vninit(std::string_view log_folder, std::string_view database_folder, bool log_flag);
// Tells the Java side to prepare for exit and ends the process normally.
[[noreturn]] void cfstop();

// Derives VNPATH from the greatest-named VN..._HOME variable when no
// environment entry mentions VNPATH. Returns 0, or -1 when nothing was
// found.
i64 fix_vnpath();
// Position (from 0) of the first occurrence of pattern in text, or -1.
i64 find_string_in_string(const char* text, const char* pattern);
// True when the name begins with "VN" and its first "_HOME" ends it.
bool is_vn_home_string(const char* name);

// Version texts, copied into the caller's text (cut or blank padded):
// link date and time (19 characters "dd-mm-yyyy hh:mm:ss"), the
// operating-system name, the source revision (5 characters) and the
// compiler (29 characters).
void lnkdat(std::string& out);
void osname(std::string& out);
void svnver(std::string& out);
void cmpver(std::string& out);

// Progress line: carriage return, text, carriage return, no line feed, so
// that successive calls overwrite one screen line.
void txtell(std::string_view text);
// Opens a file of the diffusion module as a new file, else as an old one;
// when both fail the error is reported and left set.
void dpafil(i64 unit, std::string_view name);
// Opens a file (code 2, status unknown) unless the unit is the console's
// output unit.
void dpopen(i64 unit, std::string_view name);
// Closes the log (the output unit).
void cfcloselog();
// Initialises the diffusion workspace (50 header words).
void dpfini(i64 n, Ws w);
void mbini(i64 n, Ws w);
// Does nothing.
void traceit();

}  // namespace vn

extern "C" {
// C form of fix_vnpath, sharing its body.
int fix_vnpath();
}
