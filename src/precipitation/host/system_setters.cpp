// Host routines that name the chemical system of a set-up: the database
// and its elements, the element list, the precipitate and matrix phases,
// the overall composition, the dependent element and the matrix molar
// volume.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "database/database_monitor.hpp"
#include "precipitation/core/composition_conversions.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/new_precipitate_phase.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/host/host_checks.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

using namespace precipitation_host;

namespace {

constexpr std::size_t kDatabaseWidth = 128;
// The code of a database command that failed without a code of its own.
constexpr i64 kDatabaseFailureCode = 1234;
constexpr std::size_t kBlankDatabase = 12;
// The property database of the old loading entry, in its 12-character field.
constexpr std::string_view kBuiltInPropertyDatabase = "PROPERTY_DB ";

void send_database_line(std::string_view command, std::string& database) {
  std::string line(command);
  i64 pos = 0;
  tdbcmd(line, pos, database, rez(), vokpar(), rova3(), scratch());
}

// The names sorted by character code, with the permutation (from 1) that
// sorted them.
struct SortedNames {
  std::vector<std::string> names;
  std::vector<i64> order;
};
SortedNames sorted(std::vector<std::string> names) {
  SortedNames s;
  for (std::string& name : names) name = fixed_width(name, kElementWidth);
  s.order.assign(names.size(), 0);
  std::string work[2] = {std::string(kElementWidth, ' '), std::string(kElementWidth, ' ')};
  sortch(names.data(), static_cast<i64>(names.size()), s.order.data(), work);
  s.names = std::move(names);
  return s;
}

// The code of an element name that is no element of the system.
constexpr i64 kUnknownElementCode = 1111;

// REZ element index of a name; -1 (no element) when the look-up fails.
i64 element_index(std::string_view name) {
  i64 index = -1;
  gsela(trim_blanks(name), index, rez());
  return index;
}

bool too_many_components(i64 n) {
  if (n <= kMaxHostElements) return false;
  tkserr("TOO MANY COMPONENTS", 8);
  return true;
}

void wrong_number_of_elements() { tkserr("WRONG NUMBER OF ELEMENTS", 5); }

// Fractions of every element of the alloy: each finite and within 0 to 1,
// summing to 1 (to rounding); else error 13 and false.
constexpr double kSumTolerance = 1e-6;
bool alloy_fractions(const double* values, i64 n, std::string_view kind) {
  double sum = 0.0;
  bool usable = true;
  for (i64 i = 0; i < n; ++i) {
    usable = usable && std::isfinite(values[i]) && values[i] >= 0.0 && values[i] <= 1.0;
    sum += values[i];
  }
  if (usable && std::abs(sum - 1.0) <= kSumTolerance) return true;
  tkserr(concat({kind, " MUST BE FINITE, WITHIN 0 TO 1 AND SUM TO 1"}), kUnusableValueCode);
  return false;
}

}  // namespace

i64 ftspd(std::string_view database, std::string_view elements, i64 n) {
  const std::string_view name = until_nul(database).substr(0, kDatabaseWidth);
  if (name.substr(0, 4) == "NONE") return zero_result();
  if (too_many_components(n)) return result();
  const std::vector<std::string> names = split_names(elements, n, kElementWidth);
  // Every name is checked before the first command goes out.
  bool sound = pasteable(name);
  for (const std::string& e : names) sound = sound && pasteable(e);
  if (!sound) return result();
  // An error that an earlier call left in the engine's error state is not
  // this call's; one that the database module raises here is, and it is
  // returned with the module's record set.
  reserr();
  // The system is the one named here: whatever an earlier call defined is
  // rejected first (nothing to reject is no failure).
  {
    std::string blank(kBlankDatabase, ' ');
    send_database_line("REJECT_SYSTEM,,,,,,,, !;", blank);
    reserr();
  }
  const auto failed = [] {
    if (!error_pending()) return false;
    record_engine_error("DATABASE COMMAND FAILED", kDatabaseFailureCode);
    return true;
  };
  std::string db(name);
  send_database_line(concat({"APPEND_DATABASE ", name, " !;"}), db);
  if (failed()) return result();
  for (const std::string& e : names) {
    std::string blank(kBlankDatabase, ' ');
    send_database_line(concat({"DEFINE_SPECIES ", fixed_width(e, kElementWidth), "; ! ;"}), blank);
    if (failed()) return result();
  }
  std::string blank(kBlankDatabase, ' ');
  send_database_line("GET_DATA; !;", blank);
  if (failed()) return result();
  return zero_result();
}

i64 ftspd_old() {
  // The name is fixed here: a host that still calls this entry gets the
  // property data of the system's elements from this one database.
  if (ready()) {
    dbprop(root(), kBuiltInPropertyDatabase, rez(), vokpar(), rova3(), scratch(), workspace());
  }
  return zero_result();
}

i64 ftsele(std::string_view elements, i64 n) {
  if (ready() && !too_many_components(n)) {
    const Ws w = workspace();
    const SortedNames s = sorted(split_names(elements, n, kElementWidth));
    if (n != element_count(root(), w)) {
      wrong_number_of_elements();
    } else {
      // Every name must be an element of the system before any is stored;
      // one that is not is refused with the look-up's error.
      std::vector<i64> indices;
      for (const std::string& name : s.names) {
        const i64 index = element_index(name);
        if (index < 0 || error_pending()) {
          record_engine_error(concat({"NO ELEMENT NAMED ", trim_blanks(name)}), kUnknownElementCode);
          return result();
        }
        indices.push_back(index);
      }
      std::size_t i = 0;
      for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root())[proot::kFirstElement])) {
        if (i == indices.size()) break;
        PrecipitationElementView(w, e)[pelem::kElement] = indices[i++];
      }
    }
  }
  return result();
}

i64 ftspre(i64 n, std::string_view phases) {
  if (ready()) {
    const Ws w = workspace();
    if (n != condition_of(root(), w)[pcond::kPrecipitates] || n > kMaxHostPrecipitates) {
      tkserr("WRONG NUMBER OF PRECIPITATES", 5);
    } else {
      const std::vector<std::string> names = split_names(phases, n, kPhaseWidth);
      // Every name must be a phase of the system before any is stored.
      std::vector<std::pair<i64, i64>> given;
      for (const std::string& name : names) {
        i64 iph = 0;
        i64 ics = 0;
        if (!phase_given(name, iph, ics)) return result();
        given.emplace_back(iph, ics);
      }
      std::size_t i = 0;
      for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root())[proot::kFirstPrecipitate])) {
        if (i == given.size()) break;
        sppind(p, given[i].first, w);
        spcind(p, given[i].second, w);
        PrecipitateView(w, p)[pprec::kGivenSet] = given[i].second;
        ++i;
      }
    }
  }
  return result();
}

i64 ftsmat(std::string_view phase) {
  if (ready()) {
    i64 iph = 0;
    i64 ics = 0;
    // A matrix named by the disordered part of an ordered phase (FCC_A1 of
    // FCC_L12) is that phase's set: the part itself is no phase of the
    // equilibria.
    if (phase_given(trim_blanks(phase), iph, ics))
      smpind_singl_mat(root(), ordered_phase_of(iph, rez()), ics, workspace());
  }
  return result();
}

i64 ftsma2(std::string_view phase) {
  if (ready()) {
    i64 iph = -1;
    i64 ics = 1;
    if (phase_given(trim_blanks(phase), iph, ics)) {
      const PrecipitationConditionView c = condition_of(root(), workspace());
      c[pcond::kSecondMatrixPhase] = ordered_phase_of(iph, rez());
      c[pcond::kSecondMatrixSet] = 1;
    }
  }
  return result();
}

i64 ftscom(std::string_view elements, const double* x, i64 n) {
  if (ready() && !too_many_components(n)) {
    const Ws w = workspace();
    setzer(root(), rez(), w);
    if (n != element_count(root(), w)) {
      wrong_number_of_elements();
    } else if (alloy_fractions(x, n, "MOLE FRACTIONS")) {
      const SortedNames s = sorted(split_names(elements, n, kElementWidth));
      std::vector<double> ordered(static_cast<std::size_t>(n));
      for (std::size_t i = 0; i < ordered.size(); ++i) ordered[i] = x[s.order[i] - 1];
      std::vector<double> u(ordered.size(), 0.0);
      double substitutional = 1.0;
      x2u(root(), ordered.data(), u.data(), substitutional, w);
      ssize(root(), substitutional, w);
      savc(root(), u.data(), w);
    }
  }
  return result();
}

i64 ftscow(std::string_view elements, const double* mass, i64 n) {
  if (ready() && !too_many_components(n)) {
    const Ws w = workspace();
    setzer(root(), rez(), w);
    // The conversion starts from one mole of matrix.
    ssize(root(), 1.0, w);
    TimeView(w, RootView(w, root())[proot::kStartTime])[ptime::kMatrixMoles] = 1.0;
    if (n != element_count(root(), w)) {
      wrong_number_of_elements();
    } else if (alloy_fractions(mass, n, "MASS FRACTIONS")) {
      const SortedNames s = sorted(split_names(elements, n, kElementWidth));
      std::vector<double> ordered(static_cast<std::size_t>(n));
      for (std::size_t i = 0; i < ordered.size(); ++i) ordered[i] = mass[s.order[i] - 1];
      std::vector<double> u(ordered.size(), 0.0);
      double substitutional = 1.0;
      w2u(root(), ordered.data(), u.data(), substitutional, rova3(), rez(), w, scratch());
      ssize(root(), substitutional, w);
      savc(root(), u.data(), w);
    }
  }
  return result();
}

i64 ftsbphs(std::string_view first, std::string_view second, std::string_view phase,
            std::string_view phases, i64 n) {
  if (ready()) {
    std::vector<std::string> names = split_names(phases, n, kPhaseWidth);
    names.insert(names.begin(), std::string(until_nul(phase)));
    for (const std::string& name : names) {
      tknewph(trim_blanks(name), trim_blanks(first), trim_blanks(second), rez());
      // A phase entered before, or refused, is passed over.
      if (error_pending()) reserr();
    }
  }
  return result();
}

i64 ftsbmat(i64 /*unused*/, double xa, double xb, double r4, double r5, double volume, i64 v7) {
  if (ready()) {
    const Ws w = workspace();
    const PrecipitationConditionView c = condition_of(root(), w);
    c[nth(pcond::kAlloyComposition, 1)] = xa;
    c[nth(pcond::kAlloyComposition, 2)] = xb;
    c[pcond::kDependent] = xb > xa ? 2 : 1;
    c[pcond::kBinaryActivation] = r5;
    c[pcond::kBinaryPrefactor] = r4;
    TimeView(w, RootView(w, root())[proot::kStartTime])[ptime::kMatrixVolume] = volume;
    const i64 nprec = c[pcond::kPrecipitates];
    i64 walked = 0;
    for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root())[proot::kFirstPrecipitate])) {
      if (++walked > nprec) break;
      PrecipitateView(w, p)[pprec::kAttachmentOption] = v7;
    }
  }
  return result();
}

i64 ftsbprp(std::string_view phase, double xa, double xb, double d0, double q, double volume,
            double sigma) {
  if (ready()) {
    const Ws w = workspace();
    const std::string wanted = to_upper(trim_blanks(phase));
    const i64 total = getnsize(root(), w);
    const i64 first_class = RootView(w, root())[proot::kFirstClass];
    const i64 first_state = first_class > 0 ? i64(ClassView(w, first_class)[pclass::kStartState]) : 0;
    const PrecipitationConditionView c = condition_of(root(), w);
    i64 walked = 0;
    bool found = false;
    for (const i64 s : chain<ClassState>(w, first_state)) {
      if (++walked > total) break;
      const StateView state(w, s);
      const PrecipitateView p(w, state[pstate::kPrecipitate]);
      std::string name(24, ' ');
      gsphb(name, p[pprec::kPhase], rez());
      if (trim_blanks(name) != wanted) continue;
      found = true;
      p[pprec::kSolubilityPrefactor] = d0;
      p[pprec::kSolubilityEnergy] = q;
      p[pprec::kBinaryMatrixFraction] = d0 * std::exp(-q / (kMolarGasConstant * c[pcond::kTemperature]));
      p[pprec::kBinaryPrecipitateFraction] = c[pcond::kDependent] == 2 ? xa : xb;
      state[pstate::kMolarVolume] = volume;
      // The class of the state: a given interfacial energy.
      const ClassView k(w, state[pstate::kClass]);
      k[pclass::kEnergyOption] = 2;
      p[pprec::kInterfacialEnergy] = sigma;
      p[pprec::kInterfacialEnergy2] = sigma;
      k[pclass::kGivenEnergy] = sigma;
      k[pclass::kUsedEnergy] = sigma;
      state[pstate::kInterfacialEnergy] = sigma;
      break;
    }
    if (!found) no_such_phase();
  }
  return result();
}

i64 ftsdpc(std::string_view element) {
  if (ready()) {
    condition_of(root(), workspace())[pcond::kDependent] =
        element_index(trim_blanks(element).substr(0, kElementWidth));
  }
  return result();
}

i64 ftsmvol(double volume) {
  if (ready() && usable_value(volume, Usable::NotNegative, "MOLAR VOLUME")) {
    const Ws w = workspace();
    const TimeView start(w, RootView(w, root())[proot::kStartTime]);
    start[ptime::kMatrixVolume] = volume;
    start[ptime::kUserVolume] = 1;
  }
  return result();
}

}  // namespace vn
