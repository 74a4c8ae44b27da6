// The exported C functions of the precipitation module's host interface,
// made from the rows of precipitation_entry_rows.hpp; their declarations
// for C hosts are in vn_ft.h, which the definitions here must match.
#include <array>
#include <cstdint>
#include <string>

#include "api/kz_linkage.hpp"
#include "api/text_list.hpp"
#include "api/vn_ft.h"
#include "precipitation/precipitation.hpp"

namespace vn::api {

// The message buffer into the host's array of 50 texts of its own width:
// each text cut or blank padded to that width, nothing past it.
i64 ftrmes_list(TextList messages, i64& count) {
  std::array<std::string, kMessageSlots> texts;
  ftrmes(texts, count);
  if (count <= 0 || messages.data == nullptr || messages.width <= 0) return 0;
  for (i64 k = 1; k <= kMessageSlots; ++k) messages.put(k, texts[static_cast<std::size_t>(k - 1)]);
  return 0;
}

}  // namespace vn::api

#define VN_FT_ROW(routine, name, params)                \
  extern "C" std::int64_t name(VN_F_PARAMS params) {    \
    VN_FOR_EACH(VN_F_PREP, VN_UNPAREN params)           \
    return routine(VN_F_ARGS params);                   \
  }
#include "api/precipitation_entry_rows.hpp"
#undef VN_FT_ROW
