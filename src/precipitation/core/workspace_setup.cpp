#include "precipitation/core/workspace_setup.hpp"

#include <string>
#include <vector>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

TkapidBlock tkapid;

namespace {

// Takes a zeroed record of the kind; 0 with the error pending when the
// workspace has no room.
template <class Kind>
i64 take(Ws w) {
  i64 at = 0;
  wtake(at, Kind::kWords, w);
  return error_pending() ? 0 : at;
}

// The pending error as one console line: its routine name and message.
void report_and_clear() {
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(72, ' ');
  sg3err(code, name, message);
  write_list(output_unit(), {trim_blanks(name), trim_blanks(message)});
  reserr();
}

// The last record of a chain that starts at `first` (0 for none).
template <class Kind>
i64 last_of(Ws w, i64 first) {
  i64 last = 0;
  for (const i64 r : chain<Kind>(w, first)) last = r;
  return last;
}

}  // namespace

void iniwst(Ws w) {
  winit(kPrecipitationWords, kPrecipitationHeadWords, w);
  if (error_pending()) return;
  w[kLayoutVersionWord] = kLayoutVersion;
}

void inicoswag(i64 class_record, Ws w) {
  const ClassView k(w, class_record);
  k[pclass::kWettingCosine] = 0.0;
  k[pclass::kAreaFactor] = 0.0;
  k[pclass::kSurfaceFactor] = 12.56637061435916;
  k[pclass::kVolumeFactor] = 4.188790204786386;
}

void allolpn(i64 root, i64 precipitate, Ws w) {
  const RootView r(w, root);
  const PrecipitateView p(w, precipitate);
  i64 previous = last_of<ClassRecord>(w, r[proot::kFirstClass]);
  for (i64 k = 1; k <= p[pprec::kClassCount]; ++k) {
    const i64 at = take<ClassRecord>(w);
    if (at == 0) return;
    const ClassView c(w, at);
    c[pclass::kPrevious] = previous;
    if (previous > 0) ClassView(w, previous)[pclass::kNext] = at;
    c[pclass::kPrecipitate] = precipitate;
    if (k == 1) p[pprec::kFirstClass] = at;
    if (r[proot::kFirstClass] == 0) r[proot::kFirstClass] = at;
    inicoswag(at, w);
    previous = at;
  }
}

void allolpt1(i64 state, i64 n, Ws w, i64& first) {
  const StateView s(w, state);
  first = 0;
  i64 previous = 0;
  i64 taken = 0;
  for (i64 k = 1; k <= n; ++k) {
    const i64 at = take<SizeClass>(w);
    if (at == 0) break;
    const SizeClassView y(w, at);
    y[psize::kOwner] = state;
    y[psize::kPrevious] = previous;
    y[psize::kNewerCopy] = 0;
    if (previous > 0) {
      SizeClassView(w, previous)[psize::kNext] = at;
    } else {
      first = at;
    }
    previous = at;
    ++taken;
  }
  s[pstate::kSizeClassCount] = taken;
  s[pstate::kFirstSizeClass] = first;
  ClassView(w, s[pstate::kClass])[pclass::kFirstSizeClass] = first;
}

void allolplt(i64 root, i64 time_record, i64 precipitate, i64 n, Ws w) {
  const RootView r(w, root);
  const PrecipitateView p(w, precipitate);
  i64 previous = last_of<ClassState>(w, r[proot::kFirstStartState]);
  i64 k = p[pprec::kFirstClass];
  for (i64 i = 1; i <= p[pprec::kClassCount] && k > 0; ++i) {
    const i64 at = take<ClassState>(w);
    if (at == 0) return;
    const StateView s(w, at);
    s[pstate::kPrevious] = previous;
    if (previous > 0) StateView(w, previous)[pstate::kNext] = at;
    s[pstate::kPrecipitate] = precipitate;
    s[pstate::kTimeRecord] = time_record;
    s[pstate::kClass] = k;
    ClassView(w, k)[pclass::kStartState] = at;
    if (r[proot::kFirstStartState] == 0) r[proot::kFirstStartState] = at;
    i64 first = 0;
    allolpt1(at, n, w, first);
    if (error_pending()) return;
    if (r[proot::kFirstStartSizeClass] == 0) r[proot::kFirstStartSizeClass] = first;
    previous = at;
    k = ClassView(w, k)[pclass::kNext];
  }
}

void alloles(i64 time_record, Ws w) {
  const i64 at = take<StressStrainState>(w);
  if (at == 0) return;
  TimeView(w, time_record)[ptime::kStressState] = at;
  RecordView<StressStrainState>(w, at)[pstress::kTimeRecord] = time_record;
}

void alldat2(i64& root, i64 np, const i64* classes, const i64* size_classes, i64 nel, Ws w) {
  // 1. Root and condition records.
  root = take<RootRecord>(w);
  if (root == 0) return;
  w[kRootWord] = root;
  const RootView r(w, root);
  const i64 cond = take<PrecipitationConditionRecord>(w);
  if (cond == 0) return;
  const PrecipitationConditionView c(w, cond);
  c[pcond::kPrecipitates] = np;
  c[pcond::kSizeClassMode] = 1;
  r[proot::kCondition] = cond;

  // 2. The element list.
  const i64 head = take<ElementListHead>(w);
  if (head == 0) return;
  RecordView<ElementListHead>(w, head)[pelem::kCount] = nel;
  r[proot::kElementHead] = head;
  i64 previous = 0;
  for (i64 i = 1; i <= nel; ++i) {
    const i64 at = take<PrecipitationElementRecord>(w);
    if (at == 0) return;
    PrecipitationElementView(w, at)[pelem::kPrevious] = previous;
    if (previous > 0) {
      PrecipitationElementView(w, previous)[pelem::kNext] = at;
    } else {
      r[proot::kFirstElement] = at;
    }
    previous = at;
  }

  // 3. Per precipitate its size-grid records, then the precipitate record.
  // kept[j] is the argument index of the j-th precipitate of the chain.
  std::vector<i64> kept;
  previous = 0;
  for (i64 i = 0; i < np; ++i) {
    i64 first_grid = 0;
    i64 last_grid = 0;
    for (i64 g = 1; g <= size_classes[i]; ++g) {
      const i64 at = take<CompanionRecord>(w);
      if (at == 0) return;
      if (last_grid > 0) {
        RecordView<CompanionRecord>(w, last_grid)[pgrid::kNext] = at;
      } else {
        first_grid = at;
      }
      last_grid = at;
    }
    i64 at = 0;
    wtake(at, PrecipitateRecord::kWords, w);
    if (error_pending()) {
      report_and_clear();
      continue;
    }
    const PrecipitateView p(w, at);
    p[pprec::kPrevious] = previous;
    p[pprec::kFirstCompanion] = first_grid;
    // No name given yet: the look-ups go by the set it holds.
    p[pprec::kGivenSet] = 0;
    if (previous > 0) {
      PrecipitateView(w, previous)[pprec::kNext] = at;
    } else {
      r[proot::kFirstPrecipitate] = at;
      r[proot::kFirstCompanion] = first_grid;
    }
    previous = at;
    kept.push_back(i);
  }

  // 4. The class records, chained over all precipitates in their order.
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, r[proot::kFirstPrecipitate])) {
    const PrecipitateView pv(w, p);
    pv[pprec::kClassCount] = classes[kept[static_cast<std::size_t>(i)]];
    pv[pprec::kTypedClasses] = 0;
    allolpn(root, p, w);
    if (error_pending()) return;
    ++i;
  }

  // 5. The settings record and the tables.
  i64 settings = 0;
  wtake(settings, SettingsRecord::kWords, w);
  if (error_pending()) {
    i64 code = 0;
    std::string name(6, ' ');
    std::string message(72, ' ');
    sg3err(code, name, message);
    std::string line = fixed_width(
        concat({"ALLDAT2: ", trim_blanks(name), " ", trim_blanks(message)}), 200);
    sdebugmes(line);
    reserr();
    settings = 0;
  }
  r[proot::kSettings] = settings;
  if ((r[proot::kTemperatureTable] = take<TemperatureTable>(w)) == 0) return;
  if ((r[proot::kStressStrainTable] = take<StressStrainTable>(w)) == 0) return;
  if ((r[proot::kTemperatureExpression] = take<TemperatureExpression>(w)) == 0) return;

  // 6. The first time record.
  const i64 t = take<TimeRecord>(w);
  if (t == 0) return;
  c[pcond::kFirstTime] = t;
  c[pcond::kNewestTime] = t;
  r[proot::kStartTime] = t;
  alloles(t, w);
  if (error_pending()) return;

  // 7. The class-state records of the start state with their size classes.
  i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, r[proot::kFirstPrecipitate])) {
    allolplt(root, t, p, size_classes[kept[static_cast<std::size_t>(i)]], w);
    if (error_pending()) return;
    ++i;
  }

  // 8. The grain lists of the time record.
  allolgt(t, 1, w);
  if (error_pending()) return;
  allolgx(root, t, 1, w);
}

i64 lastlpn(i64 precipitate, Ws w) {
  if (precipitate <= 0) return 0;
  const PrecipitateView p(w, precipitate);
  i64 k = p[pprec::kFirstClass];
  for (i64 i = 1; i < p[pprec::kClassCount] && k > 0; ++i) k = ClassView(w, k)[pclass::kNext];
  return k;
}

i64 getnsize(i64 root, Ws w) {
  const i64 m = condition_of(root, w)[pcond::kPrecipitates];
  i64 n = 0;
  i64 seen = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    if (++seen > m) break;
    n += PrecipitateView(w, p)[pprec::kClassCount];
  }
  return n;
}

void getclpn(i64 precipitate, i64 kind, i64& class_record, Ws w) {
  class_record = 0;
  const PrecipitateView p(w, precipitate);
  i64 k = p[pprec::kFirstClass];
  for (i64 i = 1; i <= p[pprec::kClassCount] && k > 0; ++i) {
    const ClassView c(w, k);
    if (c[pclass::kSiteKind] == kind) {
      class_record = k;
      return;
    }
    k = c[pclass::kNext];
  }
}

i64 indexfle(i64 k, Ws w) {
  const i64 root = w[kRootWord];
  if (root <= 0 || k < 1) return 0;
  i64 before = 0;
  i64 position = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    if (++position == k) return before + 1;
    before += PrecipitateView(w, p)[pprec::kClassCount];
  }
  return 0;
}

void plotlpn(i64 precipitate, i64& first, Ws w) {
  first = PrecipitateView(w, precipitate)[pprec::kFirstClass];
}

}  // namespace vn
