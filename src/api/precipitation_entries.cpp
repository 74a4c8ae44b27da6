// The exported C functions of the precipitation module's host interface,
// made from the rows of precipitation_entry_rows.hpp; their declarations
// for C hosts are in vn_ft.h, which the definitions here must match.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// The element names of the initial composition as one text of n entries.
i64 ftsipc_list(std::string_view phase, i64 class_number, i64 kind, std::string_view dependent,
                i64 n, TextList names, const double* x) {
  const std::string_view packed =
      names.data == nullptr || names.width <= 0 || n <= 0
          ? std::string_view()
          : std::string_view(names.data, static_cast<std::size_t>(n * names.width));
  return ftsipc(phase, class_number, kind, dependent, n, packed, names.width, x);
}

}  // namespace vn::api

#define VN_FT_ROW(routine, name, params)                \
  extern "C" std::int64_t name(VN_F_PARAMS params) {    \
    VN_FOR_EACH(VN_F_PREP, VN_UNPAREN params)           \
    return routine(VN_F_ARGS params);                   \
  }
#define VN_FT_VOID_ROW(routine, name, params)    \
  extern "C" void name(VN_F_PARAMS params) {      \
    VN_FOR_EACH(VN_F_PREP, VN_UNPAREN params)     \
    routine(VN_F_ARGS params);                    \
  }
#include "api/precipitation_entry_rows.hpp"
#undef VN_FT_VOID_ROW
#undef VN_FT_ROW
