// Store files that cfdrw refuses, through the host entries: a file whose
// REZ part is damaged and a file of another workspace version each return
// their error, and the store file, its stored steps and the live set-up
// stay those of the file read before (cfdnumts, cfdlts, cfdsts, cfdri).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "common/rova3_line_double.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordWords = 512;

class StoreFileRefusal : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    read_system(std::string(VN_SOURCE_DIR) + "/examples/ab_mobility.tdb", "A B");
    // The module's ROVA-3 lines run (this program can record them instead).
    qequic_lines().clear();
    qequic_runs_lines() = true;
  }
  void TearDown() override {
    qequic_lines().clear();
    qequic_runs_lines() = false;
    HostSession::TearDown();
  }
  static bool line(const std::string& text) {
    std::int64_t initialise = 1;
    const i64 code = ::cfdmon(&initialise, text.data(), text_len(text));
    EXPECT_EQ(code, 0) << text << ": " << trim_blanks(fel2.message);
    return code == 0;
  }
  // The couple of the example on `points` points, saved as `name` and run
  // to `end` seconds; the store file's full name.
  std::string couple(const std::string& name, int points, const std::string& end) {
    // Each couple starts from an empty diffusion workspace.
    const Ws iw = host::diffusion();
    if (iw[dws::kMainRecord] > 0) {
      const i64 size = iw[2];
      std::fill(iw.at(1), iw.at(size + 1), 0);
      dpfini(size, iw);
      // The version that the start-up gives the workspace.
      iw[dws::kVersion] = dws::kVersionValue;
    }
    for (const std::string& text :
         {std::string("ENTER_REGION ALPHA"),
          "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR " + std::to_string(points),
          std::string("ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA"),
          std::string("ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION "
                      "0.2+0.1*SIGN(X-5E-5);"),
          std::string("SET_CONDITION GLOBAL T 0 1000; * N"),
          "SET_SIMULATION_TIME " + end + " YES 250 1E-4 1E-7"}) {
      if (!line(text)) return "";
    }
    const std::string file = (folder_ / name).string();
    EXPECT_EQ(::cfdsw(file.data(), text_len(file)), 0) << trim_blanks(fel2.message);
    line("SIMULATE_REACTION Y");
    EXPECT_TRUE(fs::exists(file + ".VOK")) << file;
    return file + ".VOK";
  }
  // The file with word k of the first entry of a list changed.
  static std::string damaged(const std::string& file, const std::string& to, int list, i64 k,
                             std::int64_t value) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::int64_t entry = 0;
    std::memcpy(&entry, bytes.data() + 8 * (3 * list), 8);
    const std::size_t at = (static_cast<std::size_t>(entry) * kRecordWords + k - 1) * 8;
    EXPECT_LT(at + 8, bytes.size());
    std::memcpy(bytes.data() + at, &value, 8);
    std::ofstream(to, std::ios::binary) << bytes;
    return to;
  }
  // Word k of the first entry of a list of the file.
  static std::int64_t saved_word(const std::string& file, int list, i64 k) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::int64_t entry = 0;
    std::memcpy(&entry, bytes.data() + 8 * (3 * list), 8);
    std::int64_t v = 0;
    const std::size_t at = (static_cast<std::size_t>(entry) * kRecordWords + k - 1) * 8;
    if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
    return v;
  }
  static std::vector<double> times() {
    i64 count = 0;
    std::vector<double> t(1000, 0.0);
    EXPECT_EQ(::cfdlts(&count, t.data()), 0) << trim_blanks(fel2.message);
    t.resize(static_cast<std::size_t>(std::max<i64>(count, 0)));
    return t;
  }
  static i64 points_of_alpha() {
    i64 points = 0;
    double last = 0.0, lower = 0.0;
    EXPECT_EQ(::cfdri("ALPHA", &points, &last, &lower, 5), 0) << trim_blanks(fel2.message);
    return points;
  }
};

TEST_F(StoreFileRefusal, ARefusedFileLeavesTheStoreFileAndTheSetUpOfBefore) {
  // t: 41 points run to 1000 s; g: 101 points run to 10 s.
  const std::string t = couple("t", 41, "1E3");
  const std::string g = couple("g", 101, "10");
  ASSERT_FALSE(t.empty() || g.empty());
  ASSERT_TRUE(fs::exists(t) && fs::exists(g));
  // t with the pointer to its phase table (REZ header word 18) far out.
  const std::string bad =
      damaged(t, (folder_ / "bad.VOK").string(), 1, 18, std::int64_t{1} << 40);
  // t with the size of the first free area of its REZ workspace, which is
  // not the last, the largest integer.
  const std::int64_t area = saved_word(t, 1, 1);
  ASSERT_NE(saved_word(t, 1, area), 0);
  const std::string huge = damaged(t, (folder_ / "huge.VOK").string(), 1, area + 1,
                                   std::numeric_limits<std::int64_t>::max());
  // g with its diffusion workspace of version 27.
  const std::string old = damaged(g, (folder_ / "old.VOK").string(), 3, 3, 27);

  const std::string gname = folder_.string() + "/g";
  ASSERT_EQ(::cfdrw(gname.data(), text_len(gname)), 0) << trim_blanks(fel2.message);
  const std::vector<double> g_times = times();
  ASSERT_FALSE(g_times.empty());
  EXPECT_DOUBLE_EQ(g_times.back(), 10.0);
  EXPECT_EQ(points_of_alpha(), 101);

  struct Refusal {
    std::string file;
    i64 code;
    const char* message;
  };
  for (const Refusal& r : {Refusal{bad, 1640, "FILE SYSTEM ERROR"},
                           Refusal{huge, 1640, "FILE SYSTEM ERROR"},
                           Refusal{old, 1234, "WRONG VERSION OF WORKSPACE"}}) {
    SCOPED_TRACE(r.file);
    const std::string name = r.file.substr(0, r.file.size() - 4);
    EXPECT_EQ(::cfdrw(name.data(), text_len(name)), r.code);
    EXPECT_EQ(fel1.code, r.code);
    EXPECT_EQ(trim_blanks(fel2.message), r.message);
    reserr();
    EXPECT_EQ(trim_blanks(vokfil.store_file), g);
    EXPECT_EQ(::cfdnumts(), static_cast<i64>(g_times.size())) << trim_blanks(fel2.message);
    EXPECT_EQ(times(), g_times);
    EXPECT_EQ(points_of_alpha(), 101);
  }
  // The last stored step of g is selected and kept.
  i64 last = static_cast<i64>(g_times.size());
  EXPECT_EQ(::cfdsts(&last), 0) << trim_blanks(fel2.message);
  EXPECT_EQ(points_of_alpha(), 101);
  // The sound t still reads.
  const std::string tname = folder_.string() + "/t";
  EXPECT_EQ(::cfdrw(tname.data(), text_len(tname)), 0) << trim_blanks(fel2.message);
  EXPECT_DOUBLE_EQ(times().back(), 1e3);
  EXPECT_EQ(points_of_alpha(), 41);
}

}  // namespace
}  // namespace vn::testing
