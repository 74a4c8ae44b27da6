// The classification of a phase record's constituents that the
// u-fraction and site-fraction conversions need, kept in global blocks for
// one REZ phase at a time (key: dphd00 word 7; -4711 invalidates it).
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kConversionCacheInvalid = -4711;
inline constexpr i64 kConversionConstituents = 80;
inline constexpr i64 kConversionSublattices = 5;
inline constexpr i64 kZeroVolumeFirstSublattice = 5;

// Words 1-5: per sublattice the site-record ratio (sites over the
// substitutional sites); word 6: phase-record word 12; word 7 the key.
struct Dphd00Block {
  RealBlock<6> r;
  i64 key = 0;
};
extern Dphd00Block dphd00;
// Word 3: the number of dependent constituents.
using Dphd01Block = WordBlock<3>;
extern Dphd01Block dphd01;
// Independent constituents: words 1-80 running numbers, 81-160 sublattices,
// 161-240 species.
using Dphd02Block = WordBlock<240>;
extern Dphd02Block dphd02;
// Words 1-5: running numbers of the zero-volume constituents of sublattice
// 1; dependent constituent k in words 5+k (running number, -1 after the
// last), 85+k (sublattice), 165+k (species).
using Dy2u1Block = WordBlock<245>;
extern Dy2u1Block dy2u1;
// Word 1 site records, 2 independent constituents, 3 zero-volume
// constituents of sublattice 1, 4 running number of a zero-volume vacancy.
using Dy2u2Block = WordBlock<4>;
extern Dy2u2Block dy2u2;
// The number of substitutional sites.
struct Dy2u3Block {
  double sites = 0.0;
};
extern Dy2u3Block dy2u3;
// Word 1: -1 for one sublattice holding a zero-volume constituent; word 2:
// -1 when a sublattice mixes zero-volume and other constituents.
using Dy2u4Block = WordBlock<2>;
extern Dy2u4Block dy2u4;

// Makes the cache describe REZ phase iph from the phase record named by
// main-record word 1 (returned in lapout). Fatal stops "UPDY2U: BAD PHASE
// POINTER" and "UPDY2U: LDD=0"; a phase beyond the lists' room: error 1000
// "PHASE TOO LARGE FOR CONVERSION CACHE" (routine "UPDY2U") and no key.
void updy2u(i64 iph, i64& lapout, Ws rez, Ws iw);

}  // namespace vn
