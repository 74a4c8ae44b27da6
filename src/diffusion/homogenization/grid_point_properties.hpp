// The local state of one finite volume: potentials and homogenized
// mobilities (and, in thermal-gradient runs, potential slopes and heats of
// transport); interface records also keep their phase data, the
// derivatives of their substitutional phase fractions and the u-fractions
// on both sides. The composition is read from the volume's word 11.
#pragma once

#include "support/types.hpp"

namespace vn {

// error must be 0 on entry and is 1 after a failure (with a message);
// interface_status is 1 when the interface u-fractions failed. work: with
// o = n m, blocks at 0 (mobility products, o), o (phase fractions, m),
// o + m (compositions, o), 2o + m (u-fractions, o), 3o + m (phase-content
// derivatives, n o + m), (n + 3) o + 2m (per-phase heats, o), and room
// beyond. In a gathering pass of the cache only one request is recorded.
void mrxismurmob(i64& error, i64& interface_status, double* work, i64 settings, i64 cell,
                 i64 volume, Ws rova3, Ws scratch, Ws rez, Ws iw);

}  // namespace vn
