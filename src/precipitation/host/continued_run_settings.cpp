// The host's settings carried from a copy of the workspace, taken before a
// stored state was loaded, into the loaded workspace of a continued run.
#include <algorithm>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "precipitation/host/host.hpp"

namespace vn {

namespace {

// The condition words of the numerical parameters and of the mobility
// enhancement.
constexpr RealWord<PrecipitationConditionRecord> kCarriedConditionWords[] = {
    pcond::kSmallestRadiusAtoms,          pcond::kLargestStep,
    pcond::kSmallestStep,                 nth(pcond::kFirstNumerical, 1),
    nth(pcond::kFirstNumerical, 2),       nth(pcond::kFirstNumerical, 3),
    nth(pcond::kFirstNumerical, 10),      nth(pcond::kFirstNumerical, 11),
    nth(pcond::kFirstNumerical, 12),      nth(pcond::kFirstNumerical, 13),
    nth(pcond::kFirstNumerical, 14),      nth(pcond::kFirstNumerical, 15),
    pcond::kNumerical15,                  pcond::kSmallestClassRadius,
    pcond::kNumerical17,                  pcond::kNumerical18,
    pcond::kMobilityPrefactor,            pcond::kMobilityActivation,
};

// Words holding the expression text: 500 characters, eight a word.
constexpr i64 kExpressionWords = (pclass::kMaxEnergyExpression + 7) / 8;

template <class Kind, class Word>
void carry(const RecordView<Kind>& from, const RecordView<Kind>& to, Word word) {
  to[word] = from[word];
}

// The class-state record of the class in the current time record.
i64 current_state_of(i64 root, i64 class_record, Ws w) {
  const i64 limit = getnsize(root, w);
  i64 walked = 0;
  for (const i64 s : chain<ClassState>(w, condition_of(root, w)[pcond::kNewestState])) {
    if (++walked > limit) break;
    if (StateView(w, s)[pstate::kClass] == class_record) return s;
  }
  return 0;
}

}  // namespace

void stusrup(Ws old, Ws w) {
  const i64 root = w[kRootWord];
  const i64 total = getnsize(root, w);
  std::vector<i64> expression_classes;
  i64 walked = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++walked > total) break;
    const ClassView from(old, k);
    const ClassView to(w, k);
    const PrecipitateView pfrom(old, from[pclass::kPrecipitate]);
    const PrecipitateView pto(w, to[pclass::kPrecipitate]);
    // The interfacial energy by its option.
    carry(from, to, pclass::kEnergyOption);
    const i64 option = to[pclass::kEnergyOption];
    if (option == 2 || option == 3 || option == 0) {
      carry(from, to, pclass::kGivenEnergy);
      carry(from, to, pclass::kUsedEnergy);
      carry(from, to, pclass::kEnergyFactor);
      carry(pfrom, pto, pprec::kFixedInterfacialEnergy);
    } else if (option == 4) {
      const i64 length = std::min<i64>(from[pclass::kEnergyTextLength], pclass::kMaxEnergyExpression);
      to[pclass::kEnergyTextLength] = length;
      std::copy_n(from.words_from(pclass::kEnergyText), kExpressionWords, to.words_from(pclass::kEnergyText));
    }
    // Aspect ratio, misfit strain, the precipitate's settings.
    carry(from, to, pclass::kAspectFixed);
    if (to[pclass::kAspectFixed] == 1) carry(from, to, pclass::kAspectRatio);
    carry(from, to, pclass::kMisfitEnergy);
    carry(from, to, pclass::kMisfitTensor);
    for (i64 i = 1; i <= 6; ++i) carry(from, to, nth(pclass::kMisfitStrain, i));
    carry(pfrom, pto, pprec::kEnergyAddition);
    carry(from, to, pclass::kInterfaceMobility);
    pto[pprec::kInterfaceMobility] = double(from[pclass::kInterfaceMobility]);
    // The precipitate's molar volume when the host gave it.
    carry(from, to, pclass::kUserVolume);
    if (to[pclass::kUserVolume] == 1) {
      const i64 state = current_state_of(root, k, w);
      if (state > 0 && from[pclass::kStartState] > 0) {
        StateView(w, state)[pstate::kMolarVolume] = double(StateView(old, from[pclass::kStartState])[pstate::kMolarVolume]);
      }
    }
  }
  restsurf(root, w);

  // The matrix's settings into the current time record.
  const i64 newest = condition_of(root, w)[pcond::kNewestState];
  const TimeView tfrom(old, RootView(old, root)[proot::kStartTime]);
  if (newest > 0) {
    const TimeView tto(w, StateView(w, newest)[pstate::kTimeRecord]);
    carry(tfrom, tto, ptime::kElasticC11);
    carry(tfrom, tto, ptime::kElasticC12);
    carry(tfrom, tto, ptime::kElasticC44);
    carry(tfrom, tto, ptime::kUserVolume);
    if (tto[ptime::kUserVolume] == 1) carry(tfrom, tto, ptime::kMatrixVolume);
  }
  const PrecipitationConditionView cfrom = condition_of(root, old);
  const PrecipitationConditionView cto = condition_of(root, w);
  for (const auto word : kCarriedConditionWords) carry(cfrom, cto, word);

  // The temperature table.
  const i64 table = RootView(w, root)[proot::kTemperatureTable];
  if (table > 0) {
    const RecordView<TemperatureTable> from(old, table);
    const RecordView<TemperatureTable> to(w, table);
    const i64 n = std::clamp<i64>(from[ptemp::kCount], 0, ptemp::kMaxPoints);
    to[ptemp::kCount] = n;
    for (i64 i = 1; i <= n; ++i) {
      carry(from, to, ptemp::temperature(i));
      carry(from, to, ptemp::time(i));
    }
  }
}

}  // namespace vn
