/*
 * Turns text with embedded control codes into PostScript procedure calls, and writes or measures
 * text through the driver switch. gspsps and gspsls choose by postps.text_mode: mode 1 goes
 * through atops, makps and Composer, modes 3 and 4 produce no text, and other modes take the
 * atopcl path. Composer scans the input once, keeps open parts on a stack and inserts measured
 * widths when a part closes. Its result is the inside of a PostScript string, which atops wraps in
 * "(" and ")ln" for measuring. gsputc hands the finished characters to gsdrvr one by one.
 */
#include "plot/postscript_text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "plot/device_switch.hpp"
#include "plot/laserjet_fonts.hpp"
#include "plot/stroke_font_store.hpp"
#include "plot/text_measure.hpp"

namespace vn {

namespace {

// Two letters per code, numbered from 1: FS is 1, RO is 7, GR is 21 and BD is 31. The order must
// match enum Code.
constexpr std::string_view kCodes =
    "FSFOIFCCCUPSROLBEBLSESLCECWPLNVBSLHXQSQEGRDOUPBIINKVSUDISKSQBDSIMKISIUIDIGSGMSMNDDKM";
// Five characters per code from GR on, in the order of kCodes: UP is 23, so its closing starts at
// offset 10 and is ")upe(".
constexpr std::string_view kClosings =
    ")dge()doe()upe()BIE()inm()kvm()sum()dim()skm()sqe()BDE()sim()kve()sie()iue()ide()ige()"
    "sge()sue()ine()die()ske(";
constexpr std::string_view kAccentLetters = "GACTMBDERSUOJ";
// Three octal digits per letter of kAccentLetters: T has index 3, so its code starts at offset 9
// and is 224. These codes lie between 145 and 159 decimal, the range that the prolog's own
// LTEXTEncoding fills with the StandardEncoding entries 48 places higher.
constexpr std::string_view kAccentCodes = "221222223224225226227230232233235236237";
constexpr i64 kStackDepth = 50;
constexpr double kPlotUnitsToCm = 0.008819444444444444;

enum Code : i64 {
  FS = 1, FO, IF, CC, CU, PS, RO, GR = 21, DO, UP, BI, IN, KV, SU, DI, SK, SQ, BD, SI, MK, IS,
  IU, ID, IG, SG, MS, MN, DD, KM
};

std::string_view closing_text(i64 code) { return kClosings.substr(static_cast<std::size_t>(5 * (code - 21)), 5); }

std::string two_decimals(double v) { return fmt_f(v, 6, 2); }

// The state of one composition.
class Composer {
 public:
  // The fonts and the size are references, so FO, IF and FS codes in the text change the caller's
  // variables.
  Composer(std::string_view text, i64 length, i64& default_font, i64& index_font, i64& size)
      : text_(text), n_(length), df_(default_font), idf_(index_font), size_(size) {}

  i64 run(std::string& composed);

 private:
  bool more() const { return p_ <= n_ && text_[static_cast<std::size_t>(p_ - 1)] != '\0'; }
  char next() { return text_[static_cast<std::size_t>(p_++ - 1)]; }
  void emit(std::string_view s) { out_ += s; }
  void fail() { status_ = kCompositionFailed; }
  void illegal(char a, char b) {
    output_line(concat({"    ", " ILLEGAL CODE:", "     ", " ^", std::string{a, b}}));
    fail();
  }
  i64 nesting(bool stacked_lines) const;
  void code();
  void greek_character();
  void close_top();
  void close_rotation();
  void write_width(std::string_view opening, i64 mode);
  void patch_fraction(std::string_view kind);
  void patch_limits(std::string_view kind);

  std::string_view text_;
  i64 n_;
  i64& df_;
  i64& idf_;
  i64& size_;
  i64 p_ = 1;
  // Starts and ends inside an open PostScript string: procedures are written as ")name(", so
  // x^UP2# gives x)up(2)upe(.
  std::string out_;
  std::vector<i64> stack_;
  bool underline_ = false, rotation_ = false, ended_ = false;
  // fractions_ counts open fractions, while limits_ and roots_ only switch between 0 and 1;
  // fraction_mode_ picks the size factor in write_width.
  i64 fractions_ = 0, limits_ = 0, roots_ = 0, fraction_mode_ = 2;
  i64 status_ = kCompositionOk;
};

// Gives how many stack levels, 0 to 2, are put down to fractions, limits and roots, which do not
// by themselves call for index type. Callers compare it with the stack depth: UP inside one
// fraction has depth 2 and result 1 and stays "up", while UP inside another UP has depth 2 and
// result 0 and becomes "iu".
i64 Composer::nesting(bool stacked_lines) const {
  const i64 f = fractions_, lr = limits_ + roots_;
  if (stacked_lines) {
    const i64 sum = f + lr;
    return sum == 0 ? 0 : sum == 1 ? 1 : 2;
  }
  if (f == 0 && lr == 0) return 0;
  if ((f == 0 && lr >= 1) || (f == 1 && lr == 0)) return 1;
  return 2;
}

// Measures the part opened by `opening` up to the closing just written and
// writes its width before the closing procedure.
void Composer::write_width(std::string_view opening, i64 mode) {
  // The closings are five characters long, so this is the index of their ")". The text from the
  // opening's "(" up to it, with "ln" behind, forms a complete line for exalin.
  const std::size_t closing = out_.size() - 5;
  const std::size_t at = out_.rfind(opening, closing);
  if (at == std::string::npos) return;
  const std::size_t paren = at + opening.size() - 1;
  const std::string line = concat({std::string_view(out_).substr(paren, closing - paren + 1), "ln"});
  const double factor = mode == 1 ? 0.95 : mode == 2 ? 0.8 : mode == 3 ? 0.76 : 1.0;
  i64 df = df_, idf = idf_, flag_width = 0, flag_read = 0;
  double width = 0;
  exalin(line, static_cast<double>(size_) * factor, df, idf, flag_width, flag_read, width);
  if (flag_read != 0) return;
  const std::string procedure = out_.substr(closing + 1);
  out_.resize(closing);
  // The number lands between string and procedure, so for a width of 12.34 ")kvm(" becomes ")
  // 12.34 kvm(", apart from padding. kvm uses the width it finds above the string; BIE, BDE, sqe
  // and roe pop it.
  emit(concat({") ", two_decimals(width), " ", procedure}));
}

// The width written right before `token` behind position `from`.
bool width_before(const std::string& s, std::string_view token, std::size_t from, double& value,
                  std::size_t& token_at) {
  token_at = s.find(token, from);
  if (token_at == std::string::npos) return false;
  // The token begins with a blank, so the characters back to the preceding blank are the number;
  // another blank directly in front means there is none.
  std::size_t b = token_at;
  while (b > 0 && s[b - 1] != ' ') --b;
  if (b == token_at) return false;
  value = std::atof(s.substr(b, token_at - b).c_str());
  return b >= 1 && s[b - 1] == ' ';
}

void Composer::patch_fraction(std::string_view kind) {
  const std::string placeholder = concat({" 0 0 ", kind, "("});
  const std::size_t at = out_.find(placeholder);
  if (at == std::string::npos) return;
  double numerator = 0, denominator = 0;
  std::size_t m = 0, e = 0;
  if (!width_before(out_, concat({" ", kind, "m("}), at, numerator, m) ||
      !width_before(out_, concat({" ", kind, "e("}), m, denominator, e))
    return;
  // The narrower part is shifted by half the difference to centre it: widths 10 and 30 replace the
  // first 0 by 10.00, which kv takes as its offset k1. Equal widths keep both zeros.
  const double half = std::fabs(numerator - denominator) / 2.0;
  if (numerator < denominator)
    out_.replace(at + 1, 1, two_decimals(half));
  else if (numerator > denominator)
    out_.replace(at + 3, 1, two_decimals(half));
}

void Composer::patch_limits(std::string_view kind) {
  const std::string placeholder = concat({" 0 0 ", kind, "("});
  const std::size_t at = out_.find(placeholder);
  if (at == std::string::npos) return;
  double upper_width = 0, lower_width = 0;
  std::size_t middle = 0, last = 0;
  const std::string middle_token = std::string(kind == "su" ? " sum(" : " inm(");
  const std::string last_token = std::string(kind == "su" ? " sue(" : " ine(");
  if (!width_before(out_, middle_token, at, upper_width, middle) ||
      !width_before(out_, last_token, middle, lower_width, last))
    return;
  // ") width sum(" : the upper limit ends at the ")" before the width.
  const std::size_t upper_end = out_.rfind(')', middle - 1);
  const std::size_t lower_end = out_.rfind(')', last - 1);
  const std::size_t upper_start = at + placeholder.size();
  const std::size_t lower_start = middle + middle_token.size();
  if (upper_end == std::string::npos || upper_end < upper_start || lower_end < lower_start) return;
  // Unlike kvm and kve, the prolog's sum, sue, inm and ine take no number, so the two widths are
  // removed here and their halves become the operands of su or in. Widths 20 and 30 give 10.00 and
  // 15.00.
  const std::string rebuilt = concat(
      {" ", two_decimals(upper_width / 2.0), " ", two_decimals(lower_width / 2.0), " ", kind, "(",
       std::string_view(out_).substr(upper_start, upper_end - upper_start), ")", middle_token.substr(1),
       std::string_view(out_).substr(lower_start, lower_end - lower_start), ")", last_token.substr(1),
       std::string_view(out_).substr(last + last_token.size())});
  out_.replace(at, std::string::npos, rebuilt);
}

void Composer::close_rotation() {
  // Rotation is held in a flag and not on the stack, so "#" and "$" do not end it; ^RO0 or the end
  // of the text does.
  emit(")roe(");
  write_width("ro(", 0);
  rotation_ = false;
}

// Closes the innermost open part. Two-part structures stay on the stack after their first closing
// under a second code: KV becomes MK, so the first "#" writes kvm with the numerator's width and
// the second writes kve, after which patch_fraction has both widths.
void Composer::close_top() {
  const i64 code = stack_.back();
  if (code < GR) {
    illegal(kCodes[static_cast<std::size_t>(2 * (code - 1))], kCodes[static_cast<std::size_t>(2 * code - 1)]);
    stack_.pop_back();
    return;
  }
  emit(closing_text(code));
  switch (code) {
    case BI: write_width(")BI(", 5); break;
    case BD: write_width(")BD(", 5); break;
    case SQ: write_width(")sq(", 5); roots_ = 0; break;
    case IN: write_width(" in(", 4); stack_.back() = MN; return;
    case KV: write_width(" kv(", 1); stack_.back() = MK; return;
    case SU: write_width(" su(", 4); stack_.back() = MS; return;
    case SK: write_width(" sk(", fraction_mode_); stack_.back() = KM; return;
    case DI: stack_.back() = DD; return;
    case SI: stack_.back() = IS; return;
    case MK: write_width("kvm(", 1); patch_fraction("kv"); --fractions_; break;
    case KM:
      write_width("skm(", fraction_mode_);
      patch_fraction("sk");
      --fractions_;
      fraction_mode_ = 2;
      break;
    case MS: write_width("sum(", 4); patch_limits("su"); limits_ = 0; break;
    case MN: write_width("inm(", 4); patch_limits("in"); limits_ = 0; break;
    default: break;
  }
  stack_.pop_back();
}

// The character behind "!" in the Greek font.
void Composer::greek_character() {
  // Nothing is pushed here, so the depth limits are one lower than in the GR case of code(), which
  // counts its own level.
  const i64 depth = static_cast<i64>(stack_.size());
  const i64 t = nesting(false);
  const std::string_view open = depth == t + 1 ? ")ig(" : depth > t + 1 ? ")sg(" : ")dg(";
  const std::string_view close = depth == t + 1 ? ")ige(" : depth > t + 1 ? ")sge(" : ")dge(";
  emit(open);
  const char c = next();
  if (c == '(' || c == ')' || c == '\\') {
    emit("\\");
    emit(std::string(1, c));
  } else if (c == 15) {
    std::string digits;
    bool bad = false;
    getoc(digits, text_, p_ - 1, bad);
    p_ = std::min(p_ + 3, n_ + 1);
    emit(bad ? std::string_view("\0", 1) : std::string_view(concat({"\\", digits})));
  } else {
    emit(std::string(1, c));
  }
  emit(close);
}

void Composer::code() {
  if (!more()) return;
  const char first = next();
  if (first == '_') {
    emit(underline_ ? ")ule(" : ")uls(");
    underline_ = !underline_;
    return;
  }
  if (first == '!' || first == '#' || first == '$' || first == '^') {
    emit(std::string(1, first));
    return;
  }
  const char second = more() ? next() : ' ';
  const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
  const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(second)));
  i64 code = 0;
  for (std::size_t k = 0; k + 1 < kCodes.size(); k += 2)
    if (kCodes[k] == a && kCodes[k + 1] == b) {
      code = static_cast<i64>(k / 2 + 1);
      break;
    }
  // Zero means no match. Codes above BD name inner states such as MK or IU, which are reached only
  // by replacing the top of the stack, so typing them is an error.
  if (code < 1 || code > BD) {
    illegal(a, b);
    return;
  }
  if (code <= RO) {
    std::string argument;
    for (int k = 0; k < 2 && p_ <= n_; ++k) argument += next();
    if (code == FS || code == FO || code == IF) {
      i64 pos = 1, value = 0;
      getint(argument, pos, value);
      if (error_pending()) {
        fail();
        return;
      }
      if (code == FS) {
        // The size is held at four times the number given: ^FS12 sets 48. WS shows the text so far
        // before rsFnt changes the font.
        size_ = 4 * value;
        emit(concat({")WS ", fmt_i(4 * value, 3), " rsFnt("}));
      } else if (code == FO) {
        df_ = value;
        emit(concat({")WS ", fmt_i(value, 2), " ndFnt("}));
      } else {
        idf_ = value;
        emit(concat({")WS ", fmt_i(value, 2), " niFnt("}));
      }
    } else if (code == CC || code == CU) {
      char base = argument.size() > 0 ? argument[0] : ' ';
      char accent = argument.size() > 1 ? argument[1] : ' ';
      // With a Greek base the two argument characters are "!" and the base, so the accent is read
      // as a third character.
      const bool greek = base == '!';
      if (greek) {
        base = accent;
        accent = more() ? next() : ' ';
      }
      const std::size_t k = kAccentLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(accent))));
      if (k == std::string_view::npos) {
        fail();
        return;
      }
      const std::string base_text = base == '(' || base == ')' || base == '\\'
                                        ? std::string{'\\', base} : std::string(1, base);
      const std::string_view ending = code == CC ? (greek ? ")CCg(" : ")CCL(") : (greek ? ")CCG(" : ")CCU(");
      // CC with base e and accent T gives )WS(e)SEP(\224)CCL(. The prolog's CCL takes both strings
      // and centres the accent on the base.
      emit(concat({")WS(", base_text, ")SEP(\\", kAccentCodes.substr(3 * k, 3), ending}));
    } else if (code == PS) {
      // Everything behind the code, its two argument characters included.
      const auto from = static_cast<std::size_t>(p_ - 1) - argument.size();
      const std::string_view rest = text_.substr(from, static_cast<std::size_t>(n_) - from);
      // The rest goes out unescaped as PostScript code, and " (" opens a new string so that the
      // parenthesis added behind the result still has a partner.
      emit(concat({")WS ", rest, " ("}));
      ended_ = true;
    } else {  // RO
      p_ -= static_cast<i64>(argument.size());
      i64 value = 0;
      const i64 before = p_;
      getint(text_, p_, value, n_);
      if (error_pending() || p_ == before) {
        output_line("Error at ^RO. Proceeding digits expected");
        fail();
        return;
      }
      if (value == 0) {
        if (rotation_) close_rotation();
      } else {
        emit(concat({")WS(", fmt_i(value, 4), ")ro("}));
        rotation_ = true;
      }
    }
    return;
  }
  if (code < GR) {
    emit(concat({")", kCodes.substr(static_cast<std::size_t>(2 * (code - 1)), 2), "("}));
    return;
  }
  if (static_cast<i64>(stack_.size()) >= kStackDepth) {
    fail();
    return;
  }
  // Pushed first, so depth below includes this code. The cases may then swap the top for a smaller
  // variant, which makes close_top write the matching closing.
  stack_.push_back(code);
  const i64 depth = static_cast<i64>(stack_.size());
  switch (code) {
    case GR: {
      const i64 t = nesting(false);
      if (depth == t + 2) { stack_.back() = IG; emit(")ig("); }
      else if (depth > t + 2) { stack_.back() = SG; emit(")sg("); }
      else emit(")dg(");
      break;
    }
    case DO:
      if (depth > nesting(false) + 1) { stack_.back() = ID; emit(")id("); } else emit(")do(");
      break;
    case UP:
      if (depth > nesting(false) + 1) { stack_.back() = IU; emit(")iu("); } else emit(")up(");
      break;
    case DI:
      if (depth > nesting(true) + 1) { stack_.back() = SI; emit(")si("); } else emit(")di(");
      break;
    case BI: emit(")BI("); break;
    case BD: emit(")BD("); break;
    case SQ: emit(")sq("); roots_ = 1; break;
    // The zeros are placeholders that patch_limits replaces once both limits are measured.
    case IN: emit(")WS 0 0 in("); limits_ = 1; break;
    case SU: emit(")WS 0 0 su("); limits_ = 1; break;
    case SK:
      emit(")WS 0 0 sk(");
      ++fractions_;
      fraction_mode_ = 2;
      break;
    case KV:
      ++fractions_;
      fraction_mode_ = 2;
      // The second open fraction uses the smaller sk procedures and mode 3, a factor of 0.76; it
      // continues as SK and closes as KM.
      if (fractions_ == 2) {
        stack_.back() = SK;
        fraction_mode_ = 3;
        emit(")WS 0 0 sk(");
      } else {
        if (fractions_ >= 3) output_line("Warning! You should not nestle more than two ^kv");
        // The prolog's kv takes two offsets and shows the string before it:
        // no further number may stand between them.
        emit(")WS 0 0 kv(");
      }
      break;
    default: break;
  }
}

i64 Composer::run(std::string& composed) {
  while (status_ == kCompositionOk && !ended_ && more()) {
    const char c = next();
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '"' || c == '&' || c == '\'' || (u >= 42 && u <= 58) || (u >= 60 && u <= 91) ||
        c == ']' || c == '_' || (u >= 97 && u <= 125)) {
      out_ += c;
    } else if (u >= 128) {
      c82oct(out_, u);
    } else if (c == '\r') {
      emit(")r(");
    } else if (c == '\f') {
    } else if (c == '(' || c == ')' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (c == '^') {
      code();
    } else if (c == '#' && !stack_.empty()) {
      // With no part open, "#" and "$" fall through to the last branch and are copied as plain
      // text.
      close_top();
    } else if (c == '$' && !stack_.empty()) {
      while (!stack_.empty() && status_ == kCompositionOk) close_top();
    } else if (c == '\t') {
      out_ += ' ';
    } else if (c == '\b') {
      if (!more()) break;
      // A digit sets the number of steps, otherwise it is 1: a backspace followed by 3 writes "3
      // BS", which moves back by 0.6 of the font size.
      const char d = text_[static_cast<std::size_t>(p_ - 1)];
      if (d >= '1' && d <= '9') {
        ++p_;
        emit(concat({")WS ", std::string(1, d), " BS("}));
      } else {
        emit(")WS 1 BS(");
      }
    } else if (c == '!' && more() && text_[static_cast<std::size_t>(p_ - 1)] != ' ') {
      greek_character();
    } else if (c == '!' && !more()) {
      break;
    } else if (c == 15) {
      std::string digits;
      bool bad = false;
      getoc(digits, text_, p_ - 1, bad);
      p_ = std::min(p_ + 3, n_ + 1);
      if (bad)
        out_ += '\0';
      else
        emit(concat({"\\", digits}));
    } else if (c == 1) {
      emit("\\231");
    } else {
      out_ += c;
    }
    if (static_cast<i64>(out_.size()) > kComposedCapacity) {
      output_line(" Index I out of range when processing TXTLIN: ");
      output_line(text_.substr(0, static_cast<std::size_t>(n_)));
      status_ = kCompositionFailed;
    }
  }
  if (status_ == kCompositionOk && rotation_) close_rotation();
  if (static_cast<i64>(out_.size()) > kComposedCapacity) {
    out_.resize(static_cast<std::size_t>(kComposedCapacity));
    status_ = kCompositionFailed;
  }
  composed = out_;
  return status_;
}

double query_size() {
  double a1[2] = {13.0, 0.0};
  double a2[2] = {0.0, 0.0};
  gsdrvr(11, a1, a2);
  return a2[0];
}

}  // namespace

void c82oct(std::string& composed, unsigned char c) {
  // Three digits are written for every code: 228 gives \344. A digit that follows in the text
  // therefore cannot be read as part of the code.
  composed += '\\';
  composed += static_cast<char>('0' + (c >> 6));
  composed += static_cast<char>('0' + ((c >> 3) & 7));
  composed += static_cast<char>('0' + (c & 7));
}

void getoc(std::string& digits, std::string_view text, i64 position, bool& bad) {
  digits.clear();
  bad = false;
  for (i64 k = 1; k <= 3; ++k) {
    // Positions past the end count as blanks and so as bad; digits still receives three
    // characters, and each bad one is reported.
    const auto at = static_cast<std::size_t>(position + k - 1);
    const char c = at < text.size() ? text[at] : ' ';
    digits += c;
    if (c < '0' || c > '9') {
      bad = true;
      unit_write_line(output_unit(), "Illegal code following Ctrl-O ==> Code IGNORED.");
    }
  }
}

void makps(std::string_view text, i64 length, std::string& composed, i64& status,
           i64& default_font, i64& index_font, i64& size) {
  // Clipping the length keeps Composer's reads inside the text when the caller passes too large a
  // number.
  Composer composer(text, std::min<i64>(length, static_cast<i64>(text.size())), default_font,
                    index_font, size);
  status = composer.run(composed);
}

void atops(std::string_view text, std::string& composed, double& width, i64& composed_length,
           i64& font, double size) {
  width = 0;
  composed_length = 0;
  const i64 used = lns(text);
  if (used == 0 || text[0] == '\0') {
    // composed_length stays 0 although composed holds a blank; gspsps takes that 0 as the sign to
    // write nothing.
    composed.assign(1, ' ');
    return;
  }
  i64 index_font = font;
  i64 rounded = std::lround(size);
  i64 status = kCompositionOk;
  makps(text, used, composed, status, font, index_font, rounded);
  composed_length = static_cast<i64>(composed.size());
  if (status != kCompositionOk) {
    st1err(1001, "ATOPS", "Illegal code in text string");
    return;
  }
  i64 df = font, idf = font, flag_width = 0, flag_read = 0;
  double measured = 0;
  exalin(concat({"(", composed, ")ln"}), size, df, idf, flag_width, flag_read, measured);
  width = measured * kPlotUnitsToCm;
}

void gsputc(std::string_view text, i64 n) {
  if (n <= 0) n = lenca(text);
  n = std::min<i64>(n, static_cast<i64>(text.size()));
  double a1[2] = {0.0, 0.0};
  double a2[2] = {0.0, 0.0};
  for (i64 i = 1; i <= n; ++i) {
    // The first character carries 1 and the following ones 0; the final call with -1 ends the
    // sequence and is made even for an empty text.
    a1[0] = i == 1 ? 1.0 : 0.0;
    a1[1] = static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]);
    gsdrvr(11, a1, a2);
  }
  a1[0] = -1.0;
  gsdrvr(11, a1, a2);
}

double pcllen(std::string_view text, double size) {
  double sum = 0;
  for (i64 k = 0; k < lenca(text); ++k) {
    const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
    if (c >= 1) sum += hptfm.of(c);
  }
  return 1.3888888888888888 * size * sum;
}

void atopcl(i64 mode, std::string& text, double size, double& width) {
  if (text.empty()) text.push_back('\0');
  i64 m = lenca(text);
  // A field without trailing blanks loses its last character to the NUL, so callers append a
  // blank: "AB " becomes AB and NUL, and m + 1 = 3 characters are sent.
  if (m == static_cast<i64>(text.size())) m -= 1;
  text[static_cast<std::size_t>(m)] = '\0';
  if (mode == 0) {
    width = 0;
    gsputc(text, m + 1);
  } else {
    width = pcllen(text, size);
  }
}

void gspsps(std::string_view text, i64 n) {
  const std::string_view head = text.substr(0, static_cast<std::size_t>(std::clamp<i64>(n, 0, static_cast<i64>(text.size()))));
  double dx = 0, dy = 0;
  gsrst(gcvpos.x, gcvpos.y, dx, dy);
  double a1[2] = {dx, 0.0};
  double a2[2] = {dy, 0.0};
  gsdrvr(3, a1, a2);
  const double size = query_size();
  if (postps.text_mode == 1) {
    std::string composed;
    double width = 0;
    i64 length = 0;
    // A copy, because atops takes the font by reference and an FO code would otherwise change the
    // current font for later texts.
    i64 font = gcfont.current_font;
    atops(head, composed, width, length, font, size);
    if (length != 0) gsputc(composed, length);
  } else if (postps.text_mode != 3 && postps.text_mode != 4) {
    // A field with room for the NUL that ends the text.
    std::string copy = concat({head, " "});
    double width = 0;
    atopcl(0, copy, size, width);
  }
}

void gspsls(std::string_view text, double& width, i64 n) {
  const std::string_view head = text.substr(0, static_cast<std::size_t>(std::clamp<i64>(n, 0, static_cast<i64>(text.size()))));
  // The result when the mode is 3 or 4. The other modes follow the same choice as gspsps, but
  // measure without sending any characters.
  width = 0;
  const double size = query_size();
  if (postps.text_mode == 1) {
    std::string composed;
    i64 length = 0;
    i64 font = gcfont.current_font;
    atops(head, composed, width, length, font, size);
  } else if (postps.text_mode != 3 && postps.text_mode != 4) {
    std::string copy = concat({head, " "});
    atopcl(1, copy, size, width);
  }
}

}  // namespace vn
