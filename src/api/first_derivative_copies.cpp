#include "api/first_derivative_copies.hpp"

#include <string>
#include <string_view>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kLastEvaluatedType = 10;
constexpr i64 kSegmentSizeType = 11;

// An error that the engine routine left under one of its own names is set
// again under the entry's.
void rename_error(std::initializer_list<std::string_view> engine_names, std::string_view name) {
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(512, ' ');
  if (!sg3err(code, routine, message)) return;
  for (std::string_view engine : engine_names) {
    if (same_text(routine, engine)) {
      const bool written = fel3.written == 1;
      reserr();
      st2err(code, name, trim_blanks(message));
      if (written) fel3.written = 1;
      return;
    }
  }
}

}  // namespace

void gsqcl2(i64& lokpr, i64& iptype, i64& iflag, Ws w) {
  gsqcl(lokpr, iptype, iflag, w);
  rename_error({"GSQCL", "GSQCL1"}, "GSQCL2");
}

void gsqent2(i64 lokph, i64 ics, Ws w) { gsqent(lokph, ics, w); }

void gzpent2(i64 lokph, i64 ics, i64 model, double* vv, double& vsum, Ws w) {
  gzpent(lokph, ics, model, vv, vsum, w);
}

void gsqcg2(i64 lokpr, i64& iptype, Ws w) {
  iptype = w[lokpr + prw::kType];
  if (iptype == kSegmentSizeType) {
    iptype = -kSegmentSizeType;
    return;
  }
  if (iptype < 1 || iptype > kLastEvaluatedType) {
    st2err(1146, "GSQCG", "ILLEGAL PROPERTY TYPE");
    return;
  }
  gsqcg(lokpr, iptype, w);
}

void gsqmgn2(i64 lad, Ws w) { gsqmgn(lad, w); }

void gzefun2(i64 func, i64 stamp, i64 control, const double* tp, double* out, Ws w) {
  gzefun(func, stamp, control, tp, out, w);
  rename_error({"GZEFUN1"}, "GZEFUN");
}

}  // namespace vn
