// The phase-definition dispatcher (region redirection, interpolation
// scheme, choice of path) and the general path: the kinetic-coefficient
// matrix times the thermodynamic factors, with a per-point store that lets
// an unchanged point, or a point equal to the previous one, skip the
// evaluation.
#include "diffusion/data/phase_definition.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "diffusion/data/back_conversion_equilibria.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "ips/ips.hpp"
#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

// Shared blocks that carry results beside the argument lists: pdef2 writes the flux and derivative
// matrices into dcdd and the element count into sdphd1.
DcddBlock dcdd;
Sdphd0Block sdphd0;
Sdphd1Block sdphd1;
Sdphd2Block sdphd2;

namespace {

constexpr i64 kOrder = kPdefComponents;
// Relative to the stored value: a stored u of 0.2 is matched by 0.1999 to 0.2001, a stored 0 only
// by 0, and a negative one by nothing.
constexpr double kStoreTolerance = 5e-4;
constexpr double kFloor = 1e-12;
// Added to a sum above 1 before dividing by it, so that the result ends just below 1: 1.02 is
// divided by 1.0201 and leaves about 0.9999.
constexpr double kOverfull = 1e-4;
constexpr i64 kDataTypeRedirected = 6;

// Offset of row i, column j (both from 1) in a matrix of order n stored by columns: at(1, 2, 3) is
// 3. n must be the order the matrix was packed with, not the size of its buffer.
std::size_t at(i64 i, i64 j, i64 n) { return static_cast<std::size_t>((j - 1) * n + i - 1); }

// The stores of the general path; the per-point matrices (51 MB) are
// taken on the first call.
struct General {
  std::vector<double> savuxi =
      std::vector<double>(static_cast<std::size_t>(kPdefPoints * kOrder), 0.0);
  std::vector<double> savd =
      std::vector<double>(static_cast<std::size_t>(kPdefPoints * kOrder * kOrder), 0.0);
  // One set for all points is enough, because pdef2 stores the same 0 and 1 whatever the point.
  std::array<double, kOrder> savf{};
  std::array<double, kOrder> savc{};
  std::array<double, kOrder> uxnos{};
  std::array<i64, kOrder> jlist{};
  std::vector<double> yf = std::vector<double>(1000, 0.0);
  std::vector<double> ux = std::vector<double>(kConversionSpecies, 0.0);
  std::vector<double> xf = std::vector<double>(kConversionSpecies, 0.0);
  std::vector<double> tfall = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> tfout = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> rlbout = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> rlball = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> gl0jj = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> gltjj = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> dcout = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> lsub = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> tsub = std::vector<double>(kMatrixBuffer, 0.0);

  double& stored_u(i64 ip, i64 i) {
    return savuxi[static_cast<std::size_t>((ip - 1) * kOrder + i - 1)];
  }
  // The matrix of point ip, element (row j, column i).
  double& stored_d(i64 ip, i64 j, i64 i) {
    // Here the column index runs fastest, the reverse of at(), and the stride is kOrder whatever n
    // is, so a point keeps its place when n changes.
    return savd[static_cast<std::size_t>(((ip - 1) * kOrder + j - 1) * kOrder + i - 1)];
  }
};
// One static instance, so the stored points outlive the call; the work buffers are shared too, and
// a nested pdef2 call would overwrite them.
General& general() {
  static General g;
  return g;
}

// The dispatcher's stores.
struct Dispatch {
  std::array<double, kOrder> uin{};
  // Two places more than the fractions can fill, for the two values of gettp that follow them.
  std::array<double, kOrder + 2> uout{};
  std::vector<double> dout = std::vector<double>(static_cast<std::size_t>(kOrder * kOrder), 0.0);
};
Dispatch& dispatch() {
  static Dispatch d;
  return d;
}

// Without a diffusion-data header the result is kMissingInt, which no element in the ffel/fnel
// loops equals, since those loops end on that value.
i64 vacancy_element(Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
}

// Position (1-based) of element e in the element order of the
// kinetic-coefficient matrix (all elements of the system but the vacancy
// element, less those both zero-volume and of fixed stoichiometry, less
// the dependent one) or, with phase_only, of the thermodynamic factors
// (the same restricted to the phase's elements); 0 when not listed.
i64 reduced_position(i64 e, i64 iph, i64 dep, bool phase_only, Ws iwg) {
  const i64 va = vacancy_element(iwg);
  i64 p = 0;
  i64 x = 0;
  for (ffel(x, iwg); x != kMissingInt; fnel(x, iwg)) {
    if (x < 0 || x == va || x == dep) continue;
    if (phase_only && !ieliph(x, iph, iwg)) continue;
    if (dczvep(x, iph, iwg) && ielsip(x, iph, iwg)) continue;
    ++p;
    // The test comes after the exclusions, so an excluded element gives 0. With elements 1 to 4,
    // vacancy element 1 and dependent element 3, element 2 has position 1 and element 4 position
    // 2.
    if (x == e) return p;
  }
  return 0;
}

// The scheme number of the interpolation scheme entered for phase iph;
// 0 for none.
i64 scheme_for(i64 iph, i64 lic, Ws iwd) {
  const i64 rec = MainView(iwd, lic)[mainrec::kInterpolationSchemes];
  if (rec <= 0) return 0;
  const SchemeView schemes(iwd, rec);
  const i64 n = schemes[schemerec::kCount];
  const i64 numbers = schemes[schemerec::kNumbers];
  const i64 phases = schemes[schemerec::kPhases];
  if (n <= 0 || numbers <= 0 || phases <= 0) return 0;
  // The areas have no size word: entry k is word k of the area's own view.
  const Ws phase_area = iwd.part(phases, n);
  const Ws number_area = iwd.part(numbers, n);
  i64 scheme = 0;
  for (i64 k = 1; k <= n; ++k) {
    // No break here: if a phase is listed twice, the later entry wins.
    if (phase_area[k] == iph) scheme = number_area[k];
  }
  return scheme;
}

}  // namespace

// Brings both factors into the caller's element order before multiplying, because they arrive
// packed with different orders and element lists. lbout and tfout must follow the order of
// reduced_position; lsub and tsub are work areas of order * order values.
void diffusion_matrix_product(const i64* elements, i64 count, i64 order, i64 iph, i64 dep,
                              const double* lbout, const double* tfout, double* lsub, double* tsub,
                              double* dcout, Ws iwg) {
  const i64 va = vacancy_element(iwg);
  // The kinetic coefficients keep elements absent from the phase, the
  // thermodynamic factors drop them: the orders of the two matrices.
  i64 ol = 0;
  i64 ot = 0;
  i64 x = 0;
  for (ffel(x, iwg); x != kMissingInt; fnel(x, iwg)) {
    if (x < 0 || x == va || x == dep) continue;
    // These exclusions must stay the same as those of reduced_position, or ol and ot no longer fit
    // the positions used as indices below.
    if (dczvep(x, iph, iwg) && ielsip(x, iph, iwg)) continue;
    ++ol;
    if (ieliph(x, iph, iwg)) ++ot;
  }
  // Cleared because the loops write only pairs that have a position: an element absent from the
  // phase keeps a zero row and column in tsub, and so do places beyond count in both matrices.
  std::fill(lsub, lsub + order * order, 0.0);
  std::fill(tsub, tsub + order * order, 0.0);
  for (i64 a = 1; a <= count; ++a) {
    const i64 ea = elements[a - 1];
    const i64 la = reduced_position(ea, iph, dep, false, iwg);
    const i64 ta = reduced_position(ea, iph, dep, true, iwg);
    for (i64 b = 1; b <= count; ++b) {
      const i64 eb = elements[b - 1];
      const i64 lb = reduced_position(eb, iph, dep, false, iwg);
      const i64 tb = reduced_position(eb, iph, dep, true, iwg);
      if (la > 0 && lb > 0) lsub[at(a, b, order)] = lbout[at(la, lb, ol)];
      if (ta > 0 && tb > 0) tsub[at(a, b, order)] = tfout[at(ta, tb, ot)];
    }
  }
  matmul(lsub, tsub, dcout, order);
}

// Settles which phase entry is current, then tries the interpolation scheme and, failing that,
// hands over to pdef2 or pdef1. Those two take no phase argument; pdef2 reads it from the main
// record, so kCurrentPhase has to be right before the call.
void pdef(i64 mode, i64& n, i64 inc, i64 ip, double reuse, const double* u, const double* du,
          double* f, double* g, double* c, const double* scale, i64 cell, i64 region, i64 count,
          Ws iwg, Ws iwp, Ws iwd) {
  if (n < 1 || n > kPdefComponents) {
    st2err(1000, "PDEF", "NUMBER OF COMPONENTS OUTSIDE 1 TO 80");
    return;
  }
  if (ip > kPdefPoints) {
    st2err(1000, "PDEF", "GRID POINT NUMBER ABOVE 1000");
    return;
  }
  // The conversions of this call belong to grid point ip.
  const GridPointConversionScope at_point(ip);
  const i64 lic = iwd[dws::kMainRecord];
  if (lic < 1) {
    dstop("PDEF: LIC=0");
    return;
  }
  const i64 entry = MainView(iwd, lic)[mainrec::kCurrentPhase];
  if (entry < 1) {
    dstop("PDEF: LAP=0");
    return;
  }
  i64 ldd = 0;
  if (!dfddph(PhaseView(iwd, entry)[phrec::kPhase], ldd, iwg)) {
    dstop("PDEF : LDD=0");
    return;
  }
  i64 lap = entry;
  // Mode 1 keeps the phase it came with. Otherwise, one second-matrix phase anywhere in the region
  // moves the evaluation to the first phase of that region, and ldd has to be looked up again for
  // it.
  if (mode != 1 && region > 0) {
    const i64 rr = LinkView(iwd, region)[linkrec::kRegion];
    bool second = false;
    for (const i64 p :
         chain<DiffusionRecord>(iwd, rr > 0 ? RegionView(iwd, rr)[regrec::kFirstPhase] : 0)) {
      if (PhaseView(iwd, p)[phrec::kType] == phrec::kSecondMatrix) second = true;
    }
    if (second) {
      lap = RegionView(iwd, rr)[regrec::kFirstPhase];
      if (!dfddph(PhaseView(iwd, lap)[phrec::kPhase], ldd, iwg)) {
        dstop("PDEF : LDD=0");
        return;
      }
      MainView(iwd, lic)[mainrec::kCurrentPhase] = lap;
      // Written to the record and not to a local, because both the choice of path below and pdef2
      // read the type from there.
      iwg[ldd + mobrec::kType] = kDataTypeRedirected;
    }
  }
  if (mode == 0 && MainView(iwd, lic)[mainrec::kInterpolationAllowed] >= 0 &&
      MainView(iwd, lic)[mainrec::kInterpolationSchemes] != 0 &&
      PhaseView(iwd, lap)[phrec::kGrainBoundary] == 0) {
    const i64 scheme = scheme_for(PhaseView(iwd, entry)[phrec::kPhase], lic, iwd);
    if (scheme > 0) {
      Dispatch& d = dispatch();
      MainView(iwd, lic)[mainrec::kCurrentPhase] = 0;
      for (i64 i = 1; i <= n; ++i)
        d.uin[static_cast<std::size_t>(i - 1)] = std::max(0.0, u[(i - 1) * inc]);
      d.uout.fill(0.0);
      diu2ua(d.uin.data(), d.uout.data(), lap, iwd, iwg);
      const i64 ne = std::clamp<i64>(nelnova(iwg), 0, kOrder);
      double sum = 0.0;
      for (i64 i = 0; i < ne; ++i) {
        double& v = d.uout[static_cast<std::size_t>(i)];
        // With every fraction at least 1e-12, the sum cannot be 0 in the division that follows.
        v = std::max(std::max(v, 0.0), kFloor);
        sum += v;
      }
      for (i64 i = 0; i < ne; ++i) d.uout[static_cast<std::size_t>(i)] /= sum;
      double tp[2] = {};
      gettp(tp, iwg);
      // The two values follow directly after the fractions: with ne = 3 they take indices 3 and 4.
      d.uout[static_cast<std::size_t>(ne)] = tp[0];
      d.uout[static_cast<std::size_t>(ne + 1)] = tp[1];
      i64 err = 0;
      i64 hint = 0;
      get_value(iwg, iwp, scheme, 0, d.uout.data(), d.dout.data(), err, hint);
      // Restored before err is examined, because after a failure control falls through to the
      // ordinary paths, and pdef2 stops on a current phase below 1.
      MainView(iwd, lic)[mainrec::kCurrentPhase] = lap;
      if (err == 0) {
        for (i64 k = 1; k <= n; ++k) {
          // dout comes by rows and g is kept by columns, so this transposes the storage: dout[1],
          // row 1 and column 2, goes to g[n].
          for (i64 j = 1; j <= n; ++j)
            g[at(k, j, n)] = d.dout[static_cast<std::size_t>((k - 1) * n + j - 1)];
        }
        for (i64 i = 0; i < n; ++i) {
          f[i] = 0.0;
          c[i] = 1.0;
        }
        return;
      }
      logtofileandfirelogevent(output_unit(), std::string(" call to get_value failed"));
    }
  }
  const i64 type = iwg[ldd + mobrec::kType];
  const i64 cls = iwg[ldd + mobrec::kClass];
  // One of these conditions is enough for the general path; pdef1 gets only phases that meet none
  // of them.
  if (iwg[ldd + mobrec::kOrdering] != 0 || type == kDataTypeRedirected ||
      type == mobtype::kGeneral || cls == 3 || cls == 5 || cls == 6) {
    pdef2(mode, n, inc, ip, u, du, f, g, c, scale, cell, region, count, iwg, iwp, iwd);
    i64 code = 0;
    // The entry is written back only when pdef2 ended without a pending error.
    if (!sg1err(code)) MainView(iwd, lic)[mainrec::kCurrentPhase] = lap;
    return;
  }
  pdef1(n, inc, reuse, u, du, f, g, c, scale, iwg, iwp, iwd);
  MainView(iwd, lic)[mainrec::kCurrentPhase] = lap;
}

// Looks for a stored point with the same u first. Failing that, it turns u into site fractions,
// sets them in the phase, evaluates both factors there and stores their product under ip for later
// calls.
void pdef2(i64 mode, i64 n, i64 inc, i64 ip, const double* u, const double* /*du*/, double* f,
           double* g, double* c, const double* scale, i64 /*cell*/, i64 /*region*/, i64 count,
           Ws iwg, Ws iwp, Ws iwd) {
  {
    i64 code = 0;
    // A leftover error is cleared, so that the check in pdef after the return does not take it for
    // one raised here.
    if (sg1err(code)) reserr();
  }
  if (n < 1 || n > kPdefComponents || ip < 1 || ip > kPdefPoints) {
    st2err(1000, "PDEF2", "GRID POINT OR COMPONENTS OUT OF RANGE");
    return;
  }
  // Kept so that the equilibrium can be selected again at the end; 0 means there was none. The
  // exits through the store come before the evaluation and have nothing to restore.
  const i64 current = iwp[r3h::kCurrent] > 0 ? iwp[iwp[r3h::kCurrent] + eqw::kNumber] : 0;
  const i64 lic = iwd[dws::kMainRecord];
  if (lic < 1) {
    dstop(" PDEF2: LIC=0");
    return;
  }
  const i64 lap = MainView(iwd, lic)[mainrec::kCurrentPhase];
  if (lap < 1) {
    dstop(" PDEF2: LAP=0");
    return;
  }
  General& s = general();
  // u is strided: with inc = 3, component 2 is u[3].
  auto U = [&](i64 i) { return u[(i - 1) * inc]; };
  auto matches = [&](i64 point) {
    for (i64 i = 1; i <= n; ++i) {
      const double stored = s.stored_u(point, i);
      if (std::abs(stored - U(i)) > kStoreTolerance * stored) return false;
    }
    return true;
  };
  auto give = [&](i64 point) {
    for (i64 i = 1; i <= n; ++i) {
      f[i - 1] = s.savf[static_cast<std::size_t>(i - 1)];
      c[i - 1] = s.savc[static_cast<std::size_t>(i - 1)];
      for (i64 j = 1; j <= n; ++j) g[at(j, i, n)] = s.stored_d(point, j, i);
    }
  };
  // Mode 1 always evaluates. With a second matrix and count above 1, the point is compared with
  // its own stored entry, otherwise with its left neighbour, which point 1 does not have.
  if (mode != 1) {
    if (MainView(iwd, lic)[mainrec::kSecondMatrix] == 1 && count > 1) {
      if (matches(ip)) {
        give(ip);
        return;
      }
    } else if (ip != 1 && matches(ip - 1)) {
      give(ip - 1);
      for (i64 i = 1; i <= n; ++i) {
        // The neighbour's stored u is copied, not this point's own, so small steps cannot add up
        // along a run. After 0.2 is evaluated, 0.20008 reuses it and stores 0.2; a following
        // 0.20016 is then too far off and is evaluated.
        s.stored_u(ip, i) = s.stored_u(ip - 1, i);
        for (i64 j = 1; j <= n; ++j) s.stored_d(ip, j, i) = s.stored_d(ip - 1, j, i);
      }
      return;
    }
  }
  const i64 iph = PhaseView(iwd, lap)[phrec::kPhase];
  i64 ics = PhaseView(iwd, lap)[phrec::kSet];
  if (ics < 1) ics = 1;
  const i64 va = vacancy_element(iwg);
  for (i64 i = 1; i <= n; ++i) {
    // Undoes the caller's scaling, so scale must not be 0; a negative u becomes the small floor
    // value.
    s.uxnos[static_cast<std::size_t>(i - 1)] = U(i) >= 0.0 ? U(i) / scale[i - 1] : kFloor;
  }
  i64 counted = 0;
  i64 dep = kMissingInt;
  double sum = 0.0;
  std::array<bool, kOrder> summed{};
  for (const i64 r : chain<DiffusionRecord>(iwd, PhaseView(iwd, lap)[phrec::kElements])) {
    const i64 e = ElementView(iwd, r)[elrec::kElement];
    if (e == va || !ieliph(e, iph, iwg)) continue;
    const i64 role = ElementView(iwd, r)[elrec::kRole];
    // Taken before the test on counted, so the dependent element is found even when it follows the
    // n-th independent one in the chain.
    if (role == 0) dep = e;
    if (role != 1 || counted >= n) continue;
    // Independent elements are matched to u by chain order alone: the k-th one accepted here
    // belongs to U(k), and skipped elements use up no place.
    s.jlist[static_cast<std::size_t>(counted)] = e;
    if (!dczvep(e, iph, iwg)) {
      sum += s.uxnos[static_cast<std::size_t>(counted)];
      summed[static_cast<std::size_t>(counted)] = true;
    }
    ++counted;
  }
  if (sum > 1.0) {
    // Only the elements that entered the sum are scaled back; zero-volume ones keep their values.
    sum += kOverfull;
    for (i64 i = 0; i < counted; ++i) {
      if (summed[static_cast<std::size_t>(i)]) s.uxnos[static_cast<std::size_t>(i)] /= sum;
    }
  }
  std::fill(s.yf.begin(), s.yf.end(), 0.0);
  spie2y(s.yf.data(), s.uxnos.data(), lap, iwd, iwd, iwg, vokstp());
  spy2au(s.yf.data(), s.ux.data(), lap, iwd, iwd, iwg);
  {
    i64 set = ics;
    // dtfcal and dlbisc are given the phase and set but no fractions, so the new constitution must
    // be in the workspace before they run. The copy of ics protects the original from changes
    // through the argument.
    gspyf(iph, set, s.yf.data(), iwg);
  }
  reserr();
  gsgxf(iph, ics, s.xf.data(), iwg);
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iwg)) {
    dstop("PDEF2: LDD=0");
    return;
  }
  double tp[2] = {};
  gettp(tp, iwg);
  // Both evaluations take the type plus 1, dtfcal with the sign reversed: a redirected phase, type
  // 6, passes -7 and 7.
  const i64 kind = iwg[ldd + mobrec::kType] + 1;
  const i64 cls = iwg[ldd + mobrec::kClass];
  dtfcal(-kind, cls, tp, iph, ics, dep, s.tfout.data(), s.tfall.data(), iwp, iwg, vokstp());
  dlbisc(kind, cls, tp, iph, ics, dep, s.rlbout.data(), s.rlball.data(), s.gl0jj.data(),
         s.gltjj.data(), iwg, iwp, iwd);
  diffusion_matrix_product(s.jlist.data(), counted, n, iph, dep, s.rlbout.data(), s.tfout.data(),
                           s.lsub.data(), s.tsub.data(), s.dcout.data(), iwg);
  for (i64 i = 1; i <= n; ++i) {
    f[i - 1] = 0.0;
    c[i - 1] = 1.0;
    s.savf[static_cast<std::size_t>(i - 1)] = 0.0;
    s.savc[static_cast<std::size_t>(i - 1)] = 1.0;
    // The u as passed in is stored, not the scaled or corrected uxnos, because matches() compares
    // it with the raw u of a later call.
    s.stored_u(ip, i) = U(i);
  }
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) {
      const double v = s.dcout[at(j, i, n)];
      g[at(j, i, n)] = v;
      dcdd_at(dcddw::kFlux, j, i) = v;
      s.stored_d(ip, j, i) = v;
    }
  }
  // The thermodynamic factors over the elements the kinetic coefficients
  // count, shifted past the vacancy element's place when there is one.
  i64 np = 0;
  {
    i64 x = 0;
    for (ffel(x, iwg); x != kMissingInt; fnel(x, iwg)) {
      if (x < 0 || x == va) continue;
      if (dczvep(x, iph, iwg) && ielsip(x, iph, iwg)) continue;
      ++np;
    }
  }
  sdphd1.elements = np;
  const i64 shift = va != kMissingInt ? 1 : 0;
  // With a vacancy element, index 1 goes to place 2 and the loop ends at 79, so that the shifted
  // index stays within 80.
  for (i64 i = 1; i <= np && i + shift <= 80; ++i) {
    for (i64 j = 1; j <= np && j + shift <= 80; ++j) {
      dcdd_at(dcddw::kDerivatives, i + shift, j + shift) = s.tfout[at(i, j, np)];
    }
  }
  if (current != 0) qseleq(current, iwp);
}

}  // namespace vn
