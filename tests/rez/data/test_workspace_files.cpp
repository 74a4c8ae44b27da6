// Workspace files: the record written for a workspace, reading it back into
// arrays of other sizes, a REZ workspace with TP-functions that evaluates
// the same after the round trip, and files that are refused without
// touching the live workspace.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "rez/rez_fixture.hpp"

namespace vn::testing {
namespace {

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
void append(std::vector<unsigned char>& bytes, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

template <class T>
T read_at(const std::vector<unsigned char>& bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// A file of one record holding the given words (8 bytes each).
std::vector<unsigned char> record_of(const std::vector<i64>& words) {
  std::vector<unsigned char> bytes;
  const auto length = static_cast<std::int32_t>(8 * words.size());
  append(bytes, length);
  for (i64 v : words) append(bytes, v);
  append(bytes, length);
  return bytes;
}

class WorkspaceFiles : public RezTest {
 protected:
  void SetUp() override {
    RezTest::SetUp();
    saved_ = sgteio;
    sgteio.input() = 5;
    set_output_unit(6);
    set_error_unit(6);
    sgteio.list() = 50;
    char pattern[] = "/tmp/vnwsfXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    set_preferred_run_mode(1);
    sgteio = saved_;
    RezTest::TearDown();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // A small live workspace that failing reads must leave as it was.
  std::vector<i64> small_live() {
    std::vector<i64> live(1000, 0);
    winit(1000, 60, Ws(live.data()));
    live[100] = 4711;  // a word inside the free area, to see that nothing moved
    return live;
  }
  void expect_refused(const std::string& file, i64 code, const std::string& message) {
    std::vector<i64> live = small_live();
    const std::vector<i64> copy = live;
    reserr();
    wold(file, 1000, Ws(live.data()));
    EXPECT_EQ(fel1.code, code) << file;
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), message) << file;
    EXPECT_EQ(live, copy) << file;
    reserr();
  }

  std::string dir_;
  SgteioBlock saved_;
};

TEST_F(WorkspaceFiles, FreshWorkspaceRecord) {
  std::vector<i64> words(1000, 0);
  const Ws small(words.data());
  winit(1000, 60, small);
  const std::string file = path("fresh.ws");
  wsave(file, 0, small);
  ASSERT_EQ(code(), 0);
  const auto bytes = file_bytes(file);
  ASSERT_EQ(bytes.size(), 528U);
  EXPECT_EQ(read_at<std::int32_t>(bytes, 0), 520);
  EXPECT_EQ(read_at<i64>(bytes, 4), 64);
  EXPECT_EQ(read_at<i64>(bytes, 12), 63);    // word 1: the first free area
  EXPECT_EQ(read_at<i64>(bytes, 20), 1000);  // word 2: the size
  EXPECT_EQ(read_at<std::int32_t>(bytes, 524), 520);

  std::vector<i64> bigger(2000, -5);
  const Ws wide(bigger.data());
  wold(file, 2000, wide);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(wide[2], 2000);
  const i64 last = wide[1];
  EXPECT_EQ(wide[last], 0);
  EXPECT_EQ(last + wide[last + 1] - 1, 1998);  // the last free area ends at word 1998
  EXPECT_EQ(bigger[100], -5);                  // words after u are left as they were

  // A workspace whose used part is tiny still reads back: its file has
  // exactly the size of a file of 8-byte words.
  std::vector<i64> tiny(100, 0);
  winit(100, 0, Ws(tiny.data()));
  wsave(path("tiny.ws"), 0, Ws(tiny.data()));
  ASSERT_EQ(std::filesystem::file_size(path("tiny.ws")), 48U);
  std::vector<i64> back(100, 9);
  wold(path("tiny.ws"), 100, Ws(back.data()));
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(std::equal(tiny.begin(), tiny.begin() + 4, back.begin()));
}

TEST_F(WorkspaceFiles, RezWorkspaceEvaluatesTheSameAfterReading) {
  i64 status = 0;
  setb(3, &status);
  i64 index = 0;
  gzvrnw("GF", status, 1.0, rezh::kSymbolTable, 0, index, w);
  i64 sym = 0;
  ixind(index, rezh::kSymbolTable, sym, w);
  std::string text = "298.15 +T*LN(T)-3*T**2+RTLNP; 700 Y +2*T+EXP(-1000*T**(-1)); 1800 N";
  i64 pos = 0;
  gsrnew("*", text, pos, {"T", "P"}, {1.0, 1.0}, rezh::kSymbolTable, sym + 3, w);
  ASSERT_EQ(code(), 0);
  const auto low = eval(w[sym + 3], 500.0, 2.0e5);
  const auto high = eval(w[sym + 3], 1200.0, 3.0e5);

  const std::string file = path("rez.ws");
  wsave(file, 0, w);
  ASSERT_EQ(code(), 0);
  i64 used = 0;
  wrkchk(used, w[2], w);
  EXPECT_EQ(static_cast<i64>(std::filesystem::file_size(file)), 16 + 8 * used);

  // Read into an array of another size; the function is found by name.
  std::vector<i64> other(500'000, 0);
  const Ws w2(other.data());
  wold(file, 500'000, w2);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(w2[2], 500'000);
  // Values cached under the saved change stamp must not be reused.
  EXPECT_EQ(w2[rezh::kChangeCounter], w[rezh::kChangeCounter] + 1);
  std::string name = "gf";
  i64 rec = 0;
  gzvrfd(name, rezh::kSymbolTable, index, rec, w2);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(rec, sym);
  auto eval2 = [&](double t, double p) {
    const double tp[2] = {t, p};
    puttp(tp, w2);
    i64 f = w2[rec + 3];
    gsrsel(f, w2);
    std::vector<double> out(6, 0.0);
    gzefun(f, -1, 0, tp, out.data(), w2);
    return out;
  };
  EXPECT_EQ(eval2(500.0, 2.0e5), low);
  EXPECT_EQ(eval2(1200.0, 3.0e5), high);
}

TEST_F(WorkspaceFiles, RefusedFilesLeaveTheWorkspaceAlone) {
  std::vector<i64> fresh(1000, 0);
  winit(1000, 60, Ws(fresh.data()));
  const std::string good = path("good.ws");
  wsave(good, 0, Ws(fresh.data()));
  ASSERT_EQ(code(), 0);
  const auto bytes = file_bytes(good);

  // Written with 4-byte words.
  std::vector<unsigned char> narrow;
  append(narrow, std::int32_t{4 * 65});
  append(narrow, std::int32_t{64});
  for (i64 k = 0; k < 64; ++k) append(narrow, static_cast<std::int32_t>(fresh[k]));
  append(narrow, std::int32_t{4 * 65});
  write_bytes(path("narrow.ws"), narrow);
  expect_refused(path("narrow.ws"), 1234, "WRONG WORDSIZE IN INPUT FILE");

  // Cut short: the record cannot be read to its end.
  write_bytes(path("cut.ws"), std::vector<unsigned char>(bytes.begin(), bytes.end() - 40));
  expect_refused(path("cut.ws"), 1234, "WORKSPACE FILE TRUNCATED OR DAMAGED");

  // Markers that disagree.
  auto marker = bytes;
  marker[marker.size() - 4] ^= 1;
  write_bytes(path("marker.ws"), marker);
  expect_refused(path("marker.ws"), 1234, "WORKSPACE FILE TRUNCATED OR DAMAGED");

  std::vector<i64> words(fresh.begin(), fresh.begin() + 64);
  // A word count that disagrees with the record's length.
  std::vector<i64> record = {63};
  record.insert(record.end(), words.begin(), words.end());
  write_bytes(path("count.ws"), record_of(record));
  expect_refused(path("count.ws"), 1234, "INCONSISTENT WORKSPACE FILE");

  // A free list that leaves the words the file holds.
  record = {64};
  record.insert(record.end(), words.begin(), words.end());
  record[1] = 90;  // first free area at word 90, beyond the 64 words held
  write_bytes(path("beyond.ws"), record_of(record));
  expect_refused(path("beyond.ws"), 1234, "INCONSISTENT WORKSPACE FILE");

  // A free list that leaves the receiving array.
  record[1] = 5000;
  write_bytes(path("outside.ws"), record_of(record));
  expect_refused(path("outside.ws"), 1003, "POINTER OUTSIDE WORKSPACE");

  // Appended words that are no workspace of their own length.
  record = {66};
  record.insert(record.end(), words.begin(), words.end());
  record.push_back(0);
  record.push_back(7);
  write_bytes(path("state.ws"), record_of(record));
  expect_refused(path("state.ws"), 1234, "INCONSISTENT WORKSPACE FILE");

  expect_refused(path("missing.ws"), 1717, "FILE DOES NOT EXIST: " + path("missing.ws"));

  // Arrays too small for the file.
  std::vector<i64> tiny(60, 0);
  wold(good, 60, Ws(tiny.data()));
  EXPECT_EQ(code(), 1002);
  EXPECT_EQ(tiny, std::vector<i64>(60, 0));
}

TEST_F(WorkspaceFiles, RezRecordAddressesOutsideTheUsedWordsAreRefused) {
  const std::string good = path("rez.ws");
  wsave(good, 0, w);
  ASSERT_EQ(code(), 0);
  const auto bytes = file_bytes(good);
  auto word_of = [&](i64 k) { return read_at<i64>(bytes, static_cast<std::size_t>(4 + 8 * k)); };
  const i64 used = read_at<i64>(bytes, 4);
  const i64 phases = word_of(rezh::kPhaseTable);
  const i64 symbols = word_of(rezh::kSymbolTable);
  const i64 models = word_of(rezh::kExcessModels);
  struct Case {
    i64 word;
    i64 value;
  };
  for (const Case& c : {
           Case{rezh::kPhaseTable, 50'000'000},     // a header table address
           Case{rezh::kSpeciesTable, -7},
           Case{rezh::kElementTable, 0},            // a REZ workspace needs its tables
           Case{phases, 1'000'000'000'000},         // the size of an index table
           Case{symbols + 2, used + 1},             // a table's record
           Case{models, models},                    // a chain that loops
           Case{rezh::kInfoChain, 60'000'000},
           Case{rezh::kDiffusionRecord, used - 10},  // a record running past the used words
       }) {
    auto damaged = bytes;
    const i64 at = 4 + 8 * c.word;
    std::memcpy(damaged.data() + at, &c.value, sizeof c.value);
    const std::string file = path("damaged.ws");
    write_bytes(file, damaged);
    std::vector<i64> live(w.at(1), w.at(1) + 20'000);
    const std::vector<i64> copy = live;
    reserr();
    wold(file, 20'000, Ws(live.data()));
    EXPECT_EQ(fel1.code, 1234) << c.word;
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), "INCONSISTENT WORKSPACE FILE") << c.word;
    EXPECT_EQ(live, copy) << c.word;
  }
  reserr();
  // The undamaged file reads.
  std::vector<i64> live(20'000, 0);
  wold(good, 20'000, Ws(live.data()));
  EXPECT_EQ(code(), 0);
}

TEST_F(WorkspaceFiles, AppendedStateIsIgnoredWithTheOwnSystemOnly) {
  std::vector<i64> fresh(1000, 0);
  winit(1000, 60, Ws(fresh.data()));
  // The 64 used words, then a state of 3 words whose word 2 is its length.
  std::vector<i64> record = {67};
  record.insert(record.end(), fresh.begin(), fresh.begin() + 64);
  record.insert(record.end(), {11, 3, 12});
  const std::string file = path("state.ws");
  write_bytes(file, record_of(record));
  set_preferred_run_mode(1);
  UnitCapture out(6);
  std::vector<i64> live(1000, -1);
  wold(file, 1000, Ws(live.data()));
  ASSERT_EQ(code(), 0);
  std::vector<i64> expected(fresh.begin(), fresh.begin() + 64);
  expected[rezh::kChangeCounter - 1] += 1;  // cached function values go stale
  EXPECT_EQ(std::vector<i64>(live.begin(), live.begin() + 64), expected);
  EXPECT_EQ(live[64], -1);  // nothing of the state lands in the workspace
  EXPECT_EQ(out.text(), "");
}

TEST_F(WorkspaceFiles, FileWithoutJavaStateRevertsTheDatabaseReader) {
  std::vector<i64> fresh(1000, 0);
  winit(1000, 60, Ws(fresh.data()));
  const std::string file = path("own.ws");
  wsave(file, 0, Ws(fresh.data()));
  // The database module opens its default database: give it a folder.
  const std::string folder = path("data");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/vn_initd.tdb") << "ONE one.tdb The one database !\n";
  std::ofstream(folder + "/one.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n ENDOFFILE !\n";
  const std::string saved_folder = dbdir.text;
  set_database_directory(folder);
  tdb002 = Tdb002Block{};
  set_preferred_run_mode(2);
  UnitCapture out(6);
  std::vector<i64> live(1000, 0);
  wold(file, 1000, Ws(live.data()));
  ASSERT_EQ(code(), 0);
  const std::string warning =
      " *** WARNING: This file cannot be read with VEZ6, temporarily reverting to DUZ5\n";
  const std::string shown = out.text();
  EXPECT_EQ(shown, warning);
  EXPECT_EQ(output_unit(), 6);  // the output unit is back after the database set-up
  EXPECT_EQ(tdb002.current, 1);
  EXPECT_TRUE(is_true(tdb002.open));
  tdb002 = Tdb002Block{};
  dbdir.text = saved_folder;
}

TEST_F(WorkspaceFiles, SaveIntoAFolderFails) {
  std::vector<i64> fresh(1000, 0);
  winit(1000, 60, Ws(fresh.data()));
  wsave(dir_, 0, Ws(fresh.data()));
  EXPECT_NE(code(), 0);
}

}  // namespace
}  // namespace vn::testing
