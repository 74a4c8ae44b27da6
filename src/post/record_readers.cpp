// Small readers of the post, REZ and store workspaces used by the diagram
// builders: manual axis limits, the phases of a stored line, the middle
// visible point of a curve and the binary-system test.
#include <string>

#include "post/post_records.hpp"
#include "post/rova3_post.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"

namespace vn {

namespace {

// The limits of the axis whose descriptor header word is `header`, when the
// axis scales manually.
void manual_limits(i64 header, double& low, double& high, Ws post) {
  const i64 axis = post[header];
  if (axis <= 0 || post[axis + paw::kScalingAuto] != 0) return;
  low = loadr(axis + paw::kMin, post);
  high = loadr(axis + paw::kMax, post);
}

// Statuses of a stored phase entry.
constexpr i64 kFixed = 2;
constexpr i64 kFixedNegated = 3;

}  // namespace

void np3ups(double& xmin, double& xmax, double& ymin, double& ymax, Ws post) {
  manual_limits(psth::kXAxis, xmin, xmax, post);
  manual_limits(psth::kYAxis, ymin, ymax, post);
}

void np3pth(i64 line, i64& nfixed, i64& nentered, std::vector<i64>& fixed_phases,
            std::vector<i64>& fixed_sets, std::vector<i64>& entered_phases,
            std::vector<i64>& entered_sets, Ws /*rova3*/, Ws /*rez*/, Ws store) {
  nfixed = 0;
  nentered = 0;
  fixed_phases.clear();
  fixed_sets.clear();
  entered_phases.clear();
  entered_sets.clear();
  const i64 record = rword(store, line, region::kFirstPoint);
  if (record == 0) return;
  for (const i64 entry : chain(store, rword(store, record, stored::kFirstPhase))) {
    const i64 phase = rword(store, entry, sphase::kPhase);
    const i64 set = rword(store, entry, sphase::kSet);
    const i64 status = rword(store, entry, sphase::kStatus);
    if (status == kFixed || status == kFixedNegated) {
      fixed_phases.push_back(status == kFixed ? phase : -phase);
      fixed_sets.push_back(set);
      ++nfixed;
    } else if (status > 0) {
      entered_phases.push_back(phase);
      entered_sets.push_back(set);
      ++nentered;
    }
  }
}

void npgpid(i64& result, const double* x, const double* y, i64 n, double xmin, double xmax,
            double ymin, double ymax) {
  i64 first = 0;
  i64 last = 0;
  for (i64 i = 1; i <= n; ++i) {
    const double xi = x[i - 1];
    const double yi = y[i - 1];
    if (!(xi >= xmin && xi <= xmax && yi >= ymin && yi <= ymax)) continue;  // NaN is outside
    if (first == 0) first = i;
    last = i;
  }
  result = (first + last) / 2;
}

bool is_binsystem(Ws rez) {
  const bool pending = error_pending();
  const i64 count = nel(rez);
  bool vacancy = false;
  if (count == 3) {
    std::string name(2, ' ');
    i64 index = 0;
    for (ffel(index, rez); index != kMissingInt && !error_pending(); fnel(index, rez)) {
      gselb(name, index, rez);
      if (name.rfind("VA", 0) == 0) vacancy = true;
    }
  }
  // An error raised by the walk is not the caller's.
  if (!pending && error_pending()) reserr();
  return count == 2 || (count == 3 && vacancy);
}

}  // namespace vn
