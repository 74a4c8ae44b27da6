// The exported C functions of the host interface, made from the rows of
// host_entry_rows.hpp; their declarations for C hosts are in vn_cf.h, which
// the definitions here must match.
#include <cstdint>

#include "api/api.hpp"
#include "api/kz_linkage.hpp"
#include "api/vn_cf.h"

#define VN_HOST_ROW(routine, name, params)                 \
  extern "C" std::int64_t name(VN_F_PARAMS params) {      \
    VN_FOR_EACH(VN_F_PREP, VN_UNPAREN params)              \
    return routine(VN_F_ARGS params);                      \
  }
#include "api/host_entry_rows.hpp"
#undef VN_HOST_ROW
