// Classification of the site occupancy of a four-sublattice ordered phase:
// the k-th constituents of sublattices 1 to 4 are compared for the first k
// whose largest fraction is 0.09 or more.

#include "rez/data/ordering_labels.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "rez/data/index_tables.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kEqual = 1.0e-6;
constexpr double kSignificant = 0.09;

struct Classification {
  std::string label = std::string(8, ' ');
  i64 code = 0;
  double difference = 0.0;
};

// False when the phase is not classified (not 4 or 5 sublattices, or a set
// the phase does not have): the caller's outputs stay as they were.
bool classify(i64 rec, i64 set, i64 kind, Classification& out, Ws w) {
  out = Classification{};
  if (kind == 0) return true;
  if (kind < 1 || kind > 3) kind = 1;
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = sub > 0 ? w[sub] : 0;
  if (n != 4 && n != 5) return false;
  if (set < 1 || set > w[rec + phw::kSets]) return false;

  i64 c[4];
  for (i64 l = 0; l < 4; ++l) c[l] = w[sub + sublw::first_constituent(l + 1)];
  double y[4];
  i64 from[4];
  for (;;) {
    if (c[0] <= 0) {
      out.label = "_UNKNOWN";
      return true;
    }
    // A list that ends before the first one counts with fraction 0.
    for (i64 l = 0; l < 4; ++l) y[l] = c[l] > 0 ? loadr(c[l] + conw::fraction(set), w) : 0.0;
    sortrd(y, 4, from);
    if (y[3] >= kSignificant) break;
    for (i64 l = 0; l < 4; ++l) {
      if (c[l] > 0) c[l] = w[c[l]];
    }
  }

  const bool e12 = std::fabs(y[0] - y[1]) < kEqual;
  const bool e23 = std::fabs(y[1] - y[2]) < kEqual;
  const bool e34 = std::fabs(y[2] - y[3]) < kEqual;
  const bool many_elements = nelnova(w) >= 3;
  const char* d03 = many_elements ? "_L21" : "_D03";
  auto pick = [&](const char* fcc, const char* bcc, const char* hcp) {
    return kind == 1 ? fcc : (kind == 2 ? bcc : hcp);
  };
  const char* label = "_UNK";
  if (e12 && e23 && e34) {
    label = pick("_A1", "_A2", "_A3");
  } else if (e12 && e23) {
    label = pick("_L12", d03, "_D019");
    out.code = kind == 2 ? 13 : 11;
    out.difference = std::fabs(y[2] - y[3]);
  } else if (e23 && e34) {
    label = pick("_L12", d03, "_D019");
    out.code = kind == 2 ? 13 : 11;
    out.difference = std::fabs(y[0] - y[1]);
  } else if (e12 && e34) {
    out.code = 10;
    out.difference = std::fabs(y[0] - y[2]);
    if (kind == 2) {
      if (std::llabs(from[0] - from[1]) == 1) {
        label = "_B2";
      } else {
        label = "_B32";
        out.code = 12;
      }
    } else {
      label = pick("_L10", "", "_B19");
    }
  } else if (e12) {
    label = pick("_FP", d03, "_UNK");
    out.code = 13;
    out.difference = std::fabs(y[2] - y[3]);
  } else if (e23) {
    label = pick("_FP", d03, "_UNK");
    out.code = 13;
    out.difference = std::fabs(y[0] - y[3]);
  } else if (e34) {
    label = pick("_FP", d03, "_UNK");
    out.code = 13;
    out.difference = std::fabs(y[0] - y[1]);
  } else {
    out.code = 1;
  }
  out.label = fixed_width(label, 8);
  return true;
}

}  // namespace

void gzcdpn(i64 rec, i64 set, i64 kind, std::string& label, Ws w) {
  Classification result;
  if (classify(rec, set, kind, result, w)) copy_to_width(label, result.label);
}

void gsdord(i64 phase, i64 set, i64 kind, i64& code, double& difference, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  Classification result;
  if (!classify(rec, set, kind, result, w)) return;
  code = result.code;
  difference = result.difference;
}

}  // namespace vn
