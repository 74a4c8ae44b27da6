// The result file's control words.
#include "precipitation/core/results.hpp"

namespace vn {

// The result file's unit 53, its file-type code 492, list 3 for the
// precipitation workspace, not yet written.
TkwfilBlock tkwfil = {53, 492, 3, 0};

}  // namespace vn
