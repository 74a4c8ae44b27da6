// The engine's own workspaces, which the console host's start-up (vninit)
// hands to the engine and which the console monitors then work on. Each
// block is reached through its accessor; words are numbered from 1 as in
// every workspace (sizes in 8-byte words):
//   p3pwrk()  ROVA-3 in words 1..5,000,000, REZ in words 5,000,001..13,000,000
//   vokpar()  the diffusion workspace
//   vokstp()  the second record workspace
//   pstwrk()  the DIRI workspace
//   vndata()  words 1..40,000 a workspace of the post-processors and the
//             diffusion module; support workspace 1 from word 40,001 (1,000
//             words), RURIDE from word 41,001 (3,000), support workspace 2
//             from word 44,001 (500)
//   snurre()  the diffusion module's scratch: the large scratch workspace in
//             words 1..400,000, the small one from word 400,001 (40,000)
//
// The storage of a block is reserved on the first call of its accessor and
// kept for the life of the process: its words read 0 until written, and
// only the pages that are written take memory, so a program pays for what
// it uses rather than for the whole 13 million words of p3pwrk. A block
// that cannot be reserved gives an empty view (Ws() tests false); the next
// call tries again.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kRova3Words = 5'000'000;
inline constexpr i64 kRezWords = 8'000'000;
inline constexpr i64 kDiffusionWords = 1'600'000;
inline constexpr i64 kSecondRecordWords = 200'000;
inline constexpr i64 kDiriWords = 40'000;
inline constexpr i64 kPostWords = 40'000;
inline constexpr i64 kSupport1Words = 1'000;
inline constexpr i64 kRurideWords = 3'000;
inline constexpr i64 kSupport2Words = 500;
inline constexpr i64 kLargeScratchWords = 400'000;
inline constexpr i64 kSmallScratchWords = 40'000;

// Sizes of the blocks.
inline constexpr i64 kP3pwrkWords = kRova3Words + kRezWords;
inline constexpr i64 kVndataWords = kPostWords + kSupport1Words + kRurideWords + kSupport2Words;
inline constexpr i64 kSnurreWords = kLargeScratchWords + kSmallScratchWords;

// First words of the workspaces that share a block.
inline constexpr i64 kRezFirstWord = kRova3Words + 1;
inline constexpr i64 kSupport1FirstWord = kPostWords + 1;
inline constexpr i64 kRurideFirstWord = kSupport1FirstWord + kSupport1Words;
inline constexpr i64 kSupport2FirstWord = kRurideFirstWord + kRurideWords;
inline constexpr i64 kSmallScratchFirstWord = kLargeScratchWords + 1;

Ws p3pwrk();
Ws vokpar();
Ws vokstp();
Ws pstwrk();
Ws vndata();
Ws snurre();
// The two parts of snurre as workspaces of their own.
inline Ws large_scratch() { return snurre().part(1, kLargeScratchWords); }
inline Ws small_scratch() { return snurre().part(kSmallScratchFirstWord, kSmallScratchWords); }

}  // namespace vn
