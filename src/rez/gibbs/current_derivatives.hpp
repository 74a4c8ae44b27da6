// Derivatives of G of one phase and set read in a row (the phase matrices
// of the equilibrium iteration), with the very values of the property
// front-ends.
#pragma once

#include "support/types.hpp"

namespace vn {

// The first and second derivatives of G of one phase and set in the
// current state, read one constituent or pair after another with the very
// values native_dgmc and native_d2gmc give: the first read goes through
// the calculation front (which calculates when the results are not those
// of this set), the later ones copy from the results it left and take R*T
// of the first, as the front would find them unchanged. Only for reads
// with nothing between them that changes a constitution, T or P. Under a
// property trace every read goes through the front.
class CurrentDerivatives {
 public:
  CurrentDerivatives(i64 iph, i64 ics, Ws w) : iph_(iph), ics_(ics), w_(w) {}
  void first(const i64* icon, double& v);
  void second(const i64* icon, double& v);
  // Makes the reads below copy from the results without a first read
  // through the front, when the front would find them this set's and copy
  // (no trace running); false when the first read must go through it.
  bool at_hand();
  // After a first read: the results' numbers of n constituents, given by
  // sublattice and species, for the reads by number below. False when a
  // read by number would not give what first and second give (no read
  // yet, a trace, an ideal or ionic-liquid phase, a constituent the results
  // lack): those then read by constituent.
  bool numbers(i64 n, const i64* sublattice, const i64* species, i64* k) const;
  // first and second of the constituents numbered k and l, as those give
  // them (and leaving the same value behind in the front's output).
  double first_of(i64 k) const;
  double second_of(i64 k, i64 l) const;

 private:
  // property: the front-ends' own code of the derivative.
  void read(int property, const i64* icon, double& v);
  i64 iph_;
  i64 ics_;
  Ws w_;
  i64 rec_ = 0;
  double rt_ = 0.0;
  bool ready_ = false;
};

}  // namespace vn
