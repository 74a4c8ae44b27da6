// READ_WORKSPACES of a Cu-Ni save file with one word damaged: words that
// the reader or the engine take as a record address, an index, a count or
// a real that sizes something. Each file is refused with 1640 (or 1644 for
// a size beyond the workspace) and leaves every live workspace word for
// word as it was, and the equilibrium computes as before; the sound file
// reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "zuvo/console/cu_ni_console_fixture.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kNaN = 9221120237041090560;  // the quiet NaN's bit pattern
constexpr std::size_t kRecordWords = 512;

class DamagedSaveFile : public CuNiConsole {
 protected:
  void SetUp() override {
    CuNiConsole::SetUp();
    if (HasFatalFailure()) return;
    cwd_ = fs::current_path();
    saved_istfil_ = istfil;
    saved_sstfil_ = sstfil;
    ASSERT_EQ(run("SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.4"), 0) << message();
    ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
    gm_ = value("GM");
    file_ = (folder_ / "cuni.ROVA3").string();
    ASSERT_EQ(run("SAVE_WORKSPACES " + file_), 0) << message();
    std::ifstream in(file_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    words_.assign(bytes.size() / 8, 0);
    std::memcpy(words_.data(), bytes.data(), words_.size() * 8);
    ASSERT_GT(words_.size(), 3 * kRecordWords);
  }
  void TearDown() override {
    fs::current_path(cwd_);
    istfil = saved_istfil_;
    sstfil = saved_sstfil_;
    CuNiConsole::TearDown();
  }

  // The file's word (from 0) that holds word k of the workspace saved
  // first in the list: its entry's record from header word 4 on (three
  // words a list), its words from the record after.
  std::size_t saved_word(int list, i64 k) const {
    const auto entry = static_cast<std::size_t>(words_[static_cast<std::size_t>(3 * list)]);
    return entry * kRecordWords + static_cast<std::size_t>(k - 1);
  }
  // The file's word (from 0) of word k (from 1) of a list's first entry
  // header.
  std::size_t entry_word(int list, int k) const {
    const auto entry = static_cast<std::size_t>(words_[static_cast<std::size_t>(3 * list)]);
    return (entry - 1) * kRecordWords + static_cast<std::size_t>(k - 1);
  }

  i64 phase(const std::string& name) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 24), rezh::kPhaseTable, index, rec, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return rec;
  }
  // The ROVA-3 phase record of the current equilibrium for a REZ phase.
  i64 phase_record(i64 rez_phase) {
    for (i64 r = z[eq() + eqw::kPhases]; r > 0; r = z[r]) {
      if (z[r + zpw::kPhase] == w[rez_phase + phw::kIndex]) return r;
    }
    ADD_FAILURE() << "no phase record";
    return 0;
  }

  fs::path cwd_;
  IstfilBlock saved_istfil_;
  SstfilBlock saved_sstfil_;
  std::string file_;
  std::vector<std::int64_t> words_;
  double gm_ = 0.0;
};

TEST_F(DamagedSaveFile, EachDamagedWordIsRefusedAndTheSessionStaysAsItWas) {
  const i64 liquid = phase("LIQUID");
  const i64 fcc = phase("FCC_A1");
  const i64 liquid_record = phase_record(liquid);
  const i64 condition = z[eq() + eqw::kConditions];
  const i64 table = w[rezh::kPhaseTable];
  // The first free area of the REZ workspace, which is not its last.
  const i64 free_area = w[1];
  ASSERT_GT(w[free_area], 0);
  ASSERT_GT(condition, 0);
  struct Damage {
    const char* what;
    std::size_t word;
    std::int64_t value;
  };
  const Damage damages[] = {
      // The liquid's status bits as a NaN: every model bit from 2 to 13,
      // the ionic liquid's among them, on a phase of one sublattice.
      {"NaN in the liquid's status bits", saved_word(2, liquid + phw::kBits), kNaN},
      // The liquid's record in the equilibrium names the fcc phase, which
      // has another number of sublattices and constituents.
      {"phase index swapped", saved_word(1, liquid_record + zpw::kPhase), w[fcc + phw::kIndex]},
      {"zero address of a condition's value", saved_word(1, condition + cnw::kValueWord), 0},
      {"NaN as the value of a condition", saved_word(1, condition + cnw::kValue), kNaN},
      {"huge phase table", saved_word(2, table), kLargest},
      {"huge phase record size", saved_word(1, liquid_record + zpw::kSize), kLargest - 7},
      {"huge REZ free-area size", saved_word(2, free_area + 1), kLargest},
      {"huge count of words stored", entry_word(2, 4), kLargest},
      {"huge number of records reserved", entry_word(1, 3), kLargest - 1},
  };
  const fs::path damaged = folder_ / "damaged.ROVA3";
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<std::int64_t> words = words_;
    ASSERT_LT(d.word, words.size());
    words[d.word] = d.value;
    {
      std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(words.data()),
                static_cast<std::streamsize>(words.size() * 8));
    }
    const std::vector<i64> rova3(z.at(1), z.at(1) + z[2]);
    const std::vector<i64> rez(w.at(1), w.at(1) + w[2]);
    const i64 refused = run("READ_WORKSPACES " + damaged.string());
    EXPECT_TRUE(refused == 1640 || refused == 1644) << refused << " " << message();
    reserr();
    EXPECT_TRUE(std::vector<i64>(z.at(1), z.at(1) + z[2]) == rova3);
    EXPECT_TRUE(std::vector<i64>(w.at(1), w.at(1) + w[2]) == rez);
    EXPECT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
    EXPECT_NEAR(value("GM"), gm_, 1e-9 * std::abs(gm_));
  }
  // The sound file after them all.
  EXPECT_EQ(run("READ_WORKSPACES " + file_), 0) << message();
  EXPECT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  EXPECT_NEAR(value("GM"), gm_, 1e-9 * std::abs(gm_));
}

}  // namespace
}  // namespace vn::testing
