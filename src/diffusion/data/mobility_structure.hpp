// The structure and current site fractions of one phase as the mobility
// routines walk it: sublattices, sites, constituents in sublattice order
// and which of them are vacancies. Each routine family keeps its own
// buffer (the evaluation may be called while a caller walks its own). The
// kinetic-coefficient, thermodynamic-factor and phase-definition routines
// read the phase structure through it too.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

class MobilityStructure {
 public:
  MobilityStructure();
  // gsphs of composition set ics (below 1 taken as 1); false with the
  // error of the query pending.
  bool read(i64 iph, i64 ics, Ws iw);

  i64 nsl = 0;
  i64 nc = 0;
  // The composition set as the query left it.
  i64 set = 1;
  // The query's arrays as it filled them: constituents per sublattice,
  // species and site fractions in constituent order, sites per sublattice.
  const i64* counts() const { return counts_.data(); }
  const i64* species_list() const { return species_.data(); }
  const double* fractions() const { return fractions_.data(); }
  const double* site_numbers() const { return sites_.data(); }
  // Constituent c (from 1) and sublattice s (from 1).
  i64 species(i64 c) const { return species_[static_cast<std::size_t>(c - 1)]; }
  double fraction(i64 c) const { return fractions_[static_cast<std::size_t>(c - 1)]; }
  i64 sublattice(i64 c) const { return sublattice_[static_cast<std::size_t>(c - 1)]; }
  bool vacancy(i64 c) const { return vacancy_[static_cast<std::size_t>(c - 1)] != 0; }
  double sites(i64 s) const { return sites_[static_cast<std::size_t>(s - 1)]; }
  // The site fraction of species isp on sublattice s; false when it is no
  // constituent there.
  bool fraction_on(i64 isp, i64 s, double& y) const;
  // yva := the vacancy fractions on sublattice s; true when it holds one.
  bool vacancy_fraction(i64 s, double& yva) const;

 private:
  std::vector<i64> counts_;
  std::vector<i64> species_;
  std::vector<double> fractions_;
  std::vector<double> sites_;
  std::vector<i64> sublattice_;
  std::vector<i64> vacancy_;
  double sums_[3] = {};
};

}  // namespace vn
