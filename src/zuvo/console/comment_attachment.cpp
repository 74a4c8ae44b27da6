#include "zuvo/console/comment_attachment.hpp"

#include <algorithm>

#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

void attach_comment_buffer(Ws rova3, bool workspace_fallback) {
  Rova3ConsoleState& st = rova3_console_state();
  if (st.ipopcom < 2) return;
  // The count word says how many characters follow: the used part of the
  // buffer and one blank, never more than the buffer holds.
  const i64 count = std::min(st.ipopcom, static_cast<i64>(st.popcom.size()));
  i64 owner = iqpreq(rova3);
  if (owner == 0) {
    reserr();
    if (!workspace_fallback) {
      st.ipopcom = 1;
      std::fill(st.popcom.begin(), st.popcom.end(), ' ');
      return;
    }
    // Word 2 of a record at this index is the workspace's own comment word.
    owner = r3h::kWorkspaceComment - eqw::kComment;
  }
  i64 record = 0;
  wtake(record, count / 8 + 2, rova3);
  if (error_pending()) {
    reserr();
  } else {
    rova3[record] = count;
    storc(count, rova3.at(record + txtw::kText), st.popcom);
    rova3[owner + eqw::kComment] = record;
  }
  st.ipopcom = 1;
  std::fill(st.popcom.begin(), st.popcom.end(), ' ');
}

}  // namespace vn
