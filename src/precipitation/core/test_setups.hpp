// Fixed test settings that a host may put on every precipitate class of a
// set-up before a run, and the dump and reload of one class's size
// distribution through two text files in the working directory.
#pragma once

#include "support/types.hpp"

namespace vn {

// The text files of the size-distribution dump: the frequencies on unit
// 111 and the count and the sizes on unit 112, one value a line. The names
// are relative ones, in the working directory.
inline constexpr i64 kFrequencyFileUnit = 111;
inline constexpr i64 kSizeFileUnit = 112;
inline constexpr const char* kFrequencyFile = "C:\\TESTIPSD\\PSDOUT.TXT";
inline constexpr const char* kSizeFile = "C:\\TESTIPSD\\SZEOUT.TXT";

// Errors of the dump files (routine TESTIPSD or WRTIPSD).
inline constexpr i64 kTestFileNotOpened = 2116;
inline constexpr i64 kTestFileUnreadable = 2117;
inline constexpr i64 kTestSizeCountOutOfRange = 2118;

// Every class: growth model 5 (testmupu); interface condition
// paraequilibrium (testpara) or NPLE (testnple) for bulk classes and
// orthoequilibrium for the others; a fixed four-element initial
// composition taken as given (testipc).
void testmupu(i64 root, Ws w);
void testpara(i64 root, Ws w);
void testnple(i64 root, Ws w);
void testipc(i64 root, Ws w);
// Every class gets the initial size distribution read from the two files:
// n (1 .. 998) intervals, their n + 1 boundaries ascending and the
// frequencies normalised to sum 1. A file that cannot be opened or read, a
// count out of range or frequencies without a positive sum set an error
// and change no class.
void testipsd(i64 root, Ws w);
// Writes the size distribution of the class-state record: the number of
// size classes, the upper boundary of the largest class and the lower
// boundary of every class (descending) into the size file, and every
// class's number of particles into the frequency file.
void wrtipsd(i64 state, Ws w);

}  // namespace vn
