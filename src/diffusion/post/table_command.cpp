/*
 * Prints the columns of a table symbol against the independent variable by borrowing the diagram's
 * X and Y axis records. tabulate checks the table and the plot condition, saves both axes in a
 * KeptAxes, lets set_axes overwrite them, and has pstlcp collect and write the rows below the
 * header. The saved axes return when tabulate ends, and valid is left at 0 because the collected
 * data belong to the table.
 */
#include "diffusion/post/table_command.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "diffusion/post/curve_output.hpp"
#include "diffusion/post/output_file_question.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/symbols.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kTimeIndependent = 1;
constexpr i64 kGlobalIndependent = 2;
constexpr i64 kGlobalDistance = 1;
constexpr i64 kDistanceInRegion = -1;
constexpr std::size_t kRegionNameChars = 16;
constexpr std::size_t kColumnField = 18;
constexpr std::size_t kFirstColumn = 19;  // column 20, from 0
constexpr std::size_t kHeaderChars = 512;

// Any kind other than time or global distance counts as a distance in a region; tabulate has
// already refused kind 0.
std::string independent_text(Ws post) {
  const i64 c = post[psth::kCurveLabels];
  const i64 kind = post[c + pcond::kIndependent];
  if (kind == kTimeIndependent) return "TIME";
  if (kind == kGlobalIndependent) return "GLOBAL DISTANCE";
  std::string region(trim_blanks(loadc(pcond::kRegionChars, post.at(c + pcond::kRegion))));
  return concat({"DISTANCE IN REGION ", region.substr(0, std::min(region.size(), kRegionNameChars))});
}

// The Y axis runs along the independent variable, the X axis over every
// column of the table.
void set_axes(Ws post, i64 record) {
  const i64 c = post[psth::kCurveLabels];
  const i64 ya = post[psth::kYAxis], xa = post[psth::kXAxis];
  const i64 kind = post[c + pcond::kIndependent];
  post[ya + paw::kInUse] = 0;
  // Cleared first, since descriptor words of the diagram's own variable would otherwise still
  // qualify the new one.
  for (i64 k = 1; k <= stvdesc::kWords; ++k) post[ya + dpaxis::kDescriptor + k] = 0;
  if (kind == kTimeIndependent) {
    post[ya + paw::kVariableCode] = ppvar::kTime;
  } else {
    post[ya + paw::kVariableCode] = ppvar::kDistance;
    post[ya + dpaxis::kDescriptor + ppdesc::kRegion] =
        kind == kGlobalIndependent ? kGlobalDistance : kDistanceInRegion;
  }
  post[xa + paw::kVariableCode] = post[record + symrec::kCode];
  for (i64 k = 1; k <= stvdesc::kWords; ++k) post[xa + dpaxis::kDescriptor + k] = 0;
  // The record address goes along with the code, so that the table's arguments can be reached
  // without a search by name.
  post[xa + dpaxis::kDescriptor + ppdesc::kSymbolRecord] = record;
  i64& bits = post[xa + dpaxis::kColumnBits];
  // setb only adds bits, so the diagram's earlier column choice has to go first. A table of three
  // variables ends with bits 1, 2 and 3 set.
  bits = 0;
  const i64 count = std::min<i64>(post[record + symrec::kArguments], symrec::kMostArguments);
  for (i64 j = 1; j <= count; ++j) setb(j, &bits);
}

void header(i64 unit, Ws post, i64 record, std::string_view name) {
  unit_write_line(unit, "");
  unit_write_line(unit, concat({" TABLE: ", name}));
  unit_write_line(unit, "");
  unit_write_line(unit, concat({"  col-0 = ", independent_text(post)}));
  unit_write_line(unit, "");
  std::string columns(kHeaderChars, ' ');
  columns.replace(0, 7, "  col-0");
  const i64 count = std::min<i64>(post[record + symrec::kArguments], symrec::kMostArguments);
  for (i64 k = 1; k <= count; ++k) {
    std::string expression(
        trim_blanks(loadc(symrec::kArgumentTextChars, post.at(record + symrec::argument_text(k)))));
    // The title is "k=" and the expression, whole as long as it leaves a
    // blank before the next column's title.
    std::string field = concat({fmt_i(k, 0), "=", expression});
    field.resize(std::min(field.size(), kColumnField - 1));
    // Titles start 18 characters apart: column 1 at offset 19, column 2 at 37, column 15 at 271.
    // The last one ends by 288, well inside the 512 characters.
    const std::size_t at = kFirstColumn + static_cast<std::size_t>(k - 1) * kColumnField;
    if (at + field.size() <= columns.size()) columns.replace(at, field.size(), field);
  }
  wrice(unit, table_right_margin(unit), trim_blanks(std::string_view(columns).substr(1)));
}

// The X and Y axis records as they were before TABULATE set them, put
// back on every way out: the table's axes are its own, not the diagram's.
class KeptAxes {
 public:
  explicit KeptAxes(Ws post) : post_(post) {
    for (const i64 header : {psth::kXAxis, psth::kYAxis}) {
      const i64 a = post_[header];
      // Copies all words of the axis record, together with its address for the way back.
      records_.emplace_back(a, std::vector<i64>(post_.at(a), post_.at(a) + paw::kSize));
    }
  }
  ~KeptAxes() {
    for (const auto& [a, words] : records_) std::copy(words.begin(), words.end(), post_.at(a));
  }
  // A copy would write the saved words back a second time, over whatever had been set in between.
  KeptAxes(const KeptAxes&) = delete;
  KeptAxes& operator=(const KeptAxes&) = delete;

 private:
  Ws post_;
  std::vector<std::pair<i64, std::vector<i64>>> records_;
};

}  // namespace

void tabulate(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch,
              i64& valid) {
  std::string answer(256, ' ');
  gparc("Name :", line, pos, 1, answer, "", nohelp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  const i64 record = name.empty() ? 0 : iqrfnc(name, post);
  // Only a table has root -1, so the name of a function is also answered with "NO SUCH TABLE".
  if (record <= 0 || post[record + symrec::kRoot] != -1) {
    st2err(1000, "VOKPST", "NO SUCH TABLE");
    return;
  }
  const i64 c = post[psth::kCurveLabels];
  // The address is tested first because the tests after it read words relative to c.
  if (c <= 0 || post[c + pcond::kIndependent] == 0) {
    st2err(3009, "VOKPST", "INDEPENDENT VARIABLE NOT SET");
    return;
  }
  if (post[c + pcond::kKind] == 0) {
    st2err(3011, "VOKPST", "PLOT CONDITION NOT SET");
    return;
  }
  // Must stand before set_axes, or it would save the table's axes. It lives to the end of the
  // method, so the return after a failed file question restores them as well.
  const KeptAxes kept(post);
  set_axes(post, record);
  i64 unit = 0;
  if (!open_post_output(line, pos, "Output file ", "tab", unit)) return;
  // Read from the record, since the answer may be only the beginning of the table's name.
  const std::string shown(trim_blanks(loadc(symrec::kNameChars, post.at(record + symrec::kName))));
  header(unit, post, record, shown);
  // Data collected for the diagram must not be taken for the table's.
  valid = 0;
  i64 mode = kCurveTableMode;
  pstlcp(post, diffusion, rez, rova3, scratch, mode, unit, valid);
  // The blocks now hold the table's curves: the diagram is collected
  // afresh for its own axes.
  valid = 0;
  // The output unit itself stays open for whatever is printed next.
  if (unit != output_unit()) unit_close(unit);
}

}  // namespace vn
