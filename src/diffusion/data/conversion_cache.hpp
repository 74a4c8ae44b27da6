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

// Per sublattice the site-record ratio (sites over the substitutional
// sites), the phase record's sites of the first sublattice, and the key.
struct Dphd00Block {
  RealBlock<kConversionSublattices> site_ratio;
  double first_sublattice_sites = 0.0;
  i64 key = 0;
};
extern Dphd00Block dphd00;
struct Dphd01Block {
  i64 dependents = 0;  // the number of dependent constituents
};
extern Dphd01Block dphd01;
// The independent constituents, k = 1, 2, ...
struct Dphd02Block {
  WordBlock<kConversionConstituents> running;
  WordBlock<kConversionConstituents> sublattice;
  WordBlock<kConversionConstituents> species;
};
extern Dphd02Block dphd02;
// The zero-volume constituents of sublattice 1 and the dependent
// constituents k = 1, 2, ... (running number -1 after the last).
struct Dy2u1Block {
  WordBlock<kZeroVolumeFirstSublattice> zero_volume_running;
  WordBlock<kConversionConstituents> dependent_running;
  WordBlock<kConversionConstituents> dependent_sublattice;
  WordBlock<kConversionConstituents> dependent_species;
};
extern Dy2u1Block dy2u1;
// Counts of the phase's site records and constituents.
struct Dy2u2Block {
  i64 site_records = 0;
  i64 independent = 0;
  i64 zero_volume = 0;          // zero-volume constituents of sublattice 1
  i64 zero_volume_vacancy = 0;  // running number of a zero-volume vacancy
};
extern Dy2u2Block dy2u2;
// The number of substitutional sites.
struct Dy2u3Block {
  double sites = 0.0;
};
extern Dy2u3Block dy2u3;
// Logical words of the phase's zero-volume constituents.
struct Dy2u4Block {
  i64 zero_volume_sublattice = 0;  // -1: one sublattice, holding a zero-volume constituent
  i64 mixed_sublattice = 0;        // -1: a sublattice mixes zero-volume and other constituents
};
extern Dy2u4Block dy2u4;

// Makes the cache describe REZ phase iph from the phase record named by
// main-record word 1 (returned in lapout). Fatal stops "UPDY2U: BAD PHASE
// POINTER" and "UPDY2U: LDD=0"; a phase beyond the lists' room: error 1000
// "PHASE TOO LARGE FOR CONVERSION CACHE" (routine "UPDY2U") and no key.
void updy2u(i64 iph, i64& lapout, Ws rez, Ws iw);

}  // namespace vn
