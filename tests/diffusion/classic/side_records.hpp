// Boundary-condition side records made by hand for the tests of the end
// conditions: one entry per element, with an optional flux function of
// T, P and TIME.
#pragma once

#include <string>

#include "diffusion/diffusion.hpp"

namespace vn::testing {

// The side record (0 lower, 1 upper) of cell `cell` with the given type
// and one entry for element `element`; f the answers of the entry's
// flux function (empty: none), e.g. "-1E-12*TIME".
inline i64 make_side_record(Ws iw, i64 cell, i64 side, i64 type, i64 element,
                            const std::string& f = "") {
  auto take = [&iw](i64 n) {
    i64 l = 0;
    dtake(l, n, iw);
    return l;
  };
  const i64 entry = idgalb(cell, iw);
  const i64 r = take(condrec::kWords);
  iw[r + condrec::kType] = type;
  iw[r + condrec::kCount] = 1;
  for (const i64 word : {condrec::kElements, condrec::kFunctions, condrec::kActivityFunctions,
                         condrec::kValues}) {
    iw[r + word] = take(2);
  }
  iw[iw[r + condrec::kElements] + 1] = element;
  if (!f.empty()) {
    std::string line = fixed_width("0 " + f + "; * N", 80);
    i64 pos = 0;
    dprmp2("F", line, pos, iw[r + condrec::kFunctions] + 1, iw);
  }
  iw[entry + (side == 0 ? glist::kLower : glist::kUpper)] = r;
  return r;
}

}  // namespace vn::testing
