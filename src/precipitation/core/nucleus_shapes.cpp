/*
 * Computes the geometric factors of a nucleus in closed form from its class's site kind and
 * wetting cosine. setcowag runs calshpft over the whole class chain and stores the results;
 * calshpft hands its factors back through the reference arguments and writes to the class record
 * only in the sphere case.
 */
#include "precipitation/core/nucleus_shapes.hpp"

#include <cmath>

#include "precipitation/core/model_pi.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/precipitation_records.hpp"

namespace vn {
namespace {

constexpr double kTwoPiThirds = 2.0943951023931935;
constexpr double kSphereArea = 12.56637061435916;
constexpr double kSphereVolume = 4.188790204786386;

}  // namespace

void calshpft(i64 class_record, double& agb, double& a, double& b, Ws w) {
  const ClassView k(w, class_record);
  const double c = k[pclass::kWettingCosine];
  const double s2 = 1.0 - c * c;
  switch (k[pclass::kSiteKind]) {
    case psite::kGrainBoundaries:
      agb = kPi * s2;
      a = 4.0 * kPi * (1.0 - c);
      b = kTwoPiThirds * (2.0 - 3.0 * c + c * c * c);
      return;
    case psite::kGrainEdges: {
      // Needs c * c <= 3/4 (c up to about 0.866); beyond that the arguments of asin, acos and the
      // square root leave their ranges.
      const double alpha = std::asin(1.0 / (2.0 * std::sqrt(s2)));
      const double beta = std::acos(c / std::sqrt(3.0 * s2));
      const double root = std::sqrt(3.0 - 4.0 * c * c);
      agb = 3.0 * beta * s2 - c * root;
      a = 12.0 * (kPi / 2.0 - alpha - c * beta);
      b = 2.0 * (kPi - 2.0 * alpha) + (2.0 * c * c / 3.0) * root - 2.0 * beta * c * (3.0 - c * c);
      return;
    }
    case psite::kGrainCorners: {
      const double s = std::sqrt(s2);
      // kk falls to 0 at c = sqrt(2/3), about 0.816, and psi divides by it, so c must stay below
      // that.
      const double kk = (4.0 / 3.0) * std::sqrt(1.5 - 2.0 * c * c) - (2.0 / 3.0) * c;
      const double phi = std::asin(kk / (2.0 * s));
      const double psi = std::acos((std::sqrt(2.0) - c * std::sqrt(3.0 - kk * kk)) / (kk * s));
      const double wv = std::sqrt(s2 - kk * kk / 4.0);
      const double k3 = kk * kk * kk / (2.0 * std::sqrt(2.0));
      agb = 3.0 * (2.0 * phi * s2 - kk * wv + k3);
      a = 24.0 * (kPi / 3.0 - c * phi - psi);
      b = 2.0 * (c * kk * wv - c * k3 - 2.0 * c * phi * (3.0 - c * c) + 4.0 * (kPi / 3.0 - psi));
      return;
    }
    default:
      k[pclass::kWettingCosine] = 0.0;
      agb = 0.0;
      a = kSphereArea;
      b = kSphereVolume;
  }
}

void setcowag(i64 root, Ws w) {
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    const ClassView view(w, k);
    // Must come before calshpft, which reads c from the record. With c = 0 the surface and volume
    // factors are those of a full sphere for every site kind, and only the boundary area differs:
    // 0 in the bulk, pi on a boundary, 3 pi / 2 on an edge.
    view[pclass::kWettingCosine] = 0.0;
    double agb = 0.0;
    double a = 0.0;
    double b = 0.0;
    calshpft(k, agb, a, b, w);
    view[pclass::kAreaFactor] = agb;
    view[pclass::kSurfaceFactor] = a;
    view[pclass::kVolumeFactor] = b;
  }
}

}  // namespace vn
