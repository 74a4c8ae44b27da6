// The composition-based grid adjustment of the oxidation model: pairs of
// neighbouring finite volumes closer than the local smallest spacing are
// merged, pairs farther apart than the local largest spacing become three
// volumes; both spacings grow with the composition gradient.
#pragma once

#include "support/types.hpp"

namespace vn {

// changed is set true (-1) when a volume was split or merged; work as for
// mrxgridupdate_splitlfi. error 1 for spacings of the grid settings that
// cannot be used (DZMIN > DZMAX, a local smallest spacing not positive),
// else the error of a failed split or merge.
void mrxgridupdate_compbased(i64& changed, i64 root, i64 cell, Ws iw, double* work, i64& error);

}  // namespace vn
