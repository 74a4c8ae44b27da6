/*
 * Translates parameter names between text such as G(FCC_A1,FE,CR:VA;0) and their parts, in both
 * directions. For writing, gscpn sets the frame and leaves phase and constituents to gsckk, while
 * gscrn adds the reference terms of an end member behind the name. Reading mirrors this, with
 * gsdpn calling gsdkk. The routines move a shared 1-based position along the text and report
 * failures through the error state, which has to be tested before the next step. Interacting
 * constituents travel as two parallel arrays, the names and their sublattice numbers.
 */
#include "rez/data/parameter_names.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/data/species_formulae.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

i64 length_of(std::string_view s) { return static_cast<i64>(trim_blanks(s).size()); }

}  // namespace

// Writes the phase, then one group for each sublattice: FCC_A1 with names FE and VA and with CR
// interacting in sublattice 1 gives "FCC_A1,FE,CR:VA". The interacting names are scanned anew for
// each sublattice, so their arrays need no order by sublattice. An overflow leaves the text
// written so far in place.
void gsckk(std::string& text, i64& pos, std::string_view phase, i64 n, const std::string* names,
           i64 m, const i64* sublattices, const std::string* interacting) {
  const i64 len = static_cast<i64>(text.size());
  if (length_of(phase) + pos + 2 > len) {
    st2err(1109, "GSCKK", "OVERFLOW IN STRING");
    return;
  }
  write_at(text, pos, trim_blanks(phase));
  write_at(text, pos, ",");
  for (i64 i = 1; i <= n; ++i) {
    const std::string_view name = trim_blanks(names[i - 1]);
    // The test demands more room than the name itself, so that a place remains for the "," or ":"
    // written after it.
    if (length_of(name) + pos >= len) {
      st2err(1109, "GSCKK", "OVERFLOW IN STRING");
      return;
    }
    write_at(text, pos, name);
    for (i64 j = 0; j < m; ++j) {
      if (sublattices[j] != i) continue;
      const std::string_view other = trim_blanks(interacting[j]);
      if (length_of(other) + pos >= len) {
        st2err(1109, "GSCKK", "OVERFLOW IN STRING");
        return;
      }
      write_at(text, pos, ",");
      write_at(text, pos, other);
    }
    if (i < n) write_at(text, pos, ":");
  }
}

void gscpn(std::string& text, i64& pos, std::string_view ident, std::string_view phase, i64 n,
           const std::string* names, i64 m, const i64* sublattices, const std::string* interacting,
           i64 degree) {
  const i64 len = static_cast<i64>(text.size());
  if (length_of(ident) + pos + 6 > len) {
    st2err(1109, "GSCPN", "OVERFLOW IN STRING");
    return;
  }
  write_at(text, pos, trim_blanks(ident));
  write_at(text, pos, "(");
  gsckk(text, pos, phase, n, names, m, sublattices, interacting);
  if (error_pending()) return;
  if (len - pos + 1 < 3) {
    st2err(1109, "GSCPN", "OVERFLOW IN STRING");
    return;
  }
  // The name has room for one digit, so the degree is reduced to its last: 12 gives 2, and the
  // added 10 keeps a negative one in range, -1 giving 9.
  const char digit = static_cast<char>('0' + (degree % 10 + 10) % 10);
  write_at(text, pos, ";");
  write_at(text, pos, std::string(1, digit));
  write_at(text, pos, ")");
}


namespace {

constexpr double kNeutral = 1.0e-10;

// The first two (or three) characters of a text, blank padded, as a
// fixed-width comparison key ("G ", "* ", "VA ").
bool starts_as(std::string_view s, std::string_view key) {
  // Padding makes the match exact for short names: "VA" fits the key "VA ", "VAX" does not.
  return fixed_width(s, key.size()) == key;
}

// Number of constituent records of a phase, so that the structure query
// gets one place for each. 0 with the look-up error set when the phase is
// missing.
i64 constituent_count(i64 phase, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return 0;
  return constitution::constituent_count(w, rec);
}

// Absolute charge of the species of that name.
bool charge_of(std::string_view name, double& charge, Ws w) {
  i64 sp = 0;
  gsspa(trim_blanks(name), sp, w);
  if (error_pending()) return false;
  i64 ne = 0;
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  double atoms = 0.0;
  gssps(sp, ne, elements, factors, atoms, charge, w);
  if (error_pending()) return false;
  charge = std::fabs(charge);
  return true;
}

}  // namespace

// Writes the name and, for an end member, appends the part to subtract: for each element present,
// its amount times a parameter built from the element's own symbol and reference text. A name that
// does not qualify stays as gscpn wrote it.
void gscrn(std::string& text, i64& pos, std::string_view ident, std::string_view phase, i64 n,
           const std::string* names, i64 m, const i64* sublattices, const std::string* interacting,
           i64 degree, Ws w) {
  gscpn(text, pos, ident, phase, n, names, m, sublattices, interacting, degree);
  if (error_pending()) return;
  // Only an end-member G parameter of real constituents has a reference part.
  if (!starts_as(ident, "G ") || m != 0 || n < 1) return;
  for (i64 i = 0; i < n; ++i) {
    if (starts_as(names[i], "* ")) return;
  }
  i64 phase_index = 0;
  gzpha(trim_blanks(phase), phase_index, w);
  if (error_pending()) return;

  // Site numbers of the sublattices named by the end member.
  std::vector<double> sites(static_cast<std::size_t>(n > kMaxSublattices ? n : kMaxSublattices),
                            0.0);
  if (phase_is_ionic_liquid(phase_index, w)) {
    // (P)(Q) liquid: each sublattice's sites are the charge of the other
    // sublattice's constituent.
    double q1 = 0.0;
    if (!charge_of(names[0], q1, w)) return;
    if (n == 1) {
      // With one sublattice there is no partner to balance a charge, so the species must be
      // neutral and gets one site.
      if (q1 > kNeutral) {
        st2err(1155, "GSCRN", "IONIC LIQUID PARAMETER ERROR");
        return;
      }
      sites[0] = 1.0;
    } else {
      double q2 = 0.0;
      if (!charge_of(names[1], q2, w)) return;
      // Crossing the charges balances them: charges 2 and 3 give 3 and 2 sites, 6 on either side.
      sites[0] = q2;
      sites[1] = q1;
      // With the vacancy in the second sublattice, the first counts as one site. For another
      // neutral species q2 is about 0, so the first sublattice drops out and the neutral one
      // counts once.
      if (starts_as(names[1], "VA ")) {
        sites[0] = 1.0;
      } else if (q2 <= kNeutral) {
        sites[1] = 1.0;
      }
    }
  } else {
    const i64 total = constituent_count(phase_index, w);
    if (error_pending()) return;
    std::vector<i64> species(static_cast<std::size_t>(total + 1), 0);
    std::vector<double> fractions(static_cast<std::size_t>(total + 1), 0.0);
    i64 counts[kMaxSublattices + 1] = {};
    double phase_sites[kMaxSublattices] = {};
    double sums[3] = {};
    i64 set = 1;
    i64 nsub = 0;
    gsphs(phase_index, set, nsub, counts, species.data(), fractions.data(), phase_sites, sums, w);
    if (error_pending()) return;
    // sites was sized to at least kMaxSublattices, so the full copy fits even when the end member
    // names fewer sublattices.
    for (i64 i = 0; i < kMaxSublattices; ++i) sites[static_cast<std::size_t>(i)] = phase_sites[i];
  }

  // Amount of every element in the end member, kept in the order in which
  // the end member first names the elements.
  std::vector<double> amount(static_cast<std::size_t>(nel(w) > 0 ? nel(w) + 1 : 1), 0.0);
  std::vector<i64> order;
  for (i64 i = 0; i < n; ++i) {
    i64 sp = 0;
    gsspa(trim_blanks(names[i]), sp, w);
    if (error_pending()) return;
    i64 ne = 0;
    i64 elements[kMaxSpeciesElements] = {};
    double factors[kMaxSpeciesElements] = {};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(sp, ne, elements, factors, atoms, charge, w);
    if (error_pending()) return;
    for (i64 k = 0; k < ne && k < kMaxSpeciesElements; ++k) {
      const i64 e = elements[k];
      if (e <= 0) continue;
      if (static_cast<std::size_t>(e) >= amount.size()) {
        amount.resize(static_cast<std::size_t>(e + 1), 0.0);
      }
      bool listed = false;
      for (const i64 o : order) listed = listed || o == e;
      if (!listed) order.push_back(e);
      // An element found in several sublattices adds up: factor 2 on 3 sites and factor 1 on 1
      // site make 7.
      amount[static_cast<std::size_t>(e)] += sites[static_cast<std::size_t>(i)] * factors[k];
    }
  }

  for (const i64 e : order) {
    const double a = amount[static_cast<std::size_t>(e)];
    // Drops elements without a real amount, such as those on a sublattice that was given zero
    // sites.
    if (a <= 1.0e-9) continue;
    write_at(text, pos, "-");
    // gzmpl writes nothing for an amount of 1, so the "-" is then followed directly by the symbol.
    gzmpl(text, pos, 10, a);
    if (error_pending()) return;
    std::string symbol(8, ' ');
    gselrs(e, symbol, w);
    if (error_pending()) return;
    std::string reference(24, ' ');
    gserel(e, reference, w);
    if (error_pending()) return;
    std::string element(2, ' ');
    gselb(element, e, w);
    if (error_pending()) return;
    // The element is the one constituent and the reference text takes the phase's place; with no
    // interactions the null arrays are not read.
    gscpn(text, pos, symbol, reference, 1, &element, 0, nullptr, nullptr, 0);
    if (error_pending()) return;
  }
}

// Writes x as a multiplier for the name that follows, leaving one blank behind it. A value of 1
// leaves text and position untouched; non-finite values, and magnitudes whose power of ten exceeds
// the width, raise error 1104.
void gzmpl(std::string& text, i64& pos, i64 width, double x) {
  const double ax = std::fabs(x);
  if (!std::isfinite(x) || width < 1) {
    st2err(1104, "GZMPL", "TOO SMALL FORMAT");
    return;
  }
  const i64 k = ax > 0.0 ? static_cast<i64>(std::trunc(std::log10(ax))) : 0;
  if (k > width) {
    st2err(1104, "GZMPL", "TOO SMALL FORMAT");
    return;
  }
  if (std::fabs(x - 1.0) < 1.0e-9) return;
  const i64 len = static_cast<i64>(text.size());
  // A whole number within rounding noise on either side: 9.999999999999998
  // is written as 10, not as a fixed-point field that no longer fits.
  const double nearest = std::round(ax);
  if (ax > 1.0 && std::fabs(ax - nearest) < 1.0e-9) {
    // One blank in front (the field is one wider than its digits) and one
    // behind.
    const i64 k = static_cast<i64>(std::trunc(std::log10(nearest)));
    // For 10, k is 1 and the field is 3 wide, " 10"; the spare place in front takes the sign of
    // -10.
    const int field = static_cast<int>(k + 2);
    const double whole = std::copysign(nearest, x);
    // From 9.0e18 on the cast to i64 could overflow, so the field is filled with asterisks
    // instead.
    const std::string digits = nearest < 9.0e18
                                   ? fmt_i(static_cast<i64>(whole), field)
                                   : std::string(static_cast<std::size_t>(field), '*');
    if (pos < 1 || pos + k + 1 > len) {
      st2err(1109, "GZMPL", "OVERFLOW IN STRING");
      return;
    }
    i64 at = pos;
    write_at(text, at, digits + "  ");
    pos += k + 3;
    return;
  }
  const i64 kk = k > 0 ? k : 0;
  // Decimals shrink as the whole part grows: 250.5 with width 10 has kk 2 and gets 6, which fills
  // the field as "250.500000"; trimmed to "250.5" it moves pos by 6.
  i64 decimals = width - kk <= 10 ? 8 - kk : 8;
  if (decimals < 0) decimals = 0;
  // Fields wider than any listing line are not needed; keep the field sane.
  const int field_width = static_cast<int>(width > 256 ? 256 : width);
  std::string field = fmt_f(x, field_width, static_cast<int>(decimals));
  // The decimal point stops the loop over zeros, so zeros of the whole part stay.
  std::size_t last = field.size();
  while (last > 0 && field[last - 1] == '0') field[--last] = ' ';
  while (last > 0 && field[last - 1] == ' ') --last;
  // last: characters up to and including the last one that remains.
  if (pos < 1 || pos + static_cast<i64>(last) - 1 > len) {
    st2err(1109, "GZMPL", "OVERFLOW IN STRING");
    return;
  }
  i64 at = pos;
  write_at(text, at, field);
  pos += static_cast<i64>(last) + 1;
}

namespace {

void skip_blanks(std::string_view text, i64& pos) {
  const i64 len = static_cast<i64>(text.size());
  while (pos <= len && char_at(text, pos) == ' ') ++pos;
}

// The out-text of a caller: its declared length, or `width` when empty.
void return_text(std::string& out, std::string_view value, std::size_t width) {
  if (out.empty()) out.assign(width, ' ');
  copy_to_width(out, value);
}

// A constituent name, at least 24 characters wide and never cut.
std::string name_text(std::string_view name) {
  return fixed_width(name, name.size() > 24 ? name.size() : 24);
}

template <typename T>
void store_at(std::vector<T>& v, i64 k, T value) {
  // k counts from 1. The vector grows but does not shrink, so entries beyond n or m can remain
  // from an earlier name, and the counts decide what is valid.
  if (static_cast<i64>(v.size()) < k) v.resize(static_cast<std::size_t>(k));
  v[static_cast<std::size_t>(k - 1)] = std::move(value);
}

// Reads one constituent name from pos: it ends at ",", ":", ";", a blank,
// the end of the text, or a ")" that closes no "(" of the name itself.
std::string_view read_name(std::string_view text, i64& pos) {
  const i64 len = static_cast<i64>(text.size());
  const i64 start = pos;
  // Counting depth keeps a name such as AL(OH)3 whole, while the ")" that closes the parameter is
  // met at depth 0. pos may be at most one past the text, where the name comes out empty; beyond
  // that substr throws.
  i64 depth = 0;
  while (pos <= len) {
    const char c = char_at(text, pos);
    if (c == ',' || c == ':' || c == ';' || c == ' ') break;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) break;
      --depth;
    }
    ++pos;
  }
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(pos - start));
}

}  // namespace

// Reads what gsckk writes: "FCC_A1,FE,CR:VA" gives names FE and VA with n 2, and CR as interacting
// constituent of sublattice 1 with m 1. It stops on the ";" or ")" without consuming it, which
// gsdpn relies on. Outputs may be partly filled when an error is raised.
void gsdkk(std::string_view text, i64& pos, std::string& phase, i64& n,
           std::vector<std::string>& names, i64& m, std::vector<i64>& sublattices,
           std::vector<std::string>& interacting) {
  const i64 len = static_cast<i64>(text.size());
  if (eolch(text, pos)) {
    st2err(1108, "GSDKK", "EMPTY STRING");
    return;
  }
  const std::string_view rest = text.substr(static_cast<std::size_t>(pos - 1));
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    // A single name: it stands for the phase and its one constituent.
    const std::size_t close = rest.find(')');
    if (close == std::string_view::npos) {
      st2err(1105, "GSDKK", "SPECIES NAME MISSING IN COMPONENT ARRAY");
      return;
    }
    const std::string name = to_upper(trim_blanks(rest.substr(0, close)));
    return_text(phase, name, 24);
    n = 1;
    store_at(names, 1, name_text(name));
    m = 0;
    pos += static_cast<i64>(close);
    return;
  }
  std::string name = to_upper(trim_blanks(rest.substr(0, comma)));
  // Hyphens become underscores, FCC-A1 reading as FCC_A1, unless the name holds "&".
  if (name.find('&') == std::string::npos) {
    for (char& c : name) {
      if (c == '-') c = '_';
    }
  }
  if (!gscid(name)) return;
  return_text(phase, name, 24);
  pos += static_cast<i64>(comma) + 1;
  n = 1;
  m = 0;
  bool first_of_sublattice = true;
  for (;;) {
    const std::string_view constituent = read_name(text, pos);
    if (constituent.empty()) {
      st2err(1105, "GSDKK", "SPECIES NAME MISSING IN COMPONENT ARRAY");
      return;
    }
    if (first_of_sublattice) {
      store_at(names, n, name_text(constituent));
      first_of_sublattice = false;
    } else {
      ++m;
      store_at(sublattices, m, n);
      store_at(interacting, m, name_text(constituent));
    }
    // Running out of text is no error here; gsdpn reports the missing ")" itself.
    if (pos > len) return;
    char c = char_at(text, pos);
    if (c == ' ') {
      skip_blanks(text, pos);
      if (pos > len) return;
      c = char_at(text, pos);
      if (c != ',' && c != ':' && c != ';') return;
    }
    if (c == ',') {
      ++pos;
      skip_blanks(text, pos);
      if (pos > len) {
        st2err(1105, "GSDKK", "SPECIES NAME MISSING IN COMPONENT ARRAY");
        return;
      }
    } else if (c == ':') {
      ++pos;
      ++n;
      first_of_sublattice = true;
    } else {
      return;  // ";" or ")"
    }
  }
}

// On success pos is left directly behind the ")". Identifier and phase may already be replaced
// when a later part fails.
void gsdpn(std::string_view text, i64& pos, std::string& identifier, std::string& phase, i64& n,
           std::vector<std::string>& names, i64& m, std::vector<i64>& sublattices,
           std::vector<std::string>& interacting, i64& degree) {
  const i64 len = static_cast<i64>(text.size());
  if (eolch(text, pos)) {
    st2err(1108, "GSDPN", "EMPTY STRING");
    return;
  }
  const std::size_t open = text.find('(', static_cast<std::size_t>(pos - 1));
  if (open == std::string_view::npos) {
    st2err(1107, "GSDPN", "MISSING ( IN PARAMETER NAME");
    return;
  }
  const std::string ident = to_upper(trim_blanks(
      text.substr(static_cast<std::size_t>(pos - 1), open - static_cast<std::size_t>(pos - 1))));
  if (!gscid(ident)) return;
  return_text(identifier, ident, 8);
  pos = static_cast<i64>(open) + 2;
  gsdkk(text, pos, phase, n, names, m, sublattices, interacting);
  if (error_pending()) return;
  skip_blanks(text, pos);
  // A name without ";" has degree 0. One digit is read, so in ";12)" the 2 stands where the ")" is
  // expected and raises error 1106.
  degree = 0;
  if (pos <= len && char_at(text, pos) == ';') {
    ++pos;
    // Past the end of the text the degree reads as a blank.
    const char d = pos <= len ? char_at(text, pos) : ' ';
    if (d >= '0' && d <= '9') {
      degree = d - '0';
    } else if (d != ' ') {
      st2err(1106, "GSDPN", "NO DIGIT AFTER ;");
      return;
    }
    if (pos <= len) ++pos;
    skip_blanks(text, pos);
  }
  if (pos > len || char_at(text, pos) != ')') {
    st2err(1106, "GSDPN", "MISSING ) IN PARAMETER NAME");
    return;
  }
  ++pos;
}

// Finds the pattern outside single quotes and returns its 1-based place, or 0. In the text 'AB' AB
// the first match for AB lies inside quotes, so the search resumes behind the closing one and
// returns 6.
i64 jndex(std::string_view text, std::string_view pattern) {
  std::size_t start = 0;
  for (;;) {
    if (start > text.size()) return 0;
    const std::size_t match = text.find(pattern, start);
    if (match == std::string_view::npos) return 0;
    // start lies outside any quoted stretch, so pairing quotes from there tells whether the match
    // is quoted. A quote that opens behind the match is not examined.
    std::size_t from = start;
    for (;;) {
      const std::size_t open = text.find('\'', from);
      if (open == std::string_view::npos || open >= match) return static_cast<i64>(match) + 1;
      const std::size_t close = text.find('\'', open + 1);
      if (close == std::string_view::npos) {
        st2err(1103, "JNDEX", "ODD NUMBERS OF QUOTES");
        return 0;
      }
      if (close > match) {
        start = close + 1;  // the match is quoted: look further on
        break;
      }
      from = close + 1;  // a quoted stretch before the match
    }
  }
}

}  // namespace vn
