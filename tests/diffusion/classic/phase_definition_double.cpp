#include "diffusion/classic/phase_definition_double.hpp"

#include "common/test_helpers.hpp"

namespace vn {

namespace testing {

PhaseDefinitionReaction& phase_definition_reaction() {
  static PhaseDefinitionReaction r;
  return r;
}

}  // namespace testing

void pdef(i64 mode, i64& n, i64 inc, i64 ip, double reuse, const double* u, const double* du,
          double* f, double* g, double* c, const double* scale, i64 cell, i64 region, i64 count,
          Ws iwg, Ws iwp, Ws iwd) {
  using Fn = void (*)(i64, i64&, i64, i64, double, const double*, const double*, double*, double*,
                      double*, const double*, i64, i64, i64, Ws, Ws, Ws);
  static const Fn engine =
      testing::next_definition<Fn>("_ZN2vn4pdefElRllldPKdS2_PdS3_S3_S2_lllNS_2WsES4_S4_");
  engine(mode, n, inc, ip, reuse, u, du, f, g, c, scale, cell, region, count, iwg, iwp, iwd);
  if (testing::phase_definition_reaction()) testing::phase_definition_reaction()(ip, n, u, inc, g, c);
}

}  // namespace vn
