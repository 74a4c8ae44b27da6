// The stop of the checked build when a word index falls outside a workspace.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/types.hpp"

namespace vn {

void word_outside_workspace(std::string_view what, i64 word, i64 index, i64 size) {
  if (what == "workspace") {
    std::fprintf(stderr, "VN: workspace word %lld is outside the workspace of %lld words\n",
                 static_cast<long long>(index), static_cast<long long>(size));
  } else {
    std::fprintf(stderr,
                 "VN: word %lld of the %.*s (workspace word %lld) is outside the workspace of "
                 "%lld words\n",
                 static_cast<long long>(word), static_cast<int>(what.size()), what.data(),
                 static_cast<long long>(index), static_cast<long long>(size));
  }
  std::fflush(stderr);
  std::abort();
}

}  // namespace vn
