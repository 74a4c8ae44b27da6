// LIST_DATA_TABLE: the values behind the current diagram as a table, one
// column per quantity. The Y axis is replaced for the time of the command
// by a temporary table symbol that gathers every quantity of the Y axis;
// the curve extraction then fills the table, which is written sorted. The
// Y axis, its texts and the symbol list are put back on every way out,
// and a file opened for the table is closed.
#include "post/data_table.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "post/axis_values.hpp"
#include "post/axis_variables.hpp"
#include "post/curve_extraction.hpp"
#include "post/post_records.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kStoreList = 3;
constexpr i64 kMostTemporaryNames = 1000;
constexpr std::size_t kYItemsChars = 8192;
constexpr i64 kMostEntries = 1'000'000;

// The name of a symbol of the ROVA-3 workspace, without trailing blanks.
std::string symbol_name(i64 symbol, Ws rova3) {
  const i64 record = symbol > 0 ? rova3[symbol + syw::kName] : 0;
  if (record <= 0) return {};
  const i64 length = std::clamp<i64>(rova3[record + txtw::kLength], 0, 8);
  return std::string(trim_blanks(loadc(length, rova3.at(record + txtw::kText))));
}

// The last equilibrium of the store buffer's chains (lines not passed
// over), 0 when there is none.
i64 last_in_buffer(Ws store) {
  i64 last = 0;
  i64 guard = 0;
  // One count of steps covers the walks along both chains.
  for (const i64 r : chain<StoreRegionRecord>(store, store[storeh::kFirstRegion])) {
    if (guard >= kMostEntries) break;
    if (rword(store, r, region::kSuspended) != 1) {
      for (const i64 p :
           chain<StoredEquilibriumRecord>(store, rword(store, r, region::kFirstPoint))) {
        if (guard >= kMostEntries) break;
        last = p;
        ++guard;
      }
    }
    ++guard;
  }
  return last;
}

// Makes the last stored equilibrium the current one.
void load_last_stored(Ws rova3, Ws rez, Ws store) {
  i64 last = 0;
  if (istfil.in_use == 1) {
    KeepPendingError keep;
    const i64 unit = istfil.unit;
    if (unit_is_open(unit)) unit_close(unit);
    fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
    if (!error_pending()) {
      i64 mode = 0;
      for (i64 guard = 0; guard < kMostEntries; ++guard) {
        i64 entry = 0, flag = 0;
        fsread(unit, kStoreList, mode, entry, flag, store[freelist::kWorkspaceSize], store);
        if (error_pending() || mode == -1) break;
        if (flag != 0) continue;
        // Only an equilibrium of the entry now in the buffer can be loaded.
        last = last_in_buffer(store);
        if (istfil.in_use != 1) break;
      }
    }
    reserr();
    if (unit_is_open(unit)) unit_close(unit);
  } else {
    last = last_in_buffer(store);
  }
  if (last <= 0) {
    const i64 first_line = store[storeh::kFirstRegion];
    if (first_line > 0) last = rword(store, first_line, region::kFirstPoint);
  }
  if (last > 0) qsload(last, store, rova3, rez);
}

// The names of one axis variable's quantities from `pos` of the heading.
bool heading_part(Ws post, i64 axis, std::string& heading, i64& pos, Ws rova3, Ws rez, std::string& part) {
  part.clear();
  if (axis <= 0 || post[axis + paw::kVariableCode] == 0) return true;
  const i64 start = pos;
  const i64 kind = post[axis + paw::kValueKind];
  if (kind == avk::kTableColumn || kind == avk::kSymbol) {
    // A table or function symbol: its own name is the quantity.
    const std::string item = concat({"col-1=", symbol_name(std::abs(post[axis + paw::kVariableCode]), rova3), ",@"});
    const std::size_t room = heading.size() - std::min(heading.size(), static_cast<std::size_t>(pos - 1));
    heading.replace(static_cast<std::size_t>(pos - 1), std::min(item.size(), room), item.substr(0, room));
    pos += static_cast<i64>(std::min(item.size(), room));
  } else {
    i64 count = 0;
    qwastv(heading, pos, count, 0, 0, 0, post[axis + paw::kVariableCode], post.at(axis + paw::kIndices), rova3,
           rez);
    if (error_pending()) return false;
  }
  const i64 end = std::min<i64>(pos, static_cast<i64>(heading.size()) + 1);
  if (end - start > 1) {
    std::string segment = heading.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start));
    lp3cln(segment, static_cast<i64>(segment.size()));
    heading.replace(static_cast<std::size_t>(start - 1), segment.size(), segment);
    part = std::string(trim_blanks(segment));
  }
  const std::size_t last = heading.find_last_not_of(' ');
  pos = (last == std::string::npos ? 0 : static_cast<i64>(last) + 1) + 2;
  return true;
}

// The quantities of the Y axis, one after another: items ended by a blank
// or a comma outside parentheses, up to the end or an empty item.
std::vector<std::string> items_of(std::string_view ytabl) {
  std::vector<std::string> items;
  std::size_t at = ytabl.find_first_not_of(' ');
  while (at != std::string_view::npos && at < ytabl.size()) {
    std::size_t end = at;
    for (i64 depth = 0; end < ytabl.size(); ++end) {
      const char c = ytabl[end];
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      if (depth == 0 && (c == ' ' || c == ',')) break;
    }
    const std::string name = to_upper(ytabl.substr(at, end - at));
    if (name.empty()) break;
    items.push_back(name);
    at = ytabl.find_first_not_of(' ', end < ytabl.size() && ytabl[end] == ',' ? end + 1 : end);
  }
  return items;
}

// What the command changed, put back when it ends.
struct Restore {
  Ws post, rova3;
  i64 unit = 0;
  bool close_unit = false;
  bool saved = false;
  std::vector<i64> y_record;
  std::string y_text, y_text2;
  std::string symbol;
  ~Restore() {
    KeepPendingError keep;
    const i64 ya = post[psth::kYAxis], tr = post[psth::kTextRecord];
    if (saved && ya > 0) {
      for (i64 k = 0; k < paw::kSize; ++k) post[ya + k] = y_record[static_cast<std::size_t>(k)];
      if (tr > 0) {
        storc(kPostTextChars, post.at(tr + ptxw::kAutoY), y_text);
        storc(kPostTextChars, post.at(tr + ptxw::kAuto2Y), y_text2);
      }
    }
    if (!symbol.empty()) qdlsym(symbol, rova3);
    reserr();
    cxytbb.table_columns = 0;
    itzzc.curves_ready = 0;
    if (close_unit && unit_is_open(unit)) unit_close(unit);
  }
};

// The output unit: the screen, or a new (or overwritten) file; 0 when the
// command ends.
i64 table_output_unit(std::string& line, i64& pos, bool& file) {
  file = false;
  std::string answer(kPostTextChars, ' ');
  gparsd("OUTPUT FILE :", line, pos, 1, answer, "SCREEN", "xls", 0, filhlp);
  if (error_pending()) return 0;
  const std::string name(trim_blanks(answer));
  if (name.empty() || name.starts_with("SCREE") || name.starts_with("scree") || name.starts_with("Scree"))
    return output_unit();
  std::string path = expand_file_name(name, "");
  if (std::filesystem::path(path).extension().empty()) path += ".tab";
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string overwrite(24, ' ');
    gparcd("FILE EXISTS, OVERWRITE (Y OR N) ", line, pos, 1, overwrite, "N", filhlp);
    if (error_pending() || !yeschk(trim_blanks(overwrite))) return 0;
  }
  const i64 unit = next_file_unit();
  if (!unit_open(unit, path, UnitAccess::write)) {
    st2err(1234, "LPOSTP", concat({" CANNOT OPEN FILE ", path}));
    return 0;
  }
  file = true;
  return unit;
}

}  // namespace

void lp3cln(std::string& text, i64 length) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max<i64>(length, 0)));
  std::string_view view;
  std::size_t out = 0;
  for (std::size_t guard = 0; guard <= n; ++guard) {
    view = std::string_view(text).substr(0, n);
    const std::size_t col = view.find("col-", out);
    if (col == std::string_view::npos) break;
    const std::size_t equals = view.find('=', col);
    if (equals == std::string_view::npos) break;
    const std::string moved(view.substr(equals + 1));
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(out), text.begin() + static_cast<std::ptrdiff_t>(n), ' ');
    text.replace(out, moved.size(), moved);
    const std::size_t pair = text.find(",@", out);
    if (pair == std::string::npos || pair >= n) break;
    text[pair] = '\t';
    out = pair + 1;
  }
  const std::size_t last = std::string_view(text).substr(0, n).find_last_not_of(' ');
  if (last != std::string::npos && text[last] == '@') text[last] = ' ';
}

void list_data_table(std::string& line, i64& pos, Ws post, Ws rova3, Ws store, Ws rez) {
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis], za = post[psth::kZAxis];
  if (xa <= 0 || ya <= 0 || post[psth::kPlotRecord] <= 0) return;
  bool file = false;
  const i64 unit = table_output_unit(line, pos, file);
  if (unit == 0) return;
  Restore restore;
  restore.post = post;
  restore.rova3 = rova3;
  restore.unit = unit;
  restore.close_unit = file;

  load_last_stored(rova3, rez, store);
  if (error_pending()) return;

  // The heading: the names of the X, Y and Z quantities, tab separated.
  std::string& heading = p3txt.text;
  std::fill(heading.begin(), heading.end(), ' ');
  i64 at = 1;
  std::string part, y_part;
  if (!heading_part(post, xa, heading, at, rova3, rez, part)) return;
  if (!heading_part(post, ya, heading, at, rova3, rez, y_part)) return;
  if (za > 0 && post[za + paw::kInUse] == 1 && !heading_part(post, za, heading, at, rova3, rez, part)) return;
  std::string ytabl = y_part.substr(0, std::min(y_part.size(), kYItemsChars));
  std::replace(ytabl.begin(), ytabl.end(), '\t', ' ');
  ytabl.resize(kYItemsChars, ' ');
  unit_write_line(unit, trim_blanks(heading));

  std::string name;
  for (i64 k = 1; k <= kMostTemporaryNames && name.empty(); ++k) {
    const std::string candidate = concat({"TMP", fmt_i(k, 5, 5)});
    if (iqcons(candidate, rova3) == 0) name = candidate;
  }
  if (name.empty()) {
    st1err(1234, "apostp", "no free symbols");
    return;
  }

  const std::vector<std::string> items = items_of(ytabl);
  for (const std::string& item : items) {
    const i64 s = iqcons(item, rova3);
    if (s < 0) {
      st2err(1600, "QBENSY", "TABLES NOT ALLOWED");
      return;
    }
    if (s > 0 && rova3[s + syw::kFunction] != 0) continue;
    i64 p = 1, code = 0, terms = 0, term_code = 0;
    i64 indices[4] = {};
    qfvarn(item, p, code, indices, terms, term_code, qconi.w, qconr.r, rova3, rez);
    if (error_pending()) return;
  }
  i64 function = 0;
  qcrfun(syw::kTable, function, name, rova3);
  if (error_pending()) return;
  restore.symbol = name;
  for (const std::string& item : items) {
    const i64 s = iqcons(item, rova3);
    if (s > 0 && rova3[s + syw::kFunction] != 0) {
      qcrpar(function, 0, nullptr, s, 0, 0, nullptr, nullptr, rova3);
    } else {
      i64 p = 1, code = 0, terms = 0, term_code = 0;
      i64 indices[4] = {};
      qfvarn(item, p, code, indices, terms, term_code, qconi.w, qconr.r, rova3, rez);
      if (!error_pending())
        qcrpar(function, code, indices, 0, std::abs(terms), term_code, qconi.w, qconr.r, rova3);
    }
    if (error_pending()) return;
  }

  // The Y axis on the temporary symbol, the table extracted and written.
  const i64 y_unit_kind = post[ya + paw::kValueKind];
  restore.y_record.assign(post.at(ya), post.at(ya) + paw::kSize);
  const i64 tr = post[psth::kTextRecord];
  restore.y_text = tr > 0 ? loadc(kPostTextChars, post.at(tr + ptxw::kAutoY)) : std::string(kPostTextChars, ' ');
  restore.y_text2 = tr > 0 ? loadc(kPostTextChars, post.at(tr + ptxw::kAuto2Y)) : std::string(kPostTextChars, ' ');
  restore.saved = true;
  std::string axis_line = fixed_width(concat({" ", name, " *"}), 80);
  i64 axis_pos = 0;
  std::string answer(kPostTextChars, ' ');
  std::string texts[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                          std::string(256, ' ')};
  lp3sda(axis_line, axis_pos, answer, ya, 2, texts, itzzc.curves_ready, post, rez, rova3);
  if (error_pending()) return;
  cxytbb.table_columns = 1;
  itzzc.curves_ready = 0;
  ExtractionCall call;
  call.mode = -3;
  call.unit = unit;
  lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, call);
  if (error_pending()) return;
  call.mode = 3;
  call.y_unit_kind = y_unit_kind;
  lp3tvxc(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, call);
}

}  // namespace vn
