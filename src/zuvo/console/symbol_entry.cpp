#include "zuvo/console/symbol_entry.hpp"

#include "support/error_state.hpp"

namespace vn {

void qbensy(std::string& /*line*/, i64& /*pos*/, i64 /*mode*/, Ws /*w*/, Ws /*g*/) {
  st2err(1000, "QBENSY", "ENTER_SYMBOL IS NOT AVAILABLE YET");
}

}  // namespace vn
