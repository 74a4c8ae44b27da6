// Settings accessors of the precipitate list (one value per precipitate,
// in chain order) and of single records whose address the caller holds.
#include <algorithm>
#include <string>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/host/host.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"

namespace vn {

namespace {

// The precipitate records in chain order, at most NPREC of them.
template <class Each>
void each_precipitate(i64 root, Ws w, Each each) {
  // The stored count, not the length of the chain, sets how many values the callers' arrays must
  // supply or have room for.
  const i64 nprec = condition_of(root, w)[pcond::kPrecipitates];
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    // The position is raised before the test, so the callback sees 1 for the first record. With a
    // count of 2, the third record ends the walk before the callback runs.
    if (++i > nprec) break;
    each(i, PrecipitateView(w, p));
  }
}

}  // namespace

// The first argument is a record address, not a position in the list, and it is used without a
// check.
void sppind(i64 precipitate, i64 phase, Ws w) { PrecipitateView(w, precipitate)[pprec::kPhase] = phase; }
void spcind(i64 precipitate, i64 set, Ws w) { PrecipitateView(w, precipitate)[pprec::kSet] = set; }

void sppind_list(i64 root, const i64* phases, Ws w) {
  // Positions start at 1 and C arrays at 0, hence the index i - 1: the first record takes
  // phases[0].
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { p[pprec::kPhase] = phases[i - 1]; });
}
void gppind(i64 root, i64* phases, Ws w) {
  // Entries past the last record visited keep what the caller had in them.
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { phases[i - 1] = p[pprec::kPhase]; });
}
void spcind_list(i64 root, const i64* sets, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { p[pprec::kSet] = sets[i - 1]; });
}
void gpcind(i64 root, i64* sets, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { sets[i - 1] = p[pprec::kSet]; });
}
void smmrad(i64 root, const double* a, const double* b, Ws w) {
  // The two arrays run in parallel: position 2 puts a[1] and b[1] into the same record.
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) {
    p[pprec::kRadiusPairFirst] = a[i - 1];
    p[pprec::kRadiusPairSecond] = b[i - 1];
  });
}
void gmmrad(i64 root, double* a, double* b, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) {
    a[i - 1] = p[pprec::kRadiusPairFirst];
    b[i - 1] = p[pprec::kRadiusPairSecond];
  });
}
void snuc(i64 root, const i64* models, Ws w) {
  // Values go by position here, whereas snucmod writes the same word by matching the phase.
  each_precipitate(root, w,
                   [&](i64 i, const PrecipitateView& p) { p[pprec::kNucleationFlag] = models[i - 1]; });
}
void snode(i64 root, const i64* values, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { p[pprec::kNode] = values[i - 1]; });
}
void stypg(i64 root, const i64* values, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { p[pprec::kGridKind] = values[i - 1]; });
}
void sdelta(i64 root, const double* values, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) { p[pprec::kDelta] = values[i - 1]; });
}
void snumsc(i64 root, const i64* counts, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) {
    // The count belongs to a state record that the precipitate points to. Without such a record
    // the value is skipped, but its position is still used up, so later counts stay lined up with
    // their precipitates.
    const i64 state = p[pprec::kLastStartState];
    if (state > 0) StateView(w, state)[pstate::kSizeClassCount] = counts[i - 1];
  });
}
void ssurfe(i64 root, const double* values, Ws w) {
  each_precipitate(root, w, [&](i64 i, const PrecipitateView& p) {
    // The precipitate's own address is viewed through the general view, so gsurf1 called with that
    // address reads back this value.
    AnyPrecipitationView(w, p.address())[pany::kSurf] = values[i - 1];
  });
}

void snucmod(i64 root, const i64* phases, i64 n, const std::string* names, Ws w) {
  i64 from = RootView(w, root)[proot::kFirstPrecipitate];
  for (i64 i = 0; i < n; ++i) {
    // Forward from the record found for the previous name.
    i64 found = 0;
    // The search starts at the previous match itself, so the same phase twice in a row finds the
    // same record again. It does not go back: with phases 3, 5, 7 in the chain, asking for 7 and
    // then 3 fails on the second name. Unlike the list accessors, it is not bounded by the stored
    // precipitate count.
    for (const i64 p : chain<PrecipitateRecord>(w, from)) {
      if (PrecipitateView(w, p)[pprec::kPhase] == phases[i]) {
        found = p;
        break;
      }
    }
    // One phase that is not found ends the whole call without an error. Names before it keep their
    // effect, and names after it are not looked at.
    if (found == 0) return;
    from = found;
    // Upper case lets the comparisons below accept a name in either case.
    std::string name = to_upper(names[i]);
    i64 length = static_cast<i64>(name.size());
    cpsstr(name, length);
    // The length is read again after cpsstr; raising a negative one to 0 keeps the cast from
    // wrapping to a huge size.
    const std::string_view text =
        std::string_view(name).substr(0, static_cast<std::size_t>(std::max<i64>(length, 0)));
    // Just the leading characters count, so a longer word beginning with NONE matches too. A name
    // that fits neither test leaves the flag as it was, yet the search still moves on to its
    // record.
    if (text.substr(0, 4) == "NONE") PrecipitateView(w, found)[pprec::kNucleationFlag] = 0;
    if (text.substr(0, 8) == "STANDARD") PrecipitateView(w, found)[pprec::kNucleationFlag] = 1;
  }
}

// Record-based accessors: the first argument is not read.
void snuc1(i64, i64 r, i64 v, Ws w) { AnyPrecipitationView(w, r)[pany::kNuc] = v; }
void snode1(i64, i64 r, i64 v, Ws w) { AnyPrecipitationView(w, r)[pany::kNode] = v; }
void stypg1(i64, i64 r, i64 v, Ws w) { AnyPrecipitationView(w, r)[pany::kTypg] = v; }
i64 gtypg1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kTypg]; }
// Both halves of the pair are written together; gmmra1 reads them back in the same order.
void smmra1(i64, i64 r, double a, double b, Ws w) {
  AnyPrecipitationView(w, r)[pany::kMmraFirst] = a;
  AnyPrecipitationView(w, r)[pany::kMmraSecond] = b;
}
void gmmra1(i64, i64 r, double& a, double& b, Ws w) {
  a = AnyPrecipitationView(w, r)[pany::kMmraFirst];
  b = AnyPrecipitationView(w, r)[pany::kMmraSecond];
}
void smpr1(i64, i64 r, double v, Ws w) { AnyPrecipitationView(w, r)[pany::kMpr] = v; }
double gmpr1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kMpr]; }
void sstd1(i64, i64 r, double v, Ws w) { AnyPrecipitationView(w, r)[pany::kStd] = v; }
double gstd1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kStd]; }
// This pair takes no workspace argument and uses the module's current one, so the address must
// belong to that workspace.
void scrr1(i64, i64 r, double v) { AnyPrecipitationView(tkapid.workspace(), r)[pany::kCrr] = v; }
double gcrr1(i64, i64 r) { return AnyPrecipitationView(tkapid.workspace(), r)[pany::kCrr]; }
void svelc1(i64, i64 r, double v, Ws w) { AnyPrecipitationView(w, r)[pany::kVelc] = v; }
double gvelc1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kVelc]; }
void stypef(i64, i64 r, i64 v, Ws w) { AnyPrecipitationView(w, r)[pany::kTypef] = v; }
i64 gtypef(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kTypef]; }
void snovf(i64, i64 r, i64 v, Ws w) { AnyPrecipitationView(w, r)[pany::kNovf] = v; }
i64 gnovf(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kNovf]; }
// The address here is that of an element record, not of a record read through the general view.
i64 gzve1(i64, i64 element, Ws w) { return PrecipitationElementView(w, element)[pelem::kZeroVolume]; }
double gsurf1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kSurf]; }
i64 gmetp1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kMetp]; }
double gtimc1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kTimc]; }
double gdelt1(i64, i64 r, Ws w) { return AnyPrecipitationView(w, r)[pany::kDelt]; }
// This one expects the address of a time record.
double gvmmat(i64, i64 time_record, Ws w) { return TimeView(w, time_record)[ptime::kMatrixVolume]; }

// Accessors that store and return nothing.
void sintm(i64 /*model*/) {}
void stimc1() {}
void gvmpr1() {}
void gsizev() {}

}  // namespace vn
