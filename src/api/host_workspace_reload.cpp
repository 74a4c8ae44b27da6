#include "api/host_workspace_reload.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "api/host_conventions.hpp"
#include "api/host_workspace_files.hpp"
#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/post/post_processor_services.hpp"
#include "plot/diffusion_store_file.hpp"
#include "plot/suspended_phases.hpp"
#include "post/diffusion_outside_services.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "bridge/consistency_checks.hpp"
#include "bridge/state_mirroring.hpp"

namespace vn {

namespace {

// Header words and plot-settings words of the DIRI work area read here.
constexpr i64 kPlotSettingsWord = 12;
constexpr i64 kRova3FileWord = 95;  // 256 characters packed, "NONE" for none
constexpr i64 kFileChars = 256;
constexpr i64 kScheilWord = 127;
constexpr i64 kPlottedPhasesWord = 128;  // a count, 10 entries, 10 parallel entries
constexpr i64 kPlottedPhaseSlots = 10;
constexpr i64 kAxisCountWord = 149;
constexpr i64 kCellWord = 150;

// Header and main-record words of the diffusion workspace read here.
constexpr i64 kFirstTimeStepWord = 10;
constexpr i64 kMainRecordWord = 14;
constexpr i64 kStoreFileWord = 20;  // 256 characters packed
constexpr i64 kCurrentTimeStepWord = 59;

struct Sizes {
  i64 given;
  i64 wanted;
  i64 code;
};

// A record at index r whose words up to `last` lie inside a workspace of
// n words.
bool fits(i64 r, i64 last, i64 n) { return r >= 1 && r <= n - last; }

bool refuse(std::string_view what) {
  st1err(6665, "cfupws", concat({"Record out of range in array: ", what}));
  return false;
}

// The host's words are checked before any of them is used: the ROVA-3
// records, the plot-settings record and what mode 1 and mode 2 read through
// it and through the diffusion workspace's header.
bool host_words_fit(i64 mode, const i64* diri, const i64* rova3, const i64* diffusion) {
  // The current equilibrium's records are followed after the copy (its
  // temperature and pressure are handed to the Gibbs energy system).
  if (!rova3_records_fit(Ws(const_cast<i64*>(rova3)), kRova3Words)) return refuse("ROVA-3 records");
  const i64 settings = diri[kPlotSettingsWord - 1];
  if (settings != 0 && !fits(settings, kCellWord, kDiriWords)) return refuse("plot settings");
  if (mode == 1 && settings != 0) {
    const i64 count = diri[settings + kPlottedPhasesWord - 1];
    if (count < 0 || count > kPlottedPhaseSlots) return refuse("plotted phases");
  }
  if (mode == 2) {
    if (!fits(diffusion[kMainRecordWord - 1], kCurrentTimeStepWord, kDiffusionWords)) {
      return refuse("main record");
    }
    if (!fits(diffusion[kFirstTimeStepWord - 1], 2, kDiffusionWords)) {
      return refuse("time step");
    }
  }
  return true;
}

void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

void take_rova3_results(Ws diri) {
  const i64 settings = diri[kPlotSettingsWord];
  if (settings != 0) {
    const i64 count = diri[settings + kPlottedPhasesWord];
    qsusph.count = count;
    for (i64 k = 1; k <= count; ++k) {
      qsusph.phase(k) = diri[settings + kPlottedPhasesWord + k];
      qsusph.composition_set(k) = diri[settings + kPlottedPhasesWord + kPlottedPhaseSlots + k];
    }
  }
  dpfini(kDiffusionWords, host::diffusion());
  if (settings == 0) return;
  qispax.count = diri[settings + kAxisCountWord];
  if (diri[settings + kScheilWord] == 1) cscheil.scheil_on = kTrue;
  const std::string file = loadc(kFileChars, diri.at(settings + kRova3FileWord));
  if (file.starts_with("NONE")) return;
  report_and_clear();
  cfrp3f(file);
  report_and_clear();
}

void take_diffusion_results(Ws diri) {
  const Ws d = host::diffusion();
  const i64 main = d[kMainRecordWord];
  const i64 first_step = d[kFirstTimeStepWord];
  vokfil.store_file = loadc(kFileChars, d.at(main + kStoreFileWord));
  updrnt(d);
  const i64 settings = diri[kPlotSettingsWord];
  const i64 cell = settings == 0 ? 1 : std::max<i64>(diri[settings + kCellWord], 1);
  regtbl.cell = cell;
  pstcel.cell = cell;
  pstcel.cell_record = d[first_step + tsrec::kFirstCell];
  d[main + kCurrentTimeStepWord] = first_step;
  std::string answer = fixed_width(std::to_string(cell), 80);
  i64 pos = 0;
  dselcp(answer, pos, first_step, pstcel.cell_record, pstcel.cell, d);
  dcgsph.phase_key = 0;
}

// The Java side's state, its caches, the phase caches, the ghost phase and
// the agreement of the two Gibbs energy systems; the first error stays.
void bring_derived_state_up_to_date(const i64* java_state) {
  const Ws g = host::rez();
  if (java_state != nullptr) {
    const i64 words = java_state[1];
    setstatefromworkspace(
        std::span<const i64>(java_state, static_cast<std::size_t>(std::max<i64>(words, 0))));
    if (error_pending()) return;
  }
  java_invalidate_caches();
  if (error_pending()) return;
  deldpst();
  deallocateglobalgridwrapper();
  if (error_pending()) return;
  init_ghost_phase_index(g);
  if (error_pending()) return;
  rez_consistency(g);
  if (error_pending()) return;
  // The Gibbs energy system works at the temperature and pressure of the
  // reloaded current equilibrium, as after reading a workspace file:
  // values read before the next calculation are those of that state.
  const Ws w = host::rova3();
  if (w[r3h::kCurrent] != 0) qtpini(w[r3h::kCurrent], w, g);
}

}  // namespace

i64 cfupws(i64 mode, const i64* diri, i64 diri_size, const i64* rova3, i64 rova3_size,
           const i64* diffusion, i64 diffusion_size, const i64* rez, i64 rez_size,
           const i64* java_state) {
  for (const Sizes& s : {Sizes{diri_size, kDiriWords, 6661}, Sizes{rova3_size, kRova3Words, 6662},
                         Sizes{diffusion_size, kDiffusionWords, 6663},
                         Sizes{rez_size, kRezWords, 6664}}) {
    if (s.given != s.wanted) {
      st1err(s.code, "cfupws", "Wrong size of array");
      return s.code;
    }
  }
  if (diri == nullptr || rova3 == nullptr || diffusion == nullptr || rez == nullptr) {
    st1err(6665, "cfupws", "Record out of range in array: no array");
    return 6665;
  }
  if (!host_words_fit(mode, diri, rova3, diffusion)) return host::result();

  const Ws post = pstwrk();
  std::copy_n(diri, kDiriWords, post.data());
  cscheil.scheil_on = 0;
  if (mode == 1) take_rova3_results(post);
  std::copy_n(rova3, kRova3Words, host::rova3().data());
  if (mode == 2) {
    std::copy_n(diffusion, kDiffusionWords, host::diffusion().data());
    take_diffusion_results(post);
  }
  const Ws g = host::rez();
  std::copy_n(rez, kRezWords, g.data());
  g[rezh::kChangeCounter] += 1;
  {
    // An error of the diffusion results stays the one the host gets, but
    // the derived state is still brought up to date for the new words.
    const KeepPendingError earlier;
    bring_derived_state_up_to_date(java_state);
  }
  return host::result();
}

}  // namespace vn
