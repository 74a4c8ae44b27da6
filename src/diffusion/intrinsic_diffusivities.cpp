#include "diffusion/intrinsic_diffusivities.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/outside_services.hpp"
#include "diffusion/diffusion_data_lookup.hpp"
#include "diffusion/mobility_evaluation.hpp"
#include "diffusion/species_mobility.hpp"
#include "rez/data/data.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/models/outside_services.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/current_rt.hpp"

namespace vn {

namespace {

constexpr i64 kFractionRoomHere = 1000;
constexpr i64 kSublatticeRoomHere = 80;
// Second derivatives are kept for up to 79 constituents.
constexpr i64 kMaxDerivativeConstituents = 79;
constexpr i64 kClassNoDirectFormula = 5;

struct Work {
  i64 sublattices = 0;
  std::array<i64, kSublatticeRoomHere> counts{};
  std::array<i64, kFractionRoomHere> species{};
  std::array<double, kFractionRoomHere> y{};
  std::array<double, kSublatticeRoomHere> sites{};
  std::array<double, 3> sums{};
  std::vector<double> g = std::vector<double>(kFractionRoomHere + 1, 0.0);
  std::vector<double> d2g = std::vector<double>(
      static_cast<std::size_t>(kMaxDerivativeConstituents * (kMaxDerivativeConstituents + 1) / 2),
      0.0);
};
Work& work() {
  static Work w;
  return w;
}

}  // namespace

void dintrd(double& d, const i64* indy, Ws iwp, Ws iwg, Ws /*iwd*/) {
  d = 0.0;
  const i64 iph = indy[indy::kPhase - 1];
  i64 ics = std::max<i64>(indy[indy::kSet - 1], 1);
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iwg)) return;
  const i64 type = iwg[ldd + mobrec::kType];
  if (type == mobtype::kSimplistic || type < 0 || type > mobtype::kGeneral) {
    st2err(1000, "DINTRD", "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
    return;
  }
  if (type >= mobtype::kDiffusivity && type <= mobtype::kSimple) return;
  Work& w = work();
  {
    i64 set = ics;
    gsphs(iph, set, w.sublattices, w.counts.data(), w.species.data(), w.y.data(), w.sites.data(),
          w.sums.data(), iwg);
    if (error_pending()) return;
  }
  i64 total = 0;
  for (i64 s = 0; s < w.sublattices && s < kSublatticeRoomHere; ++s) total += w.counts[static_cast<std::size_t>(s)];
  const i64 header = lgwvok(iwg);
  const i64 vacancy = header > 0 ? iwg[header + ddr::kVacancySpecies] : 0;
  const i64 cls = iwg[ldd + mobrec::kClass];
  // Position (1-based, over all constituents) and sublattice of the first
  // occurrence of a species; 0 when it is none.
  const auto find = [&](i64 isp, i64& pos, i64& sub) {
    pos = 0;
    sub = 0;
    i64 c = 0;
    for (i64 s = 1; s <= w.sublattices; ++s) {
      for (i64 i = 0; i < w.counts[static_cast<std::size_t>(s - 1)]; ++i) {
        ++c;
        if (w.species[static_cast<std::size_t>(c - 1)] == isp) {
          pos = c;
          sub = s;
          return;
        }
      }
    }
  };
  i64 cv = 0;
  i64 sv = 0;
  find(vacancy, cv, sv);
  if (iwg[ldd + mobrec::kOrdering] > 0 || type == 6 || type == mobtype::kGeneral ||
      cls == kClassNoDirectFormula || cv == 0) {
    st2err(1000, "DINTRD", "NO DIRECT FORMULA FOR THIS PHASE");
    return;
  }
  const i64 ispk = indy[indy::kSpecies - 1];
  const i64 ispj = indy[indy::kGradient - 1];
  const i64 ispd = indy[indy::kDependent - 1];
  i64 ck = 0, sk = 0, cj = 0, sj = 0, cd = 0, sd = 0;
  find(ispk, ck, sk);
  find(ispj, cj, sj);
  find(ispd, cd, sd);
  if (ispj == ispd) {
    st2err(1002, "DINTRD", "GRAD. SPECIE (ARG-3) MAY NOT BE THE SAME AS THE DEP. SPECIE (ARG-4)");
    return;
  }
  if (dczvsp(ispd, iph, iwg)) {
    st2err(1001, "DINTRD", "ZERO VOLUME SPECIE NOT ALLOWED AS DEPENDENT SPECIE (4:TH ARGUMENT)");
    return;
  }
  reserr();
  if (ck == 0 || sk < 1 || sk > 2) {
    st2err(1000, "DINTRD", "TOO MANY SUB-LATTICES");
    return;
  }
  if (total > kMaxDerivativeConstituents) {
    st2err(1000, "DINTRD", "TOO MANY CONSTITUENTS");
    return;
  }
  dgzm(iph, ics, w.g.data(), w.d2g.data(), iwg);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return;
  }
  const double rt = qrt(iwg);
  // R·T times the second derivative; a species that is no constituent
  // (position 0) contributes nothing.
  const auto G = [&](i64 a, i64 b) {
    if (a < 1 || b < 1) return 0.0;
    return rt * w.d2g[static_cast<std::size_t>(iqind(a, b) - 1)];
  };
  double sum = 0.0;
  for (i64 c = 1; c <= total; ++c) sum += (G(cj, c) - G(cd, c)) * w.y[static_cast<std::size_t>(c - 1)];
  const i64 v = cv;
  double x = 0.0;
  if (sk == 1) {
    x = sj == 1 || sj == 0 ? G(cj, ck) - G(cd, ck) - sum + G(cj, v) - G(cd, v)
                           : G(cj, ck) - sum + G(cj, v) - G(v, ck) - G(v, v);
    x /= w.sites[0];
  } else {
    x = sj == 1 || sj == 0 ? G(cj, ck) - G(cd, ck) - G(cj, v) + G(cd, v)
                           : G(cj, ck) - G(cj, v) - G(v, ck) + G(v, v);
    x /= w.sites[1];
  }
  double m = 0.0;
  dmcalc(iph, ics, ispk, 1, m, iwg, iwp);
  if (error_pending()) return;
  if (cls == 2 && dczvsp(ispk, iph, iwg)) m *= w.y[static_cast<std::size_t>(v - 1)];
  reserr();
  const double aj = w.sites[static_cast<std::size_t>(std::max<i64>(sj, 1) - 1)];
  d = w.sites[static_cast<std::size_t>(sk - 1)] * w.y[static_cast<std::size_t>(ck - 1)] * (x / aj) * m;
}

}  // namespace vn
