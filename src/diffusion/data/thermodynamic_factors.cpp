/*
 * Computes how the chemical potentials of a phase's elements change with the element amounts, as a
 * matrix reduced by one dependent element. dtfcal selects the elements and answers the simple data
 * types directly with RT on the diagonal. For the others it reads the constitution and obtains the
 * unreduced matrix either from the second derivatives of G or from a ROVA-3 equilibrium whose
 * derivatives dqgval evaluates one at a time. Both ways leave that matrix in work buffers kept
 * between calls, from which dtfcal subtracts the dependent element's column and row. Failures
 * reach the caller through the error state.
 */
#include "diffusion/data/thermodynamic_factors.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/mobility_structure.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/packed_index.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "zuvo/equilibrium/console_variable_names.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_derivatives.hpp"

namespace vn {

namespace {

constexpr i64 kNoRecord = 1234;
constexpr i64 kNoCondition = 1616;
constexpr i64 kStructureRoom = 1000;
constexpr i64 kSublatticeRoom = 25;

// Turns the index of idind, counted from 1, into a vector place. An entry must be read with the
// same n it was written with, and n changes between the steps below (m, ld, n, n - 1).
std::size_t at(i64 i, i64 j, i64 n) { return static_cast<std::size_t>(idind(i, j, n) - 1); }

i64 vacancy_element(Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
}

// Trailing blanks are cut because the name is set between brackets in texts such as N(name).
std::string element_name(i64 e, Ws iwg) {
  std::string name;
  gselb(name, e, iwg);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// One ROVA-3 line; false when the error state or the ROVA-3 error word is
// set afterwards.
bool send(std::string line, Ws iwp, Ws iws, Ws iwg) {
  // Cleared first, so that the test below sees the outcome of this line and not that of an earlier
  // one.
  vokdbg.failure_code = 0;
  i64 pos = 0;
  qequic(line, pos, iwp, iws, iwg, static_cast<i64>(line.size()));
  return !error_pending() && vokdbg.failure_code == 0;
}

// Work matrices, kept between calls.
struct Work {
  std::vector<double> gbmf = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> d2gm = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> tmp = std::vector<double>(kMatrixBuffer, 0.0);
  // G and its derivatives of the Hessian method.
  std::vector<double> g = std::vector<double>(kStructureRoom + 1, 0.0);
  // A packed triangle of the symmetric second derivatives: 1000 * 1001 / 2 = 500500 places,
  // addressed through iqind.
  std::vector<double> d2g =
      std::vector<double>(static_cast<std::size_t>(kStructureRoom * (kStructureRoom + 1) / 2), 0.0);
};
Work& work() {
  static Work w;
  return w;
}

// The Hessian method: fills gbmf (order n, leading dimension m - w) and
// tfall (order m).
void from_hessian(i64 iph, i64 ics, i64 idep, i64 n, const double* yf, i64 nsl, const i64* counts,
                  const i64* species, const double* sites, double* tfall, Ws iwg) {
  Work& wk = work();
  const i64 va = vacancy_element(iwg);
  // Place 0 is a filler, so that places count from 1 and a place of 0 can mean "not in the list".
  std::vector<i64> list(1, 0);
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    // The vacancy is passed over even if the walk yields it, so the insertion below cannot enter
    // it twice.
    if (e < 0 || e == va) continue;
    if (ieliph(e, iph, iwg)) list.push_back(e);
  }
  // The element walk passes over suspended elements, and REZ normally keeps
  // the vacancy pseudo-element suspended; so the vacancy is put in its place
  // in element order here. Left out, the interstitial sublattice would lose
  // its reference and the first element's row and column would be dropped
  // below in its stead.
  if (va != kMissingInt && va >= 0 && (nsl > 1 || ieliph(va, iph, iwg))) {
    list.insert(std::lower_bound(list.begin() + 1, list.end(), va), va);
  }
  const i64 m = static_cast<i64>(list.size()) - 1;
  i64 pva = 0;
  i64 pdp = 0;
  for (i64 x = 1; x <= m; ++x) {
    if (list[x] == va) pva = x;
    if (list[x] == idep) pdp = x;
  }
  // Sites of the sublattices without zero-volume constituents.
  double a = 1.0;
  std::array<double, kSublatticeRoom + 1> atas{};
  if (nsl > 1) {
    a = 0.0;
    i64 k = 0;
    for (i64 s = 1; s <= nsl; ++s) {
      // One zero-volume constituent is enough to leave the whole sublattice out of a. The species
      // of all sublattices stand in one run, hence the running offset k.
      bool zero = false;
      for (i64 c = 0; c < counts[s - 1]; ++c) zero = zero || dczvsp(species[k + c], iph, iwg);
      k += counts[s - 1];
      if (!zero) a += sites[s - 1];
    }
    if (a == 0.0) a = 1.0;
  }
  // Site ratios relative to a. Sites 1 and 3 with a zero-volume constituent on the second
  // sublattice give a = 1 and the ratios 1 and 3.
  for (i64 s = 1; s <= nsl && s <= kSublatticeRoom; ++s) atas[static_cast<std::size_t>(s)] = sites[s - 1] / a;
  for (i64 k = 0; k < kMatrixBuffer; ++k) {
    wk.gbmf[static_cast<std::size_t>(k)] = 0.0;
    tfall[k] = 0.0;
  }
  std::vector<double>& d2g = wk.d2g;
  dgzm(iph, ics, wk.g.data(), d2g.data(), iwg);
  reserr();
  const double rt = qrt(iwg);
  std::vector<i64> con(static_cast<std::size_t>(m) + 1, 0);
  std::vector<double> y(static_cast<std::size_t>(m) + 1, 0.0);
  for (i64 x = 1; x <= m; ++x) {
    const i64 sp = ispeln(list[x], iwg);
    con[static_cast<std::size_t>(x)] = knrq(iph, sp, iwg);
    const i64 p = indiyf(sp, iph, iwg);
    // An element whose species has no place in the phase gets the fraction 0, and through a
    // constituent number below 1 its second derivatives become 0 too.
    y[static_cast<std::size_t>(x)] = p >= 1 && p <= kStructureRoom ? yf[p - 1] : 0.0;
  }
  reserr();
  // A place of 0, for a vacancy or dependent element that is not in the list, makes its terms
  // vanish instead of indexing before the matrix.
  auto G = [&](i64 i, i64 j) { return i >= 1 && j >= 1 ? wk.d2gm[at(i, j, m)] : 0.0; };
  for (i64 i = 1; i <= m; ++i) {
    for (i64 j = i; j <= m; ++j) {
      const i64 ci = con[static_cast<std::size_t>(i)];
      const i64 cj = con[static_cast<std::size_t>(j)];
      // Only pairs with j not below i are looked up; the mirrored store fills the other half. The
      // factor RT is applied here once, so everything derived from d2gm carries it.
      const double v = ci >= 1 && cj >= 1 ? rt * d2g[static_cast<std::size_t>(iqind(ci, cj) - 1)] : 0.0;
      wk.d2gm[at(i, j, m)] = v;
      wk.d2gm[at(j, i, m)] = v;
    }
  }
  std::vector<double> dxdu(static_cast<std::size_t>(m) + 1, 0.0);
  for (i64 i = 1; i <= m; ++i) {
    double sum = 0.0;
    for (i64 j = 1; j <= m; ++j) sum += y[static_cast<std::size_t>(j)] * G(i, j);
    // The second derivatives of element i weighted with the fractions of all listed elements, the
    // vacancy included.
    dxdu[static_cast<std::size_t>(i)] = sum;
  }
  auto D = [&](i64 x) { return x >= 1 ? dxdu[static_cast<std::size_t>(x)] : 0.0; };
  const i64 v = pva;
  for (i64 i = 1; i <= m; ++i) {
    if (list[i] == va) continue;
    const i64 si = indesb(list[i], iph, iwg);
    for (i64 j = 1; j <= m; ++j) {
      if (list[j] == va) continue;
      const i64 sj = indesb(list[j], iph, iwg);
      // The element that gives way when j is added: the vacancy for an element on sublattice 2,
      // the dependent element otherwise.
      const i64 ee = sj == 2 ? pva : pdp;
      double t = 0.0;
      if (si == 1) {
        // Both forms are differences between j and its reference ee and cancel at j = ee; the test
        // makes that 0 exact for the first sublattice.
        if (j != ee) t = (G(j, i) - D(j) + D(ee) + G(j, v) - G(ee, i) - G(ee, v)) / a;
      } else {
        t = (G(j, i) - G(j, v) - G(ee, i) + G(ee, v)) / (a * atas[2]);
      }
      // Dividing by the site ratio of j's own sublattice finishes the entry; an unknown sublattice
      // or a ratio of 0 gives 0 instead of a division by 0.
      const double as = sj >= 1 && sj <= kSublatticeRoom ? atas[static_cast<std::size_t>(sj)] : 0.0;
      tfall[at(i, j, m)] = as != 0.0 ? t / as : 0.0;
    }
  }
  reserr();
  // With a vacancy element the first row and column are dropped, which relies on the vacancy
  // standing first in the list. For m = 4 the block 2 to 4 moves to places 1 to 3 with leading
  // dimension 3.
  const i64 w = va != kMissingInt ? 1 : 0;
  const i64 ld = m - w;
  // Read below with leading dimension n: the same when the element lists
  // agree.
  (void)n;
  for (i64 aa = w + 1; aa <= m; ++aa) {
    for (i64 b = w + 1; b <= m; ++b) wk.gbmf[at(b - w, aa - w, ld)] = tfall[at(b, aa, m)];
  }
}

// The equilibrium method; false with the error set when a command failed.
bool from_equilibrium(i64 kind, i64 iph, i64 ics, const double* tp, const std::vector<i64>& list,
                      const double* yf, double* tfall, double* tfout, Ws iwp, Ws iwg, Ws iws) {
  Work& wk = work();
  const i64 n = static_cast<i64>(list.size()) - 1;
  for (i64 k = 0; k < kMatrixBuffer; ++k) {
    wk.gbmf[static_cast<std::size_t>(k)] = 0.0;
    tfall[k] = 0.0;
    tfout[k] = 0.0;
  }
  qseleq(kFactorEquilibrium, iwp);
  // If the equilibrium cannot be selected, the error is cleared, the equilibrium is created and
  // the selection is tried once more; a second failure is final.
  if (error_pending()) {
    reserr();
    if (!send("CREATE_NEW_EQUIL 10301 1;!", iwp, iws, iwg)) return false;
    qseleq(kFactorEquilibrium, iwp);
    if (error_pending()) return false;
  }
  // Conditions left by an earlier call are removed before the new ones are set.
  if (!send(concat({rova3_command::kSetCondition, " *=NONE ;!"}), iwp, iws, iwg)) return false;
  // The suspension has to precede the entry of iph; in the reverse order a suspension that covers
  // iph would undo it.
  dsetst(-1, 0, phstatus::kSuspend, iwp, iws, iwg);
  if (error_pending()) return false;
  dsetst(iph, ics, phstatus::kEntered, iwp, iws, iwg);
  if (error_pending()) return false;
  std::array<double, kConversionElements> xe{};
  spy2ae(yf, xe.data(), iph, iwg, iwg);
  if (error_pending()) return false;
  dscond("T", tp[0], iwp, iwg);
  if (error_pending()) return false;
  dscond("P", tp[1], iwp, iwg);
  if (error_pending()) return false;
  const i64 va = vacancy_element(iwg);
  const i64 w = va != kMissingInt ? 1 : 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e == va) continue;
    const std::string name = element_name(e, iwg);
    // A zero-volume element of fixed stoichiometry is held by its activity, the others by their
    // amount. dtfcal leaves out the same elements, so each element of its list has an N condition
    // for the derivatives below.
    if (ielsip(e, iph, iwg) && dczvep(e, iph, iwg)) {
      dscond("AC(" + name + ")", 1.0, iwp, iwg);
    } else {
      // With an excluded element the amounts stand one place further on: element 3 is read from
      // xe[3], otherwise from xe[2].
      const i64 pos = e + w;
      dscond("N(" + name + ")", pos >= 1 && pos <= kConversionElements ? xe[pos - 1] : 0.0, iwp,
             iwg);
    }
    if (error_pending()) return false;
  }
  // Here the sign of kind matters, which is why dtfcal passes it on unchanged although it uses the
  // absolute value itself.
  if (kind <= 0) {
    i64 ldd = 0;
    if (!dfddph(iph, ldd, iwg)) {
      dstop("PDEF2: LDD=0");
      return false;
    }
    if (iwg[ldd + mobrec::kOrdering] != 0) {
      std::string answer = "F";
      i64 pos = 1;
      qstart(answer, pos, 1, iwp, iwg);
      if (error_pending()) return false;
    }
  }
  if (!send("comp-eq  - ;!", iwp, iws, iwg)) return false;
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) {
      // The first index belongs to the amount and the second to the potential, so the row of an
      // element of fixed stoichiometry is 0 without a query.
      if (ielsip(list[j], iph, iwg)) {
        wk.gbmf[at(j, i, n)] = 0.0;
        continue;
      }
      i64 reported = 0;
      // Clears an error left by the lookup above, so that the test after dqgval concerns the query
      // alone.
      if (error_pending()) {
        sg1err(reported);
        reserr();
      }
      double value = 0.0;
      dqgval("MU(" + element_name(list[i], iwg) + ").N(" + element_name(list[j], iwg) + ");!",
             value, iwp, iwg);
      if (error_pending()) return false;
      wk.gbmf[at(j, i, n)] = value;
    }
  }
  return true;
}

}  // namespace

// tfout receives order n - 1 and tfall order n, but both must have room for kMatrixBuffer reals
// since they are cleared in full. The branch for simple data types leaves tfall untouched.
void dtfcal(i64 kind, i64 cls, const double* tp, i64 iph, i64 ics, i64 idep, double* tfout,
            double* tfall, Ws iwp, Ws iwg, Ws iws) {
  const i64 va = vacancy_element(iwg);
  std::vector<i64> list(1, 0);
  std::vector<bool> zv(1, false);
  i64 d = 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e == va || !ieliph(e, iph, iwg)) continue;
    const bool zero = dczvep(e, iph, iwg);
    if (zero && ielsip(e, iph, iwg)) continue;
    // The list size includes the filler at place 0, so the test already fires when kMatrixOrder
    // elements are in and one more would follow.
    if (static_cast<i64>(list.size()) > kMatrixOrder) {
      st2err(kNoRecord, "DTFCAL", "MORE THAN 80 ELEMENTS");
      return;
    }
    list.push_back(e);
    zv.push_back(zero);
    // d is the dependent element's place in the list, not its element number; it stays 0 if the
    // element was filtered out above.
    if (e == idep) d = static_cast<i64>(list.size()) - 1;
  }
  const i64 n = static_cast<i64>(list.size()) - 1;
  if (d == 0) {
    st2err(kNoRecord, "DTFCAL", "DEPENDENT ELEMENT NOT AMONG THE ELEMENTS");
    return;
  }
  // kind is the data type plus 1, with a sign that does not affect the type: kind -3 gives akind 3
  // and type 2.
  const i64 akind = kind < 0 ? -kind : kind;
  const i64 type = akind - 1;
  if (type == mobtype::kDiffusivity || type == mobtype::kDilute || type == mobtype::kSimple ||
      type == mobtype::kSimplistic) {
    const double rt = qrt(iwg);
    for (i64 k = 0; k < kMatrixBuffer; ++k) tfout[k] = 0.0;
    i64 r = 0;
    for (i64 k = 1; k <= n; ++k) {
      // Leaving out d closes the gap in the numbering: with n = 3 and d = 2, places 1 and 3 become
      // rows 1 and 2.
      if (k == d) continue;
      ++r;
      tfout[at(r, r, n - 1)] = ielsip(list[k], iph, iwg) ? 0.0 : rt;
    }
    return;
  }
  static MobilityStructure structure;
  if (!structure.read(iph, ics, iwg)) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  const i64 set = structure.set;
  Work& wk = work();
  const i64 acls = cls < 0 ? -cls : cls;
  if (acls == 2 && akind < 7) {
    from_hessian(iph, set, idep, n, structure.fractions(), structure.nsl, structure.counts(),
                 structure.species_list(), structure.site_numbers(), tfall, iwg);
  } else {
    // The command of the calculation may change the first option word; it
    // is put back whatever the outcome.
    const i64 saved = iwp[r3h::kOptions];
    const bool done =
        from_equilibrium(kind, iph, set, tp, list, structure.fractions(), tfall, tfout, iwp, iwg, iws);
    iwp[r3h::kOptions] = saved;
    if (!done) return;
  }
  const std::vector<double>& f = wk.gbmf;
  // Takes the dependent element's potential off each column, except for zero-volume elements,
  // which replace nothing. With n = d = 2 and f(1,1) = 5, f(1,2) = 2, f(2,1) = 1, f(2,2) = 4,
  // column 1 becomes 3 and -3.
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) {
      tfall[at(b, a, n)] = zv[a] ? f[at(b, a, n)] : f[at(b, a, n)] - f[at(b, d, n)];
    }
  }
  // The same for the amounts: row d is subtracted from each row, so the example gives 3 - (-3) = 6
  // at (1,1). The result goes to tmp because row d would become 0 in place while later rows still
  // need it.
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) {
      wk.tmp[at(a, b, n)] = zv[a] ? tfall[at(a, b, n)] : tfall[at(a, b, n)] - tfall[at(d, b, n)];
    }
  }
  for (i64 k = 0; k < kMatrixBuffer; ++k) tfout[k] = 0.0;
  i64 c = 0;
  for (i64 j = 1; j <= n; ++j) {
    if (j == d) continue;
    ++c;
    i64 r = 0;
    for (i64 i = 1; i <= n; ++i) {
      if (i == d) continue;
      ++r;
      tfout[at(r, c, n - 1)] = wk.tmp[at(i, j, n)];
    }
  }
}

void dqgval(const std::string& text, double& value, Ws iwp, Ws iwg) {
  value = 0.0;
  std::string t = text;
  const std::size_t semi = t.find(';');
  if (semi != std::string::npos) {
    // Everything from the semicolon on is blanked, so a text ending in ";!" can be passed as it is
    // and keeps its length.
    for (std::size_t k = semi; k < t.size(); ++k) t[k] = ' ';
  }
  i64 code = 0;
  std::array<i64, 4> indices{};
  i64 terms = 0;
  i64 term_code = 0;
  std::array<i64, 4 * kMaxConditionTerms> term_indices{};
  std::array<double, kMaxConditionTerms> factors{};
  i64 pos = 1;
  qfvarn(t, pos, code, indices.data(), terms, term_code, term_indices.data(), factors.data(), iwp,
         iwg);
  if (error_pending()) return;
  i64 condition = 0;
  // Terms are present when the text asks for a derivative, as in MU(A).N(B). The variable after
  // the dot must then match a condition that is set; without terms the condition stays 0.
  if (terms > 0) {
    condition = iqfcon(terms, term_code, term_indices.data(), factors.data(), iwp, iwg);
    if (error_pending()) return;
    if (condition == 0) {
      st2err(kNoCondition, "DQGVAL", "NO SUCH CONDITION");
      return;
    }
  }
  qcavar(value, condition, code, indices.data(), iwp, iwg);
}

}  // namespace vn
