// CHECK_DIFFUSION_MATRIX with a stand-in phase definition: the reduced
// matrix, its eigenvalues and determinant, the list file, the phase and
// mode choice, and the records it builds released on every way out.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/diffusion_matrix_check.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"

namespace vn {

namespace {
// While set, the phase definition gives diag(2, 3, ...) and the kinetic
// and thermodynamic routines zeros; otherwise the library's routines run.
bool stand_in = false;

template <class F>
F library(F self) {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) std::abort();
  return reinterpret_cast<F>(next);
}
}  // namespace

void pdef(i64 mode, i64& n, i64 inc, i64 ip, double reuse, const double* u, const double* du,
          double* f, double* g, double* c, const double* scale, i64 cell, i64 region, i64 count,
          Ws iwg, Ws iwp, Ws iwd) {
  static const auto next = library(&pdef);
  if (!stand_in) {
    next(mode, n, inc, ip, reuse, u, du, f, g, c, scale, cell, region, count, iwg, iwp, iwd);
    return;
  }
  for (i64 j = 0; j < n * n; ++j) g[j] = 0.0;
  for (i64 k = 0; k < n; ++k) g[k * n + k] = 2.0 + static_cast<double>(k);
}

void dtfcal(i64 kind, i64 cls, const double* tp, i64 iph, i64 ics, i64 idep, double* tfout,
            double* tfall, Ws iwp, Ws iwg, Ws iws) {
  static const auto next = library(&dtfcal);
  if (!stand_in) {
    next(kind, cls, tp, iph, ics, idep, tfout, tfall, iwp, iwg, iws);
    return;
  }
  std::fill_n(tfall, kMatrixBuffer, 0.0);
}

void dlbisc(i64 kind, i64 cls, double* tp, i64 iph, i64 ics, i64 idep, double* lbout,
            double* rlball, double* gl0jj, double* gltjj, Ws iwg, Ws iwp, Ws iwd) {
  static const auto next = library(&dlbisc);
  if (!stand_in) {
    next(kind, cls, tp, iph, ics, idep, lbout, rlball, gl0jj, gltjj, iwg, iwp, iwd);
    return;
  }
  std::fill_n(rlball, kMatrixBuffer, 0.0);
  std::fill_n(gl0jj, kMatrixBuffer, 0.0);
  std::fill_n(gltjj, kMatrixBuffer, 0.0);
}

namespace testing {
namespace {

constexpr const char* kTernaryTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CR   BCC_A2        52.0 0.0 0.0 !\n"
    " ELEMENT FE   FCC_A1        55.8 0.0 0.0 !\n"
    " ELEMENT NI   FCC_A1        58.7 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :CR,FE,NI : !\n"
    " PHASE STO % 1 1 !\n"
    " CONSTITUENT STO :NI : !\n"
    " PARAMETER G(FCC_A1,CR;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,FE;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(STO,NI;0) 298.15 1000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&CR,CR;0) 298.15 -250000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&FE,FE;0) 298.15 -250000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,NI;0) 298.15 -250000; 6000 N !\n"
    " PARAMETER MQ(STO&NI,NI;0) 298.15 -250000; 6000 N !\n";

class MatrixCheckPrompt : public MonitorSession {
 protected:
  const char* tdb_text() const override { return kTernaryTdb; }
  const char* system_elements() const override { return "CR FE NI"; }
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(command("!"), 0) << message();
    stand_in = true;
  }
  void TearDown() override {
    stand_in = false;
    MonitorSession::TearDown();
  }
  static i64 free_words() {
    i64 n = 0;
    for (i64 k = iw()[1]; k > 0; k = iw()[k]) n += iw()[k + 1];
    return n;
  }
  // The command's error code; main record word 1 and the free space are
  // checked to be as before.
  i64 check(const std::string& answers) {
    const i64 before = free_words();
    const i64 code = command("CHECK_DIFFUSION_MATRIX " + answers);
    EXPECT_EQ(iw()[iw()[dws::kMainRecord] + 1], 0) << answers;
    EXPECT_EQ(free_words(), before) << answers;
    return code;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
  }
  // The numbers on the lines that follow the line holding `title`, up to
  // an empty line.
  static std::vector<double> numbers_after(const std::string& text, const std::string& title) {
    std::vector<double> values;
    std::istringstream in(text.substr(text.find(title)));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.find_first_not_of(' ') != std::string::npos) {
      values.push_back(std::stod(line));
    }
    return values;
  }
};

TEST_F(MatrixCheckPrompt, TheReducedMatrixWithItsEigenvaluesAndDeterminant) {
  UnitCapture out(output_unit());
  ASSERT_EQ(check("SCREEN FCC_A1 NI 0.2 0.3 1E5 1000 DEZ"), 0) << message();
  const std::string text = out.text();
  EXPECT_TRUE(has(text, "  Dkj (reduced n=NI)\n")) << text;
  EXPECT_TRUE(has(text, " k / j CR             FE\n")) << text;
  EXPECT_TRUE(has(text, "  CR   +2             +0\n")) << text;
  EXPECT_TRUE(has(text, "  FE   +0             +3\n")) << text;
  const std::vector<double> eigen = numbers_after(text, " Eigen values of reduced D matrix");
  ASSERT_EQ(eigen.size(), 2u) << text;
  EXPECT_DOUBLE_EQ(std::min(eigen[0], eigen[1]), 2.0);
  EXPECT_DOUBLE_EQ(std::max(eigen[0], eigen[1]), 3.0);
  const std::size_t det = text.find(" DET = ");
  ASSERT_NE(det, std::string::npos) << text;
  EXPECT_DOUBLE_EQ(std::stod(text.substr(det + 7)), 6.0);
  EXPECT_TRUE(has(text, " Volume = ")) << text;
}

TEST_F(MatrixCheckPrompt, RefusalsLeaveNothingBehind) {
  i64 fcc = 0;
  dgspha("FCC_A1", fcc, rez());
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(fcc, ldd, rez()));
  const i64 type = rez()[ldd + 6];
  rez()[ldd + 6] = 3;
  EXPECT_EQ(check("SCREEN FCC_A1"), 1234);
  EXPECT_EQ(trim_blanks(fel2.name), "DCHDIM");
  EXPECT_EQ(message(), "PHASE IS OF DIFFUSION NONE TYPE");
  reserr();
  rez()[ldd + 6] = type;

  // An existing list file.
  const std::filesystem::path list = folder_ / "old.lis";
  std::ofstream(list) << "kept\n";
  EXPECT_EQ(check(list.string() + " FCC_A1"), EEXIST);
  EXPECT_EQ(message(), "FILE SYSTEM ERROR");
  reserr();
  EXPECT_EQ(read(list), "kept\n");

  // "EFF" is the effective mode (no time step: no such cell); "E" and
  // "EFH" are phase names.
  struct Case {
    const char* answer;
    const char* error;
  };
  for (const Case& c : {Case{"EFF 1", "NO SUCH CELL"}, Case{"E", "NO PHASE NAMED E"},
                        Case{"EFH", "NO PHASE NAMED EFH"}}) {
    EXPECT_NE(check(std::string("SCREEN ") + c.answer), 0) << c.answer;
    EXPECT_TRUE(message().starts_with(trim_blanks(std::string_view(c.error)).substr(0, 14)))
        << c.answer << ": " << message();
    reserr();
  }
}

TEST_F(MatrixCheckPrompt, AListFileEchoesTheAnswersAndMarksAStoichiometricPhase) {
  UnitCapture out(output_unit());
  const std::filesystem::path list = folder_ / "check.lis";
  ASSERT_EQ(check(list.string() + " FCC_A1 NI 0.2 , 1E5 1000 D"), 0) << message();
  std::string text = read(list);
  EXPECT_TRUE(has(text, "CHECK DIFFUSION MATRIX")) << text;
  EXPECT_TRUE(has(text, " Phase name: FCC_A1")) << text;
  EXPECT_TRUE(has(text, " U-fraction of CR: ")) << text;
  // The second composition question offered what the first left.
  const std::size_t fe = text.find(" U-fraction of FE: ");
  ASSERT_NE(fe, std::string::npos) << text;
  EXPECT_DOUBLE_EQ(std::stod(text.substr(fe + 19)), 0.8);

  const std::filesystem::path sto = folder_ / "sto.lis";
  ASSERT_EQ(check(sto.string() + " STO 1E5 1000 D"), 0) << message();
  EXPECT_TRUE(has(read(sto), " *** ERROR ** PHASE IS STOCHIOMETRIC\n")) << read(sto);
  EXPECT_FALSE(has(out.text(), "STOCHIOMETRIC"));
}

// Four elements: each composition question offers what the earlier
// answers left.
class MatrixCheckQuaternary : public MatrixCheckPrompt {
 protected:
  const char* tdb_text() const override {
    return " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
           " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
           " ELEMENT CO   FCC_A1        58.9 0.0 0.0 !\n"
           " ELEMENT CR   BCC_A2        52.0 0.0 0.0 !\n"
           " ELEMENT FE   FCC_A1        55.8 0.0 0.0 !\n"
           " ELEMENT NI   FCC_A1        58.7 0.0 0.0 !\n"
           " TYPE_DEFINITION % SEQ * !\n"
           " PHASE FCC_A1 % 1 1 !\n"
           " CONSTITUENT FCC_A1 :CO,CR,FE,NI : !\n"
           " PARAMETER G(FCC_A1,CO;0) 298.15 0; 6000 N !\n"
           " PARAMETER G(FCC_A1,CR;0) 298.15 0; 6000 N !\n"
           " PARAMETER G(FCC_A1,FE;0) 298.15 0; 6000 N !\n"
           " PARAMETER G(FCC_A1,NI;0) 298.15 0; 6000 N !\n"
           " PARAMETER MQ(FCC_A1&NI,NI;0) 298.15 -250000; 6000 N !\n";
  }
  const char* system_elements() const override { return "CO CR FE NI"; }
};

TEST_F(MatrixCheckQuaternary, TheThirdCompositionDefaultIsWhatTheFirstTwoLeft) {
  const std::filesystem::path list = folder_ / "four.lis";
  ASSERT_EQ(check(list.string() + " FCC_A1 NI 0.2 0.3 , 1E5 1000 DE"), 0) << message();
  const std::string text = read(list);
  const std::size_t fe = text.find(" U-fraction of FE: ");
  ASSERT_NE(fe, std::string::npos) << text;
  EXPECT_DOUBLE_EQ(std::stod(text.substr(fe + 19)), 0.5);
  const std::vector<double> eigen = numbers_after(text, " Eigen values of reduced D matrix");
  EXPECT_EQ(eigen.size(), 3u) << text;
}

}  // namespace
}  // namespace testing
}  // namespace vn
