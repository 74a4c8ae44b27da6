// Evaluation of single end members: the property table (rez505, 31 rows of
// 4 reals, row k for property identifier k; row 1 holds G/RT and its
// derivatives, each divided by R*T), the request words that select the
// derivatives, the evaluation of one parameter record into the table, the
// additions of the phase applied to the table, and a Boltzmann-type
// distribution over a phase's end members.
//
// Derivative-set code (rez501.derivative_set): 1 value only; 2-4 value and one
// first derivative; 5-8 two first derivatives (positions 2, 3) and their
// cross derivative (4); 9 and above one first derivative and its second
// (positions 2, 3). Request bits (rez504.request_bits): 1 T, 2 P, 3 a third
// variable, 4 second derivatives; rez504.values the number of values per
// row. The factor of every record is rez503 times rez502 (first word-1
// values). sg594.stamp is the evaluation stamp (-1: evaluate afresh).
#pragma once

#include "support/types.hpp"

namespace vn {

struct Rez503Block {
  // The factors of the values of the property table's rows.
  WordBlock<4> factor;
  // Cleared at every entry of the REZ monitor; shared by its parameter-name
  // reader and its parameter-record routines.
  i64 console_word = 0;
};
struct Rez502Block {
  double r[4] = {1.0, 1.0, 1.0, 1.0};
  double& operator[](i64 k) { return r[k - 1]; }
};
extern Rez503Block rez503;
extern Rez502Block rez502;

// Adds parameter record p to the property table (k has no effect).
void gzppr(i64 p, i64 k, Ws w);
// Evaluates record p of the degree into row `row` of the table.
void gzytpf(i64 p, i64 degree, i64 row, i64 ident, Ws w);
// c := c + a * b for two 4-vectors by the product rule of the derivative
// set.
void gzfxg5(const double* a, const double* b, double* c);
// Applies the additions of phase record lph to the table.
void gztadd(i64 lph, Ws w);
// On entry n is the capacity of x; on return n is the number of end members
// of phase index iph and x their weights exp(-G/(RT n_atoms)), normalised.
void gzssc(i64 iph, i64& n, double* x, Ws w);

// Prepares an end-member evaluation: range flag 0, factor 1 with zero
// derivatives, evaluation stamp `stamp`.
void prepare_end_member_evaluation(i64 stamp);
// One pass over end member em of phase lph: clears the table, sets the
// derivative-set code (1, 4, 8, 9 or 10) with its request bits and the
// number of values, adds the end member's parameters and the phase's
// additions.
void evaluate_end_member(i64 lph, i64 em, i64 code, i64 values, Ws w);

}  // namespace vn
