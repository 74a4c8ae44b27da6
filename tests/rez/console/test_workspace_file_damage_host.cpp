// Damaged REZ workspace files at the `vn` prompt: a file with one word
// changed either reads and is then listed and computed with, or is refused
// with the workspace as it was; the session goes on either way. The words
// changed are those that lead the data model from one record to the next
// and the counts that size its walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using WorkspaceFileDamage = ConsoleHost;

constexpr std::int64_t kHuge = std::int64_t{1} << 40;

// The words of a workspace file: word 0 the count, then workspace words
// 1..n, between the record's two 4-byte markers.
struct WorkspaceFile {
  std::vector<char> bytes;
  std::int64_t word(std::int64_t k) const {
    std::int64_t v = 0;
    std::memcpy(&v, bytes.data() + 4 + 8 * k, 8);
    return v;
  }
  std::int64_t count() const { return word(0); }
  void write_with(const std::filesystem::path& path, std::int64_t k, std::int64_t value) const {
    std::vector<char> copy = bytes;
    std::memcpy(copy.data() + 4 + 8 * k, &value, 8);
    std::ofstream(path, std::ios::binary).write(copy.data(), static_cast<std::streamsize>(copy.size()));
  }
};

WorkspaceFile read_workspace_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  WorkspaceFile f;
  f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return f;
}

struct Mutation {
  std::int64_t word;
  std::int64_t value;
};

// Words that lead somewhere, each set to values that lead nowhere: the
// header's tables, counts and chains; the first slots of the element,
// species, phase and symbol tables; of each phase record its sublattice,
// end-member, addition and set words; the sublattice record's counts and
// chains; the first end member's constituent and parameter words; the first
// parameter's degree, type and function; a symbol's expression and its
// term count and first term's symbol.
std::vector<Mutation> mutations(const WorkspaceFile& f) {
  const std::int64_t used = f.count();
  std::vector<std::int64_t> words;
  for (std::int64_t k : {1, 14, 15, 16, 17, 18, 19, 21, 22, 24, 29, 34, 35, 36, 37}) words.push_back(k);
  auto add_table = [&](std::int64_t hw) {
    const std::int64_t t = f.word(hw);
    if (t <= 0 || t > used) return;
    words.push_back(t);
    words.push_back(t + 1);
    words.push_back(t + 2);
  };
  for (std::int64_t hw : {14, 16, 18, 24}) add_table(hw);
  // The first phase.
  const std::int64_t phases = f.word(18);
  if (phases > 0 && phases + 2 <= used) {
    const std::int64_t ph = f.word(phases + 2 + 1);
    if (ph > 0 && ph + 12 <= used) {
      for (std::int64_t k : {3, 4, 5, 6, 8, 11}) words.push_back(ph + k);
      const std::int64_t sub = f.word(ph + 5);
      if (sub > 0 && sub + 6 <= used) {
        for (std::int64_t k : {0, 1, 3}) words.push_back(sub + k);
        const std::int64_t c = f.word(sub + 3);
        if (c > 0 && c + 1 <= used) {
          words.push_back(c);
          words.push_back(c + 1);
        }
      }
      const std::int64_t em = f.word(ph + 4);
      if (em > 0 && em + 3 <= used) {
        for (std::int64_t k : {0, 1, 2, 3}) words.push_back(em + k);
        const std::int64_t p = f.word(em + 2);
        if (p > 0 && p + 4 <= used) {
          for (std::int64_t k : {0, 1, 2, 4}) words.push_back(p + k);
          const std::int64_t fn = f.word(p + 4);
          if (fn > 0 && fn + 1 <= used) {
            words.push_back(fn);
            words.push_back(fn + 1);
          }
        }
      }
    }
  }
  // The first symbol and its expression.
  const std::int64_t symbols = f.word(24);
  if (symbols > 0 && symbols + 2 <= used) {
    const std::int64_t s = f.word(symbols + 2);
    if (s > 0 && s + 4 <= used) {
      words.push_back(s + 3);
      const std::int64_t e = f.word(s + 3);
      if (e > 0 && e + 13 <= used) {
        for (std::int64_t k : {0, 1, 12, 13}) words.push_back(e + k);
      }
    }
  }
  std::vector<Mutation> out;
  for (std::int64_t k : words) {
    if (k < 1 || k > used) continue;
    for (std::int64_t v : {kHuge, std::int64_t{-1}, used + 7, f.word(k) + 1}) {
      out.push_back({k, v});
    }
  }
  return out;
}

double value_after(const std::string& out, const std::string& key) {
  const std::size_t at = out.rfind(key);
  return at == std::string::npos ? NAN : std::strtod(out.c_str() + at + key.size(), nullptr);
}

const std::string kCompute =
    "GOTO_MODULE ROVA3\nSET_CONDITION T=450 P=101325 N=1 X(SN)=0.3\nCOMPUTE_EQUILIBRIUM\n"
    "SHOW_VALUE GM\n";

TEST_F(WorkspaceFileDamage, OneChangedWordReadsSoundlyOrIsRefused) {
  const RunResult saved = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                             VN_SHARED_TDB_DIR + "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\n" +
                             kCompute + "GOTO_MODULE REZ\nSAVE_REZ_WORKSPACE good\nEXIT\n");
  ASSERT_FALSE(has(saved.out, "ERROR")) << saved.out;
  const double gm = value_after(saved.out, "GM=");
  ASSERT_LT(gm, 0.0) << saved.out;
  const WorkspaceFile good = read_workspace_file(dir_ / "good.DUZ5");
  ASSERT_GT(good.bytes.size(), 1000u);
  const std::vector<Mutation> table = mutations(good);
  ASSERT_GT(table.size(), 150u);
  // Sessions of a few files each: every file is read over the sound one,
  // then listed and computed with; an unknown command marks the end of
  // each file's part of the output.
  constexpr std::size_t kPerSession = 20;
  int refused = 0;
  for (std::size_t first = 0; first < table.size(); first += kPerSession) {
    const std::size_t last = std::min(table.size(), first + kPerSession);
    std::string input = "GOTO_MODULE REZ\nREAD_REZ_WORKSPACE good\n";
    for (std::size_t i = first; i < last; ++i) {
      const std::string name = "bad" + std::to_string(i);
      good.write_with(dir_ / (name + ".DUZ5"), table[i].word, table[i].value);
      input += "GOTO_MODULE REZ\nREAD_REZ_WORKSPACE good Y\nREAD_REZ_WORKSPACE " + name +
               " Y\nLIST_STATUS\nLIST_DATA\n\n\n" + kCompute + "MARK_" + std::to_string(i) + "\n";
    }
    const RunResult run = vn(input + "EXIT\n");
    // No sanitizer report, no abort: the session ends by its EXIT.
    std::size_t from = 0;
    for (std::size_t i = first; i < last; ++i) {
      const Mutation& m = table[i];
      SCOPED_TRACE("word " + std::to_string(m.word) + " = " + std::to_string(m.value));
      const std::string marker = " No such command: MARK_" + std::to_string(i) + ".";
      const std::size_t at = run.out.find(marker, from);
      ASSERT_NE(at, std::string::npos) << run.out.substr(from);
      const std::string part = run.out.substr(from, at - from);
      from = at + marker.size();
      if (has(part, "INCONSISTENT WORKSPACE FILE") || has(part, "WRKCHK") ||
          has(part, "WRONG WORDSIZE")) {
        ++refused;
        // The workspace read before is the one computed with.
        EXPECT_NEAR(value_after(part, "GM="), gm, 1e-6) << part;
      }
    }
    ASSERT_EQ(run.status, 0) << run.out.substr(from);
    ASSERT_FALSE(has(run.out, "Sanitizer")) << run.out;
    ASSERT_FALSE(has(run.out, "runtime error")) << run.out;
  }
  // Most of these words cannot take such values.
  EXPECT_GT(refused, static_cast<int>(table.size()) / 2);
}

// The end of the input at the file question: the command says so and
// changes nothing.
TEST_F(WorkspaceFileDamage, InputEndingAtTheFileQuestion) {
  const RunResult run = vn("GOTO_MODULE REZ\nREAD_REZ_WORKSPACE");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "END OF INPUT")) << run.out;
}

}  // namespace
}  // namespace vn::testing
