// The misfit strain energy: the closed-form factors against Eshelby's
// isotropic result, the Lebedev-integrated Eshelby tensor of a sphere
// against its closed form, and the class's energy through both routes.
#include <gtest/gtest.h>

#include <cmath>

#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/shape.hpp"
#include "shape_fixture.hpp"

namespace vn::testing {
namespace {

// Compares the strain energy of a misfitting precipitate with isotropic closed forms, from the
// elastic factors up to the energy of a class. Constants in elastcon and the shape set through
// ellisoid and setpshp are shared state: they must be in place before geteheld builds the tensor
// D, from which calceshs forms the Eshelby tensor S. For a class, caleleng reads the constants and
// volumes from its records, after setshpf has prepared the shape. Fourth-rank tensors are flat
// arrays whose first index runs fastest, so (1,2,1,2) is element 30.
std::size_t at(int i, int j, int k, int l) { return std::size_t((i - 1) + 3 * (j - 1) + 9 * (k - 1) + 27 * (l - 1)); }

// Isotropy needs C11 - C12 = 2 C44, here 3 - 1 = 2 * 1. Both Lame constants are then 1 and
// Poisson's ratio is 0.25.
void isotropic_constants() {
  elastcon.c11 = 3.0;
  elastcon.c12 = 1.0;
  elastcon.c44 = 1.0;
}

// A bulk needle class with misfit energy on, isotropic constants (Pa) in
// its time record and molar volumes giving the misfit delta.
void misfit_class(OneClassSetup& s, i64 shape, double delta) {
  const ClassView k = s.klass();
  k[pclass::kMisfitEnergy] = 1;
  k[pclass::kShape] = shape;
  // With the aspect ratio held at 1 the needle is a sphere, which makes the sphere's closed form
  // valid for it.
  k[pclass::kAspectFixed] = 1;
  k[pclass::kAspectRatio] = 1.0;
  const TimeView t = s.time();
  t[ptime::kElasticC11] = 3e10;
  t[ptime::kElasticC12] = 1e10;
  t[ptime::kElasticC44] = 1e10;
  t[ptime::kMatrixVolume] = 1e-5;
  // The linear misfit is the cube root of the volume ratio less 1: delta 0.01 gives a ratio of
  // 1.030301.
  s.lpl()[pstate::kMolarVolume] = 1e-5 * std::pow(1 + delta, 3);
}

TEST(ElasticFactors, IsotropicMatrixGivesEshelbysDilatationalEnergy) {
  isotropic_constants();
  const double bulk = (3.0 + 2.0) / 3.0, shear = 1.0;
  // With K = 5/3 and a shear modulus of 1 this is 10 / (5/3 + 4/3) = 10/3. The cube's factor must
  // agree, as an isotropic matrix has no preferred direction.
  EXPECT_NEAR(elastsph(), 6 * bulk / (bulk + 4 * shear / 3), 1e-14);
  EXPECT_NEAR(elastsph(), 10.0 / 3.0, 1e-14);
  EXPECT_NEAR(elastcub(), elastsph(), 1e-14);
  calefac();
  EXPECT_EQ(elastfac.sphere, elastsph());
}

TEST(ElasticTensors, IndexTables) {
  // Three distinct values reveal which constant a component was read from. Mixed shear components
  // and indices outside 1 to 3 give 0.
  elastcon.c11 = 11.0;
  elastcon.c12 = 12.0;
  elastcon.c44 = 44.0;
  EXPECT_EQ(cubelasc(1, 2, 2, 1), 44.0);
  EXPECT_EQ(cubelasc(1, 1, 2, 2), 12.0);
  EXPECT_EQ(cubelasc(3, 3, 3, 3), 11.0);
  EXPECT_EQ(cubelasc(1, 2, 3, 1), 0.0);
  EXPECT_EQ(cubelasc(0, 1, 1, 1), 0.0);
  EXPECT_EQ(cubelasc(1, 1, 4, 4), 0.0);
  // Nonzero components have slots numbered from 1, up to 12 for (3,3,3,3); 0 marks a component
  // without a slot.
  EXPECT_EQ(getsindx(1, 2, 1, 2), 4);
  EXPECT_EQ(getsindx(1, 2, 1, 3), 0);
  EXPECT_EQ(getsindx(1, 1, 1, 1), 1);
  EXPECT_EQ(getsindx(3, 3, 3, 3), 12);
  EXPECT_EQ(getsindx(2, 2, 1, 1), 6);
}

TEST(ElasticTensors, SphereEshelbyTensorInAnIsotropicMatrix) {
  isotropic_constants();
  ellisoid.code = 1;
  setpshp(1.0, 1e-26);
  Tensor4 d{}, s{};
  geteheld(d);
  calceshs(d, s);
  const double nu = 0.25;  // lambda = mu = 1
  // q is 11.25, so S1111 = 5.75 / 11.25 = 0.511, S2233 = 0.25 / 11.25 = 0.022 and S1212 = 2.75 /
  // 11.25 = 0.244.
  const double q = 15 * (1 - nu);
  EXPECT_NEAR(s[at(1, 1, 1, 1)], (7 - 5 * nu) / q, 1e-12);
  EXPECT_NEAR(s[at(2, 2, 3, 3)], (5 * nu - 1) / q, 1e-12);
  EXPECT_NEAR(s[at(1, 2, 1, 2)], (4 - 5 * nu) / q, 1e-12);
  EXPECT_NEAR(s[at(1, 1, 1, 2)], 0.0, 1e-14);
}

TEST(ClassElasticEnergy, EshelbyRouteMatchesTheSphereFactor) {
  const double delta = 0.01;
  for (i64 shape : {1, 0}) {
    OneClassSetup s(1);
    misfit_class(s, shape, delta);
    setshpf(s.root, s.w);
    const double energy = caleleng(s.state, s.w);
    EXPECT_NEAR(s.klass()[pclass::kLinearMisfit], delta, 1e-15);
    // Shape 1 takes the Eshelby route and shape 0 the sphere factor; both must give 10/3 * 1e10 *
    // 0.01^2, about 3.3e6 J/m3.
    EXPECT_NEAR(energy / (10.0 / 3.0 * 1e10 * delta * delta), 1.0, 1e-10) << shape;
  }
  // Equal molar volumes: no misfit, no energy.
  OneClassSetup s(1);
  misfit_class(s, 1, 0.0);
  setshpf(s.root, s.w);
  EXPECT_EQ(caleleng(s.state, s.w), 0.0);
  EXPECT_EQ(s.klass()[pclass::kLinearMisfit], 0.0);
  // Switched off or outside the bulk: 0.
  misfit_class(s, 0, 0.02);
  s.klass()[pclass::kSiteKind] = 1;
  EXPECT_EQ(caleleng(s.state, s.w), 0.0);
  // Back in the bulk, so that the next zero comes from the switch alone.
  s.klass()[pclass::kSiteKind] = 0;
  s.klass()[pclass::kMisfitEnergy] = 0;
  EXPECT_EQ(caleleng(s.state, s.w), 0.0);
}

TEST(ClassElasticEnergy, HostTensorIsSymmetricAndKeepsDelta) {
  OneClassSetup s(1);
  misfit_class(s, 0, 0.0);
  const ClassView k = s.klass();
  // The molar volumes are equal, so a delta worked out from them would be 0. The given tensor must
  // leave this stored value alone.
  k[pclass::kLinearMisfit] = 0.003;
  k[pclass::kMisfitTensor] = 1;
  // The order is 11, 22, 33, 12, 13, 23, and the shear terms are mirrored across the diagonal.
  const double given[] = {0.01, 0.02, 0.03, 0.004, 0.005, 0.006};
  for (int q = 0; q < 6; ++q) k[nth(pclass::kMisfitStrain, q + 1)] = given[q];
  steigstn(s.state, s.w);
  const Tensor2 eps = misfit_tensor();
  EXPECT_EQ(eps[0], 0.01);
  EXPECT_EQ(eps[4], 0.02);
  EXPECT_EQ(eps[8], 0.03);
  EXPECT_EQ(eps[3], 0.004);  // (1,2)
  EXPECT_EQ(eps[1], 0.004);  // (2,1)
  EXPECT_EQ(eps[6], 0.005);
  EXPECT_EQ(eps[7], 0.006);
  EXPECT_EQ(eps[5], 0.006);
  EXPECT_EQ(double(k[pclass::kLinearMisfit]), 0.003);
  // The sphere route takes the class's delta.
  EXPECT_NEAR(caleleng(s.state, s.w), 10.0 / 3.0 * 1e10 * 0.003 * 0.003, 1e-6);
}

TEST(ClassElasticEnergy, StoredComponentsFollowTheFixedAspectRatio) {
  OneClassSetup s(1);
  misfit_class(s, 2, 0.01);
  const ClassView k = s.klass();
  k[pclass::kAspectRatio] = 5.0;
  calsehd(k.address(), s.w);
  isotropic_constants();
  // D depends on the stiffness, so the constants must be those of the class's time record in Pa.
  elastcon.c11 = 3e10; elastcon.c12 = 1e10; elastcon.c44 = 1e10;
  ellisoid.code = 2;
  setpshp(5.0, 2e-24);  // D does not depend on the volume
  Tensor4 plate{}, stored{};
  geteheld(plate);
  getsehd(k.address(), stored, s.w);
  // The tolerance is relative, with a tiny absolute floor for components that are 0.
  for (std::size_t q = 0; q < plate.size(); ++q) EXPECT_NEAR(stored[q], plate[q], 1e-12 * 1e-10 + 1e-9 * std::fabs(plate[q])) << q;
  // Without a fixed aspect ratio the stored components are those of a sphere, and the 5.0 still in
  // the record has no effect.
  k[pclass::kAspectFixed] = 0;
  calsehd(k.address(), s.w);
  setpshp(1.0, 1e-26);
  Tensor4 sphere{};
  geteheld(sphere);
  getsehd(k.address(), stored, s.w);
  EXPECT_NEAR(stored[at(1, 1, 1, 1)], sphere[at(1, 1, 1, 1)], 1e-9 * std::fabs(sphere[at(1, 1, 1, 1)]));
  EXPECT_NEAR(stored[at(3, 3, 3, 3)], sphere[at(1, 1, 1, 1)], 1e-9 * std::fabs(sphere[at(1, 1, 1, 1)]));
}

}  // namespace
}  // namespace vn::testing
