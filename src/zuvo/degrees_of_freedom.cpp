#include "zuvo/degrees_of_freedom.hpp"

namespace vn {

QkodBlock qkod;

i64 iqfri(Ws /*rova3*/) { return 0; }

}  // namespace vn
