// Process services: process and wall-clock time, date, free memory, the
// Ctrl-C handler and the cancellation test that long calculations poll, the
// interrupt file of a graphical host, the console host's start-up flags, the
// shell command, the pause for the user and empty console hooks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// Global blocks.

// The interrupt file's full name, 512 characters, blank while none is set.
struct IntflgBlock {
  std::string text = std::string(512, ' ');
};
extern IntflgBlock intflg;

// One logical word: a cancellation is in progress.
struct CancellationStatusBlock {
  i64 flag = kFalse;
};
extern CancellationStatusBlock cancellation_status;

// The console number from the start-up flag "-N".
struct ConnrBlock {
  i64 number = 1;
};
extern ConnrBlock connr;

// ---------------------------------------------------------------------------
// Time and memory.

// User and system times of the process and its finished children, summed
// as seconds and as microseconds (the microsecond sum may exceed one
// million). Returns 0, or -1 (with a system message on standard error,
// outputs unchanged) when the usage cannot be read.
i64 crusag(i64& seconds, i64& microseconds);
// mode < 0: remembers the current process time as the start (seconds 0);
// otherwise seconds := process seconds since the start, rounded.
void syscpu(i64 mode, i64& seconds);
// mode < 0: limit := the current limit; otherwise the limit := limit.
// within := the process seconds since the start do not exceed the limit
// (120 seconds until changed).
void cpulim(i64 mode, i64& limit, bool& within);
void sysdat(i64& year, i64& month, i64& day);
void systim(i64& hour, i64& minute, i64& second);
// Wall-clock seconds of the system clock.
void get_time(double& seconds);
// Total, free, swap total and swap free memory in megabytes from
// "/proc/meminfo"; 0 for what cannot be read.
void sysgms(i64& total, i64& free, i64& swap_total, i64& swap_free);
void getmem(i64& total, i64& free, i64& swap_total, i64& swap_free);
// Free memory in megabytes, also returned in `free`.
i64 kzgfmm(i64& free);

// ---------------------------------------------------------------------------
// Ctrl-C and cancellation.

// Resets the Ctrl-C counter and installs the Ctrl-C handler (empty signal
// mask, interrupted system calls restarted). The handler counts presses; a
// second press with no reset between writes "Terminated by multiple C-c" on
// standard output and ends the process with status 0.
void bqscct();
// Restores the default action of the interrupt signal.
void bqucct();
// True when a Ctrl-C is pending.
bool killck();
// Sets the Ctrl-C counter to 0.
void killz();
// Reads at most one byte from a terminal on standard input without waiting
// and discards what else is waiting there: 1 for Ctrl-A or "a", else -1.
// Standard input that is not a terminal is not read (it holds the console's
// own input).
i64 ic1c();
// True when the current input unit is the default input unit (no macro file
// is being read).
bool chkdvt();
// The cancellation test polled by long loops: 1 to cancel (the flag is set
// and "The calculation is canceled" logged), 0 on the first call, -1 when
// nothing was seen. The first call decides whether keys and Ctrl-C are
// looked at (only when the console reads its default input then); the
// interrupt file is looked for at every call and deleted when seen. The
// argument is not used.
i64 kabort(std::string_view name = {});
// Stores the interrupt file's name, made absolute.
void set_interrupt_file(std::string_view name);
// When an interrupt file is named: exists := whether it exists; otherwise
// `exists` is left as it was.
void interrupt_file_exists(bool& exists);
void delete_interrupt_file();
void set_cancellation_in_progress(bool in_progress);
bool is_cancellation_in_progress();
// Clears the cancellation flag (set_cancellation_in_progress(false)).
void reset_cancellation();

// ---------------------------------------------------------------------------
// Console and process.

// Interprets a console host's start-up arguments (the first n of args):
// flags -E, -F file, -G 5|6, -I file, -L folder, -N number, -T folder and a
// bare file name. length/file_name receive the file to run (blank, 0 when
// none), working_folder the folder of "-L"; both texts keep their sizes.
void chkcif(i64& length, std::string& file_name, std::string& working_folder, i64 n,
            std::span<const std::string> args);
// Runs the command line through the system's shell; returns the shell's
// exit status (-1 when it did not end normally).
i64 comnd(std::string_view command);
// "Hit RETURN to continue" and one line read, unless pauses are off.
void tpause();
// Writes "FILE SYSTEM ERROR NO " and the number on the output unit.
void ermsg(i64 number);
// Listing output switch asked by the listers; always 0 here.
i64 ionoff(std::string_view name = {}, i64 = 0, i64 = 0);

namespace detail {
// Reads the four memory figures from a text in the form of "/proc/meminfo".
void read_meminfo(std::FILE* stream, i64& total, i64& free, i64& swap_total,
                  i64& swap_free);
// Makes the next kabort its first call again (the console's input is then
// looked at anew).
void reset_kabort();
}  // namespace detail

}  // namespace vn

extern "C" {
// C forms sharing the bodies above.
int crusag(std::int64_t* seconds, std::int64_t* microseconds);
void sysgms(std::int64_t* total, std::int64_t* free, std::int64_t* swap_total,
            std::int64_t* swap_free);
}
