// Arithmetic expressions: the compiler from formula text into trees of
// workspace records, the evaluator, the writer and the deletion of trees.
//
// Compilation keeps a "slot" (the workspace word that holds the tree of the
// current parenthesis level), the last operator inserted, and a pending
// operand that has no operator yet. Operators are inserted by precedence:
// "+" and "-" loosest and left-associative, "*" and "/" tighter and
// left-associative, "**" tightest and right-associative (but a power that
// directly follows a power placed below another operator is refused). A
// parenthesised group is linked as one operand and never split by a later
// operator.

#include "support/expressions.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

Pexc1Block pexc1;
Pexc4Block pexc4;
Pexc5Block pexc5;

namespace {

constexpr i64 kOperatorWords = 3;
constexpr i64 kDataWords = 4;
// Words of a node from its address (words 2 to 4 of the layout): the left
// operand of an operator or the argument of a function (0 in a data node),
// the right operand, and in a data node the constant (real) or the number
// of links to the symbol node.
constexpr i64 kLeftOperand = 1;
constexpr i64 kRightOperand = 2;
constexpr i64 kConstant = 3;
constexpr i64 kLinks = 3;
constexpr std::size_t kCompareLength = 6;
constexpr std::size_t kListedNameLength = 8;
constexpr int kNumberDigits = 12;

enum : i64 { kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4, kPower = 5 };

constexpr std::string_view kFunctions[] = {
    "SQRT", "EXP",  "LOG",   "LOG10", "SIN",   "COS",  "ATAN", "SIGN",
    "ERF",  "IVAN", "BSUM",  "ABS",   "HS",    "SINH", "ASINH", "COSH",
    "ACOSH", "TANH", "ATANH", "TAN",  "ASIN",  "ACOS"};
constexpr i64 kFunctionCount = static_cast<i64>(std::size(kFunctions));

constexpr std::string_view kOperatorText[] = {"", "+", "-", "*", "/", "**"};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Function number (1-based) of a name, 0 when it is none.
i64 function_number(std::string_view name) {
  if (name.size() > kCompareLength) return 0;
  for (i64 k = 0; k < kFunctionCount; ++k) {
    if (name == kFunctions[k]) return k + 1;
  }
  return 0;
}

// True when a name of at most six characters equals the first six
// characters of a list entry.
bool matches_entry(std::string_view name, std::string_view entry) {
  if (name.size() > kCompareLength) return false;
  return fixed_width(name, kCompareLength) == fixed_width(entry, kCompareLength);
}

// ---------------------------------------------------------------------------
// Compiler.

class Compiler {
 public:
  Compiler(std::string_view text, i64 start, i64 n, std::span<std::string> names,
           std::span<i64> addresses, Ws w)
      : text_(text), p_(start), n_(n), names_(names), addresses_(addresses), w_(w) {
    const std::size_t limit = static_cast<std::size_t>(n < 0 ? -n : n);
    capacity_ = static_cast<i64>(std::min(limit, names.size()));
    address_count_ = static_cast<i64>(std::min(limit, addresses.size()));
  }

  // Compiles; on success root and the end position are set.
  bool run(i64& root, i64& end_pos);
  // Releases everything taken (after a failure).
  void roll_back();

 private:
  i64 length() const { return static_cast<i64>(text_.size()); }
  bool at_end() const { return p_ > length(); }
  char ch(i64 p) const { return text_[static_cast<std::size_t>(p - 1)]; }
  void skip_blanks() {
    while (!at_end() && is_blank(ch(p_))) ++p_;
  }

  bool take(i64& node, i64 words);
  void place(i64 node);
  bool nybin(i64 code);
  bool nydat(i64 j, double value);
  void setads(i64 node);
  bool nyvar();
  bool nyuni(i64 code);
  bool nylp(i64 function_node);
  bool nyrp();
  bool symbol(i64 j);
  bool filled_name(const std::string& name, bool compound);
  void illegal_character(i64 p);

  std::string_view text_;
  i64 p_;
  i64 n_;
  std::span<std::string> names_;
  std::span<i64> addresses_;
  Ws w_;
  i64 capacity_ = 0;       // names the list can hold
  i64 address_count_ = 0;  // address-table words the caller gave
  i64 head_ = 0;
  i64 slot_ = 0;
  i64 last_ = 0;
  i64 pending_ = 0;
  bool after_operator_ = false;
  bool expect_operand_ = true;
  std::vector<std::pair<i64, i64>> taken_;  // (node, words) taken so far
};

bool Compiler::take(i64& node, i64 words) {
  node = 0;
  wtake(node, words, w_);
  if (error_pending()) return false;
  taken_.emplace_back(node, words);
  return true;
}

void Compiler::roll_back() {
  const i64 code = fel1.code;
  const Fel2Block named = fel2;
  const i64 written = fel3.written;
  for (auto it = taken_.rbegin(); it != taken_.rend(); ++it) {
    if (it->first > 0) wrels(it->first, it->second, w_);
  }
  taken_.clear();
  for (i64 k = 0; k < address_count_; ++k) addresses_[static_cast<std::size_t>(k)] = 0;
  // The compilation's own error is the one the caller must see.
  fel1.code = code;
  fel2 = named;
  fel3.written = written;
}

void Compiler::illegal_character(i64 p) {
  std::string m = " ILLEGAL CHARACTER \"";
  m += ch(p);
  m += "\" IN POSITION " + fmt_i(p, 2);
  st2err(1051, "PUTFUN", fixed_width(m, 40));
}

// A new operand: the right operand of the last operator, or the pending
// operand when there is none.
void Compiler::place(i64 node) {
  if (last_ != 0) {
    w_[last_ + kRightOperand] = node;
  } else {
    pending_ = node;
  }
}

bool Compiler::nybin(i64 code) {
  if (code == kPower && pexc5.power_may_follow == 0) {
    st1err(1058, "NYBIN", "ILLEGAL CODE VALUE");
    return false;
  }
  i64 x = 0;
  if (!take(x, kOperatorWords)) return false;
  w_[x] = code;
  const i64 s = w_[slot_];
  if (s == 0) {
    w_[slot_] = x;
    w_[x + kLeftOperand] = pending_;
    pending_ = 0;
  } else if (code == kPlus || code == kMinus) {
    w_[x + kLeftOperand] = s;
    w_[slot_] = x;
    pexc5.power_may_follow = -1;
  } else if (code == kTimes || code == kDivide) {
    if (w_[s] >= kTimes) {
      w_[x + kLeftOperand] = s;
      w_[slot_] = x;
    } else {
      w_[x + kLeftOperand] = w_[s + kRightOperand];
      w_[s + kRightOperand] = x;
    }
    pexc5.power_may_follow = -1;
  } else {
    // The power binds tightest: it takes the latest operand, which is the
    // right operand of the last operator. That operator is the slot's node
    // or its right operand, or, after a closed group or function call, may
    // lie deeper still (A+B*C**(X)**D).
    if (last_ <= 0 || w_[last_] < kPlus) {
      st1err(1058, "NYBIN", "ILLEGAL CODE VALUE");
      return false;
    }
    w_[x + kLeftOperand] = w_[last_ + kRightOperand];
    w_[last_ + kRightOperand] = x;
    pexc5.power_may_follow = 0;
  }
  last_ = x;
  return true;
}

bool Compiler::nydat(i64 j, double value) {
  i64 x = 0;
  if (!take(x, kDataWords)) return false;
  w_[x] = j;
  if (j == 0) {
    storr(x + kConstant, w_, value);
  } else {
    w_[x + kLinks] = 1;
  }
  place(x);
  return true;
}

void Compiler::setads(i64 node) {
  w_[node + kLinks] += 1;
  place(node);
}

bool Compiler::nyuni(i64 code) {
  i64 f = 0;
  if (!take(f, kOperatorWords)) return false;
  w_[f] = code;
  // Linked now when an operator waits for it; otherwise the closing
  // parenthesis makes it the pending operand.
  if (last_ != 0) w_[last_ + kRightOperand] = f;
  return nylp(f);
}

bool Compiler::nylp(i64 function_node) {
  const i64 depth = pexc4.depth + 1;
  if (depth > kMaxParenthesisDepth) {
    st2err(1055, "PXLP", "TOO MANY LEFT PARENTHESES");
    return false;
  }
  pexc4.entry(depth) = ParenthesisEntry{slot_, last_, 0};
  pexc4.depth = depth;
  if (function_node != 0) {
    slot_ = function_node + kLeftOperand;
  } else if (last_ != 0) {
    slot_ = last_ + kRightOperand;
  }
  last_ = 0;
  pending_ = 0;
  pexc5.power_may_follow = -1;
  return true;
}

bool Compiler::nyrp() {
  const i64 depth = pexc4.depth;
  if (depth <= 0) {
    st2err(1056, "PXRP", "TOO MANY RIGHT PARENTHESES");
    return false;
  }
  const i64 inner = slot_;
  if (last_ == 0) {
    if (pending_ == 0) {
      // An empty group would leave a node without its operand.
      st2err(1052, "PUTFUN", "OPERAND MISSING");
      return false;
    }
    w_[inner] = pending_;
    pending_ = 0;
  }
  slot_ = pexc4.entry(depth).saved_slot;
  last_ = pexc4.entry(depth).saved_last;
  pexc4.depth = depth - 1;
  if (last_ == 0) {
    if (inner == slot_) {
      pending_ = w_[slot_];
      w_[slot_] = 0;
    } else {
      pending_ = inner - 1;  // the function whose argument slot it was
    }
  }
  pexc5.power_may_follow = -1;
  return true;
}

// Symbol j of a fixed list: its node is made at the first occurrence and
// linked again at the later ones.
bool Compiler::symbol(i64 j) {
  if (j > address_count_) {
    st2err(1054, "NYVAR", "TOO MANY ARGUMENTS IN EXPRESSION");
    return false;
  }
  i64& address = addresses_[static_cast<std::size_t>(j - 1)];
  if (address != 0) {
    setads(address);
    return true;
  }
  if (!nydat(j, 0.0)) return false;
  address = taken_.back().first;
  return true;
}

// A name of a filling list: a plain name is reused when it was given before
// in this compilation; a compound name is always a new entry.
bool Compiler::filled_name(const std::string& name, bool compound) {
  const i64 used = pexc1.names_used;
  if (!compound) {
    for (i64 k = 1; k <= used; ++k) {
      if (matches_entry(name, names_[static_cast<std::size_t>(k - 1)])) return symbol(k);
    }
  }
  if (used >= capacity_ || used >= address_count_) {
    st2err(1054, "NYVAR", "TOO MANY ARGUMENTS IN EXPRESSION");
    return false;
  }
  // A plain name is listed by its first eight characters; a compound name
  // is kept whole (cut to the length of the list's texts).
  const std::string_view listed =
      compound ? std::string_view(name)
               : std::string_view(name).substr(0, std::min(name.size(), kListedNameLength));
  copy_to_width(names_[static_cast<std::size_t>(used)], listed);
  pexc1.names_used = used + 1;
  return symbol(used + 1);
}

bool Compiler::nyvar() {
  if (!is_letter(ch(p_))) {
    illegal_character(p_);
    return false;
  }
  std::string name;
  while (!at_end() && (is_letter(ch(p_)) || is_digit(ch(p_)))) {
    char u = ' ';
    biglet(u, ch(p_));
    name += u;
    ++p_;
  }
  const bool paren = !at_end() && ch(p_) == '(';
  if (paren) {
    const i64 k = function_number(name);
    if (k > 0) {
      ++p_;
      after_operator_ = false;
      expect_operand_ = true;
      return nyuni(-(k + 1));
    }
  }
  expect_operand_ = false;
  if (n_ > 0) {
    pexc1.names_used = n_;
    if (!paren) {
      const i64 count = std::min<i64>(n_, static_cast<i64>(names_.size()));
      for (i64 j = 1; j <= count; ++j) {
        if (matches_entry(name, names_[static_cast<std::size_t>(j - 1)])) return symbol(j);
      }
    }
    st2err(1053, "NYVAR", "ILLEGAL OPERATOR: " + fixed_width(name, 8));
    return false;
  }
  const bool compound = paren || (!at_end() && ch(p_) == '.');
  if (!compound) return filled_name(name, false);
  std::string full = name;
  for (;;) {
    if (!at_end() && ch(p_) == '(') {
      i64 q = p_;
      std::string content(text_.size(), ' ');
      fdmtp(text_, q, content);
      if (error_pending()) return false;
      full += text_.substr(static_cast<std::size_t>(p_ - 1), static_cast<std::size_t>(q - p_));
      p_ = q;
    }
    if (!at_end() && ch(p_) == '.') {
      full += '.';
      ++p_;
      while (!at_end() && (is_letter(ch(p_)) || is_digit(ch(p_)) || ch(p_) == '_')) {
        full += ch(p_);
        ++p_;
      }
      continue;
    }
    break;
  }
  return filled_name(to_upper(full), true);
}

bool Compiler::run(i64& root, i64& end_pos) {
  pexc1.names_used = 0;
  pexc4.depth = 0;
  pexc5.power_may_follow = -1;
  for (i64 k = 0; k < address_count_; ++k) addresses_[static_cast<std::size_t>(k)] = 0;
  if (!take(head_, kOperatorWords)) return false;
  slot_ = head_ + kRightOperand;
  for (;;) {
    skip_blanks();
    const bool formula_end = at_end() || ch(p_) == ';';
    if (expect_operand_) {
      if (formula_end) {
        if (last_ != 0) {
          st2err(1052, "PUTFUN", "OPERAND MISSING");
          return false;
        }
        break;
      }
      const char c = ch(p_);
      if (c == '-') {
        if (after_operator_) {
          illegal_character(p_);
          return false;
        }
        if (!nydat(0, 0.0)) return false;
        ++p_;
        if (!nybin(kMinus)) return false;
        after_operator_ = true;
        continue;
      }
      if (c == '(') {
        ++p_;
        if (!nylp(0)) return false;
        after_operator_ = false;
        continue;
      }
      if (!is_letter(c)) {
        i64 q = p_;
        double value = 0.0;
        getrel(text_, q, value);
        if (!error_pending()) {
          p_ = q;
          if (!nydat(0, value)) return false;
          expect_operand_ = false;
          continue;
        }
        reserr();
      }
      if (!nyvar()) return false;
      continue;
    }
    if (formula_end) break;
    const char c = ch(p_);
    if (c == ')') {
      ++p_;
      if (!nyrp()) return false;
      continue;
    }
    i64 code = 0;
    switch (c) {
      case '+': code = kPlus; break;
      case '-': code = kMinus; break;
      case '/': code = kDivide; break;
      case '*': code = (p_ < length() && ch(p_ + 1) == '*') ? kPower : kTimes; break;
      default: illegal_character(p_); return false;
    }
    p_ += code == kPower ? 2 : 1;
    if (!nybin(code)) return false;
    after_operator_ = true;
    expect_operand_ = true;
  }
  end_pos = p_ + 1;
  if (pexc4.depth != 0) {
    st2err(1050, "PUTFUN", "UNBALANCED PARENTHESIS");
    return false;
  }
  root = w_[slot_];
  taken_.clear();  // the tree is complete: nothing to take back from here on
  wrels(head_, kOperatorWords, w_);
  if (error_pending()) return false;
  if (root == 0) {
    root = pending_;
    if (root != 0 && w_[root] == 0 && w_[root + kLeftOperand] == 0 &&
        loadr(root + kConstant, w_) == 0.0) {
      wrels(root, kDataWords, w_);
      if (error_pending()) return false;
      root = 0;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Walking a tree without recursion.

struct Frame {
  i64 node;
  int state;
  i64 parent;  // operator code of the parent, 0 for the root and arguments
  bool right;  // right operand of the parent
};

std::vector<Frame>& frames() {
  static std::vector<Frame> stack;
  return stack;
}

bool inside(Ws w, i64 node, i64 words) { return node >= 3 && node + words - 1 <= w[2]; }

void bad_tree(std::string_view routine) { st2err(1058, routine, "ILLEGAL CODE VALUE"); }

// Calls the visitor's data(), enter()/middle()/leave() for operators and
// enter_function()/leave_function() in the order of a left-to-right
// depth-first walk. A node outside the workspace, an unknown code or a path
// longer than the workspace can hold ends the walk with error 1058.
template <class Visitor>
bool walk(i64 root, Ws w, std::string_view routine, Visitor& v) {
  std::vector<Frame>& stack = frames();
  stack.clear();
  stack.push_back({root, 0, 0, false});
  const std::size_t limit =
      static_cast<std::size_t>(std::max<i64>(w[freelist::kWorkspaceSize], 0) / kOperatorWords + 1);
  while (!stack.empty()) {
    const Frame f = stack.back();
    if (!inside(w, f.node, kOperatorWords)) {
      bad_tree(routine);
      return false;
    }
    if (w[f.node + kLeftOperand] == 0) {
      if (!inside(w, f.node, kDataWords) || w[f.node] < 0) {
        bad_tree(routine);
        return false;
      }
      stack.pop_back();
      if (!v.data(f.node, f.parent, f.right)) return false;
      continue;
    }
    const i64 code = w[f.node];
    if (code >= kPlus && code <= kPower) {
      if (f.state == 0) {
        v.enter(code, f.parent, f.right);
        stack.back().state = 1;
        stack.push_back({w[f.node + kLeftOperand], 0, code, false});
      } else if (f.state == 1) {
        v.middle(code);
        stack.back().state = 2;
        stack.push_back({w[f.node + kRightOperand], 0, code, true});
      } else {
        stack.pop_back();
        if (!v.leave(f.node, code, f.parent, f.right)) return false;
      }
    } else if (code <= -2 && code >= -(kFunctionCount + 1)) {
      if (f.state == 0) {
        v.enter_function(code);
        stack.back().state = 1;
        stack.push_back({w[f.node + kLeftOperand], 0, 0, false});
      } else {
        stack.pop_back();
        if (!v.leave_function(f.node, code)) return false;
      }
    } else {
      bad_tree(routine);
      return false;
    }
    if (stack.size() > limit) {
      bad_tree(routine);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Evaluation.

double erf_approximation(double x) {
  constexpr double p = 0.3275911;
  constexpr double a1 = 0.254829592;
  constexpr double a2 = -0.284496736;
  constexpr double a3 = 1.421413741;
  constexpr double a4 = -1.453152027;
  constexpr double a5 = 1.061405429;
  const double ax = std::fabs(x);
  const double t = 1.0 / (1.0 + p * ax);
  const double poly = ((((a5 * t + a4) * t + a3) * t + a2) * t + a1) * t;
  const double y = 1.0 - poly * std::exp(-ax * ax);
  return x < 0.0 ? -y : y;
}

// Ivantsov function.
double aivan(double x) {
  if (x <= 8.5) {
    return std::sqrt(3.141592654 * x) * std::exp(x) * (1.0 - erf_approximation(std::sqrt(x)));
  }
  double sum = 1.0;
  double term = 1.0;
  double sign = 1.0;
  for (int i = 1; i <= 9; ++i) {
    term *= (2.0 * i - 1.0) / (2.0 * x);
    sign = -sign;
    sum += sign * term;
  }
  return sum;
}

double bsum(double x) {
  double sum = 0.0;
  for (int i = 1; i <= 1000; ++i) {
    const double s = std::sin(3.14159 * x * i);
    const double d = static_cast<double>(i);
    sum += s * s / (31.006198110721677 * d * d * d);
  }
  return sum;
}

double hs(double x) { return x >= 0.0 ? 1.0 : 0.0; }

double eunary(i64 code, double x) {
  switch (-code - 1) {
    case 1: return std::sqrt(x);
    case 2: return std::exp(x);
    case 3: return std::log(x);
    case 4: return std::log10(x);
    case 5: return std::sin(x);
    case 6: return std::cos(x);
    case 7: return std::atan(x);
    case 8: return x < 0.0 ? -1.0 : 1.0;
    case 9: return erf_approximation(x);
    case 10: return aivan(x);
    case 11: return bsum(x);
    case 12: return std::fabs(x);
    case 13: return hs(x);
    case 14: return std::sinh(x);
    case 15: return std::asinh(x);
    case 16: return std::cosh(x);
    case 17: return std::acosh(x);
    case 18: return std::tanh(x);
    case 19: return std::atanh(x);
    case 20: return std::tan(x);
    case 21: return std::asin(x);
    case 22: return std::acos(x);
    default: return 0.0;
  }
}

double ebinry(i64 code, double a, double b) {
  switch (code) {
    case kPlus: return a + b;
    case kMinus: return a - b;
    case kTimes: return a * b;
    case kDivide: return a / b;
    default: break;
  }
  if (std::fabs(a) <= 1.0e-31) return 0.0;
  const double whole = std::trunc(b);
  if (std::fabs(b - whole) < 1.0e-30) return std::pow(a, whole);
  if (a > 1.0e-31) return std::exp(b * std::log(a));
  return 0.0;
}

struct Evaluator {
  std::span<const double> values;
  Ws w;
  std::vector<double>& stack;

  double pop() {
    const double v = stack.back();
    stack.pop_back();
    return v;
  }
  bool data(i64 node, i64, bool) {
    const i64 j = w[node];
    if (j == 0) {
      stack.push_back(loadr(node + kConstant, w));
      return true;
    }
    if (j > static_cast<i64>(values.size())) {
      bad_tree("EVALF");
      return false;
    }
    stack.push_back(values[static_cast<std::size_t>(j - 1)]);
    return true;
  }
  void enter(i64, i64, bool) {}
  void middle(i64) {}
  bool leave(i64, i64 code, i64, bool) {
    const double b = pop();
    const double a = pop();
    stack.push_back(ebinry(code, a, b));
    return true;
  }
  void enter_function(i64) {}
  bool leave_function(i64, i64 code) {
    stack.push_back(eunary(code, pop()));
    return true;
  }
};

// ---------------------------------------------------------------------------
// Writing.

bool needs_parentheses(i64 parent, bool right, i64 child) {
  const bool additive = child == kPlus || child == kMinus;
  if (parent >= kTimes && additive) return true;
  if (parent == kPower && child >= kTimes) return true;
  if (parent == kMinus && right && additive) return true;
  if (parent == kDivide && right && (child == kTimes || child == kDivide)) return true;
  return false;
}

struct Writer {
  std::string& line;
  i64& pos;
  std::span<const std::string> names;
  Ws w;
  // Nothing written yet at the start of the formula or of a group: a "-"
  // written here reads back as a sign.
  bool group_start = true;

  void text(std::string_view s) {
    write_at(line, pos, s);
    group_start = false;
  }
  bool data(i64 node, i64 parent, bool right) {
    const i64 j = w[node];
    if (j == 0) {
      const double value = loadr(node + kConstant, w);
      if (value == 0.0) {
        // The zero of a sign is left out; any other zero is written so
        // that the formula compiles again.
        if (!(parent == kMinus && !right && group_start)) text("0");
        return true;
      }
      std::string buf(40, ' ');
      i64 p = 1;
      wrinum(buf, p, kNumberDigits, 0, value);
      text(std::string_view(buf).substr(0, static_cast<std::size_t>(p - 1)));
      return true;
    }
    if (j > static_cast<i64>(names.size())) {
      bad_tree("WRTFUN");
      return false;
    }
    text(trim_blanks(names[static_cast<std::size_t>(j - 1)]));
    return true;
  }
  void enter(i64 code, i64 parent, bool right) {
    if (needs_parentheses(parent, right, code)) {
      write_at(line, pos, " (");
      group_start = true;
    }
  }
  void middle(i64 code) { text(kOperatorText[code]); }
  bool leave(i64, i64 code, i64 parent, bool right) {
    if (needs_parentheses(parent, right, code)) text(" )");
    return true;
  }
  void enter_function(i64 code) {
    std::string opening = " ";
    opening += kFunctions[-code - 2];
    opening += '(';
    write_at(line, pos, opening);
    group_start = true;
  }
  bool leave_function(i64, i64) {
    text(" )");
    return true;
  }
};

// ---------------------------------------------------------------------------
// Deletion.

struct Releaser {
  Ws w;
  bool data(i64 node, i64, bool) {
    if (w[node] == 0 || w[node + kLinks] <= 1) {
      wrels(node, kDataWords, w);
      return !error_pending();
    }
    w[node + kLinks] -= 1;
    return true;
  }
  void enter(i64, i64, bool) {}
  void middle(i64) {}
  bool leave(i64 node, i64, i64, bool) {
    wrels(node, kOperatorWords, w);
    return !error_pending();
  }
  void enter_function(i64) {}
  bool leave_function(i64 node, i64) {
    wrels(node, kOperatorWords, w);
    return !error_pending();
  }
};

}  // namespace

// ---------------------------------------------------------------------------

void putfun(std::string_view text, i64& pos, i64 n, std::span<std::string> names,
            std::span<i64> addresses, i64& root, i64& nused, Ws w) {
  root = 0;
  Compiler compiler(text, pos < 1 ? 1 : pos, n, names, addresses, w);
  i64 end_pos = pos;
  if (compiler.run(root, end_pos)) {
    pos = end_pos;
  } else {
    compiler.roll_back();
    root = 0;
  }
  nused = pexc1.names_used;
}

double evalf(i64 root, std::span<const double> values, Ws w) {
  if (root <= 0) return 0.0;
  static std::vector<double> stack;
  stack.clear();
  Evaluator e{values, w, stack};
  if (!walk(root, w, "EVALF", e) || stack.empty()) return 0.0;
  return stack.front();
}

void wrtfun(std::string& line, i64& pos, i64 root, std::span<const std::string> names, Ws w) {
  if (root == 0) {
    write_at(line, pos, "0");
  } else {
    Writer writer{line, pos, names, w};
    if (!walk(root, w, "WRTFUN", writer)) return;
    write_at(line, pos, " ");
  }
  if (pos - 1 > static_cast<i64>(line.size())) {
    st2err(1268, "WRTFUN", "OVERFLOW IN OUTPUT FORMAT");
  }
}

ExpressionNode expression_node(i64 node, Ws w) {
  ExpressionNode n;
  if (node == 0) {
    n.kind = ExpressionNode::Kind::constant;
    return n;
  }
  if (!inside(w, node, kOperatorWords)) return n;
  const i64 code = w[node];
  if (w[node + kLeftOperand] == 0) {
    if (!inside(w, node, kDataWords) || code < 0) return n;
    if (code == 0) {
      n.kind = ExpressionNode::Kind::constant;
      n.value = loadr(node + kConstant, w);
    } else {
      n.kind = ExpressionNode::Kind::symbol;
      n.symbol = code;
    }
    return n;
  }
  if (code >= kPlus && code <= kPower) {
    n.kind = ExpressionNode::Kind::operation;
    n.code = code;
    n.left = w[node + kLeftOperand];
    n.right = w[node + kRightOperand];
  } else if (code <= -2 && code >= -(kFunctionCount + 1)) {
    n.kind = ExpressionNode::Kind::function;
    n.code = -code - 1;
    n.left = w[node + kLeftOperand];
  }
  return n;
}

void delfun(i64& root, Ws w) {
  const i64 r = root;
  root = 0;
  if (r <= 2 || r > w[2]) return;
  Releaser releaser{w};
  walk(r, w, "DELFUN", releaser);
}

void gzrfun(std::string_view prompt, std::string& line, i64& pos, std::string& text,
            HelpRoutine help) {
  std::fill(text.begin(), text.end(), ' ');
  const i64 size = static_cast<i64>(text.size());
  // Pieces are taken whole, so that a long piece is refused as too long
  // instead of being cut silently.
  const std::size_t width = std::max<std::size_t>(512, line.size());
  const bool asks = !trim_blanks(prompt).empty();
  i64 next = 1;
  for (bool first = true;; first = false) {
    std::string piece(width, ' ');
    gparc(first ? prompt : (asks ? std::string_view("& ") : std::string_view()), line, pos, 6,
          piece, ";", help);
    if (error_pending()) return;
    const std::string_view got = trim_blanks(piece);
    for (char c : got) {
      if (next <= size) text[static_cast<std::size_t>(next - 1)] = c;
      ++next;
    }
    if (next > size) {
      st2err(1057, "GZRFUN", "TOO LONG FUNCTION");
      return;
    }
    if (got.empty() || got.find(';') != std::string_view::npos) return;
  }
}

void putprp(std::string_view name, i64 nargs, std::span<const std::string> args,
            std::string& line, i64& pos) {
  std::fill(line.begin(), line.end(), ' ');
  pos = 1;
  cons(line, pos, name);
  if (nargs <= 0) {
    cons(line, pos, "=");
    return;
  }
  cons(line, pos, "(");
  const i64 count = std::min<i64>(nargs, static_cast<i64>(args.size()));
  for (i64 k = 0; k < count; ++k) {
    if (k > 0) cons(line, pos, ",");
    cons(line, pos, args[static_cast<std::size_t>(k)]);
  }
  cons(line, pos, ")=");
  --pos;
}

void cons(std::string& line, i64& pos, std::string_view piece) {
  std::string_view t = trim_blanks(piece);
  if (t.empty()) t = " ";
  write_at(line, pos, t);
}

void exphlp() {
  const i64 out = output_unit();
  unit_write_line(out, " You are expected to give a formula that shall be evaluated or manipulated.");
  unit_write_line(out, " It is written as a statement in the classic scientific programming"
                       " notation with the following rules:");
  unit_write_line(out, " A variable must begin with a letter and a number with a number (not a dot).");
  unit_write_line(out, " A real number must have a dot or an exponent (E).");
  unit_write_line(out, " The operators + , - , * , / , ** (exponentiation) can be used");
  unit_write_line(out, " and any level of parenthesis.");
  unit_write_line(out, " SQRT(X) is the square root");
  unit_write_line(out, " EXP(X) is the exponential");
  unit_write_line(out, " LOG(X) is the natural logarithm");
  unit_write_line(out, " LOG10(X) is the base 10 logarithm");
  unit_write_line(out, " SIN(X), COS(X), ATAN(X)");
  unit_write_line(out, " SIGN(X)");
  unit_write_line(out, " ERF(X) is the error function");
  unit_write_line(out, " Notice that these operators must be followed by a (.");
  unit_write_line(out, "");
  unit_write_line(out, " The statement must be terminated by a ;");
  unit_write_line(out, "");
}

}  // namespace vn
