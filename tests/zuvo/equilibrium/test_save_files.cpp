// Workspace save files: the header and entry layout, sequential reading,
// rewriting, the 32-bit refusal, damaged files that must leave the target
// as it was, and the dump and read of both workspaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/zuvo_fixture.hpp"

// ---------------------------------------------------------------------------
// A Java side for the state routines, interposed here (the engine reaches
// the run mode and the state entries through the dynamic linker). While
// `fake_java.on` is false every call goes to the engine's own definition.
namespace {

struct FakeJava {
  bool on = false;
  vn::i64 run_mode = 12;
  std::vector<unsigned char> state;      // what the Java side serialises
  std::vector<unsigned char> received;   // the last state handed to it
  int asked = 0;                         // calls of java_get_system_state
  int loaded = 0;                        // calls of java_set_system_state
};
FakeJava fake_java;

}  // namespace

namespace vn {

i64 get_run_mode() {
  static const auto engine = vn::testing::next_definition<i64 (*)()>("_ZN2vn12get_run_modeEv");
  return fake_java.on ? fake_java.run_mode : engine();
}

i64 get_read_vez6_state_run_mode() {
  static const auto engine =
      vn::testing::next_definition<i64 (*)()>("_ZN2vn28get_read_vez6_state_run_modeEv");
  return fake_java.on ? fake_java.run_mode : engine();
}

i64 java_get_system_state(i64 selector) {
  static const auto engine =
      vn::testing::next_definition<i64 (*)(i64)>("_ZN2vn21java_get_system_stateEl");
  if (!fake_java.on) return engine(selector);
  ++fake_java.asked;
  return static_cast<i64>(fake_java.state.size());
}

void java_copy_system_state(unsigned char* target, i64 bytes) {
  static const auto engine =
      vn::testing::next_definition<void (*)(unsigned char*, i64)>("_ZN2vn22java_copy_system_stateEPhl");
  if (!fake_java.on) return engine(target, bytes);
  std::copy(fake_java.state.begin(), fake_java.state.begin() + bytes, target);
}

void java_set_system_state(const unsigned char* source, i64 bytes) {
  static const auto engine = vn::testing::next_definition<void (*)(const unsigned char*, i64)>(
      "_ZN2vn21java_set_system_stateEPKhl");
  if (!fake_java.on) return engine(source, bytes);
  ++fake_java.loaded;
  fake_java.received.assign(source, source + bytes);
}

}  // namespace vn

namespace vn::testing {
namespace {

constexpr i64 kUnit = 41;
constexpr i64 kCode = 492;

class SaveFiles : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    char pattern[] = "/tmp/vnsaveXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_name_ = sstfil.default_name;
  }
  void TearDown() override {
    fake_java = FakeJava{};
    unit_close(kUnit);
    unit_close(istfil.unit);
    sstfil.default_name = saved_name_;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    ZuvoTest::TearDown();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // A workspace of n words with a record of `marker` words taken, the
  // record filled with the marker; its words in use from the manager.
  std::vector<i64> workspace(i64 n, i64 marker) {
    std::vector<i64> v(static_cast<std::size_t>(n), 0);
    const Ws ws(v.data());
    winit(n, 4, ws);
    i64 rec = 0;
    wtake(rec, marker, ws);
    for (i64 k = 0; k < marker; ++k) ws[rec + k] = marker;
    return v;
  }
  static i64 used(std::vector<i64>& v) {
    i64 n = 0;
    const Ws ws(v.data());
    wrkchk(n, ws[2], ws);
    return n;
  }
  // Words of a file, 8 bytes each.
  std::vector<i64> words(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<i64> out;
    i64 x = 0;
    while (in.read(reinterpret_cast<char*>(&x), sizeof x)) out.push_back(x);
    return out;
  }
  void put_word(const std::string& file, i64 index, i64 value) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(index * 8);
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // A new file with the given workspaces appended to list `to`.
  std::string file_with(std::vector<std::vector<i64>*> list, i64 to = 1) {
    const std::string f = path("save.dat");
    fsinit(kUnit, f, kCode);
    fsopen(kUnit, f, kCode);
    for (auto* ws : list) fsaddw(kUnit, to, Ws(ws->data()));
    unit_close(kUnit);
    EXPECT_EQ(code(), 0) << message();
    return f;
  }
  // Reads the first entry of list 1 into the target; the error code.
  i64 read_first(const std::string& f, std::vector<i64>& target) {
    fsopen(kUnit, f, kCode);
    i64 mode = 0;
    i64 entry = 0;
    i64 flag = 0;
    fsread(kUnit, 1, mode, entry, flag, static_cast<i64>(target.size()), Ws(target.data()));
    unit_close(kUnit);
    const i64 c = code();
    reserr();
    return c;
  }

  // Writes bytes into the file from byte position `at` (from 1), as the
  // Java side's own writer does.
  void write_bytes(const std::string& file, i64 at, const std::vector<unsigned char>& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at - 1);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<unsigned char> pattern(std::size_t n, int seed) {
    std::vector<unsigned char> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<unsigned char>((k * 7 + seed) % 251);
    return v;
  }
  // What find_vez6_data_in_file reports for list 2: record, words stored,
  // records reserved.
  std::vector<i64> state_entry() {
    i64 entry = -1;
    i64 length = -1;
    i64 reserved = -1;
    find_vez6_data_in_file(kUnit, 2, entry, length, reserved);
    return {entry, length, reserved};
  }
  static i64 entry_word(const std::vector<i64>& file, i64 entry, i64 word) {
    return file[static_cast<std::size_t>((entry - 1) * 512 + word - 1)];
  }

  std::string dir_;
  std::string saved_name_;
};

TEST_F(SaveFiles, NewFileAndFirstEntry) {
  const std::string f = path("new.dat");
  fsinit(kUnit, f, kCode);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(std::filesystem::file_size(f), 4096u);
  std::vector<i64> h = words(f);
  EXPECT_EQ(h[0], kCode);
  EXPECT_EQ(h[1], 512);
  EXPECT_EQ(h[2], 2);
  for (int k = 3; k < 20; ++k) EXPECT_EQ(h[static_cast<std::size_t>(k)], 0) << k;

  // An existing file is overwritten.
  fsinit(kUnit, f, 17);
  EXPECT_EQ(std::filesystem::file_size(f), 4096u);
  EXPECT_EQ(words(f)[0], 17);
  fsinit(kUnit, f, kCode);

  std::vector<i64> ws = workspace(1200, 600);
  const i64 n = used(ws);
  fsopen(kUnit, f, kCode);
  EXPECT_EQ(havsav.flag, 4711);
  fsaddw(kUnit, 1, Ws(ws.data()));
  ASSERT_EQ(code(), 0) << message();
  h = words(f);
  const i64 reserved = (n + 1) / 512 + 20;
  EXPECT_EQ(h[2], 2 + reserved);
  EXPECT_EQ(h[3], 2);  // list 1: first, last, cursor
  EXPECT_EQ(h[4], 2);
  EXPECT_EQ(h[5], 2);
  EXPECT_EQ(h[512 + 0], 0);  // entry header in record 2
  EXPECT_EQ(h[512 + 1], 0);
  EXPECT_EQ(h[512 + 2], reserved);
  EXPECT_EQ(h[512 + 3], n);
  // Word i in data record 1 + (i-1) div 512.
  for (const i64 i : {i64{1}, i64{2}, i64{512}, i64{513}, n}) {
    EXPECT_EQ(h.at(static_cast<std::size_t>(2 * 512 + i - 1)), ws[static_cast<std::size_t>(i - 1)])
        << i;
  }
  std::vector<i64> back(1200, 0);
  unit_close(kUnit);
  EXPECT_EQ(read_first(f, back), 0);
  EXPECT_EQ(back, ws);
}

TEST_F(SaveFiles, ListReadInOrderThenEnd) {
  std::vector<std::vector<i64>> saved;
  for (const i64 m : {10, 20, 30}) saved.push_back(workspace(300, m));
  const std::string f = path("list.dat");
  fsinit(kUnit, f, kCode);
  fsopen(kUnit, f, kCode);
  for (auto& ws : saved) fsaddw(kUnit, 2, Ws(ws.data()));
  // An entry flagged 2 is passed over.
  std::vector<i64> skipped = workspace(300, 40);
  fsaddw(kUnit, 2, Ws(skipped.data()));
  // Mode 2 reads the last entry; it is then flagged 2 in the file.
  i64 mode = 2;
  i64 entry = 0;
  i64 flag = -1;
  std::vector<i64> last(300, 0);
  fsread(kUnit, 2, mode, entry, flag, 300, Ws(last.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(last, skipped);
  put_word(f, (entry - 1) * 512 + 1, 2);

  mode = 0;
  std::vector<std::vector<i64>> got;
  for (int guard = 0; guard < 10; ++guard) {
    std::vector<i64> target(300, 0);
    fsread(kUnit, 2, mode, entry, flag, 300, Ws(target.data()));
    ASSERT_EQ(code(), 0) << message();
    if (mode == -1) break;
    EXPECT_EQ(mode, 1);
    got.push_back(target);
  }
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(got, saved);
}

TEST_F(SaveFiles, RewritingGrowsOnlyTheLastEntry) {
  std::vector<i64> small = workspace(300, 10);
  const std::string f = file_with({&small, &small});
  fsopen(kUnit, f, kCode);
  std::vector<i64> h = words(f);
  const i64 first = h[3];
  const i64 last = h[4];
  std::vector<i64> large = workspace(40000, 30000);
  const i64 n = used(large);
  i64 entry = last;
  fswrit(kUnit, 1, entry, 1, Ws(large.data()));
  ASSERT_EQ(code(), 0) << message();
  h = words(f);
  const i64 reserved = (n + 1) / 512 + 22;
  EXPECT_EQ(h[static_cast<std::size_t>((last - 1) * 512 + 1)], 1);
  EXPECT_EQ(h[static_cast<std::size_t>((last - 1) * 512 + 2)], reserved);
  EXPECT_EQ(h[static_cast<std::size_t>((last - 1) * 512 + 3)], n);
  EXPECT_EQ(h[2], last + reserved);

  entry = first;
  fswrit(kUnit, 1, entry, 0, Ws(large.data()));
  EXPECT_EQ(code(), 1644);
  EXPECT_EQ(message(), "TOO LARGE WORKSPACE");
  reserr();
  EXPECT_EQ(words(f)[static_cast<std::size_t>((first - 1) * 512 + 3)], used(small));

  // The enlarged entry reads back.
  std::vector<i64> back(40000, 0);
  i64 mode = 2;
  i64 flag = 0;
  fsread(kUnit, 1, mode, entry, flag, 40000, Ws(back.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(entry, last);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(back, large);
  fsaddw(kUnit, 7, Ws(small.data()));
  EXPECT_EQ(code(), 1642);
}

TEST_F(SaveFiles, HeaderOfFourByteIntegers) {
  const std::string f = path("old32.dat");
  {
    std::ofstream out(f, std::ios::binary);
    const std::int32_t head[4] = {kCode, 512, 2, 0};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    const std::vector<char> rest(4096 - sizeof head, 0);
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  havsav.flag = 5;
  fsopen(kUnit, f, kCode);
  EXPECT_EQ(code(), 1643);
  EXPECT_EQ(message(), "WRONG TYPE OF FILE, PROBABLY 32BIT FILE");
  EXPECT_EQ(havsav.flag, 5);
  reserr();
  fsinit(kUnit, f, 7);
  fsopen(kUnit, f, kCode);
  EXPECT_EQ(code(), 1643);
  EXPECT_EQ(message(), "WRONG TYPE OF FILE");
  EXPECT_EQ(havsav.flag, 4711);
  reserr();
}

// Damage of one word of the file; every read must fail and leave the live
// workspace as it was.
TEST_F(SaveFiles, DamagedFilesLeaveTheTargetAlone) {
  std::vector<i64> ws = workspace(1200, 600);
  const i64 n = used(ws);
  struct Damage {
    const char* what;
    i64 word;  // from 0 in the file; -1: cut the file
    i64 value;
    i64 code;
  };
  const std::vector<Damage> cases = {
      {"words beyond the reservation", 512 + 3, 512 * 30, 1640},
      {"negative word count", 512 + 3, -5, 1640},
      {"reservation beyond the file", 512 + 2, 1000, 1640},
      {"list head past the next free record", 3, 900, 1640},
      {"next free record below 2", 2, 1, 1640},
      {"record length", 1, 256, 1643},
      {"free list pointing outside the saved words", 2 * 512 + 0, n + 50, 1640},
      {"data records cut off", -1, 0, 1640},
      {"count larger than the target", 512 + 3, 1300, 1644},
  };
  for (const Damage& d : cases) {
    const std::string f = file_with({&ws});
    if (d.word < 0) {
      std::filesystem::resize_file(f, 512 * 8 * 2 + 100);
    } else {
      put_word(f, d.word, d.value);
    }
    std::vector<i64> live = workspace(1200, 77);
    const std::vector<i64> before = live;
    EXPECT_EQ(read_first(f, live), d.code) << d.what;
    EXPECT_EQ(live, before) << d.what;
  }
}

// The copy of the words in use holds the saved words only, and they agree
// with the whole copy: the size and the last free area are those of a
// workspace of the full capacity. A damaged entry is refused by both.
TEST_F(SaveFiles, CopyOfTheWordsInUseAgreesWithTheWholeCopy) {
  std::vector<i64> ws = workspace(1200, 600);
  const i64 n = used(ws);
  const i64 capacity = 50000;
  const std::string f = file_with({&ws});
  std::vector<i64> whole;
  std::vector<i64> in_use;
  i64 whole_used = 0;
  i64 in_use_used = 0;
  fsopen(kUnit, f, kCode);
  ASSERT_TRUE(read_first_entry_copy(kUnit, 1, capacity, whole, whole_used)) << message();
  unit_close(kUnit);
  fsopen(kUnit, f, kCode);
  ASSERT_TRUE(read_first_entry_in_use(kUnit, 1, capacity, in_use, in_use_used)) << message();
  unit_close(kUnit);
  EXPECT_EQ(in_use_used, n);
  EXPECT_EQ(whole_used, n);
  EXPECT_EQ(whole.size(), static_cast<std::size_t>(capacity));
  ASSERT_GE(in_use.size(), static_cast<std::size_t>(n));
  EXPECT_LT(in_use.size(), static_cast<std::size_t>(capacity));
  EXPECT_TRUE(std::equal(in_use.begin(), in_use.begin() + n, whole.begin()));
  EXPECT_EQ(in_use[1], capacity);
  // The last free area begins at word n - 1 and reaches word capacity - 2.
  EXPECT_EQ(in_use[static_cast<std::size_t>(n - 1)], capacity - n);

  struct Damage {
    const char* what;
    i64 word;  // from 0 in the file
    i64 value;
  };
  const Damage cases[] = {
      {"free list pointing outside the saved words", 2 * 512 + 0, n + 50},
      {"free list pointing behind the capacity", 2 * 512 + 0, capacity + 50},
      {"count larger than the capacity", 512 + 3, capacity + 1},
  };
  for (const Damage& d : cases) {
    const std::string g = file_with({&ws});
    put_word(g, d.word, d.value);
    fsopen(kUnit, g, kCode);
    EXPECT_FALSE(read_first_entry_copy(kUnit, 1, capacity, whole, whole_used)) << d.what;
    unit_close(kUnit);
    const i64 whole_code = code();
    reserr();
    fsopen(kUnit, g, kCode);
    EXPECT_FALSE(read_first_entry_in_use(kUnit, 1, capacity, in_use, in_use_used)) << d.what;
    unit_close(kUnit);
    EXPECT_NE(whole_code, 0) << d.what;
    EXPECT_EQ(code(), whole_code) << d.what;
    reserr();
  }
}

TEST_F(SaveFiles, DumpAndReadBothWorkspaces) {
  fe_c_va();
  read_system();
  ASSERT_EQ(code(), 0) << message();
  const std::string f = path("dump.rova3");
  sstfil.default_name = f + std::string(256 - f.size(), ' ');
  fsinit(istfil.unit, f, istfil.file_type);
  // The stored T and P, which the read hands to the Gibbs energy system.
  i64 t = 0;
  qpfind(t, 1, 0, z);
  storr(t + ptw::kValue, z, 1234.5);
  const std::vector<i64> zuvo(z.at(1), z.at(1) + z[2]);
  qtwrit(z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(output().find("DUMPED WORKSPACES ON FILE " + f), std::string::npos) << output();
  const std::vector<i64> h = words(f);
  // No Java-side state in run mode 11: list 2 has a single entry.
  EXPECT_NE(h[6], 0);
  EXPECT_EQ(h[6], h[7]);
  const std::vector<i64> rez(w.at(1), w.at(1) + w[2]);

  // Change both, then read them back.
  qelsts(0, 0, z, w);
  z[r3h::kCurrent] = 0;
  double tp[2] = {500.0, 2e5};
  puttp(tp, w);
  w[w[1]] += 0;  // the free list stays valid
  qtread(z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(output().find("READ DUMPED WORKSPACES FROM FILE " + f), std::string::npos);
  EXPECT_EQ(std::vector<i64>(z.at(1), z.at(1) + z[2]), zuvo);
  // Handing T and P over raises the change counter; every other word is
  // the saved one.
  std::vector<i64> now(w.at(1), w.at(1) + w[2]);
  EXPECT_GT(now[rezh::kChangeCounter - 1], rez[rezh::kChangeCounter - 1]);
  now[rezh::kChangeCounter - 1] = rez[rezh::kChangeCounter - 1];
  EXPECT_EQ(now, rez);
  gettp(tp, w);
  EXPECT_EQ(tp[0], 1234.5);

  // A damaged second list leaves both workspaces alone.
  put_word(f, 6, 99999);
  qelsts(0, 0, z, w);
  const std::vector<i64> live(z.at(1), z.at(1) + z[2]);
  qtread(z, w);
  EXPECT_EQ(code(), 1640);
  reserr();
  EXPECT_EQ(std::vector<i64>(z.at(1), z.at(1) + z[2]), live);
}

// Addresses inside the saved words are checked in the scratch copies before
// either live workspace is replaced: a damaged address gives the file error
// and leaves both workspaces as they were.
TEST_F(SaveFiles, DamagedAddressesInsideTheSavedWorkspaces) {
  fe_c_va();
  read_system();
  ASSERT_EQ(code(), 0) << message();
  const std::string f = path("dump.rova3");
  sstfil.default_name = f + std::string(256 - f.size(), ' ');
  const i64 current = z[r3h::kCurrent];
  const i64 potential = z[current + eqw::kPotentials];
  ASSERT_GT(potential, 0);
  // Words from 0 in the file: list 1's entry is record 2, its words start
  // in record 3; list 2's entry record is in header word 7.
  auto zuvo_word = [](i64 k) { return 2 * 512 + k - 1; };
  struct Damage {
    const char* what;
    bool rez;  // a word of the REZ workspace, else of the ROVA-3 one
    i64 word;
    i64 value;
  };
  const std::vector<Damage> cases = {
      {"current equilibrium far outside", false, r3h::kCurrent, 1'000'000'000'000},
      {"current equilibrium not an equilibrium record", false, r3h::kCurrent, potential},
      {"potential list outside", false, current + eqw::kPotentials, 5'000'000},
      {"potential record linked to itself", false, potential, potential},
      {"equilibrium list outside", false, r3h::kEquilibria, 9'000'000},
      {"REZ element table far outside", true, rezh::kElementTable, 1'000'000'000'000},
      {"REZ phase table outside", true, rezh::kPhaseTable, 7'000'000},
  };
  for (const Damage& d : cases) {
    fsinit(istfil.unit, f, istfil.file_type);
    qtwrit(z, w);
    ASSERT_EQ(code(), 0) << message();
    const i64 rez_entry = words(f)[6];
    put_word(f, d.rez ? rez_entry * 512 + d.word - 1 : zuvo_word(d.word), d.value);
    const std::vector<i64> zuvo(z.at(1), z.at(1) + z[2]);
    const std::vector<i64> rez(w.at(1), w.at(1) + w[2]);
    qtread(z, w);
    EXPECT_EQ(code(), 1640) << d.what;
    reserr();
    EXPECT_EQ(std::vector<i64>(z.at(1), z.at(1) + z[2]), zuvo) << d.what;
    EXPECT_EQ(std::vector<i64>(w.at(1), w.at(1) + w[2]), rez) << d.what;
  }
}

// A skipped entry that links to itself, in a header that claims far more
// records than the file holds, ends the read with the file error.
TEST_F(SaveFiles, LoopingListOfSkippedEntries) {
  std::vector<i64> ws = workspace(1200, 600);
  const std::string f = file_with({&ws});
  put_word(f, 2, i64{1} << 34);  // next free record
  put_word(f, 512 + 0, 2);       // the entry's next entry: itself
  put_word(f, 512 + 1, 2);       // flagged to be skipped
  std::vector<i64> live = workspace(1200, 77);
  const std::vector<i64> before = live;
  EXPECT_EQ(read_first(f, live), 1640);
  EXPECT_EQ(live, before);
  // The cursor moves along the list: mode 1 meets the loop as well.
  fsopen(kUnit, f, kCode);
  i64 mode = 1;
  i64 entry = 0;
  i64 flag = 0;
  fsread(kUnit, 1, mode, entry, flag, static_cast<i64>(live.size()), Ws(live.data()));
  unit_close(kUnit);
  EXPECT_EQ(code(), 1640);
  reserr();
  EXPECT_EQ(live, before);
}

TEST_F(SaveFiles, JavaSideStateOnlyWithItsCheckedLength) {
  // Run mode 11: an empty state in a workspace of the smallest size.
  std::vector<i64> state;
  getstateasworkspace(state, -1);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(state.size(), 124u);
  EXPECT_EQ(state[1], 124);  // word 2: its size
  EXPECT_EQ(state[3], 0);    // word 4: no bytes
  EXPECT_GT(state[2], 20);   // word 3: the data record after the header
  setstatefromworkspace(state);
  EXPECT_EQ(code(), 0);

  // A byte count or data record that leaves the workspace is refused
  // before anything is handed on.
  for (const auto& [word, value] : {std::pair<int, i64>{3, 100000}, {3, -8}, {2, 200}, {2, 0}}) {
    std::vector<i64> bad = state;
    bad[3] = 64;
    bad[static_cast<std::size_t>(word)] = value;
    setstatefromworkspace(bad);
    EXPECT_EQ(code(), 1640) << word << " " << value;
    reserr();
  }
}

TEST_F(SaveFiles, PlaceholderCompletedAfterTheJavaSideWrote) {
  std::vector<i64> ws = workspace(300, 10);
  const std::string f = file_with({&ws}, 2);
  fsopen(kUnit, f, kCode);
  // Nothing after the list's first entry.
  EXPECT_EQ(fsges6loc(kUnit, 2), -1);
  EXPECT_EQ(code(), 1648);
  EXPECT_EQ(message(), "NO VEZ6 DATA IN FILE");
  reserr();
  EXPECT_EQ(state_entry(), (std::vector<i64>{0, 0, 0}));
  EXPECT_EQ(code(), 0);

  fsges6begin(kUnit, 2);
  ASSERT_EQ(code(), 0) << message();
  const i64 e = words(f)[7];  // list 2: its last entry
  const i64 at = fsges6loc(kUnit, 2);
  EXPECT_EQ(at, 4096 * e + 1);
  const std::vector<unsigned char> state = pattern(5000, 3);
  write_bytes(f, at, state);
  fsges6end(kUnit, 2, 5000);
  ASSERT_EQ(code(), 0) << message();
  std::vector<i64> h = words(f);
  EXPECT_EQ(entry_word(h, e, 1), 0);
  EXPECT_EQ(entry_word(h, e, 3), 2);    // (5000 - 1) div 4096 + 1
  EXPECT_EQ(entry_word(h, e, 4), 625);  // (5000 - 1) div 8 + 1
  EXPECT_EQ(h[2], e + 3);
  EXPECT_EQ(state_entry(), (std::vector<i64>{e, 625, 2}));
  EXPECT_EQ(get_vez6_workspace_size(kUnit, 2), 625);

  // The next entry goes behind the state's bytes, which stay as written;
  // the state entry can no longer be completed.
  fsaddw(kUnit, 1, Ws(ws.data()));
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(words(f)[3], e + 3);
  {
    std::ifstream in(f, std::ios::binary);
    in.seekg(at - 1);
    std::vector<unsigned char> back(state.size());
    in.read(reinterpret_cast<char*>(back.data()), static_cast<std::streamsize>(back.size()));
    EXPECT_EQ(back, state);
  }
  fsges6end(kUnit, 2, 5000);
  EXPECT_EQ(code(), 1645);
  EXPECT_EQ(message(), "ASSERTION ERROR");
  reserr();
}

// A completion that does not fit the file or the placeholder changes
// nothing in the file.
TEST_F(SaveFiles, PlaceholderCompletionChecked) {
  std::vector<i64> ws = workspace(300, 10);
  struct Case {
    const char* what;
    i64 list;
    i64 bytes;
    i64 flag;  // entry word 2 of the placeholder
    i64 code;
  };
  const std::vector<Case> cases = {
      {"bytes beyond the end of the file", 2, 1 << 20, 0, 1640},
      {"no bytes", 2, 0, 0, 1640},
      {"no such list", 6, 100, 0, 1640},
      {"flagged entry", 2, 100, 1, 1645},
  };
  for (const Case& c : cases) {
    const std::string f = file_with({&ws}, 2);
    fsopen(kUnit, f, kCode);
    fsges6begin(kUnit, 2);
    const i64 e = words(f)[7];
    if (c.flag != 0) put_word(f, (e - 1) * 512 + 1, c.flag);
    const std::vector<i64> before = words(f);
    fsges6end(kUnit, c.list, c.bytes);
    EXPECT_EQ(code(), c.code) << c.what;
    reserr();
    EXPECT_EQ(words(f), before) << c.what;
    unit_close(kUnit);
  }
  // A header that cannot be read.
  const std::string f = file_with({&ws, &ws}, 2);
  put_word(f, 2, 0);
  fsopen(kUnit, f, kCode);
  EXPECT_EQ(fsges6loc(kUnit, 2), -1);
  EXPECT_EQ(code(), 1650);
  reserr();
  EXPECT_EQ(state_entry(), (std::vector<i64>{0, 0, 0}));
  EXPECT_EQ(code(), 1650);
  reserr();
}

TEST_F(SaveFiles, StateEntryRewrittenInPlaceWhileItIsLargeEnough) {
  std::vector<i64> ws = workspace(300, 10);
  const std::string f = file_with({&ws}, 2);
  fake_java.on = true;
  fsopen(kUnit, f, kCode);
  // Saves a state of n bytes, reads it back (only its own bytes reach the
  // Java side) and gives the file's words.
  auto save_and_restore = [&](std::size_t n, int seed) {
    fake_java.state = pattern(n, seed);
    save_vez6_state_in_ruride(kUnit, 2);
    EXPECT_EQ(code(), 0) << message();
    restore_state_to_vez6(kUnit, 2);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(fake_java.received, fake_java.state) << n;
    return words(f);
  };
  std::vector<i64> h = save_and_restore(3000, 1);
  const i64 e = h[7];
  const i64 next = h[2];
  ASSERT_NE(e, h[6]);
  // The state workspace has 3000 div 8 + 28 = 403 words: 2 records.
  EXPECT_EQ(entry_word(h, e, 3), (403 + 1) / 512 + 2);
  const i64 old_words = entry_word(h, e, 4);

  // A smaller state takes the same entry; the old words past the new ones
  // are cleared.
  h = save_and_restore(800, 2);
  EXPECT_EQ(h[7], e);
  EXPECT_EQ(h[2], next);
  const i64 new_words = entry_word(h, e, 4);
  ASSERT_LT(new_words, old_words);
  for (i64 k = new_words + 1; k <= old_words; ++k) {
    EXPECT_EQ(h[static_cast<std::size_t>(e * 512 + k - 1)], 0) << k;
  }

  // One that needs more records than the entry reserves is appended.
  h = save_and_restore(40000, 3);
  EXPECT_EQ(h[7], next);
  EXPECT_EQ(fake_java.loaded, 3);

  // Rewriting in place refuses words that would leave the entry, and a
  // list number outside 1 to 5.
  std::vector<i64> large = workspace(4000, 3000);
  const std::vector<i64> before = words(f);
  overwrite_vez6_data_in_par(kUnit, -2, e, 2, Ws(large.data()));
  EXPECT_EQ(code(), 1640);
  reserr();
  overwrite_vez6_data_in_par(kUnit, 7, e, 2, Ws(ws.data()));
  EXPECT_EQ(code(), 1642);
  EXPECT_EQ(message(), "NO SUCH WORKSPACE LIST");
  reserr();
  EXPECT_EQ(words(f), before);
}

TEST_F(SaveFiles, RunModeElevenSavesAndReadsNoJavaSideState) {
  std::vector<i64> ws = workspace(300, 10);
  const std::string f = file_with({&ws}, 2);
  // A state saved while the Java side took part.
  fake_java.on = true;
  fake_java.state = pattern(1000, 4);
  fsopen(kUnit, f, kCode);
  save_state_from_vez6(kUnit, 2);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> before = words(f);
  fake_java.asked = 0;

  fake_java.run_mode = 11;
  save_state_from_vez6(kUnit, 2);
  save_vez6_state_in_ruride(kUnit, 2);
  restore_state_to_vez6(kUnit, 2);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(fake_java.asked, 0);
  EXPECT_EQ(fake_java.loaded, 0);
  EXPECT_EQ(words(f), before);
}

}  // namespace
}  // namespace vn::testing
