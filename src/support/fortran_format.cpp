// Fortran edit descriptors and list-directed records, written the way the
// gfortran run-time writes them, so that listings, tables and prompts keep
// their columns.
//
// Digits always come from snprintf on the exact binary value ("%.*f" for a
// fixed number of decimals, "%.*e" for a number of significant digits), which
// rounds half-even on the exact binary expansion, as gfortran does.

#include "support/fortran_format.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "support/units.hpp"

namespace vn {

namespace {

// Upper bound for widths and counts taken from a format text, so that a
// malformed text cannot ask for giant strings.
constexpr int kMaxFieldWidth = 100000;

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Right-justifies body in w columns; asterisks when it does not fit. w = 0
// asks for the minimal width (I0, F0.d).
std::string fit(const std::string& body, int w) {
  if (w <= 0) return body;
  if (body.size() > static_cast<std::size_t>(w)) return stars(w);
  return blanks(w - static_cast<int>(body.size())) + body;
}

std::string print_fixed(double a, int decimals) {
  char small[64];
  int n = std::snprintf(small, sizeof small, "%.*f", decimals, a);
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*f", decimals, a);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// a > 0 rounded to `sig` significant digits: the digits and the exponent x
// of the form d.ddd * 10**x.
void significant_digits(double a, int sig, std::string& digits, int& x) {
  std::string s(static_cast<std::size_t>(sig) + 32, '\0');
  int n = std::snprintf(s.data(), s.size(), "%.*e", sig - 1, a);
  s.resize(static_cast<std::size_t>(n));
  std::size_t epos = s.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digits += s[i];
  x = std::atoi(s.c_str() + epos + 1);
}

// NaN and Infinity in a field of w columns, as gfortran writes them.
std::string inf_nan(double v, int w, bool plus) {
  bool neg = std::signbit(v);
  if (std::isnan(v)) return w <= 0 ? std::string("NaN") : fit("NaN", w);
  bool has_sign = neg || plus;
  char sign = neg ? '-' : '+';
  if (w <= 0) return has_sign ? std::string(1, sign) + "Inf" : std::string("Inf");
  if (w < 3 || (neg && w == 3)) return stars(w);
  int mark = has_sign ? 8 : 7;
  std::string body = w > mark ? "Infinity" : "Inf";
  if (has_sign && w > 3) body = std::string(1, sign) + body;
  return fit(body, w);
}

std::string format_i(i64 v, int w, int m, bool plus) {
  if (w < 0) w = 0;
  if (w > kMaxFieldWidth) return stars(kMaxFieldWidth);
  std::uint64_t mag = v < 0 ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
  std::string digits;
  if (m == 0 && mag == 0) {
    digits = "";  // Iw.0 writes a zero as blanks only
  } else {
    digits = std::to_string(mag);
    if (m > 0 && static_cast<int>(digits.size()) < m) {
      if (m > kMaxFieldWidth) return stars(w);
      digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    }
  }
  if (v < 0) digits.insert(0, 1, '-');
  else if (plus && !digits.empty()) digits.insert(0, 1, '+');
  if (w == 0 && digits.empty()) return " ";
  return fit(digits, w);
}

// Fw.d with scale factor k: the value times 10**k, d decimals.
std::string format_f(double v, int w, int d, int k, bool plus) {
  if (w < 0 || d < 0 || w > kMaxFieldWidth || d > kMaxFieldWidth) return stars(w);
  if (!std::isfinite(v)) return inf_nan(v, w, plus);
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string ipart, fpart;
  int p = d + k;
  if (p >= 0) {
    // Round at the right decimal of the unscaled value, then move the point:
    // exact, unlike multiplying by 10**k.
    std::string s = print_fixed(a, p);
    std::size_t dot = s.find('.');
    std::string all = dot == std::string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
    long point = static_cast<long>(dot == std::string::npos ? s.size() : dot) + k;
    if (point <= 0) {
      all.insert(0, static_cast<std::size_t>(1 - point), '0');
      point = 1;
    }
    ipart = all.substr(0, static_cast<std::size_t>(point));
    fpart = all.substr(static_cast<std::size_t>(point));
  } else {
    // A negative scale factor larger than d: round the unscaled value to a
    // multiple of 10**m (m = -p) on its exact decimal digits, half to even
    // like the branch above (multiplying by 10**k first would round twice).
    const double whole = std::floor(a);
    const bool frac = a != whole;
    const std::string digits = print_fixed(whole, 0);  // exact
    const std::size_t m = static_cast<std::size_t>(-p);
    std::string kept = digits.size() > m ? digits.substr(0, digits.size() - m) : "";
    std::string rest = digits.size() > m ? digits.substr(digits.size() - m)
                                         : std::string(m - digits.size(), '0') + digits;
    const std::string half = "5" + std::string(m - 1, '0');
    bool up = rest > half || (rest == half && frac);
    if (rest == half && !frac) up = !kept.empty() && (kept.back() - '0') % 2 == 1;
    if (up) {
      std::size_t i = kept.size();
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) kept.insert(0, 1, '1');
      else ++kept[i - 1];
    }
    // kept is the scaled value with d decimals, without its point.
    long point = static_cast<long>(kept.size()) - d;
    if (point <= 0) {
      kept.insert(0, static_cast<std::size_t>(1 - point), '0');
      point = 1;
    }
    ipart = kept.substr(0, static_cast<std::size_t>(point));
    fpart = kept.substr(static_cast<std::size_t>(point));
  }
  std::size_t nz = ipart.find_first_not_of('0');
  ipart = nz == std::string::npos ? "" : ipart.substr(nz);
  std::string sign = neg ? "-" : (plus ? "+" : "");
  // A lone leading zero is written only when the field has room for it, and
  // always when there are no decimals (so that a digit appears); F0.d leaves
  // it out.
  std::string with_zero = sign + (ipart.empty() ? "0" : ipart) + "." + fpart;
  if (!ipart.empty() || d == 0) return fit(with_zero, w);
  if (w > 0 && static_cast<int>(with_zero.size()) <= w) return fit(with_zero, w);
  return fit(sign + "." + fpart, w);
}

// Ew.d / Dw.d / Ew.dEe with scale factor k. e = 0: exponent not given.
std::string format_e(double v, int w, int d, int k, int e, char letter, bool plus) {
  if (w < 0 || d < 0 || w > kMaxFieldWidth || d > kMaxFieldWidth || e > 100) return stars(w);
  if (!std::isfinite(v)) return inf_nan(v, w, plus);
  int sig;
  if (k <= 0) {
    if (k <= -d) return stars(w);
    sig = d + k;
  } else {
    if (k >= d + 2) return stars(w);
    sig = d + 1;
  }
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string digits;
  int expo = 0;  // printed exponent
  if (a == 0.0) {
    digits.assign(static_cast<std::size_t>(sig), '0');
  } else {
    int x;
    significant_digits(a, sig, digits, x);
    expo = x + 1 - k;
  }
  std::string mant;
  bool optional_zero = false;
  if (k <= 0) {
    mant = "." + std::string(static_cast<std::size_t>(-k), '0') + digits;
    optional_zero = true;
  } else {
    mant = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
  }
  int ae = expo < 0 ? -expo : expo;
  std::string ed = std::to_string(ae);
  char esign = expo < 0 ? '-' : '+';
  std::string ex;
  if (e > 0) {
    if (static_cast<int>(ed.size()) > e) return stars(w);
    ex = std::string(1, letter) + esign + std::string(static_cast<std::size_t>(e) - ed.size(), '0') + ed;
  } else if (ae <= 99) {
    ex = std::string(1, letter) + esign + (ae < 10 ? "0" : "") + ed;
  } else if (ae <= 999) {
    ex = std::string(1, esign) + ed;  // three digits: the letter gives way
  } else {
    return stars(w);
  }
  std::string sign = neg ? "-" : (plus ? "+" : "");
  std::string body = sign + (optional_zero ? "0" : "") + mant + ex;
  if (optional_zero && w > 0 && static_cast<int>(body.size()) > w) body = sign + mant + ex;
  return fit(body, w);
}

std::string format_g(double v, int w, int d, int k, int e, bool plus) {
  if (w < 0 || d < 0 || w > kMaxFieldWidth || d > kMaxFieldWidth || e > 100) return stars(w);
  if (!std::isfinite(v)) return inf_nan(v, w, plus);
  int n = e > 0 ? e + 2 : 4;  // the blanks that stand for the exponent field
  double a = std::fabs(v);
  if (d > 0) {
    int f_decimals = -1;
    if (a == 0.0) {
      f_decimals = d - 1;
    } else {
      std::string digits;
      int x;
      significant_digits(a, d, digits, x);
      // The form is chosen on the exact binary value rounded to d digits,
      // the same rounding that writes the digits: 0.995 (stored just below
      // 0.995) is 0.99 under G9.2. gfortran compares against a boundary
      // computed in floating point and writes 1.0 for such values.
      int e10 = x + 1;  // 10**(e10-1) <= rounded value < 10**e10
      if (e10 >= 0 && e10 <= d) f_decimals = d - e10;
    }
    if (f_decimals >= 0) {
      // The scale factor has no effect on the F form.
      // The F form leaves n blanks for the exponent; when it does not fit,
      // the whole field is asterisks.
      if (w - n <= 0) return stars(w);
      std::string body = format_f(v, w - n, f_decimals, 0, plus);
      if (body.find('*') != std::string::npos) return stars(w);
      return body + blanks(n);
    }
  }
  return format_e(v, w, d, k, e, 'E', plus);
}

std::string format_a(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (w > kMaxFieldWidth) w = kMaxFieldWidth;
  if (s.size() >= static_cast<std::size_t>(w)) return std::string(s.substr(0, static_cast<std::size_t>(w)));
  return blanks(w - static_cast<int>(s.size())) + std::string(s);
}

std::string format_l(bool b, int w) {
  if (w > kMaxFieldWidth) w = kMaxFieldWidth;
  if (w <= 1) return b ? "T" : "F";
  return blanks(w - 1) + (b ? "T" : "F");
}

// ---------------------------------------------------------------------------
// Format specifications.

enum class Kind {
  group, literal, i, f, e, d, g, a, l, x, t, tl, tr, slash, colon, scale, sign_plus, sign_default
};

struct Node {
  Kind kind = Kind::literal;
  int repeat = 1;
  int w = -1, d = -1, e = 0;  // w: -1 when not given
  std::string text;           // literal text
  std::vector<Node> children;  // group contents
};

bool is_data(Kind k) {
  return k == Kind::i || k == Kind::f || k == Kind::e || k == Kind::d || k == Kind::g ||
         k == Kind::a || k == Kind::l;
}

bool has_data(const std::vector<Node>& nodes) {
  for (const Node& n : nodes) {
    if (is_data(n.kind)) return true;
    if (n.kind == Kind::group && has_data(n.children)) return true;
  }
  return false;
}

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // The whole specification "( ... )"; false when malformed.
  bool parse(std::vector<Node>& out) {
    skip();
    if (!eat('(')) return false;
    if (!parse_list(out)) return false;
    skip();
    return pos_ == s_.size();
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;

  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  int peek() {
    skip();
    return pos_ < s_.size() ? std::toupper(static_cast<unsigned char>(s_[pos_])) : -1;
  }
  bool eat(char c) {
    if (peek() == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool number(int& v) {
    skip();
    std::size_t start = pos_;
    long long acc = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      acc = acc * 10 + (s_[pos_] - '0');
      if (acc > kMaxFieldWidth) return false;
      ++pos_;
    }
    if (pos_ == start) return false;
    v = static_cast<int>(acc);
    return true;
  }

  // Items up to and including the closing parenthesis.
  bool parse_list(std::vector<Node>& out) {
    for (;;) {
      int c = peek();
      if (c < 0) return false;
      if (c == ')') {
        ++pos_;
        return true;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (!parse_item(out)) return false;
    }
  }

  bool parse_item(std::vector<Node>& out) {
    Node n;
    int c = peek();
    if (c == '\'' || c == '"') return parse_literal(static_cast<char>(c), out);
    if (c == '/') {
      ++pos_;
      n.kind = Kind::slash;
      out.push_back(n);
      return true;
    }
    if (c == ':') {
      ++pos_;
      n.kind = Kind::colon;
      out.push_back(n);
      return true;
    }
    bool negative = false;
    bool have_count = false;
    int count = 0;
    if (c == '-' || c == '+') {
      negative = c == '-';
      ++pos_;
      if (!number(count)) return false;
      have_count = true;
    } else if (c >= '0' && c <= '9') {
      if (!number(count)) return false;
      have_count = true;
    }
    c = peek();
    if (c < 0) return false;
    if (c == 'P') {  // kP scale factor
      if (!have_count) return false;
      ++pos_;
      n.kind = Kind::scale;
      n.w = negative ? -count : count;
      out.push_back(n);
      return true;
    }
    if (negative) return false;
    if (have_count && count == 0 && c != 'X') return false;
    n.repeat = have_count ? count : 1;
    ++pos_;
    switch (c) {
      case '(':
        n.kind = Kind::group;
        if (!parse_list(n.children)) return false;
        break;
      case 'H':  // nH Hollerith text
        if (!have_count || pos_ + static_cast<std::size_t>(count) > s_.size()) return false;
        n.kind = Kind::literal;
        n.repeat = 1;
        n.text = std::string(s_.substr(pos_, static_cast<std::size_t>(count)));
        pos_ += static_cast<std::size_t>(count);
        break;
      case 'X':
        n.kind = Kind::x;
        n.w = have_count ? count : 1;
        n.repeat = 1;
        break;
      case '/':
        n.kind = Kind::slash;
        break;
      case 'T':
        n.repeat = 1;
        if (have_count) return false;
        if (peek() == 'L') {
          ++pos_;
          n.kind = Kind::tl;
        } else if (peek() == 'R') {
          ++pos_;
          n.kind = Kind::tr;
        } else {
          n.kind = Kind::t;
        }
        if (!number(n.w)) return false;
        break;
      case 'S':
        if (have_count) return false;
        n.repeat = 1;
        if (peek() == 'P') {
          ++pos_;
          n.kind = Kind::sign_plus;
        } else {
          if (peek() == 'S') ++pos_;
          n.kind = Kind::sign_default;
        }
        break;
      case 'B':  // BN / BZ act on input only
        if (have_count || (peek() != 'N' && peek() != 'Z')) return false;
        ++pos_;
        return true;
      case 'I':
        n.kind = Kind::i;
        if (!number(n.w)) return false;
        if (eat('.') && !number(n.d)) return false;
        break;
      case 'F':
      case 'E':
      case 'D':
      case 'G':
        n.kind = c == 'F' ? Kind::f : c == 'E' ? Kind::e : c == 'D' ? Kind::d : Kind::g;
        if (!number(n.w)) return false;
        if (!eat('.') || !number(n.d)) return false;
        if ((c == 'E' || c == 'G') && peek() == 'E') {
          ++pos_;
          if (!number(n.e) || n.e == 0) return false;
        }
        break;
      case 'A':
        n.kind = Kind::a;
        if (peek() >= '0' && peek() <= '9' && !number(n.w)) return false;
        break;
      case 'L':
        n.kind = Kind::l;
        if (!number(n.w)) return false;
        break;
      default:
        return false;
    }
    out.push_back(std::move(n));
    return true;
  }

  bool parse_literal(char q, std::vector<Node>& out) {
    ++pos_;
    Node n;
    n.kind = Kind::literal;
    for (;;) {
      if (pos_ >= s_.size()) return false;
      char ch = s_[pos_++];
      if (ch == q) {
        if (pos_ < s_.size() && s_[pos_] == q) {
          n.text += q;
          ++pos_;
          continue;
        }
        break;
      }
      n.text += ch;
    }
    out.push_back(std::move(n));
    return true;
  }
};

// Runs a parsed format over the items.
class Writer {
 public:
  explicit Writer(const std::vector<FmtArg>& items) : items_(items) {}

  std::vector<std::string> run(const std::vector<Node>& top) {
    // Reversion restarts at the last group of the outermost level (with its
    // repeat count), or at the beginning when there is none.
    std::size_t revert_at = 0;
    for (std::size_t i = 0; i < top.size(); ++i)
      if (top[i].kind == Kind::group) revert_at = i;
    const bool revert_has_data =
        has_data(std::vector<Node>(top.begin() + static_cast<std::ptrdiff_t>(revert_at), top.end()));
    std::size_t start = 0;
    for (;;) {
      const std::size_t before = next_;
      if (!run_list(top, start)) break;  // items ran out at a data edit or ':'
      // Final parenthesis: stop when nothing is left, or when reverting
      // could never use an item (it would loop for ever).
      if (next_ >= items_.size() || !revert_has_data || next_ == before) break;
      end_record();
      start = revert_at;
    }
    records_.push_back(std::move(rec_));
    return std::move(records_);
  }

 private:
  const std::vector<FmtArg>& items_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string rec_;
  std::size_t pos_ = 0;
  int scale_ = 0;
  bool plus_ = false;

  void end_record() {
    records_.push_back(std::move(rec_));
    rec_.clear();
    pos_ = 0;
  }

  // Writes text at the current position (after T/X moves), blank-filling
  // any gap and overwriting what lies under it.
  void put(const std::string& text) {
    if (pos_ > rec_.size()) rec_.append(pos_ - rec_.size(), ' ');
    std::size_t over = std::min(text.size(), rec_.size() - pos_);
    rec_.replace(pos_, over, text.substr(0, over));
    rec_.append(text, over, std::string::npos);
    pos_ += text.size();
  }

  // False when the format stops because the items are used up.
  bool run_list(const std::vector<Node>& nodes, std::size_t from) {
    for (std::size_t idx = from; idx < nodes.size(); ++idx) {
      const Node& n = nodes[idx];
      for (int r = 0; r < n.repeat; ++r) {
        if (!run_node(n)) return false;
      }
    }
    return true;
  }

  bool run_node(const Node& n) {
    switch (n.kind) {
      case Kind::group:
        return run_list(n.children, 0);
      case Kind::literal:
        put(n.text);
        return true;
      case Kind::slash:
        end_record();
        return true;
      case Kind::colon:
        return next_ < items_.size();
      case Kind::x:
      case Kind::tr:
        pos_ += static_cast<std::size_t>(n.w);
        return true;
      case Kind::tl:
        pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0;
        return true;
      case Kind::t:
        pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0;
        return true;
      case Kind::scale:
        scale_ = n.w;
        return true;
      case Kind::sign_plus:
        plus_ = true;
        return true;
      case Kind::sign_default:
        plus_ = false;
        return true;
      default:
        break;
    }
    if (next_ >= items_.size()) return false;
    put(edit(n, items_[next_++].item));
    return true;
  }

  std::string edit(const Node& n, const FmtItem& it) {
    int w = n.w;
    if (const auto* iv = std::get_if<i64>(&it)) {
      switch (n.kind) {
        case Kind::i: return format_i(*iv, w, n.d, plus_);
        case Kind::g: return format_i(*iv, w, -1, plus_);  // G on an integer is Iw
        case Kind::l: return format_l(is_true(*iv), w);     // a logical word
        case Kind::f: return format_f(static_cast<double>(*iv), w, n.d, scale_, plus_);
        case Kind::e: return format_e(static_cast<double>(*iv), w, n.d, scale_, n.e, 'E', plus_);
        case Kind::d: return format_e(static_cast<double>(*iv), w, n.d, scale_, 0, 'D', plus_);
        default: return stars(w);
      }
    }
    if (const auto* dv = std::get_if<double>(&it)) {
      switch (n.kind) {
        case Kind::f: return format_f(*dv, w, n.d, scale_, plus_);
        case Kind::e: return format_e(*dv, w, n.d, scale_, n.e, 'E', plus_);
        case Kind::d: return format_e(*dv, w, n.d, scale_, 0, 'D', plus_);
        case Kind::g: return format_g(*dv, w, n.d, scale_, n.e, plus_);
        default: return stars(w);
      }
    }
    if (const auto* sv = std::get_if<std::string_view>(&it)) {
      if (n.kind == Kind::a || n.kind == Kind::g) return format_a(*sv, w);
      return stars(w);
    }
    const bool b = std::get<bool>(it);
    if (n.kind == Kind::l || n.kind == Kind::g) return format_l(b, w);
    return stars(w);
  }
};

// A real in gfortran's list-directed layout (see list_directed below).
std::string list_real(double v) {
  constexpr int kSig = 17;
  if (!std::isfinite(v)) return inf_nan(v, 25, false);
  double a = std::fabs(v);
  int e10 = 1;  // zero is written in the fixed form with 16 decimals
  if (a != 0.0) {
    std::string digits;
    int x;
    significant_digits(a, kSig, digits, x);
    e10 = x + 1;
  }
  if (e10 >= 0 && e10 <= kSig) return format_f(v, 20, kSig - e10, 0, false) + blanks(5);
  return format_e(v, 25, kSig - 1, 1, 3, 'E', false);
}

}  // namespace

std::string fmt_i(i64 v, int w, int m) { return format_i(v, w, m, false); }
std::string fmt_f(double v, int w, int d, int scale) { return format_f(v, w, d, scale, false); }
std::string fmt_e(double v, int w, int d, int scale, int e) {
  return format_e(v, w, d, scale, e, 'E', false);
}
std::string fmt_e_lettered(double v, int w, int d, int scale) {
  std::string text = fmt_e(v, w, d, scale);
  const bool written = text.find_first_not_of('*') != std::string::npos;
  if (std::isfinite(v) && written && d > 1 && text.find('E') == std::string::npos) {
    text = fmt_e(v, w, d - 1, scale, 3);
  }
  return text;
}
std::string fmt_d(double v, int w, int d, int scale) { return format_e(v, w, d, scale, 0, 'D', false); }
std::string fmt_g(double v, int w, int d, int scale, int e) { return format_g(v, w, d, scale, e, false); }
std::string fmt_a(std::string_view s, int w) { return format_a(s, w); }
std::string fmt_l(bool b, int w) { return format_l(b, w); }
std::string fmt_x(int n) { return blanks(n > kMaxFieldWidth ? kMaxFieldWidth : n); }

std::vector<std::string> fformat(std::string_view format, const std::vector<FmtArg>& items) {
  std::vector<Node> top;
  Parser parser(format);
  if (!parser.parse(top)) return {};
  Writer writer(items);
  return writer.run(top);
}

std::vector<std::string> fformat(std::string_view format, std::initializer_list<FmtArg> items) {
  return fformat(format, std::vector<FmtArg>(items));
}

// List-directed record. The record begins with one blank; items follow with
// no separator of their own:
//  - texts as they stand (consecutive texts run together, as in Fortran);
//  - integers right-justified in a field of 22 characters (the width the
//    engine's messages are laid out for, e.g. "Equilibrium number " and a
//    number in 22 columns);
//  - reals in gfortran's list-directed form: 17 significant digits, fixed
//    form for 0.1 <= |v| < 1E17 followed by 5 blanks, otherwise one digit
//    before the point and a three-digit exponent ("1.0000000000000001E-005"),
//    right-justified in 25 columns (so a real always has a blank in front);
//  - logicals as " T" / " F".
// A text that follows a number is therefore not separated from it by an
// extra blank; messages carry their own blanks.
std::string list_directed(const std::vector<FmtArg>& items) {
  std::string rec = " ";
  for (const FmtArg& arg : items) {
    const FmtItem& it = arg.item;
    if (const auto* sv = std::get_if<std::string_view>(&it)) {
      rec.append(*sv);
    } else if (const auto* iv = std::get_if<i64>(&it)) {
      rec += format_i(*iv, 22, -1, false);
    } else if (const auto* dv = std::get_if<double>(&it)) {
      rec += list_real(*dv);
    } else {
      rec += std::get<bool>(it) ? " T" : " F";
    }
  }
  return rec;
}

std::string list_directed(std::initializer_list<FmtArg> items) {
  return list_directed(std::vector<FmtArg>(items));
}

void write_formatted(i64 unit, std::string_view format, std::initializer_list<FmtArg> items) {
  for (const std::string& rec : fformat(format, items)) unit_write_line(unit, rec);
}

void write_list(i64 unit, std::initializer_list<FmtArg> items) {
  unit_write_line(unit, list_directed(items));
}

}  // namespace vn
