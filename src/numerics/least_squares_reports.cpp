// Control check and printed reports of the adaptive least-squares solver.
// Every line goes to the print unit IV(21); 0 suppresses all printing while
// the checks still set their codes. Numbers are written with the Dw.d
// layout (mantissa 0.ddd, exponent letter D, as the shared formatter writes
// it: a three-digit exponent takes the place of the letter).

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numerics/adaptive_least_squares.hpp"
#include "numerics/least_squares_words.hpp"
#include "numerics/machine_constants.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

using namespace lsq;

namespace {

void emit(i64 unit, const std::string& record) {
  if (unit != 0) unit_write_line(unit, record);
}

// Names of V(19..52), padded with dots to 8 characters; the last two name
// V(42) and V(43) of the general-optimisation class.
constexpr const char* kNames[34] = {
    "EPSLON..", "PHMNFC..", "PHMXFC..", "DECFAC..", "INCFAC..", "RDFCMN..", "RDFCMX..",
    "TUNER1..", "TUNER2..", "TUNER3..", "TUNER4..", "TUNER5..", "AFCTOL..", "RFCTOL..",
    "XCTOL...", "XFTOL...", "LMAX0...", "LMAXS...", "SCTOL...", "DINIT...", "DTINIT..",
    "D0INIT..", "DFAC....", "DLTFDC..", "DLTFDJ..", "DELTA0..", "FUZZ....", "RLIMIT..",
    "COSMIN..", "HUBERC..", "RSPTOL..", "SIGMIN..", "ETA0....", "BIAS...."};

struct Bounds {
  double lo[34];
  double hi[34];
  bool filled = false;
};

// Ranges of V(19..52); those that depend on the machine are filled on the
// first call.
const Bounds& bounds() {
  static Bounds b;
  if (b.filled) return b;
  const double eta = dr7mdc(1);
  const double machep = dr7mdc(3);
  const double rlimit = dr7mdc(5);
  const double big = dr7mdc(6);
  const double table[34][2] = {
      {0.001, 0.9},      // EPSLON
      {-0.99, -0.001},   // PHMNFC
      {0.001, 10.0},     // PHMXFC
      {0.01, 0.8},       // DECFAC
      {1.2, 100.0},      // INCFAC
      {0.01, 0.8},       // RDFCMN
      {1.2, 100.0},      // RDFCMX
      {0.0, 0.5},        // TUNER1
      {0.0, 0.5},        // TUNER2
      {0.001, 1.0},      // TUNER3
      {-1.0, 1.0},       // TUNER4
      {machep, big},     // TUNER5
      {0.0, big},        // AFCTOL
      {machep, 0.1},     // RFCTOL
      {0.0, 1.0},        // XCTOL
      {0.0, 1.0},        // XFTOL
      {eta, big},        // LMAX0
      {eta, big},        // LMAXS
      {0.0, 1.0},        // SCTOL
      {-10.0, big},      // DINIT
      {0.0, big},        // DTINIT
      {0.0, big},        // D0INIT
      {0.0, 1.0},        // DFAC
      {machep, 1.0},     // DLTFDC
      {machep, 1.0},     // DLTFDJ
      {machep, 1.0},     // DELTA0
      {1.01, 1.0e10},    // FUZZ
      {1.0e10, rlimit},  // RLIMIT
      {machep, 1.0},     // COSMIN
      {0.0, big},        // HUBERC
      {0.0, 1.0},        // RSPTOL
      {0.0, 1.0},        // SIGMIN
      {0.0, 1.0},        // ETA0
      {0.0, 1.0},        // BIAS
  };
  for (int i = 0; i < 34; ++i) {
    b.lo[i] = table[i][0];
    b.hi[i] = table[i][1];
  }
  b.filled = true;
  return b;
}

// Entry of the name and bound tables for V(i) in the given class.
int table_entry(i64 i, i64 alg_class) {
  if (alg_class == 2 && i == 42) return 32;
  if (alg_class == 2 && i == 43) return 33;
  return static_cast<int>(i - 19);
}

}  // namespace

void dparck(i64 alg, const double* d, i64* iv, i64 liv, i64 lv, i64 n, double* v) {
  if (liv < 1) return;
  Ws IV(iv);
  Rv V(v);
  const i64 u = liv > 20 ? IV[kPrunit] : 0;

  if (liv > 50 && alg != IV[kAlgsav]) {
    emit(u, "");
    emit(u, " THE FIRST PARAMETER TO DIVSET SHOULD BE" + fmt_i(alg, 3) + " RATHER THAN" +
                fmt_i(IV[kAlgsav], 3));
    IV[kCode] = 67;
    return;
  }
  if (alg < 1 || alg > 4) {
    emit(u, " ALG =" + fmt_i(alg, 5) + " MUST BE 1 2, 3, OR 4");
    IV[kCode] = 67;
    return;
  }
  const i64 alg_class = (alg == 2 || alg == 4) ? 2 : 1;
  const i64 min_iv = kMinIv[alg - 1];
  const i64 min_v = kMinV[alg - 1];

  if (IV[kCode] == 15) {
    emit(u, " LIV =" + fmt_i(liv, 5) + " MUST BE AT LEAST" + fmt_i(min_iv, 5) +
                "TO COMPUTE TRUE MIN. LIV AND MIN. LV");
    if (liv > 43) IV[kLastIv] = min_iv;
    if (liv > 44) IV[kLastV] = 0;
    return;
  }
  if (IV[kCode] == 0) {
    divset(alg, iv, liv, lv, v);
    if (IV[kCode] != 12) return;
  }
  const i64 entry = IV[kCode];

  if (entry == 12 || entry == 13) {
    // Storage: the minimum plus what the set-up asked for.
    const i64 need_iv = min_iv + (liv >= kNeedIv ? IV[kNeedIv] : 0);
    const i64 need_v = min_v + (liv >= kNeedV ? IV[kNeedV] : 0);
    bool short_storage = false;
    if (liv < need_iv) {
      emit(u, "");
      emit(u, " /// LIV =" + fmt_i(liv, 5) + " MUST BE AT LEAST" + fmt_i(need_iv, 5));
      IV[kCode] = 15;
      short_storage = true;
    }
    if (lv < need_v) {
      emit(u, "");
      emit(u, " /// LV =" + fmt_i(lv, 5) + " MUST BE AT LEAST" + fmt_i(need_v, 5));
      IV[kCode] = 16;
      short_storage = true;
    }
    if (liv >= kNeedV) {
      IV[kNeedIv] = 0;
      IV[kNeedV] = 0;
    }
    if (short_storage) return;
    IV[kLastIv] = need_iv;
    IV[kLastV] = need_v;
  }

  const bool fresh = entry >= 12 && entry <= 14;
  const char* label;
  if (fresh) {
    if (n <= 0) {
      emit(u, "");
      emit(u, " /// BAD" + fmt_a("P") + " =" + fmt_i(n, 5));
      IV[kCode] = 81;
      return;
    }
    if (entry == 13) {
      IV[kCode] = 14;
      return;
    }
    // Compare with the defaults.
    const i64 shift = IV[kParsav] - 19;
    dv7dfl(alg_class, lv - shift, v + shift);
    IV[kDtypeSaved] = 2 - alg_class;
    IV[kStoredP] = n;
    label = "NONDEFAULT V";
  } else {
    if (n != IV[kStoredP]) {
      emit(u, "");
      emit(u,
           " /// " + fmt_a("P") + " CHANGED FROM " + fmt_i(IV[kStoredP], 5) + " TO " + fmt_i(n, 5));
      IV[kCode] = 17;
      return;
    }
    if (entry < 1 || entry > 11) {
      emit(u, "");
      emit(u, " ///  IV(1) =" + fmt_i(entry, 5) + " SHOULD BE BETWEEN 0 AND 14.");
      IV[kCode] = 80;
      return;
    }
    // Compare with the values of the last call.
    label = "---CHANGED V";
  }

  // Ranges of the tuning words.
  const Bounds& b = bounds();
  const i64 nvdflt = alg_class == 1 ? 32 : 25;
  const i64 last = 18 + nvdflt;
  i64 code = 0;
  for (i64 i = 19; i <= last; ++i) {
    const int k = table_entry(i, alg_class);
    const double value = V[i];
    if (std::isnan(value) || value < b.lo[k] || value > b.hi[k]) {
      emit(u, "");
      emit(u, std::string(" ///  ") + kNames[k] + ".. V(" + fmt_i(i, 2) +
                  ") =" + fmt_d(value, 11, 3) + " SHOULD" + " BE BETWEEN" + fmt_d(b.lo[k], 11, 3) +
                  " AND" + fmt_d(b.hi[k], 11, 3));
      code = i;
    }
  }
  if (IV[kNvdflt] != nvdflt) {
    emit(u, "");
    emit(u, " IV(NVDFLT) =" + fmt_i(IV[kNvdflt], 5) + " RATHER THAN " + fmt_i(nvdflt, 5));
    IV[kCode] = 51;
    return;
  }
  if (d != nullptr && ((IV[kDtype] <= 0 && V[kDinit] <= 0.0) || !fresh)) {
    for (i64 i = 1; i <= n; ++i) {
      if (!(d[i - 1] > 0.0)) {
        emit(u, "");
        emit(u, " ///  D(" + fmt_i(i, 3) + ") =" + fmt_d(d[i - 1], 11, 3) + " SHOULD BE POSITIVE");
        code = 18;
      }
    }
  }
  if (code != 0) {
    IV[kCode] = code;
    return;
  }

  // Report of controls that differ from the defaults (fresh start) or from
  // the last call (restart).
  double* saved = V.at(IV[kParsav]);
  if (u != 0 && IV[kParprt] != 0) {
    bool heading = false;
    if (fresh && IV[kInits] != alg_class - 1) {
      emit(u, "");
      emit(u, " NONDEFAULT VALUES....");
      emit(u, std::string(" INIT") + (alg_class == 1 ? "S" : "H") +
                  "..... IV(25) =" + fmt_i(IV[kInits], 3));
      heading = true;
    }
    auto print_heading = [&] {
      if (heading) return;
      emit(u, "");
      emit(u, std::string(" ") + label + "ALUES....");
      heading = true;
    };
    if (IV[kDtype] != IV[kDtypeSaved]) {
      print_heading();
      emit(u, " DTYPE..... IV(16) =" + fmt_i(IV[kDtype], 3));
    }
    for (i64 i = 19; i <= last; ++i) {
      if (V[i] != saved[i - 19]) {
        print_heading();
        emit(u, std::string(" ") + kNames[table_entry(i, alg_class)] + ".. V(" + fmt_i(i, 2) +
                    ") =" + fmt_d(V[i], 15, 7));
      }
    }
  }
  IV[kDtypeSaved] = IV[kDtype];
  for (i64 i = 19; i <= last; ++i) saved[i - 19] = V[i];
}

namespace {

// Model history texts of the summary line.
constexpr const char* kModelHead[6] = {"    ", "    ", "    ", "    ", "  G ", "  S "};
constexpr const char* kModelTail[6] = {" G  ", " S  ", "G-S ", "S-G ", "-S-G", "-G-S"};

void initial_report(const double* d, i64* iv, i64 u, i64 p, const double* v, const double* x, i64 e,
                    i64 alg_class) {
  Ws IV(iv);
  Rv V(const_cast<double*>(v));
  if (IV[kX0prt] != 0 && x != nullptr && d != nullptr) {
    emit(u, "");
    emit(u, "     I     INITIAL X(I)" + fmt_x(8) + "D(I)");
    emit(u, "");
    for (i64 i = 1; i <= p; ++i) {
      emit(u, concat({" ", fmt_i(i, 5), fmt_d(x[i - 1], 17, 6), fmt_d(d[i - 1], 14, 3)}));
    }
  }
  V[kDstnrm] = 0.0;
  V[kNreduc] = 0.0;
  V[kPreduc] = 0.0;
  V[kFdif] = 0.0;
  V[kReldx] = 0.0;
  if (e >= 12) return;
  IV[kNeedHd] = 0;
  IV[kPrntit] = 0;
  const i64 ol = IV[kOutlev];
  if (ol == 0) return;
  if (alg_class == 1) {
    emit(u, "");
    emit(u, ol > 0 ? std::string("    IT   NF") + fmt_x(6) + "F" + fmt_x(7) + "RELDF" + fmt_x(3) +
                         "PRELDF" + fmt_x(3) + "RELDX" + fmt_x(2) + "MODEL  STPPAR" + fmt_x(2) +
                         "D*STEP" + fmt_x(2) + "NPRELDF"
                   : std::string("   IT   NF") + fmt_x(6) + "F" + fmt_x(7) + "RELDF" + fmt_x(3) +
                         "PRELDF" + fmt_x(3) + "RELDX" + fmt_x(2) + "MODEL  STPPAR");
    emit(u, "     0" + fmt_i(IV[kNfcall], 5) + fmt_d(V[kF], 10, 3));
  } else {
    emit(u, "");
    emit(u, ol > 0 ? std::string("    IT   NF") + fmt_x(7) + "F" + fmt_x(8) + "RELDF" + fmt_x(4) +
                         "PRELDF" + fmt_x(4) + "RELDX" + fmt_x(3) + "STPPAR" + fmt_x(3) + "D*STEP" +
                         fmt_x(3) + "NPRELDF"
                   : std::string("    IT   NF") + fmt_x(7) + "F" + fmt_x(8) + "RELDF" + fmt_x(4) +
                         "PRELDF" + fmt_x(4) + "RELDX" + fmt_x(3) + "STPPAR");
    emit(u, "     0" + fmt_i(IV[kNfcall], 5) + fmt_d(V[kF], 11, 3));
  }
}

void final_table(const double* d, const double* g, i64* iv, i64 u, i64 p, const double* x) {
  Ws IV(iv);
  if (IV[kSolprt] == 0) return;
  IV[kNeedHd] = 1;
  if (IV[kAlgsav] > 2 || x == nullptr || d == nullptr || g == nullptr) return;
  emit(u, "");
  emit(u, "     I      FINAL X(I)" + fmt_x(8) + "D(I)" + fmt_x(10) + "G(I)");
  for (i64 i = 1; i <= p; ++i) {
    emit(u, concat({" ", fmt_i(i, 5), fmt_d(x[i - 1], 16, 6), fmt_d(d[i - 1], 14, 3),
                    fmt_d(g[i - 1], 14, 3)}));
  }
}

}  // namespace

void ditsum(const double* d, const double* g, i64* iv, i64 liv, i64 /*lv*/, i64 p, double* v,
            const double* x) {
  if (liv < kPrunit) return;
  Ws IV(iv);
  Rv V(v);
  const i64 u = IV[kPrunit];
  if (u == 0) return;
  const i64 e = IV[kCode] < 63 ? IV[kCode] : IV[kCode] - 51;
  const i64 ol = IV[kOutlev];
  const i64 alg_class = (IV[kAlgsav] == 2 || IV[kAlgsav] == 4) ? 2 : 1;

  if (e < 2 || e > 15) {
    emit(u, "");
    emit(u, " ***** IV(1) =" + fmt_i(IV[kCode], 5) + " *****");
    return;
  }

  // Relative quantities of the summary and the statistics.
  const double m = std::max(std::fabs(V[kF0]), std::fabs(V[kF]));
  const double reldf = m > 0.0 ? V[kFdif] / m : 0.0;
  const double preldf = m > 0.0 ? V[kPreduc] / m : 0.0;
  const double nreldf = m > 0.0 ? V[kNreduc] / m : 0.0;

  if (e < 12) {
    if (e == 2 && IV[kNiter] == 0) {
      initial_report(d, iv, u, p, v, x, e, alg_class);
      return;
    }
    if (ol != 0) {
      bool line = true;
      const i64 every = ol < 0 ? -ol : ol;
      if (e == 2) {
        IV[kPrntit] += 1;
        if (IV[kPrntit] < every) line = false;
      } else if (e >= 10 && IV[kPrntit] == 0) {
        line = false;
      }
      if (line) {
        IV[kPrntit] = 0;
        const i64 nf = IV[kNfcall] - std::abs(IV[kNfcov]);
        if (IV[kNeedHd] == 1) {
          IV[kNeedHd] = 0;
          emit(u, "");
          if (alg_class == 1) {
            emit(u, ol > 0 ? std::string("    IT   NF") + fmt_x(6) + "F" + fmt_x(7) + "RELDF" +
                                 fmt_x(3) + "PRELDF" + fmt_x(3) + "RELDX" + fmt_x(2) +
                                 "MODEL  STPPAR" + fmt_x(2) + "D*STEP" + fmt_x(2) + "NPRELDF"
                           : std::string("   IT   NF") + fmt_x(6) + "F" + fmt_x(7) + "RELDF" +
                                 fmt_x(3) + "PRELDF" + fmt_x(3) + "RELDX" + fmt_x(2) +
                                 "MODEL  STPPAR");
          } else {
            emit(u, ol > 0 ? std::string("    IT   NF") + fmt_x(7) + "F" + fmt_x(8) + "RELDF" +
                                 fmt_x(4) + "PRELDF" + fmt_x(4) + "RELDX" + fmt_x(3) + "STPPAR" +
                                 fmt_x(3) + "D*STEP" + fmt_x(3) + "NPRELDF"
                           : std::string("    IT   NF") + fmt_x(7) + "F" + fmt_x(8) + "RELDF" +
                                 fmt_x(4) + "PRELDF" + fmt_x(4) + "RELDX" + fmt_x(3) + "STPPAR");
          }
        }
        std::string rec = fmt_i(IV[kNiter], 6) + fmt_i(nf, 5);
        if (alg_class == 1) {
          i64 hist = IV[kModHist];
          if (hist < 1 || hist > 6) hist = 1;
          rec += fmt_d(V[kF], 10, 3) + fmt_d(reldf, 9, 2) + fmt_d(preldf, 9, 2) +
                 fmt_d(V[kReldx], 8, 1) + std::string(kModelHead[hist - 1]).substr(0, 3) +
                 kModelTail[hist - 1] + fmt_d(V[kStppar], 8, 1);
          if (ol > 0) rec += fmt_d(V[kDstnrm], 8, 1) + fmt_d(nreldf, 9, 2);
        } else {
          rec += fmt_d(V[kF], 11, 3) + fmt_d(reldf, 10, 2) + fmt_d(preldf, 10, 2) +
                 fmt_d(V[kReldx], 9, 1) + fmt_d(V[kStppar], 9, 1);
          if (ol > 0) rec += fmt_d(V[kDstnrm], 9, 1) + fmt_d(nreldf, 10, 2);
        }
        emit(u, rec);
      }
    }
    if (e == 2) return;
  }

  // Stop message.
  const bool message = IV[kStatpr] != -1 && e + IV[kStatpr] >= 0;
  static constexpr const char* kStopText[14] = {" ***** X-CONVERGENCE *****",
                                                " ***** RELATIVE FUNCTION CONVERGENCE *****",
                                                " ***** X- AND RELATIVE FUNCTION CONVERGENCE *****",
                                                " ***** ABSOLUTE FUNCTION CONVERGENCE *****",
                                                " ***** SINGULAR CONVERGENCE *****",
                                                " ***** FALSE CONVERGENCE *****",
                                                " ***** FUNCTION EVALUATION LIMIT *****",
                                                " ***** ITERATION LIMIT *****",
                                                " ***** STOPX *****",
                                                " ***** INITIAL F(X) CANNOT BE COMPUTED *****",
                                                " ***** BAD PARAMETERS TO ASSESS *****",
                                                " ***** GRADIENT COULD NOT BE COMPUTED *****",
                                                " INCONSISTENT DIMENSIONS",
                                                ""};
  if (message) {
    emit(u, "");
    emit(u, kStopText[e - 3]);
  }
  switch (e) {
    case 12:
      initial_report(d, iv, u, p, v, x, e, alg_class);
      return;
    case 13:
    case 15:
      return;
    case 14:
      if (IV[kNiter] > 0) {
        final_table(d, g, iv, u, p, x);
      } else {
        initial_report(d, iv, u, p, v, x, e, alg_class);
      }
      return;
    default:
      break;
  }

  // Statistics after a stop with codes 3 to 11.
  if (message) {
    IV[kNeedHd] = 1;
    if (IV[kStatpr] > 0) {
      emit(u, "");
      emit(u, " FUNCTION" + fmt_d(V[kF], 17, 6) + "   RELDX" + fmt_d(V[kReldx], 17, 3));
      emit(u, " FUNC. EVALS" + fmt_i(IV[kNfcall] - IV[kNfcov], 8) + fmt_x(9) + "GRAD. EVALS" +
                  fmt_i(IV[kNgcall] - IV[kNgcov], 8));
      emit(u, " PRELDF" + fmt_d(preldf, 16, 3) + fmt_x(6) + "NPRELDF" + fmt_d(nreldf, 15, 3));
    }
  }
  final_table(d, g, iv, u, p, x);
}

void dn2cvp(i64* iv, i64 liv, i64 /*lv*/, i64 p, const double* v) {
  if (liv < kPrunit) return;
  Ws IV(iv);
  Rv V(const_cast<double*>(v));
  const i64 u = IV[kPrunit];
  if (IV[kCode] > 8 || u == 0) return;
  if (IV[kStatpr] != 0) {
    if (IV[kNfcov] > 0) {
      emit(u, "");
      emit(u, " " + fmt_i(IV[kNfcov], 4) + " EXTRA FUNC. EVALS FOR COVARIANCE AND DIAGNOSTICS.");
    }
    if (IV[kNgcov] > 0) {
      emit(u, " " + fmt_i(IV[kNgcov], 4) + " EXTRA GRAD. EVALS FOR COVARIANCE AND DIAGNOSTICS.");
    }
  }
  if (IV[kCovprt] <= 0) return;
  const i64 kind = std::abs(IV[kCovreq]);
  if (IV[kRegd] > 0 || IV[kCovmat] > 0) {
    IV[kNeedHd] = 1;
    const double rc = V[kRcond] * V[kRcond];
    emit(u, "");
    if (kind <= 2) {
      emit(u, " RECIPROCAL CONDITION OF F.D. HESSIAN = AT MOST" + fmt_d(rc, 10, 2));
    } else {
      emit(u, " RECIPROCAL CONDITION OF (J**T)*J = AT LEAST" + fmt_d(rc, 10, 2));
    }
  }
  if (IV[kCovprt] % 2 == 0) return;
  IV[kNeedHd] = 1;
  const i64 cov = IV[kCovmat];
  if (cov == -1) {
    emit(u, "");
    emit(u, " ++++++ INDEFINITE COVARIANCE MATRIX ++++++");
    return;
  }
  if (cov == -2) {
    emit(u, "");
    emit(u, " ++++++ OVERSIZE STEPS IN COMPUTING COVARIANCE +++++");
    return;
  }
  if (cov <= 0) {
    emit(u, "");
    emit(u, " ++++++ COVARIANCE MATRIX NOT COMPUTED ++++++");
    return;
  }
  emit(u, "");
  if (kind <= 1) {
    emit(u, " COVARIANCE = SCALE * H**-1 * (J**T * J) * H**-1");
    emit(u, " WHERE H = F.D. HESSIAN");
  } else if (kind == 2) {
    emit(u, " COVARIANCE = H**-1, WHERE H = FINITE-DIFFERENCE HESSIAN");
  } else {
    emit(u, " COVARIANCE = SCALE * J**T * J");
  }
  const double* c = V.at(cov);
  for (i64 i = 1; i <= p; ++i) {
    std::string rec = " ROW" + fmt_i(i, 3) + fmt_x(2);
    for (i64 j = 1; j <= i; ++j) {
      if (j > 1 && (j - 1) % 5 == 0) {
        emit(u, rec);
        rec = fmt_x(9);
      }
      rec += fmt_d(c[tri(i, j)], 12, 3);
    }
    emit(u, rec);
  }
}

void dn2rdp(i64* iv, i64 liv, i64 /*lv*/, i64 n, const double* rd, const double* v) {
  if (liv < kRegd) return;
  Ws IV(iv);
  Rv V(const_cast<double*>(v));
  const i64 u = IV[kPrunit];
  if (u == 0 || IV[kCovprt] <= 1 || IV[kRegd] <= 0) return;
  IV[kNeedHd] = 1;
  std::string rec;
  if (V[kF] == 0.0) {
    emit(u, "");
    emit(u, " REGRESSION DIAGNOSTIC = SQRT( G(I)**T * H(I)**-1 * G(I) )...");
  } else {
    // The first six values follow on the heading's line.
    rec =
        std::string(" REGRESSION DIAGNOSTIC = SQRT( G(I)**T * H(I)**-1 * ") + "G(I) / ABS(F) )...";
  }
  for (i64 i = 1; i <= n; ++i) {
    rec += fmt_d(rd[i - 1], 12, 3);
    if (i % 6 == 0 || i == n) {
      emit(u, rec);
      rec.clear();
    }
  }
  if (n <= 0 && !rec.empty()) emit(u, rec);
}

}  // namespace vn
