// Compiler of TP-function texts into expression records.
//
// An expression is a sum of terms ended by ";" or the end of the text. A
// term is an optional sign, an optional real coefficient and factors each
// introduced by "*": T or P with an optional exponent, a symbol name with an
// optional exponent, a real number that multiplies the coefficient, or
// LN( term ), LOG( term ), EXP( term ), which ends its term. A second symbol
// factor of a term is compiled as a product sub-term stored just before its
// term, and so are the arguments of LN/LOG/EXP. An argument of LN/LOG/EXP
// that is more than one term (as in LN(EXP(95.8*T**(-1)) - 1.0), the form
// real databases write) is compiled as a function of its own, entered under
// a generated name, which the sub-term then refers to. Blanks may stand
// after a "*" as well.

#include <cfloat>
#include <cmath>
#include <string>

#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMaxTerms = 20;
constexpr i64 kRecordWords = tpexw::kFirstTerm + tptermw::kWords * kMaxTerms;
// Names of the functions made for compound LN/LOG/EXP arguments: the prefix
// and five digits.
constexpr std::string_view kArgumentPrefix = "LNX";
constexpr i64 kMaxArgumentNames = 99999;

struct Term {
  i64 tpow = 0;
  i64 ppow = 0;
  i64 code = 1;
  i64 sym = 0;
  double coef = 1.0;
};

// LN, LOG or EXP of a real number that a further factor follows, as real
// mobility databases write an activation term ("8.314 * LOG(4.889E-05) *
// T"): the function's value, pos then after the ")". Any other argument,
// and one that ends its term, gives false with pos unchanged, and is
// compiled as the sub-term it always was.
bool constant_factor(std::string_view key, std::string_view text, i64& pos, double& value) {
  const auto at = [&](i64 p) { return p <= static_cast<i64>(text.size()) ? text[static_cast<std::size_t>(p - 1)] : ';'; };
  const auto blanks = [&](i64& p) {
    while (at(p) == ' ' || at(p) == '\t') ++p;
  };
  i64 p = pos;
  blanks(p);
  if (at(p) != '(') return false;
  ++p;
  blanks(p);
  const char first = at(p);
  if (!((first >= '0' && first <= '9') || first == '.' || first == '+' || first == '-')) {
    return false;
  }
  double x = 0.0;
  getrel(text, p, x);
  if (error_pending()) {
    reserr();
    return false;
  }
  blanks(p);
  if (at(p) != ')') return false;
  i64 after = p + 1;
  blanks(after);
  if (at(after) != '*' || at(after + 1) == '*') return false;
  if (key == "EXP") {
    value = std::exp(x);
  } else if (x > 0.0) {
    value = std::log(x);
  } else {
    return false;
  }
  pos = p + 1;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_upper(c) || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool identifier_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// Whether the sign at i (0-based) belongs to an exponent ("1.2E-07",
// "T**-1", "T**(-1)") rather than starting a term.
bool exponent_sign(std::string_view e, std::size_t i) {
  std::size_t k = i;
  while (k > 0 && is_blank(e[k - 1])) --k;
  if (k == 0) return false;
  const char before = e[k - 1];
  if (before == '*') return k >= 2 && e[k - 2] == '*';
  if (before == '(') {
    std::size_t j = k - 1;
    while (j > 0 && is_blank(e[j - 1])) --j;
    return j >= 2 && e[j - 1] == '*' && e[j - 2] == '*';
  }
  if (upper(before) != 'E' && upper(before) != 'D') return false;
  // A number: digits and a point right before the letter, and no
  // identifier character before them.
  std::size_t j = k - 1;
  bool digits = false;
  while (j > 0 && (is_digit(e[j - 1]) || e[j - 1] == '.')) {
    digits = true;
    --j;
  }
  return digits && (j == 0 || !identifier_char(e[j - 1]));
}

// The argument of LN/LOG/EXP that starts at pos (1-based, after the "("):
// 0 when it is a single term without a further LN, LOG or EXP, which the
// sub-term holds itself; otherwise the position of its closing ")".
// A missing ")" also gives 0: the single-term path reports it.
i64 compound_argument(std::string_view text, i64 pos) {
  const std::size_t from = static_cast<std::size_t>(pos - 1);
  int depth = 0;
  bool compound = false;
  bool term_started = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ';') return 0;
    if (c == '(') {
      // Only an exponent may be parenthesised inside a single term.
      std::size_t j = i;
      while (j > from && is_blank(text[j - 1])) --j;
      if (!(j >= from + 2 && text[j - 1] == '*' && text[j - 2] == '*')) compound = true;
      ++depth;
      continue;
    }
    if (c == ')') {
      if (depth == 0) return compound ? static_cast<i64>(i) + 1 : 0;
      --depth;
      continue;
    }
    if (c == '+' || c == '-') {
      if (term_started && depth == 0 && !exponent_sign(text.substr(from), i - from)) compound = true;
    }
    if (!is_blank(c)) term_started = true;
  }
  return 0;
}

class Compiler {
 public:
  Compiler(std::string_view text, i64& pos, const std::array<std::string_view, 2>& names,
           double divisor, i64 table_head, Ws w)
      : text_(text), pos_(pos), divisor_(divisor), table_head_(table_head), w_(w) {
    names_[0] = fixed_width(to_upper(names[0]), 8);
    names_[1] = fixed_width(to_upper(names[1]), 8);
  }

  i64 run();

 private:
  enum class Next { term, sign, factors, finish, fail };

  bool at_end() const { return pos_ > static_cast<i64>(text_.size()); }
  char ch() const { return text_[static_cast<std::size_t>(pos_ - 1)]; }
  void skip_blanks() {
    while (!at_end() && is_blank(ch())) ++pos_;
  }
  void store(const Term& t, double coef) {
    const i64 at = rec_ + tpexw::kFirstTerm + tptermw::kWords * count_;
    w_[at + tptermw::kTPower] = t.tpow;
    w_[at + tptermw::kPPower] = t.ppow;
    w_[at + tptermw::kCode] = t.code;
    w_[at + tptermw::kSymbol] = t.sym;
    storr(at + tptermw::kCoefficient, w_, coef);
    ++count_;
  }

  Next sign_step();
  Next factor_loop();
  Next end_of_factors(bool at_text_end);
  Next store_outer();
  bool number_factor();
  bool symbol_factor(const std::string& name, i64 name_pos);
  Next argument_function(i64 close);
  i64 finish(bool check_open);

  std::string_view text_;
  i64& pos_;
  std::string names_[2];
  double divisor_;
  i64 table_head_;
  Ws w_;
  i64 rec_ = 0;
  i64 count_ = 0;
  int level_ = 1;
  bool first_ = true;
  bool ident_due_ = false;
  bool limit_reached_ = false;
  Term lv_[3];
};

// Steps 3 and 4: sign and coefficient of a term (outer or sub-term).
Compiler::Next Compiler::sign_step() {
  skip_blanks();
  if (at_end()) return Next::finish;
  bool negative = false;
  const char c = ch();
  if (c == '+') {
    ++pos_;
  } else if (c == '-') {
    ++pos_;
    negative = true;
  } else if (c == ';') {
    return Next::finish;
  } else if (!first_) {
    st2err(1263, "GZCFUN", "ILLEGAL CHARACTER");
    return Next::fail;
  }
  Term& t = lv_[level_];
  t.tpow = 0;
  t.ppow = 0;
  t.sym = 0;
  first_ = false;
  double value = 1.0;
  getrel(text_, pos_, value);
  ident_due_ = false;
  if (error_pending()) {
    if (at_end() || !is_upper(ch())) {
      st2err(1263, "GZCFUN", "ILLEGAL CHARACTER");
      return Next::fail;
    }
    reserr();
    value = 1.0;
    ident_due_ = true;
  }
  t.coef = negative ? -value : value;
  return Next::factors;
}

// Step 5: the factors of the current level.
Compiler::Next Compiler::factor_loop() {
  for (;;) {
    skip_blanks();
    if (at_end()) {
      if (ident_due_) {
        st2err(1264, "GZXIDF", "AN IDENTIFIER MUST START WITH A LETTER");
        return Next::fail;
      }
      return end_of_factors(true);
    }
    if (!ident_due_) {
      if (ch() != '*') return end_of_factors(false);
      ++pos_;
      skip_blanks();
    }
    ident_due_ = false;
    if (number_factor()) continue;
    if (error_pending()) return Next::fail;
    const i64 name_pos = pos_;
    std::string name(8, ' ');
    gzxidf(text_, pos_, name);
    if (error_pending()) return Next::fail;
    if (name == names_[0] || name == names_[1]) {
      i64 e = 1;
      gzxx(text_, pos_, e);
      if (error_pending()) return Next::fail;
      if (name == names_[0]) {
        lv_[level_].tpow += e;
      } else {
        lv_[level_].ppow += e;
      }
      continue;
    }
    const std::string_view key = trim_blanks(name);
    if (double v = 0.0; (key == "LN" || key == "LOG" || key == "EXP") &&
                        constant_factor(key, text_, pos_, v)) {
      lv_[level_].coef *= v;
      continue;
    }
    if (level_ == 1 && (key == "LN" || key == "LOG" || key == "EXP")) {
      gzlp(text_, pos_);
      if (error_pending()) return Next::fail;
      level_ = 2;
      lv_[2].code = key == "EXP" ? 31 : 21;
      const i64 close = compound_argument(text_, pos_);
      if (close > 0) return argument_function(close);
      first_ = true;
      return Next::sign;
    }
    if (!symbol_factor(name, name_pos)) return Next::fail;
  }
}

// A real number written as a factor ("8.769*0.001*T**2", as real database
// files write a coefficient) multiplies the coefficient of the current
// level. True when one was read; false (and nothing consumed) when the
// factor does not start with a digit or a point, or when no number can be
// read there, which is then the identifier error it always was.
bool Compiler::number_factor() {
  if (at_end() || !(is_digit(ch()) || ch() == '.')) return false;
  const i64 start = pos_;
  double value = 0.0;
  getrel(text_, pos_, value);
  if (error_pending()) {
    reserr();
    pos_ = start;
    st2err(1264, "GZXIDF", "AN IDENTIFIER MUST START WITH A LETTER");
    return false;
  }
  lv_[level_].coef *= value;
  return true;
}

// The argument of LN/LOG/EXP from pos_ up to the ")" at close is an
// expression of several terms: it is compiled as a function of its own,
// entered as a symbol under a generated name, and the sub-term is that
// function with the coefficient 1 (not divided: the argument is
// dimensionless).
Compiler::Next Compiler::argument_function(i64 close) {
  const std::string_view inner = text_.substr(static_cast<std::size_t>(pos_ - 1),
                                               static_cast<std::size_t>(close - pos_));
  i64 p = 1;
  i64 expr = 0;
  gzcfun(inner, p, {names_[0], names_[1]}, 1.0, table_head_, expr, w_);
  if (error_pending()) {
    pos_ += p - 1;
    return Next::fail;
  }
  if (p <= static_cast<i64>(inner.size())) {
    // Compiling stopped at a ";" inside the parentheses.
    pos_ += p - 1;
    if (expr > 0) gzdfun(expr, w_);
    st2err(1261, "GZCFUN", "MISSING ) AFTER A LOG OR EXP");
    return Next::fail;
  }
  i64 status = 0;
  setb(3, &status);
  i64 index = 0;
  for (i64 n = w_[w_[rezh::kSymbolTable]] + 1;; ++n) {
    if (n > kMaxArgumentNames) {
      if (expr > 0) gzdfun(expr, w_);
      st2err(1262, "GZCFUN", "MAXIMUM NUMBER OF TERMS REACHED");
      return Next::fail;
    }
    const std::string digits = std::to_string(n);
    const std::string name = fixed_width(
        concat({kArgumentPrefix, std::string(5 - digits.size(), '0'), digits}), 8);
    i64 found = 0;
    i64 rec = 0;
    ixnamx(name, rezh::kSymbolTable, found, rec, w_);
    if (!error_pending()) continue;
    reserr();
    gzvrnw(name, status, 1.0, rezh::kSymbolTable, expr, index, w_);
    break;
  }
  if (error_pending()) {
    if (expr > 0) gzdfun(expr, w_);
    return Next::fail;
  }
  i64 sym = 0;
  ixind(index, rezh::kSymbolTable, sym, w_);
  if (error_pending()) return Next::fail;
  Term& t = lv_[2];
  t.tpow = 0;
  t.ppow = 0;
  t.sym = sym;
  t.coef = 1.0;
  t.code += 2;
  first_ = false;
  pos_ = close;
  return end_of_factors(false);
}

// A symbol factor of the current level; a second symbol of an outer term
// opens a product sub-term.
bool Compiler::symbol_factor(const std::string& name, i64 name_pos) {
  if (lv_[level_].sym != 0) {
    if (level_ != 1) {
      // A third symbol factor (or a second one inside LN/LOG/EXP) has no
      // place in a term; dropping it would give a wrong function.
      pos_ = name_pos;
      st2err(1263, "GZCFUN", "ILLEGAL CHARACTER");
      return false;
    }
    level_ = 2;
    lv_[2] = Term{0, 0, 41, 0, 1.0};
  }
  i64 index = 0;
  i64 sym = 0;
  ixnam(name, table_head_, index, sym, w_);
  if (error_pending()) {
    reserr();
    i64 status = 0;
    setb(3, &status);
    setb(6, &status);
    gzvrnw(name, status, 1.0, rezh::kSymbolTable, 0, index, w_);
    if (error_pending()) return false;
    ixind(index, rezh::kSymbolTable, sym, w_);
    if (error_pending()) return false;
    warn_about_undefined_function_in_vez6(name);
  }
  Term& t = lv_[level_];
  t.sym = sym;
  i64 e = 1;
  gzxx(text_, pos_, e);
  if (error_pending()) return false;
  const i64* status = w_.at(sym + tpsymw::kStatus);
  const bool function = testb(symbol_bit::kFunction, status) || testb(symbol_bit::kTable, status);
  if (function && e == 1) {
    t.code += 2;
    return true;
  }
  if (e < -49 || e > 50) {
    st2err(1620, "GZCFUN", "EXPONENT OUTSIDE BOUNDS");
    return false;
  }
  t.code += (function ? 4903 : 4901) + 100 * e;
  return true;
}

// Step 7: the factors end (at a character that is not "*", or at the end of
// the text). A sub-term must end here.
Compiler::Next Compiler::end_of_factors(bool at_text_end) {
  if (level_ == 2) {
    const i64 tens = (lv_[2].code / 10) % 10;
    if (tens == 2 || tens == 3) {
      if (at_text_end || ch() != ')') {
        st2err(1261, "GZCFUN", "MISSING ) AFTER A LOG OR EXP");
        return Next::fail;
      }
      ++pos_;
    } else if (!at_text_end) {
      // A product sub-term ends where its term does: before a sign, a ";"
      // or a blank (and at the end of the text).
      const char c = ch();
      if (c != '+' && c != '-' && c != ';' && c != ' ') {
        st2err(1261, "GZCFUN", "MISSING ) AFTER A LOG OR EXP");
        return Next::fail;
      }
    }
    if (count_ >= kMaxTerms - 1) {
      // No room left for the outer term of this sub-term.
      st2err(1262, "GZCFUN", "MAXIMUM NUMBER OF TERMS REACHED");
      limit_reached_ = true;
      level_ = 1;
      return Next::finish;
    }
    store(lv_[2], lv_[2].coef);
    lv_[1].code += 10;
    level_ = 1;
  }
  return store_outer();
}

// Step 8: store the outer term.
Compiler::Next Compiler::store_outer() {
  store(lv_[1], lv_[1].coef / divisor_);
  skip_blanks();
  if (at_end()) return Next::finish;
  if (count_ >= kMaxTerms) {
    st2err(1262, "GZCFUN", "MAXIMUM NUMBER OF TERMS REACHED");
    limit_reached_ = true;
    return Next::finish;
  }
  return Next::term;
}

// Step 9: finish the record.
i64 Compiler::finish(bool check_open) {
  if (check_open && level_ == 2) {
    st2err(1261, "GZCFUN", "MISSING ) AFTER A LOG OR EXP");
    wrels(rec_, kRecordWords, w_);
    return 0;
  }
  if (count_ == 0) {
    wrels(rec_, kRecordWords, w_);
    return 0;
  }
  const i64 first = rec_ + tpexw::kFirstTerm;
  if (count_ == 1 && w_[first + tptermw::kSymbol] == 0) {
    const double coef = loadr(first + tptermw::kCoefficient, w_);
    if (std::fabs(coef) < DBL_MIN) {
      // A single term with a zero coefficient: the function is zero.
      wrels(rec_, kRecordWords, w_);
      return 0;
    }
    if (w_[first + tptermw::kTPower] == 0 && w_[first + tptermw::kPPower] == 0) {
      w_[rec_ + tpexw::kTerms] = 0;
      storr(rec_ + tpexw::kConstant, w_, coef);
      wrels(rec_ + tpexw::kConstantWords, kRecordWords - tpexw::kConstantWords, w_);
      return rec_;
    }
  }
  w_[rec_ + tpexw::kTerms] = count_;
  const i64 used = tpexw::kFirstTerm + tptermw::kWords * count_;
  if (used < kRecordWords) wrels(rec_ + used, kRecordWords - used, w_);
  return rec_;
}

i64 Compiler::run() {
  w_[rezh::kChangeCounter] += 1;
  wtake(rec_, kRecordWords, w_);
  if (error_pending()) return 0;
  setb(tpexw::kFullCacheBit, w_.at(rec_ + tpexw::kCacheStatus));
  Next next = Next::term;
  for (;;) {
    switch (next) {
      case Next::term:
        lv_[1].code = 1;
        next = Next::sign;
        break;
      case Next::sign:
        next = sign_step();
        break;
      case Next::factors:
        next = factor_loop();
        break;
      case Next::finish:
        // After 1262 the terms stored so far stay.
        return finish(!limit_reached_);
      case Next::fail:
        wrels(rec_, kRecordWords, w_);
        return 0;
    }
  }
}

}  // namespace

void gzcfun(std::string_view text, i64& pos, const std::array<std::string_view, 2>& names,
            double divisor, i64 table_head, i64& expr, Ws w) {
  Compiler compiler(text, pos, names, divisor, table_head, w);
  expr = compiler.run();
}

void gzxidf(std::string_view text, i64& pos, std::string& name) {
  name.assign(8, ' ');
  const i64 len = static_cast<i64>(text.size());
  if (pos > len || !is_letter(text[static_cast<std::size_t>(pos - 1)])) {
    if (pos <= len && text[static_cast<std::size_t>(pos - 1)] == '(') {
      st1err(1264, "GZXIDF", "PARANTHESIS ARE NOT ALLOWED HERE");
    } else {
      st2err(1264, "GZXIDF", "AN IDENTIFIER MUST START WITH A LETTER");
    }
    return;
  }
  std::size_t k = 0;
  while (pos <= len) {
    const char c = text[static_cast<std::size_t>(pos - 1)];
    if (!is_letter(c) && !is_digit(c) && c != '_') break;
    if (k < 8) name[k++] = upper(c);
    ++pos;
  }
}

void gzxx(std::string_view text, i64& pos, i64& exponent) {
  exponent = 1;
  const i64 len = static_cast<i64>(text.size());
  auto at = [&](i64 p) { return text[static_cast<std::size_t>(p - 1)]; };
  i64 p = pos;
  while (p <= len && is_blank(at(p))) ++p;
  if (p + 1 > len || at(p) != '*' || at(p + 1) != '*') return;
  p += 2;
  while (p <= len && is_blank(at(p))) ++p;
  if (p > len) {
    pos = p;
    st2err(1266, "GZXX", "EXPONENT ERROR");
    return;
  }
  const bool parenthesised = at(p) == '(';
  if (parenthesised) ++p;
  const i64 start = p;
  i64 value = 0;
  getint(text, p, value);
  if (!error_pending() && parenthesised && p <= len && at(p) == '.') {
    // A real of integral value in parentheses, as in T**(2.0) or
    // T**(-1.0), is that integer.
    p = start;
    double real = 0.0;
    getrel(text, p, real);
    if (!error_pending() && real == std::trunc(real) && std::fabs(real) < 1.0e9) {
      value = static_cast<i64>(real);
    } else if (!error_pending()) {
      value = kMissingInt;
    }
  }
  if (error_pending() || value == kMissingInt) {
    reserr();
    pos = p;
    st2err(1266, "GZXX", "EXPONENT ERROR");
    return;
  }
  if (parenthesised) {
    while (p <= len && is_blank(at(p))) ++p;
    if (p > len || at(p) != ')') {
      pos = p;
      st2err(1266, "GZXX", "EXPONENT ERROR");
      return;
    }
    ++p;
  }
  exponent = value;
  pos = p;
}

void gzlp(std::string_view text, i64& pos) {
  const i64 len = static_cast<i64>(text.size());
  while (pos <= len && is_blank(text[static_cast<std::size_t>(pos - 1)])) ++pos;
  if (pos > len || text[static_cast<std::size_t>(pos - 1)] != '(') {
    st2err(1267, "GZLP", "MISSING LEFT PARENTHESIS");
    return;
  }
  ++pos;
}

}  // namespace vn
