// The misfit strain energy of a needle class by Eshelby's method (the
// inclusion tensor integrated with the 5810-point Lebedev rule at run
// set-up, then the class's energy), and one update of the aspect ratios of
// a needle class of nine size classes from 12 nm down to 2 nm through a
// table of 7 volumes. Goals: at most 0.1 s for the energy (twelve components
// of 5810 points), at most 5 s for the table update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "precipitation/core/aspect_ratio.hpp"
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace {

using vn::i64;

struct NeedleClass {
  std::vector<i64> words = std::vector<i64>(vn::kPrecipitationWords, 0);
  vn::Ws w{words.data(), vn::kPrecipitationWords};
  i64 root = 0;
  i64 state = 0;

  NeedleClass(int size_classes, double largest) {
    vn::iniwst(w);
    const i64 classes = 1, first = 1;
    vn::alldat2(root, 1, &classes, &first, 1, w);
    state = vn::RootView(w, root)[vn::proot::kFirstStartState];
    std::vector<i64> sizes{vn::StateView(w, state)[vn::pstate::kFirstSizeClass]};
    for (int k = 1; k < size_classes; ++k) {
      i64 added = 0;
      vn::addlpt(root, state, added, w);
      sizes.push_back(added);
    }
    const vn::StateView s(w, state);
    const vn::ClassView k(w, s[vn::pstate::kClass]);
    k[vn::pclass::kShape] = 1;
    k[vn::pclass::kMisfitEnergy] = 1;
    k[vn::pclass::kMisfitTensor] = 1;
    k[vn::nth(vn::pclass::kMisfitStrain, 1)] = 0.01;
    k[vn::nth(vn::pclass::kMisfitStrain, 2)] = 0.01;
    k[vn::pclass::kVolumeFactor] = 4.0 * M_PI / 3.0;
    k[vn::pclass::kEnergyOption] = 2;
    const vn::TimeView t(w, s[vn::pstate::kTimeRecord]);
    t[vn::ptime::kElasticC11] = 1.08e11;
    t[vn::ptime::kElasticC12] = 6.1e10;
    t[vn::ptime::kElasticC44] = 2.85e10;
    s[vn::pstate::kInterfacialEnergy] = 0.003;
    // Radii falling geometrically from the largest to 2 nm.
    const double ratio = std::pow(2e-9 / largest, 1.0 / std::max(1, size_classes - 1));
    double r = largest;
    for (const i64 size : sizes) {
      const vn::SizeClassView c(w, size);
      c[vn::psize::kRadius] = r;
      c[vn::psize::kUpper] = r / std::sqrt(ratio);
      c[vn::psize::kLower] = r * std::sqrt(ratio);
      c[vn::psize::kParticles] = 1.0;
      r *= ratio;
    }
  }
};

void BM_SpheroidMisfitEnergy(benchmark::State& state) {
  NeedleClass needle(1, 5e-9);
  const vn::ClassView k(needle.w, vn::StateView(needle.w, needle.state)[vn::pstate::kClass]);
  k[vn::pclass::kAspectFixed] = 1;
  k[vn::pclass::kAspectRatio] = 3.0;
  double energy = 0.0;
  for (auto _ : state) {
    vn::setshpf(needle.root, needle.w);
    energy = vn::caleleng(needle.state, needle.w);
    benchmark::DoNotOptimize(energy);
  }
  state.counters["energy_J_per_m3"] = energy;
}
BENCHMARK(BM_SpheroidMisfitEnergy)->Unit(benchmark::kMillisecond);

void BM_AspectRatioTable(benchmark::State& state) {
  NeedleClass needle(9, 12e-9);
  vn::setshpf(needle.root, needle.w);
  double points = 0.0;
  for (auto _ : state) {
    vn::upintasp(needle.root, needle.state, needle.w);
    const vn::StateView s(needle.w, needle.state);
    const vn::SizeClassView first(needle.w, s[vn::pstate::kFirstSizeClass]);
    i64 last = first.address();
    for (i64 k = 1; k < s[vn::pstate::kSizeClassCount]; ++k) last = vn::SizeClassView(needle.w, last)[vn::psize::kNext];
    points = static_cast<double>(vn::calcnint(first[vn::psize::kUpperAspectRatio],
                                              vn::SizeClassView(needle.w, last)[vn::psize::kAspectRatio]));
  }
  state.counters["table_points"] = points;
}
BENCHMARK(BM_AspectRatioTable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
