// The in-memory diagram's texts against a real system: the engine started
// through the programming interface on its own REZ and ROVA-3 arrays, with a
// small Cr-Fe-Ni database (LIQUID and FCC_A1) read from a private folder,
// a post workspace laid out as DIRI lays it out, and an empty diagram root.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "post/post.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {

inline constexpr const char* kCrFeNiDatabase =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CR   BCC_A2  51.996 4050.0 23.56 !\n"
    " ELEMENT FE   BCC_A2  55.847 4489.0 27.28 !\n"
    " ELEMENT NI   FCC_A1  58.69  4787.0 29.796 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !\n"
    " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
    " PHASE LIQUID % 1 1.0 !\n"
    " CONSTITUENT LIQUID :CR,FE,NI : !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :CR,FE,NI : VA : !\n"
    " PARAMETER G(LIQUID,CR;0) 298.15 -1000*T; 6000 N !\n"
    " PARAMETER G(LIQUID,FE;0) 298.15 -1000*T; 6000 N !\n"
    " PARAMETER G(LIQUID,NI;0) 298.15 -1000*T; 6000 N !\n"
    " PARAMETER G(FCC_A1,CR:VA;0) 298.15 -1000*T; 6000 N !\n"
    " PARAMETER G(FCC_A1,FE:VA;0) 298.15 -1000*T; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI:VA;0) 298.15 -1000*T; 6000 N !\n";

class ExportTextsTest : public ::testing::Test {
 protected:
  static constexpr i64 kRezWords = 1'000'000;
  static constexpr i64 kRova3Words = 1'000'000;
  static constexpr i64 kOut = 66;

  void SetUp() override {
    saved_folder_ = dbdir.text;
    folder_ = std::filesystem::temp_directory_path() / ("vn_export_texts_" + std::to_string(::getpid()));
    // The database folder of an installation is its data/ folder.
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data);
    const std::string tdb = (data / "crfeni.tdb").string();
    std::ofstream(tdb) << kCrFeNiDatabase;
    std::ofstream(data / "vn_initd.tdb") << "CRFENI " << tdb << " Cr-Fe-Ni !\n";
    forget_databases();
    rez_.assign(static_cast<std::size_t>(kRezWords), 0);
    rova3_.assign(static_cast<std::size_t>(kRova3Words), 0);
    reserr();
    kzini3(folder_.string(), folder_.string(), kRezWords, kRova3Words, rez(), rova3());
    capture_ = std::make_unique<UnitCapture>(kOut);
    kzsio("OUTPUT", kOut);
    kzsio("ERROR", kOut);
    kzopdb("CRFENI", rez(), rova3());
    for (const char* e : {"CR", "FE", "NI"}) kzdefel(e, rez(), rova3());
    kzgdat(rez(), rova3());
    kzsio("OUTPUT", kOut);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.name) << ": " << trim_blanks(fel2.message);
    lay_out_post();
    rova3_post_t::deallocate_precord(rova3_post_t::root);
    rova3_post_t::root = new rova3_post_t::precord{};
  }

  void TearDown() override {
    rova3_post_t::pdata = nullptr;
    rova3_post_t::deallocate_precord(rova3_post_t::root);
    capture_.reset();
    sioini();
    dbdir.text = saved_folder_;
    forget_databases();
    reserr();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  static void forget_databases() {
    tdb002 = Tdb002Block{};
    tdb001 = Tdb001Block{};
    tdbbo1.count = 0;
    tdbbo1.default_index = 0;
  }

  void lay_out_post() {
    post_.assign(40000, 0);
    winit(40000, psth::kReservedWords, post());
    const std::pair<i64, i64> records[] = {{psth::kPlotRecord, plw::kSize}, {psth::kXAxis, paw::kSize},
                                           {psth::kYAxis, paw::kSize},      {psth::kZAxis, paw::kSize},
                                           {psth::kTextRecord, ptxw::kSize}, {psth::kCurveLabels, pclw::kSize}};
    for (const auto& [word, n] : records) {
      i64 at = 0;
      wtake(at, n, post());
      post()[word] = at;
    }
  }

  Ws rez() { return Ws(rez_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }
  Ws post() { return Ws(post_.data()); }

  i64 phase(const char* name) {
    i64 p = 0;
    gzpha(name, p, rez());
    EXPECT_EQ(fel1.code, 0) << name << ": " << trim_blanks(fel2.message);
    return p;
  }
  i64 species(const char* name) {
    i64 s = 0;
    gsspa(name, s, rez());
    EXPECT_EQ(fel1.code, 0) << name << ": " << trim_blanks(fel2.message);
    return s;
  }
  // The code and indices of a state variable as the parser reads it.
  void variable(const std::string& name, i64& code, i64* indices) {
    i64 pos = 1, terms = 0, term_code = 0;
    i64 term_indices[80] = {};
    double factors[20] = {};
    qfvarn(name, pos, code, indices, terms, term_code, term_indices, factors, rova3(), rez());
    ASSERT_EQ(fel1.code, 0) << name << ": " << trim_blanks(fel2.message);
  }
  // The legend option of the curve-label record.
  void legend(i64 option) { post()[post()[inp3gp("LHRPPC")] + inp3gp("LPCLEG")] = option; }

  std::filesystem::path folder_;
  std::vector<i64> rez_, rova3_, post_;

 private:
  std::string saved_folder_;
  std::unique_ptr<UnitCapture> capture_;
};

// Integer and text holders filled the way the curve build fills them.
inline void fill(rova3_post_t::iarray*& holder, const std::vector<i64>& v) {
  rova3_post_t::reallocate_iarray(holder, static_cast<i64>(v.size()));
  std::copy(v.begin(), v.end(), rova3_post_t::elements<i64>(holder));
}
inline void fill(rova3_post_t::array_handle& holder, const std::vector<i64>& v) {
  rova3_post_t::iarray* h = &holder;
  fill(h, v);
}
inline rova3_post_t::array_handle* holders(rova3_post_t::array_handle& list) {
  return rova3_post_t::elements<rova3_post_t::array_handle>(&list);
}
inline void put_text(rova3_post_t::array_handle& holder, std::string_view text) {
  rova3_post_t::carray* h = &holder;
  rova3_post_t::store_carray_text(h, text);
}

}  // namespace vn::testing
