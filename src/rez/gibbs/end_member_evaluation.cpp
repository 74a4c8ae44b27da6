// The property table of one end member: parameter records evaluated into
// it, the phase's additions applied to it, and a distribution over the end
// members of a phase.

#include "rez/gibbs/end_member_evaluation.hpp"

#include <cmath>
#include <string>

#include "rez/gibbs/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "rez/gibbs/other_additions.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/engine_state.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// Evaluates one end member by accumulation in the shared table rez505. evaluate_end_member clears
// the table and sets the request, gzppr and gzytpf add each parameter record to the row of its
// identifier, and gztadd then reads the filled rows and adds further terms to row 1.
// prepare_end_member_evaluation has to run first, because each record is multiplied by the factor
// it sets. gzssc goes through this sequence for a whole phase and turns the energies into weights.
Rez503Block rez503;
Rez502Block rez502;

namespace {

constexpr i64 kRows = 31;
constexpr i64 kTcRow = 2;
constexpr i64 kBmagnRow = 3;
constexpr i64 kThetaRow = 4;
constexpr i64 kV0Row = 5;
constexpr i64 kGdRow = 9;
constexpr i64 kNtRow = 17;
constexpr i64 kHkfModel = 9;

// Rows count from 1: row 3 is words 8 to 11 of the table.
double* row(i64 k) { return &rez505.r[(k - 1) * 4]; }

void add_to_g(const double* val) {
  double* g = row(1);
  for (int k = 0; k < 4; ++k) g[k] += val[k];
}

void trace(const double* val) {
  if (gdebug.trace_unit <= 0) return;
  std::string line = " ADDITION: ";
  for (int k = 0; k < 4; ++k) line += fmt_g(val[k], 15, 7);
  unit_write_line(gdebug.trace_unit, line);
}

}  // namespace

void gzppr(i64 p, i64 /*k*/, Ws w) {
  const i64 ident = w[p + prw::kType];
  if (ident <= 0) {
    st2err(1262, "GZPPR", "ILLEGAL PROPERTY RECORD");
    return;
  }
  // The identifier is also the row number, so this bound keeps writes inside the table. Such
  // records are passed over silently; only a non-positive identifier is an error.
  if (ident > kRows || !is_parameter_supported_in_duz5(ident)) return;
  gzytpf(p, w[p + prw::kDegree], ident, ident, w);
}

void gzytpf(i64 p, i64 degree, i64 r, i64 ident, Ws w) {
  if (degree > 0) {
    st2err(1256, "GZYTPF", "ILLEGAL COMPOSITION DEPENDENT PARAMETER");
    return;
  }
  i64 f = w[p + prw::kFunctions];
  if (f == 0) return;
  gsrsel(f, w);
  i64 bits = rez504.request_bits;
  double out[6];
  gzefun(f, sg594.stamp, bits, rez508.tp, out, w);
  if (error_pending()) return;
  const bool b1 = testb(1, &bits);
  const bool b2 = testb(2, &bits);
  const bool b3 = testb(3, &bits);
  const bool b4 = testb(4, &bits);
  double b[4] = {out[0], out[1], out[2], out[3]};
  // The table's order differs from that of gzefun. With T and P both requested the cross
  // derivative out[4] goes to position 4; with one of them and second derivatives, out[3] goes to
  // position 3. With a third variable the T or P derivative moves to position 3 and position 2
  // becomes zero, so only the factor contributes there.
  if (b1 && b2) {
    b[3] = out[4];
  } else if ((b1 != b2) && b4) {
    b[2] = out[3];
    b[3] = 0.0;
  } else if ((b1 != b2) && b3) {
    b[2] = out[1];
    b[1] = 0.0;
  }
  const i64 nv = rez504.values < 4 ? (rez504.values < 0 ? 0 : rez504.values) : 4;
  double a[4] = {0.0, 0.0, 0.0, 0.0};
  for (i64 k = 0; k < nv; ++k) a[k] = static_cast<double>(rez503.factor.w[k]) * rez502.r[k];
  // Only row 1 is divided by T, derivatives included; the other rows keep the units of their
  // functions.
  if (ident == 1) {
    const double t = rez508.tp[0];
    for (i64 k = 0; k < nv; ++k) b[k] /= t;
  }
  gzfxg5(a, b, row(r));
}

// Adds to c, so several records can share a row. For set 9 with a = (2, 1, 0) and b = (5, 4, 6), c
// grows by 10, by 2*4 + 5*1 = 13 and by 2*6 + 2*1*4 + 0 = 20. Sets below 5 leave positions 3 and 4
// alone.
void gzfxg5(const double* a, const double* b, double* c) {
  const i64 l = rez501.derivative_set;
  c[0] += a[0] * b[0];
  if (l > 1) c[1] += a[0] * b[1] + b[0] * a[1];
  if (l >= 9) {
    c[2] += a[0] * b[2] + 2.0 * a[1] * b[1] + a[2] * b[0];
  } else if (l >= 5) {
    c[2] += a[0] * b[2] + b[0] * a[2];
    c[3] += a[0] * b[3] + a[1] * b[2] + b[1] * a[2] + a[3] * b[0];
  }
}

// All parameter records must be in the table before this runs, since the TC, BMAGN, THETA and GD
// rows are inputs here.
void gztadd(i64 lph, Ws w) {
  double val[4];
  for (const i64 lad : chain(w, w[lph + phw::kAdditions])) {
    switch (w[lad + addw::kType]) {
      case kMagneticAddition: {
        double crt[4];
        double beta[4];
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        for (int k = 0; k < 4; ++k) {
          crt[k] = row(kTcRow)[k];
          beta[k] = row(kBmagnRow)[k];
        }
        gsemgn(lad, crt, beta, val, w);
        for (int k = 0; k < 4; ++k) sum[k] = val[k];
        // The Neel temperature pairs with the magnetic moment, as in the
        // phase calculation.
        if (row(kNtRow)[0] != 0.0) {
          for (int k = 0; k < 4; ++k) {
            crt[k] = row(kNtRow)[k];
            beta[k] = row(kBmagnRow)[k];
          }
          gsemgn(lad, crt, beta, val, w);
          for (int k = 0; k < 4; ++k) sum[k] += val[k];
        }
        for (int k = 0; k < 4; ++k) val[k] = sum[k];
        break;
      }
      case kDebyeHuckelAddition:
        gsedhl(lad, val, w);
        break;
      case kGlassAddition:
        gzglas(lad, row(kTcRow), val, w);
        break;
      case kHkfAddition:
        // This continue acts on the chain loop, so it also skips the add step below, where val
        // would not have been filled for this record.
        if (w[lph + phw::kExcessModel] != kHkfModel) continue;
        gsehkf(lad, val, w);
        break;
      case kFractionLimitAddition:
        continue;
      default:
        st1err(1777, "GZTADD", "UNKNOWN ADDITION");
        return;
    }
    add_to_g(val);
    trace(val);
  }
  // The last three terms depend on a filled row, not on an addition record. V0 and THETA must be
  // positive, while GD counts with either sign.
  if (row(kV0Row)[0] > 0.0) gzvol1(lph, w);
  if (row(kThetaRow)[0] > 0.0) {
    gzeins(0, row(kThetaRow), val, w);
    add_to_g(val);
  }
  if (std::fabs(row(kGdRow)[0]) > 0.0) {
    gzglas(0, row(kGdRow), val, w);
    add_to_g(val);
  }
}

void prepare_end_member_evaluation(i64 stamp) {
  sg593.flag = 0;
  // With the factor (1, 0, 0, 0) the product rule yields each record's own value and derivatives.
  rez503.factor.w[0] = 1;
  rez503.factor.w[1] = rez503.factor.w[2] = rez503.factor.w[3] = 0;
  for (double& r : rez502.r) r = 1.0;
  sg594.stamp = stamp;
}

void evaluate_end_member(i64 lph, i64 em, i64 code, i64 values, Ws w) {
  for (double& r : rez505.r) r = 0.0;
  rez501.derivative_set = code;
  rez504.values = values;
  rez504.request_bits = 0;
  // The request bits that go with each derivative-set code in use.
  if (code == 8 || code == 9) setb(1, &rez504.request_bits);
  if (code == 4 || code == 8 || code == 10) setb(2, &rez504.request_bits);
  if (code == 9 || code == 10) setb(4, &rez504.request_bits);
  // An error leaves the table partly summed and without additions.
  for (const i64 p : chain<LinkedThrough<prw::kNext>>(w, w[em + emw::kProperties])) {
    gzppr(p, 1, w);
    if (error_pending()) return;
  }
  gztadd(lph, w);
}

void gzssc(i64 iph, i64& n, double* x, Ws w) {
  i64 lph = 0;
  ixind(iph, rezh::kPhaseTable, lph, w);
  if (error_pending()) return;
  const i64 sub = w[lph + phw::kSublattices];
  const i64 ns = w[sub];
  // The loop stops before the last sublattice, the only one that may hold several constituents.
  for (i64 s = 1; s < ns; ++s) {
    if (sublattice_constituents(w, sub, s) > 1) {
      st2err(7777, "GZSSC", "ILLEGAL PHASE");
      return;
    }
  }
  prepare_end_member_evaluation(-1);
  i64 count = 0;
  double sum = 0.0;
  for (const i64 em : chain<LinkedThrough<emw::kNext>>(w, w[lph + phw::kEndMembers])) {
    if (count + 1 > n) {
      st2err(7777, "GZSSC", "ARRAY OVERFLOW");
      return;
    }
    evaluate_end_member(lph, em, 1, 1, w);
    if (error_pending()) return;
    const i64 con = w[em + emw::kFirstConstituent];
    const double atoms = con > 0 ? loadr(w[con + conw::kSpecies] + speciesw::kAtoms, w) : 1.0;
    // The energy is taken per atom: G/RT of 1 with one atom and 2 with two atoms both give
    // exp(-1), hence weights of 0.5 each. A wildcard or a non-positive atom count is treated as
    // one atom.
    x[count] = std::exp(-rez505.g_over_rt() / (atoms > 0.0 ? atoms : 1.0));
    sum += x[count];
    ++count;
  }
  n = count;
  // If every exponential underflows the sum is zero, and all weights become 0 instead of a
  // division by zero.
  for (i64 k = 0; k < count; ++k) x[k] = sum > 0.0 ? x[k] / sum : 0.0;
}

}  // namespace vn
