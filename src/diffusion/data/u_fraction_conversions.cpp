#include "diffusion/data/u_fraction_conversions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

constexpr i64 kZeroSumCode = 1000;
constexpr const char* kZeroSum = "ZERO SUBSTITUTIONAL SUM";

i64 header_word(i64 word, Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + word] : kMissingInt;
}

// Zero-volume status of the elements in one phase, asked once each.
class ZeroVolumeElements {
 public:
  ZeroVolumeElements(i64 iph, Ws iwg) : iph_(iph), iwg_(iwg) { known_.fill(-1); }
  bool operator()(i64 e) {
    if (e < 0 || e >= kConversionElements) return dczvep(e, iph_, iwg_);
    signed char& k = known_[static_cast<std::size_t>(e)];
    if (k < 0) k = dczvep(e, iph_, iwg_) ? 1 : 0;
    return k == 1;
  }

 private:
  i64 iph_;
  Ws iwg_;
  std::array<signed char, kConversionElements> known_{};
};

// Element sums of a phase: every constituent occurrence of every species
// in species order that is a constituent and not the vacancy, each element
// of the species (the electron skipped) at position e + offset.
struct ElementSums {
  std::array<double, kConversionElements> sum{};
  double all = 0.0;
  double substitutional = 0.0;
};

// One contribution of the element sums as the walk finds it: constituent
// k (from 1), the sites of its sublattice, the sum's position, the
// element's factor in the species and whether it counts as substitutional.
struct SumTerm {
  i64 constituent = 0;
  double sites = 0.0;
  std::size_t pos = 0;
  double factor = 0.0;
  bool substitutional = false;
};

// The walk of element_fractions over one phase (its contributions, then
// the positions its output loop writes), kept for the caller's memo
// generation and the copy of the phase's structure it was asked on.
struct KeptWalk {
  HeldStructureKey key;
  i64 offset = 0;
  bool by_species = false;
  std::vector<SumTerm> terms;
  std::vector<i64> outputs;
};

KeptWalk& kept_walk() {
  static KeptWalk k;
  return k;
}

template <typename Test>
void element_sums(const double* yf, i64 iph, i64 offset, const CachedStructure& s, Ws iwg,
                  Test&& substitutional, ElementSums& out, std::vector<SumTerm>* terms) {
  // Each species' composition is copied in, over the room of the last.
  static SpeciesComposition c;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    if (dcisva(sp, iwg) || !ispiph(sp, iph, iwg)) continue;
    if (!species_composition(sp, c, iwg)) continue;
    for (i64 k = 1; k <= s.nc(); ++k) {
      if (s.knr[static_cast<std::size_t>(k)] != sp) continue;
      const double a = s.asite[static_cast<std::size_t>(s.sublattice(k))];
      for (std::size_t j = 0; j < c.elements.size(); ++j) {
        const i64 e = c.elements[j];
        const i64 pos = e + offset;
        if (e < 0 || pos < 0 || pos >= kConversionElements) continue;
        const double contribution = a * yf[k - 1] * c.factors[j];
        out.sum[static_cast<std::size_t>(pos)] += contribution;
        out.all += contribution;
        const bool counted = substitutional(sp, e);
        if (counted) out.substitutional += contribution;
        if (terms != nullptr) {
          terms->push_back({k, a, static_cast<std::size_t>(pos), c.factors[j], counted});
        }
      }
    }
  }
}

// F: the sum of all contributions over the sites of the only sublattice;
// 1 for more sublattices (and where that sum is nothing).
double one_sublattice_divisor(const CachedStructure& s, double all) {
  if (s.nsl != 1) return 1.0;
  const double f = all / s.asite[1];
  return dzero(f) || !std::isfinite(f) ? 1.0 : f;
}

void zero_sum(const char* routine) { st2err(kZeroSumCode, routine, kZeroSum); }

// generation non-zero: the caller's REZ and diffusion data stay the same
// while it does, so that the walk (which depends only on them and on the
// copy of the structure) is replayed over the new fractions in the same
// order, with the same operations.
void element_fractions(bool by_species, const char* routine, const double* yf, double* xe, i64 iph,
                       Ws iwg, i64 generation = 0) {
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return;
  const i64 offset = header_word(ddr::kVacancyElement, iwg) != kMissingInt ? 1 : 0;
  KeptWalk& kept = kept_walk();
  const HeldStructureKey key = held_structure_key(iph, generation, iwg);
  const bool replay =
      key.set() && kept.key == key && kept.offset == offset && kept.by_species == by_species;
  const bool record = key.set() && !replay;
  if (record) {
    kept.key = HeldStructureKey{};
    kept.terms.clear();
    kept.outputs.clear();
  }
  ElementSums sums;
  if (replay) {
    for (const SumTerm& t : kept.terms) {
      const double contribution = t.sites * yf[t.constituent - 1] * t.factor;
      sums.sum[t.pos] += contribution;
      sums.all += contribution;
      if (t.substitutional) sums.substitutional += contribution;
    }
  } else {
    ZeroVolumeElements zero(iph, iwg);
    element_sums(
        yf, iph, offset, *s, iwg,
        [&](i64 sp, i64 e) {
          if (!by_species) return !zero(e);
          return !dczvsp(sp, iph, iwg) || (s->nsl == 1 && !zero(e));
        },
        sums, record ? &kept.terms : nullptr);
  }
  const double f = one_sublattice_divisor(*s, sums.all);
  const bool empty = dzero(sums.substitutional);
  auto write = [&](i64 pos) {
    double& x = xe[pos - 1];
    if (empty) {
      x = s->nsl == 1 ? 1.0 : 0.0;
    } else {
      x = sums.sum[static_cast<std::size_t>(pos)] / sums.substitutional / f;
    }
  };
  if (replay) {
    for (const i64 pos : kept.outputs) write(pos);
  } else {
    i64 e = 0;
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      const i64 pos = e + offset;
      if (e < 0 || pos < 1 || pos > kConversionElements) continue;
      write(pos);
      if (record) kept.outputs.push_back(pos);
    }
  }
  // Kept only when the walk left no error and the same copy behind.
  if (record && held_structure_key(iph, generation, iwg) == key) {
    kept.key = key;
    kept.offset = offset;
    kept.by_species = by_species;
  }
  if (empty && s->nsl != 1) zero_sum(routine);
}

// Species sums of spy2au and spy2iu: the sum of a(s)·y(k) of every
// constituent species at its ixcspb position (1-based), the species found
// at each position, and the largest position n.
struct SpeciesSums {
  std::vector<double> sum =
      std::vector<double>(static_cast<std::size_t>(kConversionSpecies) + 1, 0.0);
  std::vector<i64> species = std::vector<i64>(static_cast<std::size_t>(kConversionSpecies) + 1, 0);
  double all = 0.0;
  double substitutional = 0.0;
  i64 n = 0;
};

void species_sums(bool only_header_vacancy, const double* yf, i64 iph, const CachedStructure& s,
                  Ws iwg, SpeciesSums& out) {
  const i64 va = header_word(ddr::kVacancySpecies, iwg);
  i64 position = 0;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    const bool in = ispiph(sp, iph, iwg);
    // The positions of ixcspb: constituents other than the diffusion
    // data's vacancy, in species order.
    if (sp != va && in) ++position;
    const bool vacancy = only_header_vacancy ? sp == va : dcisva(sp, iwg);
    if (vacancy || !in || position < 1 || position > kConversionSpecies) continue;
    const std::size_t p = static_cast<std::size_t>(position);
    out.n = std::max(out.n, position);
    out.species[p] = sp;
    const bool substitutional = !dczvsp(sp, iph, iwg);
    for (i64 k = 1; k <= s.nc(); ++k) {
      if (s.knr[static_cast<std::size_t>(k)] != sp) continue;
      const double value = s.asite[static_cast<std::size_t>(s.sublattice(k))] * yf[k - 1];
      out.sum[p] += value;
      out.all += value;
      if (substitutional) out.substitutional += value;
    }
  }
}

bool has_element_records(i64 lap, Ws iw, const char* routine) {
  if (lap <= 0 || PhaseView(iw, lap)[phrec::kElements] == 0) {
    st2err(1234, routine, "Pointer = 0 ");
    return false;
  }
  return true;
}

i64 records_with(i64 lap, Ws iw, bool dependent_too) {
  i64 n = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    const i64 role = ElementView(iw, r)[elrec::kRole];
    if (role == 1 || (dependent_too && role == 0)) ++n;
  }
  return n;
}

using PointConversion = void (*)(const double*, double*, i64, Ws, Ws, Ws);

void profile(PointConversion point, const char* routine, bool dependent_too, const double* yall,
             double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg) {
  if (lap <= 0) {
    st2err(1234, routine, "Pointer = 0 ");
    return;
  }
  const CachedStructure* s = cached_structure(PhaseView(iw, lap)[phrec::kPhase], iwg);
  if (s == nullptr) return;
  const i64 nc = s->nc();
  const i64 nout = std::min(records_with(lap, iw, dependent_too), kConversionSpecies);
  if (nc > kProfileConstituents) {
    st2err(1000, routine, "TOO MANY CONSTITUENTS");
    return;
  }
  static std::vector<double> y(static_cast<std::size_t>(kProfileConstituents), 0.0);
  static std::vector<double> u(static_cast<std::size_t>(kConversionSpecies), 0.0);
  for (i64 p = 1; p <= npt; ++p) {
    for (i64 k = 1; k <= nc; ++k)
      y[static_cast<std::size_t>(k - 1)] = yall[(p - 1) + (k - 1) * npt];
    // The conversions only write u; the first nout are taken.
    std::fill(u.begin(), u.begin() + nout, 0.0);
    point(y.data(), u.data(), lap, iw, x, iwg);
    i64 code = 0;
    if (sg1err(code)) return;
    for (i64 i = 1; i <= nout; ++i)
      uall[(p - 1) + (i - 1) * npt] = u[static_cast<std::size_t>(i - 1)];
  }
}

}  // namespace

void spy2ae(const double* yf, double* xe, i64 iph, Ws /*unused*/, Ws iwg) {
  element_fractions(false, "SPY2AE", yf, xe, iph, iwg);
}

void spy2se(const double* yf, double* xe, i64 iph, Ws /*unused*/, Ws iwg) {
  element_fractions(true, "SPY2SE", yf, xe, iph, iwg);
}

void spy2se_kept(const double* yf, double* xe, i64 iph, i64 generation, Ws iwg) {
  element_fractions(true, "SPY2SE", yf, xe, iph, iwg, generation);
}

void spy2au(const double* yf, double* u, i64 lap, Ws iw, Ws /*unused*/, Ws iwg) {
  if (lap <= 0) {
    st2err(1234, "spy2au", "Pointer = 0 ");
    return;
  }
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  i64 code = 0;
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) {
    sg1err(code);
    reserr();
    return;
  }
  SpeciesSums sums;
  species_sums(false, yf, iph, *s, iwg, sums);
  if (sg1err(code)) reserr();
  const double f = one_sublattice_divisor(*s, sums.all);
  const double sub = dzero(sums.substitutional) ? 1.0 : sums.substitutional;
  for (i64 p = 1; p <= sums.n; ++p) u[p - 1] = sums.sum[static_cast<std::size_t>(p)] / sub / f;
}

void spy2iu(const double* yf, double* u, i64 lap, Ws iw, Ws /*unused*/, Ws iwg) {
  if (!has_element_records(lap, iw, "spy2iu")) return;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return;
  SpeciesSums sums;
  species_sums(true, yf, iph, *s, iwg, sums);
  if (sums.n == 1) {
    u[0] = 1.0;
    return;
  }
  const double f = one_sublattice_divisor(*s, sums.all);
  const bool empty = dzero(sums.substitutional);
  i64 i = 0;
  for (i64 p = 1; p <= sums.n; ++p) {
    const std::size_t q = static_cast<std::size_t>(p);
    if (ispdep(sums.species[q], lap, iw)) continue;
    u[i++] = empty ? 0.0 : sums.sum[q] / sums.substitutional / f;
  }
  if (empty && i > 0) zero_sum("SPY2IU");
}

void spy2ie(const double* yf, double* u, i64 lap, Ws iw, Ws /*unused*/, Ws iwg) {
  if (!has_element_records(lap, iw, "spy2ie")) return;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  i64 ldd = 0;
  i64 kind = kMissingInt;
  // Without a diffusion-data record the conversion still runs; its error
  // is kept aside meanwhile and left pending afterwards.
  std::optional<KeepPendingError> no_record;
  if (dfddph(iph, ldd, iwg)) {
    kind = std::abs(iwg[ldd + mobrec::kClass]);
  } else {
    no_record.emplace();
  }
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) {
    no_record.reset();
    return;
  }
  const bool all_substitutional = s->nsl == 1 && kind != 3;
  ElementSums sums;
  element_sums(
      yf, iph, 0, *s, iwg, [&](i64 sp, i64) { return all_substitutional || !dczvsp(sp, iph, iwg); },
      sums, nullptr);
  const double f = one_sublattice_divisor(*s, sums.all);
  const bool empty = dzero(sums.substitutional);
  i64 i = 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e >= kConversionElements || ieldep(e, lap, iw)) continue;
    u[i++] = empty ? 0.0 : sums.sum[static_cast<std::size_t>(e)] / sums.substitutional / f;
  }
  if (empty && i > 0) {
    no_record.reset();
    zero_sum("SPY2IE");
  }
}

void nsy2iu(const double* yall, double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg) {
  profile(spy2iu, "nsy2iu", false, yall, uall, npt, lap, iw, x, iwg);
}

void nsy2au(const double* yall, double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg) {
  profile(spy2au, "nsy2au", true, yall, uall, npt, lap, iw, x, iwg);
}

void nsy2ie(const double* yall, double* uall, i64 npt, i64 lap, Ws iw, Ws x, Ws iwg) {
  profile(spy2ie, "nsy2ie", false, yall, uall, npt, lap, iw, x, iwg);
}

void diu2ua(const double* ui, double* ua, i64 lap, Ws iw, Ws iwg) {
  if (lap <= 0) {
    st2err(1234, "DIU2UA", "Pointer = 0 ");
    return;
  }
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const i64 vacancy = header_word(ddr::kVacancyElement, iwg);
  ZeroVolumeElements zero(iph, iwg);
  double rs = 1.0;
  double rz = 1.0;
  i64 dependent_substitutional = kMissingInt;
  i64 dependent_zero_volume = kMissingInt;
  i64 i = 0;
  i64 nz = 0;
  const auto records = [&](auto&& f) {
    for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
      f(ElementView(iw, r)[elrec::kElement], ElementView(iw, r)[elrec::kRole]);
    }
  };
  records([&](i64 e, i64 role) {
    if (role == 1 && e != vacancy) {
      ++i;
      (zero(e) ? rz : rs) -= ui[i - 1];
    }
    if (role == 1 && zero(e)) ++nz;
    // Only the dependent records name the dependent elements: an element
    // absent from the phase (role -1) takes no u-fraction.
    if (role == 0) (zero(e) ? dependent_zero_volume : dependent_substitutional) = e;
  });
  i64 j = 0;
  i64 k = 0;
  records([&](i64 e, i64 role) {
    if (e == vacancy || e < 0) return;
    ++j;
    if (role == 1) {
      ua[j - 1] = ui[k++];
    } else if (e == dependent_substitutional) {
      ua[j - 1] = rs;
    } else if (e == dependent_zero_volume) {
      ua[j - 1] = rz;
    }
  });
  if (nz > 0) return;
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return;
  double az = 0.0;
  double as = 0.0;
  for (i64 sub = 1; sub <= s->nsl; ++sub) {
    bool all_zero = s->nkl[static_cast<std::size_t>(sub)] > 0;
    for (i64 c = s->first(sub); c <= s->last(sub) && all_zero; ++c) {
      all_zero = dczvsp(s->knr[static_cast<std::size_t>(c)], iph, iwg);
    }
    (all_zero ? az : as) += s->asite[static_cast<std::size_t>(sub)];
  }
  if (az <= 0.0 || as <= 0.0) return;
  j = 0;
  records([&](i64 e, i64 role) {
    if (e == vacancy || e < 0) return;
    ++j;
    if (role == 0 && e == dependent_zero_volume) ua[j - 1] = az * ua[j - 1] / as;
  });
}

}  // namespace vn
