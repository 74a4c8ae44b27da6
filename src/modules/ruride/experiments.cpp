// The experiments of the compiled equilibria: the exchange of values
// between optimising variables and ROVA-3 symbols, the evaluation of the
// experiments of the current equilibrium into weighted residuals, and the
// alternate mode, in which every fixed phase of an equilibrium is
// calculated on its own and the residuals measure how far the phases are
// from equilibrium with each other.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "modules/ruride/ruride.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_set_names.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

void qexter(Ws rova3, Ws r) {
  for (const i64 s : chain(rova3, rova3[r3h::kSymbols])) {
    const i64 reference = rova3[s + syw::kFunction];
    if (reference < 0) {
      double value = 0.0;
      qpvval(-reference, value, r);
      if (error_pending()) return;
      storr(s + syw::kValue, rova3, value);
    }
    const i64 exported = rova3[s + syw::kKind];
    if (exported >= 6 && exported <= 99) {
      qpvafx(exported, loadr(s + syw::kValue, rova3), r);
      if (error_pending()) return;
    }
  }
}

namespace {

// The uncertainty of an experiment or condition: the real in the word of
// a positive reference, the percentage in the word of a negative one taken
// of `value`; 0 without a reference.
double uncertainty_of(i64 reference, double value, Ws w) {
  if (reference > 0) return std::fabs(loadr(reference, w));
  if (reference < 0) return std::fabs(loadr(-reference, w) * value / 100.0);
  return 0.0;
}

double experimental_value(i64 x, Ws w) { return loadr(w[x + exw::kValueWord], w); }

// The calculated value of an experiment; the functions are evaluated once
// per call, before the first experiment on a symbol.
double calculated_value(i64 x, bool& functions_done, Ws w, Ws g) {
  if (w[x + exw::kCode] == 0) {
    if (!functions_done) {
      i64 flag = 0;
      qteval(flag, w, g);
      functions_done = true;
    }
    return loadr(w[x + exw::kIndices] + syw::kValue, w);
  }
  double value = 0.0;
  qvacal(0, w[x + exw::kCode], w.at(x + exw::kIndices), value, w, g);
  return value;
}

}  // namespace

void uncertainty_variances(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) {
    reserr();
    return;
  }
  for (const i64 x : chain(w, w[eq + eqw::kExperiments])) {
    const double d = uncertainty_of(w[x + exw::kUncertaintyRef], experimental_value(x, w), w);
    if (d > 0.0) storr(x + exw::kVariance, w, d * d);
  }
}

bool experiments_fit(Ws w, i64 used) {
  // Below this word lies the workspace header.
  constexpr i64 kFirstRecordWord = 29;
  const auto word_inside = [&](i64 address) { return address >= kFirstRecordWord && address <= used; };
  const auto reference_fits = [&](i64 reference) { return reference == 0 || word_inside(std::abs(reference)); };
  for (const i64 eq : chain(w, w[r3h::kEquilibria])) {
    for (const i64 x : chain(w, w[eq + eqw::kExperiments])) {
      if (!word_inside(w[x + exw::kValueWord]) || !reference_fits(w[x + exw::kUncertaintyRef])) return false;
      if (w[x + exw::kCode] == 0) {
        const i64 symbol = w[x + exw::kIndices];
        if (!word_inside(symbol) || symbol + syw::kValue > used) return false;
      }
    }
    for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
      if (!reference_fits(w[c + cnw::kUncertaintyRef])) return false;
    }
  }
  return true;
}

void qexpcl(i64 mode, double condition_uncertainty, double step, i64* counters, double* sums,
            double* f, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const double weight = loadr(eq + eqw::kWeight, w);
  if (weight <= 0.0) return;
  bool functions_done = false;
  for (const i64 x : chain(w, w[eq + eqw::kExperiments])) {
    const double experimental = experimental_value(x, w);
    const double d = uncertainty_of(w[x + exw::kUncertaintyRef], experimental, w);
    if (!(d > 0.0)) continue;
    if (mode == 1 || mode == 2) {
      const double calculated = calculated_value(x, functions_done, w, g);
      if (error_pending()) return;
      if (mode == 1) {
        storr(x + exw::kCalculated, w, calculated);
        storr(x + exw::kVariance, w, d * d);
      } else {
        const double change = (calculated - loadr(x + exw::kCalculated, w)) / step * condition_uncertainty;
        storr(x + exw::kVariance, w, loadr(x + exw::kVariance, w) + change * change);
      }
      continue;
    }
    if (mode != 3) continue;
    const i64 m = ++counters[0];
    storr(x + exw::kValue, w, experimental);
    const double variance = loadr(x + exw::kVariance, w);
    const double factor = weight * weight / std::sqrt(std::fabs(variance));
    storr(x + exw::kVariance, w, 1.0 / (factor * factor));
    const double difference = loadr(x + exw::kCalculated, w) - experimental;
    const i64 relation = w[x + exw::kRelation];
    double residual = difference * factor;
    if (relation < 0 && experimental > loadr(x + exw::kCalculated, w)) {
      residual = 0.0;
      counters[1] += 1;
    } else if (relation > 0 && loadr(x + exw::kCalculated, w) > experimental) {
      residual = 0.0;
      counters[1] += 1;
    } else if (relation == 0) {
      counters[2] += 1;
      sums[1] += residual * residual;
    }
    if (m <= kMaxResiduals) f[m - 1] = residual;
    sums[0] += residual * residual;
  }
}

namespace {

constexpr i64 kAltPhases = 5;
constexpr i64 kAltComponents = 5;
constexpr i64 kAltConditions = 20;
constexpr i64 kNoPhase = 0;
constexpr i64 kOtherPhase = -10;
constexpr i64 kTakenOut = -7;

struct SavedCondition {
  i64 record = 0;
  i64 code = 0;
  i64 status = 0;
  std::array<i64, cnw::kSize + 1> words{};
  double value = 0.0;
  i64 phase = kNoPhase;  // position among the fixed phases, or the markers
  bool created = false;
};

struct FixedPhase {
  i64 record = 0;
  i64 free = 0;
  double amount = 0.0;
};

// The index kind of a state-variable code; -1 when the code is unknown.
i64 kind_of(i64 code) {
  const i64 c = std::abs(code);
  for (i64 slot = 1; slot <= kStateVariableSlots; ++slot) {
    if (std::abs(qvari2.code(slot)) == c && c != 0) return qvari2.kind(slot);
  }
  return -1;
}

i64 matching_phase(i64 phase, i64 set, const std::array<FixedPhase, kAltPhases>& fixed, i64 count,
                   Ws w) {
  for (i64 j = 0; j < count; ++j) {
    const i64 f = fixed[static_cast<std::size_t>(j)].record;
    if (w[f + zpw::kPhase] == phase && w[f + zpw::kSet] == set) return j + 1;
  }
  return kOtherPhase;
}

void activate(const SavedCondition& c, bool on, Ws w, Ws g) {
  if (on) {
    qvacon(c.record, c.value, 0.0, 0, -1, 0, w, g);
  } else {
    qvacon(c.record, c.value, 0.0, -1, -1, 0, w, g);
  }
}

std::string phase_name(i64 f, Ws w, Ws g) {
  std::string name(26, ' ');
  qbphn1(w[f + zpw::kPhase], w[f + zpw::kSet], name, g);
  return std::string(trim_blanks(name));
}

}  // namespace

void eqalt(i64 eq, i64& n, double* residuals, Ws w, Ws g) {
  const i64 flag = n;
  if (iqfri(w) != 0) {
    st2err(1552, "EQALT", "Degrees of freedom not zero");
    return;
  }
  std::array<FixedPhase, kAltPhases> fixed{};
  i64 nf = 0;
  for (const i64 f : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[f + zpw::kStatus];
    if (status == kStatusFixed && nf < kAltPhases) {
      fixed[static_cast<std::size_t>(nf++)] = {f, w[f + zpw::kFractions] - w[f + zpw::kSublattices],
                                               loadr(f + zpw::kAmount, w)};
    } else if (status == kStatusFixed || status == 0 || status == 1) {
      st2err(1553, "EQALT", "Phase with status entered not possible");
      return;
    }
  }
  if (nf <= 1 || testb(eqw::kAlternateNeverBit, w.at(eq + eqw::kBits))) {
    n = 0;
    return;
  }
  const i64 nc = w[r3h::kComponentCount];
  if (nc > kAltComponents || nc * (nf - 1) > 10) {
    st2err(1553, "EQALT", "Too many components for alternate mode");
    return;
  }
  n = nc * (nf - 1);

  // The conditions of the equilibrium, with the fixed phase each belongs to.
  std::array<SavedCondition, kAltConditions> conds{};
  i64 ncond = 0;
  i64 failure = 0;
  i64 failing_phase = 0;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (ncond >= kAltConditions) {
      failure = 1555;
      break;
    }
    SavedCondition& s = conds[static_cast<std::size_t>(ncond++)];
    s.record = c;
    s.code = w[c + cnw::kCode];
    s.status = w[c + cnw::kStatus];
    for (i64 k = 1; k <= cnw::kSize; ++k) s.words[static_cast<std::size_t>(k)] = w[c + k];
    s.value = w[c + cnw::kValueWord] > 0 ? loadr(w[c + cnw::kValueWord], w) : 0.0;
    const i64 kind = kind_of(s.code);
    if (kind < 0) {
      st2err(1550, "EQALT", "Illegal state variable code");
      ncond = 0;
      return;
    }
    const i64 term = w[c + cnw::kTerms];
    if (term > 0 && w[term] > 0) {
      s.phase = kOtherPhase;
    } else if (kind == 0 || kind == 2 || kind == 5) {
      s.phase = kNoPhase;
    } else {
      s.phase =
          matching_phase(w[term + cnw::term_index(1)], w[term + cnw::term_index(2)], fixed, nf, w);
    }
  }

  // Experiments on state variables become (inactive) conditions of their
  // phase; the first on a phase of free composition names the reference.
  i64 reference = 0;
  for (const i64 x : chain(w, w[eq + eqw::kExperiments])) {
    if (failure != 0) break;
    const i64 code = w[x + exw::kCode];
    if (code == 0) continue;
    const i64 kind = kind_of(code);
    if (kind < 0) continue;
    const i64* idx = w.at(x + exw::kIndices);
    i64 phase = kNoPhase;
    if (kind == 5) {
      phase = matching_phase(idx[2], idx[3], fixed, nf, w);
    } else if (kind != 0 && kind != 2) {
      phase = matching_phase(idx[0], idx[1], fixed, nf, w);
    }
    if (phase == kOtherPhase) continue;
    if (phase > 0 && reference == 0 && fixed[static_cast<std::size_t>(phase - 1)].free > 0) {
      reference = phase;
    }
    const double one = 1.0;
    i64 c = iqfcon(1, code, idx, &one, w, g);
    if (c == 0) {
      if (ncond >= kAltConditions) {
        failure = 1555;
        break;
      }
      qscond(1, code, idx, &one, experimental_value(x, w), 0.0, 0, -1, 0, w, g);
      if (!error_pending()) c = iqfcon(1, code, idx, &one, w, g);
      if (error_pending() || c == 0) {
        reserr();
        continue;
      }
      SavedCondition& s = conds[static_cast<std::size_t>(ncond++)];
      s.record = c;
      s.code = code;
      s.value = experimental_value(x, w);
      s.created = true;
      s.phase = phase;
      activate(s, false, w, g);
    } else if (phase > 0) {
      for (i64 k = 0; k < ncond; ++k) {
        if (conds[static_cast<std::size_t>(k)].record == c) conds[static_cast<std::size_t>(k)].phase = phase;
      }
    }
  }

  std::array<std::array<double, kAltPhases>, kAltComponents> a{};
  std::array<std::array<double, kAltPhases>, kAltComponents> xf{};
  if (failure == 0) {
    for (i64 j = 0; j < nf; ++j) w[fixed[static_cast<std::size_t>(j)].record + zpw::kStatus] = kTakenOut;
    // The last fixed phase must have nc - 1 free composition variables.
    if (fixed[static_cast<std::size_t>(nf - 1)].free != nc - 1) {
      for (i64 j = 0; j < nf - 1; ++j) {
        if (fixed[static_cast<std::size_t>(j)].free == nc - 1) {
          std::swap(fixed[static_cast<std::size_t>(j)], fixed[static_cast<std::size_t>(nf - 1)]);
          for (i64 k = 0; k < ncond; ++k) {
            i64& p = conds[static_cast<std::size_t>(k)].phase;
            if (p == j + 1) p = nf; else if (p == nf) p = j + 1;
          }
          if (reference == j + 1) reference = nf; else if (reference == nf) reference = j + 1;
          break;
        }
      }
    }
    const double rt = qrt(g);
    for (i64 j = 1; j <= nf && failure == 0; ++j) {
      const FixedPhase& fp = fixed[static_cast<std::size_t>(j - 1)];
      w[fp.record + zpw::kStatus] = kStatusFixed;
      storr(fp.record + zpw::kAmount, w, fp.amount);
      for (i64 k = 0; k < ncond; ++k) {
        const SavedCondition& s = conds[static_cast<std::size_t>(k)];
        activate(s, s.phase == kNoPhase || s.phase == j, w, g);
      }
      if (error_pending()) {
        i64 code = 0;
        sg2err(code);
        failure = code;
      } else if (iqfri(w) != 0) {
        failure = 1554;
      }
      if (failure == 0) {
        std::array<double, 100> weights;
        weights.fill(1.0);
        i64 set = w[fp.record + zpw::kSet];
        bool done = false;
        gsmjyf(w[fp.record + zpw::kPhase], set, weights.data(), done, g);
        if (error_pending()) reserr(); else qtrany(fp.record, w, g);
        i64 result = 0;
        qequil(0, result, w, g);
        if (error_pending()) {
          reserr();
          qequil(0, result, w, g);
        }
        if (error_pending()) {
          i64 code = 0;
          sg2err(code);
          failure = code;
        }
      }
      if (failure != 0) {
        failing_phase = fp.record;
        break;
      }
      const std::string name = phase_name(fp.record, w, g);
      for (i64 i = 1; i <= nc && failure == 0; ++i) {
        std::string component(24, ' ');
        qgscmb(component, i, w, g);
        const std::string comp(trim_blanks(component));
        double value = 0.0;
        if (fp.free == 0) {
          qgval("GM", value, w, g);
          value /= rt;
        } else {
          qgval("LNAC(" + comp + ")", value, w, g);
        }
        a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = value;
        qgval("X(" + name + "," + comp + ")", value, w, g);
        xf[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = value;
        if (error_pending()) {
          i64 code = 0;
          sg2err(code);
          failure = code;
          failing_phase = fp.record;
        }
      }
      w[fp.record + zpw::kStatus] = kTakenOut;
    }
  }

  if (failure == 0) {
    i64 k = 0;
    const i64 base = reference == 0 ? 1 : reference;
    for (i64 j = 1; j <= nf; ++j) {
      if (j == base) continue;
      const auto J = static_cast<std::size_t>(j - 1);
      const auto B = static_cast<std::size_t>(base - 1);
      if (fixed[J].free == 0) {
        double sum = 0.0;
        for (i64 i = 0; i < nc; ++i) sum += xf[static_cast<std::size_t>(i)][J] * a[static_cast<std::size_t>(i)][B];
        const double r = static_cast<double>(nc) * (a[0][J] - sum);
        for (i64 i = 0; i < nc && k < 10; ++i) residuals[k++] = r;
      } else {
        for (i64 i = 0; i < nc && k < 10; ++i) {
          const auto I = static_cast<std::size_t>(i);
          residuals[k++] = reference == 0 ? (a[I][J] - a[I][B]) * xf[I][J] : a[I][J] - a[I][B];
        }
      }
    }
  }

  // Restore phases and conditions.
  std::string failed_name;
  if (failing_phase != 0) failed_name = phase_name(failing_phase, w, g);
  reserr();
  for (i64 j = 0; j < nf; ++j) {
    const FixedPhase& fp = fixed[static_cast<std::size_t>(j)];
    w[fp.record + zpw::kStatus] = kStatusFixed;
    storr(fp.record + zpw::kAmount, w, fp.amount);
  }
  for (i64 k = 0; k < ncond; ++k) {
    const SavedCondition& s = conds[static_cast<std::size_t>(k)];
    if (s.created) {
      activate(s, false, w, g);
      continue;
    }
    if (std::abs(s.code) <= 2) activate(s, s.status != 0, w, g);
    for (i64 q = 1; q <= cnw::kSize; ++q) w[s.record + q] = s.words[static_cast<std::size_t>(q)];
  }
  if (iqfri(w) != 0) st2err(1551, "EQALT", "Cannot restore conditions");
  if (failure != 0) {
    if (flag == 1) {
      st2err(failure, "EQALT", "Failed using alternate for " + failed_name);
    } else {
      unit_write_line(output_unit(), concat({"Failed using alternate for ", failed_name,
                                             " setting weight to zero"}));
      storr(eq + eqw::kWeight, w, 0.0);
    }
  }
}

namespace {

// The equilibrium console's COMPUTE commands and experiment modes run the
// assessment's calculations through these.
bool register_assessment() {
  assessment_hooks.qexter = qexter;
  assessment_hooks.eqalt = eqalt;
  assessment_hooks.qexpcl = qexpcl;
  return true;
}
const bool assessment_registered = register_assessment();

}  // namespace

}  // namespace vn
