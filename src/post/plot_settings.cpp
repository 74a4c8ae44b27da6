/*
 * Runs the dialogues that change plot settings and writes the accepted answers into the plot and
 * axis records of the post workspace and into the shared blocks zfarg and postps. Most routines
 * store an answer as soon as it passes its check, so an error at a later question leaves the
 * earlier answers in force. The device and font dialogues are tied together: the device name gives
 * a hardware-text class, and that class decides which font and size are offered or set. The colour
 * dialogue asks the current device what it can show before it picks prompts and names, so the
 * device must be selected first.
 */
#include "post/plot_settings.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "plot/plot.hpp"
#include "post/plot_defaults.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Questions asked again after a refused answer: enough for any user, and
// an end when the answers never come (a dialogue fed by a pipe).
constexpr int kMostAskings = 100;

// The answer buffers are padded with blanks to a fixed width, so they must be trimmed before an
// equality test such as a == "X" can hold.
std::string trimmed_upper(const std::string& answer) {
  return to_upper(trim_blanks(answer));
}

// Yes/no question with the flag's current value as default.
bool ask_flag(std::string_view prompt, std::string& line, i64& pos, i64& flag,
              std::string_view def) {
  // On an error the flag keeps its old value; otherwise any answer that yeschk does not take as
  // yes stores 0.
  std::string answer(24, ' ');
  gparcd(prompt, line, pos, 1, answer, def, filhlp);
  if (error_pending()) return false;
  flag = yeschk(trimmed_upper(answer)) ? 1 : 0;
  return true;
}

// A stored value other than 1 is shown as N.
std::string_view yes_no(i64 flag) { return flag == 1 ? "Y" : "N"; }

// These two give the help routines the signature that gparid calls; the prompt and the line are
// ignored because the lists do not depend on them.
void font_list_help(std::string_view, std::string&) { fnthlp(); }
void device_list_help(std::string_view, std::string&) { gdhelp(); }

// The device characteristics of the selected device (word 1 present, 6
// colours, 7 flags).
std::array<double, 8> characteristics() {
  // The word numbers count from 1 and the array from 0, so the colours are ch[5] and the flags
  // ch[6]. A word that gsdrvr does not fill reads as 0, except ch[7], which is set to 1 before the
  // call.
  std::array<double, 8> ch{};
  std::array<double, 8> spare{};
  ch[7] = 1.0;
  gsdrvr(7, ch.data(), spare.data());
  return ch;
}

// The device name, upper case, without its NUL end.
std::string device_name(i64 device) {
  // Callers take an empty result as the sign that the number belongs to no device.
  std::string name(40, ' ');
  gsdnam(device, name);
  return to_upper(library_name(name));
}

// The hardware-text class of a device name: the first test that matches.
i64 first_text_class(std::string_view name) {
  // The order of the tests matters: a name that holds both POSTSCRIPT and EMF is class 1 here, not
  // 4.
  if (name.find("POSTSCRIPT") != std::string_view::npos) return 1;
  if (name.find("HP-LASERJET III") != std::string_view::npos) return 2;
  if (name.find("MS-WINDOWS") != std::string_view::npos ||
      name.find("KELDO") != std::string_view::npos)
    return 3;
  if (name.find("EMF") != std::string_view::npos) return 4;
  return 0;
}

// The place of a name is data: its index from 0 is what SET_COLOR stores, so RED is 2. Inserting
// or reordering names would change the meaning of stored values.
constexpr std::array<std::string_view, 22> kColourNames = {
    "BACKGROUND", "FOREGROUND", "RED",       "GREEN",      "BLUE",       "YELLOW",
    "MAGENTA",    "CYAN",       "PURPLE",    "GOLD4",      "TURQUOISE4", "PINK",
    "GRAY",       "ORANGERED3", "MAROON",    "PLUM",       "SEAGREEN",   "OLIVEDRAB",
    "SIENNA",     "ORANGE1",    "CORAL1",    "USERDEF"};
// DOTTED fills indexes 7 to 21 so that this table is as long as the colour table and both can pass
// through the same lookup.
constexpr std::array<std::string_view, 22> kLineTypeNames = {
    "INVISIBLE", "NORMAL", "VERY_THICK", "THIN",   "THICK",  "VERY_THIN",
    "DASHED",    "DOTTED", "DOTTED",     "DOTTED", "DOTTED", "DOTTED",
    "DOTTED",    "DOTTED", "DOTTED",     "DOTTED", "DOTTED", "DOTTED",
    "DOTTED",    "DOTTED", "DOTTED",     "DOTTED"};

const std::array<std::string_view, 22>& colour_table(bool line_types) {
  return line_types ? kLineTypeNames : kColourNames;
}

// The flags arrive as a double and are rounded to an integer before the bit test; 2049, for
// example, has the 0x800 bit set and selects the line-type names.
bool shows_line_types(const std::array<double, 8>& ch) {
  return (std::lround(ch[6]) & 0x800) != 0;
}

// The index (position minus 1) of a name in the table: -1 none, below -1
// ambiguous.
i64 table_index(std::string_view name, const std::array<std::string_view, 22>& table) {
  // The name is expected in upper case, as the tables are; the callers convert it. An empty name
  // is answered with -1 without a search.
  const std::string word(trim_blanks(name));
  if (word.empty()) return -1;
  i64 found = -1;
  for (std::size_t k = 0; k < table.size(); ++k) {
    bool exact = false;
    if (!labbr(word, table[k], exact)) continue;
    // An exact match ends the search even when an earlier entry was already found as an
    // abbreviation.
    if (exact) return static_cast<i64>(k);
    // Two hits count as ambiguous only if their texts differ. If labbr accepts P for PURPLE (8)
    // and PINK (11) the result is -2, while an abbreviation of DOTTED hits 7 to 21 with equal
    // texts and stays at 7.
    if (found >= 0 && table[static_cast<std::size_t>(found)] != table[k]) return -2;
    if (found < 0) found = static_cast<i64>(k);
  }
  return found;
}

// Once SET_COLOR has run for the diffusion post-processor, the first three
// defaults are the foreground for every later SET_COLOR.
bool diffusion_colours_chosen = false;

// Serves both SET_COLOR entries; the owner decides between five questions and three. Each role in
// zfarg is written right after its question, so an error at the third question keeps the first two
// answers.
void colour_questions(std::string& line, i64& pos, i64 owner) {
  const std::array<double, 8> ch = characteristics();
  if (std::lround(ch[5]) < 2) {
    st2err(1234, "ZPAINT", "CURRENT PLOTDEVICE DOES NOT SUPPORT COLORS");
    return;
  }
  const bool line_types = shows_line_types(ch);
  const auto& table = colour_table(line_types);
  const bool diffusion = owner == 3 || owner == 5;
  static constexpr std::array<std::array<std::string_view, 5>, 4> kPrompts = {{
      {"Text and axis Color", "Invariant Equilibria Color", "Tie-line Color",
       "Color of all other Lines", "Default VERIDADE Color"},
      {"Text and axis Linetype", "Invariant Equil. Linetype", "Tie-line Linetype",
       "Linetype of all other Lines", "Default VERIDADE Linetype"},
      {"Text and axis Color", "Diagram Color", "VERIDADE Color", "", ""},
      {"Text and axis Linetype", "Diagram Linetype", "VERIDADE Linetype", "", ""},
  }};
  // Colour prompts have even rows and line-type prompts odd ones: diffusion on a line-type device
  // gives 2 + 1 = 3, the last row.
  const std::size_t group = (diffusion ? 2 : 0) + (line_types ? 1 : 0);
  const int questions = diffusion ? 3 : 5;
  // These are positions from 1, hence the def - 1 below: 3 offers RED from the colour table and
  // VERY_THICK from the line-type table.
  constexpr std::array<int, 5> kDefaults = {2, 3, 4, 2, 2};
  // The answers go to the roles in this order; the diffusion
  // post-processor's three (text, diagram, VERIDADE) fill the first three.
  static constexpr std::array<i64 ZfargBlock::*, 5> kAnswerRoles = {
      &ZfargBlock::text_and_axes, &ZfargBlock::invariants, &ZfargBlock::tie_lines,
      &ZfargBlock::other_lines, &ZfargBlock::veridade_default};
  // Set before the questions, so the first diffusion run already offers position 2 for all three.
  // The flag lives as long as the program and also affects later five-question runs.
  if (diffusion) diffusion_colours_chosen = true;
  std::array<i64, 5> answers{};
  for (int i = 0; i < questions; ++i) {
    const int def = diffusion_colours_chosen && i < 3 ? 2 : kDefaults[static_cast<std::size_t>(i)];
    bool stored = false;
    // A request for the list with ? and a refused answer each use up one asking.
    for (int asking = 0; asking < kMostAskings && !stored; ++asking) {
      std::string answer(10, ' ');
      gparcd(kPrompts[group][static_cast<std::size_t>(i)], line, pos, 1, answer,
             table[static_cast<std::size_t>(def - 1)], filhlp);
      if (error_pending()) return;
      const std::string word = trimmed_upper(answer);
      if (!word.empty() && word[0] == '?') {
        output_line(" LEGAL OPTIONS ARE: ");
        output_line("");
        for (std::string_view name : table) output_line(concat({"    ", name}));
        output_line("");
        continue;
      }
      // Tested before the table: a word starting with RGB is followed by three integers taken from
      // the rest of the line.
      if (word.rfind("RGB", 0) == 0) {
        i64 rgb[3] = {};
        for (i64& c : rgb) {
          // getint counts positions from 1 while pos counts from 0, hence the + 1 here and the - 1
          // when the number is accepted. After a failure the error is cleared and pos stays, so
          // the next component is tried from the same place.
          i64 at = pos + 1;
          getint(line, at, c);
          if (error_pending()) {
            reserr();
          } else {
            pos = at - 1;
          }
        }
        // RGB colours are stored as the negated packed value, names as their table index 0 to 21;
        // the sign tells the two kinds apart.
        answers[static_cast<std::size_t>(i)] = -makrgb(rgb[0], rgb[1], rgb[2]);
        stored = true;
        continue;
      }
      const i64 index = table_index(word, table);
      if (index >= 0) {
        answers[static_cast<std::size_t>(i)] = index;
        stored = true;
        continue;
      }
      // Reached for unknown (-1) and ambiguous (-2) names alike, so both get a second chance as an
      // RGB colour name; 0 from iqrgb means that it is none either.
      if (const i64 packed = iqrgb(word); packed != 0) {
        answers[static_cast<std::size_t>(i)] = -packed;
        stored = true;
        continue;
      }
      output_line(" NO SUCH OPTION, USE ?");
    }
    if (!stored) {
      st2err(1234, "ZPAINT", "NO COLOR GIVEN");
      return;
    }
    zfarg.*kAnswerRoles[static_cast<std::size_t>(i)] = answers[static_cast<std::size_t>(i)];
    // The third diffusion answer has just gone into tie_lines. Copying it to the two roles that
    // were not asked leaves no role with a colour from an earlier five-question run.
    if (questions == 3 && i == 2) {
      zfarg.other_lines = zfarg.tie_lines;
      zfarg.veridade_default = zfarg.tie_lines;
    }
  }
}

// Both the default device and the device of this plot record must be 22; only then do the commands
// below also write their VN_KELDO_ lines to the output unit.
bool front_end_plot(Ws post, i64 p) {
  return postck.default_device == 22 && post[p + plw::kDevice] == 22;
}

}  // namespace

// After a failed question the axis is unchanged, and after an unknown name it is 0. Callers must
// therefore look at error_pending before they use it as an index.
void pstgax(std::string& line, i64& pos, i64& axis) {
  std::string answer(24, ' ');
  gparc("AXIS (X, Y OR Z) :", line, pos, 1, answer, " ", filhlp);
  if (error_pending()) return;
  const std::string a = trimmed_upper(answer);
  axis = 0;
  if (a == "X") axis = 1;
  if (a == "Y") axis = 2;
  if (a == "Z") axis = 3;
  if (a == "X2") axis = 4;
  if (a == "Y2") axis = 5;
  if (axis == 0) st2err(3005, "PSTGAX", "NO SUCH AXIS");
}

// Here axis is the start of the axis record in the workspace, not the number 1 to 5 that pstgax
// returns.
void pstsat(std::string& line, i64& pos, i64 axis, Ws post) {
  const i64 old = post[axis + paw::kType];
  std::string answer(24, ' ');
  gparcd("AXIS TYPE ", line, pos, 1, answer, "LINEAR", filhlp);
  if (error_pending()) return;
  const std::string a = trimmed_upper(answer);
  i64 type = -1;
  // A leading Y means logarithmic. The tests below search inside the word and the last hit wins,
  // so LOGARITHMIC gives 1 and INVERSE gives 2.
  if (!a.empty() && a[0] == 'Y') type = 1;
  if (a.find("LIN") != std::string::npos) type = 0;
  if (a.find("LOG") != std::string::npos) type = 1;
  if (a.find("INV") != std::string::npos) type = 2;
  if (type < 0) {
    post[axis + paw::kType] = old;
    st2err(1000, "PSTSAT", "NO SUCH AXIS TYPE");
    return;
  }
  post[axis + paw::kType] = type;
}

void pstsss(std::string& line, i64& pos, i64& axis, i64& status, double& min, double& max) {
  // Automatic is set first, so a yes to automatic scaling needs no more than a return. Once manual
  // is chosen the status is 0 even if a limit question then fails, so the caller must check the
  // error as well.
  status = -1;
  pstgax(line, pos, axis);
  if (error_pending()) return;
  // X2 (4) becomes 1 and Y2 (5) becomes 2: the second axes are scaled through X and Y.
  if (axis > 3) axis -= 3;
  std::string answer(24, ' ');
  gparcd("AUTOMATIC SCALING  (Y OR N) ", line, pos, 1, answer, "N", filhlp);
  if (error_pending()) return;
  if (yeschk(trimmed_upper(answer))) return;
  status = 0;
  for (int pair = 0; pair < 2; ++pair) {
    gparr("MIN VALUE :", line, pos, min, 0.0, filhlp);
    if (error_pending()) return;
    gparr("MAX VALUE :", line, pos, max, 0.0, filhlp);
    if (error_pending()) return;
    // Equal limits are refused too: 5 and 5 bring the message on the first round, but are returned
    // on the second.
    if (min < max || pair == 1) return;
    st1err(3005, "LPOSTP", "MAX VALUE LESS THEN OR EQUAL TO MIN VALUE");
    // Without this the error just reported would still be pending and the check after the next
    // question would end the dialogue.
    reserr();
  }
}

// The longest tick marks, in units of the tick type.
constexpr double kLongestTicks = 5.0;

void pststt(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  // With no plot record nothing is asked and the command line is left unread.
  if (p <= 0) return;
  const double current = loadr(p + plw::kTicType, post);
  double value = current;
  // The factor scales the tick marks by the character size (negative:
  // inside the frame); beyond five character sizes a tick would cross the
  // labels and titles the frame leaves room for. An answer that is no
  // number or lies outside is told and asked once more at the prompt; a
  // second one ends the command, so that the lines after it are not read
  // as answers.
  const auto drawable = [](double t) { return t >= -kLongestTicks && t <= kLongestTicks; };
  if (!ask_real_within("TIC TYPE ", line, pos, value, current, filhlp, drawable,
                       {3008, "LPOSTP", "TIC TYPE MUST LIE FROM -5 TO 5"})) {
    return;
  }
  storr(p + plw::kTicType, post, value);
  // The front end is told only after the value was accepted and stored; the flush sends the line
  // out at once.
  if (front_end_plot(post, p)) {
    std::string text(40, ' ');
    i64 at = 1;
    wrinum(text, at, 6, 0, value);
    unit_write_line(output_unit(), concat({"VN_KELDO_SET_PLOT_TICK_TYPE ", trim_blanks(text)}));
    unit_flush(output_unit());
  }
}

void pstspx(std::string& line, i64& pos, const i64* records, Ws post) {
  i64 axis = 0;
  pstgax(line, pos, axis);
  if (error_pending()) return;
  // The caller's array needs five entries, because X2 and Y2 arrive as 4 and 5. An entry of 0 or
  // less means that the axis has no record, and the command ends quietly.
  const i64 a = records[axis - 1];
  if (a <= 0) return;
  std::string answer(24, ' ');
  // The default is the opposite of the present state: automatic prefix (1) offers N, while none
  // (0) and a fixed exponent (2) offer Y.
  gparcd("USE PREFIX SCALING ", line, pos, 1, answer, post[a + paw::kPrefix] == 1 ? "N" : "Y",
         filhlp);
  if (error_pending()) return;
  const std::string word = trimmed_upper(answer);
  double value = 0.0;
  i64 at = 1;
  getrel(word, at, value);
  // The answer counts as an exponent only when the whole word was read as a number. It is cut
  // towards zero: 3.7 stores 3 and -2.5 stores -2.
  if (!error_pending() && at > static_cast<i64>(word.size())) {
    post[a + paw::kPrefix] = 2;
    storr(a + paw::kPrefixExponent, post, std::trunc(value));
    return;
  }
  // A word such as Y fails as a number; that error is expected and must not reach the caller. The
  // exponent -999 written below marks that none is fixed.
  reserr();
  post[a + paw::kPrefix] = !word.empty() && word[0] == 'Y' ? 1 : 0;
  storr(a + paw::kPrefixExponent, post, -999.0);
}

void pstspo(std::string& line, i64& pos, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0) return;
  // The second argument is an offset within the plot record; the present flag is both the default
  // shown and the word overwritten.
  const auto ask = [&](std::string_view prompt, i64 word) {
    return ask_flag(prompt, line, pos, post[p + word], yes_no(post[p + word]));
  };
  if (!ask("PLOT HEADER ", plw::kHeader) || !ask("PLOT LOGO ", plw::kLogo)) return;
  // On the front-end device the three driver questions are still asked and stored; only their
  // prompts carry the remark.
  const bool front = post[p + plw::kDevice] == plw::kFrontEndDevice;
  const auto driver_prompt = [&](std::string_view text) {
    return front ? concat({trim_blanks(text), " (NOT SUPPORTED IN CURRENT PLOT DRIVER) "})
                 : std::string(text);
  };
  if (!ask(driver_prompt("PLOT FOOTER "), plw::kFooter) ||
      !ask(driver_prompt("WHITE-CONTOURED-PS-CHARS "), plw::kWhiteChars) ||
      !ask(driver_prompt("PLOT REMOTE EXPONENT(S) "), plw::kRemoteExponents))
    return;
  if (post[psth::kOwner] == 3) {
    if (!ask("PLOT CELL# ", plw::kCellNumber) ||
        !ask("PLOT-CONDITION STATUS ", plw::kConditionStatus))
      return;
  }
  i64 symbol_number = post[p + plw::kNodeSymbol];
  gparid("PLOT SYMBOLS AT NODE POINTS ", line, pos, symbol_number, symbol_number, filhlp);
  if (error_pending()) return;
  post[p + plw::kNodeSymbol] = symbol_number;
  double size = loadr(p + plw::kNodeSymbolSize, post);
  gparrd("SYMBOL SIZE ", line, pos, size, size, filhlp);
  if (error_pending()) return;
  storr(p + plw::kNodeSymbolSize, post, size);
  // These two defaults are a fixed Y, not the stored flag as in the questions above.
  if (post[psth::kOwner] == 1) {
    if (!ask_flag("WRITE CONDITIONS?", line, pos, post[p + plw::kWriteConditions], "Y") ||
        !ask_flag("WRITE DATABASE NAME?", line, pos, post[p + plw::kWriteDatabase], "Y"))
      return;
  }
  // Reached only when all the questions were answered, so an error on the way sends nothing to the
  // front end. Only the header flag and the symbol settings are passed on.
  if (front_end_plot(post, p)) {
    std::string text(40, ' ');
    i64 at = 1;
    wrinum(text, at, 6, 0, size);
    unit_write_line(output_unit(),
                    list_directed({"VN_KELDO_SET_PLOT_SHOW_HEADER", post[p + plw::kHeader]}));
    unit_flush(output_unit());
    unit_write_line(output_unit(), list_directed({"VN_KELDO_SET_PLOT_SYMBOL_AND_SIZE",
                                                  symbol_number, std::string(trim_blanks(text))}));
    unit_flush(output_unit());
  }
}

// The font changes before the size is asked, so an error at the size question leaves the new font,
// already loaded, with the old size.
void pstfnt(std::string& line, i64& pos, i64& font, double& size) {
  std::string name(48, ' ');
  gsfnam(font, name);
  logtofileandfirelogevent(output_unit(), concat({" CURRENT FONT: ", library_name(name)}));
  i64 chosen = font;
  for (int asking = 0;; ++asking) {
    gparid("SELECT FONTNUMBER ", line, pos, chosen, font, font_list_help);
    if (error_pending()) return;
    // The buffer still holds the name of the font before. Unless it is blanked, a number for which
    // gsfnam writes nothing would pass the test below.
    std::fill(name.begin(), name.end(), ' ');
    gsfnam(chosen, name);
    if (!library_name(name).empty()) break;
    if (asking + 1 >= kMostAskings) {
      st2err(1234, "PSTFNT", "NO SUCH FONT");
      return;
    }
  }
  font = chosen;
  logtofileandfirelogevent(output_unit(), concat({" NEW FONT: ", library_name(name)}));
  i64 status = 0;
  gsfont(font, status);
  // The size offered comes from finecs, not from the size passed in.
  double chosen_size = finecs(0.36, 0.44);
  gparrd("FONT SIZE ", line, pos, chosen_size, chosen_size, filhlp);
  if (error_pending()) return;
  size = chosen_size;
}

void pstfn2(std::string& line, i64& pos, i64& font, double& size) {
  pstfnt(line, pos, font, size);
  if (!error_pending()) gszetc(size);
}

// The parameter device keeps the old number until the last line, because the steps between compare
// it with the new choice and an early return must leave it unchanged.
void pstspf(std::string& line, i64& pos, i64& device, std::string& plot_file, i64& font,
            double& size) {
  logtofileandfirelogevent(output_unit(), concat({" CURRENT DEVICE: ", device_name(device)}));
  unit_flush(output_unit());
  i64 chosen = device;
  std::string name;
  for (int asking = 0;; ++asking) {
    if (asking >= kMostAskings) {
      st2err(1234, "PSTSPF", "THIS DEVICE CANNOT BE SELECTED");
      return;
    }
    gparid("GRAPHIC DEVICE NUMBER ", line, pos, chosen, device, device_list_help);
    if (error_pending()) return;
    name = device_name(chosen);
    if (name.empty()) continue;
    // Choosing the present device again ends the dialogue with its file, font and size as they
    // are. A device of 0 or less means none was selected yet.
    if (chosen == device && device > 0) return;
    postps.text_mode = first_text_class(name);
    // Hardware fonts were in use but the new device has no hardware text, so font 1 and a fresh
    // size replace them before the device is selected.
    if (postps.text_mode == 0 && postps.hardware_fonts == 1) {
      postps.hardware_fonts = 0;
      font = 1;
      i64 status = 0;
      gsfont(font, status);
      size = finecs(0.36, 0.44);
    }
    i64 status = 0;
    devsel(chosen, -1, status);
    // A device is accepted only if devsel succeeds and the device then reports itself present.
    if (status == 0 && characteristics()[0] != 0.0) break;
    logtofileandfirelogevent(output_unit(), concat({" CURRENT DEVICE: ", name}));
    logtofileandfirelogevent(output_unit(), "THIS DEVICE CANNOT BE SELECTED");
    // Moves past the rest of the line, so the next asking prompts instead of reading answers meant
    // for the refused device.
    pos = static_cast<i64>(line.size());
  }
  logtofileandfirelogevent(output_unit(), concat({" NEW DEVICE: ", name}));
  const std::string_view orientation =
      name.find("LANDSCAPE") != std::string::npos ? "Landscape" : "Portrait";
  // gdori is filled from 1 to 24 and padded with blanks, so that no letters of a longer earlier
  // word remain.
  for (i64 k = 1; k <= 24; ++k)
    gdori[k] = k <= static_cast<i64>(orientation.size()) ? orientation[static_cast<std::size_t>(k - 1)] : ' ';
  const i64 text_class = first_text_class(name);
  const bool emf = name.find("EMF") != std::string::npos;
  // Stays empty when there is nothing to choose: a KELDO device is class 3 but gets no question
  // and ends with text mode 0, and an EMF device gets text mode 4 unasked.
  std::string_view question;
  if (text_class == 1) question = "USE POSTSCRIPT FONTS ";
  if (text_class == 2) question = "USE PCL FONTS ";
  if (text_class == 3 && name.find("MS-WINDOWS") != std::string::npos)
    question = "USE HARD COPY FONTS ";
  if (!question.empty()) {
    std::string answer(16, ' ');
    gparcd(question, line, pos, 1, answer, "YES", filhlp);
    if (error_pending()) return;
    if (yeschk(trimmed_upper(answer))) {
      postps.text_mode = text_class;
      postps.hardware_fonts = 1;
      // The starting font is 9 for PostScript, 21 for PCL and 1 for Windows; pstfn2 offers it as
      // the default of the font question.
      font = text_class == 1 ? 9 : text_class == 2 ? 21 : 1;
      pstfn2(line, pos, font, size);
    } else {
      postps.text_mode = 0;
    }
  } else if (emf) {
    postps.text_mode = 4;
    postps.hardware_fonts = 1;
    font = 1;
    pstfn2(line, pos, font, size);
  } else {
    postps.text_mode = 0;
  }
  // A new device must not inherit the old plot file. It gets the file of the first pseudo-name
  // entry with its number, or SCREEN if there is none.
  if (chosen != device) {
    copy_to_width(plot_file, "SCREEN");
    for (i64 k = 1; k <= std::min<i64>(postck.pseudo_name_count, kPlotPseudoNames); ++k) {
      if (postci.device(k) == chosen) {
        copy_to_width(plot_file, trim_blanks(postcc.plot_file(k)));
        break;
      }
    }
  }
  device = chosen;
}

void pstgpf(std::string& line, i64& pos, std::string& default_file, i64 device, i64 font,
            double size, i64 text_class, std::string& plot_file, i64& out_device,
            i64& out_font, double& out_size, i64& out_class) {
  // All results start as the defaults, so a return at the plot file question still hands back a
  // complete set.
  copy_to_width(plot_file, default_file);
  out_device = device;
  out_font = font;
  out_size = size;
  out_class = text_class;
  std::string extension(8, ' ');
  gsfext(device, extension);
  const std::string ext = library_name(extension);
  if (pos >= 0 && pos < static_cast<i64>(line.size())) {
    const std::string rest(trim_blanks(std::string_view(line).substr(static_cast<std::size_t>(pos))));
    // The blank in front lets the search for " FILE" match at the start of the rest. With at most
    // five characters left, only a rest that begins with FILE passes, and an EMF device then
    // offers *.emf as the default name. Nothing is consumed here.
    const std::string padded = concat({" ", rest});
    if (rest.size() <= 5 &&
        (padded.find(" FILE") != std::string::npos || padded.find(" file") != std::string::npos) &&
        ext.rfind("emf", 0) == 0) {
      std::string name = fixed_width(concat({"*.", ext}), 256);
      fxdflt(name, ext);
      copy_to_width(default_file, trim_blanks(name));
    }
  }
  std::string answer(256, ' ');
  gparsd("PLOTFILE :", line, pos, 1, answer, trim_blanks(default_file), ext, 0, filhlp);
  if (error_pending()) return;
  const std::string given(trim_blanks(answer));
  if (given.empty()) {
    copy_to_width(plot_file, "SCREEN");
    return;
  }
  if (given.size() >= 6 && trim_blanks(default_file).rfind("SCREEN", 0) == 0)
    copy_to_width(default_file, "SCREEN");
  // The rest of the command line is thrown away, so no later question takes it for an answer.
  pos = 0;
  std::fill(line.begin(), line.end(), ' ');
  gbnwbf();
  copy_to_width(plot_file, default_file);
  bool pseudo = false;
  for (i64 k = 1; k <= std::min<i64>(postck.pseudo_name_count, kPlotPseudoNames); ++k) {
    const std::string pname = to_upper(trim_blanks(postcc.pseudo_name(k)));
    bool exact = false;
    // Empty entries are skipped; the first pseudo-name that the answer equals or abbreviates is
    // used and ends the search.
    if (pname.empty() || !labbr(to_upper(given), pname, exact)) continue;
    pseudo = true;
    // The pseudo-name belongs to the present device, so only the file changes; device, font, size
    // and class stay.
    if (postci.device(k) == device) {
      copy_to_width(plot_file, trim_blanks(postcc.plot_file(k)));
      break;
    }
    const std::string name = device_name(postci.device(k));
    if (name.empty()) {
      st2err(3003, "LPOSTP", " NO SUCH DEVICE");
      return;
    }
    copy_to_width(plot_file, trim_blanks(postcc.plot_file(k)));
    out_device = postci.device(k);
    const bool ps = name.find("POSTSCRIPT") != std::string::npos;
    if (ps && name.find("EMF") != std::string::npos)
      postps.text_mode = 4;
    else if (ps)
      postps.text_mode = 1;
    else if (name.find("HP-LASERJET III") != std::string::npos)
      postps.text_mode = 2;
    else if (name.find("MS-WINDOWS") != std::string::npos)
      postps.text_mode = 3;
    i64 status = 0;
    devsel(out_device, -1, status);
    bool font_chosen = false;
    if (postps.text_mode > 0) {
      out_class = postps.text_mode;
      // Indexed by text mode 1 to 4: mode 2 gives font 21, modes 3 and 4 give font 1.
      constexpr i64 kFonts[4] = {9, 21, 1, 1};
      out_font = kFonts[std::clamp<i64>(postps.text_mode, 1, 4) - 1];
      font_chosen = true;
    } else {
      out_class = 0;
      // No hardware text on this device, but hardware fonts are in use, so the font goes back to
      // 1. Otherwise the caller's font and size stand.
      if (postps.hardware_fonts != 0) {
        out_font = 1;
        font_chosen = true;
      }
    }
    if (font_chosen) {
      gsfont(out_font, status);
      out_size = finecs(0.36, 0.44);
    }
    break;
  }
  // A plain file name also becomes the default for the next plot; a pseudo-name does not.
  if (!pseudo) {
    copy_to_width(plot_file, given);
    copy_to_width(default_file, given);
  }
  const std::string file(trim_blanks(plot_file));
  // These names must not get an extension: GS in PostScript mode, a network path starting with two
  // backslashes, and SCREEN.
  const bool keep = (to_upper(file) == "GS" && postps.text_mode == 1) ||
                    file.rfind("\\\\", 0) == 0 || file.rfind("SCREEN", 0) == 0;
  if (!keep) {
    std::string gsname(out_device > 0 ? 8 : 8, ' ');
    // The extension is taken from out_device, because a pseudo-name may have switched the plot to
    // another device.
    gsfext(out_device, gsname);
    fxdflt(plot_file, library_name(gsname));
  }
}

void zfarga(std::string& line, i64& pos, Ws post) { colour_questions(line, pos, post[psth::kOwner]); }

// Owner 0 is neither 3 nor 5, which selects the five questions.
void zpaint(std::string& line, i64& pos) { colour_questions(line, pos, 0); }

// The device is asked at each call, so the same name can give different results: THICK is 4 on a
// line-type device, while BLUE is 4 on a colour device.
void zqcolr(std::string_view name, i64& index) {
  index = table_index(to_upper(trim_blanks(name)), colour_table(shows_line_types(characteristics())));
}

}  // namespace vn
