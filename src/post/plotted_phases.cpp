// The phases suspended in plots: a list of at most ten phases with their
// composition sets, whose curves the next plots leave out; the front-end
// plot driver copies it into the plot record it sends.
#include <algorithm>
#include <string>

#include "post/post.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kMostSuspended = 10;

bool same_entry(i64 e, i64 phase, i64 set) {
  return qsusph.phase(e) == phase && qsusph.composition_set(e) == set;
}

}  // namespace

void getphn(std::string& line, i64& pos, i64& phase, i64& set, std::string& /*scratch*/, Ws rez) {
  std::string answer(kPostTextChars, ' ');
  gparc("PHASE NAME: ", line, pos, 1, answer, kMissingText, filhlp);
  if (error_pending()) return;
  std::string name(trim_blanks(answer));
  set = 0;
  if (const std::size_t hash = name.find('#'); hash != std::string::npos) {
    i64 at = static_cast<i64>(hash) + 2;
    getint(name, at, set);
    if (error_pending()) return;
    name.resize(hash);
    gspha(name, phase, rez);
    return;
  }
  gspha(name, phase, rez);
  if (error_pending()) return;
  const i64 sets = nocs(phase, rez);
  if (error_pending()) return;
  if (sets <= 1) return;
  gparid("COMPOSITION SET ", line, pos, set, 1, filhlp);
  if (error_pending()) return;
  if (set > sets) st2err(1234, "LP3SPP", "NO SUCH COMPOSITION SET");
}

void lp3spp(std::string& line, i64& pos, i64& curves_ready, Ws /*post*/, Ws /*rova3*/, Ws rez) {
  const i64 count = std::clamp<i64>(qsusph.count, 0, kMostSuspended);
  if (count >= kMostSuspended) {
    st2err(1234, "LPOSTP", "TOO MANY PHASES ALREADY SUSPENDED");
    return;
  }
  i64 phase = 0, set = 0;
  std::string scratch(kPostTextChars, ' ');
  getphn(line, pos, phase, set, scratch, rez);
  if (error_pending()) return;
  for (i64 e = 1; e <= count; ++e) {
    if (same_entry(e, phase, set)) {
      st2err(1234, "LPOSTP", "PHASE ALREADY SUSPENDED");
      return;
    }
  }
  qsusph.count = count + 1;
  qsusph.phase(count + 1) = phase;
  qsusph.composition_set(count + 1) = set;
  curves_ready = 0;
}

void lp3rpp(std::string& line, i64& pos, i64& curves_ready, Ws /*post*/, Ws /*rova3*/, Ws rez) {
  const i64 count = std::clamp<i64>(qsusph.count, 0, kMostSuspended);
  if (count == 0) {
    st2err(1234, "LPOSTP", "NO PHASES SUSPENDED IN PLOT");
    return;
  }
  i64 phase = 0, set = 0;
  std::string scratch(kPostTextChars, ' ');
  getphn(line, pos, phase, set, scratch, rez);
  if (error_pending()) return;
  for (i64 e = 1; e <= count; ++e) {
    if (!same_entry(e, phase, set)) continue;
    for (i64 k = e; k < count; ++k) {
      qsusph.phase(k) = qsusph.phase(k + 1);
      qsusph.composition_set(k) = qsusph.composition_set(k + 1);
    }
    qsusph.phase(count) = 0;
    qsusph.composition_set(count) = 0;
    qsusph.count = count - 1;
    curves_ready = 0;
    return;
  }
  st2err(1234, "LPOSTP", "PHASE NOT SUSPENDED IN PLOT");
}

}  // namespace vn
