// The in-memory plot recorder in its least form. The diagram export builds
// an in-memory plot for a graphical host; until it does, no plot root
// exists and a recorder call keeps nothing. An observer set by a test sees
// every call as it comes.
#include "post/drawing_layer.hpp"
#include "post/rova3_post.hpp"

namespace vn {

namespace {
PostgexpObserver recorder_observer = nullptr;
}  // namespace

PostgexpObserver set_postgexp_observer(PostgexpObserver observer) {
  const PostgexpObserver before = recorder_observer;
  recorder_observer = observer;
  return before;
}

void postgexp(i64& n, const double* x, const double* y, const i64* move, const i64* symbol,
              i64 function_flag, const char* text, const i64* colour, const i64* line_type,
              const i64* font, const double* char_height, const double* symbol_size,
              const i64* clip, const i64* normalised, const i64* placement, i64 text_length) {
  if (recorder_observer != nullptr && n > 0)
    recorder_observer(PostgexpCall{n, x, y, move, symbol, function_flag, text, colour, line_type,
                                   font, char_height, symbol_size, clip, normalised, placement,
                                   text_length});
  // No in-memory plot root: nothing is kept.
}

bool is_nearly_same(double a, double b, double) { return a == b; }

}  // namespace vn
