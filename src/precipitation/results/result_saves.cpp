// Saving old time records to the result file. Until the saves are built
// the states stay in the workspace as they are: nothing is appended or
// compacted, and the newest state keeps its place.
#include "precipitation/results/results.hpp"

namespace vn {

void tksave(i64 /*kind*/, i64 /*root*/, i64& /*state*/, Ws /*rova3*/, Ws /*rez*/, Ws /*w*/) {}

}  // namespace vn
