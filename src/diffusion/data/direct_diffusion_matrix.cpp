// The direct evaluation of the diffusion matrix of the current phase at one
// point: from the element mobilities and the second derivatives of the
// phase's Gibbs energy, without a scratch equilibrium. Branches by the data
// type of the phase's diffusion data, then (mobility data) by the
// magnitude of its constitution class: 1 and 4 substitutional, 2 an
// interstitial sublattice with vacancies, 3 one sublattice with zero-volume
// constituents, 6 a single mobility times the third packed second
// derivative.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/mobility_adjustments.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/data/mobility_structure.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/data.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/gibbs/held_phase_results.hpp"
#include "rez/data/packed_index.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/units.hpp"
#include "support/zeroed_storage.hpp"
#include "zuvo/equilibrium/current_rt.hpp"

namespace vn {

namespace {

constexpr i64 kOrder = kPdefComponents;
constexpr i64 kSites = 1000;
constexpr double kFloor = 1e-12;
constexpr double kVacancyFloor = 0.001;
constexpr double kReuseTolerance = 0.001;
constexpr double kOverfull = 1e-4;

std::size_t at(i64 i, i64 j) { return static_cast<std::size_t>((j - 1) * kOrder + i - 1); }

// The elements of the phase (E) with what the branches ask of them.
struct Element {
  i64 el = 0;
  i64 species = 0;
  i64 constituent = 0;  // knrq, 0 when none
  i64 fraction = 0;     // indiyf, 0 when none
  i64 sublattice = 0;   // indesb
  bool zero_volume = false;
  bool in_phase = false;
  bool fixed = false;
  double u = 0.0;  // u-fraction
  double y = 0.0;  // site fraction of its species
  double m = 0.0;  // mobility
};

// What identifies the element answers of a phase: the copy of its
// structure they were asked on under the memo scope's generation, the
// vacancy element and the number of sublattices (which decides whether
// the vacancy is listed).
struct ElementKey {
  HeldStructureKey held;
  i64 va = 0;
  i64 nsl = 0;
  bool set() const { return held.set(); }
  bool operator==(const ElementKey&) const = default;
  // The same phase of the same copy, whatever the number of sublattices.
  bool same_phase(const ElementKey& o) const { return held == o.held && va == o.va; }
};

// The element answers of the phase evaluated last, kept while a memo
// scope is open: which elements E lists (and whether each is in the phase)
// and, for that list, what the phase says of each element.
struct KeptElements {
  bool listed = false;
  ElementKey list_key;
  std::vector<Element> list;
  bool described = false;
  ElementKey description_key;
  std::vector<Element> description;
  // The zero-volume answers the site sums asked (by species, -1 where
  // none was asked) and the phase's species in species order, for the
  // number of components they were asked with.
  bool species_known = false;
  ElementKey species_key;
  i64 components = 0;
  std::vector<signed char> zero_species;
  std::vector<i64> phase_species;
};

// Open memo scopes and the generation of the outermost one (0 while none
// is open), so that nothing kept in one run is taken in the next.
i64 memo_depth = 0;
i64 memo_generation = 0;
i64 last_generation = 0;

// The key of phase iph while a memo scope is open and the cache holds
// the phase's structure with no error pending; unset otherwise.
ElementKey element_key(i64 iph, i64 va, i64 nsl, Ws iwg) {
  ElementKey k;
  k.held = held_structure_key(iph, memo_generation, iwg);
  if (!k.set()) return k;
  k.va = va;
  k.nsl = nsl;
  return k;
}

// The stores of the last completed evaluation and the work arrays.
struct Direct {
  std::array<double, kOrder> savuxi{};
  std::array<double, kOrder> savf{};
  std::array<double, kOrder> savc{};
  std::vector<double> savg = std::vector<double>(kOrder * kOrder, 0.0);
  std::array<double, kOrder> uxnos{};
  std::vector<double> yf = std::vector<double>(kSites, 0.0);
  // The fractions in REZ, read to compare with yf.
  std::vector<double> held_y = std::vector<double>(kSites, 0.0);
  std::array<double, kConversionElements> ux{};
  std::vector<double> d2gm = std::vector<double>(kOrder * kOrder, 0.0);
  std::vector<double> dxdu = std::vector<double>(kOrder * kOrder, 0.0);
  // The weighted second-derivative sums and the class-3 potential
  // derivatives; each call writes every entry it reads (1..ne) first.
  std::vector<double> wsum = std::vector<double>(kOrder + 1, 0.0);
  std::vector<double> phi = std::vector<double>(kOrder * kOrder, 0.0);
  std::vector<double> val1 = std::vector<double>(kSites + 1, 0.0);
  ZeroedArray<double> val2 = ZeroedArray<double>(kSites * (kSites + 1) / 2);
  MobilityStructure structure;
  std::vector<signed char> zv_species;
  std::vector<signed char> zv_elements;
  // E of the last call, its room kept for the next.
  std::vector<Element> elements;
  KeptElements kept;
};
Direct& direct() {
  static Direct d;
  return d;
}

// The mobility of element e as the branches take it: the user's estimate
// or the database mobility on sublattice 1, times the enhancement factor,
// with the grain-boundary addition in classes 2, 3 and 6.
double element_mobility(i64 e, i64 iph, i64 ics, const double* tp, i64 lap, bool grain_boundary,
                        Ws iwg, Ws iwp, Ws iwd) {
  i64 found = 0;
  double m = dgmest(e, iph, found, tp, iwd);
  const i64 isp = ispeln(e, iwg);
  if (found == 0) {
    i64 set = ics;
    dmcalc(iph, set, isp, 1, m, iwg, iwp);
  }
  m *= dgmefc(e, iph, iwd);
  if (grain_boundary && PhaseView(iwd, lap)[phrec::kGrainBoundary] > 0) {
    dgbadd(lap, m, 0, iph, ics, isp, 1, iwd, iwp, iwg);
  }
  return m;
}

// G, its first and its second derivatives of the phase into val1 and val2,
// read from the result arrays while they hold the phase calculated with
// everything at the current T and P and at the fractions in yf (the first
// nc words); false, with nothing read, otherwise.
bool held_second_derivatives(i64 iph, i64 ics, i64 nc, Ws iwg) {
  Direct& d = direct();
  if (nc < 0 || nc > kSites || !dgzm_reads_held_results(iph, ics, iwg)) return false;
  i64 count = 0;
  gsphgy(iph, ics, count, d.held_y.data(), iwg);
  if (error_pending()) {
    reserr();
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(nc) * sizeof(double);
  if (count != nc || std::memcmp(d.held_y.data(), d.yf.data(), bytes) != 0) return false;
  std::fill(d.val1.begin(), d.val1.begin() + nc + 1, 0.0);
  std::fill(d.val2.begin(), d.val2.begin() + nc * (nc + 1) / 2, 0.0);
  dgzm(iph, ics, d.val1.data(), d.val2.data(), iwg);
  if (error_pending()) {
    reserr();
    return false;
  }
  return true;
}

void finish(i64 n, i64 inc, const double* u, double* f, const double* g, double* c) {
  Direct& d = direct();
  for (i64 i = 1; i <= n; ++i) {
    f[i - 1] = 0.0;
    c[i - 1] = 1.0;
    d.savf[static_cast<std::size_t>(i - 1)] = 0.0;
    d.savc[static_cast<std::size_t>(i - 1)] = 1.0;
    d.savuxi[static_cast<std::size_t>(i - 1)] = u[(i - 1) * inc];
  }
  std::copy(g, g + n * n, d.savg.begin());
}

}  // namespace

void pdef1(i64& n, i64 inc, double reuse, const double* u, const double* /*du*/, double* f,
           double* g, double* c, const double* scale, Ws iwg, Ws iwp, Ws iwd) {
  Direct& d = direct();
  double tp[2] = {};
  gettp(tp, iwg);
  const i64 lic = iwd[dws::kMainRecord];
  if (lic < 1) {
    dstop("PDEF1: LIC=0");
    return;
  }
  const i64 lap = MainView(iwd, lic)[mainrec::kCurrentPhase];
  if (lap < 1) {
    dstop("PDEF1: LAP=0");
    return;
  }
  const i64 iph = PhaseView(iwd, lap)[phrec::kPhase];
  i64 ics = PhaseView(iwd, lap)[phrec::kSet];
  if (ics < 1) ics = 1;
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iwg)) {
    dstop("PDEF1: LDD=0");
    return;
  }
  const i64 type = iwg[ldd + mobrec::kType];
  const i64 n0 = n;
  // Zero-volume answers of this call, each asked once.
  const i64 species_count = nsp(iwg);
  d.zv_species.assign(static_cast<std::size_t>(std::max<i64>(species_count, 0) + 1), -1);
  d.zv_elements.assign(static_cast<std::size_t>(kConversionElements + 2), -1);
  auto zero_species = [&](i64 sp) {
    if (sp < 0 || sp > species_count) return dczvsp(sp, iph, iwg);
    signed char& v = d.zv_species[static_cast<std::size_t>(sp)];
    if (v < 0) v = dczvsp(sp, iph, iwg) ? 1 : 0;
    return v == 1;
  };
  auto zero_element = [&](i64 e) {
    if (e < -1 || e > kConversionElements) return dczvep(e, iph, iwg);
    signed char& v = d.zv_elements[static_cast<std::size_t>(e + 1)];
    if (v < 0) v = dczvep(e, iph, iwg) ? 1 : 0;
    return v == 1;
  };
  auto G = [&](i64 i, i64 j) -> double& { return g[(j - 1) * n0 + i - 1]; };
  if (type == mobtype::kNone) {
    for (i64 i = 1; i <= n0; ++i) {
      f[i - 1] = 0.0;
      c[i - 1] = 1.0;
    }
    std::fill(g, g + n0 * n0, 0.0);
    return;
  }
  if (reuse != 0.0) {
    bool same = true;
    for (i64 i = 1; i <= n0 && same; ++i) {
      const double s = d.savuxi[static_cast<std::size_t>(i - 1)];
      same = std::abs(s - u[(i - 1) * inc]) <= kReuseTolerance * s;
    }
    if (same) {
      for (i64 i = 1; i <= n0; ++i) {
        f[i - 1] = d.savf[static_cast<std::size_t>(i - 1)];
        c[i - 1] = d.savc[static_cast<std::size_t>(i - 1)];
      }
      std::copy(d.savg.begin(), d.savg.begin() + n0 * n0, g);
      return;
    }
  }
  reserr();
  const i64 header = lgwvok(iwg);
  const i64 va = header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
  const i64 va_species = header > 0 ? iwg[header + ddr::kVacancySpecies] : kMissingInt;
  // The unscaled u-fractions of the independent elements, overfull
  // substitutional sums brought below 1.
  {
    double sum = 0.0;
    i64 k = 0;
    std::array<bool, kOrder> summed{};
    for (i64 i = 1; i <= n0; ++i) {
      const double v = u[(i - 1) * inc];
      d.uxnos[static_cast<std::size_t>(i - 1)] = v > 0.0 ? v / scale[i - 1] : 0.0;
    }
    // The phase's elements as the last description of this copy of its
    // structure gives them, when there is one; others are asked.
    const ElementKey phase_key = element_key(iph, va, 0, iwg);
    const bool described =
        phase_key.set() && d.kept.described && d.kept.description_key.same_phase(phase_key);
    auto described_element = [&](i64 e) -> const Element* {
      if (!described) return nullptr;
      for (std::size_t i = 1; i < d.kept.description.size(); ++i) {
        const Element& x = d.kept.description[i];
        if (x.el == e && x.in_phase) return &x;
      }
      return nullptr;
    };
    for (const i64 r : chain<DiffusionRecord>(iwd, PhaseView(iwd, lap)[phrec::kElements])) {
      const i64 e = ElementView(iwd, r)[elrec::kElement];
      if (ElementView(iwd, r)[elrec::kRole] != 1 || e == va) continue;
      const Element* x = described_element(e);
      if (x == nullptr && !ieliph(e, iph, iwg)) continue;
      if (k >= n0) break;
      if (x != nullptr ? !x->zero_volume : !zero_element(e)) {
        sum += d.uxnos[static_cast<std::size_t>(k)];
        summed[static_cast<std::size_t>(k)] = true;
      }
      ++k;
    }
    if (sum > 1.0) {
      sum += kOverfull;
      for (i64 i = 0; i < k; ++i) {
        if (summed[static_cast<std::size_t>(i)]) d.uxnos[static_cast<std::size_t>(i)] /= sum;
      }
    }
  }
  MobilityStructure& st = d.structure;
  if (!st.read(iph, ics, iwg)) {
    reserr();
    return;
  }
  // E: the elements of the phase in element order, with the vacancy
  // element for more than one sublattice.
  std::vector<Element>& E = d.elements;
  E.assign(1, Element{});
  KeptElements& kept = d.kept;
  const ElementKey list_key = element_key(iph, va, st.nsl, iwg);
  if (list_key.set() && kept.listed && kept.list_key == list_key) {
    for (std::size_t i = 1; i < kept.list.size(); ++i) {
      Element x;
      x.el = kept.list[i].el;
      x.in_phase = kept.list[i].in_phase;
      E.push_back(x);
    }
  } else {
    i64 e = 0;
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      if (e < 0) continue;
      const bool in = ieliph(e, iph, iwg);
      if (!in && !(e == va && st.nsl > 1)) continue;
      if (static_cast<i64>(E.size()) > kOrder) {
        st2err(1000, "PDEF1", "MORE THAN 80 ELEMENTS");
        return;
      }
      Element x;
      x.el = e;
      x.in_phase = in;
      E.push_back(x);
    }
    // Kept only when the listing asked nothing that could have refilled
    // the cache or left an error behind.
    kept.listed = list_key.set() && element_key(iph, va, st.nsl, iwg) == list_key;
    if (kept.listed) {
      kept.list_key = list_key;
      kept.list.assign(E.begin(), E.end());
    }
  }
  const i64 ne = static_cast<i64>(E.size()) - 1;
  // Only the phase's own site fractions are written and read below (the
  // conversion, the sublattice sums, the constituent look-ups and the
  // constitution handed back to REZ all stop at its constituent count), so
  // only those start cleared; the words after them are never read here.
  std::fill(d.yf.begin(), d.yf.begin() + std::clamp<i64>(st.nc, 0, kSites), 0.0);
  spie2y(d.yf.data(), d.uxnos.data(), lap, iwd, iwd, iwg, vokstp());
  reserr();
  d.ux.fill(0.0);
  spy2se_kept(d.yf.data(), d.ux.data(), iph, memo_generation, iwg);
  reserr();
  const i64 w = va != kMissingInt ? 1 : 0;
  for (i64 i = 1; i <= ne; ++i) {
    Element& x = E[static_cast<std::size_t>(i)];
    const i64 p = x.el + w;
    x.u = std::max(p >= 1 && p <= kConversionElements ? d.ux[static_cast<std::size_t>(p - 1)] : 0.0,
                   kFloor);
  }
  const double rt = qrt(iwg);
  i64 pdep = 0;
  i64 pva = 0;
  i64 rdep = 0;
  double big_s = 1.0;
  if (type != mobtype::kSimplistic) {
    // Site fractions of each sublattice at least 1e-12 and summing to at
    // most 1.
    i64 k = 0;
    for (i64 s = 1; s <= st.nsl; ++s) {
      const i64 count = st.counts()[s - 1];
      double sum = 0.0;
      for (i64 j = 0; j < count && k + j < kSites; ++j) {
        double& y = d.yf[static_cast<std::size_t>(k + j)];
        y = std::max(y, kFloor);
        sum += y;
      }
      if (sum > 1.0) {
        for (i64 j = 0; j < count && k + j < kSites; ++j)
          d.yf[static_cast<std::size_t>(k + j)] /= sum;
      }
      k += count;
    }
    sdphd1.elements = ne;
    for (i64 i = 1; i <= ne && i <= kPdefComponents; ++i) {
      sdphd2[kSdphd2Keys + i] = E[static_cast<std::size_t>(i)].el;
    }
    // Zero-volume answers and the phase's species as the last call on this
    // copy of the structure asked them, when there is one.
    const ElementKey species_key = element_key(iph, va, st.nsl, iwg);
    const bool species_kept = species_key.set() && kept.species_known &&
                              kept.species_key == species_key && kept.components == n0 &&
                              kept.zero_species.size() == d.zv_species.size();
    if (species_kept) {
      std::copy(kept.zero_species.begin(), kept.zero_species.end(), d.zv_species.begin());
    }
    if (st.nsl > 1) {
      big_s = 0.0;
      k = 0;
      for (i64 s = 1; s <= st.nsl; ++s) {
        bool zero = false;
        for (i64 j = 0; j < st.counts()[s - 1]; ++j)
          zero = zero || zero_species(st.species_list()[k + j]);
        k += st.counts()[s - 1];
        if (!zero) big_s += st.site_numbers()[s - 1];
      }
      if (big_s == 0.0) big_s = 1.0;
    }
    for (i64 s = 1; s <= 5; ++s) sdphd0.site_ratio[s] = s <= st.nsl ? st.site_numbers()[s - 1] / big_s : 0.0;
    sdphd0.plain_sites = big_s;
    // The vacancy factor from the zero-volume species' inputs, and one
    // plus the zero-volume site fractions.
    double factor = 1.0;
    i64 rank = 0;
    if (species_kept) {
      for (const i64 sp : kept.phase_species) {
        ++rank;
        if (rank <= n0 && zero_species(sp)) factor -= u[(rank - 1) * inc];
      }
    } else {
      kept.species_known = false;
      kept.phase_species.clear();
      i64 sp = 0;
      for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
        if (!ispiph(sp, iph, iwg)) continue;
        kept.phase_species.push_back(sp);
        ++rank;
        if (rank <= n0 && zero_species(sp)) factor -= u[(rank - 1) * inc];
      }
    }
    sdphd1.vacancy_factor = factor;
    double zsum = 1.0;
    for (i64 kk = 1; kk <= st.nc && kk <= kSites; ++kk) {
      if (zero_species(st.species(kk))) zsum += d.yf[static_cast<std::size_t>(kk - 1)];
    }
    sdphd1.zero_volume_sum = zsum;
    if (!species_kept && species_key.set() && element_key(iph, va, st.nsl, iwg) == species_key) {
      kept.species_known = true;
      kept.species_key = species_key;
      kept.components = n0;
      kept.zero_species.assign(d.zv_species.begin(), d.zv_species.end());
    }
    i64 dep = kMissingInt;
    for (const i64 r : chain<DiffusionRecord>(iwd, PhaseView(iwd, lap)[phrec::kElements])) {
      const i64 e = ElementView(iwd, r)[elrec::kElement];
      if (ElementView(iwd, r)[elrec::kRole] == 0 && e != va && ieldep(e, lap, iwd)) dep = e;
    }
    i64 rk = 0;
    for (i64 i = 1; i <= ne; ++i) {
      const i64 e = E[static_cast<std::size_t>(i)].el;
      if (e == dep) pdep = i;
      if (e == va) pva = i;
      if (e != va) {
        ++rk;
        if (e == dep) rdep = rk;
      }
    }
  }
  // The conversion has mostly just calculated the phase with everything at
  // the very fractions handed back to REZ here; the mobilities below
  // calculate other phases before the second derivatives are read. When the
  // result arrays still hold that calculation, its second derivatives are
  // taken now instead of being calculated again after the mobilities.
  const bool held = !error_pending() && held_second_derivatives(iph, ics, st.nc, iwg);
  {
    i64 set = ics;
    gspyf(iph, set, d.yf.data(), iwg);
  }
  const double* f_s = sdphd0.site_ratio.r;  // f_s at f_s[s - 1]
  auto frac = [&](i64 s) { return s >= 1 && s <= 5 ? f_s[s - 1] : 0.0; };
  // The phase's elements: species, constituents, sublattices, flags.
  const ElementKey description_key = element_key(iph, va, st.nsl, iwg);
  auto same_elements = [&]() {
    if (kept.description.size() != E.size()) return false;
    for (std::size_t i = 1; i < E.size(); ++i) {
      if (kept.description[i].el != E[i].el || kept.description[i].in_phase != E[i].in_phase)
        return false;
    }
    return true;
  };
  if (description_key.set() && kept.described && kept.description_key == description_key &&
      same_elements()) {
    for (i64 i = 1; i <= ne; ++i) {
      Element& x = E[static_cast<std::size_t>(i)];
      const Element& k = kept.description[static_cast<std::size_t>(i)];
      x.species = k.species;
      x.constituent = k.constituent;
      x.fraction = k.fraction;
      x.sublattice = k.sublattice;
      x.zero_volume = k.zero_volume;
      x.fixed = k.fixed;
    }
    // The constituent query names the phase it was last asked about.
    if (ne >= 1) dpst.phase_key = iph;
  } else {
    for (i64 i = 1; i <= ne; ++i) {
      Element& x = E[static_cast<std::size_t>(i)];
      x.species = ispeln(x.el, iwg);
      const i64 kc = knrq(iph, x.species, iwg);
      x.constituent = kc > 0 && kc != kMissingInt ? kc : 0;
      const i64 pf = indiyf(x.species, iph, iwg);
      x.fraction = pf > 0 && pf <= kSites ? pf : 0;
      x.sublattice = indesb(x.el, iph, iwg);
      x.zero_volume = zero_element(x.el);
      x.fixed = ielsip(x.el, iph, iwg);
    }
    // Errors the queries raised among themselves are part of what they
    // answered; the cache must still hold the same copy afterwards.
    const i64 fill_after = held_structure_fill(iph, iwg);
    kept.described = description_key.set() && fill_after == description_key.held.fill;
    if (kept.described) {
      kept.description_key = description_key;
      kept.description.assign(E.begin(), E.end());
    }
  }
  for (i64 i = 1; i <= ne; ++i) {
    Element& x = E[static_cast<std::size_t>(i)];
    x.y = x.fraction > 0 ? d.yf[static_cast<std::size_t>(x.fraction - 1)] : 0.0;
  }
  reserr();
  const i64 cls = std::abs(iwg[ldd + mobrec::kClass]);
  const bool grain = cls == 2 || cls == 3 || cls == 6;
  // Mobilities of the non-vacancy elements, errors cleared.
  auto mobilities = [&]() {
    for (i64 i = 1; i <= ne; ++i) {
      Element& x = E[static_cast<std::size_t>(i)];
      if (x.el == va) continue;
      x.m = element_mobility(x.el, iph, ics, tp, lap, grain, iwg, iwp, iwd);
      reserr();
    }
  };
  // RT times the second derivatives of G by the elements' constituents.
  auto second_derivatives = [&]() -> bool {
    const i64 nc = st.nc;
    if (nc > kSites) return false;
    bool ok = true;
    if (!held || error_pending()) {
      std::fill(d.val1.begin(), d.val1.begin() + nc + 1, 0.0);
      std::fill(d.val2.begin(), d.val2.begin() + nc * (nc + 1) / 2, 0.0);
      dgzm(iph, ics, d.val1.data(), d.val2.data(), iwg);
      ok = !error_pending();
      reserr();
    }
    for (i64 i = 1; i <= ne; ++i) {
      for (i64 j = 1; j <= ne; ++j) {
        const i64 ci = E[static_cast<std::size_t>(i)].constituent;
        const i64 cj = E[static_cast<std::size_t>(j)].constituent;
        d.d2gm[at(i, j)] =
            ok && ci > 0 && cj > 0 ? rt * d.val2[static_cast<std::size_t>(iqind(ci, cj) - 1)] : 0.0;
      }
    }
    return ok;
  };
  auto D2 = [&](i64 i, i64 j) { return i >= 1 && j >= 1 ? d.d2gm[at(i, j)] : 0.0; };
  auto dg = [&](i64 con) { return con > 0 ? d.val1[static_cast<std::size_t>(con)] : 0.0; };
  auto el_at = [&](i64 i) -> const Element& { return E[static_cast<std::size_t>(i)]; };
  auto delta = [](i64 a, i64 b) { return a == b ? 1.0 : 0.0; };

  if (type == mobtype::kSimplistic) {
    std::fill(g, g + n0 * n0, 0.0);
    for (const i64 r1 : chain<DiffusionRecord>(iwd, PhaseView(iwd, lap)[phrec::kElements])) {
      if (ElementView(iwd, r1)[elrec::kRole] != 1) continue;
      for (const i64 r2 : chain<DiffusionRecord>(iwd, PhaseView(iwd, lap)[phrec::kElements])) {
        if (ElementView(iwd, r2)[elrec::kRole] != 1) continue;
        const i64 a = ElementView(iwd, r2)[elrec::kRunning];
        const i64 b = ElementView(iwd, r1)[elrec::kRunning];
        if (a < 1 || b < 1 || a > n0 || b > n0) continue;
        if (ElementView(iwd, r1)[elrec::kSpecies] != ElementView(iwd, r2)[elrec::kSpecies])
          continue;
        const i64 isp = ElementView(iwd, r1)[elrec::kSpecies];
        double m = 0.0;
        i64 set = ics;
        dmcalc(iph, set, isp, 1, m, iwg, iwp);
        const i64 e = ielspn(isp, iwg);
        if (e != kMissingInt && e >= 0) {
          i64 found = 0;
          const double est = dgmest(e, iph, found, tp, iwd);
          if (found != 0) m = est;
          m *= dgmefc(e, iph, iwd);
        }
        reserr();
        G(a, b) = rt * m;
      }
    }
    finish(n0, inc, u, f, g, c);
    return;
  }
  if (type == mobtype::kDilute || type == mobtype::kSimple) {
    mobilities();
    std::fill(g, g + n0 * n0, 0.0);
    i64 a = 0;
    for (i64 i = 1; i <= ne; ++i) {
      const Element& x = el_at(i);
      if (x.el == va || ieldep(x.el, lap, iwd)) continue;
      if (++a > n0) break;
      G(a, a) = rt * x.m;
    }
    finish(n0, inc, u, f, g, c);
    return;
  }
  if (type == mobtype::kDiffusivity) {
    mobilities();
    std::vector<double> dstar(1, 0.0);
    for (i64 i = 1; i <= ne; ++i) {
      if (el_at(i).el != va) dstar.push_back(rt * el_at(i).m);
    }
    auto Ds = [&](i64 k) {
      return k >= 1 && k < static_cast<i64>(dstar.size()) ? dstar[static_cast<std::size_t>(k)]
                                                          : 0.0;
    };
    // The independent elements of E (positions and ranks among the
    // non-vacancy elements).
    std::vector<i64> pos(1, 0);
    std::vector<i64> rank(1, 0);
    i64 rk = 0;
    for (i64 i = 1; i <= ne; ++i) {
      if (el_at(i).el == va) continue;
      ++rk;
      if (ieldep(el_at(i).el, lap, iwd)) continue;
      pos.push_back(i);
      rank.push_back(rk);
    }
    const i64 ni = std::min<i64>(static_cast<i64>(pos.size()) - 1, n0);
    std::fill(g, g + n0 * n0, 0.0);
    for (i64 a = 1; a <= ni; ++a) {
      const i64 j = pos[static_cast<std::size_t>(a)];
      for (i64 b = 1; b <= ni; ++b) {
        const i64 i = pos[static_cast<std::size_t>(b)];
        const double db = Ds(rank[static_cast<std::size_t>(b)]);
        const double ua = d.uxnos[static_cast<std::size_t>(a - 1)];
        G(a, b) = el_at(i).zero_volume ? delta(i, j) * db : Ds(rdep) * ua + (delta(i, j) - ua) * db;
      }
    }
    n = ni;
    finish(ni, inc, u, f, g, c);
    return;
  }
  // Mobility data.
  if (cls == 1 || cls == 4) {
    mobilities();
    for (i64 i = 1; i <= ne; ++i) {
      dcdd[dcddw::kVector + i - 1] = el_at(i).el != va ? el_at(i).m * el_at(i).u : 0.0;
    }
    auto V = [&](i64 i) { return dcdd[dcddw::kVector + i - 1]; };
    auto z = [&](i64 i) { return el_at(i).zero_volume ? 0.0 : 1.0; };
    auto counted = [&](i64 i) { return el_at(i).in_phase && el_at(i).el != va; };
    if (inc == 1) {
      for (i64 i = 1; i <= ne; ++i) {
        for (i64 j = 1; j <= ne; ++j)
          dcdd_at(dcddw::kFrame, i, j) = (delta(i, j) - z(j) * el_at(i).u) * V(j);
      }
    }
    for (i64 i = 1; i <= ne; ++i) {
      for (i64 j = 1; j <= ne; ++j) {
        double sum = 0.0;
        if (counted(i) && counted(j)) {
          for (i64 k = 1; k <= ne; ++k) {
            if (!counted(k)) continue;
            sum += (delta(j, k) - z(k) * el_at(j).u) * V(k) * (delta(k, i) - z(k) * el_at(i).u);
          }
        }
        dcdd_at(dcddw::kLMatrix, i, j) = sum;
      }
    }
    second_derivatives();
    auto reference = [&](i64 k) { return el_at(k).sublattice == 1 ? pdep : pva; };
    auto usable = [&](i64 r) { return r >= 1 && el_at(r).in_phase; };
    for (i64 i = 1; i <= ne; ++i) {
      for (i64 j = 1; j <= ne; ++j) {
        double sum = 0.0;
        for (i64 k = 1; k <= ne; ++k) {
          const i64 rho = reference(k);
          if (!usable(rho)) continue;
          const double den = frac(el_at(j).sublattice) * big_s * frac(el_at(k).sublattice);
          if (den == 0.0) continue;
          sum += dcdd_at(dcddw::kLMatrix, i, k) * (D2(j, k) - D2(j, rho)) / den;
        }
        dcdd_at(dcddw::kFlux, i, j) = sum;
      }
    }
    auto output = [&](i64 i) {
      const Element& x = el_at(i);
      return x.in_phase && !x.fixed && i != pdep && x.el != va;
    };
    i64 a = 0;
    for (i64 i = 1; i <= ne; ++i) {
      if (!output(i)) continue;
      if (++a > n0) break;
      i64 b = 0;
      for (i64 j = 1; j <= ne; ++j) {
        if (!output(j)) continue;
        if (++b > n0) break;
        const i64 r = el_at(j).sublattice == 1 ? pdep : pva;
        if (!usable(r)) continue;
        G(a, b) = dcdd_at(dcddw::kFlux, i, j) - dcdd_at(dcddw::kFlux, i, r);
      }
    }
    finish(n0, inc, u, f, g, c);
    return;
  }
  if (cls == 2 || cls == 3) {
    mobilities();
    double yva = 0.0;
    if (cls == 2) {
      const i64 pf = va_species != kMissingInt ? indiyf(va_species, iph, iwg) : 0;
      yva = pf > 0 && pf <= kSites ? d.yf[static_cast<std::size_t>(pf - 1)] : 0.0;
      reserr();
      sdphd1.vacancy_factor = yva;
    } else {
      double y = 0.0;
      sdphd1.vacancy_factor = dhasva2(iph, ics, 1, y, iwg) ? y : 1.0;
      reserr();
    }
    const i64 flags = iwg[ldd + mobrec::kVacancyFlags];
    auto needs_factor = [&](const Element& x) {
      if (flags == 0) return x.sublattice != 1;
      return x.sublattice >= 1 && x.sublattice <= 5 &&
             (flags & (i64{1} << (x.sublattice - 1))) != 0;
    };
    for (i64 i = 1; i <= ne; ++i) {
      const Element& x = el_at(i);
      double v = 0.0;
      if (x.el != va) {
        if (cls == 2) {
          v = (needs_factor(x) ? std::max(yva, kVacancyFloor) : 1.0) * x.m * x.u;
        } else {
          v = x.zero_volume
                  ? std::max(0.0, std::max(sdphd1.vacancy_factor, kVacancyFloor) * x.m * x.u)
                  : x.m * x.u;
        }
      }
      dcdd[dcddw::kVector + i - 1] = v;
    }
    auto V = [&](i64 i) { return dcdd[dcddw::kVector + i - 1]; };
    auto z = [&](i64 i) { return el_at(i).zero_volume ? 0.0 : 1.0; };
    auto nonva = [&](i64 i) { return el_at(i).el != va; };
    if (inc < 2) {
      for (i64 i = 1; i <= ne; ++i) {
        for (i64 j = 1; j <= ne; ++j) {
          dcdd_at(dcddw::kFrame, i, j) = (delta(i, j) - z(j) * el_at(i).u) * V(j);
          double sum = 0.0;
          for (i64 k = 1; k <= ne; ++k) {
            if (!nonva(k)) continue;
            sum += (delta(j, k) - z(k) * el_at(j).u) * V(k) * (delta(k, i) - z(k) * el_at(i).u);
          }
          dcdd_at(dcddw::kLMatrix, i, j) = sum;
        }
      }
    }
    second_derivatives();
    std::vector<double>& wsum = d.wsum;
    for (i64 i = 1; i <= ne; ++i) {
      double sum = 0.0;
      for (i64 j = 1; j <= ne; ++j) sum += el_at(j).y * D2(j, i);
      wsum[static_cast<std::size_t>(i)] = sum;
    }
    auto W = [&](i64 i) { return i >= 1 ? wsum[static_cast<std::size_t>(i)] : 0.0; };
    const double gval = d.val1[0];
    double gy = 0.0;
    for (i64 i = 1; i <= ne; ++i) gy += el_at(i).y * dg(el_at(i).constituent);
    const double f2 = frac(2);
    if (cls == 2) {
      if (inc < 2) {
        const i64 cva = va_species != kMissingInt ? knrq(iph, va_species, iwg) : 0;
        const double dva = cva > 0 && cva != kMissingInt ? dg(cva) : 0.0;
        for (i64 i = 1; i <= ne; ++i) {
          const Element& x = el_at(i);
          dcdd[dcddw::kPotentials + i - 1] =
              x.sublattice == 1 ? rt * (gval - gy + dg(x.constituent) + dva) / big_s
                                : (f2 != 0.0 ? rt * (dg(x.constituent) - dva) / (big_s * f2) : 0.0);
        }
        reserr();
        for (i64 i = 1; i <= ne; ++i) {
          for (i64 j = 1; j <= ne; ++j) {
            const i64 r = el_at(j).sublattice == 2 ? pva : pdep;
            double phi = 0.0;
            if (el_at(i).sublattice == 1) {
              if (j != r)
                phi = (D2(j, i) + D2(j, pva) - W(j) - D2(r, i) - D2(r, pva) + W(r)) / big_s;
            } else if (f2 != 0.0) {
              phi = (D2(j, i) - D2(j, pva) - D2(r, i) + D2(r, pva)) / (big_s * f2);
            }
            const double fj = frac(el_at(j).sublattice);
            dcdd_at(dcddw::kDerivatives, i, j) = fj != 0.0 ? phi / fj : 0.0;
          }
        }
      }
      auto zeta = [&](i64 m) { return el_at(m).sublattice == 1 ? 1.0 : 0.0; };
      for (i64 i = 1; i <= ne; ++i) {
        if (!nonva(i)) continue;
        for (i64 j = 1; j <= ne; ++j) {
          if (!nonva(j) || j < 2) continue;
          const i64 rj = el_at(j).sublattice == 2 ? 1 : pdep;
          double sum = 0.0;
          for (i64 k = 1; k <= ne; ++k) {
            if (!nonva(k) || k == pdep) continue;
            double lam = 0.0;
            for (i64 m = 1; m <= ne; ++m) {
              if (!nonva(m)) continue;
              lam += (delta(m, k) - zeta(m) * el_at(k).u) * V(m) *
                     (delta(m, i) - zeta(m) * el_at(i).u);
            }
            double t = 0.0;
            if (el_at(k).sublattice == 1) {
              const double t1 =
                  (D2(j, pva) - W(j) + D2(j, k) - D2(rj, pva) + W(rj) - D2(rj, k)) / big_s;
              const double t2 =
                  (D2(j, pdep) + D2(j, pva) - W(j) - D2(rj, pdep) - D2(rj, pva) + W(rj)) / big_s;
              t = t1 - t2;
            } else if (f2 != 0.0) {
              t = (D2(j, k) - D2(j, pva) + D2(rj, pva) - D2(rj, k)) / (big_s * f2);
            }
            sum += lam * t;
          }
          const double fj = frac(el_at(j).sublattice);
          dcdd_at(dcddw::kFlux, i, j - 1) = fj != 0.0 ? sum / fj : 0.0;
        }
      }
      i64 a = 0;
      for (i64 i = 1; i <= ne; ++i) {
        if (!nonva(i) || i == pdep) continue;
        if (++a > n0) break;
        i64 b = 0;
        for (i64 j = 1; j <= ne; ++j) {
          if (!nonva(j) || j == pdep) continue;
          if (++b > n0) break;
          G(a, b) = el_at(j).sublattice == 1 && pdep >= 2
                        ? dcdd_at(dcddw::kFlux, i, j - 1) - dcdd_at(dcddw::kFlux, i, pdep - 1)
                        : dcdd_at(dcddw::kFlux, i, j - 1);
        }
      }
      finish(n0, inc, u, f, g, c);
      return;
    }
    // Class 3.
    const double zs = sdphd1.zero_volume_sum;
    for (i64 i = 1; i <= ne; ++i) {
      for (i64 j = 1; j <= ne; ++j)
        d.dxdu[at(i, j)] = zs != 0.0 ? (delta(i, j) - el_at(i).y) / zs : 0.0;
    }
    if (inc < 2) {
      for (i64 i = 1; i <= ne; ++i) {
        dcdd[dcddw::kPotentials + i - 1] = rt * (gval - gy + dg(el_at(i).constituent)) / big_s;
      }
    }
    std::vector<double>& phi = d.phi;
    for (i64 m = 1; m <= ne; ++m) {
      for (i64 cc = 1; cc <= ne; ++cc) {
        double sum = 0.0;
        for (i64 k = 1; k <= ne; ++k)
          sum += (D2(k, m) + W(pdep) - W(k) - D2(pdep, m)) * d.dxdu[at(k, cc)];
        phi[at(m, cc)] = sum;
      }
    }
    for (i64 i = 1; i <= ne; ++i) {
      for (i64 j = 1; j <= ne; ++j) {
        double sum = 0.0;
        for (i64 k = 1; k <= ne; ++k) {
          const double wik =
              el_at(k).zero_volume ? delta(i, k) * V(k) : (delta(i, k) - el_at(i).u) * V(k);
          sum += wik * phi[at(k, j)];
        }
        dcdd_at(dcddw::kFlux, i, j) = sum;
      }
    }
    i64 a = 0;
    for (i64 i = 1; i <= ne; ++i) {
      if (i == pdep) continue;
      if (++a > n0) break;
      i64 b = 0;
      for (i64 j = 1; j <= ne; ++j) {
        if (j == pdep) continue;
        if (++b > n0) break;
        G(a, b) = !el_at(j).zero_volume && pdep >= 1
                      ? dcdd_at(dcddw::kFlux, i, j) - dcdd_at(dcddw::kFlux, i, pdep)
                      : dcdd_at(dcddw::kFlux, i, j);
      }
    }
    finish(n0, inc, u, f, g, c);
    return;
  }
  if (cls == 6) {
    double m = 0.0;
    const i64 first = st.nc >= 1 ? st.species(1) : kMissingInt;
    i64 count = 0;
    std::array<i64, 10> lel{};
    std::array<double, 10> stoi{};
    double atoms = 0.0;
    double charge = 0.0;
    if (first != kMissingInt) gssps(first, count, lel.data(), stoi.data(), atoms, charge, iwg);
    if (!error_pending() && count >= 1) {
      m = element_mobility(lel[0], iph, ics, tp, lap, true, iwg, iwp, iwd);
    }
    reserr();
    second_derivatives();
    const double v = st.nc >= 2 ? m * d.val2[2] * rt : 0.0;
    std::fill(g, g + n0 * n0, v);
    finish(n0, inc, u, f, g, c);
    return;
  }
  std::string line = "ILLEGAL PHASE TYPE";
  unit_write_line(error_unit(), line);
}

DirectMatrixMemoScope::DirectMatrixMemoScope() {
  if (memo_depth++ == 0) memo_generation = ++last_generation;
}

DirectMatrixMemoScope::~DirectMatrixMemoScope() {
  if (--memo_depth == 0) {
    memo_generation = 0;
    direct().kept = KeptElements{};
  }
}

}  // namespace vn
