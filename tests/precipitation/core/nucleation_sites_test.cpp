// Site numbers of the site kinds against their formulas worked out here,
// the shape factors of nuclei on grain boundaries, edges and corners, and
// the nucleation flags of classes, precipitates and the set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "precipitation/core/setup_fixture.hpp"
#include "precipitation/core/system_fixture.hpp"
#include "support/fortran_format.hpp"

namespace vn::testing {
namespace {

// Checks the number of nucleation sites for each site kind, the shape factors of nuclei, and the
// flags that say what may still nucleate. Expected site numbers are built here from the atomic
// spacing and compared as ratios, since they span many orders of magnitude. The flags live on
// three levels, class, precipitate and set-up, and the tests switch classes off one by one to see
// when the upper levels follow. The last test runs the start-of-run routine, which fills the time
// record from the conditions.
constexpr double kNa = 6.0221415e23;
constexpr double kPi = 3.14159265358979;

class NucleationSites : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    // Two precipitates, the first with classes 1 and 2, the second with class 3; the flag tests
    // depend on this numbering.
    allocate({2, 1}, 2);
  }
};

TEST_F(NucleationSites, GrainShapeFactors) {
  const GrainShapeFactors one = grain_shape_factors(1.0);
  EXPECT_EQ(one.f1, 3.35);
  EXPECT_EQ(one.f2, 8.5);
  EXPECT_EQ(one.f3, 12.0);
  // At a ratio of exactly 1 the rounded constants apply; just beside it the formula does, so f1
  // steps from 3.35 to about 3.348.
  const GrainShapeFactors near = grain_shape_factors(1.0 + 1e-9);
  EXPECT_NEAR(near.f1, (6.0 * std::sqrt(3.0) + 3.0) * 0.25, 1e-8);
  EXPECT_NEAR(near.f1, 3.348, 1e-3);
  const GrainShapeFactors two = grain_shape_factors(2.0);
  // For a ratio of 2 this is 23 / 8 = 2.875.
  EXPECT_NEAR(two.f1, (6.0 * 3.0 + 5.0) * 0.25 / 2.0, 1e-14);
  EXPECT_NEAR(two.f2, (std::sqrt(2.0) + 2.0 * std::sqrt(5.0)), 1e-14);
  EXPECT_NEAR(two.f3, 6.0, 1e-14);
  EXPECT_EQ(grain_shape_factors(-1.0).f2, 8.5);
}

TEST_F(NucleationSites, SiteNumbersAndTheirInverse) {
  const double v = 7e-6;
  // Edge of the cube that one atom fills, about 2.27e-10 m; each power of it over the grain size
  // takes away one dimension of the site.
  const double a = std::cbrt(v / kNa);
  cond()[pcond::kSystemSize] = 2.0;
  cond()[pcond::kGrainAspectRatio] = 1.0;
  struct Case {
    i64 kind;
    double x;
    double per_mole;
  };
  // x is the dislocation density for kind 1 and the grain size for kinds 2 to 4.
  const Case cases[] = {{0, 0.0, kNa},
                        {1, 1e12, a * a * 1e12 * kNa},
                        {2, 1e-4, 3.35 * a / 1e-4 * kNa},
                        {3, 1e-4, 8.5 * std::pow(a / 1e-4, 2) * kNa},
                        {4, 1e-4, 12.0 * std::pow(a / 1e-4, 3) * kNa},
                        {9, 0.0, 1.5e21 * kNa}};
  for (const Case& c : cases) {
    // sitesn scales with the system size of 2 set above, hence the factor 2; sitesn2 gives the
    // number for one mole.
    EXPECT_NEAR(sitesn(v, c.kind, 0, c.x, w) / (2.0 * c.per_mole), 1.0, 1e-12) << c.kind;
    EXPECT_NEAR(sitesn2(v, c.kind, 0, c.x, 1.0) / c.per_mole, 1.0, 1e-12) << c.kind;
    if (c.kind >= 1 && c.kind <= 4) {
      // densiz changes its argument: sites per mole go in, sites per atom come out, so it gets a
      // copy and the next check reads the changed value.
      double s = c.per_mole;
      EXPECT_NEAR(densiz(v, c.kind, 0, s, w) / c.x, 1.0, 1e-10) << c.kind;
      EXPECT_NEAR(s, c.per_mole / kNa, 1e-12 * s);
    }
  }
  // A ratio that is not positive is taken as 1, with the console lines.
  cond()[pcond::kGrainAspectRatio] = 0.0;
  UnitCapture capture(6);
  const i64 saved = output_unit();
  set_output_unit(6);
  EXPECT_NEAR(sitesn(v, 2, 0, 1e-4, w) / (2.0 * 3.35 * a / 1e-4 * kNa), 1.0, 1e-12);
  set_output_unit(saved);
  const std::string out = capture.text();
  EXPECT_TRUE(has(out, " *** GRAIN ASPECT RATIO IS NEGATIVE ***"));
  EXPECT_TRUE(has(out, " *** DEFAULT VALUE 1 IS USED ***"));
}

TEST_F(NucleationSites, NucleusShapes) {
  const i64 k = class_record(1);
  ClassView view(w, k);
  double agb = 0.0;
  double a = 0.0;
  double b = 0.0;
  // A wetting angle of 90 degrees: the sphere's area and volume on every
  // kind of boundary.
  for (const i64 kind : {2, 3, 4}) {
    view[pclass::kSiteKind] = kind;
    view[pclass::kWettingCosine] = 0.0;
    calshpft(k, agb, a, b, w);
    EXPECT_NEAR(a, 4.0 * kPi, 1e-12) << kind;
    EXPECT_NEAR(b, 4.0 * kPi / 3.0, 1e-12) << kind;
  }
  // The cosine is still 0 from the loop, so the boundary area covered is a full unit circle, pi.
  // At a cosine of 1 the lens is flat and both its area and volume vanish.
  view[pclass::kSiteKind] = 2;
  calshpft(k, agb, a, b, w);
  EXPECT_NEAR(agb, kPi, 1e-14);
  view[pclass::kWettingCosine] = 1.0;
  calshpft(k, agb, a, b, w);
  EXPECT_EQ(a, 0.0);
  EXPECT_NEAR(b, 0.0, 1e-15);
  // Bulk and dislocation nuclei stay spheres, their c reset.
  for (const i64 kind : {0, 1}) {
    view[pclass::kSiteKind] = kind;
    view[pclass::kWettingCosine] = 0.5;
    calshpft(k, agb, a, b, w);
    EXPECT_EQ(view[pclass::kWettingCosine], 0.0);
    EXPECT_EQ(agb, 0.0);
    // 4 and 4/3 times pi to the digits of kPi, compared exactly.
    EXPECT_EQ(a, 12.56637061435916);
    EXPECT_EQ(b, 4.188790204786386);
  }
}

TEST_F(NucleationSites, NucleationFlags) {
  cond()[pcond::kPrecipitates] = 2;
  cond()[pcond::kNucleationFlag] = 1;
  flagnuc(precipitate(1), 1, w);
  flagnuc(precipitate(2), 0, w);
  EXPECT_EQ(ClassView(w, class_record(2))[pclass::kNucleation], 1);
  EXPECT_EQ(ifnuc(root, w), 1);
  EXPECT_EQ(cond()[pcond::kNucleationFlag], 1);
  // A smooth class kept on survives; the other is switched off.
  ClassView first(w, class_record(1));
  // With these three settings shutnuc leaves the class alone. While it nucleates, switching off
  // class 2 cannot clear the precipitate's flag.
  first[pclass::kGrowthModel] = 2;
  first[pclass::kInterfaceCondition] = pinterface::kSmooth;
  first[pclass::kNucleation] = 2;
  shutnuc(class_record(1), w);
  EXPECT_EQ(first[pclass::kNucleation], 2);
  shutnuc(class_record(2), w);
  EXPECT_EQ(PrecipitateView(w, precipitate(1))[pprec::kNucleationFlag], 1);
  // Without growth model 2 the class loses its protection. It is the last one nucleating, so the
  // precipitate's flag and the set-up's both fall to 0.
  first[pclass::kGrowthModel] = 0;
  shutnuc(class_record(1), w);
  EXPECT_EQ(first[pclass::kNucleation], 0);
  EXPECT_EQ(PrecipitateView(w, precipitate(1))[pprec::kNucleationFlag], 0);
  EXPECT_EQ(cond()[pcond::kNucleationFlag], 0);
  EXPECT_EQ(ifnuc(root, w), 0);
  // Classes on a kind without sites left are switched off.
  flagnuc(precipitate(1), 1, w);
  flagnuc(precipitate(2), 1, w);
  cond()[pcond::kNucleationFlag] = 1;
  ClassView(w, class_record(3))[pclass::kSiteKind] = 2;
  start()[ptime::sites(0)] = 1.0;
  start()[ptime::sites(1)] = 1.0;
  start()[ptime::sites(2)] = 0.0;
  // The call names the first precipitate but also reaches class 3 of the second, whose kind 2 has
  // no sites. Class 1 goes on, so the set-up's flag stays 1.
  cnucsite(start().address(), precipitate(1), w);
  EXPECT_EQ(ClassView(w, class_record(3))[pclass::kNucleation], 0);
  EXPECT_EQ(ClassView(w, class_record(1))[pclass::kNucleation], 1);
  EXPECT_EQ(cond()[pcond::kNucleationFlag], 1);
}

TEST_F(NucleationSites, SiteNumberOfAClass) {
  const i64 k = class_record(1);
  // Kind 3 is read from the time record, kind 6 from the precipitate's own word, and kind 7 yields
  // 0.
  start()[ptime::sites(3)] = 42.0;
  ClassView(w, k)[pclass::kSiteKind] = 3;
  EXPECT_EQ(getsn(k, start().address(), w), 42.0);
  ClassView(w, k)[pclass::kSiteKind] = 6;
  PrecipitateView(w, precipitate(1))[pprec::kSitesKind6] = 7.0;
  EXPECT_EQ(getsn(k, start().address(), w), 7.0);
  ClassView(w, k)[pclass::kSiteKind] = 7;
  EXPECT_EQ(getsn(k, start().address(), w), 0.0);
}

// The site numbers of a run's start on the A-B-C system, whose matrix is
// FCC_A1.
using SitesOfAMatrix = PrecipitationSystem;

TEST_F(SitesOfAMatrix, StartOfARun) {
  allocate({1});
  cond()[pcond::kSimulationType] = 1;
  cond()[pcond::kGrainAspectRatio] = 1.0;
  cond()[pcond::kBulkSites] = 5e23;
  cond()[pcond::kDislocationDensity] = 1e12;
  cond()[pcond::kGrainSize] = 1e-4;
  const TimeView tr(pw, RootView(pw, root)[proot::kStartTime]);
  inimste(root, tr.address(), w, pw);
  i64 structure = -1;
  pstruc(root, structure, w, pw);
  EXPECT_EQ(structure, 2);
  const double a = std::cbrt(7e-6 / kNa);
  // The bulk number is taken as given in the conditions; those of dislocations and grains are
  // worked out from density and size.
  EXPECT_EQ(tr[ptime::sites(0)], 5e23);
  EXPECT_EQ(tr[ptime::site_copy(0)], 5e23);
  EXPECT_NEAR(tr[ptime::sites(1)] / (a * a * 1e12 * kNa), 1.0, 1e-12);
  EXPECT_NEAR(tr[ptime::site_copy(4)] / (12.0 * std::pow(a / 1e-4, 3) * kNa), 1.0, 1e-12);
  EXPECT_EQ(tr[ptime::sites(5)], 0.0);
  double sum = 0.0;
  for (i64 k = 1; k <= 5; ++k) sum += tr[ptime::sites(k)];
  // The sum leaves out the bulk, kind 0. The comparison is exact, so the order of adding matters.
  EXPECT_EQ(cond()[pcond::kOtherSites], sum);
  // Only before the first accepted step.
  cond()[pcond::kAcceptedSteps] = 1;
  // A changed bulk number makes a second filling visible: the record must still hold 5e23.
  cond()[pcond::kBulkSites] = 1.0;
  inimste(root, tr.address(), w, pw);
  EXPECT_EQ(tr[ptime::sites(0)], 5e23);
}

}  // namespace
}  // namespace vn::testing
