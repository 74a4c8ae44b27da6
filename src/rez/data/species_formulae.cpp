/*
 * Turns formula and reaction texts into element names with factors, and writes such lists back as
 * text. gsspcf scans one formula, taking element names from gselcv and ordering them with sortel,
 * then merges repeated elements. gsreac reads a factor and calls gsspcf for each species in turn,
 * going on from the position that call left, and finally checks the balance. Positions are 1-based
 * and move past what was read. How letters form element names depends on the shared gs5elb.mode,
 * which reader and writer both consult. Failures are left as a pending error, which callers must
 * test after each call.
 */
#include "rez/data/species_formulae.hpp"

#include <cmath>
#include <string>

#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

constexpr int kMaxGroups = 10;
// A factor smaller than this in size is refused as zero.
constexpr double kZeroFactor = 1.0e-10;

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Character at the 1-based position p, NUL beyond the text.
char at(std::string_view text, i64 p) {
  // Lets the scanners look one character ahead without testing the length: NUL is no letter,
  // digit, sign or bracket, so each such test fails at the end of the text.
  return p >= 1 && p <= static_cast<i64>(text.size()) ? text[static_cast<std::size_t>(p - 1)]
                                                      : '\0';
}

// An out-text: taken as it is when the caller gave no length, else cut or
// padded to the caller's length.
void put_text(std::string& out, std::string_view s) {
  if (out.empty()) {
    out.assign(s);
  } else {
    copy_to_width(out, s);
  }
}

// Writes a stoichiometric factor: an integral one as an integer, any other
// with five decimals in eight columns, trailing zeros removed.
std::string factor_text(double f) {
  const double a = std::fabs(f);
  std::string s;
  // 2.0 gives "2", while 0.5 goes through the fixed format and ends as "0.5". The upper bound
  // keeps the conversion to i64 within range; sizes below 1, zero included, take the other branch.
  if (a >= 1.0 && a - std::floor(a) < 1.0e-6 && a < 9.0e18) {
    s = fmt_i(static_cast<i64>(std::trunc(f)), 20);
  } else {
    s = fmt_f(f, 8, 5);
    if (s.find('*') == std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
    }
  }
  // The factor must follow its element name directly, so the padding on the left is dropped.
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

// Takes one or two characters as a name. On an error pos, n and names stay unchanged, which gsspcf
// relies on to stop at a character that begins no element.
void gselcv(std::string_view text, i64& pos, i64& n, std::vector<std::string>& names) {
  const char c1 = at(text, pos);
  if (!is_upper(c1)) {
    st2err(1346, "GSELCV", "ELEMENT NAME MUST START WITH A LETTER");
    return;
  }
  const char c2 = at(text, pos + 1);
  const i64 mode = gs5elb.mode;
  std::string name(2, ' ');
  name[0] = c1;
  // In mode 3 only a lower-case letter continues a name, so "CO" is C and then O. In the other
  // modes a different capital does, so "CO" is one name; with "CC" mode 1 reads C twice, while
  // mode 2 reads a single C and passes both letters.
  if (mode == 3 ? is_lower(c2) : (is_upper(c2) && c2 != c1)) {
    name[1] = c2;
    pos += 2;
  } else if (mode != 3 && c2 == c1) {
    pos += mode == 1 ? 1 : 2;  // a doubled letter is consumed in mode 2
  } else {
    pos += 1;
  }
  n += 1;
  if (static_cast<i64>(names.size()) < n) names.resize(static_cast<std::size_t>(n));
  names[static_cast<std::size_t>(n - 1)] = name;
}

// Each round takes opening brackets, then one item (an element, closing brackets, a charge, a
// phase or an "_" suffix), then a number that multiplies what the item refers to. The formula ends
// after a phase or at the first character that fits no item, and pos is left there for the caller.
void gsspcf(std::string_view text, i64& pos, i64& n, std::vector<std::string>& names,
            std::vector<double>& factors, std::string& formula, std::string& phase) {
  put_text(phase, "");
  const i64 start = pos;
  const i64 len = static_cast<i64>(text.size());
  n = 0;
  names.clear();
  factors.clear();
  i64 group_from[kMaxGroups] = {};
  int open = 0;
  for (;;) {
    while (at(text, pos) == '(') {
      if (open == kMaxGroups) {
        st2err(1347, "GSSPCF", "UNMATCHED (");
        return;
      }
      // Remembers how many entries stood before the group; the entries from this one on belong to
      // it.
      group_from[open++] = n;
      ++pos;
    }
    i64 closed_from = -1;  // first entry of the group closed last
    bool ends = false;
    const char c = at(text, pos);
    if (c == ')') {
      for (;;) {
        // No entry since the bracket opened means an empty group. This is tested before the match,
        // so a text starting with ")" is reported as empty, not as unmatched.
        if ((open > 0 && n == group_from[open - 1]) || (open == 0 && n == 0)) {
          st2err(1348, "GSSPCF", "NO ELEMENT WITHIN ( ) PAIR");
          return;
        }
        if (open == 0) {
          st2err(1349, "GSSPCF", "UNMATCHED )");
          return;
        }
        // With several ")" in a row the outermost group closed wins, and the number after them
        // applies to it. "(A(B2))3" gives A 3 and B 6.
        closed_from = group_from[--open];
        ++pos;
        if (at(text, pos) != ')') break;
      }
    } else if (c == '<') {
      const std::size_t gt = text.find('>', static_cast<std::size_t>(pos));
      if (gt == std::string_view::npos) {
        st2err(1352, "GSSPCF", "UNMATCHED PHASE DELIMITER");
        return;
      }
      // pos is 1-based, so used as an offset it already points behind the "<". In "C<GAS>" pos is
      // 2 and gt is 5, which gives "GAS" and a new pos of 7, just past the ">".
      put_text(phase, text.substr(static_cast<std::size_t>(pos), gt - static_cast<std::size_t>(pos)));
      pos = static_cast<i64>(gt) + 2;
      ends = true;
    } else if (c == '/') {
      const char sign = at(text, pos + 1);
      if (sign != '-' && sign != '+') {
        st2err(1350, "GSSPCF", "INCORRECT CHARGE");
        return;
      }
      // Both signs are stored as the electron, differing only in the sign of the factor, so
      // charges merge and balance like any element. A number after it multiplies: "/+2" gives -2.
      names.emplace_back("/-");
      factors.push_back(sign == '-' ? 1.0 : -1.0);
      ++n;
      pos += 2;
    } else if (c == '_') {
      // The suffix adds nothing to the composition, and digits in it are not read as a factor, yet
      // it stays in the formula text returned.
      ++pos;
      while (is_upper(at(text, pos)) || is_digit(at(text, pos))) ++pos;
    } else {
      gselcv(text, pos, n, names);
      if (error_pending()) {
        // Not a failure: a blank, "+" or "=" simply ends the formula. A text without any element
        // is caught by the n == 0 test below.
        reserr();
        ends = true;
      } else {
        factors.push_back(1.0);
      }
    }
    if (ends) break;

    const char d = at(text, pos);
    if (pos <= len && (d == '.' || d == '-' || is_digit(d))) {
      double f = 0.0;
      getfix(text, pos, f);
      if (error_pending()) {
        st2err(1354, "GSSPCF", std::string("A \"") + d + "\" NOT FOLLOWED BY DIGITS");
        return;
      }
      // The digit test separates a fraction from a charge, as "/-" and "/+" begin with the same
      // character. "1/2" gives 0.5.
      if (at(text, pos) == '/' && is_digit(at(text, pos + 1))) {
        ++pos;
        double divisor = 1.0;
        getfix(text, pos, divisor);
        if (error_pending() || divisor == 0.0) {
          st2err(1354, "GSSPCF", "A \"/\" NOT FOLLOWED BY DIGITS");
          return;
        }
        f /= divisor;
      }
      if (std::fabs(f) < kZeroFactor) {
        const std::string last = n > 0 ? names[static_cast<std::size_t>(n - 1)] : "  ";
        st2err(1355, "GSSPCF", "STOICHIOMETRIC FACTOR IS ZERO FOR \"" + last + "\"");
        return;
      }
      // After a closing bracket the number applies to each entry of the group, otherwise to the
      // last entry alone. In mode 3 "Al2(SO4)3" gives Al 2, S 3 and O 12.
      if (closed_from >= 0) {
        for (i64 k = closed_from; k < n; ++k) factors[static_cast<std::size_t>(k)] *= f;
      } else if (n > 0) {
        factors[static_cast<std::size_t>(n - 1)] *= f;
      }
    }
  }

  if (n == 0) {
    st2err(1353, "GSSPCF", "NO ELEMENT NAMES AT ALL");
    return;
  }
  if (open > 0) {
    st2err(1347, "GSSPCF", "UNMATCHED (");
    return;
  }
  if (n > 1) {
    std::vector<i64> perm(static_cast<std::size_t>(n));
    // sortel moves the names only; perm, which is 1-based, brings the factors into the same order.
    sortel(names.data(), n, perm.data());
    std::vector<double> sorted(static_cast<std::size_t>(n));
    for (i64 k = 0; k < n; ++k) {
      sorted[static_cast<std::size_t>(k)] = factors[static_cast<std::size_t>(perm[static_cast<std::size_t>(k)] - 1)];
    }
    // Merge equal neighbours.
    i64 m = 0;
    // Works in place, since m never runs ahead of k. In mode 3 "CH3CH2OH" sorts to C, C, H, H, H,
    // O and ends as C 2, H 6, O 1.
    for (i64 k = 0; k < n; ++k) {
      const auto uk = static_cast<std::size_t>(k);
      if (m > 0 && names[static_cast<std::size_t>(m - 1)] == names[uk]) {
        sorted[static_cast<std::size_t>(m - 1)] += sorted[uk];
      } else {
        names[static_cast<std::size_t>(m)] = names[uk];
        sorted[static_cast<std::size_t>(m)] = sorted[uk];
        ++m;
      }
    }
    n = m;
    factors.assign(sorted.begin(), sorted.begin() + m);
    names.resize(static_cast<std::size_t>(m));
  }
  names.resize(static_cast<std::size_t>(n));
  factors.resize(static_cast<std::size_t>(n));
  // The closing blank entry is not counted in n, so both lists are one longer than n.
  names.emplace_back("  ");
  factors.push_back(0.0);
  // Taken from the text as written, before sorting and merging, with any phase and its delimiters.
  put_text(formula, text.substr(static_cast<std::size_t>(start - 1),
                                static_cast<std::size_t>(pos - start)));
}

void sortel(std::string* names, i64 n, i64* perm) {
  if (n <= 0) return;
  std::string work[2] = {std::string(2, ' '), std::string(2, ' ')};
  sortch(names, n, perm, work);
  // The electron sorts first; it goes to the end, the others move up.
  i64 lead = 0;
  while (lead < n && names[lead] == "/-") ++lead;
  if (lead == 0 || lead == n) return;
  std::vector<std::string> nm(names, names + n);
  std::vector<i64> pm(perm, perm + n);
  // Rotates names and places together. With three names and one electron the new order takes old
  // places 1, 2 and 0, counted from 0.
  for (i64 k = 0; k < n; ++k) {
    const i64 from = (k + lead) % n;
    names[k] = nm[static_cast<std::size_t>(from)];
    perm[k] = pm[static_cast<std::size_t>(from)];
  }
}

void gswsp(std::string& text, i64& pos, i64 n, const std::string* names, const double* factors) {
  if (n <= 0) {
    st2err(1357, "GSWSP", "NO ELEMENTS");
    return;
  }
  std::string out;
  for (i64 k = 0; k < n; ++k) {
    const std::string name = fixed_width(names[k], 2);
    out += name[1] == ' ' ? name.substr(0, 1) : name;
    // A factor of 1 is left out only where the text can still be read back. Outside mode 3 C and O
    // written as "CO" would be read as one name, so "C1O1" is written.
    if (!(factors[k] == 1.0 && (n == 1 || gs5elb.mode == 3))) out += factor_text(factors[k]);
  }
  const std::size_t from = static_cast<std::size_t>(pos - 1);
  // Overwrites from pos on and lengthens the text only as far as needed; characters beyond the new
  // formula stay.
  if (text.size() < from + out.size()) text.resize(from + out.size(), ' ');
  text.replace(from, out.size(), out);
  pos += static_cast<i64>(out.size());
}

// Collects the species in flat lists, side by side, and tests the balance only once all of them
// are read. On an error the lists keep what had been read until then.
void gsreac(std::string_view text_in, i64& pos, i64& species_count,
            std::vector<double>& species_factors, std::vector<std::string>& formulas,
            std::vector<i64>& element_counts, std::vector<std::string>& element_names,
            std::vector<double>& element_factors, std::vector<std::string>& phases) {
  const std::string_view text = trim_blanks(text_in);
  const i64 len = static_cast<i64>(text.size());
  species_count = 0;
  species_factors.clear();
  formulas.clear();
  element_counts.clear();
  element_names.clear();
  element_factors.clear();
  phases.clear();
  bool first_of_side = true;
  bool equals_seen = false;
  for (;;) {
    const i64 start = pos;
    double factor = 1.0;
    getrel(text, pos, factor);
    if (!error_pending()) {
      const char next = at(text, pos + 1);
      // A "/" after the number is a divisor, as in "1/2", unless a sign follows: then it is a
      // charge and belongs to the formula.
      if (at(text, pos) == '/' && pos + 1 <= len && next != '-' && next != '+') {
        ++pos;
        double divisor = 1.0;
        getfix(text, pos, divisor);
        if (error_pending()) return;
        factor /= divisor;
      }
    } else {
      const i64 code = fel1.code;
      if (code == 1031) {
        reserr();
        st2err(1356, "GSREAC", "MISSING SPECIES NAME");
        return;
      }
      if (code == 1038) {
        // The exponent letter E (or D) begins the species: the digits in
        // front of it are the factor.
        i64 e = start;
        while (at(text, e) == ' ' || at(text, e) == '\t') ++e;
        if (at(text, e) == '+' || at(text, e) == '-') ++e;
        while (at(text, e) == ' ' || at(text, e) == '\t') ++e;
        bool digits = false;
        while (is_digit(at(text, e)) || at(text, e) == '.') {
          digits = digits || is_digit(at(text, e));
          ++e;
        }
        reserr();
        factor = 1.0;
        if (digits) {
          i64 p = start;
          // The text is cut just before the letter so that it cannot be taken for an exponent
          // again. For "2EU" only "2" is read, the factor is 2, and pos is then set to the "E".
          getrel(text.substr(0, static_cast<std::size_t>(e - 1)), p, factor);
          if (error_pending()) return;
        }
        pos = e;
      } else if (code == 1036) {
        reserr();
        factor = -1.0;
      } else if (code == 1035) {
        reserr();
        factor = 1.0;
      } else if (code == 1034 && first_of_side) {
        reserr();
        factor = 1.0;
      } else {
        return;
      }
    }
    if (pos > len) {
      st2err(1356, "GSREAC", "MISSING SPECIES NAME");
      return;
    }
    i64 n = 0;
    std::vector<std::string> names;
    std::vector<double> factors;
    std::string formula;
    std::string phase;
    gsspcf(text, pos, n, names, factors, formula, phase);
    if (error_pending()) return;
    species_factors.push_back(factor);
    formulas.push_back(formula);
    element_counts.push_back(n);
    for (i64 k = 0; k < n; ++k) {
      element_names.push_back(names[static_cast<std::size_t>(k)]);
      element_factors.push_back(factors[static_cast<std::size_t>(k)]);
    }
    phases.push_back(phase);
    ++species_count;
    first_of_side = false;

    if (pos > len) break;
    const char c = at(text, pos);
    // The ";" is passed over, so pos stands behind this reaction when the caller goes on.
    if (c == ';') {
      ++pos;
      break;
    }
    if (c == '=') {
      if (equals_seen) {
        st2err(1351, "GSREAC", "TWO = SIGNS IN A REACTION");
        return;
      }
      equals_seen = true;
      // Species read so far are the left side and change sign; later ones keep theirs.
      // "2H2+O2=2H2O" gives -2, -1 and 2, so H sums to -4 + 4 and O to -2 + 2.
      for (double& f : species_factors) f = -f;
      ++pos;
      first_of_side = true;
    }
  }

  // Balance of every element (and of the charge through the electron).
  std::vector<std::string> checked;
  for (std::size_t e = 0; e < element_names.size(); ++e) {
    const std::string& name = element_names[e];
    bool seen = false;
    for (const std::string& c : checked) seen = seen || c == name;
    if (seen) continue;
    checked.push_back(name);
    double sum = 0.0;
    std::size_t entry = 0;
    // entry runs through the flat element lists in step with the counts, so it must advance for
    // names that do not match too.
    for (std::size_t s = 0; s < element_counts.size(); ++s) {
      for (i64 k = 0; k < element_counts[s]; ++k, ++entry) {
        if (element_names[entry] == name) sum += species_factors[s] * element_factors[entry];
      }
    }
    if (sum != 0.0) {
      st2err(1355, "GSREAC", "FORMULA NOT BALANCED FOR ELEMENT " + name);
      return;
    }
  }
}

bool chklet(char c, i64& capital) {
  capital = is_upper(c) ? kTrue : kFalse;
  return is_upper(c) || is_lower(c);
}

// Case is not folded, so a lower-case letter is refused anywhere. Blanks around the identifier are
// dropped, but one inside is illegal.
bool gscid(std::string_view identifier) {
  const std::string_view id = trim_blanks(identifier);
  auto lead = [](char c) { return is_upper(c) || c == '@'; };
  if (id.empty() || !lead(id[0])) {
    st2err(1102, "GSCID", "IDENTIFIER MUST START WITH A LETTER");
    return false;
  }
  for (std::size_t k = 1; k < id.size(); ++k) {
    const char c = id[k];
    if (lead(c) || is_digit(c)) continue;
    if (std::string_view("#%&+-/_").find(c) != std::string_view::npos) continue;
    st2err(1101, "GSCID", "ILLEGAL CHARACTER IN IDENTIFIER");
    return false;
  }
  return true;
}

// Unlike gscid this folds case before testing, so lower-case names pass. Brackets are allowed but
// not "." or "<", so a name with a decimal factor or a phase is refused.
bool gscspn(std::string_view name) {
  const std::string_view id = trim_blanks(name);
  if (id.empty() || !is_upper(upper(id[0]))) {
    st2err(1102, "GSCSPN", "SPECIES MUST START WITH A LETTER");
    return false;
  }
  for (std::size_t k = 1; k < id.size(); ++k) {
    const char c = upper(id[k]);
    if (is_upper(c) || is_digit(c)) continue;
    if (std::string_view("()+-/_").find(c) != std::string_view::npos) continue;
    st2err(1101, "GSCSPN", "ILLEGAL CHARACTER IN SPECIES");
    return false;
  }
  return true;
}

}  // namespace vn
