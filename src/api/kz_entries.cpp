// The three linkages of every routine in kz_entry_rows.hpp: the
// Fortran-callable symbols, the plain entries and the C functions of
// vn_kz.h, whose declarations the definitions here must match.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/api.hpp"
#include "api/kz_linkage.hpp"
#include "api/vn_kz.h"
#include "support/support.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::api {

// The engine's error queries as logical words.
std::int64_t sg1err_word(std::int64_t& code) { return logical_word(vn::sg1err(code)); }
std::int64_t sg2err_word(std::int64_t& code) { return logical_word(vn::sg2err(code)); }
std::int64_t sg3err_word(std::int64_t& code, std::string& name, std::string& message) {
  return logical_word(vn::sg3err(code, name, message));
}
// The machine's free memory in megabytes, as a subroutine.
void free_memory(std::int64_t& megabytes) { vn::kzgfmm(megabytes); }

// The routines whose index and value results are fixed-size arrays, with
// the caller's arrays in their place.
void vfind_words(std::string_view name, i64 index1, i64 index2, i64& code, i64& no_index,
                 i64* indices, Ws rez, Ws rova3) {
  std::array<i64, 4> found{};
  vn::kzvfind(name, index1, index2, code, no_index, found, rez, rova3);
  std::copy(found.begin(), found.end(), indices);
}
// The derivative's denominator in three arrays: its code, four index words
// and one factor per term (up to 10 terms), the count of terms apart.
void fvarn_words(std::string& name, i64& index1, i64 index2, i64& code, i64* indices,
                 i64& terms, i64& by_code, i64* by_indices, double* by_factors, Ws rez,
                 Ws rova3) {
  std::array<i64, 4> found{};
  vn::KzDerivative by;
  vn::kzfvarn(name, index1, index2, code, found, by, rez, rova3);
  std::copy(found.begin(), found.end(), indices);
  terms = by.terms;
  by_code = by.code;
  const std::ptrdiff_t n = std::clamp<i64>(by.terms, 0, kKzDerivativeTerms);
  std::copy(by.indices.begin(), by.indices.begin() + 4 * n, by_indices);
  std::copy(by.factors.begin(), by.factors.begin() + n, by_factors);
}
void gpc4_words(i64 phase, i64 constituent, i64* indices, Ws rez, Ws rova3) {
  std::array<i64, 4> found{};
  vn::kzgpc4(phase, constituent, found, rez, rova3);
  std::copy(found.begin(), found.end(), indices);
}
void gsphm_values(i64 phase, i64 constituent, double* values, Ws rova3, Ws scratch, Ws rez) {
  std::array<double, 8> found{};
  vn::qgsphm(phase, constituent, found, rova3, scratch, rez);
  std::copy(found.begin(), found.end(), values);
}

// The arrays of the last start-up; only their addresses are compared.
bool started_rez(const std::int64_t* rez) { return rez != nullptr && rez == kz_started().rez; }
bool started_rova3(const std::int64_t* rova3) {
  return rova3 != nullptr && rova3 == kz_started().rova3;
}

void refuse_unstarted(const char* routine) {
  if (vn::error_pending()) return;
  std::string name(routine);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  vn::st2err(7004, name, "Workspace not started: call kzini3, kzini or kzini0 first");
}

}  // namespace vn::api

#define VN_KZ_ROW(ret, routine, name, c_name, params, post) \
  VN_DEFINE_FORTRAN(ret, routine, name, params)
#define VN_KZ_FORTRAN_ROW(ret, routine, name, params) VN_DEFINE_FORTRAN(ret, routine, name, params)
#include "api/kz_entry_rows.hpp"
#undef VN_KZ_ROW
#undef VN_KZ_FORTRAN_ROW

#define VN_KZ_ROW(ret, routine, name, c_name, params, post) VN_DEFINE_PLAIN(ret, name, params)
#define VN_KZ_FORTRAN_ROW(ret, routine, name, params)
#include "api/kz_entry_rows.hpp"
#undef VN_KZ_ROW

#define VN_KZ_ROW(ret, routine, name, c_name, params, post) \
  VN_DEFINE_C(ret, name, c_name, params, post)
#include "api/kz_entry_rows.hpp"
#undef VN_KZ_ROW
#undef VN_KZ_FORTRAN_ROW
