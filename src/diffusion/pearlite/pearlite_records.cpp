/*
 * Rebuilds the two lamella phase records of a pearlite region and evaluates compositions at a
 * pearlite front. pclsrr checks pointers and phases, then has set_up_lamella renew the arrays, the
 * constituent chain and the element chain of ALPHA and after it BETA, with the site fractions
 * still "none". peacmp finds the pearlite region from either side of the front, loads the
 * constitution of the wanted phase into the REZ workspace and has the value computed from it;
 * GAMMA's u-fractions are read straight from the element-model records. It can leave the value
 * "none" without an error, so callers must allow for both outcomes.
 */
#include "diffusion/pearlite/pearlite_records.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

constexpr i64 kMaxSublattices = 10;

// Without a header the result is kMissingInt, the value that ends the element loop, so no element
// is then taken for the vacancy.
i64 vacancy_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// Takes an n-word record and hangs it on the link word; the new record's
// link word (its word 1) is returned, 0 when the take failed.
i64 append(i64 link, i64 n, i64& rec, Ws iw) {
  rec = 0;
  dtake(rec, n, iw);
  if (rec <= 0) return 0;
  iw[link] = rec;
  return rec + 1;
}

void release_array(i64 link, Ws iw) {
  // The first word of an array holds its length, which drels needs, so it must be read before the
  // link is cleared.
  if (iw[link] > 0) drels(iw[link], iw[iw[link]], iw);
  iw[link] = 0;
}

// Filled by gsphs through raw pointers. The constituents of the sublattices follow one another in
// species: with counts 2 and 1, entries 0 and 1 sit on the first sublattice and entry 2 on the
// second.
struct Structure {
  i64 nsub = 0;
  std::array<i64, kMaxSublattices> counts{};
  std::vector<i64> species = std::vector<i64>(static_cast<std::size_t>(kConversionSpecies), 0);
  std::vector<double> fractions = std::vector<double>(static_cast<std::size_t>(kConversionSpecies), 0.0);
  std::array<double, kMaxSublattices> sites{};
  i64 total() const {
    i64 m = 0;
    for (i64 s = 0; s < nsub; ++s) m += counts[static_cast<std::size_t>(s)];
    return m;
  }
};

// One lamella phase record: arrays, constituent and element records.
bool set_up_lamella(i64 lap, i64 iph, i64 lpe, i64 ratio_word, i64 n, Ws iw, Ws rez) {
  // The fixed-stoichiometry species and their elements.
  const std::vector<i64> fixed_species = dclssp(iph, rez);
  if (error_pending()) return false;
  std::vector<i64> fixed_elements;
  for (const i64 isp : fixed_species) {
    i64 iel = 0;
    gtcmsp(isp, iel, rez);
    fixed_elements.push_back(iel);
  }
  Structure st;
  i64 set = 1;
  double sums[3] = {};
  gsphs(iph, set, st.nsub, st.counts.data(), st.species.data(), st.fractions.data(), st.sites.data(),
        sums, rez);
  if (error_pending()) return false;
  const i64 m = st.total();

  release_array(lap + phrec::kVolumeFractions, iw);
  release_array(lap + phrec::kLamellaThicknesses, iw);
  for (const i64 word : {phrec::kVolumeFractions, phrec::kLamellaThicknesses}) {
    i64 l = 0;
    dtake(l, n + 1, iw);
    if (l <= 0) return false;
    iw[lap + word] = l;
  }
  // An earlier site-fraction array is kept only when it holds n values for
  // each of the m constituents.
  i64 a = iw[lap + phrec::kSiteFractions];
  // The length alone does not prove a fit: 20 points with 3 constituents and 30 points with 2 both
  // take 62 words, so the stored count must match too.
  if (a > 0 && (iw[a] != n * m + 2 || counted_reals(iw, a).count() != m))
    release_array(lap + phrec::kSiteFractions, iw);
  a = iw[lap + phrec::kSiteFractions];
  if (a <= 0) {
    dtake(a, n * m + 2, iw);
    if (a <= 0) return false;
    counted_reals(iw, a).count() = m;
    iw[lap + phrec::kSiteFractions] = a;
  }

  // The old constituent chain is given back before its link word becomes the head of the new one;
  // otherwise its records could no longer be reached.
  delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
  if (error_pending()) return false;
  storr(lap + phrec::kFirstSublatticeSites, iw, st.sites[0]);
  const i64 dependent_species = std::abs(iw[lpe + pearlite::kDependentSpecies]);
  i64 link = lap + phrec::kSites;
  i64 k = 0;
  for (i64 s = 1; s <= st.nsub; ++s) {
    const double ratio = st.sites[static_cast<std::size_t>(s - 1)] / st.sites[0];
    // Sites relative to the first sublattice: 3 and 1 sites give 0.333. For a phase with one
    // sublattice the pearlite word stays as it was.
    if (s == 2) storr(lpe + ratio_word, iw, ratio);
    const i64 count = st.counts[static_cast<std::size_t>(s - 1)];
    for (i64 j = 0; j < count; ++j) {
      const i64 isp = st.species[static_cast<std::size_t>(k)];
      ++k;
      i64 c = 0;
      link = append(link, siterec::kWords, c, iw);
      if (link == 0) return false;
      iw[c + siterec::kSpecies] = isp;
      iw[c + siterec::kSublattice] = s;
      iw[c + siterec::kRunning] = k;
      // Values lie constituent by constituent, n in a row: with n = 50 the third constituent
      // starts 100 words after the first value. This is an absolute workspace index, so replacing
      // the array means rebuilding these records as well.
      iw[c + siterec::kValueIndex] = a + yfarr::kFirstValue + n * (k - 1);
      for (i64 p = 0; p < n; ++p) storr(a + yfarr::kFirstValue + n * (k - 1) + p, iw, kMissingReal);
      // On a sublattice with the dependent species, one other species and the vacancy, just the
      // other species gets 1. A species alone on its sublattice cannot vary and gets 0.
      iw[c + siterec::kIndependent] =
          count > 1 && !dcisva(isp, rez) && isp != dependent_species ? 1 : 0;
      storr(c + siterec::kRatio, iw, ratio);
      storr(c + siterec::kSites, iw, st.sites[static_cast<std::size_t>(s - 1)]);
    }
  }

  delrec(iw[lap + phrec::kElements], elrec::kWords, 1, iw);
  if (error_pending()) return false;
  const i64 va = vacancy_element(rez);
  link = lap + phrec::kElements;
  i64 running = 0;
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
    i64 r = 0;
    link = append(link, elrec::kWords, r, iw);
    if (link == 0) return false;
    iw[r + elrec::kElement] = e;
    const bool vacancy = e == va;
    // The vacancy gets 0 and uses up no number, so the remaining elements are numbered without a
    // gap.
    iw[r + elrec::kRunning] = vacancy ? 0 : ++running;
    const bool fixed = std::find(fixed_elements.begin(), fixed_elements.end(), e) != fixed_elements.end();
    iw[r + elrec::kFixed] = fixed ? 1 : 0;
    iw[r + elrec::kSpecies] = idsioc(e, rez);
    reserr();
    iw[r + elrec::kZeroVolume] = dczvcm(e, rez) && st.nsub > 1 ? 2 : 1;
    // Stays -1 when no constituent matches the element; a match gives 0 for the vacancy or a
    // fixed-stoichiometry element and 1 for one that can vary.
    i64 role = -1;
    for (i64 c = 0; c < m; ++c) {
      i64 iel = 0;
      gtcmsp(st.species[static_cast<std::size_t>(c)], iel, rez);
      if (iel != e) {
        if (c == 0 && vacancy) break;
        continue;
      }
      role = vacancy ? 0 : (fixed ? 0 : 1);
      break;
    }
    if (vacancy) iw[r + elrec::kRunning] = 0;
    iw[r + elrec::kRole] = role;
  }
  return true;
}

// The site fractions of phase record lap at `point` as the constitution
// of its phase; false when they are "none" or the REZ refuses them.
bool constitution_at(i64 lap, i64 point, double* yf, Ws iw, Ws rez) {
  rtvyfr(lap, point, yf, iw, rez);
  // This exit sets no error of its own, so peacmp simply returns "none". On success the
  // constitution in the REZ workspace has been replaced, which later evaluations see.
  if (yf[0] == kMissingReal) return false;
  i64 set = iw[lap + phrec::kSet] > 0 ? iw[lap + phrec::kSet] : 1;
  gspyf(iw[lap + phrec::kPhase], set, yf, rez);
  return !error_pending();
}

void zero_pointer() { st2err(802, "PEACMP", "REFERENCE TO ZERO POINTER"); }

}  // namespace

void pclsrr(i64 lrg, Ws iw, Ws rez) {
  const i64 lpe = lrg > 0 ? iw[lrg + regrec::kPearlite] : 0;
  const i64 pa = lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0;
  const i64 pb = pa > 0 ? PhaseView(iw, pa).next() : 0;
  if (lpe <= 0 || pa <= 0 || pb <= 0) {
    st2err(1000, "PCLSRR", "ZERO VALUED RECORD POINTER");
    return;
  }
  // The order in the phase chain is fixed, ALPHA first and BETA second. Testing both here keeps
  // ALPHA from being rebuilt when BETA does not match.
  if (iw[pa + phrec::kPhase] != iw[lpe + pearlite::kAlphaPhase] ||
      iw[pb + phrec::kPhase] != iw[lpe + pearlite::kBetaPhase]) {
    st1err(1000, "PCLSRR", "FATAL ERROR IN PEARLITE RECORD SETUP");
    return;
  }
  const i64 n = iw[lrg + regrec::kPoints];
  if (!set_up_lamella(pa, iw[lpe + pearlite::kAlphaPhase], lpe, pearlite::kAlphaSiteRatio, n, iw, rez)) return;
  set_up_lamella(pb, iw[lpe + pearlite::kBetaPhase], lpe, pearlite::kBetaSiteRatio, n, iw, rez);
}

void peacmp(double& value, i64 code, const i64* vars, double* yf, i64 lts, i64 lr, i64 lrg,
            i64 lap, i64 point, Ws iw, Ws rez, Ws p3, Ws scr) {
  value = kMissingReal;
  if (lr <= 0 || lrg <= 0 || lap <= 0) return zero_pointer();

  // The pearlite region, its point at the front and its three records.
  i64 pearl = 0, at = 0, alpha = 0, beta = 0, gamma = 0;
  const bool in_pearlite = iw[lap + phrec::kType] == phrec::kLamellar;
  if (in_pearlite) {
    pearl = lrg;
    at = point;
    alpha = lap;
    // lap must be the ALPHA record, because BETA is taken as its successor; a zero there ends in
    // the pointer error. GAMMA is the first phase of the next region.
    beta = PhaseView(iw, lap).next();
    const i64 next = LinkView(iw, lr).next();
    const i64 d = next > 0 ? iw[next + linkrec::kRegion] : 0;
    gamma = d > 0 ? iw[d + regrec::kFirstPhase] : 0;
    if (beta <= 0 || gamma <= 0) return zero_pointer();
    if (!constitution_at(gamma, 1, yf, iw, rez)) return;
  } else {
    i64 left = 0;
    bool found = false;
    const i64 first = igtpfi(lts, iw);
    if (error_pending()) return;
    // The left neighbour is found by remembering the record passed just before lr. When lr heads
    // the chain, left stays 0 and the call ends with the region error.
    for (const i64 l : chain<DiffusionRecord>(iw, first)) {
      if (l == lr) {
        found = true;
        break;
      }
      left = l;
    }
    if (!found || left <= 0) {
      st2err(801, "PEACMP", "NO SUCH REGION");
      return;
    }
    pearl = iw[left + linkrec::kRegion];
    alpha = pearl > 0 ? iw[pearl + regrec::kFirstPhase] : 0;
    if (alpha <= 0) return zero_pointer();
    if (iw[alpha + phrec::kType] != phrec::kLamellar) return;
    // Seen from the right, the front lies at the last grid point of the pearlite.
    at = iw[pearl + regrec::kPoints];
    beta = PhaseView(iw, alpha).next();
    gamma = lap;
    if (beta <= 0) return zero_pointer();
    if (!constitution_at(alpha, 1, yf, iw, rez) || !constitution_at(beta, 1, yf, iw, rez)) return;
  }

  const i64 lpe = iw[pearl + regrec::kPearlite];
  if (lpe <= 0) return zero_pointer();
  const i64 n_el = pearlite_element_count(lpe, iw);
  const i64 iel = vars[3];
  i64 lmx = 0;
  // Stored element numbers can be negative to mark the volume model, hence the absolute value.
  // Starting at 0 includes the dependent element.
  for (i64 i = 0; i <= n_el && lmx == 0; ++i) {
    if (std::abs(iw[lpe + pearlite::kDependentElement + i]) == iel) {
      getlmx(lpe, iel, lmx, iw);
      if (error_pending()) return;
    }
  }
  if (lmx <= 0) {
    st2err(1000, "PEACMP", "NO SUCH COMPONENT");
    return;
  }

  const i64 ph_alpha = iw[lpe + pearlite::kAlphaPhase];
  const i64 ph_beta = iw[lpe + pearlite::kBetaPhase];
  const i64 ph_gamma = iw[lpe + pearlite::kGammaPhase];
  const i64 first = vars[8], second = vars[10];
  i64 chosen = 0;
  if ((first == ph_alpha || first == ph_beta) && second == ph_gamma) {
    chosen = first == ph_alpha ? alpha : beta;
    if (!constitution_at(chosen, at, yf, iw, rez)) return;
  } else if (first == ph_gamma && (second == ph_alpha || second == ph_beta)) {
    const i64 word = second == ph_alpha ? pearlmx::kGammaAtAlpha : pearlmx::kGammaAtBeta;
    // The element-model words already hold u-fractions, as geteuv stores them, so no conversion is
    // needed.
    if (code == peaqty::kUFraction) {
      value = loadr(lmx + word, iw);
      return;
    }
    std::vector<double> ue(static_cast<std::size_t>(kConversionElements), 0.0);
    bool any = false;
    for (i64 i = 0; i <= n_el; ++i) {
      const i64 e = std::abs(iw[lpe + pearlite::kDependentElement + i]);
      i64 lrec = 0;
      const i64 position = ixccmp(gamma, lrec, e, iw);
      if (position == kMissingInt || position < 1 || position > kConversionElements) continue;
      i64 lm = 0;
      getlmx(lpe, e, lm, iw);
      if (lm <= 0) {
        // One element without a model record does not end the conversion: the error is cleared and
        // its entry stays 0. The call fails when no element at all was found.
        reserr();
        continue;
      }
      ue[static_cast<std::size_t>(position - 1)] = loadr(lm + word, iw);
      any = true;
    }
    if (!any) {
      st2err(803, "PEACMP", "NO SUCH COMPONENT");
      return;
    }
    const i64 main = iw[dws::kMainRecord];
    const i64 saved = main > 0 ? iw[main + mainrec::kCurrentPhase] : 0;
    // GAMMA is made the current phase for the conversion. The saved phase is put back before the
    // error test, so that a failed conversion also leaves the main record as it was.
    if (main > 0) iw[main + mainrec::kCurrentPhase] = gamma;
    spie2y(yf, ue.data(), gamma, iw, Ws(), rez, scr);
    if (main > 0) iw[main + mainrec::kCurrentPhase] = saved;
    if (error_pending()) return;
    i64 set = iw[gamma + phrec::kSet] > 0 ? iw[gamma + phrec::kSet] : 1;
    gspyf(iw[gamma + phrec::kPhase], set, yf, rez);
    if (error_pending()) return;
    chosen = gamma;
  } else {
    st2err(800, "PEACMP", "NO SUCH PHASE");
    return;
  }

  const i64 iph = iw[chosen + phrec::kPhase];
  const i64 ics = iw[chosen + phrec::kSet] > 0 ? iw[chosen + phrec::kSet] : 1;
  if (code == peaqty::kUFraction) {
    cnv2uf(chosen, iph, iel, yf, value, rez, p3);
    return;
  }
  const std::string phase = rova3_phase_text(iph, ics, p3, rez);
  if (error_pending()) return;
  const std::string element = rez_element_name(iel, rez);
  if (error_pending()) return;
  // The quantity is written as text and parsed into the descriptor that stvcal takes: code 1011
  // with phase P and element C gives "W(P,C)", and the mole-fraction code gives "X(P,C)".
  std::string text = concat({code == peaqty::kMassFraction ? "W(" : "X(", phase, ",", element, ")"});
  std::array<i64, stvdesc::kWords + 1> desc{};
  i64 pos = 0, variable = 0;
  stvprs(text, pos, variable, desc.data(), rez, p3);
  if (error_pending()) return;
  // Right of the front the first grid point is the one at the interface, so the caller's point is
  // not used there.
  desc[stvdesc::kPoint] = in_pearlite ? point : 1;
  stvcal(chosen, lts, variable, desc.data(), value, rez, iw, p3);
}

}  // namespace vn
