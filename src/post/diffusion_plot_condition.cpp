// The plot-condition text of the diffusion post-processor's current
// diagram, which its plot page, its EXP files and the diagram export show
// above the diagram.
#include <algorithm>
#include <string>

#include "post/diffusion_plot_data.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Words of the plot-condition record: the kind, the number of values, room
// for 50 values, the region name.
constexpr i64 kKind = 0;
constexpr i64 kValueCount = 1;
constexpr i64 kFirstValue = 2;
constexpr i64 kValueRoom = 50;
constexpr i64 kRegion = 52;
constexpr i64 kRegionChars = 80;
constexpr std::size_t kValuesUpTo = 72;  // no value is added from here on
constexpr std::size_t kLongest = 79;

}  // namespace

std::string eight_digit_text(double v) {
  std::string field(40, ' ');
  i64 pos = 1;
  wrinum(field, pos, 8, 0, v);
  return field.substr(0, static_cast<std::size_t>(std::max<i64>(pos - 1, 0)));
}

void plctxt(std::string& text, Ws post) {
  const i64 pc = post[psth::kCurveLabels];
  std::string s;
  if (pc > 0) {
    const i64 kind = post[pc + kKind];
    const std::string region(trim_blanks(loadc(kRegionChars, post.at(pc + kRegion))));
    const auto values = [&] {
      const i64 n = std::clamp<i64>(post[pc + kValueCount], 0, kValueRoom);
      for (i64 k = 1; k <= n && s.size() < kValuesUpTo; ++k) {
        if (k > 1) s += ',';
        s += eight_digit_text(loadr1(post[pc + kFirstValue + k - 1]));
      }
    };
    switch (kind) {
      case 1:
        s = "TIME = ";
        values();
        break;
      case 2:
        s = "DISTANCE (GLOBAL) = ";
        values();
        break;
      case 3:
        s = concat({"DISTANCE (", region, ") = "});
        values();
        break;
      case 4: {
        const i64 side = post[pc + kFirstValue];
        const std::string quoted = concat({"\"", region, "\""});
        if (side == -1) s = concat({"LOWER INTERFACE OF REGION ", quoted});
        if (side == 1) s = concat({"UPPER INTERFACE OF REGION ", quoted});
        if (side == 0) s = concat({quoted, " INTERFACE OF SYSTEM"});
        break;
      }
      case 6:
        s = "TIE-LINES";
        break;
      default:
        break;
    }
  }
  if (text.empty()) return;
  s.resize(std::min({s.size(), kLongest, text.size() - 1}));
  s += '\0';
  copy_to_width(text, s);
}

}  // namespace vn
