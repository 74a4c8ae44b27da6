// Loading the newest stored state of a result file (or of the TTT file)
// back into the precipitation workspace: the last stored image is read into
// a scratch copy and checked, taken over, compacted to its newest time
// record, and the file's first ROVA-3 and REZ workspaces are read with it.
#include <algorithm>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/results.hpp"
#include "rez/data/loaded_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

constexpr i64 kRova3List = 1;
constexpr i64 kRezList = 2;
constexpr i64 kBadImage = 1640;

// Every record that a load, its compaction and the next save reach lies
// inside the workspace: the root and condition records, the precipitate
// and class records, every time record with the first class's state, and
// the newest record's class states, size classes, stress-strain state and
// grain records. A damaged image is refused before any of it is used.
class ImageCheck {
 public:
  explicit ImageCheck(Ws image) : w_(image), size_(image.size() > 0 ? image.size() : kPrecipitationWords) {}

  bool holds_records() const {
    const i64 root = w_[kRootWord];
    if (!inside<RootRecord>(root)) return false;
    const RootView r(w_, root);
    if (!inside<PrecipitationConditionRecord>(r[proot::kCondition])) return false;
    const PrecipitationConditionView cond(w_, r[proot::kCondition]);
    const i64 precipitates = cond[pcond::kPrecipitates];
    if (precipitates < 0 || precipitates > size_ / PrecipitateRecord::kWords) return false;
    i64 seen = 0;
    for (const i64 p : chain<PrecipitateRecord>(w_, r[proot::kFirstPrecipitate])) {
      if (seen >= precipitates) break;
      if (!inside<PrecipitateRecord>(p)) return false;
      ++seen;
    }
    const i64 classes = getnsize(root, w_);
    if (classes < 0 || classes > size_ / ClassRecord::kWords) return false;
    seen = 0;
    for (const i64 k : chain<ClassRecord>(w_, r[proot::kFirstClass])) {
      if (seen >= classes) break;
      if (!inside<ClassRecord>(k)) return false;
      ++seen;
    }
    for (const auto word : {pcond::kFirstTime, pcond::kNewestTime, pcond::kHighWater}) {
      if (!optional_inside(cond[word], 1)) return false;
    }
    if (!optional_inside(r[proot::kStartTime], TimeRecord::kWords) ||
        !optional_inside(r[proot::kFirstStartState], ClassState::kWords)) {
      return false;
    }
    // Every time record along word 1, with the first class's state along
    // its copy link as the saves walk them, each checked before it is read.
    i64 t = r[proot::kStartTime];
    i64 l = r[proot::kFirstStartState];
    for (i64 visit = 0; t > 0; ++visit) {
      if (visit > size_ / TimeRecord::kWords || !inside<TimeRecord>(t)) return false;
      if (l > 0) {
        if (!inside<ClassState>(l)) return false;
        l = StateView(w_, l)[pstate::kNewerCopy];
      }
      t = TimeView(w_, t)[ptime::kNext];
    }
    return newest_state_fits(cond[pcond::kNewestState], classes);
  }

 private:
  template <class Kind>
  bool inside(i64 a) const {
    return a >= 1 && a + Kind::kWords - 1 <= size_;
  }
  // An empty link (0) or a record of `words` words inside the workspace.
  bool optional_inside(i64 a, i64 words) const {
    return a == 0 || (a >= 1 && a + words - 1 <= size_);
  }

  bool newest_state_fits(i64 first, i64 classes) const {
    if (first == 0) return true;
    i64 seen = 0;
    for (const i64 l : chain<ClassState>(w_, first)) {
      if (seen >= classes) break;
      if (!inside<ClassState>(l)) return false;
      ++seen;
      const StateView v(w_, l);
      if (!inside<ClassRecord>(v[pstate::kClass]) || !inside<TimeRecord>(v[pstate::kTimeRecord])) return false;
      const i64 n = v[pstate::kSizeClassCount];
      if (n > size_ / SizeClass::kWords) return false;
      i64 walked = 0;
      for (const i64 y : chain<SizeClass>(w_, v[pstate::kFirstSizeClass])) {
        if (walked >= n) break;
        if (!inside<SizeClass>(y)) return false;
        ++walked;
      }
    }
    const TimeView t(w_, StateView(w_, first)[pstate::kTimeRecord]);
    if (!optional_inside(t[ptime::kStressState], StressStrainState::kWords)) return false;
    return grains_fit(t[ptime::kFirstGrain], t[ptime::kGrainCount]) &&
           grains_fit(t[ptime::kFirstRecrystallised], t[ptime::kRecrystallisedCount]);
  }

  bool grains_fit(i64 first, i64 n) const {
    if (n > size_ / GrainList::kWords) return false;
    i64 walked = 0;
    for (const i64 g : chain<GrainList>(w_, first)) {
      if (walked >= n) break;
      if (!inside<GrainList>(g)) return false;
      ++walked;
    }
    return true;
  }

  Ws w_;
  i64 size_;
};

using Reader = void (*)(i64& mode, Ws w, i64& entry);
using Opener = void (*)();

// The last stored image of the file into w, when the file has one and it
// passes the check; a refused image sets the error and leaves w as it was.
void load_last_image(Reader read, Ws w) {
  std::vector<i64> copy(static_cast<std::size_t>(kPrecipitationWords), 0);
  const Ws scratch(copy.data(), kPrecipitationWords);
  i64 mode = 0;
  i64 entry = 0;
  bool loaded = false;
  read(mode, scratch, entry);
  while (mode == 1) {
    loaded = true;
    read(mode, scratch, entry);
  }
  if (mode == kReadFailed) {
    // A file cut short holds fewer records than it says: its last image
    // is not the newest state.
    st2err(kBadImage, "TKLOAD", "RESULT FILE CUT SHORT OR DAMAGED");
    return;
  }
  if (!loaded) return;
  if (!ImageCheck(scratch).holds_records()) {
    st2err(kBadImage, "TKLOAD", "STORED WORKSPACE HAS RECORDS OUTSIDE THE WORKSPACE");
    return;
  }
  std::copy(copy.begin(), copy.end(), w.data());
}

void no_state() { write_list(output_unit(), {"ERROR IN TKLOAD, NO LPL LIST IN LPRADR !"}); }

void load(Reader read, Opener open_file, Ws rova3, Ws rez, Ws w) {
  load_last_image(read, w);
  if (error_pending()) return;
  if (!ImageCheck(w).holds_records()) {
    no_state();
    return;
  }
  const i64 root = w[kRootWord];
  i64 state = condition_of(root, w)[pcond::kNewestState];
  if (state == 0) {
    no_state();
    return;
  }
  tkmove(root, state, w);
  if (error_pending()) return;
  tkguipipe.time.store(TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime]);

  open_file();
  const i64 unit = tkwfil.unit;
  i64 mode = 0;
  i64 entry = 0;
  i64 flag = 0;
  if (!error_pending())
    fsread(unit, kRova3List, mode, entry, flag, rova3[freelist::kWorkspaceSize], rova3);
  if (!error_pending()) {
    mode = 0;
    fsread(unit, kRezList, mode, entry, flag, rez[freelist::kWorkspaceSize], rez);
  }
  if (!error_pending()) rez_workspace_was_loaded(unit, kRezList, rez);
  unit_close(unit);
  if (error_pending()) {
    no_state();
    return;
  }
  tkwfil.written = 1;
}

}  // namespace

void tkload(Ws rova3, Ws rez, Ws w) { load(tkread, tkopen, rova3, rez, w); }

void tklodttt(Ws rova3, Ws rez, Ws w) { load(tkrdttt, tttopen, rova3, rez, w); }

void load_newest_ttt_image(Ws w) { load_last_image(tkrdttt, w); }

}  // namespace vn
