// Units of measure and the workspace files of the programming interface.
#include <filesystem>
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

using InterfaceUnitsFiles = InterfaceTest;

TEST_F(InterfaceUnitsFiles, UnitNamesAndFactors) {
  qinisu(rez(), rova3());
  kzssu("PRES", "bar", rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(vsu().factor[0], 100000.0);
  std::string unit(8, 'x');
  kzgsu("pressure", unit, rez(), rova3());
  EXPECT_EQ(unit, "bar     ");

  // Unit, internal factor (value in the unit times factor is internal).
  const std::vector<std::tuple<std::string, std::string, std::size_t, double>> cases = {
      {"PRESSURE", "TORR", 0, 133.67414}, {"ENERGY", "CAL", 1, 4.184},
      {"MASS", "LB", 2, 453.59237},       {"MASS", "GRAM", 2, 1.0},
      {"VOLUME", "L", 3, 0.001},          {"VOLUME", "FT3", 3, 0.028316847}};
  for (const auto& [quantity, name, slot, factor] : cases) {
    kzssu(quantity, name, rez(), rova3());
    EXPECT_EQ(vsu().factor[slot], factor) << name;
  }
  kzssu("TEMP", "c", rez(), rova3());
  kzgsu("TEMPERATURE", unit, rez(), rova3());
  EXPECT_EQ(unit, "c       ");

  const VsuBlock factors = vsu();
  const CsuBlock names = csu();
  kzssu("PRESSURE", "MMHG", rez(), rova3());
  EXPECT_EQ(code(), 1100);
  EXPECT_EQ(routine(), "KZSSU");
  EXPECT_EQ(message(), "NO SUCH UNIT!");
  EXPECT_TRUE(written());
  reserr();
  kzssu("LENGTH", "M", rez(), rova3());
  EXPECT_EQ(code(), 1200);
  EXPECT_EQ(message(), "NO SUCH QUANTITY!");
  reserr();
  kzgsu("LENGTH", unit, rez(), rova3());
  EXPECT_EQ(routine(), "KZGSU");
  reserr();
  EXPECT_EQ(vsu().factor, factors.factor);
  EXPECT_EQ(csu().name, names.name);
}

TEST_F(InterfaceUnitsFiles, RezFileWrittenAndReadWithTheDefaultExtension) {
  read_system("CUNI", {"CU", "NI"});
  const std::string base = (folder_ / "abc").string();
  kzsfil(base, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(std::filesystem::exists(base + ".DUZ5"));

  const std::vector<i64> saved = rez_;
  kzcstm("FEED", 300.0, 1e5, rez(), rova3());
  kzssu("ENERGY", "CAL", rez(), rova3());
  kz2().count = 0;
  kzini3(folder_.string(), folder_.string(), kRezWords, kRova3Words, rez(), rova3());
  kzsio("OUTPUT", kOut);
  kzsio("ERROR", kOut);
  kzrfil(base, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(rova3()[3], 322);
  EXPECT_EQ(kz2().count, 2);
  EXPECT_EQ(phase_name(2), "FCC_A1");
  EXPECT_EQ(vsu().factor[1], 1.0);
  EXPECT_EQ(lens(kzs1().name[0]), 0);
  i64 n = 0;
  kzgnc(n, rez(), rova3());
  EXPECT_EQ(n, 2);

  kzsfil("", rez(), rova3());
  EXPECT_EQ(code(), 1200);
  EXPECT_EQ(routine(), "KZSFIL");
  EXPECT_EQ(message(), "NO FILENAME");
  EXPECT_TRUE(written());
}

// A file of another workspace version, or none at all, leaves the live REZ
// workspace as it was.
TEST_F(InterfaceUnitsFiles, RefusedRezFileLeavesTheWorkspaceAlone) {
  read_system("CUNI", {"CU", "NI"});
  const std::string base = (folder_ / "other").string();
  rez()[10] += 1;
  kzsfil(base, rez(), rova3());
  rez()[10] -= 1;
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> before = rez_;
  kzrfil(base, rez(), rova3());
  EXPECT_EQ(code(), 9999);
  EXPECT_EQ(routine(), "BRUERR");
  EXPECT_EQ(message(), "REZ file version not the same as KZ !");
  EXPECT_TRUE(rez_ == before);
  reserr();
  kzrfil((folder_ / "missing").string(), rez(), rova3());
  EXPECT_EQ(code(), 9999);
  EXPECT_EQ(message(), "Failed to open the data file !");
  EXPECT_TRUE(rez_ == before);
}

TEST_F(InterfaceUnitsFiles, Rova3SaveFileHoldsBothWorkspacesAndBecomesTheStoreFile) {
  read_system("CUNI", {"CU", "NI"});
  kzsp3f((folder_ / "f x").string(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  const std::string path = (folder_ / "f.ROVA3").string();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::string(trim_blanks(sstfil.current)), path);
  EXPECT_EQ(std::string(trim_blanks(sstfil.default_name)), path);

  const i64 unit = 37;
  fsopen(unit, path, 492);
  ASSERT_EQ(code(), 0) << message();
  for (const auto& [list, source] : {std::pair<i64, const std::vector<i64>*>{1, &rova3_},
                                     std::pair<i64, const std::vector<i64>*>{2, &rez_}}) {
    std::vector<i64> read(source->size(), 0);
    i64 mode = 0;
    i64 entry = 0;
    i64 flag = 0;
    fsread(unit, list, mode, entry, flag, static_cast<i64>(read.size()), Ws(read.data()));
    ASSERT_EQ(code(), 0) << message();
    const i64 used = highest_used_word(Ws(const_cast<i64*>(source->data())));
    ASSERT_GT(used, 20);
    for (i64 k = 0; k < used; ++k) {
      ASSERT_EQ(read[static_cast<std::size_t>(k)], (*source)[static_cast<std::size_t>(k)]) << list << " " << k;
    }
  }
  unit_close(unit);

  // A pending error is written and the file is not written.
  std::filesystem::remove(path);
  st2err(1, "KZTEST", "PENDING");
  kzsp3f((folder_ / "f").string(), rez(), rova3());
  EXPECT_TRUE(written());
  EXPECT_EQ(code(), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vn::testing
