// The two searches for start values of the fixed interface unknowns of one
// inner interface: the systematic search over trial equilibria (dchipt)
// and the older three-stage search (dchpto). Both work through ROVA-3
// command lines and return a list of elements with one value each.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// lts the time step, cell the cell record, link the region link of the
// interface, nc the number of diffusion components, cmd the caller's
// command buffer (scratch for every line and the progress text). Out: n
// values, icarr[0..n-1] their elements and rmuval[0..n-1] their values in
// the kind of main-record word 72 (80 places each), pl and pr the matrix
// phases of the two sides (0 when a side has none). ieq is the equilibrium
// of a newly made region (1000 c + h) or 0; ia and ib are only handed on
// to the overall-composition routine by dchpto. Errors come back through
// the error state.
void dchipt(i64 lts, i64 cell, i64 link, i64 nc, std::string& cmd, i64& n, i64* icarr, double* rmuval,
            i64& pl, i64& pr, i64 ieq, i64 ia, i64 ib, Ws iw, Ws rez, Ws p3, Ws ws2, i64 lcmd);
// As dchipt; status 1 when the final check of the values failed, else 0.
// nc receives the number of diffusion components before the check.
void dchpto(i64& status, i64 lts, i64 cell, i64 link, i64& nc, std::string& cmd, i64& n, i64* icarr,
            double* rmuval, i64& pl, i64& pr, i64 ieq, i64 ia, i64 ib, Ws iw, Ws rez, Ws p3, Ws ws2,
            i64 lcmd);

// The mean of one element's values over the accepted equilibria of the
// first stage of dchipt, trimmed of extremes: one value each side for 4 to
// 9 values, four for 10 to 19, 4·⌊n/10⌋ (at most 20) beyond, none for
// fewer than 4. Only the 20 largest and 20 smallest values are kept.
class TrimmedMean {
 public:
  static constexpr std::size_t kRows = 20;
  void add(double v);
  // The number of values dropped on each side.
  i64 trimmed() const;
  double mean() const;
  i64 count() const { return count_; }

 private:
  std::vector<double> largest_, smallest_;  // descending, ascending
  double sum_ = 0.0;
  i64 count_ = 0;
};

}  // namespace vn
