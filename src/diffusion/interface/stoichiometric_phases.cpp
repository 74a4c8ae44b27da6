/*
 * Provides the phase and link quantities behind diffusion across interfaces: chemical potentials,
 * fluxes, mobility sums, and tests on what a phase's database entries allow. dsavmu stores a chain
 * of potentials on a link, and dcsf later reads the chains of two neighbouring links to form a
 * flux. dcmfie searches the mobility parameters by walking every end member and interaction of a
 * matching phase record until one settles the answer. The two coefficient routines start from
 * u-fractions at one grid point, one summing mobilities itself and the other taking a diagonal
 * value that pdef leaves in shared storage.
 */
#include "diffusion/interface/stoichiometric_phases.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/data/mobility_adjustments.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

// Property-record status bit 15 marks a placeholder record that carries no
// parameter of the database.
constexpr i64 kPlaceholderBit = 15;

// A species that cannot be read counts as not holding the element, and the error is cleared. The
// count is clamped so that the search stays inside the array.
bool species_holds(i64 isp, i64 iel, Ws rez) {
  i64 n = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> factors{};
  double atoms = 0.0;
  double charge = 0.0;
  gssps(isp, n, elements.data(), factors.data(), atoms, charge, rez);
  if (error_pending()) {
    reserr();
    return false;
  }
  return std::find(elements.begin(), elements.begin() + std::clamp<i64>(n, 0, kMaxSpeciesElements), iel) !=
         elements.begin() + std::clamp<i64>(n, 0, kMaxSpeciesElements);
}

// The constituents named by one property record: its end member's and
// those of the interaction records on the path to it (constituent-record
// words; the wildcard is kWildcardRecord).
struct ParameterWalk {
  Ws rez;
  std::vector<i64> constituents;
  // 1 true, 0 false, -1 go on with the next property record, -2 go on with
  // the next phase.
  int verdict = -1;

  // A parameter that involves a suspended species says nothing about the phase, so property()
  // passes over it and the walk goes on.
  bool suspended() const {
    for (const i64 c : constituents) {
      if (c <= 0) continue;
      const i64 species = rez[c + conw::kSpecies];
      if (species > 0 && testb(species_bit::kSuspended, &rez[species + speciesw::kStatus]))
        return true;
    }
    return false;
  }
  // True when the wildcard stands next to at least one named constituent; a record of wildcards
  // alone is not mixed.
  bool mixed() const {
    bool wild = false;
    bool named = false;
    for (const i64 c : constituents) {
      if (c == kWildcardRecord) {
        wild = true;
      } else if (c > 0) {
        named = true;
      }
    }
    return wild && named;
  }
  // One property record; false ends the walk with the verdict.
  bool property(i64 p) {
    if (suspended()) return true;
    const i64 degree = std::clamp<i64>(rez[p + prw::kDegree], 0, kMaxParameterDegree);
    bool any = false;
    for (i64 k = 0; k <= degree; ++k) any = any || rez[p + prw::kFunctions + k] != 0;
    // A record without functions is passed over if it mixes the wildcard with named constituents;
    // otherwise it settles the answer as false.
    if (!any) {
      if (mixed()) return true;
      verdict = 0;
      return false;
    }
    const bool marked = testb(kPlaceholderBit, &rez[p + prw::kStatus]);
    for (i64 k = 0; k <= degree && !marked; ++k) {
      const i64 f = rez[p + prw::kFunctions + k];
      if (f == 0) continue;
      // A function counts as a real parameter when its listing is not blank. A listing error
      // settles the answer as false; dcmfie clears that error.
      std::string text(2000, ' ');
      i64 pos = 1;
      gsrlst(f, TpNames{"T", "P"}, 1.0, text, pos, rez);
      if (error_pending()) {
        verdict = 0;
        return false;
      }
      if (!trim_blanks(text).empty()) {
        verdict = 1;
        return false;
      }
    }
    // Functions exist, but they are blank or belong to a placeholder, so this phase record decides
    // nothing and the search moves to the next one.
    verdict = -2;
    return false;
  }
  bool properties(i64 head) {
    for (const i64 p : chain<LinkedThrough<prw::kNext>>(rez, head)) {
      if (!property(p)) return false;
    }
    return true;
  }
  bool interactions(i64 head) {
    for (const i64 r : chain<LinkedThrough<irw::kNext>>(rez, head)) {
      // The constituent is pushed before descending and popped on either result, so the vector
      // holds exactly the end member plus the interactions on the current path.
      constituents.push_back(rez[r + irw::kConstituent]);
      const bool go_on = properties(rez[r + irw::kProperties]) && interactions(rez[r + irw::kNextLevel]);
      constituents.pop_back();
      if (!go_on) return false;
    }
    return true;
  }
  // The parameters of the phase record in chain order.
  void phase(i64 rec) {
    const i64 nsub = phase_sublattices(rec, rez);
    for (const i64 em : chain<LinkedThrough<emw::kNext>>(rez, rez[rec + phw::kEndMembers])) {
      // Reset for each end member, one slot per sublattice. When every chain has been walked
      // without a decision, the verdict becomes -2.
      constituents.assign(static_cast<std::size_t>(std::max<i64>(nsub, 0)), 0);
      for (i64 s = 0; s < nsub; ++s) constituents[static_cast<std::size_t>(s)] = rez[em + emw::kFirstConstituent + s];
      if (!properties(rez[em + emw::kProperties]) || !interactions(rez[em + emw::kInteractions])) return;
    }
    verdict = -2;
  }
};

// The matrix phase record of region-definition record lrg.
i64 matrix_record(i64 lrg, Ws iw) {
  for (const i64 p : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[p + phrec::kType] == phrec::kMatrix) return p;
  }
  return 0;
}

// The saved-potential record of element iel in the chain from head, or 0.
i64 saved_potential(i64 head, i64 iel, Ws iw) {
  for (const i64 r : chain<DiffusionRecord>(iw, head)) {
    if (iw[r + linkpot::kElement] == iel) return r;
  }
  return 0;
}

}  // namespace

// Replaces the link's chain with the potentials of the equilibrium current in p3, so the caller
// must have that equilibrium selected. The old chain is released first, and a failure later on
// does not bring it back. The vacancy gets no record.
void dsavmu(i64 lb, Ws iw, Ws p3, Ws rez) {
  delrec(iw[lb + linkrec::kPotentials], linkrec::kPotentialWords, 1, iw);
  if (error_pending()) return;
  // Points at the word that takes the next record: first the link's own, then the link word of the
  // newest record. A record is attached only after its element and potential are filled in.
  i64* next = &iw[lb + linkrec::kPotentials];
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    const std::string name = rez_element_name(iel, rez);
    if (error_pending()) return;
    if (name.starts_with("VA")) continue;
    double mu = 0.0;
    qgval(concat({"MU(", name, ")"}), mu, p3, rez);
    if (error_pending()) return;
    i64 r = 0;
    dtake(r, linkrec::kPotentialWords, iw);
    if (r <= 0 || error_pending()) return;
    const LinkPotentialView saved(iw, r);
    saved[linkpot::kElement] = iel;
    saved[linkpot::kPotential] = mu;
    *next = r;
    next = &saved[linkpot::kNext];
  }
}

// Finds the first constituent that contains the element, builds the record names under which its
// mobility may be stored, and walks the matching records. True means a parameter with real content
// was found; an element absent from the phase, a name that cannot be read and the end of the phase
// table all give false.
bool dcmfie(i64 iph, i64 iel, Ws, i64, Ws rez) {
  PhaseStructure s;
  if (!load_phase_structure(iph, 1, false, s, rez)) {
    reserr();
    return false;
  }
  i64 species = 0;
  i64 sublattice = 0;
  bool repeated = false;
  std::size_t k = 0;
  for (i64 l = 1; l <= s.nsub && !repeated; ++l) {
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l - 1)]; ++c, ++k) {
      if (k >= s.species.size() || !species_holds(s.species[k], iel, rez)) continue;
      // A second constituent with the element, in the same sublattice or another, makes the name
      // ambiguous and ends the search. The first species and its sublattice are kept.
      if (species != 0) {
        repeated = true;
        break;
      }
      species = s.species[k];
      sublattice = l;
    }
  }
  if (species == 0) return false;
  std::string phase_name(24, ' ');
  gsphb(phase_name, iph, rez);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return false;
  }
  std::string species_name(24, ' ');
  gsspb(species_name, species, rez);
  if (error_pending()) {
    reserr();
    return false;
  }
  const std::string shorter = concat({trim_blanks(phase_name), "&", trim_blanks(species_name)});
  const std::string longer = concat({shorter, "#", std::to_string(sublattice)});
  // For phase FCC_A1 and species FE on sublattice 1 the names are FCC_A1&FE and FCC_A1&FE#1. If
  // the element is repeated, only the numbered form is accepted. Padding to 24 characters is
  // needed because the stored names are compared at full width.
  const std::string first = fixed_width(repeated ? longer : shorter, 24);
  const std::string second = fixed_width(longer, 24);
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    ixind(index, rezh::kPhaseTable, rec, rez);
    if (error_pending() || rec <= 0) {
      reserr();
      return false;
    }
    const std::string name = loadc(24, rez.at(rec + phw::kName));
    if (name != first && name != second) continue;
    ParameterWalk walk{rez, {}, -1};
    walk.phase(rec);
    // Any other verdict lets the loop go on to later records, since more than one can match the
    // names.
    if (walk.verdict == 1 || walk.verdict == 0) {
      reserr();
      return walk.verdict == 1;
    }
  }
}

// True when the species does not share a sublattice with another constituent, so its site fraction
// cannot vary. A species absent from the phase, or a phase that cannot be loaded, also gives true.
bool dccpis(i64 isp, i64 iph, Ws, Ws rez) {
  PhaseStructure s;
  if (!load_phase_structure(iph, 1, false, s, rez)) return true;
  std::size_t k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l)];
    for (i64 c = 0; c < n; ++c, ++k) {
      if (n >= 2 && k < s.species.size() && s.species[k] == isp) return false;
    }
  }
  return true;
}

void dcglb2(double& coef, i64 iel, const double* u, i64 ncomp, i64 npt, i64 ipt, i64, i64 lr, Ws iw,
            Ws p3, Ws rez, Ws iwx) {
  // The early exits leave coef as the caller set it; it is written only after the whole sum is
  // done.
  if (lr <= 0) return;
  const i64 lrg = iw[lr + linkrec::kRegion];
  if (lrg <= 0) return;
  const i64 lap = matrix_record(lrg, iw);
  if (lap <= 0) return;
  const i64 iph = iw[lap + phrec::kPhase];
  if (iph <= 0) return;
  // The u-fractions of the point, component by component.
  std::vector<double> ue(static_cast<std::size_t>(std::max<i64>(ncomp, 1)), 0.0);
  // Grid points run fastest in this array: with npt = 50, component 2 at point 3 is element 52.
  // dcglbs uses the opposite layout.
  for (i64 i = 1; i <= ncomp; ++i) ue[static_cast<std::size_t>(i - 1)] = u[(i - 1) * npt + ipt - 1];
  std::vector<double> yf(static_cast<std::size_t>(kProfileConstituents), 0.0);
  spie2y(yf.data(), ue.data(), lap, iw, iw, rez, iwx);
  std::vector<double> xe(static_cast<std::size_t>(kConversionElements), 0.0);
  spy2ae(yf.data(), xe.data(), iph, iw, rez);
  i64 set = 1;
  // The fractions are handed to the phase before the loop below evaluates its mobilities, which
  // depend on the constitution.
  gspyf(iph, set, yf.data(), rez);
  PhaseStructure s;
  if (!load_phase_structure(iph, 1, false, s, rez)) return;
  const i64 header = lgwvok(rez);
  const i64 va = header > 0 ? rez[header + ddr::kVacancySpecies] : 0;
  // The sites of the sublattices that hold the vacancy.
  double vacancy_sites = 0.0;
  std::size_t k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    bool holds = false;
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      holds = holds || (va > 0 && k < s.species.size() && s.species[k] == va);
    }
    // A sublattice contributes its full number of sites once, however many other constituents it
    // has.
    if (holds) vacancy_sites += s.sites[static_cast<std::size_t>(l)];
  }
  const bool zero_volume = dczvep(iel, iph, rez);
  reserr();
  const i64 slot = element_slot(iel, rez);
  // An element without a slot gets fraction 0, which makes the whole sum 0.
  const double fraction = slot >= 0 && slot < kConversionElements ? xe[static_cast<std::size_t>(slot)] : 0.0;
  double sum = 0.0;
  k = 0;
  for (i64 l = 1; l <= s.nsub; ++l) {
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l - 1)]; ++c, ++k) {
      if (k >= s.species.size()) break;
      const i64 isp = s.species[k];
      i64 n = 0;
      std::array<i64, kMaxSpeciesElements> elements{};
      std::array<double, kMaxSpeciesElements> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      gssps(isp, n, elements.data(), factors.data(), atoms, charge, rez);
      if (error_pending()) {
        reserr();
        continue;
      }
      for (i64 j = 0; j < std::clamp<i64>(n, 0, kMaxSpeciesElements); ++j) {
        if (elements[static_cast<std::size_t>(j)] != iel) continue;
        double m = 0.0;
        i64 ics = 1;
        dmcalc(iph, ics, isp, l, m, rez, p3);
        reserr();
        // The grain boundary contribution changes m only where the phase record asks for it and
        // there is a mobility to change.
        if (iw[lap + phrec::kGrainBoundary] > 0 && m != 0.0) {
          i64 ldd = 0;
          if (!dfddph(iph, ldd, rez)) {
            dstop("PDEF : LDD=0");
            return;
          }
          dgbadd(lap, m, 0, iph, 1, isp, l, iw, p3, rez);
          reserr();
        }
        // For an element that dczvep reports as having no volume in this phase, the mobility is
        // scaled by the vacancy-bearing sites; with no such sites it stays as it is.
        if (zero_volume && vacancy_sites > 0.0) m *= vacancy_sites;
        sum += m * fraction;
      }
    }
  }
  coef = sum;
}

// Gives the flux between link l1 and the one after it, driven by the difference of their saved
// potentials; positive when the potential is higher at l1. Both results start at 0 and stay 0 on
// any error.
void dcsf(i64 iel, i64 l1, double c1, double c2, i64 geometry, double& f1, double& f2, Ws iw) {
  f1 = 0.0;
  f2 = 0.0;
  const auto fail = [](std::string_view what) { st1err(1234, "DCSF", what); };
  if (l1 <= 0) return fail("interface pointer 1 = 0");
  const i64 l2 = LinkView(iw, l1).next();
  if (l2 <= 0) return fail("interface pointer 2 = 0");
  const i64 chain1 = iw[l1 + linkrec::kPotentials];
  if (chain1 <= 0) {
    // The first boundary, and below the last one, may lack saved potentials. That yields zero flux
    // without an error, whereas a gap at an inner boundary is reported.
    if (iw[l1 + linkrec::kBoundary] == 1) return;
    return fail("potential pointer 1 = 0");
  }
  const i64 chain2 = iw[l2 + linkrec::kPotentials];
  if (chain2 <= 0) {
    if (LinkView(iw, l2).next() == 0) return;
    return fail("potential pointer 2 = 0");
  }
  const i64 mu1 = saved_potential(chain1, iel, iw);
  if (mu1 == 0) return fail("component pointer 1 = 0");
  const i64 mu2 = saved_potential(chain2, iel, iw);
  if (mu2 == 0) return fail("component pointer 2 = 0");
  const double x1 = loadr1(iw[l1 + linkrec::kPosition]);
  const double x2 = loadr1(iw[l2 + linkrec::kPosition]);
  // g1 and g2 are effective distances seen from either end. In the plane they are equal; geometry
  // 1 keeps x times the flux equal at both ends and geometry 2 keeps x squared times the flux
  // equal. For geometry 2 with x1 = 1 and x2 = 2, g1 is 0.5 and g2 is 2, so f1 is four times f2.
  // The curved forms need x1 above 0.
  double g1 = x2 - x1;
  double g2 = g1;
  if (geometry == 1) {
    g1 = x1 * std::log(x2 / x1);
    g2 = x2 * std::log(x2 / x1);
  } else if (geometry == 2) {
    g1 = x1 * x1 * (1.0 / x1 - 1.0 / x2);
    g2 = x2 * x2 * (1.0 / x1 - 1.0 / x2);
  }
  const double k = 0.5 * (c1 + c2);
  const double difference = LinkPotentialView(iw, mu1)[linkpot::kPotential] -
                            LinkPotentialView(iw, mu2)[linkpot::kPotential];
  f1 = k * difference / g1;
  f2 = k * difference / g2;
}

void dcglbs(double& value, i64 key, const double* u, i64 ncomp, i64, i64 ipt, i64 mode, i64 cell,
            i64 region, i64 count, Ws iwg, Ws iwp, Ws iwd) {
  value = 0.0;
  if (ncomp < 1 || ncomp > kPdefComponents || ipt < 1) return;
  std::vector<double> up(static_cast<std::size_t>(ncomp));
  // Components run fastest here: with ncomp = 3, component 2 at point 4 is element 10.
  for (i64 i = 1; i <= ncomp; ++i) up[static_cast<std::size_t>(i - 1)] = u[ncomp * (ipt - 1) + i - 1];
  // pdef returns its matrix and key count through shared storage, so both are cleared first;
  // otherwise values from an earlier call could be read as this result.
  std::fill(dcdd.r, dcdd.r + dcdd.size(), 0.0);
  sdphd1.elements = 0;
  // Zero gradients and unit scale factors are passed because just the coefficients are wanted; the
  // flux and the other arrays filled by the call are dropped.
  const std::vector<double> du(up.size(), 0.0);
  std::vector<double> f(up.size(), 0.0);
  std::vector<double> c(up.size(), 0.0);
  std::vector<double> g(up.size() * up.size(), 0.0);
  const std::vector<double> scale(up.size(), 1.0);
  i64 n = ncomp;
  pdef(mode, n, 1, ipt, 0.0, up.data(), du.data(), f.data(), g.data(), c.data(), scale.data(), cell,
       region, count, iwg, iwp, iwd);
  if (error_pending()) return;
  const i64 entries = std::clamp<i64>(sdphd1.elements, 0, kPdefComponents);
  for (i64 i = 1; i <= entries; ++i) {
    // Keys are compared from index 1. If none matches, value stays 0; if several do, the last one
    // counts.
    if (sdphd2[kSdphd2Keys + i] == key) value = dcdd_at(dcddw::kLMatrix, i, i);
  }
}

}  // namespace vn
