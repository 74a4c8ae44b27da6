// One evaluation of the local equilibria of a cell (dcaleq): two regions
// of 3 points, FCC_A1 | BCC_A2 in A-B-C with the interstitial C, the inner
// interface with one fixed chemical potential, every command line run by
// ROVA-3. Reported per evaluation of the whole cell.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/expressions.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "public_system.hpp"

namespace {

using vn::i64;
using vn::Ws;

// Builds a one-cell diffusion problem by hand and times dcaleq on it. TernaryCell loads the text
// below into the workspaces w and z, then lays out linked records in iw: the main record, a time
// step, a cell, two regions with one phase each, and three interface links. Records refer to one
// another by their index in iw, so a record is taken before its index is stored. The benchmark
// builds the cell once, outside the timed loop, and evaluates that same cell each time.
constexpr const char* kTernary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B : C,VA : !\n"
    " PARAMETER G(FCC_A1,A:C;0) 298.15 +20000; 6000 N !\n"
    " PARAMETER G(FCC_A1,B:C;0) 298.15 +20000; 6000 N !\n"
    " PARAMETER G(BCC_A2,A:VA;0) 298.15 +1000; 6000 N !\n"
    " PARAMETER G(BCC_A2,B:VA;0) 298.15 -1000; 6000 N !\n"
    " PARAMETER G(BCC_A2,A:C;0) 298.15 +30000; 6000 N !\n"
    " PARAMETER G(BCC_A2,B:C;0) 298.15 +30000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&C,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&A,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&B,A:VA;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(BCC_A2&C,A:VA;0) 298.15 -200000; 6000 N !\n"
    " ENDOFFILE !\n";

class TernaryCell {
 public:
  // Returns with ok still false when the system cannot be read: the records below need w, where
  // elements, phases and species are looked up.
  TernaryCell() {
    if (!read()) return;
    vn::deldpst();
    vn::winit(static_cast<i64>(iw_.size()) - 1, vn::dws::kHeaderWords, iw);
    vn::dtake(main, vn::mainrec::kWords, iw);
    iw[vn::dws::kMainRecord] = main;
    // The zero factor keeps the value constant while the text still names TIME: T is 1000 at any
    // time.
    function("T", "1000+0*TIME;");
    function("P", "1E5+0*TIME;");
    lts = take(vn::tsrec::kWords);
    iw[vn::dws::kFirstTimeStep] = lts;
    iw[main + vn::mainrec::kCurrentTimeStep] = lts;
    iw[lts + vn::tsrec::kCells] = 1;
    const i64 cell = take(vn::cellrec::kWords);
    iw[lts + vn::tsrec::kFirstCell] = cell;
    iw[cell + vn::cellrec::kNumber] = 1;
    const i64 left = region(), right = region();
    phase_record(left, "FCC_A1", {0.6, 0.4, 0.01, 0.99});
    phase_record(right, "BCC_A2", {0.4, 0.6, 0.001, 0.999});
    std::vector<i64> links;
    // next points at the word that receives the following link's index: first the cell's own word,
    // then word 1 of each link. The pointer stays valid because iw_ is never resized.
    i64* next = &iw[cell + vn::cellrec::kFirstLink];
    for (i64 h = 1; h <= 3; ++h) {
      links.push_back(take(vn::linkrec::kWords));
      // Links 1 and 2 get the left and right regions; link 3 ends the chain and gets 0, having no
      // region of its own.
      iw[links.back() + vn::linkrec::kRegion] = h == 1 ? left : h == 2 ? right : 0;
      *next = links.back();
      next = &iw[links.back() + 1];
    }
    // The fixed chemical potential of A at the inner interface.
    const i64 fixed = take(vn::unkrec::kWords);
    vn::storr1(iw[fixed + vn::unkrec::kValue], -5000.0);
    iw[fixed + vn::unkrec::kIndex] = 1;
    iw[fixed + vn::unkrec::kElement] = element("A");
    iw[main + vn::mainrec::kInnerPotentials] = fixed;
    for (const i64 link : links) {
      i64 number = 0;
      vn::defint(link, cell, number, iw, z, Ws(ws2_.data()), w);
    }
    vn::dstrtv(iw, z, Ws(ws2_.data()), w);
    ok = !vn::error_pending();
  }
  // w, z and iw point into this object's own vectors; a copied view would still point into the
  // source's.
  TernaryCell(const TernaryCell&) = delete;
  TernaryCell& operator=(const TernaryCell&) = delete;

  i64 evaluate() { return vn::dcaleq(lts, 0.0, x, iw, z, Ws(ws2_.data()), w); }

  // The vectors come before the views w, z and iw: members are initialised in declaration order,
  // and the views take the vectors' data pointers.
  std::vector<i64> rez_ = std::vector<i64>(3'000'000, 0);
  std::vector<i64> rova3_ = std::vector<i64>(400'000, 0);
  std::vector<i64> iw_ = std::vector<i64>(40'001, 0);
  std::vector<i64> ws2_ = std::vector<i64>(200, 0);
  Ws w{rez_.data()};
  Ws z{rova3_.data()};
  Ws iw{iw_.data()};
  std::vector<double> x = {1.0};
  i64 main = 0, lts = 0;
  bool ok = false;

 private:
  bool read() {
    return vn_bench::load_system_text(kTernary, "A B C VA", static_cast<i64>(rez_.size()), w,
                                      static_cast<i64>(rova3_.size()), z);
  }
  i64 take(i64 n) {
    i64 l = 0;
    vn::dtake(l, n, iw);
    return l;
  }
  i64 element(const char* name) {
    i64 e = 0;
    vn::gsela(name, e, w);
    return e;
  }
  i64 region() {
    const i64 r = take(vn::regrec::kWords);
    iw[r + vn::regrec::kPoints] = 3;
    return r;
  }
  // y holds one site fraction per constituent in the order A, B, C, VA, and each sublattice sums
  // to 1, as in 0.6 + 0.4 and 0.01 + 0.99. All three points get the same values, so a region
  // starts with a flat profile.
  void phase_record(i64 r, const char* phase, const std::vector<double>& y) {
    const i64 lap = take(vn::phrec::kWords);
    i64 index = 0;
    vn::gzpha(phase, index, w);
    iw[lap + vn::phrec::kPhase] = index;
    iw[lap + vn::phrec::kSet] = 1;
    iw[lap + vn::phrec::kType] = vn::phrec::kMatrix;
    vn::dcrlci(lap, element("B"), iw, w);
    const i64 nc = static_cast<i64>(y.size());
    // Two words precede the values: four constituents at 3 points take 14 words, a to a + 13.
    const i64 a = take(nc * 3 + 2);
    iw[a + vn::yfarr::kPerPoint] = nc;
    for (i64 c = 1; c <= nc; ++c) {
      // The three points of a constituent lie side by side: B at point 2 goes to a + 6, VA at
      // point 3 to a + 13, the last word taken.
      for (i64 p = 1; p <= 3; ++p) vn::storr1(iw[a + 1 + (c - 1) * 3 + p], y[static_cast<std::size_t>(c - 1)]);
    }
    iw[lap + vn::phrec::kSiteFractions] = a;
    const char* names[] = {"A", "B", "C", "VA"};
    const i64 subs[] = {1, 1, 2, 2};
    i64* link = &iw[lap + vn::phrec::kSites];
    for (i64 c = 0; c < 4; ++c) {
      const i64 s = take(vn::siterec::kWords);
      i64 sp = 0;
      vn::gsspa(names[c], sp, w);
      iw[s + vn::siterec::kSpecies] = sp;
      iw[s + vn::siterec::kSublattice] = subs[c];
      iw[s + vn::siterec::kRunning] = c + 1;
      *link = s;
      link = &iw[s + 1];
    }
    iw[r + vn::regrec::kFirstPhase] = lap;
  }
  void function(const std::string& name, const std::string& text) {
    const i64 f = take(vn::funcrec::kWords);
    vn::storc(static_cast<i64>(name.size()), &iw[f + vn::funcrec::kName], name);
    // The new record goes in front of the list, so the old head is saved before it is replaced;
    // adding T, then P, leaves P first.
    iw[f + vn::funcrec::kNext] = iw[vn::dws::kFunctions];
    iw[vn::dws::kFunctions] = f;
    const i64 r = take(vn::rangerec::kWords);
    iw[f + vn::funcrec::kFirstRange] = r;
    iw[r + vn::rangerec::kKind] = 1;
    vn::storr1(iw[r + vn::rangerec::kHigh], vn::rangerec::kNoLimit);
    std::vector<std::string> names = {"T", "P", "TIME"};
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, used = 0;
    vn::putfun(text, pos, 3, names, addresses, iw[r + vn::rangerec::kTree], used, iw);
  }
};

void BM_dcaleq_ternary_cell(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the set-up then runs once.
  static TernaryCell cell;
  if (!cell.ok) {
    const std::string why = "the cell could not be set up: " + std::string(vn::trim_blanks(vn::fel2.message));
    state.SkipWithError(why.c_str());
    return;
  }
  // Stays false after the first bad evaluation, so the error is reported once, after the loop.
  bool good = true;
  for (auto _ : state) {
    const i64 k = cell.evaluate();
    benchmark::DoNotOptimize(k);
    good = good && k > 0 && !vn::error_pending();
  }
  state.counters["unknowns"] = static_cast<double>(cell.iw[cell.main + vn::mainrec::kGridUnknowns]);
  if (!good) {
    const std::string why = "the local equilibria failed: " + std::to_string(vn::fel1.code) + " " +
                            std::string(vn::trim_blanks(vn::fel2.name)) + " " +
                            std::string(vn::trim_blanks(vn::fel2.message));
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_dcaleq_ternary_cell)->Unit(benchmark::kMicrosecond);

}  // namespace
