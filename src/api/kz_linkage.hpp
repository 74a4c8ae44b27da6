// The machinery that makes the three linkages of a programming-interface
// routine from one row of kz_entry_rows.hpp:
//   - the Fortran-callable symbol name_ (every argument by address, the
//     length of each text as a trailing 8-byte value), which calls the C++
//     routine;
//   - the plain entry `name`, same arguments, which hands them on to name_;
//   - the C function kz_..., which takes NUL-terminated texts and scalars
//     that the routine only reads by value, calls the plain entry and turns
//     the blanks of returned names into NUL where its row says so.
// A row lists its parameters by kind:
//   VN_S(x)  text read by the routine        VN_B(x)  text buffer filled
//   VN_I(x)  integer read (by value in C)    VN_IP(x) integer written
//   VN_D(x)  real read (by value in C)       VN_DP(x) real written
//   VN_IA(x) array of integers               VN_DA(x) array of reals
//   VN_WG(x) the REZ workspace               VN_WP(x) the ROVA-3 workspace
//   VN_W(x)  any other workspace             VN_L(x, w) list of texts, slots
//                                            of w characters in C
//   VN_V(x)  integer the plain entry and the C function take by value; the
//            plain entry hands the routine the address of its own copy
//   VN_A(x)  address handed on untouched (a solver's pass-through argument)
// A routine with a VN_WG or VN_WP parameter runs only on the arrays that
// start-up formatted: any other array (one a failed start-up left as it
// was, or one never started) gives error 7004 and the routine is not
// called. The start-up rows name their arrays VN_W.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn::api {

// A text handed in with its length.
inline std::string_view in_text(const char* text, std::int64_t length) {
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<std::size_t>(length)};
}

// A caller's buffer of `length` characters as a string whose size is the
// length; what the routine leaves in it is copied back, blank padded.
class OutText {
 public:
  OutText(char* buffer, std::int64_t length)
      : buffer_(buffer),
        length_(buffer != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0),
        text_(buffer_, length_) {}
  OutText(const OutText&) = delete;
  OutText& operator=(const OutText&) = delete;
  ~OutText() {
    if (length_ == 0) return;
    const std::size_t n = std::min(length_, text_.size());
    std::memcpy(buffer_, text_.data(), n);
    std::fill(buffer_ + n, buffer_ + length_, ' ');
  }
  std::string& text() { return text_; }

 private:
  char* buffer_;
  std::size_t length_;
  std::string text_;
};

inline std::int64_t c_length(const char* text) {
  return text == nullptr ? 0 : static_cast<std::int64_t>(std::strlen(text));
}

// Every blank among the first n characters becomes NUL.
inline void blanks_to_nul(char* text, std::int64_t n) {
  if (text == nullptr) return;
  for (std::int64_t k = 0; k < n; ++k) {
    if (text[k] == ' ') text[k] = '\0';
  }
}

// Slots 1..count of a list: every blank becomes NUL, and with `last` the
// last character of each slot as well.
inline void nul_list(char* list, std::int64_t count, std::int64_t width, bool last) {
  if (list == nullptr || width <= 0) return;
  for (std::int64_t k = 0; k < count; ++k) {
    char* slot = list + k * width;
    blanks_to_nul(slot, width);
    if (last) slot[width - 1] = '\0';
  }
}

// Whether the array is the REZ (ROVA-3) workspace that the last start-up
// formatted.
bool started_rez(const std::int64_t* rez);
bool started_rova3(const std::int64_t* rova3);
// Sets error 7004 under the routine's upper-case name (unless an error is
// pending already, which then stands) and gives the routine's "nothing"
// result.
void refuse_unstarted(const char* routine);
template <class R>
R refused(const char* routine) {
  refuse_unstarted(routine);
  if constexpr (!std::is_void_v<R>) return R{};
}

// Calls f, then post, and returns what f returned.
template <class F, class P>
auto call_then(F f, P post) {
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    post();
  } else {
    auto result = f();
    post();
    return result;
  }
}

}  // namespace vn::api

// Applying a macro to each argument (C++20 __VA_OPT__).
#define VN_PARENS ()
#define VN_EXPAND(...) VN_EXPAND3(VN_EXPAND3(VN_EXPAND3(VN_EXPAND3(__VA_ARGS__))))
#define VN_EXPAND3(...) VN_EXPAND2(VN_EXPAND2(VN_EXPAND2(VN_EXPAND2(__VA_ARGS__))))
#define VN_EXPAND2(...) VN_EXPAND1(VN_EXPAND1(VN_EXPAND1(VN_EXPAND1(__VA_ARGS__))))
#define VN_EXPAND1(...) __VA_ARGS__
#define VN_FOR_EACH(macro, ...) __VA_OPT__(VN_EXPAND(VN_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define VN_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(VN_FOR_EACH_AGAIN VN_PARENS(macro, __VA_ARGS__))
#define VN_FOR_EACH_AGAIN() VN_FOR_EACH_HELPER

#define VN_CAT(a, ...) VN_CAT_(a, __VA_ARGS__)
#define VN_CAT_(a, ...) a##__VA_ARGS__
#define VN_DROP_FIRST(first, ...) __VA_ARGS__
#define VN_LIST(...) VN_DROP_FIRST(__VA_ARGS__)

// Parameters of the Fortran-callable symbol and of the plain entry.
#define VN_F_DECL(p) VN_CAT(VN_F_DECL_, p)
#define VN_F_DECL_VN_S(x) , const char* x
#define VN_F_DECL_VN_B(x) , char* x
#define VN_F_DECL_VN_I(x) , std::int64_t* x
#define VN_F_DECL_VN_IP(x) , std::int64_t* x
#define VN_F_DECL_VN_IA(x) , std::int64_t* x
#define VN_F_DECL_VN_D(x) , double* x
#define VN_F_DECL_VN_DP(x) , double* x
#define VN_F_DECL_VN_DA(x) , double* x
#define VN_F_DECL_VN_W(x) , std::int64_t* x
#define VN_F_DECL_VN_WG(x) , std::int64_t* x
#define VN_F_DECL_VN_WP(x) , std::int64_t* x
#define VN_F_DECL_VN_A(x) , void* x
#define VN_F_DECL_VN_L(x, w) , char* x
#define VN_F_DECL_VN_V(x) , std::int64_t* x
#define VN_F_HIDDEN(p) VN_CAT(VN_F_HIDDEN_, p)
#define VN_F_HIDDEN_VN_S(x) , std::int64_t x##_len
#define VN_F_HIDDEN_VN_B(x) , std::int64_t x##_len
#define VN_F_HIDDEN_VN_I(x)
#define VN_F_HIDDEN_VN_IP(x)
#define VN_F_HIDDEN_VN_IA(x)
#define VN_F_HIDDEN_VN_D(x)
#define VN_F_HIDDEN_VN_DP(x)
#define VN_F_HIDDEN_VN_DA(x)
#define VN_F_HIDDEN_VN_W(x)
#define VN_F_HIDDEN_VN_WG(x)
#define VN_F_HIDDEN_VN_WP(x)
#define VN_F_HIDDEN_VN_A(x)
#define VN_F_HIDDEN_VN_L(x, w) , std::int64_t x##_len
#define VN_F_HIDDEN_VN_V(x)
#define VN_F_PARAMS(...) \
  VN_LIST(~ VN_FOR_EACH(VN_F_DECL, __VA_ARGS__) VN_FOR_EACH(VN_F_HIDDEN, __VA_ARGS__))

// The hidden lengths, handed on.
#define VN_F_HIDDEN_NAME(p) VN_CAT(VN_F_HIDDEN_NAME_, p)
#define VN_F_HIDDEN_NAME_VN_S(x) , x##_len
#define VN_F_HIDDEN_NAME_VN_B(x) , x##_len
#define VN_F_HIDDEN_NAME_VN_I(x)
#define VN_F_HIDDEN_NAME_VN_IP(x)
#define VN_F_HIDDEN_NAME_VN_IA(x)
#define VN_F_HIDDEN_NAME_VN_D(x)
#define VN_F_HIDDEN_NAME_VN_DP(x)
#define VN_F_HIDDEN_NAME_VN_DA(x)
#define VN_F_HIDDEN_NAME_VN_W(x)
#define VN_F_HIDDEN_NAME_VN_WG(x)
#define VN_F_HIDDEN_NAME_VN_WP(x)
#define VN_F_HIDDEN_NAME_VN_A(x)
#define VN_F_HIDDEN_NAME_VN_L(x, w) , x##_len
#define VN_F_HIDDEN_NAME_VN_V(x)

// The C++ routine's arguments made from the Fortran-form parameters.
#define VN_F_PREP(p) VN_CAT(VN_F_PREP_, p)
#define VN_F_PREP_VN_S(x)
#define VN_F_PREP_VN_B(x) vn::api::OutText x##_out(x, x##_len);
#define VN_F_PREP_VN_I(x)
#define VN_F_PREP_VN_IP(x)
#define VN_F_PREP_VN_IA(x)
#define VN_F_PREP_VN_D(x)
#define VN_F_PREP_VN_DP(x)
#define VN_F_PREP_VN_DA(x)
#define VN_F_PREP_VN_W(x)
#define VN_F_PREP_VN_WG(x)
#define VN_F_PREP_VN_WP(x)
#define VN_F_PREP_VN_A(x)
#define VN_F_PREP_VN_L(x, w)
#define VN_F_PREP_VN_V(x)
#define VN_F_ARG(p) VN_CAT(VN_F_ARG_, p)
#define VN_F_ARG_VN_S(x) , vn::api::in_text(x, x##_len)
#define VN_F_ARG_VN_B(x) , x##_out.text()
#define VN_F_ARG_VN_I(x) , *x
#define VN_F_ARG_VN_IP(x) , *x
#define VN_F_ARG_VN_IA(x) , x
#define VN_F_ARG_VN_D(x) , *x
#define VN_F_ARG_VN_DP(x) , *x
#define VN_F_ARG_VN_DA(x) , x
#define VN_F_ARG_VN_W(x) , vn::Ws(x)
#define VN_F_ARG_VN_WG(x) , vn::Ws(x)
#define VN_F_ARG_VN_WP(x) , vn::Ws(x)
#define VN_F_ARG_VN_A(x) , x
#define VN_F_ARG_VN_L(x, w) , vn::TextList{x, x##_len}
#define VN_F_ARG_VN_V(x) , *x
#define VN_F_ARGS(...) VN_LIST(~ VN_FOR_EACH(VN_F_ARG, __VA_ARGS__))

// Parameters of the plain entry: those of the Fortran-callable symbol,
// except that a VN_V value comes by value and goes on by the address of
// the entry's copy.
#define VN_P_DECL(p) VN_CAT(VN_P_DECL_, p)
#define VN_P_DECL_VN_S(x) VN_F_DECL_VN_S(x)
#define VN_P_DECL_VN_B(x) VN_F_DECL_VN_B(x)
#define VN_P_DECL_VN_I(x) VN_F_DECL_VN_I(x)
#define VN_P_DECL_VN_IP(x) VN_F_DECL_VN_IP(x)
#define VN_P_DECL_VN_IA(x) VN_F_DECL_VN_IA(x)
#define VN_P_DECL_VN_D(x) VN_F_DECL_VN_D(x)
#define VN_P_DECL_VN_DP(x) VN_F_DECL_VN_DP(x)
#define VN_P_DECL_VN_DA(x) VN_F_DECL_VN_DA(x)
#define VN_P_DECL_VN_W(x) VN_F_DECL_VN_W(x)
#define VN_P_DECL_VN_WG(x) VN_F_DECL_VN_W(x)
#define VN_P_DECL_VN_WP(x) VN_F_DECL_VN_W(x)
#define VN_P_DECL_VN_A(x) VN_F_DECL_VN_A(x)
#define VN_P_DECL_VN_L(x, w) VN_F_DECL_VN_L(x, w)
#define VN_P_DECL_VN_V(x) , std::int64_t x
#define VN_P_PARAMS(...) \
  VN_LIST(~ VN_FOR_EACH(VN_P_DECL, __VA_ARGS__) VN_FOR_EACH(VN_F_HIDDEN, __VA_ARGS__))
#define VN_P_NAME(p) VN_CAT(VN_P_NAME_, p)
#define VN_P_NAME_VN_S(x) , x
#define VN_P_NAME_VN_B(x) , x
#define VN_P_NAME_VN_I(x) , x
#define VN_P_NAME_VN_IP(x) , x
#define VN_P_NAME_VN_IA(x) , x
#define VN_P_NAME_VN_D(x) , x
#define VN_P_NAME_VN_DP(x) , x
#define VN_P_NAME_VN_DA(x) , x
#define VN_P_NAME_VN_W(x) , x
#define VN_P_NAME_VN_WG(x) , x
#define VN_P_NAME_VN_WP(x) , x
#define VN_P_NAME_VN_A(x) , x
#define VN_P_NAME_VN_L(x, w) , x
#define VN_P_NAME_VN_V(x) , &x
#define VN_P_NAMES(...) \
  VN_LIST(~ VN_FOR_EACH(VN_P_NAME, __VA_ARGS__) VN_FOR_EACH(VN_F_HIDDEN_NAME, __VA_ARGS__))

// Parameters of the C function and what it hands to the plain entry.
#define VN_C_DECL(p) VN_CAT(VN_C_DECL_, p)
#define VN_C_DECL_VN_S(x) , const char* x
#define VN_C_DECL_VN_B(x) , char* x, std::int64_t x##_n
#define VN_C_DECL_VN_I(x) , std::int64_t x
#define VN_C_DECL_VN_IP(x) , std::int64_t* x
#define VN_C_DECL_VN_IA(x) , std::int64_t* x
#define VN_C_DECL_VN_D(x) , double x
#define VN_C_DECL_VN_DP(x) , double* x
#define VN_C_DECL_VN_DA(x) , double* x
#define VN_C_DECL_VN_W(x) , std::int64_t* x
#define VN_C_DECL_VN_WG(x) , std::int64_t* x
#define VN_C_DECL_VN_WP(x) , std::int64_t* x
#define VN_C_DECL_VN_A(x) , void* x
#define VN_C_DECL_VN_L(x, w) , char* x
#define VN_C_DECL_VN_V(x) , std::int64_t x
#define VN_C_PARAMS(...) VN_LIST(~ VN_FOR_EACH(VN_C_DECL, __VA_ARGS__))
#define VN_C_ARG(p) VN_CAT(VN_C_ARG_, p)
#define VN_C_ARG_VN_S(x) , x
#define VN_C_ARG_VN_B(x) , x
#define VN_C_ARG_VN_I(x) , &x
#define VN_C_ARG_VN_IP(x) , x
#define VN_C_ARG_VN_IA(x) , x
#define VN_C_ARG_VN_D(x) , &x
#define VN_C_ARG_VN_DP(x) , x
#define VN_C_ARG_VN_DA(x) , x
#define VN_C_ARG_VN_W(x) , x
#define VN_C_ARG_VN_WG(x) , x
#define VN_C_ARG_VN_WP(x) , x
#define VN_C_ARG_VN_A(x) , x
#define VN_C_ARG_VN_L(x, w) , x
#define VN_C_ARG_VN_V(x) , x
#define VN_C_HIDDEN(p) VN_CAT(VN_C_HIDDEN_, p)
#define VN_C_HIDDEN_VN_S(x) , vn::api::c_length(x)
#define VN_C_HIDDEN_VN_B(x) , x##_n
#define VN_C_HIDDEN_VN_I(x)
#define VN_C_HIDDEN_VN_IP(x)
#define VN_C_HIDDEN_VN_IA(x)
#define VN_C_HIDDEN_VN_D(x)
#define VN_C_HIDDEN_VN_DP(x)
#define VN_C_HIDDEN_VN_DA(x)
#define VN_C_HIDDEN_VN_W(x)
#define VN_C_HIDDEN_VN_WG(x)
#define VN_C_HIDDEN_VN_WP(x)
#define VN_C_HIDDEN_VN_A(x)
#define VN_C_HIDDEN_VN_L(x, w) , static_cast<std::int64_t>(w)
#define VN_C_HIDDEN_VN_V(x)
#define VN_C_ARGS(...) \
  VN_LIST(~ VN_FOR_EACH(VN_C_ARG, __VA_ARGS__) VN_FOR_EACH(VN_C_HIDDEN, __VA_ARGS__))

// The start-up test of the workspace parameters.
#define VN_F_READY(p) VN_CAT(VN_F_READY_, p)
#define VN_F_READY_VN_S(x)
#define VN_F_READY_VN_B(x)
#define VN_F_READY_VN_I(x)
#define VN_F_READY_VN_IP(x)
#define VN_F_READY_VN_IA(x)
#define VN_F_READY_VN_D(x)
#define VN_F_READY_VN_DP(x)
#define VN_F_READY_VN_DA(x)
#define VN_F_READY_VN_W(x)
#define VN_F_READY_VN_WG(x) &&vn::api::started_rez(x)
#define VN_F_READY_VN_WP(x) &&vn::api::started_rova3(x)
#define VN_F_READY_VN_A(x)
#define VN_F_READY_VN_L(x, w)
#define VN_F_READY_VN_V(x)

#define VN_UNPAREN(...) __VA_ARGS__
#define VN_NO_POST ((void)0)

// The Fortran-callable symbol of a routine.
#define VN_DEFINE_FORTRAN(ret, routine, name, params)                     \
  extern "C" ret name##_(VN_F_PARAMS params) {                           \
    if (!(true VN_FOR_EACH(VN_F_READY, VN_UNPAREN params)))              \
      return vn::api::refused<ret>(#name);                               \
    VN_FOR_EACH(VN_F_PREP, VN_UNPAREN params)                            \
    return static_cast<ret>(routine(VN_F_ARGS params));                  \
  }
// The plain entry, handing its arguments on to the Fortran-callable symbol.
#define VN_DEFINE_PLAIN(ret, name, params) \
  extern "C" ret name(VN_P_PARAMS params) { return name##_(VN_P_NAMES params); }
// The C function with NUL-terminated texts; `post` runs after the call,
// and not at all when the call is refused (a count it would read is then
// the caller's own).
#define VN_DEFINE_C(ret, name, c_name, params, post)                        \
  extern "C" ret c_name(VN_C_PARAMS params) {                               \
    if (!(true VN_FOR_EACH(VN_F_READY, VN_UNPAREN params)))                 \
      return vn::api::refused<ret>(#name);                                  \
    return vn::api::call_then([&] { return ::name(VN_C_ARGS params); },     \
                              [&] { post; });                               \
  }
