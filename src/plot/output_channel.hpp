// The output channel behind the drivers' buffer: the standard output, a
// file, a print command, a printer queue or a pipe into Ghostscript, chosen
// by the plot-file name. Outside programs are started with an argument
// vector (never through a shell), Ghostscript always with -dSAFER, and a
// program that is missing or ends early is reported through the error
// state instead of a SIGPIPE.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/support.hpp"

namespace vn {

// Error codes of the channel (routine names CFOPN, CFPRTF, CFCLS).
inline constexpr i64 kChannelOpenError = 1760;
inline constexpr i64 kChannelWriteError = 1761;
inline constexpr i64 kChannelProgramError = 1762;

// Opens the channel for a NUL-ended name; false (error state set) when the
// file cannot be created or the program cannot be started.
bool cfopn(std::string_view name);
// Makes the standard output (unit 6) the channel.
void ciosto();
// Writes one byte to the channel.
void cfprtf(char c);
// Finishes the channel: flush, close a file, prompt and wait for a
// Ghostscript pipe, then wait for a program to end.
void cfcls();

// Cuts a NUL-ended name at its last ".".
void removeSuffix(std::string& name);
// The argument vectors the name stands for (empty when it is none).
std::vector<std::string> is_gs_cmd(std::string_view name);
std::vector<std::string> is_print_cmd(std::string_view name);
// The printer's name when the name is a plain printer name found in the
// printer list or the System V printer folder, else empty.
std::string is_printer(std::string_view name);
std::string read_printcap(std::string_view name);
std::string test_if_printer(std::string_view name);
// Reads until the delimiter has just been read (or the end of the stream).
void readto(std::FILE* stream, std::string& buffer, std::string_view delimiter);
// The login name of the process's user; empty when there is none.
std::string getusername();

// Channel state: ip 1 for a pipe, igs 1 for a pipe into Ghostscript.
struct ChannelState {
  i64 ip = 0;
  i64 igs = 0;
};
extern ChannelState plot_channel;

}  // namespace vn
