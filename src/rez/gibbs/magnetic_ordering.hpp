// Additions of a phase and the magnetic one in full.
//
// Addition record (chain from phase word 11): 0 the next record, 1 the type
// (below), from 2 the data of the type. Magnetic record (10 words): 2, 3
// the compiled functions g(tau) below and above the critical temperature,
// 4 the series below it in the limit p -> 0, 5 the short-range fraction p
// (real; 0 in records made before it was kept), 6 the
// antiferromagnetic factor AFF (real), 7 the critical temperature and 8 the
// magnetic moment of the last evaluation (reals), 9 the Neel temperature of
// the last evaluation when AFF is 0 (else 0), or on the addition path the
// last contribution G/RT (also after the values-only form gsqmgn1).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMagneticAddition = 1;
inline constexpr i64 kDebyeHuckelAddition = 2;
inline constexpr i64 kGlassAddition = 3;
inline constexpr i64 kZrO2Addition = 4;
inline constexpr i64 kHkfAddition = 5;
inline constexpr i64 kFractionLimitAddition = 6;
inline constexpr i64 kMagneticRecordWords = 10;

// The texts of the two series for the short-range fraction p, as they are
// compiled: below and above the critical temperature.
void magnetic_function_texts(double p, std::string& below, std::string& above);
// Creates a magnetic record for the short-range fraction p and the factor
// aff; lad := its address. The caller links it. A fraction outside
// 0 < p < 1 is refused (error 1149, nothing taken).
void gscmgn(i64& lad, double p, double aff, Ws w);
// Adds the magnetic contribution of record lad to the result arrays of the
// phase being calculated (slots 2 TC, 3 BMAGN, 17 NT in; slot 1 out).
void gsqmgn(i64 lad, Ws w);
// What gsqmgn gives slot 1 and words 7 to 9 of the record in a
// values-only calculation (gzfast word 1 true), by the same operations,
// with the derivatives neither read nor formed and the negative TC, beta
// and Neel temperature changed in their values only.
void gsqmgn_value(i64 lad, Ws w);
// The values-only form: g(tau) ln(1 + beta) added to the value of slot 1
// and kept in word 9 of the record; words 7 and 8 receive TC and beta (with
// AFF != 0 negative values divided by AFF; with AFF = 0 negative TC, beta
// and Neel temperature taken as 0 and the Neel term added as well).
void gsqmgn1(i64 lad, Ws w);
// The factor form (AFF != 0), and the separate Curie and Neel terms.
void gsqmgna(i64 lad, Ws w);
void gsqmgnb(i64 lad, Ws w);
void gsqnmgn(i64 lad, Ws w);
// Addition path: crt and beta (value and three derivatives, in the layout
// the request bits of rez504 word 2 imply) may be changed by the factor;
// val[0..3] := the contribution.
void gsemgn(i64 lad, double* crt, double* beta, double* val, Ws w);
// The critical temperature ("TC"), magnetic moment ("BMAGN") or Neel
// temperature ("NT") of the last evaluation of phase iph's magnetic record.
void native_gzaddp(i64 iph, i64 ics, std::string_view ident, double& val, Ws w);
// The two magnetic functions as database text from position pos (set to 1
// first); pos := the next free position.
void gzwmgn(i64 lad, std::string& text, i64& pos, Ws w);

}  // namespace vn
