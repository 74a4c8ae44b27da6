// Additions of a phase and the magnetic one in full. The addition records
// and the words of the magnetic one are described with their numbers in
// rez/data/addition_records.hpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rez/data/addition_records.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/types.hpp"

namespace vn {

// Slots of the summed properties the magnetic addition reads and writes:
// G, the critical temperature, the moment and the Neel temperature.
inline constexpr i64 kMagneticGSlot = 1;
inline constexpr i64 kMagneticTcSlot = 2;
inline constexpr i64 kMagneticBetaSlot = 3;
inline constexpr i64 kMagneticNeelSlot = 17;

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
// values-only calculation (gzfast.values_only true), by the same operations,
// with the derivatives neither read nor formed and the negative TC, beta
// and Neel temperature changed in their values only.
void gsqmgn_value(i64 lad, Ws w);
// What gsqmgn_value adds to slot 1 for many constitutions of one phase at
// the current T, as a replay of their sums asks for it: formed from each
// constitution's TC, BMAGN and NT by the same operations, with g(tau) from
// the two series of record lad read once (each checked against the
// evaluator, to the last bit, at the first tau it is asked for) and formed
// for a block of constitutions at once. Neither the result arrays nor the
// record's words are written; the functions' caches and the evaluator's T
// are brought up to date by settle().
class MagneticValues {
 public:
  // The most constitutions of a block.
  static constexpr std::size_t kBlock = 128;
  // For record lad at T = rez508.tp[0]; control is the request word the
  // engine's routine would pass to the evaluator (gsq7.request_bits).
  MagneticValues(i64 lad, i64 control, Ws w);
  // Whether both series were read: else add() refuses every constitution.
  bool usable() const { return usable_; }
  // The block of n <= kBlock constitutions that add() reads: the TC, BMAGN
  // and NT of constitution c at tc[c], beta[c] and neel[c]. Every tau and
  // g(tau) that add() may ask for is formed here (kept until the next
  // block), each series for all the block's taus at once.
  void form_block(const double* tc, const double* beta, const double* neel, std::size_t n);
  // g (the value of slot 1 of constitution c of the block before the
  // addition) := the value after it. False, with g unchanged, where only
  // the engine's routine can tell (a tau that is not finite, a series that
  // failed its check): settle(), then gsqmgn_value on the constitution in
  // the result arrays.
  bool add(std::size_t c, double& g);
  // Evaluates each function through the evaluator at the last tau add()
  // formed it for, in the order of those last uses, so that the functions'
  // caches and gstpf are what the engine's routine would have left.
  void settle();

 private:
  bool g_of_tau(double tau, double formed, double& g);

  Ws w_;
  i64 lad_ = 0;
  i64 control_ = 0;
  double aff_ = 0.0;
  double t_ = 0.0;
  bool usable_ = false;
  // Per function (0 below the critical temperature, 1 above): its series,
  // whether it passed or failed its check, and its last use.
  PowerSeriesOfT series_[2];
  bool checked_[2] = {false, false};
  bool refused_[2] = {false, false};
  bool pending_[2] = {false, false};
  double last_tau_[2] = {0.0, 0.0};
  i64 last_use_[2] = {0, 0};
  i64 uses_ = 0;
};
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
// the request bits of rez504 imply) may be changed by the factor;
// val[0..3] := the contribution.
void gsemgn(i64 lad, double* crt, double* beta, double* val, Ws w);
// The critical temperature ("TC"), magnetic moment ("BMAGN") or Neel
// temperature ("NT") of the last evaluation of phase iph's magnetic record.
void native_gzaddp(i64 iph, i64 ics, std::string_view ident, double& val, Ws w);
// The two magnetic functions as database text from position pos (set to 1
// first); pos := the next free position.
void gzwmgn(i64 lad, std::string& text, i64& pos, Ws w);

}  // namespace vn
