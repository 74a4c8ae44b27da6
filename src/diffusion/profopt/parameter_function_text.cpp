// Turns the formula of a mobility parameter, its variables already
// replaced by numbers, into the sum-of-terms text of a REZ temperature
// function.
#include "diffusion/profopt/parameter_function_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "diffusion/profopt/profile_optimization_state.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// Codes that an expression node carries in its code field, one set for operations and one for
// functions. Codes without a branch in convert are refused once T stands below them.
enum : i64 { kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4, kPower = 5 };
enum : i64 { kSqrt = 1, kExp = 2, kLog = 3, kLog10 = 4 };
// The largest power of T a term may carry.
constexpr i64 kMostPower = 50;

// coefficient × T**power × factor, factor "" or "LN(...)"/"EXP(...)".
struct Term {
  // An empty factor marks a plain term, the only kind that can be a divisor or be raised to a
  // power directly.
  double coefficient = 0.0;
  i64 power = 0;
  std::string factor;
};
using Sum = std::vector<Term>;

// Text of a coefficient with up to 15 significant digits. A whole number gets ".0", so 250000
// becomes "250000.0", while a text with an exponent such as 1E+20 stays as it is.
std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", v);
  std::string t = buffer;
  if (t.find_first_of(".E") == std::string::npos) t += ".0";
  return t;
}

// A negative term brings its own "-", and "+" is written only between terms. The empty sum, which
// stands for zero, gives "0".
std::string sum_text(const Sum& s) {
  if (s.empty()) return "0";
  std::string t;
  for (const Term& term : s) {
    t += term.coefficient < 0.0 ? "-" : (t.empty() ? "" : "+");
    t += number(std::fabs(term.coefficient));
    if (term.power == 1) t += "*T";
    else if (term.power > 1) t += concat({"*T**", std::to_string(term.power)});
    else if (term.power < 0) t += concat({"*T**(", std::to_string(term.power), ")"});
    if (!term.factor.empty()) t += concat({"*", term.factor});
  }
  return t;
}

// Like terms gathered, zero terms dropped.
Sum gathered(const Sum& s) {
  // Factors are compared as text, so LN(T+1) and LN(1+T) stay two terms.
  Sum out;
  for (const Term& term : s) {
    auto it = std::find_if(out.begin(), out.end(), [&](const Term& o) {
      return o.power == term.power && o.factor == term.factor;
    });
    if (it == out.end()) out.push_back(term);
    else it->coefficient += term.coefficient;
  }
  std::erase_if(out, [](const Term& t) { return t.coefficient == 0.0; });
  return out;
}

bool refuse() {
  st2err(kProfoptErrorCode, kProfoptRoutine, "NO TEMPERATURE FUNCTION FOR THIS EXPRESSION");
  return false;
}

struct Converter {
  Ws w;

  bool holds_t(i64 node) {
    const ExpressionNode n = expression_node(node, w);
    switch (n.kind) {
      case ExpressionNode::Kind::symbol: return true;
      case ExpressionNode::Kind::operation: return holds_t(n.left) || holds_t(n.right);
      case ExpressionNode::Kind::function: return holds_t(n.left);
      default: return false;
    }
  }
  static bool one_plain_term(const Sum& s) { return s.size() == 1 && s[0].factor.empty(); }

  // Multiplies every term of a by every term of b. The result is cleared first, so out must not be
  // the same object as a or b.
  bool product(const Sum& a, const Sum& b, Sum& out) {
    out.clear();
    for (const Term& x : a) {
      for (const Term& y : b) {
        if (!x.factor.empty() && !y.factor.empty()) return refuse();
        out.push_back({x.coefficient * y.coefficient, x.power + y.power,
                       x.factor.empty() ? y.factor : x.factor});
      }
    }
    out = gathered(out);
    return true;
  }

  // Rewrites the tree below node from the bottom up. An empty sum in out means zero; false means
  // that an error has been set.
  bool convert(i64 node, Sum& out) {
    out.clear();
    const ExpressionNode n = expression_node(node, w);
    if (n.kind == ExpressionNode::Kind::bad) {
      st2err(1058, kProfoptRoutine, "ILLEGAL CODE VALUE");
      return false;
    }
    // A part without T is evaluated whole, which is why SQRT(4) is accepted although SQRT of T is
    // not.
    if (!holds_t(node)) {
      const double values[1] = {0.0};
      const double v = evalf(node, values, w);
      if (error_pending()) return false;
      if (!std::isfinite(v)) return refuse();
      if (v != 0.0) out.push_back({v, 0, ""});
      return true;
    }
    if (n.kind == ExpressionNode::Kind::symbol) {
      // Only symbol 1, which is T, can be written.
      if (n.symbol != 1) return refuse();
      out.push_back({1.0, 1, ""});
      return true;
    }
    Sum a;
    Sum b;
    if (n.kind == ExpressionNode::Kind::function) {
      if (!convert(n.left, a)) return false;
      if (n.code == kLog || n.code == kLog10) {
        // LOG10 is expressed through LN, as LOG10(T) = 0.434294481903252*LN(T).
        const double scale = n.code == kLog ? 1.0 : 1.0 / std::numbers::ln10;
        out.push_back({scale, 0, concat({"LN(", sum_text(a), ")"})});
        return true;
      }
      if (n.code == kExp) {
        out.push_back({1.0, 0, concat({"EXP(", sum_text(a), ")"})});
        return true;
      }
      return refuse();
    }
    if (!convert(n.left, a) || !convert(n.right, b)) return false;
    switch (n.code) {
      case kPlus:
      case kMinus:
        out = a;
        for (Term t : b) {
          if (n.code == kMinus) t.coefficient = -t.coefficient;
          out.push_back(t);
        }
        out = gathered(out);
        return true;
      case kTimes:
        return product(a, b, out);
      case kDivide: {
        if (!one_plain_term(b) || b[0].coefficient == 0.0) return refuse();
        // Dividing becomes multiplying by the inverse term: 6*T**3/(2*T) is 6*T**3 times
        // 0.5*T**(-1), giving 3*T**2.
        const Sum inverse = {{1.0 / b[0].coefficient, -b[0].power, ""}};
        return product(a, inverse, out);
      }
      case kPower: {
        if (holds_t(n.right)) return refuse();
        // The exponent holds no T, so it is one number, or an empty sum for zero.
        const double e = b.empty() ? 0.0 : b[0].coefficient;
        // The limit also bounds the number of multiplications below.
        if (e != std::trunc(e) || std::fabs(e) > kMostPower) return refuse();
        const i64 k = static_cast<i64>(e);
        if (one_plain_term(a)) {
          const i64 power = a[0].power * k;
          // The resulting power is checked too: (T**10)**6 would reach 60 and is refused.
          if (std::abs(power) > kMostPower) return refuse();
          out.push_back({std::pow(a[0].coefficient, static_cast<double>(k)), power, ""});
          return true;
        }
        // A sum to a whole power, multiplied out.
        if (k < 0) return refuse();
        // Starting from one makes power 0 give 1. For (T+1)**2 the passes give T+1, then
        // T**2+2*T+1.
        out = {{1.0, 0, ""}};
        for (i64 r = 0; r < k; ++r) {
          // A separate sum is needed because product clears its result before reading its
          // operands.
          Sum next;
          if (!product(out, a, next)) return false;
          out = next;
        }
        return true;
      }
      default:
        return refuse();
    }
  }
};

}  // namespace

// The tree stays with the caller, who releases it, and text is changed only on success.
bool temperature_function_text(i64 root, Ws w, std::string& text) {
  Converter c{w};
  Sum s;
  if (!c.convert(root, s)) return false;
  text = sum_text(gathered(s));
  return true;
}

}  // namespace vn
