// The plot page of DIRI and its plot format.
#include "post/post_commands.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

void lp3pd(std::string& /*line*/, i64& /*pos*/, i64& /*curves_ready*/, i64 /*kind*/,
           Ws /*rova3*/, Ws /*rez*/, Ws /*post*/, i64 /*capacity*/, double* /*x*/,
           double* /*y*/, double* /*z*/) {}

void lp3spf(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0) return;
  std::string file = loadc(kPostTextChars, post.at(p + plw::kPlotFile));
  double size = loadr(p + plw::kCharSize, post);
  pstspf(line, pos, post[p + plw::kDevice], file, post[p + plw::kFont], size);
  if (error_pending()) return;
  storc(kPostTextChars, post.at(p + plw::kPlotFile), file);
  storr(p + plw::kCharSize, post, size);
}

}  // namespace vn
