// The result file and the TTT file of a precipitation simulation: their
// names (with numbered series), creation, appends of workspace groups and
// reads of the stored precipitation workspaces, and the recompilation of
// the interfacial-energy expressions after a workspace has moved.
#include <algorithm>
#include <string>

#include "precipitation/core/interfacial_energy_function.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

TkwioBlock tkwio;

namespace {

constexpr std::size_t kNameWidth = 256;
constexpr std::size_t kExtensionWidth = 8;
constexpr std::string_view kDefaultExtension = "NUV";
constexpr std::string_view kDefaultResultFile = "TKDATA.NUV";
constexpr std::string_view kDefaultTttFile = "TKDATATTT.NUV";
constexpr i64 kRova3List = 1;
constexpr i64 kRezList = 2;
// Compiling an expression is retried this often when it gives no address
// inside the workspace.
constexpr int kCompileTries = 3;

i64 unit() { return tkwfil.unit; }
i64 type_code() { return tkwfil.type_code; }
i64 workspace_list() { return tkwfil.workspace_list; }

// The extension from the result file name (after its last "."), or "NUV";
// a blank name becomes "TKDATA.NUV".
void name_result_file() {
  tkwio.extension = fixed_width(kDefaultExtension, kExtensionWidth);
  const std::string_view name = trim_blanks(tkwio.result_file);
  if (name.empty()) {
    tkwio.result_file = fixed_width(kDefaultResultFile, kNameWidth);
    return;
  }
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) tkwio.extension = fixed_width(name.substr(dot + 1), kExtensionWidth);
}

void create(std::string_view name) {
  std::string path(trim_blanks(name));
  fixpath(path);
  fsinit(unit(), trim_blanks(path), type_code());
}

void open(std::string_view name) {
  fsfile.file_type() = type_code();
  tkwio.opened = fixed_width(trim_blanks(name), kNameWidth);
  std::string path(trim_blanks(name));
  fixpath(path);
  tkwio.opened = fixed_width(path, kNameWidth);
  fsopen(unit(), trim_blanks(path), type_code());
}

// Appends the group of the kind to the open file; a failure closes the
// unit and leaves the error set.
void append_group(i64 kind, Ws rova3, Ws rez, Ws w) {
  if (error_pending()) return;
  const auto failed = [] {
    if (!error_pending()) return false;
    unit_close(unit());
    return true;
  };
  if (kind != 3) {
    fsaddw(unit(), workspace_list(), w);
    if (failed()) return;
  }
  if (kind == 1 || kind == 3) {
    fsaddw(unit(), kRova3List, rova3);
    if (failed()) return;
    fsaddw(unit(), kRezList, rez);
    if (failed()) return;
    save_state_from_vez6(unit(), kRezList);
    if (failed()) return;
  }
  unit_close(unit());
  tkwfil.written = 1;
}

void read_entry(i64& mode, Ws w, i64& entry) {
  entry = 0;
  if (error_pending()) {
    mode = -1;
    return;
  }
  i64 flag = 0;
  fsread(unit(), workspace_list(), mode, entry, flag, kPrecipitationWords, w);
  unit_close(unit());
  // A failed read shows only through the read mode: no further entry, and
  // one that could not be read (a file cut short or damaged).
  if (error_pending()) {
    reserr();
    mode = kReadFailed;
  }
}

}  // namespace

TkwioBlock::TkwioBlock()
    : result_file(fixed_width(kDefaultResultFile, kNameWidth)),
      prefix(kNameWidth, ' '),
      opened(kNameWidth, ' '),
      ttt_file(fixed_width(kDefaultTttFile, kNameWidth)),
      series_base(kNameWidth, ' '),
      extension(fixed_width(kDefaultExtension, kExtensionWidth)),
      other(kNameWidth, ' ') {}

void tkfini() {
  // The file starts afresh: nothing collected for another file goes in.
  drop_unsaved_records();
  name_result_file();
  create(tkwio.result_file);
}

void tttfini() {
  name_result_file();
  if (trim_blanks(tkwio.ttt_file).empty()) tkwio.ttt_file = fixed_width(kDefaultTttFile, kNameWidth);
  fsfile.file_type() = type_code();
  create(tkwio.ttt_file);
}

void tkopen() { open(tkwio.result_file); }
void tttopen() { open(tkwio.ttt_file); }
void tkclose() { unit_close(unit()); }

void tkaddw(i64 kind, Ws rova3, Ws rez, Ws w) {
  tkopen();
  append_group(kind, rova3, rez, w);
}

void tkaddwtt(i64 kind, Ws rova3, Ws rez, Ws w) {
  tttopen();
  append_group(kind, rova3, rez, w);
}

void tkread(i64& mode, Ws w, i64& entry) {
  tkopen();
  read_entry(mode, w, entry);
}

void tkrdttt(i64& mode, Ws w, i64& entry) {
  tttopen();
  read_entry(mode, w, entry);
}

void gparfnam(i64 /*unused*/, std::string_view name, i64& series) {
  // A copy: the name may be the result file name that is rewritten below.
  const std::string given(name);
  std::string_view bare = trim_blanks(given);
  char separator = '/';
  get_file_separator(separator);
  const std::size_t cut = bare.rfind(separator);
  if (cut != std::string_view::npos) bare = bare.substr(cut + 1);
  tkwio.result_file = fixed_width(bare, kNameWidth);
  std::string_view stem = bare;
  const std::size_t dot = bare.rfind('.');
  if (dot != std::string_view::npos) {
    stem = bare.substr(0, dot);
    tkwio.extension = fixed_width(bare.substr(dot + 1), kExtensionWidth);
  }
  series = 1;
  const std::size_t sn = stem.rfind("SN");
  if (sn == std::string_view::npos) {
    tkwio.series_base = fixed_width(stem, kNameWidth);
    return;
  }
  tkwio.series_base = fixed_width(stem.substr(0, sn), kNameWidth);
  const std::string digits = fixed_width(stem.substr(sn + 2), 3);
  i64 pos = 1;
  i64 value = 0;
  getint(digits, pos, value);
  if (error_pending()) return;
  series = value;
}

void fixpath(std::string& name) {
  std::string directory(kNameWidth, ' ');
  getwd(directory);
  if (trim_blanks(directory).empty()) return;
  char separator = '/';
  get_file_separator(separator);
  const std::string prefix = concat({trim_blanks(directory), std::string(1, separator)});
  tkwio.prefix = fixed_width(prefix, kNameWidth);
  const std::string_view bare = trim_blanks(name);
  if (bare.empty() || bare.find(prefix) != std::string_view::npos ||
      bare.find(separator) != std::string_view::npos || bare.size() + prefix.size() > kNameWidth - 1) {
    return;
  }
  name = concat({prefix, bare});
}

void tkipath(std::string_view directory) {
  const std::string_view name = trim_blanks(directory.substr(0, std::min(directory.size(), kNameWidth)));
  if (!name.empty()) setwd(name);
}

std::string series_file_name(i64 series) {
  std::string number = std::to_string(series);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return concat({trim_blanks(tkwio.series_base), "SN", number, ".", trim_blanks(tkwio.extension)});
}

void restsurf(i64 root, Ws w) {
  const i64 total = getnsize(root, w);
  i64 walked = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++walked > total) break;
    const ClassView c(w, k);
    if (c[pclass::kEnergyOption] != 4) continue;
    const i64 length = std::clamp<i64>(c[pclass::kEnergyTextLength], 0, pclass::kMaxEnergyExpression);
    const std::string expression = loadc(length, c.words_from(pclass::kEnergyText));
    i64 function = 0;
    for (int attempt = 0; attempt < kCompileTries; ++attempt) {
      std::string text = concat({expression, ";"});
      i64 pos = 0;
      tkesef(function, text, pos, w, static_cast<i64>(text.size()));
      if (function >= 1 && function < kPrecipitationWords) break;
      function = 0;
      if (error_pending()) {
        // The old address means nothing in this workspace.
        c[pclass::kEnergyFunction] = 0;
        return;
      }
    }
    if (function == 0) {
      st2err(3412, "RESTSURF", "INTERFACIAL ENERGY EXPRESSION COULD NOT BE COMPILED");
      c[pclass::kEnergyFunction] = 0;
      return;
    }
    c[pclass::kEnergyFunction] = function;
  }
}

}  // namespace vn
