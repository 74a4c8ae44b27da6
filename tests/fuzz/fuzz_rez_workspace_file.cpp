// Fuzz target for the reader of REZ workspace files: the input is the
// image of a workspace file as READ_REZ_WORKSPACE reads it. A file that the
// reader takes over must then be walked by the data listings (phases with
// their parameters, the TDB form with every function, the constitutions)
// without a read outside the workspace; a refused file must leave the
// workspace as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "rez/console/data_listing.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace {

struct Harness {
  std::filesystem::path folder;
  std::filesystem::path file;
  vn::i64 quiet_unit = 0;

  Harness() {
    char pattern[] = "/tmp/vn-fuzz-rez-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    file = folder / "input.DUZ5";
    vn::vninit(folder.string() + "/", "", false);
    quiet_unit = vn::next_file_unit();
    vn::unit_open(quiet_unit, "/dev/null", vn::UnitAccess::write);
    vn::set_output_unit(quiet_unit);
    vn::set_error_unit(quiet_unit);
  }
  ~Harness() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Harness& harness() {
  static Harness h;
  return h;
}

// The words the data model can reach: up to the last free area's list words.
std::vector<vn::i64> used_words(vn::Ws w) {
  const vn::i64 n = vn::highest_used_word(w);
  return std::vector<vn::i64>(w.at(1), w.at(1) + n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness& h = harness();
  {
    std::FILE* out = std::fopen(h.file.c_str(), "wb");
    if (out == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  vn::Ws rez = vn::p3pwrk().at(vn::kRezFirstWord);
  vn::reserr();
  const std::vector<vn::i64> before = used_words(rez);
  vn::wold(h.file.string(), rez[2], rez, vn::kRezVersion);
  if (vn::error_pending()) {
    vn::reserr();
    // Refused: the workspace is the one before, word for word.
    if (used_words(rez) != before) std::abort();
    return 0;
  }
  for (vn::i64 listing : {3, 1, 1001}) {
    vn::i64 mode = listing;
    vn::gsppst(h.quiet_unit, mode, rez);
    vn::reserr();
  }
  return 0;
}
