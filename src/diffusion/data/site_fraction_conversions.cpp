#include "diffusion/data/site_fraction_conversions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "diffusion/data/back_conversion_equilibria.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

constexpr double kPureEnd = 1e-7;

i64 vacancy_element(Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
}

bool has_element_records(i64 lap, Ws iw, const char* routine) {
  if (lap <= 0 || PhaseView(iw, lap)[phrec::kElements] == 0) {
    st2err(1234, routine, "Pointer = 0 ");
    return false;
  }
  return true;
}

template <typename F>
void each_record(i64 lap, Ws iw, F&& f) {
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements]))
    f(ElementView(iw, r)[elrec::kElement], ElementView(iw, r)[elrec::kRole]);
}

double ratio_of(const CachedStructure& s) { return s.asite[1] / s.asite[2]; }

bool in_sublattice_alone(const CachedStructure& s, i64 k) {
  return s.nkl[static_cast<std::size_t>(s.sublattice(k))] == 1;
}

// The position (0-based) of element e among the independent elements of
// the phase record in element order, as spy2ie lists them; -1 for none.
class IndependentPositions {
 public:
  IndependentPositions(i64 lap, Ws iw, Ws iwg) {
    i64 e = 0;
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      if (e >= 0 && !ieldep(e, lap, iw)) elements_.push_back(e);
    }
  }
  i64 operator()(i64 e) const {
    const auto it = std::find(elements_.begin(), elements_.end(), e);
    return it == elements_.end() ? -1 : static_cast<i64>(it - elements_.begin());
  }
  const std::vector<i64>& elements() const { return elements_; }

 private:
  std::vector<i64> elements_;
};

// The cached constitution of composition set 1 into yf.
void cached_constitution(const CachedStructure& s, double* yf) {
  for (i64 k = 1; k <= s.nc(); ++k) yf[k - 1] = s.yf[static_cast<std::size_t>(k)];
}

// spie2y in a one-sublattice phase of interstitial type.
void one_sublattice_elements(double* yf, const double* ue, i64 lap, i64 iph, i64 vacancy,
                             const CachedStructure& s, Ws iw, Ws iwg, Ws iwx) {
  const IndependentPositions position(lap, iw, iwg);
  i64 dependent = kMissingInt;
  each_record(lap, iw, [&](i64 e, i64 role) {
    if (role == 0) dependent = e;
  });
  i64 zero_volume = 0;
  i64 zero_element = kMissingInt;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e == vacancy || !dczvep(e, iph, iwg)) continue;
    ++zero_volume;
    zero_element = e;
  }
  if (zero_volume >= 2) {
    elements_by_scratch_equilibrium(yf, ue, lap, iw, iwg, iwx);
    return;
  }
  i64 ldd = 0;
  i64 kind = kMissingInt;
  // A phase without diffusion-data record takes the formula of the other
  // classes and leaves the look-up's error pending.
  std::optional<KeepPendingError> no_record;
  if (dfddph(iph, ldd, iwg)) {
    kind = std::abs(iwg[ldd + mobrec::kClass]);
  } else {
    no_record.emplace();
  }
  const i64 dependent_species = dependent != kMissingInt ? ispeln(dependent, iwg) : kMissingInt;
  const auto u_of = [&](i64 el) {
    const i64 p = position(el);
    return p < 0 ? 0.0 : ue[p];
  };
  if (kind == 3) {
    const double uz = zero_element != kMissingInt ? u_of(zero_element) : 0.0;
    const double d = 1.0 + uz;
    double r = 1.0;
    for (const i64 el : position.elements()) {
      if (el == vacancy || el == dependent) continue;
      const i64 sp = ispeln(el, iwg);
      for (i64 k = 1; k <= s.nc(); ++k) {
        if (s.knr[static_cast<std::size_t>(k)] != sp) continue;
        yf[k - 1] = u_of(el) / d;
        r -= yf[k - 1];
      }
    }
    for (i64 k = 1; k <= s.nc(); ++k) {
      if (s.knr[static_cast<std::size_t>(k)] == dependent_species) yf[k - 1] = r;
    }
    return;
  }
  double g = 1.0;
  if (zero_element != kMissingInt) {
    const i64 sp = ispeln(zero_element, iwg);
    for (i64 k = 1; k <= s.nc(); ++k) {
      if (s.knr[static_cast<std::size_t>(k)] != sp) continue;
      const double y = u_of(zero_element) / (1.0 + u_of(zero_element));
      yf[k - 1] = y;
      g = 1.0 - y;
    }
  }
  double total = 0.0;
  i64 j = 0;
  each_record(lap, iw, [&](i64, i64 role) {
    if (role == 1) total += ue[j++];
  });
  const double r = 1.0 - g * total;
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sp = s.knr[static_cast<std::size_t>(k)];
    if (sp == dependent_species) {
      yf[k - 1] = r;
      continue;
    }
    for (const i64 el : position.elements()) {
      if (el == vacancy || el == zero_element || ispeln(el, iwg) != sp) continue;
      yf[k - 1] = g * u_of(el);
    }
  }
}

// spie2y in a phase of one substitutional and one interstitial sublattice.
void two_sublattice_elements(double* yf, const double* ue, i64 lap, i64 iph,
                             const CachedStructure& s, Ws iw, Ws iwg) {
  const double ratio = ratio_of(s);
  double rs = 1.0;
  double rz = 1.0;
  i64 dependent_substitutional = kMissingInt;
  i64 dependent_zero_volume = kMissingInt;
  i64 j = 0;
  each_record(lap, iw, [&](i64 e, i64 role) {
    if (role == 0) {
      (dczvep(e, iph, iwg) ? dependent_zero_volume : dependent_substitutional) = e;
    } else if (role == 1) {
      if (dczvep(e, iph, iwg)) {
        rz -= ue[j] * ratio;
      } else {
        rs -= ue[j];
      }
      ++j;
    }
  });
  const i64 substitutional_species =
      dependent_substitutional != kMissingInt ? ispeln(dependent_substitutional, iwg) : kMissingInt;
  const i64 zero_volume_species =
      dependent_zero_volume != kMissingInt ? ispeln(dependent_zero_volume, iwg) : kMissingInt;
  const IndependentPositions position(lap, iw, iwg);
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sp = s.knr[static_cast<std::size_t>(k)];
    if (sp == substitutional_species) {
      yf[k - 1] = rs;
    } else if (sp == zero_volume_species) {
      yf[k - 1] = rz;
    } else {
      const i64 e = ielspn(sp, iwg);
      const i64 p = e != kMissingInt ? position(e) : -1;
      if (p < 0) continue;
      yf[k - 1] = dczvsp(sp, iph, iwg) ? ue[p] * ratio : ue[p];
    }
  }
}

// A system of two elements besides the vacancy element, neither of them
// zero-volume in the phase.
bool two_substitutional_elements(i64 iph, i64 vacancy, Ws iwg) {
  i64 n = 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e == vacancy) continue;
    if (dczvep(e, iph, iwg)) return false;
    ++n;
  }
  return n == 2;
}

// A phase whose site fractions follow from the u-fractions by the
// balance alone: one sublattice holds more than one constituent, each of
// them the species of one element that is neither the vacancy nor
// zero-volume in the phase, one of them the dependent element's; every
// other sublattice holds one constituent, the vacancy or a zero-volume
// species. The mixed sublattice then takes every substitutional atom, so
// y(e) = u(e) there, the dependent element taking the rest, for any
// u-fractions (a slight undershoot at a dilute end included). False when
// the phase is not of that kind; yf is then untouched.
bool balance_alone(double* yf, const double* ue, i64 lap, i64 iph, const CachedStructure& s, Ws iw,
                   Ws iwg) {
  i64 mixed = 0;
  for (i64 sub = 1; sub <= s.nsl; ++sub) {
    if (s.nkl[static_cast<std::size_t>(sub)] < 2) continue;
    if (mixed != 0) return false;
    mixed = sub;
  }
  if (mixed == 0) return false;
  const IndependentPositions position(lap, iw, iwg);
  // The element of each constituent of the mixed sublattice; -1 for none.
  static std::vector<i64> element_of;
  element_of.assign(static_cast<std::size_t>(s.nc() + 1), -1);
  i64 dependent = 0;
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sp = s.knr[static_cast<std::size_t>(k)];
    if (s.sublattice(k) != mixed) {
      if (!dcisva(sp, iwg) && !dczvsp(sp, iph, iwg)) return false;
      continue;
    }
    const SpeciesComposition* c = known_composition(sp, iwg);
    if (c == nullptr || c->elements.size() != 1 || dcisva(sp, iwg) || dczvsp(sp, iph, iwg))
      return false;
    element_of[static_cast<std::size_t>(k)] = c->elements[0];
    if (position(c->elements[0]) < 0) ++dependent;
  }
  if (dependent != 1 || error_pending()) return false;
  double rest = 1.0;
  i64 last = 0;
  for (i64 k = 1; k <= s.nc(); ++k) {
    if (s.sublattice(k) != mixed) {
      yf[k - 1] = 1.0;
      continue;
    }
    const i64 p = position(element_of[static_cast<std::size_t>(k)]);
    if (p < 0) {
      last = k;
      continue;
    }
    yf[k - 1] = ue[p];
    rest -= ue[p];
  }
  yf[last - 1] = rest;
  return true;
}

// The pure-end shortcut of a system of two elements (besides the
// vacancy): the u-fraction of the independent element is 1 (the end is
// pure in it) or 0 and below (pure in the dependent element). On every
// sublattice that holds the pure element's own species, that constituent
// becomes 1 and the others 0; a sublattice without it takes the vacancy
// when it holds one; any other keeps the cached constitution.
void pure_end(double* yf, const double* ue, i64 lap, const CachedStructure& s, Ws iw, Ws iwg) {
  i64 independent = kMissingInt;
  i64 dependent = kMissingInt;
  const i64 vacancy = vacancy_element(iwg);
  each_record(lap, iw, [&](i64 e, i64 role) {
    if (role == 1 && independent == kMissingInt) independent = e;
    if (role == 0 && e != vacancy && dependent == kMissingInt) dependent = e;
  });
  const i64 pure = std::abs(ue[0] - 1.0) < kPureEnd ? independent : dependent;
  cached_constitution(s, yf);
  bool found = false;
  SpeciesComposition c;
  for (i64 sub = 1; sub <= s.nsl; ++sub) {
    i64 own = 0;
    i64 va = 0;
    for (i64 k = s.first(sub); k <= s.last(sub); ++k) {
      const i64 sp = s.knr[static_cast<std::size_t>(k)];
      if (dcisva(sp, iwg)) {
        va = k;
      } else if (pure != kMissingInt && species_composition(sp, c, iwg) &&
                 c.elements.size() == 1 && c.elements[0] == pure) {
        own = k;
      }
    }
    const i64 one = own != 0 ? own : va;
    if (one == 0) continue;
    found = found || own != 0;
    for (i64 k = s.first(sub); k <= s.last(sub); ++k) yf[k - 1] = k == one ? 1.0 : 0.0;
  }
  if (!found) st2err(1234, "SPIE2Y", "FATAL ERROR");
}

}  // namespace

void spiu2y(double* yf, const double* uf, i64 lap, Ws iw, Ws /*unused*/, Ws iwg, Ws iwx) {
  if (!prepare_scratch(BackConversion::kSpecies, iwg, iwx)) return;
  if (!has_element_records(lap, iw, "spiu2y")) return;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return;
  const auto independent = [&](i64 sp) { return ispiph(sp, iph, iwg) && !ispdep(sp, lap, iw); };
  if (s->nsl == 1) {
    double r = 1.0;
    double u = 0.0;
    i64 i = 0;
    i64 sp = 0;
    for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
      if (!independent(sp)) continue;
      u += uf[i];
      if (!dczvsp(sp, iph, iwg)) r -= uf[i];
      ++i;
    }
    const double d = u + r;
    if (dzero(d)) {
      st2err(1000, "spiu2y", "ZERO SUBSTITUTIONAL SUM");
      return;
    }
    r /= d;
    i = 0;
    for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
      const bool in = ispiph(sp, iph, iwg);
      if (!in) continue;
      const bool dependent = ispdep(sp, lap, iw);
      for (i64 k = 1; k <= s->nc(); ++k) {
        if (s->knr[static_cast<std::size_t>(k)] == sp) yf[k - 1] = dependent ? r : uf[i] / d;
      }
      if (!dependent) ++i;
    }
    return;
  }
  if (!dcipsp(iph, iwg)) {
    scratch_species(yf, uf, lap, iw, iwg, iwx);
    return;
  }
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (in_sublattice_alone(*s, k)) yf[k - 1] = 1.0;
  }
  const double ratio = ratio_of(*s);
  double r1 = 1.0;
  double r2 = 1.0;
  i64 i = 0;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    if (dcisva(sp, iwg) || !independent(sp)) continue;
    const bool zero = dczvsp(sp, iph, iwg);
    for (i64 k = 1; k <= s->nc(); ++k) {
      if (s->knr[static_cast<std::size_t>(k)] != sp) continue;
      yf[k - 1] = zero ? uf[i] * ratio : uf[i];
      (zero ? r2 : r1) -= yf[k - 1];
    }
    ++i;
  }
  for (i64 k = 1; k <= s->nc(); ++k) {
    const i64 c = s->knr[static_cast<std::size_t>(k)];
    if (ispdep(c, lap, iw)) yf[k - 1] = s->sublattice(k) == 1 ? r1 : r2;
  }
}

void spie2y(double* yf, const double* ue, i64 lap, Ws iw, Ws /*unused*/, Ws iwg, Ws iwx) {
  if (!has_element_records(lap, iw, "SPIE2Y")) return;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return;
  cached_constitution(*s, yf);
  const i64 vacancy = vacancy_element(iwg);
  if (dcipsp(iph, iwg) && dcisie(iph, iwg)) {
    if (s->nsl == 1) {
      one_sublattice_elements(yf, ue, lap, iph, vacancy, *s, iw, iwg, iwx);
    } else {
      two_sublattice_elements(yf, ue, lap, iph, *s, iw, iwg);
    }
    return;
  }
  if (balance_alone(yf, ue, lap, iph, *s, iw, iwg)) return;
  if (two_substitutional_elements(iph, vacancy, iwg) &&
      (std::abs(ue[0] - 1.0) < kPureEnd || ue[0] < kPureEnd)) {
    pure_end(yf, ue, lap, *s, iw, iwg);
    return;
  }
  // The scratch equilibrium, prepared only when it is needed. One that
  // fails leaves yf as it was; the caller learns of it from the error.
  if (!elements_by_scratch_equilibrium(yf, ue, lap, iw, iwg, iwx) && !error_pending()) {
    st2err(1234, "SPIE2Y", "NO CONSTITUTION FOUND FOR THE U-FRACTIONS");
  }
}

void spau2y(double* yf, const double* ua, i64 lap, Ws iw, Ws /*unused*/, Ws iwg, Ws iwx) {
  if (!prepare_scratch(BackConversion::kAllSpecies, iwg, iwx)) return;
  if (!has_element_records(lap, iw, "spau2y")) return;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return;
  if (!dcipsp(iph, iwg)) {
    scratch_all_species(yf, ua, lap, iw, iwg, iwx);
    return;
  }
  const double f2 = s->nsl == 2 ? ratio_of(*s) : 1.0;
  double r = 1.0;
  i64 i = 0;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    if (dcisva(sp, iwg)) continue;
    ++i;
    if (!ispiph(sp, iph, iwg)) continue;
    const bool zero = dczvsp(sp, iph, iwg);
    for (i64 k = 1; k <= s->nc(); ++k) {
      if (s->knr[static_cast<std::size_t>(k)] != sp) continue;
      yf[k - 1] = zero ? ua[i - 1] * f2 : ua[i - 1];
      if (zero) r -= yf[k - 1];
    }
  }
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (dcisva(s->knr[static_cast<std::size_t>(k)], iwg)) yf[k - 1] = r;
  }
}

void spau2e(const double* ua, double* xe, i64 lap, Ws iw, Ws x5, Ws iwg, Ws iwx) {
  static std::vector<double> y(static_cast<std::size_t>(kProfileConstituents), 0.0);
  spau2y(y.data(), ua, lap, iw, x5, iwg, iwx);
  if (error_pending()) return;
  spy2ae(y.data(), xe, PhaseView(iw, lap)[phrec::kPhase], x5, iwg);
}

namespace {

using BackConversion = void (*)(double*, const double*, i64, Ws, Ws, Ws, Ws);

// One back conversion per grid point; put(u, i, value) places the i-th
// input value of a point.
template <typename Put>
void back_profile(BackConversion point, const char* routine, double* yall, const double* uall,
                  i64 npt, i64 lap, Ws iw, Ws x5, Ws iwg, Ws iwx, std::vector<double>& u,
                  Put&& put) {
  if (!has_element_records(lap, iw, routine)) return;
  const CachedStructure* s = cached_structure(PhaseView(iw, lap)[phrec::kPhase], iwg);
  if (s == nullptr) return;
  const i64 nc = s->nc();
  if (nc > kProfileConstituents) {
    st2err(1000, routine, "TOO MANY CONSTITUENTS");
    return;
  }
  i64 inputs = 0;
  each_record(lap, iw, [&](i64, i64 role) {
    if (role == 1) ++inputs;
  });
  static std::vector<double> y(static_cast<std::size_t>(kProfileConstituents), 0.0);
  for (i64 p = 1; p <= npt; ++p) {
    for (i64 i = 1; i <= inputs; ++i) put(u, i, uall[(p - 1) + (i - 1) * npt]);
    // Constituents that the formula does not assign keep the profile's.
    for (i64 k = 1; k <= nc; ++k)
      y[static_cast<std::size_t>(k - 1)] = yall[(p - 1) + (k - 1) * npt];
    point(y.data(), u.data(), lap, iw, x5, iwg, iwx);
    i64 code = 0;
    if (sg1err(code)) return;
    for (i64 k = 1; k <= nc; ++k)
      yall[(p - 1) + (k - 1) * npt] = y[static_cast<std::size_t>(k - 1)];
  }
}

}  // namespace

void nsiu2y(double* yall, const double* uall, i64 npt, i64 lap, Ws iw, Ws x5, Ws iwg, Ws iwx) {
  static std::vector<double> u(static_cast<std::size_t>(kConversionElements), 0.0);
  back_profile(spiu2y, "nsiu2y", yall, uall, npt, lap, iw, x5, iwg, iwx, u,
               [](std::vector<double>& v, i64 i, double value) {
                 if (i <= static_cast<i64>(v.size())) v[static_cast<std::size_t>(i - 1)] = value;
               });
}

void neiu2y(double* yall, const double* uall, i64 npt, const i64* idx, i64 lap, Ws iw, Ws x5,
            Ws iwg, Ws iwx) {
  static std::vector<double> u(static_cast<std::size_t>(kConversionElements), 0.0);
  back_profile(spie2y, "neiu2y", yall, uall, npt, lap, iw, x5, iwg, iwx, u,
               [idx](std::vector<double>& v, i64 i, double value) {
                 const i64 at = idx[i - 1];
                 if (at >= 1 && at <= static_cast<i64>(v.size()))
                   v[static_cast<std::size_t>(at - 1)] = value;
               });
}

}  // namespace vn
