#include "diffusion/data/chemical_diffusivities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/data/scratch_phase_records.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"
#include "rez/data/data.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMaxFractions = 1000;
constexpr i64 kMaxSublattices = 80;
constexpr double kTiny = 1e-36;
constexpr double kAbsoluteTolerance = 1e-9;
constexpr double kRelativeTolerance = 1e-6;
constexpr double kRelativeFloor = 1e-12;

// The phase structure as gsphs gives it.
struct Structure {
  i64 sublattices = 0;
  std::array<i64, kMaxSublattices> counts{};
  std::array<i64, kMaxFractions> species{};
  std::array<double, kMaxFractions> fractions{};
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 3> sums{};
  i64 total() const {
    i64 n = 0;
    for (i64 s = 0; s < sublattices && s < kMaxSublattices; ++s)
      n += counts[static_cast<std::size_t>(s)];
    return n;
  }
};

bool read_structure(i64 iph, i64 ics, Structure& s, Ws iwg) {
  if (!structure_fits(iph, kMaxFractions, kMaxSublattices, "DCHEMD", iwg)) return false;
  i64 set = ics;
  gsphs(iph, set, s.sublattices, s.counts.data(), s.species.data(), s.fractions.data(),
        s.sites.data(), s.sums.data(), iwg);
  return !error_pending();
}

// Work matrices of the computation.
struct Work {
  std::vector<double> tfout = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> tfall = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> lbout = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> rlball = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> gl0jj = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> gltjj = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> lsub = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> tsub = std::vector<double>(kMatrixBuffer, 0.0);
  std::vector<double> dcout = std::vector<double>(kMatrixBuffer, 0.0);
  Structure structure;
  std::vector<double> caller_fractions = std::vector<double>(kMaxFractions, 0.0);
};
Work& work() {
  static Work w;
  return w;
}

// The site fractions of one phase and composition set, saved while the
// thermodynamic factors move constitutions; sized to the system.
struct SavedConstitution {
  i64 phase = 0;
  i64 set = 0;
  std::vector<double> fractions;
};
std::vector<SavedConstitution>& saved() {
  static std::vector<SavedConstitution> s;
  return s;
}

i64 header_word(i64 word, Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + word] : kMissingInt;
}

std::size_t at(i64 i, i64 j, i64 n) { return static_cast<std::size_t>(idind(i, j, n) - 1); }

bool save_constitutions(Ws iwg) {
  std::vector<SavedConstitution>& all = saved();
  all.clear();
  Structure& s = work().structure;
  i64 p = 0;
  for (ffph(p, iwg); p != kMissingInt && p > 0; fnph(p, iwg)) {
    i64 c = 0;
    for (ffcs(c, p, iwg); c != kMissingInt && c > 0; fncs(c, p, iwg)) {
      if (!read_structure(p, c, s, iwg)) return false;
      const i64 n = s.total();
      all.push_back({p, c, std::vector<double>(s.fractions.begin(), s.fractions.begin() + n)});
    }
  }
  return true;
}

void restore_constitutions(Ws iwg) {
  for (SavedConstitution& c : saved()) {
    i64 set = c.set;
    gspyf(c.phase, set, c.fractions.data(), iwg);
    if (error_pending()) return;
  }
}

// Reads element (k, j) of the stored matrices; false when there is no
// record of order m.
bool read_stored(i64 pk, i64 pj, i64 m, double& dc, double& lb, double& tf, Ws iwd) {
  const i64 lic = iwd[dws::kMainRecord];
  const i64 rec = lic > 0 ? MainView(iwd, lic)[mainrec::kDiffusionMatrix] : 0;
  if (rec <= 0 || iwd[rec + dmrec::kOrder] != m) return false;
  const i64 offset = idind(pk, pj, m) - 1;
  if (iwd[rec + dmrec::kDiffusivities] > 0)
    dc = loadr(iwd[rec + dmrec::kDiffusivities] + offset, iwd);
  if (iwd[rec + dmrec::kCoefficients] > 0)
    lb = loadr(iwd[rec + dmrec::kCoefficients] + offset, iwd);
  if (iwd[rec + dmrec::kFactors] > 0) tf = loadr(iwd[rec + dmrec::kFactors] + offset, iwd);
  return true;
}

// Leaves the stored matrices in the diffusion cache dcdd, where readers of
// the whole matrix look after evaluating one element: D in the flux block
// and L' in the L-matrix block, entry (k, j) at the REZ indices of the
// independent elements k and j. The rest of the blocks' rows and columns
// 1..top is cleared first, so that nothing an earlier computation or a
// phase definition left there is read as this state's.
void leave_in_cache(const i64* independent, i64 m, i64 top, Ws iwd) {
  const i64 lic = iwd[dws::kMainRecord];
  const i64 rec = lic > 0 ? MainView(iwd, lic)[mainrec::kDiffusionMatrix] : 0;
  if (rec <= 0 || iwd[rec + dmrec::kOrder] != m) return;
  top = std::min(top, kPdefComponents);
  for (const i64 block : {dcddw::kFlux, dcddw::kLMatrix}) {
    for (i64 j = 1; j <= top; ++j) std::fill_n(&dcdd_at(block, 1, j), top, 0.0);
  }
  const i64 d = iwd[rec + dmrec::kDiffusivities];
  const i64 l = iwd[rec + dmrec::kCoefficients];
  for (i64 b = 1; b <= m; ++b) {
    for (i64 a = 1; a <= m; ++a) {
      const i64 k = independent[a - 1];
      const i64 j = independent[b - 1];
      if (k > top || j > top) continue;
      const i64 offset = idind(a, b, m) - 1;
      if (d > 0) dcdd_at(dcddw::kFlux, k, j) = loadr(d + offset, iwd);
      if (l > 0) dcdd_at(dcddw::kLMatrix, k, j) = loadr(l + offset, iwd);
    }
  }
}

// A quantity that cannot be evaluated: the error line is written and the
// error stays set, so that no value is shown or handed on for it; the
// constitutions taken aside before are put back.
void report_failure(bool restore, Ws iwg) {
  i64 code = 0;
  sg1err(code);
  if (!restore) return;
  KeepPendingError keep;
  restore_constitutions(iwg);
  reserr();
}

// The common body of dchem2 and dchemd.
void chemical_body(i64 kind, double& dc, double& lb, double& tf, const i64* indy, Ws iwp, Ws iwg,
                   Ws iwd) {
  dc = 0.0;
  lb = 0.0;
  tf = 0.0;
  const i64 iph = indy[indy::kPhase - 1];
  const i64 ics = std::max<i64>(indy[indy::kSet - 1], 1);
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iwg)) return;
  const i64 type = iwg[ldd + mobrec::kType];
  if (type == mobtype::kNone && (kind == 1 || kind == 7)) {
    output_line("NO MOBILITY DATA, RESULTS MAY BE MISLEADING");
  }
  i64 k = 0;
  i64 j = 0;
  i64 dep = 0;
  gtcmsp(indy[indy::kSpecies - 1], k, iwg);
  gtcmsp(indy[indy::kGradient - 1], j, iwg);
  gtcmsp(indy[indy::kDependent - 1], dep, iwg);
  if (dep > 0 && dczvep(dep, iph, iwg)) {
    st2err(1004, "DCHEMD", "ZERO VOLUME SPECIE NOT ALLOWED AS DEPENDENT ELEMENT (4:TH ARGUMENT)");
    return;
  }
  reserr();
  // The independent elements of the phase, in element order.
  const i64 va = header_word(ddr::kVacancyElement, iwg);
  std::array<i64, kMatrixOrder> independent{};
  i64 m = 0;
  i64 pk = 0;
  i64 pj = 0;
  i64 top = 0;
  {
    i64 x = 0;
    for (ffel(x, iwg); x != kMissingInt; fnel(x, iwg)) {
      top = std::max(top, x);
      if (x < 0 || x == va || x == dep || ielsip(x, iph, iwg)) continue;
      if (m >= kMatrixOrder) {
        st2err(1234, "DCHEMD", "TOO MANY ELEMENTS");
        return;
      }
      independent[static_cast<std::size_t>(m++)] = x;
      if (x == k) pk = m;
      if (x == j) pj = m;
    }
  }
  if (pk == 0 && k != dep) {
    st2err(1002, "DCHEMD", "NO SUCH DIFFUSING ELEMENT K");
    return;
  }
  if (pj == 0 && j != dep) {
    st2err(1003, "DCHEMD", "NO SUCH GRADIENT ELEMENT J");
    return;
  }
  if (k == dep || j == dep) {
    st2err(1006, "DCHEMD", "GRAD. ELEMENT (ARG-3) MAY NOT BE THE SAME AS THE DEP. ELEMENT (ARG-4)");
    return;
  }
  double tp[2] = {};
  gettp(tp, iwg);
  if (kind != 0 && dcdiud(iph, ics, tp, dep, iwd, iwg)) {
    read_stored(pk, pj, m, dc, lb, tf, iwd);
    leave_in_cache(independent.data(), m, top, iwd);
    return;
  }
  const double rt = rsi(iwg) * tp[0];
  const bool no_dependent = dep == va || dep <= 0;
  Work& w = work();
  switch (type) {
    case mobtype::kDiffusivity:
    case mobtype::kDilute:
    case mobtype::kSimple:
    case mobtype::kSimplistic: {
      if (no_dependent || pk != pj) return;
      tf = rt;
      dtracd(dc, indy, iwp, iwg);
      if (error_pending()) {
        report_failure(false, iwg);
        dc = 0.0;
        return;
      }
      lb = dc / rt;
      return;
    }
    case mobtype::kNone:
    case mobtype::kMobility:
    case 6:
    case mobtype::kGeneral:
      break;
    default:
      return;
  }
  if (type == mobtype::kNone && no_dependent) return;
  const bool full = type != mobtype::kNone;
  if (full && !save_constitutions(iwg)) {
    report_failure(false, iwg);
    return;
  }
  const i64 cls = iwg[ldd + mobrec::kClass];
  dtfcal(type + 1, cls, tp, iph, ics, dep, w.tfout.data(), w.tfall.data(), iwp, iwg, vokstp());
  if (error_pending()) {
    report_failure(full, iwg);
    return;
  }
  dlbisc(type + 1, cls, tp, iph, ics, dep, w.lbout.data(), w.rlball.data(), w.gl0jj.data(),
         w.gltjj.data(), iwg, iwp, iwd);
  if (error_pending()) {
    report_failure(full, iwg);
    return;
  }
  if (m < 1) return;
  diffusion_matrix_product(independent.data(), m, m, iph, dep, w.lbout.data(), w.tfout.data(),
                           w.lsub.data(), w.tsub.data(), w.dcout.data(), iwg);
  if (full) {
    restore_constitutions(iwg);
    if (error_pending()) return;
  }
  dscdim(iph, ics, tp, dep, m, w.dcout.data(), w.lsub.data(), w.tsub.data(), iwd, iwg);
  if (error_pending()) return;
  dc = w.dcout[at(pk, pj, m)];
  tf = full ? allbl3.missing_real : 0.0;
  read_stored(pk, pj, m, dc, lb, tf, iwd);
  leave_in_cache(independent.data(), m, top, iwd);
}

}  // namespace

void dchem2(i64 kind, double& dc, double& lb, double& tf, const i64* indy, Ws iwp, Ws iwg, Ws iwd) {
  Structure& s = work().structure;
  if (!read_structure(indy[indy::kPhase - 1], std::max<i64>(indy[indy::kSet - 1], 1), s, iwg)) {
    dc = lb = tf = 0.0;
    pstiwk.phase_structure_read = 0;
    return;
  }
  chemical_body(kind, dc, lb, tf, indy, iwp, iwg, iwd);
}

void dchemd(i64 kind, double& dc, double& lb, double& tf, const i64* indy, const double* y, Ws iwp,
            Ws iwg, Ws iwd) {
  Work& w = work();
  if (!read_structure(indy[indy::kPhase - 1], std::max<i64>(indy[indy::kSet - 1], 1), w.structure,
                      iwg)) {
    dc = lb = tf = 0.0;
    i64 code = 0;
    sg1err(code);
    return;
  }
  const i64 n = std::min<i64>(w.structure.total(), kMaxFractions);
  if (y != nullptr) std::copy(y, y + n, w.caller_fractions.begin());
  chemical_body(kind, dc, lb, tf, indy, iwp, iwg, iwd);
}

bool dcdiud(i64 iph, i64 ics, const double* tp, i64 idep, Ws iwd, Ws iwg) {
  const i64 lic = iwd[dws::kMainRecord];
  if (lic <= 0) return false;
  const i64 rec = MainView(iwd, lic)[mainrec::kDiffusionMatrix];
  if (rec <= 0) return false;
  if (iwd[rec + dmrec::kPhase] != iph || iwd[rec + dmrec::kSet] != ics ||
      iwd[rec + dmrec::kDependent] != idep || iwd[rec + dmrec::kFractions] <= 0) {
    return false;
  }
  if (std::abs(loadr(rec + dmrec::kTemperature, iwd) - tp[0]) > kTiny ||
      std::abs(loadr(rec + dmrec::kPressure, iwd) - tp[1]) > kTiny) {
    return false;
  }
  Structure current;
  {
    KeepPendingError keep;
    if (!read_structure(iph, ics, current, iwg)) {
      reserr();
      return false;
    }
  }
  const i64 n = current.total();
  if (n != iwd[rec + dmrec::kFractionCount]) return false;
  const i64 area = iwd[rec + dmrec::kFractions];
  for (i64 c = 0; c < n; ++c) {
    const double a = current.fractions[static_cast<std::size_t>(c)];
    const double b = loadr(area + c, iwd);
    const double diff = std::abs(a - b);
    if (diff > kAbsoluteTolerance) return false;
    const double big = std::max(std::abs(a), std::abs(b));
    if (big > kRelativeFloor && diff / big > kRelativeTolerance) return false;
  }
  return true;
}

void dscdim(i64 iph, i64 ics, const double* tp, i64 idep, i64 m, const double* d, const double* l,
            const double* phi, Ws iwd, Ws iwg) {
  ddcdim(iwd);
  if (error_pending()) return;
  const i64 lic = iwd[dws::kMainRecord];
  if (lic <= 0) {
    st1err(1234, "DSCDIM", "NO MAIN RECORD");
    return;
  }
  i64 rec = 0;
  dtake(rec, dmrec::kWords, iwd);
  if (rec <= 0 || error_pending()) return;
  MainView(iwd, lic)[mainrec::kDiffusionMatrix] = rec;
  iwd[rec + dmrec::kPhase] = iph;
  iwd[rec + dmrec::kSet] = ics;
  iwd[rec + dmrec::kDependent] = idep;
  iwd[rec + dmrec::kOrder] = m;
  Structure& s = work().structure;
  if (!read_structure(iph, ics, s, iwg)) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  const i64 n = s.total();
  iwd[rec + dmrec::kFractionCount] = n;
  i64 area = 0;
  wtake(area, std::max<i64>(2, n), iwd);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  iwd[rec + dmrec::kFractions] = area;
  for (i64 c = 0; c < n; ++c) storr(area + c, iwd, s.fractions[static_cast<std::size_t>(c)]);
  const double* matrices[3] = {d, l, phi};
  const i64 words[3] = {dmrec::kDiffusivities, dmrec::kCoefficients, dmrec::kFactors};
  for (int x = 0; x < 3; ++x) {
    i64 a = 0;
    wtake(a, std::max<i64>(2, m * m), iwd);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
    iwd[rec + words[x]] = a;
    for (i64 i = 0; i < m * m; ++i) storr(a + i, iwd, matrices[x][i]);
  }
  storr(rec + dmrec::kTemperature, iwd, tp[0]);
  storr(rec + dmrec::kPressure, iwd, tp[1]);
}

void ddcdim(Ws iwd) {
  const i64 lic = iwd[dws::kMainRecord];
  if (lic <= 0) return;
  const i64 rec = MainView(iwd, lic)[mainrec::kDiffusionMatrix];
  if (rec == 0) return;
  if (iwd[rec + dmrec::kFractions] > 0) {
    wrels(iwd[rec + dmrec::kFractions], std::max<i64>(2, iwd[rec + dmrec::kFractionCount]), iwd);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
    iwd[rec + dmrec::kFractions] = 0;
  }
  const i64 m = iwd[rec + dmrec::kOrder];
  for (const i64 word : {dmrec::kDiffusivities, dmrec::kCoefficients, dmrec::kFactors}) {
    if (iwd[rec + word] <= 0) continue;
    wrels(iwd[rec + word], std::max<i64>(2, m * m), iwd);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
    iwd[rec + word] = 0;
  }
  drels(rec, dmrec::kWords, iwd);
  MainView(iwd, lic)[mainrec::kDiffusionMatrix] = 0;
}

}  // namespace vn
