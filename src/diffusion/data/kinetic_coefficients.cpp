/*
 * Forms the kinetic-coefficient matrices of a phase and the thermal-diffusion coefficient of one
 * element from atomic mobilities. dlbisc picks the elements that count, gets a mobility for each
 * and, for phases with full mobility data, carries the lattice-fixed products M·u to the
 * volume-fixed frame in two steps before it strikes out the dependent element. dglkt works at one
 * grid point: it first sets site fractions and temperature in REZ and then sums over the elements,
 * so REZ keeps that state after the return. Matrices are packed column by column at their actual
 * order, so a reader must know the order used to write them.
 */
#include "diffusion/data/kinetic_coefficients.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/data/mobility_structure.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "diffusion/data/mobility_adjustments.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/data.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

constexpr i64 kNoRecord = 1234;
constexpr i64 kStructureRoom = 1000;

// Zero-based offset of the 1-based pair (i, j): row 2, column 3 of a 4×4 matrix is position 10,
// hence offset 9.
std::size_t at(i64 i, i64 j, i64 n) { return static_cast<std::size_t>(idind(i, j, n) - 1); }

// The elements whose kinetic coefficients are formed.
struct Selected {
  std::vector<i64> el;  // REZ index, 1-based positions
  // Parallel to el: true for an element that counts as zero-volume in the phase.
  std::vector<bool> zv;
  i64 n = 0;
  // Position of the dependent element in el, not its REZ index; 0 means not found, which works
  // because position 0 is a filler.
  i64 d = 0;
};

bool select_elements(i64 iph, i64 idep, Ws iwg, Selected& s) {
  const i64 header = lgwvok(iwg);
  const i64 va = header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
  s.el.assign(1, 0);
  s.zv.assign(1, false);
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e == va) continue;
    const bool zero = dczvep(e, iph, iwg);
    // A zero-volume element stays in the list unless its stoichiometry is fixed as well.
    if (zero && ielsip(e, iph, iwg)) continue;
    // The filler at position 0 is counted in the size, so the test first holds when 80 elements
    // are stored and one more would be added.
    if (static_cast<i64>(s.el.size()) > kMatrixOrder) {
      st2err(kNoRecord, "DLBISC", "MORE THAN 80 ELEMENTS");
      return false;
    }
    s.el.push_back(e);
    s.zv.push_back(zero);
    if (e == idep) s.d = static_cast<i64>(s.el.size()) - 1;
  }
  s.n = static_cast<i64>(s.el.size()) - 1;
  if (s.d == 0) {
    st2err(kNoRecord, "DLBISC", "DEPENDENT ELEMENT NOT AMONG THE ELEMENTS");
    return false;
  }
  return true;
}

// The mobility of selected element k with the user's estimate, the
// grain-boundary addition and the enhancement factor.
double element_mobility(i64 iel, i64 iph, i64 ics, const double* tp, Ws iwg, Ws iwp, Ws iwd) {
  std::array<i64, indy::kWords> indx{};
  indx[indy::kPhase - 1] = iph;
  indx[indy::kSpecies - 1] = ispeln(iel, iwg);
  indx[indy::kSet - 1] = ics;
  indx[indy::kSublattice - 1] = -1;
  i64 found = kFalse;
  // A user's estimate takes the place of the evaluated mobility; dmobil runs only when none was
  // found.
  double m = dgmest(iel, iph, found, tp, iwd);
  if (found == kFalse) dmobil(m, indx.data(), iwp, iwg);
  const i64 main = iwd[dws::kMainRecord];
  // The addition needs a current phase record that asks for it, and a zero mobility stays zero. It
  // comes before the factor, which therefore scales the sum of both.
  if (main > 0 && m != 0.0) {
    const i64 lap = MainView(iwd, main)[mainrec::kCurrentPhase];
    if (lap > 0 && PhaseView(iwd, lap)[phrec::kGrainBoundary] > 0)
      dgbadd2(lap, indx.data(), m, iwd, iwp, iwg);
  }
  // Without a main record there is no factor entered.
  const double factor = main > 0 ? dgmefc(iel, iph, iwd) : 1.0;
  return m * factor;
}

}  // namespace

i64 idind(i64 i, i64 j, i64 n) { return (j - 1) * n + i; }

void matmul(const double* a, const double* b, double* c, i64 n) {
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (i64 k = 1; k <= n; ++k) sum += a[at(i, k, n)] * b[at(k, j, n)];
      c[at(i, j, n)] = sum;
    }
  }
}

void matsub(const double* a, const double* b, double* c, i64 n) {
  // Each entry depends only on the same position of a and b, so c may be one of them, unlike in
  // matmul.
  for (i64 k = 0; k < n * n; ++k) c[k] = a[k] - b[k];
}

void dlbisc(i64 kind, i64 /*cls*/, double* tp, i64 iph, i64 ics, i64 idep, double* lbout,
            double* rlball, double* gl0jj, double* gltjj, Ws iwg, Ws iwp, Ws iwd) {
  gettp(tp, iwg);
  Selected s;
  const bool listed = select_elements(iph, idep, iwg, s);
  const i64 n = listed ? s.n : 0;
  // Cleared in full before any return, so an early exit leaves zeros and not values from a
  // previous call.
  for (double* m : {lbout, rlball, gl0jj, gltjj}) {
    for (i64 k = 0; k < kMatrixBuffer; ++k) m[k] = 0.0;
  }
  if (!listed) return;
  const i64 type = kind - 1;
  if (type == mobtype::kNone || type == mobtype::kSimple) return;
  std::vector<double> mob(static_cast<std::size_t>(n) + 1, 0.0);
  const bool diagonal =
      type == mobtype::kDiffusivity || type == mobtype::kDilute || type == mobtype::kSimplistic;
  if (diagonal) {
    for (i64 k = 1; k <= n; ++k) {
      // Checked on both sides of the evaluation: an error already pending stops the loop before
      // the mobility routines can clear it, and a new one leaves lbout zero.
      if (error_pending()) return;
      mob[static_cast<std::size_t>(k)] = element_mobility(s.el[k], iph, ics, tp, iwg, iwp, iwd);
      if (error_pending()) return;
    }
    // r counts the elements kept. With three elements and the second dependent, elements 1 and 3
    // land on (1,1) and (2,2) of a 2×2 matrix.
    i64 r = 0;
    for (i64 k = 1; k <= n; ++k) {
      if (k == s.d) continue;
      ++r;
      lbout[at(r, r, n - 1)] = mob[static_cast<std::size_t>(k)];
    }
    return;
  }
  // Full branch: the site fractions, their u-fractions and the mobilities.
  static MobilityStructure structure;
  if (!structure.read(iph, ics, iwg)) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  std::array<double, kConversionElements> xe{};
  spy2ae(structure.fractions(), xe.data(), iph, iwg, iwg);
  const i64 header = lgwvok(iwg);
  // With a vacancy element in the system, an element's fraction sits one place further on in xe
  // than its index.
  const i64 w = header > 0 && iwg[header + ddr::kVacancyElement] != kMissingInt ? 1 : 0;
  std::vector<double> u(static_cast<std::size_t>(n) + 1, 0.0);
  std::vector<double> v(static_cast<std::size_t>(n) + 1, 0.0);
  for (i64 k = 1; k <= n; ++k) {
    const i64 pos = s.el[k] + w;
    u[static_cast<std::size_t>(k)] = pos >= 1 && pos <= kConversionElements ? xe[pos - 1] : 0.0;
    // Zero-volume elements get weight 0, so their flux does not shift the volume-fixed frame.
    v[static_cast<std::size_t>(k)] = s.zv[k] ? 0.0 : 1.0;
    // Errors of a mobility are not examined in this branch; each mobility
    // is evaluated with a clear error state (the mobility routines clear
    // an error they find pending and return 0), and the first error
    // raised is left pending for the caller.
    {
      KeepPendingError keep;
      mob[static_cast<std::size_t>(k)] = element_mobility(s.el[k], iph, ics, tp, iwg, iwp, iwd);
    }
  }
  auto uk = [&](i64 k) { return u[static_cast<std::size_t>(k)]; };
  auto vk = [&](i64 k) { return v[static_cast<std::size_t>(k)]; };
  for (i64 b = 1; b <= n; ++b) gl0jj[at(b, b, n)] = mob[static_cast<std::size_t>(b)] * uk(b);
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) {
      // First half of the change of frame: each lattice-fixed flux b is reduced by the share uk(a)
      // of the volume it carries. With two volume-carrying elements, u = 0.5 each and M = 1 and 3,
      // the diagonal is 0.5 and 1.5, and row 1 becomes 0.25, -0.75.
      const double p = ((a == b ? 1.0 : 0.0) - uk(a) * vk(b)) * gl0jj[at(b, b, n)];
      gltjj[at(a, b, n)] = p;
    }
  }
  for (i64 a = 1; a <= n; ++a) {
    for (i64 i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (i64 b = 1; b <= n; ++b) {
        // Second half, the transposed factor applied from the right, which makes the result
        // symmetric. In the same example (1,1) is 0.25·0.5 + 0.75·0.5 = 0.5 and (1,2) is -0.5, so
        // each row sums to zero.
        sum += gltjj[at(a, b, n)] * ((b == i ? 1.0 : 0.0) - vk(b) * uk(i));
      }
      rlball[at(a, i, n)] = sum;
    }
  }
  i64 c = 0;
  for (i64 j = 1; j <= n; ++j) {
    if (j == s.d) continue;
    ++c;
    i64 r = 0;
    for (i64 i = 1; i <= n; ++i) {
      if (i == s.d) continue;
      ++r;
      // Rows and columns close up over the dependent element: with three elements and the second
      // dependent, (3,1) moves to (2,1).
      lbout[at(r, c, n - 1)] = rlball[at(i, j, n)];
    }
  }
}

double dglkt(double t, i64 k, i64 nc, i64 j, i64 np, const double* u, Ws w, Ws iwp, Ws iw, Ws iwx) {
  const i64 main = w[dws::kMainRecord];
  const i64 lap = main > 0 ? MainView(w, main)[mainrec::kCurrentPhase] : 0;
  i64 rec = 0;
  i64 seen = 0;
  for (const i64 r : chain<DiffusionRecord>(w, lap > 0 ? PhaseView(w, lap)[phrec::kElements] : 0)) {
    // Only records with role 1 are counted: for roles 1, 0, 1 and k = 2 the third record is taken.
    if (ElementView(w, r)[elrec::kRole] == 1 && ++seen == k) {
      rec = r;
      break;
    }
  }
  if (rec == 0) {
    dstop(" FATAL ERROR 1 IN DGLKI");
    return 0.0;
  }
  const i64 kel = ElementView(w, rec)[elrec::kElement];
  const i64 iph = PhaseView(w, lap)[phrec::kPhase];
  i64 ics = PhaseView(w, lap)[phrec::kSet];
  std::vector<double> ui(static_cast<std::size_t>(std::max<i64>(nc, 1)), 0.0);
  // Gathers one grid point from an array that runs over the points first: with np = 100, j = 3 and
  // i = 2 the offset is 102.
  for (i64 i = 1; i <= nc; ++i) ui[static_cast<std::size_t>(i - 1)] = u[j - 1 + (i - 1) * np];
  std::vector<double> yf(kStructureRoom, 0.0);
  spie2y(yf.data(), ui.data(), lap, w, w, iw, iwx);
  gspyf(iph, ics, yf.data(), iw);
  std::vector<double> us(kConversionSpecies, 0.0);
  // The u-fractions are computed back from the site fractions, which gives values for the
  // dependent element too; u holds only the independent ones.
  spy2au(yf.data(), us.data(), lap, w, w, iw);
  double tp[2] = {};
  // Read first so that the pressure is kept when t replaces the temperature; both must be set
  // before the mobilities are evaluated.
  gettp(tp, iw);
  tp[0] = t;
  puttp(tp, iw);
  auto u_of = [&](i64 e) {
    const i64 p = ixcspb(lap, ispeln(e, iw), w, iw);
    return p >= 1 && p <= kConversionSpecies ? us[static_cast<std::size_t>(p - 1)] : 0.0;
  };
  const i64 header = lgwvok(iw);
  const i64 va = header > 0 ? iw[header + ddr::kVacancyElement] : kMissingInt;
  double sum = 0.0;
  i64 e = 0;
  for (ffel(e, iw); e != kMissingInt; fnel(e, iw)) {
    if (e < 0 || e == va) continue;
    const bool zero = dczvep(e, iph, iw);
    std::array<i64, indy::kWords> indx{};
    indx[indy::kPhase - 1] = iph;
    indx[indy::kSpecies - 1] = ispeln(e, iw);
    indx[indy::kSet - 1] = ics;
    double m = 0.0;
    // Evaluated directly, without the user's estimate, grain-boundary addition or factor that
    // element_mobility applies.
    dmobil(m, indx.data(), iwp, iw);
    double q = 0.0;
    dgtqp(q, e, iph, w);
    // This is the row of kel in (I - u·vᵀ)·diag(M·u) times q, with u of kel taken outside the sum.
    // That is why u_of(e), and not u_of(kel), stands beside the volume weight.
    sum += m * q * ((e == kel ? 1.0 : 0.0) - (zero ? 0.0 : 1.0) * u_of(e));
  }
  return sum * u_of(kel) / t;
}

}  // namespace vn
