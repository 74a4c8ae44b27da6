// Queries of a phase record LAP of the diffusion workspace IW (element
// and species roles, positions among its independent components, its
// component lists); IWG is the REZ workspace.
#pragma once

#include <vector>

#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "support/types.hpp"

namespace vn {

bool ieldep(i64 iel, i64 lap, Ws iw);
bool ispdep(i64 isp, i64 lap, Ws iw);
i64 ixcel(i64 lap, i64 iel, Ws iw, Ws iwg);
i64 ixcsp(i64 lap, i64 isp, Ws iw, Ws iwg);
i64 ixcspb(i64 lap, i64 isp, Ws iw, Ws iwg);
i64 ixcspa(i64 lap, i64 isp, Ws iw, Ws iwg);
i64 inddsp(i64 n, i64 lap, Ws iw, Ws iwg);
i64 inddel(i64 n, i64 lap, Ws iw, Ws iwg);

// Element lists of a phase record of the diffusion workspace.
struct PhaseComponents {
  std::vector<i64> independent;
  std::vector<i64> substitutional;
  std::vector<i64> dependent;
};
void crlcmp(i64 lap, PhaseComponents& lists, Ws rez, Ws iw);

}  // namespace vn
