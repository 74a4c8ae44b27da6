/*
 * Turns the stored lines of a calculation into curves. A collecting pass (mode 0 for the diagram,
 * -3 for a table) loads the stored points, evaluates the axis variables into the X, Y and Z runs
 * and records point and column counts per block. Later passes draw, write, tabulate or search from
 * those runs and find a block only by its running number and offset, so they must meet the same
 * lines in the same order. The counts live in the post workspace, while marks, limits and previous
 * columns live in one static state; both outlast a call. The two entry points at the end wrap the
 * extraction, one restoring an evaluator flag, the other adding the sorted table.
 */
#include "post/curve_extraction.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/plot.hpp"
#include "post/axis_values.hpp"
#include "post/curve_labels.hpp"
#include "post/line_finder.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// One word per block for its signed point count, and a last word, at offset kMostBlocks, for the
// number of blocks collected.
constexpr i64 kBlockTableWords = psth::kMostBlocks + 1;
constexpr i64 kStoreList = 3;
constexpr i64 kDigits = 15;
constexpr i64 kProbeCode = 10;
constexpr i64 kFirstPhaseComponentCode = 101;
constexpr i64 kLastPhaseComponentCode = 119;
// Two values of the third axis differ when their difference exceeds this.
constexpr double kTolerance = 1e-36;

void fail(std::string_view message) { st2err(1234, "LP3TVA", message); }

bool scheil_result(Ws rova3) { return testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions)); }

// The condition records of the current equilibrium's five axes (0 for an
// unset axis) and the number that carry a condition.
i64 axis_conditions(Ws rova3, i64* conditions) {
  // The zeros come first so that a return of -1 also leaves defined values. -1 says there is no
  // axis list at all, 0 that there is one without conditions; walk_line opens a mark only for the
  // latter and for positive counts.
  for (int k = 0; k < 5; ++k) conditions[k] = 0;
  const i64 eq = rova3[r3h::kCurrent];
  const i64 list = eq > 0 ? rova3[eq + eqw::kAxes] : 0;
  if (list <= 0) return -1;
  const i64 table = rova3[list + axl::kTable];
  const i64 slots = std::min<i64>(rova3[list + axl::kSlots], axl::kMaxAxes);
  i64 count = 0;
  for (i64 s = 1; table > 0 && s <= slots; ++s) {
    const i64 a = rova3[table + s];
    // An empty slot is skipped but keeps its place, so conditions[2] belongs to the third slot
    // whether or not the first two are set.
    if (a <= 0) continue;
    conditions[s - 1] = rova3[a + axw::kCondition];
    if (conditions[s - 1] != 0) ++count;
  }
  return count;
}

// Two guards keep a damaged chain from running away: a record must lie inside the workspace before
// its words are read, and k allows no more steps than the workspace has words, which ends a
// circular chain.
void release_label_chain(Ws post) {
  const i64 size = post[psth::kSize];
  // By hand: a record's link is read only once it is known to lie inside the workspace.
  for (i64 r = post[psth::kLabelChain], k = 0; r > 0 && r + lrec::kLength < size && k < size; ++k) {
    // The link and the length are read before the release, since the record's words belong to the
    // workspace again afterwards. An error from wrels is cleared so that the rest of the chain is
    // still walked.
    const i64 next = post[r + lrec::kNext];
    const i64 words = post[r + lrec::kLength] / 4 + 5;
    if (words >= 2 && r + words <= size) wrels(r, words, post);
    reserr();
    r = next;
  }
  post[psth::kLabelChain] = 0;
}

// The column-count records of the post workspace: n + 1 words each.
struct CountRecords {
  // Words taken for the X, Y and Z records, kept here because the records themselves store only
  // the line count. 0 means there is nothing to give back.
  i64 sizes[3] = {0, 0, 0};
};
CountRecords& count_records() {
  static CountRecords records;
  return records;
}

// Header and size are cleared even where nothing was released, so a second call finds zeros and
// does nothing.
void release_count_records(Ws post) {
  CountRecords& r = count_records();
  const i64 headers[3] = {psth::kXColumnCounts, psth::kYColumnCounts, psth::kZColumnCounts};
  for (int k = 0; k < 3; ++k) {
    const i64 at = post[headers[k]];
    if (at > 0 && r.sizes[k] >= 2) wrels(at, r.sizes[k], post);
    post[headers[k]] = 0;
    r.sizes[k] = 0;
  }
}

// Takes the column-count records for n lines; false when the workspace is
// full.
bool take_count_records(Ws post, i64 n, bool z_defined) {
  // The old records go first, so a new collecting pass can reuse their space. With n below 1 the
  // headers stay 0, and column_count then answers 0 for any block.
  release_count_records(post);
  if (n < 1) return true;
  CountRecords& r = count_records();
  const i64 headers[3] = {psth::kXColumnCounts, psth::kYColumnCounts, psth::kZColumnCounts};
  for (int k = 0; k < (z_defined ? 3 : 2); ++k) {
    i64 at = 0;
    wtake(at, n + 1, post);
    // Records taken before the failure stay registered with their sizes, so the next
    // release_count_records gives them back.
    if (error_pending() || at <= 0) {
      reserr();
      return false;
    }
    post[headers[k]] = at;
    // Word 0 holds n and the entry for block k stands at word k: 3 lines take 4 words.
    r.sizes[k] = n + 1;
    post[at] = n;
  }
  return true;
}

// The text records of the post workspace (word 0 the length): replaced by
// one that holds `text`; false when the workspace is full.
bool store_text_record(Ws post, i64 header, std::string_view text) {
  static i64 sizes[3] = {0, 0, 0};
  // The subtraction needs the headers of the block text, the X column text and the Y column text
  // to be three consecutive words in that order.
  i64& size = sizes[header - psth::kBlockText];
  if (post[header] > 0 && size >= 2) wrels(post[header], size, post);
  post[header] = 0;
  size = 0;
  // One length word and the characters rounded up to whole words of eight: 10 characters give 1 +
  // 17 / 8 = 3 words. An empty text would give 1 and is raised to 2, which also satisfies the size
  // test of the next release.
  const i64 words = 1 + (static_cast<i64>(text.size()) + 7) / 8;
  i64 at = 0;
  wtake(at, std::max<i64>(words, 2), post);
  if (error_pending() || at <= 0) {
    reserr();
    return false;
  }
  size = std::max<i64>(words, 2);
  post[header] = at;
  post[at + textw::kLength] = static_cast<i64>(text.size());
  storc(static_cast<i64>(text.size()), post.at(at + textw::kChars), text);
  return true;
}

// Steps the columns of two axes together (X and Y, or all three): each
// list walked by lpnwcl; an exhausted list repeats its last column.
struct ColumnWalk {
  Ws post;
  i64 axes[3] = {0, 0, 0};
  i64 limits[3] = {0, 0, 0};
  i64 positions[3] = {0, 0, 0};
  i64 columns[3] = {0, 0, 0};
  int count = 2;

  // The first column is the size of the axis record's column word, whose sign is ignored. False
  // means there is not even a first combination, as for a block with 0 recorded columns.
  bool start() {
    for (int k = 0; k < count; ++k) {
      positions[k] = 0;
      columns[k] = std::abs(post[axes[k] + paw::kColumns]);
    }
    return inside();
  }
  // One column outside its limit ends the whole walk; the combination is not skipped in favour of
  // the next.
  bool inside() const {
    for (int k = 0; k < count; ++k)
      if (columns[k] < 1 || columns[k] > limits[k]) return false;
    return true;
  }
  bool next() {
    // `any` turns false only when no list moved in this step. With X fixed at column 1 and Y
    // listing 2 and 3, the pairs are (1,2) and (1,3), and then the walk ends.
    bool any = false;
    for (int k = 0; k < count; ++k) {
      i64 pos = positions[k], col = columns[k];
      lpnwcl(axes[k], paw::kColumns, pos, col, post);
      if (col == 0) continue;
      any = true;
      positions[k] = pos;
      columns[k] = col;
    }
    return any && inside();
  }
};

// The working state of one extraction call. Positions come in two forms: xnext, ynext and znext
// are 1-based places where the next value is written, while xoff, yoff and zoff count the values
// in front of the current block and are added straight to the array pointers.
struct Walk {
  Ws rova3, rez, store, post;
  i64 capacity = 0;
  double* x = nullptr;
  double* y = nullptr;
  double* z = nullptr;
  ExtractionCall& call;
  CurveExtractionState& st;
  i64 mode = 0;
  // Locations of the axis records in the post workspace, not values; 0 means there is no such
  // record.
  i64 xa = 0, ya = 0, za = 0;
  bool z_defined = false;
  bool logarithmic = false, triangular = false, clip3 = false;
  i64 label_option = 0;
  i64 tie_interval = 0;
  i64 block_table = 0;
  i64 blocks = 0;                  // blocks completed
  i64 xnext = 1, ynext = 1, znext = 1;  // next free value (1-based)
  i64 xoff = 0, yoff = 0, zoff = 0;     // output modes: runs of the next block
  i64 row_width = 0, row_counter = 0;
  i64 scheil_symbol = 0;
  i64 store_block = 1;
  i64 line_counter = 0;
  i64 label_counter = 0;
  i64 text_counter = 0;  // label texts shown on this plot
  i64 work = 0;
  i64 line_mark = 0;  // the mark (from 1) that the probe of this line sets; 0 none
  bool stop = false;  // the extraction ends (error pending)

  Walk(ExtractionCall& c, CurveExtractionState& s) : call(c), st(s) {}

  bool collecting() const { return mode == 0 || mode == -3; }
  // Mode 3 evaluates without collecting: it relies on the block table and column counts that an
  // earlier collecting pass left and does not rewrite them.
  bool evaluating() const { return mode == 0 || mode == -3 || mode == 3; }
  bool table_mode() const { return mode == -3 || mode == 3; }

  i64 x_columns_of(i64 k) const { return column_count(psth::kXColumnCounts, k); }
  i64 y_columns_of(i64 k) const { return column_count(psth::kYColumnCounts, k); }
  i64 z_columns_of(i64 k) const { return column_count(psth::kZColumnCounts, k); }
  // The entry keeps its sign, which is negative for an invariant line, so callers that need a
  // width take the absolute value. Any block without an entry has 0 columns.
  i64 column_count(i64 header, i64 k) const {
    const i64 at = post[header];
    if (at <= 0 || k < 1 || k > post[at]) return 0;
    return post[at + k];
  }
  // Block k is drawn dashed when the mark of its line says so.
  bool dashed(i64 k) const {
    if (k < 1 || k > psth::kMostBlocks) return false;
    // The lookup takes two steps, from block to mark and from mark to state, because blocks and
    // marks are numbered separately. Mark 0 stands for none and gives a solid line.
    const i64 m = st.block_marks[k - 1];
    return m >= 1 && m <= CurveExtractionState::kMarks && st.line_marks[m - 1] == -1;
  }
  // The sign carries information too: a negative count says that the third axis condition changed
  // along the line, which selects the invariant colour.
  i64 points_of(i64 k) const {
    if (block_table <= 0 || k < 1 || k > psth::kMostBlocks) return 0;
    return post[block_table + k - 1];
  }

  // Values of one point: false when the rest of the line is passed over
  // (or the extraction stops).
  bool point_values(i64 point, i64 naxl, i64& xcols, i64& ycols, i64& zcols, bool first_of_line,
                    i64& xstart, i64& ystart, i64& zstart);
  void probe(i64 axis);
  void line_header(i64 line);
  void output_block(i64 k, i64 line);
  void pair_output(i64 k, i64 n, i64 xcols, i64 ycols, i64 cx, i64 cy, bool dashed);
  void tie_lines(i64 n, i64 xcols, i64 ycols, i64 cx, i64 cy);
  void walk_buffer();
  void walk_line(i64 line);
  void draw_from_arrays();
  void data_ranges();
};

// Evaluates DGM for the phase named by one axis's indices. It runs when either axis has a probed
// code, while the phase itself comes from the axis handed in. A failure is cleared and leaves the
// stored value and the mark as they were.
void Walk::probe(i64 axis) {
  const i64 xcode = post[xa + paw::kVariableCode], ycode = post[ya + paw::kVariableCode];
  const auto probed = [](i64 code) {
    return code == kProbeCode || (code >= kFirstPhaseComponentCode && code <= kLastPhaseComponentCode);
  };
  if (!probed(xcode) && !probed(ycode)) return;
  const i64* ix = post.at(axis + paw::kIndices);
  // A phase is taken only when the third index is set; otherwise phase is 0 and the probe ends
  // below.
  const i64 phase = ix[2] != 0 ? ix[0] : 0;
  const i64 set = ix[2] != 0 ? ix[1] : ix[3];
  // A wildcard phase names no phase whose driving force could be probed.
  if (phase <= 0) return;
  std::string text(80, ' ');
  i64 pos = 1;
  // Set 0 is asked for as set 1.
  qphasw(phase, std::max<i64>(set, 1), text, pos, rova3, rez);
  double value = 0.0;
  if (!error_pending()) qgval(concat({"DGM(", trim_blanks(text), ")"}), value, rova3, rez);
  if (error_pending()) {
    reserr();
    return;
  }
  if (call.work_texts[0] != nullptr) copy_to_width(*call.work_texts[0], concat({"DGM(", trim_blanks(text), ")"}));
  if (axis == xa) storr(xa + paw::kPhaseDgm, post, value);
  // A table pass leaves the marks alone, so the dashed state collected for the diagram survives
  // it.
  if (mode == -3) return;
  // The probe overwrites the mark at each point, so the last probe that gets here decides for the
  // whole line. A value of -1e-9 gives -1 and a dashed curve; -1e-15 counts as zero and gives a
  // solid one.
  if ((ip3iso(rova3) == 0 || qispax.count == 1) && line_mark > 0)
    st.line_marks[line_mark - 1] = value < -1e-12 ? -1 : 0;
}

// Writes the values of one point at the next free positions and hands back the column counts
// found. A false result with `stop` unset ends only this line; the points already accepted still
// form a block.
bool Walk::point_values(i64 point, i64 naxl, i64& xcols, i64& ycols, i64& zcols,
                        bool first_of_line, i64& xstart, i64& ystart, i64& zstart) {
  const i64 xcode = post[xa + paw::kVariableCode];
  const i64 ycode = post[ya + paw::kVariableCode];
  const i64 x0 = xnext, y0 = ynext, z0 = znext;
  // Puts the write positions back to where this point began. walk_line derives the block's point
  // count from xnext, so values of a half evaluated point left in place would be counted.
  const auto undo = [&] {
    xnext = x0;
    ynext = y0;
    znext = z0;
  };
  i64 nx = xcols;
  lp3rtv(xa, xnext, nx, xcode, kDigits, capacity, mode, x, post, rova3, rez, point, naxl);
  if (error_pending()) {
    reserr();
    undo();
    return false;
  }
  probe(xa);
  // A table row has room for one X value in front of its Y values, so a second X column stops the
  // extraction instead of shifting the row.
  if (table_mode() && nx >= 2) {
    fail("ONLY ONE VARIABLE ON X-AXIS ALLOWED");
    stop = true;
    return false;
  }
  // When both axes name the same table, the Y values come through lp3gt2 and no second probe is
  // made for Y.
  const bool y_same_table = post[ya + paw::kValueKind] == avk::kTableColumn &&
                            post[xa + paw::kValueKind] == avk::kTableColumn && ycode == xcode;
  i64 ny = ycols;
  if (y_same_table) {
    lp3gt2(ycode, ny, kDigits, ynext, capacity, y, rova3, rez, point, naxl);
  } else {
    lp3rtv(ya, ynext, ny, ycode, kDigits, capacity, mode, y, post, rova3, rez, point, naxl);
    if (!error_pending()) probe(ya);
  }
  if (error_pending()) {
    reserr();
    undo();
    return false;
  }
  i64 nz = zcols;
  if (z_defined) {
    const i64 zcode = post[za + paw::kVariableCode];
    // Z follows the same rule and looks for a shared table first on X, then on Y, before it is
    // evaluated by itself.
    const bool z_table = post[za + paw::kValueKind] == avk::kTableColumn;
    if (z_table && post[xa + paw::kValueKind] == avk::kTableColumn && zcode == xcode)
      lp3gt2(zcode, nz, kDigits, znext, capacity, z, rova3, rez, point, naxl);
    else if (z_table && post[ya + paw::kValueKind] == avk::kTableColumn && zcode == ycode)
      lp3gt2(zcode, nz, kDigits, znext, capacity, z, rova3, rez, point, naxl);
    else
      lp3rtv(za, znext, nz, zcode, kDigits, capacity, mode, z, post, rova3, rez, point, naxl);
    if (error_pending()) {
      reserr();
      undo();
      return false;
    }
  }
  if (table_mode()) {
    // The widest column counts and the total of points are what lp3tvxc sizes its matrix by on the
    // following call.
    call.x_columns = std::max(call.x_columns, nx);
    call.y_columns = std::max(call.y_columns, ny);
    ++call.rows;
  }
  // A changed column count within a line: the previous point gives way to
  // this one, whose values then stand for both.
  if (!first_of_line && (nx != xcols || ny != ycols) && point > 1) {
    if (xstart + 2 * nx - 1 > capacity || ystart + 2 * ny - 1 > capacity) {
      undo();
      return false;
    }
    for (i64 m = 0; m < nx; ++m) x[xstart - 1 + m] = x[x0 - 1 + m];
    for (i64 m = 0; m < ny; ++m) y[ystart - 1 + m] = y[y0 - 1 + m];
    for (i64 m = 0; m < nx; ++m) x[xstart - 1 + nx + m] = x[x0 - 1 + m];
    for (i64 m = 0; m < ny; ++m) y[ystart - 1 + ny + m] = y[y0 - 1 + m];
    xnext = xstart + 2 * nx;
    ynext = ystart + 2 * ny;
    xstart += nx;
    ystart += ny;
  } else {
    xstart = x0;
    ystart = y0;
  }
  zstart = z0;
  xcols = nx;
  ycols = ny;
  zcols = nz;
  // The flag is 0 after an accepted point and goes back to -1 when a collecting pass closes a
  // block; lp3tva restores the caller's value at the end.
  qcvarb.self_reference = 0;
  return true;
}

// Builds the block text of a line, such as "$ BLOCK #1 3 FOR:" followed by its phases, and for
// axes that show table columns the column texts. The phases come from the line's first stored
// point.
void Walk::line_header(i64 line) {
  std::string text = concat({"$ BLOCK #", std::to_string(store_block), " ",
                             std::to_string(rword(store, line, region::kNumber)), " FOR:"});
  const i64 first = rword(store, line, region::kFirstPoint);
  std::size_t last_name = text.size();
  const i64 first_phase = first > 0 ? rword(store, first, stored::kFirstPhase) : 0;
  for (const i64 e : chain<StoredPhaseRecord>(store, first_phase)) {
    const i64 status = rword(store, e, sphase::kStatus);
    std::string_view marker;
    if (status == 2) marker = "@$F+ ";
    else if (status == 3) marker = "@$F0 ";
    else if (status == 1 || status > 3) marker = "@$E ";
    else continue;
    text += marker;
    last_name = text.size();
    std::string name(40, ' ');
    i64 pos = 1;
    qphasw(rword(store, e, sphase::kPhase), rword(store, e, sphase::kSet), name, pos, rova3, rez);
    reserr();
    text += trim_blanks(name);
  }
  text += "   ";
  // From the last phase name onwards "@" and "$" become blanks, while the markers in front of
  // earlier names keep theirs. Without any phase only the three added blanks are covered.
  for (std::size_t k = last_name; k < text.size(); ++k)
    if (text[k] == '@' || text[k] == '$') text[k] = ' ';
  const std::string trimmed(trim_blanks(text));
  if (!store_text_record(post, psth::kBlockText, trimmed)) {
    fail(" TOO MANY PHASES IN REGION ");
    stop = true;
    return;
  }
  // X must come before Y: when both show the same table, the Y text is made from the X record that
  // this loop has just stored.
  for (i64 axis : {xa, ya}) {
    if (post[axis + paw::kValueKind] != avk::kTableColumn) continue;
    const bool is_x = axis == xa;
    if (!is_x && post[xa + paw::kValueKind] == avk::kTableColumn &&
        post[ya + paw::kVariableCode] == post[xa + paw::kVariableCode]) {
      const std::string again = post_record_text(post, post[psth::kXColumnText]);
      // The first 10 characters are the length of "$ X-AXIS: ", which is cut off and replaced by
      // the Y heading. The min keeps substr valid when the X text is empty.
      if (!store_text_record(post, psth::kYColumnText, concat({"$ Y-AXIS: ", again.substr(std::min<std::size_t>(again.size(), 10))}))) {
        fail(" TOO MANY PHASES IN REGION ");
        stop = true;
      }
      continue;
    }
    i64 columns = 0, position = 1;
    // The text is shared with other routines, so it is blanked before lp3tvb is asked for the
    // names; remains of a longer text would otherwise trail behind them.
    std::fill(p3txt.text.begin(), p3txt.text.end(), ' ');
    lp3tvb(post[axis + paw::kVariableCode], 0, columns, 0, position, rova3, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    // pstric inserts characters in place, so it gets a copy, and the shared text stays as lp3tvb
    // left it.
    std::string names = p3txt.text.substr(0, std::min<std::size_t>(p3txt.text.size(), 29000));
    i64 length = 0;
    pstric(names, length);
    const std::string body = names.substr(0, static_cast<std::size_t>(length));
    if (!store_text_record(post, is_x ? psth::kXColumnText : psth::kYColumnText,
                           concat({is_x ? "$ X-AXIS: " : "$ Y-AXIS: ", body}))) {
      fail(" TOO MANY PHASES IN REGION ");
      stop = true;
      return;
    }
  }
}

void Walk::tie_lines(i64 n, i64 xcols, i64 ycols, i64 cx, i64 cy) {
  // Column 0 means that no pair has been output yet, so there is nothing to tie to.
  if (st.previous_x_column == 0 || st.previous_y_column == 0) return;
  const i64 key[8] = {xoff, yoff, xcols, ycols, cx, cy, st.previous_x_column, st.previous_y_column};
  // The same pair of curves in the same block is not tied twice in a row. Both offsets are part of
  // the key because equal columns in another block are other curves.
  if (std::equal(key, key + 8, st.last_tie)) return;
  std::copy(key, key + 8, st.last_tie);
  i64 visible = 0;
  // The line finder uses interval 1, so every point from the second on counts; pair_output returns
  // in mode 4 before it loads the interval of the plot record.
  ptiepl(call.unit, mode, mode == 4 ? 1 : qptie.interval, n, x + xoff, cx, st.previous_x_column, xcols,
         y + yoff, cy, st.previous_y_column, ycols, visible, triangular, clip3, logarithmic, post,
         psth::kBlockText, call.x_ref, call.y_ref, st.nearest, rova3, rez);
}

// Outputs one X column against one Y column of block k. The axis names are handled first because
// the finder's answer, the EXP comment and the label all read them. The label precedes its curve,
// and the tie-lines to the previous pair come last.
void Walk::pair_output(i64 k, i64 n, i64 xcols, i64 ycols, i64 cx, i64 cy, bool dashed) {
  const i64 xkind = post[xa + paw::kValueKind], ykind = post[ya + paw::kValueKind];
  if (mode == 2 && xkind == avk::kTableColumn) {
    lp3weh(call.unit, mode, psth::kXColumnText, st.x_name, xa + paw::kValueKind, xa + paw::kIndices,
           xa + paw::kVariableCode, cx, post, rova3, rez);
  } else if (mode != 3) {
    lp3weh(call.unit, mode, psth::kXColumnText, st.x_name, xa + paw::kValueKind, xa + paw::kIndices,
           xa + paw::kVariableCode, cx, post, rova3, rez);
  }
  if (mode != 3)
    lp3weh(call.unit, mode, psth::kYColumnText, st.y_name, ya + paw::kValueKind, ya + paw::kIndices,
           ya + paw::kVariableCode, cy, post, rova3, rez);
  if (mode == 4) {
    const std::string block_text = post_record_text(post, post[psth::kBlockText]);
    // With two or more axis conditions the line is compared with the reference point in four
    // directions. Otherwise the curve near the point is named by the axis whose columns tell the
    // curves apart.
    if (!block_text.empty() && st.axes >= 2) {
      i64 flags[4] = {};
      pfindp(call.x_ref, call.y_ref, n, x + xoff, cx, xcols, y + yoff, cy, ycols, st.nearest.distance,
             flags);
      for (int s = 0; s < 4; ++s) {
        // A set flag says that this line is now the nearest on that side, so its text replaces the
        // older one. Sides 1 and 3, right and left, also keep the X name, in slots 0 and 1.
        if (flags[s] == 0) continue;
        st.nearest.text[s] = fixed_width(std::string_view(block_text).substr(0, std::min<std::size_t>(256, block_text.size())), 256);
        if (s == 1 || s == 3) st.x_names[s == 1 ? 0 : 1] = st.x_name;
      }
    } else if (call.answer != nullptr &&
               ispiar(call.x_ref, call.y_ref, st.x_min, st.x_max, st.y_min, st.y_max, n, x + xoff, cx,
                      xcols, y + yoff, cy, ycols)) {
      // With one X column the curves differ by their Y column, so the Y name answers; with one
      // column on both axes it is the Y name as well.
      if (xcols == 1 && ycols >= 1) copy_to_width(*call.answer, trim_blanks(st.y_name));
      else if (xcols >= 1 && ycols == 1) copy_to_width(*call.answer, trim_blanks(st.x_name));
    }
    if (st.axes >= 2) tie_lines(n, xcols, ycols, cx, cy);
    return;
  }
  if (mode == 2) {
    std::string xs(trim_blanks(st.x_name)), ys(trim_blanks(st.y_name));
    if (xkind == avk::kTableColumn) xs = concat({" col-", fmt_i(cx, 2)});
    if (ykind == avk::kTableColumn) ys = concat({" col-", fmt_i(cy, 2)});
    unit_write_line(call.unit, concat({"$ PLOTTED COLUMNS ARE : ", trim_blanks(xs), " and ", trim_blanks(ys)}));
  }
  if (label_option >= 1) {
    ++label_counter;
    if (mode == 2) {
      unit_write_line(call.unit, dashed ? "LINETYPE 3" : "LINETYPE 1");
    } else if (metltyp.solid_lines == 0 || !dashed) {
      gsltyp(dashed ? 3 : 1);
    }
    CurveLabelCall label;
    label.unit = call.unit;
    label.mode = mode;
    label.n = n;
    label.option = label_option;
    label.x_kind = xkind;
    label.y_kind = ykind;
    label.x_column_text = post[psth::kXColumnText];
    label.y_column_text = post[psth::kYColumnText];
    label.x_name = st.x_name;
    label.y_name = st.y_name;
    label.block_text = post[psth::kBlockText];
    label.label_counter = label_counter;
    // The label gets pointers into the runs, not copies: value x_row of point j lies x_rows * (j -
    // 1) + x_row - 1 behind label.x.
    label.x = x + xoff;
    label.x_row = cx;
    label.x_rows = xcols;
    label.y = y + yoff;
    label.y_row = cy;
    label.y_rows = ycols;
    const i64 p = post[psth::kPlotRecord];
    label.x_length = loadr(xa + paw::kLength, post);
    label.y_length = loadr(ya + paw::kLength, post);
    label.origin_x = loadr(p + plw::kOriginX, post);
    label.origin_y = loadr(p + plw::kOriginY, post);
    label.x_min = st.x_min;
    label.x_max = st.x_max;
    label.y_min = st.y_min;
    label.y_max = st.y_max;
    label.char_size = loadr(p + plw::kCharSize, post);
    label.axes = st.axes;
    pstlbc(label, text_counter, post, rova3, rez);
  }
  i64 visible = 0;
  pstdrl(call.unit, mode, n, x + xoff, cx, xcols, y + yoff, cy, ycols, visible, triangular, clip3, post,
         row_width, row_counter, call.table);
  (void)k;
  if (mode == 1 || mode == 2) {
    i64 status = 0;
    gscolr(zfarg.other_lines, status);
  }
  if (mode == 3) return;
  if (mode == 1 || mode == 2) {
    // Read again for each pair, since ptiepl takes the interval from this shared record. Values
    // below 1 switch the tie-lines off.
    qptie.interval = post[post[psth::kPlotRecord] + plw::kTielineInterval];
    if (qptie.interval >= 1 && ip3exdax(post[xa + paw::kVariableCode], post[ya + paw::kVariableCode]) >= 1)
      tie_lines(n, xcols, ycols, cx, cy);
  }
}

// Outputs block k of the runs while the first point of its line is the loaded equilibrium. The
// first test must stand first, as it keeps k within the table; the second passes over lines for
// which no block was collected.
void Walk::output_block(i64 k, i64 line) {
  if (k > psth::kMostBlocks || k > post[block_table + psth::kMostBlocks]) return;
  const i64 raw = points_of(k);
  const i64 n = std::abs(raw);
  const i64 xcols = std::abs(x_columns_of(k)), ycols = std::abs(y_columns_of(k));
  if (mode == 1 || mode == 2) {
    i64 status = 0;
    // Label options below 5 replace the colour at once, so the invariant colour lasts only from
    // option 5 up. For the lower ones draw_from_arrays chooses the colours itself.
    gscolr(raw < 0 ? zfarg.invariants : zfarg.other_lines, status);
    if (label_option < 5) gscolr(zfarg.other_lines, status);
  }
  const bool dashed = this->dashed(k);
  const i64 iso = ip3iso(rova3);
  // An invariant line is a set of corners, not a run of points, so it goes to lp3pie as a polygon.
  // A table leaves it out.
  if (rword(store, line, region::kInvariant) == -1 && (iso == 0 || iso == 1)) {
    if (mode == 3) return;
    lp3pie(call.unit, mode, psth::kBlockText, psth::kXColumnText, psth::kYColumnText, st.x_name,
           st.y_name, n, x + xoff, xcols, y + yoff, ycols, logarithmic, post, rova3, rez, call.x_ref,
           call.y_ref, st.nearest);
  } else {
    if (mode == 2) {
      awrice(call.unit, 0, 0, 72, '@', post_record_text(post, post[psth::kBlockText]));
      unit_write_line(call.unit, "BLOCK X=C1; Y=C2;       GOC=C3,WAD;");
    }
    ColumnWalk cw{post};
    cw.axes[0] = xa;
    cw.axes[1] = ya;
    cw.limits[0] = xcols;
    cw.limits[1] = ycols;
    for (bool more = cw.start(); more; more = cw.next()) {
      pair_output(k, n, xcols, ycols, cw.columns[0], cw.columns[1], dashed);
      // Set after the output, so that the next pair is tied to this one and not to itself.
      st.previous_x_column = cw.columns[0];
      st.previous_y_column = cw.columns[1];
      // In mode 3 one call of pstdrl writes whole rows, X and all Y columns of every point. A
      // second column pair would append the same rows again.
      if (mode == 3 || stop) break;
    }
  }
  if (mode == 2) unit_write_line(call.unit, "BLOCKEND");
}

// Handles one stored line: choose its mark, see whether the third axis moves, then load the points
// in turn and evaluate them, output the block, or both. A collecting pass closes by recording the
// block's counts; the other modes only move the offsets on.
void Walk::walk_line(i64 line) {
  const bool new_header = rword(store, line, region::kContinuation) != 1;
  qispax.count = 0;
  i64 conditions[5] = {};
  const i64 naxl = axis_conditions(rova3, conditions);
  st.axes = std::max<i64>(naxl, 0);
  ++line_counter;
  bool flagged = false;
  // The mark this line's driving-force probe sets: in mode 0 the one it
  // opens (none beyond the 2,000th line, whose marks are not kept), without
  // an axis list the last one opened; in the other modes the mark of the
  // block the line gives.
  if (mode == 0) {
    line_mark = st.open_marks < CurveExtractionState::kMarks ? std::max<i64>(st.open_marks, 1) : 0;
  } else {
    const i64 k = blocks + 1;
    line_mark = k <= psth::kMostBlocks ? st.block_marks[k - 1] : 0;
  }
  if (naxl >= 0) {
    if (mode == 0) {
      if (st.open_marks < CurveExtractionState::kMarks) {
        // Marks are numbered from 1 and stored from 0: the first line uses slot 0 and gets mark 1.
        st.line_marks[st.open_marks++] = 0;
        line_mark = st.open_marks;
      } else {
        line_mark = 0;
      }
    }
    // The third axis condition is compared at the two ends of the line only. With 1000 at the
    // first point and 1010 at the last the line is flagged; if either value cannot be had, it is
    // not. The point loop loads its equilibria anew, so the ones loaded here do no harm.
    if (conditions[2] != 0) {
      const i64 first = rword(store, line, region::kFirstPoint);
      const i64 last = rword(store, line, region::kLastPoint);
      if (first > 0 && last > 0) {
        double v1 = 0.0, v2 = 0.0;
        qsload(first, store, rova3, rez);
        if (error_pending()) {
          stop = true;
          return;
        }
        qcncal(v1, conditions[2], rova3, rez);
        const bool got1 = !error_pending();
        reserr();
        qsload(last, store, rova3, rez);
        if (error_pending()) {
          stop = true;
          return;
        }
        qcncal(v2, conditions[2], rova3, rez);
        const bool got2 = !error_pending();
        reserr();
        flagged = got1 && got2 && std::fabs(v1 - v2) > kTolerance;
      }
    }
  }
  i64 points = 0;
  i64 xcols = 0, ycols = 0, zcols = 0;
  i64 xstart = xnext, ystart = ynext, zstart = znext;
  bool output_done = false;
  for (const i64 p :
       chain<StoredEquilibriumRecord>(store, rword(store, line, region::kFirstPoint))) {
    qsload(p, store, rova3, rez);
    if (error_pending()) {
      // The code is read before reserr can clear it. 1333 ends the extraction with the error still
      // pending; any other error ends only this line, and the points before it are kept.
      i64 code = fel1.code;
      if (code == 1333) {
        stop = true;
        return;
      }
      reserr();
      break;
    }
    reac2.aqueous_species = 0;
    if (!scheil_result(rova3)) {
      i64 flag = 0;
      qteval(flag, rova3, rez);
    } else if (scheil_symbol > 0) {
      qveval(scheil_symbol, rova3, rez);
      reserr();
      i64 flag = 0;
      qseval(flag, scheil_symbol, rova3, rez);
      reserr();
      qvnleva(scheil_symbol, rova3, rez);
    }
    reserr();
    gsqc.phase = 0;
    // A continuation line keeps the block text of the line before it. With labels on, the text is
    // built again at each point.
    if (mode != 0 && mode != -3 && ((points == 0 && new_header) || label_option >= 1)) {
      line_header(line);
      if (stop) return;
    }
    if (evaluating()) {
      if (!point_values(points + 1, st.axes, xcols, ycols, zcols, points == 0, xstart, ystart, zstart)) {
        if (stop) return;
        break;
      }
    }
    ++points;
    // Output happens once per line, right after its first point is loaded, because the routines it
    // calls may ask for the phases of the current equilibrium. The curve itself comes from the
    // runs filled earlier, so the later points need not be loaded for it.
    if (!collecting() && !output_done) {
      output_done = true;
      output_block(blocks + 1, line);
      if (stop) return;
    }
  }
  // A line that yields no point gets no block number, in whichever mode, which keeps the numbers
  // of the passes in step.
  if (points == 0) return;
  ++blocks;
  if (!collecting()) {
    // The offsets move by points times columns: 20 points with 1 X and 3 Y columns move xoff by 20
    // and yoff by 60.
    const i64 n = std::abs(points_of(blocks));
    xoff += n * std::abs(x_columns_of(blocks));
    yoff += n * std::abs(y_columns_of(blocks));
    zoff += n * std::abs(z_columns_of(blocks));
    // Mode 3 writes its values again where the collecting walk put them.
    if (mode == 3) {
      xnext = xoff + 1;
      ynext = yoff + 1;
      znext = zoff + 1;
    }
    return;
  }
  if (blocks > psth::kMostBlocks) {
    fail(" TOO MANY PHASE REGIONS ");
    stop = true;
    return;
  }
  const i64 xr = post[psth::kXColumnCounts], yr = post[psth::kYColumnCounts];
  // The count records were sized before the walk, so a block without a slot must stop here and not
  // write behind them.
  if (xr <= 0 || yr <= 0 || blocks > post[xr] || blocks > post[yr]) {
    fail(" TOO MANY PHASE REGIONS ");
    stop = true;
    return;
  }
  // The point count of the block from the values its line left.
  const i64 n = xcols > 0 ? (xnext - 1 - xoff) / xcols : points;
  post[block_table + blocks - 1] = flagged ? -n : n;
  if (mode == 0) st.block_marks[blocks - 1] = line_mark;
  const bool invariant = rword(store, line, region::kInvariant) == -1;
  // Negative column counts mark an invariant line. draw_from_arrays has no access to the line's
  // own record and knows it by this sign.
  post[xr + blocks] = invariant ? -xcols : xcols;
  post[yr + blocks] = invariant ? -ycols : ycols;
  const i64 zr = post[psth::kZColumnCounts];
  if (z_defined && zr > 0 && blocks <= post[zr]) post[zr + blocks] = invariant ? -zcols : zcols;
  // The next block starts right behind the last value written, so the runs have no gaps and the
  // offsets can be rebuilt from the counts alone.
  xoff = xnext - 1;
  yoff = ynext - 1;
  zoff = znext - 1;
  qcvarb.self_reference = -1;
}

void Walk::walk_buffer() {
  for (const i64 r : chain<StoreRegionRecord>(store, store[storeh::kFirstRegion])) {
    if (stop) break;
    // lines_in_buffer passes over the same lines; if the two tests differed, the count records
    // would no longer match the blocks.
    if (rword(store, r, region::kSuspended) == 1) continue;
    walk_line(r);
  }
}

// Draws from the runs and the recorded counts alone, without touching the store. Ordinary curves
// are drawn as they come; invariant polygons are put off until all of them are done.
void Walk::draw_from_arrays() {
  double zlo = 0.0, zhi = 0.0;
  if (z_defined) {
    const bool automatic = post[za + paw::kScalingAuto] == 1;
    zlo = loadr(za + (automatic ? paw::kCalcMin : paw::kMin), post);
    zhi = loadr(za + (automatic ? paw::kCalcMax : paw::kMax), post);
  }
  i64 status = 0;
  if (label_option < 5) gscolr(zfarg.other_lines, status);
  // The stored count is clamped, so a bad word cannot lead beyond the block table.
  const i64 count = std::clamp<i64>(post[block_table + psth::kMostBlocks], 0, psth::kMostBlocks);
  const double char_size = loadr(post[psth::kPlotRecord] + plw::kCharSize, post);
  const i64 iso = ip3iso(rova3);
  i64 offx = 0, offy = 0, offz = 0;
  std::vector<i64> invariant_blocks;
  std::vector<i64> invariant_offsets;
  for (i64 k = 1; k <= count; ++k) {
    const i64 raw = points_of(k);
    const i64 n = std::abs(raw);
    const i64 xc = x_columns_of(k), yc = y_columns_of(k), zc = z_columns_of(k);
    const i64 xcols = std::abs(xc), ycols = std::abs(yc), zcols = std::abs(zc);
    // The members are set as well as the local sums because tie_lines reads xoff and yoff. The
    // sums advance before the `continue` below, or an invariant block would shift every block
    // behind it.
    xoff = offx;
    yoff = offy;
    zoff = offz;
    offx += n * xcols;
    offy += n * ycols;
    offz += n * zcols;
    gsltyp(dashed(k) && metltyp.solid_lines == 0 ? 3 : 1);
    gscolr(raw >= 0 ? zfarg.other_lines : zfarg.invariants, status);
    // When ip3iso gives 2, invariant blocks are drawn like ordinary curves instead of being put
    // off.
    if (xc < 0 && yc < 0 && iso != 2) {
      invariant_blocks.push_back(k);
      // Two entries per block: X at 2 * b and Y at 2 * b + 1 in the loop that draws the polygons.
      invariant_offsets.push_back(xoff);
      invariant_offsets.push_back(yoff);
      continue;
    }
    ColumnWalk cw{post};
    cw.axes[0] = xa;
    cw.axes[1] = ya;
    cw.axes[2] = za;
    cw.limits[0] = xcols;
    cw.limits[1] = ycols;
    cw.limits[2] = zcols;
    cw.count = z_defined ? 3 : 2;
    for (bool more = cw.start(); more; more = cw.next()) {
      const i64 cx = cw.columns[0], cy = cw.columns[1];
      if (z_defined)
        pstic3(x + xoff, cx, xcols, y + yoff, cy, ycols, z + zoff, cw.columns[2], zcols, n, char_size,
               zlo, zhi, triangular, clip3, post);
      qptie.interval = post[post[psth::kPlotRecord] + plw::kTielineInterval];
      if (qptie.interval >= 1 && ip3exdax(post[xa + paw::kVariableCode], post[ya + paw::kVariableCode]) >= 1 &&
          st.previous_x_column != 0 && st.previous_y_column != 0) {
        gscolr(zfarg.tie_lines, status);
        tie_lines(n, xcols, ycols, cx, cy);
        gscolr(zfarg.other_lines, status);
      }
      // From option 5 up the curves are left to pair_output, which draws them together with their
      // labels.
      if (label_option < 5) {
        i64 visible = 0;
        pstdrl(call.unit, mode, n, x + xoff, cx, xcols, y + yoff, cy, ycols, visible, triangular, clip3,
               post, row_width, row_counter, call.table);
      }
      st.previous_x_column = cx;
      st.previous_y_column = cy;
    }
  }
  gsltyp(1);
  if (iso != 0 && iso != 1) return;
  for (std::size_t b = 0; b < invariant_blocks.size(); ++b) {
    const i64 k = invariant_blocks[b];
    const i64 n = std::abs(points_of(k));
    gscolr(zfarg.invariants, status);
    // Block text 0 is passed because no line header was built for these blocks here.
    lp3pie(call.unit, mode, 0, psth::kXColumnText, psth::kYColumnText, st.x_name, st.y_name, n,
           x + invariant_offsets[2 * b], std::abs(x_columns_of(k)), y + invariant_offsets[2 * b + 1],
           std::abs(y_columns_of(k)), logarithmic, post, rova3, rez, call.x_ref, call.y_ref, st.nearest);
  }
}

// Finds the limits over the columns that are shown, not over all that were stored, and puts them
// both in the static state, where the EXP prologue and the labels read them, and in the axis
// records.
void Walk::data_ranges() {
  i64 offx = 0, offy = 0, offz = 0;
  bool first = true;
  for (i64 k = 1; k <= blocks; ++k) {
    const i64 n = std::abs(points_of(k));
    const i64 xcols = std::abs(x_columns_of(k)), ycols = std::abs(y_columns_of(k));
    const i64 zcols = std::abs(z_columns_of(k));
    ColumnWalk cw{post};
    cw.axes[0] = xa;
    cw.axes[1] = ya;
    cw.axes[2] = za;
    cw.limits[0] = xcols;
    cw.limits[1] = ycols;
    cw.limits[2] = zcols;
    cw.count = z_defined ? 3 : 2;
    for (bool more = cw.start(); more; more = cw.next()) {
      mnmxvk(first, n, x + offx, cw.columns[0], xcols, st.x_min, st.x_max);
      mnmxvk(first, n, y + offy, cw.columns[1], ycols, st.y_min, st.y_max);
      if (z_defined) mnmxvk(first, n, z + offz, cw.columns[2], zcols, st.z_min, st.z_max);
      // Cleared only after X, Y and Z have all started their limits. If no pair is found at all,
      // the limits of the previous extraction stay and are stored again.
      first = false;
    }
    offx += n * xcols;
    offy += n * ycols;
    offz += n * zcols;
  }
  storr(xa + paw::kCalcMin, post, st.x_min);
  storr(xa + paw::kCalcMax, post, st.x_max);
  storr(ya + paw::kCalcMin, post, st.y_min);
  storr(ya + paw::kCalcMax, post, st.y_max);
  if (z_defined) {
    storr(za + paw::kCalcMin, post, st.z_min);
    storr(za + paw::kCalcMax, post, st.z_max);
  }
}

// The number of stored lines of the store buffer that are not passed over.
i64 lines_in_buffer(Ws store) {
  // This is an upper bound for the blocks, since a line whose points all fail is counted here but
  // gives no block.
  i64 n = 0;
  for (const i64 r : chain<StoreRegionRecord>(store, store[storeh::kFirstRegion]))
    if (rword(store, r, region::kSuspended) != 1) ++n;
  return n;
}

// The symbol up to which the points of a Scheil result are evaluated: the
// one of the X, Y and Z symbols that stands last in the symbol list.
i64 scheil_last_symbol(Ws rova3, Ws post, i64 xa, i64 ya, i64 za, bool z_defined) {
  const i64 n = mxnsvi();
  const i64 xcode = std::abs(post[xa + paw::kVariableCode]);
  const i64 ycode = std::abs(post[ya + paw::kVariableCode]);
  // Codes above mxnsvi() are symbols. Z alone does not count: when neither X nor Y is a symbol the
  // answer is 0.
  if (xcode <= n && ycode <= n) return 0;
  const i64 zcode = z_defined ? std::abs(post[za + paw::kVariableCode]) : 0;
  const auto named = [n](i64 s, i64 code) { return code > n && s == code; };
  i64 chosen = 0;
  // Each match replaces the one before, so list order decides and not the axis: with symbols A, B,
  // C in the list, X showing C and Y showing A, the result is C.
  for (const i64 s : chain(rova3, rova3[r3h::kSymbols]))
    if (named(s, xcode) || named(s, ycode) || named(s, zcode)) chosen = s;
  return chosen;
}

}  // namespace

// One state for the whole program: the marks and limits of a mode 0 call are still there for the
// drawing calls that follow, and two extractions must not run at the same time.
CurveExtractionState& curve_extraction_state() {
  static CurveExtractionState state;
  return state;
}

namespace {

// The extraction proper; lp3tva puts the evaluator's flag word back.
void extract(Ws rova3, Ws rez, Ws store, Ws post, i64 capacity, double* x, double* y, double* z,
             ExtractionCall& call) {
  CurveExtractionState& st = curve_extraction_state();
  Walk walk(call, st);
  walk.rova3 = rova3;
  walk.rez = rez;
  walk.store = store;
  walk.post = post;
  walk.capacity = capacity;
  walk.x = x;
  walk.y = y;
  walk.z = z;
  walk.mode = call.mode;
  const i64 mode = call.mode;
  // The line finder does not search Scheil results; it only blanks the shared text and leaves the
  // answer untouched.
  if (mode == 4 && scheil_result(rova3)) {
    std::fill(p3txt.text.begin(), p3txt.text.end(), ' ');
    return;
  }
  p3zsv(rova3, rez);
  st.nearest = NearestLines{};
  // Must be read before the counts are zeroed below. With 1 X and 3 Y columns from the collecting
  // call, a row is 4 values wide.
  if (mode == 3) walk.row_width = call.x_columns + call.y_columns;
  call.x_columns = 0;
  call.y_columns = 0;
  call.rows = 0;
  qcvarb.self_reference = -1;
  qaxnum(rova3, rez);
  reserr();
  // The label records of the last extraction go: each is (word 3)/4 + 5
  // words long, linked through word 0.
  release_label_chain(post);
  const i64 p = post[psth::kPlotRecord];
  walk.xa = post[psth::kXAxis];
  walk.ya = post[psth::kYAxis];
  walk.za = post[psth::kZAxis];
  if (p <= 0 || walk.xa <= 0 || walk.ya <= 0) return;
  walk.z_defined = walk.za > 0 && post[walk.za + paw::kInUse] == 1 && post[walk.za + paw::kVariableCode] != 0;
  walk.triangular = post[p + plw::kDiagramType] == 3;
  walk.clip3 = post[p + plw::kThirdAxisClip] == 1;
  walk.tie_interval = post[p + plw::kTielineInterval];
  const i64 labels = post[psth::kCurveLabels];
  walk.label_option = labels > 0 ? post[labels + pclw::kOption] : 0;
  walk.logarithmic = post[walk.xa + paw::kType] == 1 || post[walk.ya + paw::kType] == 1;
  // The table is taken once and kept for later calls; its contents are replaced by each collecting
  // pass.
  if (post[psth::kBlockTable] <= 0) {
    i64 at = 0;
    wtake(at, kBlockTableWords, post);
    if (error_pending() || at <= 0) {
      reserr();
      fail(" TOO MANY PHASE REGIONS ");
      return;
    }
    post[psth::kBlockTable] = at;
  }
  walk.block_table = post[psth::kBlockTable];
  if (walk.collecting()) {
    pstlab.given = 0;
    pstlab.last = 0;
    // Only mode 0 clears the marks. A table pass in mode -3 leaves those of the diagram as they
    // are.
    if (mode == 0) {
      std::fill(std::begin(st.line_marks), std::end(st.line_marks), 0);
      std::fill(std::begin(st.block_marks), std::end(st.block_marks), 0);
      st.open_marks = 0;
    }
  }
  // Without labels the runs hold all that drawing needs, so the store is not read again.
  if (mode == 1 && walk.label_option == 0) {
    walk.draw_from_arrays();
    i64 status = 0;
    if (walk.label_option < 5) gscolr(zfarg.other_lines, status);
    return;
  }
  if (mode == 2) {
    std::string three, four;
    makeformat_three(three);
    makeformat_four(four);
    // The scales are the limits left by a collecting pass, so one must have run before mode 2.
    for (const std::string& r : fformat(three, {st.x_min, st.x_max, st.y_min, st.y_max}))
      unit_write_line(call.unit, r);
    for (i64 axis : {walk.xa, walk.ya}) {
      const i64 type = post[axis + paw::kType];
      const char* letter = axis == walk.xa ? " X" : " Y";
      unit_write_line(call.unit, concat({letter, "TYPE ", type == 1 ? "LOGARITHMIC" : type == 2 ? "INVERSE" : "LINEAR"}));
    }
    for (const std::string& r :
         fformat(four, {loadr(walk.xa + paw::kLength, post), loadr(walk.ya + paw::kLength, post)}))
      unit_write_line(call.unit, r);
    // A blank text is written as one blank, so the keyword is followed by something in every case.
    const auto at_least_one = [](std::string_view t) {
      const std::string s(trim_blanks(t));
      return s.empty() ? std::string(" ") : s;
    };
    unit_write_line(call.unit, concat({" TITLE  ", at_least_one(loadc(kPostTextChars, post.at(p + plw::kTitle)))}));
    const i64 tr = post[psth::kTextRecord];
    if (tr > 0) {
      unit_write_line(call.unit, concat({" XTEXT  ", at_least_one(loadc(kPostTextChars, post.at(tr + ptxw::kAutoX)))}));
      unit_write_line(call.unit, concat({" YTEXT  ", at_least_one(loadc(kPostTextChars, post.at(tr + ptxw::kAutoY)))}));
    }
    unit_write_line(call.unit, "DATASET 1");
    unit_write_line(call.unit, "CHAR 0.25");
    unit_write_line(call.unit, concat({"COLOR ", fmt_i(zfarg.other_lines, 2)}));
  }
  st.previous_x_column = 0;
  st.previous_y_column = 0;
  // No offset or column is -1, so the first tie-line of this pass never matches the key.
  std::fill(std::begin(st.last_tie), std::end(st.last_tie), -1);

  // The store: the buffer alone, or the store file's blocks in turn.
  const bool file = istfil.in_use != 0;
  if (!file) {
    if (walk.collecting() && !take_count_records(post, lines_in_buffer(store), walk.z_defined)) {
      fail(" TOO MANY PHASE REGIONS ");
      return;
    }
    walk.store_block = 1;
    walk.walk_buffer();
  } else {
    const i64 unit = istfil.unit;
    if (walk.collecting()) {
      // Collecting reads the file twice, first to count the lines and then to walk them, since the
      // count records must be taken at full size before the first block is entered.
      fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
      if (scheil_result(rova3))
        walk.scheil_symbol = scheil_last_symbol(rova3, post, walk.xa, walk.ya, walk.za, walk.z_defined);
      i64 n = 0;
      if (!error_pending()) {
        i64 read_mode = 0;
        for (;;) {
          i64 entry = 0, flag = 0;
          fsread(unit, kStoreList, read_mode, entry, flag, store[freelist::kWorkspaceSize], store);
          if (error_pending() || read_mode == -1) break;
          if (flag != 0) continue;
          // Checked before any chain of the block is followed, as both the counting and the walk
          // trust its links.
          if (!store_chains_fit(store)) {
            st2err(1237, "LP3TVA", " DAMAGED BLOCK ON STORE FILE");
            break;
          }
          n += lines_in_buffer(store);
        }
      }
      i64 code = 0;
      // An error of the counting read is cleared, and the walk below opens the file anew.
      if (sg1err(code)) reserr();
      unit_close(unit);
      if (!take_count_records(post, n, walk.z_defined)) {
        fail(" TOO MANY PHASE REGIONS ");
        return;
      }
    }
    fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
    if (!error_pending()) {
      i64 read_mode = 0;
      while (!walk.stop) {
        i64 entry = 0, flag = 0;
        fsread(unit, kStoreList, read_mode, entry, flag, store[freelist::kWorkspaceSize], store);
        if (error_pending() || read_mode == -1) break;
        if (flag != 0) continue;
        if (!store_chains_fit(store)) {
          st2err(1237, "LP3TVA", " DAMAGED BLOCK ON STORE FILE");
          break;
        }
        walk.store_block = entry;
        walk.walk_buffer();
      }
    }
    unit_close(unit);
  }
  // After a stop neither the block count nor the ranges are updated. The line finder still answers
  // from the lines it has seen.
  if (walk.stop) {
    if (mode == 4 && call.answer != nullptr) p3sdtp(st.nearest, st.x_names, *call.answer, rova3, rez);
    return;
  }
  if (walk.collecting()) {
    // Written once the walk is complete; output_block and draw_from_arrays accept only block
    // numbers up to this count.
    post[walk.block_table + psth::kMostBlocks] = walk.blocks;
    walk.data_ranges();
  }
  if (mode == 1) {
    // The curves of the blocks drawn with their labels.
    walk.draw_from_arrays();
  }
  if (walk.label_option < 5 && (mode == 1 || mode == 2)) {
    i64 status = 0;
    gscolr(zfarg.other_lines, status);
  }
  if (mode == 4 && call.answer != nullptr) p3sdtp(st.nearest, st.x_names, *call.answer, rova3, rez);
}

}  // namespace

void lp3tva(Ws rova3, Ws rez, Ws store, Ws post, i64 capacity, double* x, double* y, double* z,
            ExtractionCall& call) {
  // The walk stores every evaluated variable's value; what the console
  // evaluates afterwards follows its own setting again.
  const i64 kept = qcvarb.self_reference;
  // The early returns of the extraction all come back here, so the flag is restored after each of
  // them.
  extract(rova3, rez, store, post, capacity, x, y, z, call);
  qcvarb.self_reference = kept;
}

// Meant to be called twice with the same record: the collecting call leaves the row and column
// counts in it, and the next one fills, sorts and writes a table of that size.
void lp3tvxc(Ws rova3, Ws rez, Ws store, Ws post, i64 capacity, double* x, double* y,
             double* z, ExtractionCall& call) {
  // Kept in locals because the extraction zeroes these counts and builds them up again.
  const i64 r = call.rows;
  const i64 c = call.x_columns + call.y_columns;
  // Fewer than two cells means that no counts are there yet, so this is the plain extraction
  // without a table.
  if (r * c < 2) {
    lp3tva(rova3, rez, store, post, capacity, x, y, z, call);
    return;
  }
  std::vector<double> matrix;
  try {
    matrix.assign(static_cast<std::size_t>(r * c), 0.0);
  } catch (const std::exception&) {
    st2err(1234, "LP3TVXC", " NOT ENOUGH MEMORY FOR THE TABLE");
    return;
  }
  // The matrix lives only in this function, so the caller's pointer has to be back in place before
  // the return.
  double* saved = call.table;
  call.table = matrix.data();
  lp3tva(rova3, rez, store, post, capacity, x, y, z, call);
  call.table = saved;
  if (error_pending()) return;
  for (i64 row = 0; row < r; ++row) {
    // The X values stand first in the row and keep their unit. With 1 X and 3 Y columns, columns 1
    // to 3 are converted.
    for (i64 m = call.x_columns; m < c; ++m) {
      double& v = matrix[static_cast<std::size_t>(row * c + m)];
      v = axis_unit_value(call.y_unit_kind, v);
    }
  }
  p3srt(call.unit, r, c, matrix.data());
}

// Sorts the rows by falling first column, moving whole rows, and writes them with tabs between the
// numbers. First values 1, 3, 2 become 3, 2, 1 in one pass, and a second pass finds nothing to
// swap.
void p3srt(i64 unit, i64 rows, i64 columns, double* matrix) {
  if (rows >= 2) {
    // The pass limit is needed because rows with equal first values are swapped too: with such
    // rows a pass without swaps may never come.
    for (i64 pass = 0; pass < rows; ++pass) {
      bool swapped = false;
      for (i64 k = 0; k + 1 < rows; ++k) {
        double* a = matrix + k * columns;
        double* b = matrix + (k + 1) * columns;
        if (b[0] >= a[0]) {
          std::swap_ranges(a, a + columns, b);
          swapped = true;
        }
      }
      if (!swapped) break;
    }
  }
  for (i64 k = 0; k < rows; ++k) {
    std::string line(1024, ' ');
    i64 pos = 1;
    for (i64 m = 0; m < columns; ++m) {
      wrinum(line, pos, 7, 0, matrix[k * columns + m]);
      if (error_pending()) break;
      // Keeps the tab inside the line of 1024 characters; further columns of a row that long are
      // dropped.
      if (pos > 1024) break;
      line[static_cast<std::size_t>(pos - 1)] = '\t';
      ++pos;
    }
    // Only blanks are trimmed, so the tab behind the last number stays. A line without any content
    // is written as one blank.
    const std::size_t end = line.find_last_not_of(' ');
    unit_write_line(unit, line.substr(0, end == std::string::npos ? 1 : end + 1));
  }
}

}  // namespace vn
