#include "zuvo/global/global_minimiser_glue.hpp"

#include <algorithm>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"

namespace vn {

i64 nphi(Ws g, i64 /*unused*/) {
  i64 highest = 0;
  i64 phase = 0;
  ffph(phase, g);
  while (phase > 0 && phase != kMissingInt) {
    highest = std::max(highest, phase);
    fnph(phase, g);
  }
  return highest;
}

void qbrsph2(double* /*work*/, i64 /*eq*/, Ws /*w*/, Ws /*g*/) {}

namespace {

void older_grid_missing(const char* routine) {
  st2err(2016, routine, "Older grid minimiser not available");
}

}  // namespace

void qmjbsv2(i64 /*mode*/, i64 /*equilibrium*/, const double* /*tp*/, i64& /*count1*/,
             i64& /*count2*/, double* /*energies*/, float* /*molefractions*/,
             i64* /*identifiers*/, double* /*fractions*/, i64 /*mnrgpt*/, i64& /*stic*/,
             Ws /*w*/, Ws /*g*/) {
  older_grid_missing("QMJBSV2");
}

void roptim(i64 /*mode*/, i64 /*ng*/, i64 /*ne*/, const double* /*energies*/,
            const float* /*molefractions*/, const double* /*target*/,
            const i64* /*identifiers*/, i64* /*members*/, double* /*amounts*/, i64 /*mnrgpt*/,
            i64 /*stic*/, double* /*potentials*/, Ws /*w*/, Ws /*g*/) {
  older_grid_missing("ROPTIM");
}

void roptst(i64 /*ne*/, i64 /*ng*/, const float* /*molefractions*/, const double* /*energies*/,
            const double* /*potentials*/, i64& result) {
  result = 0;
  older_grid_missing("ROPTST");
}

void roptstz(i64& result, i64 /*ne*/, i64 /*ng*/, const float* /*molefractions*/,
             const double* /*energies*/, const double* /*potentials*/,
             const i64* /*identifiers*/, i64 /*mnrgpt*/, i64 /*stic*/, Ws /*w*/, Ws /*g*/) {
  result = 0;
  older_grid_missing("ROPTSTZ");
}

}  // namespace vn
