#include "zuvo/status_listings.hpp"

namespace vn {

void native_qwcstr(i64 /*option*/, i64 /*unit*/, Ws /*zw*/, Ws /*w*/) {}
void native_qwpsts(i64 /*option*/, i64 /*unit*/, Ws /*zw*/, Ws /*w*/) {}
void native_qwssts(i64 /*option*/, i64 /*unit*/, Ws /*zw*/, Ws /*w*/) {}

}  // namespace vn
