#include "plot/front_end_driver.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/diffusion_store_file.hpp"
#include "plot/suspended_phases.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

PstsrcBlock pstsrc;

namespace {

constexpr std::string_view kReady = "VN_KELDO_READY";
constexpr std::size_t kNameLength = 256;
constexpr i64 kNameWords = 32;
constexpr i64 kPlotRecordWords = 152;
constexpr i64 kMostPlottedPhases = 10;

// Plot-record words (record word k is workspace word p + k).
constexpr i64 kStoreFileWord = 95;
constexpr i64 kPhaseCountWord = 128;
constexpr i64 kFirstListWord = 128;
constexpr i64 kSecondListWord = 138;
constexpr i64 kAxesWord = 149;
// Word of the post-processor workspace holding the plot record's index, and
// of the diffusion workspace holding its main record's; the file name of
// the diffusion workspace starts at main-record word 20.
constexpr i64 kPlotRecordIndexWord = 12;
constexpr i64 kMainRecordIndexWord = 14;
constexpr i64 kDiffusionNameWord = 20;

// The word as upper-case hexadecimal digits without leading zeros.
void append_hex(std::string& line, i64 word) {
  std::string digits(16, '0');
  wrihex(digits, word);
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  line.append(digits, first);
}

void write_flushed(i64 unit, std::string_view line) {
  unit_write_line(unit, line);
  unit_flush(unit);
}

void write_size_line(i64 unit, i64 n) {
  write_flushed(unit, concat({fmt_i(64, 3), " ", fmt_i(8, 2), " ", fmt_i(n, 8)}));
}

void send_block(i64 unit, std::string_view name, i64 n, const i64* words) {
  write_flushed(unit, concat({"VN_KELDO_BEGIN_", name, "_DATA"}));
  write_size_line(unit, n);
  gwcwsd(unit, n, words);
  write_flushed(unit, concat({"VN_KELDO_END_", name, "_DATA"}));
}

// Brings the plot record of the post-processor workspace up to date: the
// plotted phases, the number of axes and the name of the store file. A
// workspace without a plot record (index 0, or one whose record would not
// fit) is left as it is.
void refresh_plot_record() {
  const Ws w = pstwrk();
  if (!w) return;
  const i64 p = w[kPlotRecordIndexWord];
  if (p < 1 || p + kPlotRecordWords > kPostWords) return;
  const i64 n = std::clamp<i64>(qsusph.count, 0, kMostPlottedPhases);
  w[p + kPhaseCountWord] = n;
  for (i64 i = 1; i <= n; ++i) {
    w[p + kFirstListWord + i] = qsusph.phase(i);
    w[p + kSecondListWord + i] = qsusph.composition_set(i);
  }
  w[p + kAxesWord] = qispax.count;
  std::string name = fixed_width(kMissingText, kNameLength);
  if (havsav.flag != 0) {
    name = fixed_width(sstfil.default_name, kNameLength);
    fxdflt(name, "");
  }
  storc(static_cast<i64>(kNameLength), w.at(p + kStoreFileWord), name);
}

// Puts the diffusion workspaces' store-file name, with the default
// extension "VOK", into the diffusion workspace's main record. Without a
// store file ("NONE") the main record keeps the name it has: "NONE" is no
// file to expand into one.
void refresh_diffusion_name() {
  const Ws w = vokpar();
  if (!w) return;
  const i64 m = w[kMainRecordIndexWord];
  if (m < 1 || m + kDiffusionNameWord + kNameWords - 1 > kDiffusionWords) return;
  const std::string_view store = trim_blanks(vokfil.store_file);
  if (store.empty() || store == kMissingText) return;
  // fxdflt keeps the field's length: the expanded name gets all 256.
  std::string name = fixed_width(vokfil.store_file, kNameLength);
  fxdflt(name, "VOK");
  storc(static_cast<i64>(kNameLength), w.at(m + kDiffusionNameWord), name);
}

// Reads standard input until the front end's ready line. The end of input
// gives up the wait with an error rather than waiting on nothing.
void await_ready() {
  std::string line;
  while (unit_read_line(kStdinUnit, line)) {
    std::string_view text(line);
    text = text.substr(0, std::min(text.size(), kNameLength));
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
      text.remove_suffix(1);
    if (text == kReady) return;
  }
  st2err(1040, "GDUNIT", "END OF INPUT");
}

void new_page() {
  refresh_plot_record();
  refresh_diffusion_name();
  const i64 unit = output_unit();
  write_flushed(unit, "VN_KELDO_BEGIN_PLOT_TYPE");
  write_flushed(unit, pstsrc.source == 1 ? "ROVA3" : pstsrc.source == 2 ? "VOLKEN" : "UNKNOWN");
  write_flushed(unit, "VN_KELDO_END_PLOT_TYPE");

  const Ws post = pstwrk(), p3 = p3pwrk(), diffusion = vokpar();
  // A workspace that could not be reserved goes out as empty.
  send_block(unit, "POST", kPostWords, post ? post.data() : nullptr);
  send_block(unit, "ZUVO", kRova3Words, p3 ? p3.data() : nullptr);
  send_block(unit, "VOK", kDiffusionWords, diffusion ? diffusion.data() : nullptr);
  {
    std::vector<i64> state;
    getstateasworkspace(state, kFalse);
    // The size word is sent as the state holds it; only the words that
    // exist go out.
    const i64 n = state.size() >= 2 ? state[1] : 0;
    write_flushed(unit, "VN_KELDO_BEGIN_VEZ6_DATA");
    write_size_line(unit, n);
    gwcwsd(unit, std::min(n, static_cast<i64>(state.size())), state.data());
    write_flushed(unit, "VN_KELDO_END_VEZ6_DATA");
  }
  send_block(unit, "DUZ5", kRezWords, p3 ? p3.at(kRezFirstWord) : nullptr);
  await_ready();
}

// The pages of a range of words that the process never touched: they read
// as zero, and reading them would commit memory for nothing (the large
// workspaces are mostly such pages). The kernel's page map tells; where it
// cannot be read, every page counts as touched and is read.
class UntouchedPages {
 public:
  UntouchedPages(const i64* words, i64 n) : words_(words), n_(n) {
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size <= 0 || size % static_cast<long>(sizeof(i64)) != 0) return;
    page_bytes_ = static_cast<std::uintptr_t>(size);
    map_ = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  }
  ~UntouchedPages() {
    if (map_ >= 0) ::close(map_);
  }
  UntouchedPages(const UntouchedPages&) = delete;
  UntouchedPages& operator=(const UntouchedPages&) = delete;

  // Word k (from 1), without touching an untouched page.
  i64 word(i64 k) { return untouched(k) ? 0 : words_[k - 1]; }
  // Whether word k lies on a page that is neither in memory nor swapped.
  bool untouched(i64 k) {
    if (map_ < 0) return false;
    const std::uintptr_t page = page_of(k);
    if (page < chunk_first_ || page >= chunk_first_ + chunk_.size()) load(page);
    if (page < chunk_first_ || page >= chunk_first_ + chunk_.size()) return false;
    constexpr std::uint64_t kPresent = std::uint64_t{1} << 63;
    constexpr std::uint64_t kSwapped = std::uint64_t{1} << 62;
    return (chunk_[page - chunk_first_] & (kPresent | kSwapped)) == 0;
  }
  // The last word on the page of word k (at most word n).
  i64 page_end(i64 k) const {
    if (page_bytes_ == 0) return k;
    const std::uintptr_t end = (page_of(k) + 1) * page_bytes_;
    const auto last = static_cast<i64>(
        (end - reinterpret_cast<std::uintptr_t>(words_)) / sizeof(i64));
    return std::min(last, n_);
  }

 private:
  std::uintptr_t page_of(i64 k) const {
    return reinterpret_cast<std::uintptr_t>(words_ + (k - 1)) / page_bytes_;
  }
  void load(std::uintptr_t page) {
    constexpr std::size_t kChunkPages = 4096;
    chunk_.assign(kChunkPages, 0);
    const auto got = ::pread(map_, chunk_.data(), kChunkPages * sizeof(std::uint64_t),
                             static_cast<off_t>(page * sizeof(std::uint64_t)));
    if (got <= 0) {
      chunk_.clear();
      return;
    }
    chunk_.resize(static_cast<std::size_t>(got) / sizeof(std::uint64_t));
    chunk_first_ = page;
  }

  const i64* words_;
  i64 n_;
  std::uintptr_t page_bytes_ = 0;
  int map_ = -1;
  std::uintptr_t chunk_first_ = 0;
  std::vector<std::uint64_t> chunk_;
};

bool sub_code_is(const double* a1, i64 code) {
  return std::isfinite(a1[0]) && std::llround(a1[0]) == code;
}

}  // namespace

void gwcwsd(i64 unit, i64 n, const i64* words) {
  if (n < 1 || words == nullptr) return;
  std::string line;
  UntouchedPages pages(words, n);
  for (i64 k = 1; k <= n;) {
    if (k % 512 == 0) unit_flush(unit);
    const i64 v = pages.word(k);
    line.clear();
    if (k + 2 <= n && pages.word(k + 1) == v && pages.word(k + 2) == v) {
      // j is the last word of the run; an untouched page of zeros joins a
      // run of zeros whole.
      i64 j = k + 2;
      while (j < n) {
        if (v == 0 && pages.untouched(j + 1)) {
          j = pages.page_end(j + 1);
        } else if (pages.word(j + 1) == v) {
          ++j;
        } else {
          break;
        }
      }
      line.push_back('*');
      append_hex(line, j - k + 1);
      line.push_back(' ');
      append_hex(line, v);
      k = j + 1;
    } else {
      append_hex(line, v);
      ++k;
    }
    unit_write_line(unit, line);
  }
}

void gdunit(i64 operation, double* a1, double* a2) {
  switch (operation) {
    case 2:
      new_page();
      return;
    case 7: {
      constexpr double kCharacteristics[8] = {4711.0, 19.05, 25.4, 50.0, 50.0, 21.0, 389.0, 0.75};
      std::copy(std::begin(kCharacteristics), std::end(kCharacteristics), a1);
      return;
    }
    case 8:
    case 11:
      if (sub_code_is(a1, 15)) a2[0] = 21.0;
      return;
    default:
      return;
  }
}

}  // namespace vn
