// Host routines that set the properties of the precipitates and their
// classes, and the model switches and numerical parameters of a set-up.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "precipitation/core/interfacial_energy_function.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/nucleus_shapes.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/core/size_class_quantities.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/host/host_checks.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn {

using namespace precipitation_host;

namespace {

constexpr double kAvogadro = 6.0221415e23;
// The molar volume with which host site densities (per m3) become sites
// per mole.
constexpr double kSiteMolarVolume = 7e-6;

// Applies the setting to the class found by walking the precipitates.
template <class Set>
i64 on_precipitate_class(std::string_view phase, i64 class_number, Set set) {
  // The lookup runs only when the module is ready, and a class number of 0 or below from it skips
  // the setting. Either way the caller gets result(), so a setter has no outcome of its own to
  // report.
  if (ready()) {
    const i64 k = find_precipitate_class(phase, class_number);
    if (k > 0) set(ClassView(workspace(), k));
  }
  return result();
}

// Applies the setting to the class found along the class chain.
template <class Set>
i64 on_class(std::string_view phase, i64 class_number, Set set) {
  // The setting receives the bare class address instead of a view, because setprevol in ftspvol
  // needs the address.
  if (ready()) {
    const i64 k = find_class(phase, class_number);
    if (k > 0) set(k);
  }
  return result();
}

// Applies the setting to the set-up's first time record.
template <class Set>
i64 on_start(Set set) {
  // No name is looked up: these settings belong to the set-up as a whole and land in the time
  // record the root points to.
  if (ready()) {
    const Ws w = workspace();
    set(TimeView(w, RootView(w, root())[proot::kStartTime]));
  }
  return result();
}

// Stores n values (a distribution's points) and n - 1 interval values;
// more points than the record holds are refused.
template <class View, class Count, class Points, class Values>
void store_distribution(const View& v, Count count, Points points, Values values, i64 n,
                        const double* x, const double* f) {
  // The count word holds intervals, not points. Three points store a count of 2, three entries of
  // x and two of f, so f needs one entry fewer than x.
  v[count] = n - 1;
  for (i64 i = 1; i <= n; ++i) v[nth(points, i)] = x[i - 1];
  for (i64 i = 1; i < n; ++i) v[nth(values, i)] = f[i - 1];
}

// Callers test this before they store, so a refused distribution leaves the record untouched; n
// equal to the limit is still accepted.
bool too_many_points(i64 n, i64 limit) {
  if (n <= limit) return false;
  tkserr("TOO MANY POINTS IN SIZE DISTRIBUTION", 5);
  return true;
}

}  // namespace

i64 ftnswg(double theta, std::string_view phase, i64 class_number) {
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    // The angle arrives in degrees and only its cosine is kept: 180 gives -1, and 90 gives 0 up to
    // rounding.
    c[pclass::kWettingCosine] = std::cos(theta * std::numbers::pi / 180.0);
    double agb = 0.0;
    double a = 0.0;
    double b = 0.0;
    // The cosine has to be stored before this call. calshpft is handed the class address and not
    // the angle, so it can see the new value only through the record. Its three results come back
    // through the reference arguments.
    calshpft(c.address(), agb, a, b, workspace());
    c[pclass::kAreaFactor] = agb;
    c[pclass::kSurfaceFactor] = a;
    c[pclass::kVolumeFactor] = b;
  });
}

i64 ftnsas(i64 automatic, double ratio, std::string_view phase, i64 class_number) {
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    // In automatic mode the given ratio is ignored and the stored one restarts from 1.0; otherwise
    // the ratio is stored and marked as fixed.
    if (is_true(automatic)) {
      c[pclass::kAspectFixed] = 0;
      c[pclass::kAspectRatio] = 1.0;
    } else {
      c[pclass::kAspectRatio] = ratio;
      c[pclass::kAspectFixed] = 1;
    }
  });
}

i64 ftstst(i64 kind, const double* strain, std::string_view phase, i64 class_number) {
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    // Kind 1 switches the misfit energy off, kind 2 switches it on without a tensor, and other
    // kinds switch it on with the tensor. Kind 1 leaves the tensor flag as it was.
    c[pclass::kMisfitEnergy] = kind == 1 ? 0 : 1;
    const bool tensor = kind != 1 && kind != 2;
    if (kind != 1) c[pclass::kMisfitTensor] = tensor ? 1 : 0;
    // The strain array is read for the tensor case alone, so kinds 1 and 2 do not need one. For
    // them the six components are zeroed, which removes an earlier tensor.
    for (i64 i = 1; i <= 6; ++i) c[nth(pclass::kMisfitStrain, i)] = tensor ? strain[i - 1] : 0.0;
  });
}

i64 ftsipsd(i64 n, const double* radii, const double* values, std::string_view phase,
            i64 class_number) {
  // The limit is tested before the class is looked up, because the record has room for a fixed
  // number of points.
  if (too_many_points(n, pclass::kMaxInitialRadii)) return result();
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    store_distribution(c, pclass::kInitialIntervals, pclass::kInitialRadii, pclass::kInitialValues, n,
                       radii, values);
    // This is the same option value that ftsifra sets for a positive initial fraction.
    if (n > 0) c[pclass::kInitialDistribution] = 4;
  });
}

i64 ftssurf(std::string_view expression, std::string_view phase, i64 class_number) {
  // Blanks are trimmed before the length test, so padding from the host does not count towards the
  // limit.
  const std::string_view text = trim_blanks(expression);
  if (static_cast<i64>(text.size()) > pclass::kMaxEnergyExpression) {
    // The expression is carried into continued runs in 500 characters.
    tkserr("INTERFACIAL ENERGY EXPRESSION LONGER THAN 500 CHARACTERS", 5);
    return result();
  }
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    c[pclass::kEnergyOption] = 4;
    const i64 length = static_cast<i64>(text.size());
    // The expression ends at the ";" that the compiler reads up to.
    std::string line = concat({text, ";"});
    i64 pos = 0;
    i64 function = 0;
    // The length passed includes the added semicolon, while the stored length does not: a text of
    // 3 characters is compiled as 4 and kept as 3. The compiled function comes back in the first
    // argument and is stored beside the text, so the two must be replaced together.
    tkesef(function, line, pos, workspace(), static_cast<i64>(line.size()));
    c[pclass::kEnergyFunction] = function;
    c[pclass::kEnergyTextLength] = length;
    storc(length, c.words_from(pclass::kEnergyText), text);
  });
}

i64 ftsfse(double sigma, std::string_view phase, i64 class_number) {
  // Not finite is neither a value nor the estimate (0 or below).
  if (ready() && !std::isfinite(sigma)) {
    tkserr("INTERFACIAL ENERGY MUST BE FINITE", kUnusableValueCode);
    return result();
  }
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    if (sigma > 0.0) {
      // A fixed value: option 2 with the value given and last used.
      c[pclass::kEnergyOption] = 2;
      c[pclass::kGivenEnergy] = sigma;
      c[pclass::kUsedEnergy] = sigma;
    } else {
      // The estimate, unscaled.
      c[pclass::kEnergyOption] = 3;
      c[pclass::kEnergyFactor] = 0.0;
    }
    // The parent precipitate receives sigma as given in both cases, so a value of 0 or below there
    // goes with the estimate.
    PrecipitateView(workspace(), c[pclass::kPrecipitate])[pprec::kFixedInterfacialEnergy] = sigma;
  });
}

i64 ftsnuc(i64 model, std::string_view phase, i64 class_number) {
  // The range is tested before readiness, so a model outside 0 to 2 is reported in either state.
  if (model < 0 || model > 2) {
    tkserr("NOT A VALID CHOICE OF NUCLEATION MODEL", 6);
    return result();
  }
  if (ready()) {
    // Every precipitate of the phase takes the model; the class, found as
    // the class setters find it, too.
    const Ws w = workspace();
    i64 iph = 0;
    i64 ics = 0;
    // phase_named fills in the phase and set numbers that the loop compares. For an unknown name
    // the count becomes 0 and the loop stops at its first record.
    const i64 nprec = phase_named(phase, iph, ics) ? i64(condition_of(root(), w)[pcond::kPrecipitates]) : 0;
    i64 walked = 0;
    for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root())[proot::kFirstPrecipitate])) {
      if (++walked > nprec) break;
      // A record qualifies if it matches under either reading of the composition set. There is no
      // break after a match, since several precipitates may share the phase.
      if (is_named_phase(p, iph, ics, SetNamed::kGiven, w) || is_named_phase(p, iph, ics, SetNamed::kHeld, w))
        PrecipitateView(w, p)[pprec::kNucleationFlag] = model;
    }
    // The model is held at two levels; this lookup covers the one class named by the caller, apart
    // from the precipitate flags set above.
    const i64 k = find_precipitate_class(phase, class_number);
    if (k > 0) ClassView(w, k)[pclass::kNucleation] = model;
  }
  return result();
}

i64 ftsifra(double value, std::string_view phase, i64 class_number) {
  // Before the workspace and structures are initiated the call returns without judging the value,
  // so a bad number raises no error at that point.
  if (tkapid.workspace_initiated() != 1 || tkapid.structures_initiated() != 1) return result();
  if (!usable_value(value, Usable::NotNegative, "INITIAL FRACTION")) return result();
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    c[pclass::kInitialFraction] = value;
    // A fraction of 0 is stored but leaves the distribution option alone, so it does not undo an
    // earlier choice.
    if (value > 0.0) c[pclass::kInitialDistribution] = 4;
  });
}

i64 ftsipc(std::string_view phase, i64 class_number, i64 kind, std::string_view dependent, i64 n,
           std::string_view names, i64 width, const double* x) {
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    // Names arrive packed in one string, with width giving the room per name; setipc does the
    // unpacking and storing for the class found here.
    setipc(root(), c.address(), kind, dependent, n, names, width, x, rez(), workspace());
  });
}

i64 ftspbm(double value, std::string_view phase, i64 class_number) {
  if (tkapid.workspace_initiated() != 1 || tkapid.structures_initiated() != 1) return result();
  return on_precipitate_class(phase, class_number, [&](const ClassView& c) {
    c[pclass::kInterfaceMobility] = value;
    // The value goes to the class and to its parent precipitate. With several classes, the parent
    // holds the value of the last call.
    PrecipitateView(workspace(), c[pclass::kPrecipitate])[pprec::kInterfaceMobility] = value;
  });
}

i64 ftsadf(std::string_view phase, i64 flag) {
  if (ready()) {
    const i64 p = find_precipitate(phase);
    // A false flag changes nothing, so this routine can switch the condition on but not off.
    if (p > 0 && is_true(flag)) {
      const Ws w = workspace();
      const PrecipitateView prec(w, p);
      i64 k = prec[pprec::kFirstClass];
      // Both the stored class count and a zero link end the walk, so a chain shorter than its
      // count is not followed past its end.
      for (i64 i = 0; i < prec[pprec::kClassCount] && k > 0; ++i) {
        ClassView(w, k)[pclass::kInterfaceCondition] = 1;
        k = ClassView(w, k)[pclass::kNext];
      }
    }
  }
  return result();
}

i64 ftspvol(double volume, std::string_view phase, i64 class_number) {
  if (!usable_value(volume, Usable::NotNegative, "MOLAR VOLUME")) return result();
  return on_class(phase, class_number, [&](i64 k) {
    // setprevol stores the volume; the flag set afterwards marks it as given by the user.
    setprevol(k, volume, workspace());
    ClassView(workspace(), k)[pclass::kUserVolume] = 1;
  });
}

i64 ftspshp(i64 shape, std::string_view phase, i64 class_number) {
  return on_class(phase, class_number,
                  [&](i64 k) { ClassView(workspace(), k)[pclass::kShape] = shape; });
}

i64 ftsgrmd(i64 growth, i64 interface, std::string_view phase, i64 class_number) {
  return on_class(phase, class_number, [&](i64 k) {
    const ClassView c(workspace(), k);
    // Both model numbers are stored as given, without a range test. The interface condition is the
    // word that ftsadf sets to 1 for a whole precipitate.
    c[pclass::kGrowthModel] = growth;
    c[pclass::kInterfaceCondition] = interface;
  });
}

i64 ftspea(double value, std::string_view phase) {
  if (ready()) {
    const i64 p = find_precipitate(phase);
    // The addition is held by the precipitate, which is why there is no class number to pass.
    if (p > 0) PrecipitateView(workspace(), p)[pprec::kEnergyAddition] = value;
  }
  return result();
}

i64 ftnsit(std::string_view phase, i64 site, double density) {
  if (!ready() || !usable_value(density, Usable::NotNegative, "SITE DENSITY")) return result();
  const Ws w = workspace();
  const i64 p = find_precipitate(phase);
  // An unknown phase gives the caller 0, the same as a completed call; the value of result() is
  // dropped.
  if (p <= 0) {
    result();
    return 0;
  }
  i64 pending = 0;
  // An error already recorded stops the call here, before a class is typed or the counter moves.
  if (tkcer2(pending)) return result();
  const PrecipitateView prec(w, p);
  // The next class without a number takes this one.
  const i64 numbered = prec[pprec::kTypedClasses];
  if (numbered < prec[pprec::kClassCount]) {
    i64 k = prec[pprec::kFirstClass];
    // Calls type the classes in chain order. With 3 classes and 1 already typed, one step leads to
    // the second class, and the counter becomes 2. Once the counter equals the class count,
    // further calls leave the classes alone and go straight to the density below.
    for (i64 i = 0; i < numbered && k > 0; ++i) k = ClassView(w, k)[pclass::kNext];
    if (k > 0) {
      ClassView(w, k)[pclass::kSiteKind] = site;
      prec[pprec::kTypedClasses] = numbered + 1;
    }
  }
  // The density is given per cubic metre: 1e20 becomes 7e14 sites per mole. The conversions below
  // use the same molar volume, so the two must stay in step.
  double per_mole = density * kSiteMolarVolume;
  const PrecipitationConditionView c = condition_of(root(), w);
  // The density is kept in the form its site kind needs: bulk sites as they are, dislocation sites
  // as a dislocation density, and kinds 2 to 4 as a grain size. These words lie in the shared
  // condition record, so a later call for another precipitate overwrites them.
  if (site == 0) {
    c[pcond::kBulkSites] = per_mole;
    prec[pprec::kSiteKind] = 0;
  } else if (site == 1) {
    c[pcond::kDislocationDensity] = densiz(kSiteMolarVolume, 1, 0, per_mole, w);
    prec[pprec::kSiteKind] = 1;
  } else if (site >= 2 && site <= 4) {
    i64 structure = 0;
    // The grain structure has to be fetched first, as densiz takes it as an argument when it turns
    // sites into a grain size.
    pstruc(root(), structure, rez(), w);
    c[pcond::kGrainSize] = densiz(kSiteMolarVolume, site, structure, per_mole, w);
  }
  result();
  return 0;
}

i64 ftsmelc(double a, double b, double c) {
  return on_start([&](const TimeView& t) {
    double c11 = a;
    double c12 = b;
    double c44 = c;
    // A negative third argument changes the meaning of the first two. With a = 80 and b = 0.3,
    // lambda is 48 / 0.4 = 120, which gives c11 = 280, c12 = 120 and c44 = 80.
    if (c < 0.0) {
      // A shear modulus and a Poisson ratio.
      const double lambda = 2.0 * b * a / (1.0 - 2.0 * b);
      c11 = 2.0 * a + lambda;
      c12 = lambda;
      c44 = a;
    }
    // The constants are stored at 1e9 times the scale in which they are given, so 280 becomes
    // 2.8e11.
    t[ptime::kElasticC11] = c11 * 1e9;
    t[ptime::kElasticC12] = c12 * 1e9;
    t[ptime::kElasticC44] = c44 * 1e9;
    // Three exact zeros mean that there are no constants. The loop then clears the misfit energy
    // of the classes on the root's chain, and a later call with real constants does not switch it
    // back on; ftstst does that.
    if (a == 0.0 && b == 0.0 && c == 0.0) {
      // No misfit strain energy without elastic constants.
      const Ws w = workspace();
      for (const i64 k : chain<ClassRecord>(w, RootView(w, root())[proot::kFirstClass])) {
        ClassView(w, k)[pclass::kMisfitEnergy] = 0;
      }
    }
  });
}

i64 ftsigsd(i64 n, const double* sizes, const double* values) {
  if (too_many_points(n, ptime::kMaxGrainSizes)) return result();
  return on_start([&](const TimeView& t) {
    // Giving a grain size distribution also turns grain growth on, so no separate switch is
    // needed.
    condition_of(root(), workspace())[pcond::kGrainGrowth] = 1;
    store_distribution(t, ptime::kGrainIntervals, ptime::kGrainSizes, ptime::kGrainValues, n, sizes,
                       values);
  });
}

i64 ftszpn(i64 flag) {
  return on_start([&](const TimeView& t) { t[ptime::kZenerPinning] = is_true(flag) ? 1 : 0; });
}

i64 ftsgbe(double energy) {
  if (tkapid.workspace_initiated() != 1 || tkapid.structures_initiated() != 1) return result();
  // The energy is stored as given; no range or finiteness test is made here.
  return on_start([&](const TimeView& t) { t[ptime::kGrainBoundaryEnergy] = energy; });
}

i64 ftsgef(double prefactor, double activation) {
  if (tkapid.workspace_initiated() != 1 || tkapid.structures_initiated() != 1) return result();
  if (ready()) {
    const PrecipitationConditionView c = condition_of(root(), workspace());
    // The prefactor and activation energy belong together and are replaced as a pair; ftsmef does
    // the same for the mobility.
    c[pcond::kBoundaryPrefactor] = prefactor;
    c[pcond::kBoundaryActivation] = activation;
  }
  return result();
}

i64 ftsmef(double prefactor, double activation) {
  if (tkapid.workspace_initiated() != 1 || tkapid.structures_initiated() != 1) return result();
  if (ready()) {
    const PrecipitationConditionView c = condition_of(root(), workspace());
    c[pcond::kMobilityPrefactor] = prefactor;
    c[pcond::kMobilityActivation] = activation;
  }
  return result();
}

namespace {

// The condition word of each numerical parameter key; keys 4 and 5 are
// the step bounds of the step-control block instead.
struct NumericalParameter {
  i64 key;
  // The typed word lets one assignment in ftsnup serve the whole table.
  RealWord<PrecipitationConditionRecord> word;
};
constexpr NumericalParameter kNumericalParameters[] = {
    {1, pcond::kLargestStep},
    {2, pcond::kSmallestStep},
    {3, pcond::kSmallestRadiusAtoms},
    {6, nth(pcond::kFirstNumerical, 1)},
    {7, nth(pcond::kFirstNumerical, 2)},
    {8, nth(pcond::kFirstNumerical, 3)},
    {9, nth(pcond::kFirstNumerical, 10)},
    {10, nth(pcond::kFirstNumerical, 11)},
    {11, nth(pcond::kFirstNumerical, 12)},
    {12, nth(pcond::kFirstNumerical, 13)},
    {13, nth(pcond::kFirstNumerical, 14)},
    {14, nth(pcond::kFirstNumerical, 15)},
    {15, pcond::kNumerical15},
    {16, pcond::kSmallestClassRadius},
    {17, pcond::kNumerical17},
    {18, pcond::kNumerical18},
};
// These two keys are left out of the table, so ftsnup has to test for them before it searches.
constexpr i64 kUpperStepBoundKey = 4;
constexpr i64 kLowerStepBoundKey = 5;

}  // namespace

i64 ftsnup(i64 key, double value) {
  // The value must be finite for the step bounds and the table words alike; beyond that, no range
  // is tested per key.
  if (ready() && usable_value(value, Usable::Finite, "NUMERICAL PARAMETER")) {
    const PrecipitationConditionView c = condition_of(root(), workspace());
    if (key == kUpperStepBoundKey) {
      setac(root(), 1, value, workspace());
    } else if (key == kLowerStepBoundKey) {
      setac(root(), 2, value, workspace());
    } else {
      // The search goes by key and not by index, because keys and word positions do not run
      // together: key 8 is the third numerical word and key 9 the tenth.
      const auto* p = std::find_if(std::begin(kNumericalParameters), std::end(kNumericalParameters),
                                   [key](const NumericalParameter& n) { return n.key == key; });
      if (p == std::end(kNumericalParameters)) {
        // An unknown key is reported and nothing is stored.
        tkserr("UNKNOWN NUMERICAL PARAMETER", 397);
      } else {
        c[p->word] = value;
      }
    }
  }
  return result();
}

i64 ftssetimeth(i64 method) {
  // The method is passed on without a range test, and the caller gets zero_result() whether or not
  // the module was ready.
  if (ready()) smetp(root(), method, workspace());
  return zero_result();
}

i64 ftssetgrmod(i64 model) {
  // sintm has an empty body, so the call is accepted but the model number is not kept.
  sintm(model);
  return zero_result();
}

i64 ftcns(i64 kind, i64 flag, double grain_size, double ratio, double dislocations,
          double volume, double bulk, double& sites) {
  // The kind picks the one quantity that matters: 0 takes the bulk value, 1 the dislocations, and
  // other kinds the grain size. The remaining inputs are ignored.
  const double quantity = kind == 0 ? bulk : kind == 1 ? dislocations : grain_size;
  const i64 unused = is_true(flag) ? 1 : 2;
  // Dividing by the molar volume turns sites per mole into sites per unit volume, the reverse of
  // the step in ftnsit. The routine asks for neither readiness nor a workspace.
  sites = sitesn2(volume, kind, unused, quantity, ratio) / volume;
  return 0;
}

}  // namespace vn
