// Damaged REZ workspace data at the `vn` prompt, in a REZ workspace file
// and in the REZ part of a ROVA-3 save file: a file with one word changed
// either reads and is then listed and computed with, or is refused with the
// workspaces as they were; the session goes on either way. The words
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

constexpr std::int64_t kHuge = std::int64_t{1} << 40;

// The REZ workspace words of a file: word k (1..count) at byte
// base + 8 k. A REZ workspace file is one record, word 0 its count, after
// the record's 4-byte marker. A ROVA-3 save file is made of records of 512
// words; word 7 of the first (the first entry of list 2, the REZ
// workspace) names the entry's record, whose word 4 is the count of words
// that follow from the next record on.
struct WorkspaceFile {
  std::vector<char> bytes;
  std::size_t base = 4;
  std::int64_t words = 0;
  std::int64_t word(std::int64_t k) const {
    std::int64_t v = 0;
    std::memcpy(&v, bytes.data() + base + 8 * k, 8);
    return v;
  }
  std::int64_t count() const { return words; }
  void write_with(const std::filesystem::path& path, std::int64_t k, std::int64_t value) const {
    std::vector<char> copy = bytes;
    std::memcpy(copy.data() + base + 8 * k, &value, 8);
    std::ofstream(path, std::ios::binary)
        .write(copy.data(), static_cast<std::streamsize>(copy.size()));
  }
};

std::vector<char> bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WorkspaceFile read_workspace_file(const std::filesystem::path& path) {
  WorkspaceFile f;
  f.bytes = bytes_of(path);
  if (f.bytes.size() >= 12) f.words = f.word(0);
  return f;
}

WorkspaceFile read_rez_part_of_save_file(const std::filesystem::path& path) {
  constexpr std::size_t kRecordBytes = 512 * 8;
  WorkspaceFile f;
  f.bytes = bytes_of(path);
  auto word_at = [&f](std::size_t byte) {
    std::int64_t v = 0;
    if (byte + 8 <= f.bytes.size()) std::memcpy(&v, f.bytes.data() + byte, 8);
    return v;
  };
  const std::int64_t entry = word_at(6 * 8);
  if (entry < 2) return f;
  f.words = word_at(static_cast<std::size_t>(entry - 1) * kRecordBytes + 3 * 8);
  // Word 1 of the workspace is the first word of the record after the
  // entry's own.
  f.base = static_cast<std::size_t>(entry) * kRecordBytes - 8;
  if (f.base + 8 * static_cast<std::size_t>(std::max<std::int64_t>(f.words, 0)) + 8 >
      f.bytes.size() + 8) {
    f.words = 0;
  }
  return f;
}

struct Mutation {
  std::int64_t word;
  std::int64_t value;
};

// Words that lead somewhere, each set to values that lead nowhere: the
// header's version, tables, counts and chains; the first slots of the element,
// species, phase and symbol tables; of each phase record its sublattice,
// end-member, addition and set words; the sublattice record's counts and
// chains; the first end member's constituent and parameter words; the first
// parameter's degree, type and function; a symbol's expression and its
// term count and first term's symbol.
std::vector<Mutation> mutations(const WorkspaceFile& f) {
  const std::int64_t used = f.count();
  std::vector<std::int64_t> words;
  for (std::int64_t k : {1, 10, 14, 15, 16, 17, 18, 19, 21, 22, 24, 29, 34, 35, 36, 37})
    words.push_back(k);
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

struct Reading {
  std::string extension;              // of the file's name
  std::string read_good;              // lines that read the sound file "good"
  std::string read_bad;               // the command that reads a file, before its name
  std::string answers;                // after the name, up to the end of its line
  std::string after;                  // lines that list and compute with what was read
  std::vector<std::string> refusals;  // texts of which one marks a refused file
};

class WorkspaceFileDamage : public ConsoleHost {
 protected:
  // Runs every mutation of the table in sessions of a few files each: in each
  // the sound file is read, then the damaged one, which is then listed and
  // computed with; an unknown command marks the end of each file's part of
  // the output. A file is refused when its part holds one of the refusals;
  // the workspaces read before are then the ones computed with. Returns
  // which files were refused.
  std::vector<bool> run_mutations(const WorkspaceFile& good, const std::vector<Mutation>& table,
                                  const Reading& r, double gm) {
    constexpr std::size_t kPerSession = 20;
    std::vector<bool> refused(table.size(), false);
    for (std::size_t first = 0; first < table.size(); first += kPerSession) {
      const std::size_t last = std::min(table.size(), first + kPerSession);
      std::string input = r.read_good;
      for (std::size_t i = first; i < last; ++i) {
        const std::string name = "bad" + std::to_string(i);
        good.write_with(dir_ / (name + r.extension), table[i].word, table[i].value);
        input += r.read_good + r.read_bad + name + r.answers + "\n" + r.after + "MARK_" +
                 std::to_string(i) + "\n";
      }
      const RunResult run = vn(input + "EXIT\n");
      // No sanitizer report, no abort: the session ends by its EXIT.
      std::size_t from = 0;
      for (std::size_t i = first; i < last; ++i) {
        const Mutation& m = table[i];
        SCOPED_TRACE("word " + std::to_string(m.word) + " = " + std::to_string(m.value));
        const std::string marker = " No such command: MARK_" + std::to_string(i) + ".";
        const std::size_t at = run.out.find(marker, from);
        EXPECT_NE(at, std::string::npos) << run.out.substr(from);
        if (at == std::string::npos) return refused;
        const std::string part = run.out.substr(from, at - from);
        from = at + marker.size();
        if (std::any_of(r.refusals.begin(), r.refusals.end(),
                        [&part](const std::string& r) { return has(part, r); })) {
          refused[i] = true;
          // The workspace read before is the one computed with.
          EXPECT_NEAR(value_after(part, "GM="), gm, 1e-6) << part;
        } else {
          // A file taken over is listed and computed with without an error.
          // Its GM may differ from the sound one's: a chain cut short at a
          // parameter leaves a sound workspace without that parameter.
          EXPECT_FALSE(has(part, "ERROR")) << part;
          EXPECT_TRUE(std::isfinite(value_after(part, "GM="))) << part;
        }
      }
      EXPECT_EQ(run.status, 0) << run.out.substr(from);
      EXPECT_FALSE(has(run.out, "Sanitizer")) << run.out;
      EXPECT_FALSE(has(run.out, "runtime error")) << run.out;
      if (run.status != 0) return refused;
    }
    return refused;
  }
};

const std::string kSystem = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR + "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\n";

TEST_F(WorkspaceFileDamage, OneChangedWordReadsSoundlyOrIsRefused) {
  const RunResult saved =
      vn(kSystem + kCompute + "GOTO_MODULE REZ\nSAVE_REZ_WORKSPACE good\nEXIT\n");
  ASSERT_FALSE(has(saved.out, "ERROR")) << saved.out;
  const double gm = value_after(saved.out, "GM=");
  ASSERT_LT(gm, 0.0) << saved.out;
  const WorkspaceFile good = read_workspace_file(dir_ / "good.DUZ5");
  ASSERT_GT(good.bytes.size(), 1000u);
  const std::vector<Mutation> table = mutations(good);
  ASSERT_GT(table.size(), 150u);
  const std::vector<bool> refused =
      run_mutations(good, table,
                    {".DUZ5",
                     "GOTO_MODULE REZ\nREAD_REZ_WORKSPACE good Y\n",
                     "READ_REZ_WORKSPACE ",
                     " Y",
                     "LIST_STATUS\nLIST_DATA\n\n\n" + kCompute,
                     {"INCONSISTENT WORKSPACE FILE", "WRKCHK", "WRONG WORDSIZE",
                      "WORKSPACE VERSION NOT THE SAME AS THE PROGRAM"}},
                    gm);
  // Most of these words cannot take such values.
  EXPECT_GT(std::count(refused.begin(), refused.end(), true), std::ssize(table) / 2);
}

// The same words of the REZ workspace inside a ROVA-3 save file: the file
// is read whole or not at all, so a refused file leaves the conditions and
// the data of the sound one, and the same equilibrium is computed.
TEST_F(WorkspaceFileDamage, OneChangedWordOfTheSaveFilesRezPartReadsSoundlyOrIsRefused) {
  const RunResult saved = vn(kSystem + kCompute + "SAVE_WORKSPACES good\nEXIT\n");
  ASSERT_FALSE(has(saved.out, "ERROR")) << saved.out;
  const double gm = value_after(saved.out, "GM=");
  ASSERT_LT(gm, 0.0) << saved.out;
  const WorkspaceFile good = read_rez_part_of_save_file(dir_ / "good.ROVA3");
  ASSERT_GT(good.count(), 100) << good.bytes.size();
  const std::vector<Mutation> table = mutations(good);
  ASSERT_GT(table.size(), 150u);
  const std::vector<bool> refused =
      run_mutations(good, table,
                    {".ROVA3",
                     "GOTO_MODULE ROVA3\nREAD_WORKSPACES good\n",
                     "READ_WORKSPACES ",
                     "",
                     "LIST_STATUS\nGOTO_MODULE REZ\nLIST_DATA\n\n\n"
                     "GOTO_MODULE ROVA3\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\n",
                     {"FILE SYSTEM ERROR"}},
                    gm);
  // A REZ part of another version is refused as a whole: its records would
  // otherwise go unchecked.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].word == 10) {
      EXPECT_TRUE(refused[i]) << table[i].value;
    }
  }
  EXPECT_GT(std::count(refused.begin(), refused.end(), true), std::ssize(table) / 2);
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
