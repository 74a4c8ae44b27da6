/*
 * Describes the LaserJet fonts by number and produces the "SD" command that selects one. hpl4fo
 * does the work: it searches by name, returns a name, or loads widths and builds the definition.
 * The widths of one font at a time stay in hptfm, whose font word tells whether a reload is
 * needed. prepare_laserjet_font is a short way to the loading step alone.
 */
#include "plot/laserjet_fonts.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "plot/device_switch.hpp"
#include "plot/font_metrics_table.hpp"
#include "plot/postscript_format.hpp"

namespace vn {

HptfmBlock hptfm;

namespace {

struct LaserJetFont {
  std::string_view name;
  std::string_view tail;  // posture, stroke weight and typeface of "SD"
  std::string_view file;
};

// A font's number is its position here, counted from 1. The order must be kept: 21, 44, 45 and the
// limit 7 are used as numbers below, and find_font returns the first match, so "arial" gives 36
// and not "Arial Bold", 37.
constexpr std::array<LaserJetFont, kLaserJetFontCount> kFonts = {{
    {"Courier", ",5,0,6,0,7,4099", "9NB00064.DIG"},
    {"Courier Bold", ",5,0,6,3,7,4099", "9NB00061.DIG"},
    {"Courier Italic", ",5,1,6,0,7,4099", "9NB00062.DIG"},
    {"Courier Bold Italic", ",5,1,6,3,7,4099", "9NB00063.DIG"},
    {"Letter Gothic", ",5,0,6,0,7,4102", "9NB00071.DIG"},
    {"Letter Gothic Bold", ",5,0,6,3,7,4102", "9NB00069.DIG"},
    {"Letter Gothic Italic", ",5,1,6,0,7,4102", "9NB00070.DIG"},
    {"CG Times", ",5,0,6,0,7,4101", "9NB00086.DIG"},
    {"CG Times Bold", ",5,0,6,3,7,4101", "9NB00083.DIG"},
    {"CG Times Italic", ",5,1,6,0,7,4101", "9NB00084.DIG"},
    {"CG Times Bold Italic", ",5,1,6,3,7,4101", "9NB00085.DIG"},
    {"CG Omega", ",5,0,6,0,7,4113", "9NB00076.DIG"},
    {"CG Omega Bold", ",5,0,6,3,7,4113", "9NB00073.DIG"},
    {"CG Omega Italic", ",5,1,6,0,7,4113", "9NB00074.DIG"},
    {"CG Omega Bold Italic", ",5,1,6,3,7,4113", "9NB00075.DIG"},
    {"Clarendon Condensed", ",5,4,6,3,7,4140", "9NB00060.DIG"},
    {"Coronet", ",5,1,6,0,7,4116", "9NB00077.DIG"},
    {"Antique Olive", ",5,0,6,0,7,4168", "9NB00055.DIG"},
    {"Antique Olive Bold", ",5,0,6,3,7,4168", "9NB00053.DIG"},
    {"Antique Olive Italic", ",5,1,6,0,7,4168", "9NB00054.DIG"},
    {"Universe Medium", ",5,0,6,0,7,4148", "9NB00094.DIG"},
    {"Universe Bold", ",5,0,6,3,7,4148", "9NB00088.DIG"},
    {"Universe Medium Italic", ",5,1,6,0,7,4148", "9NB00092.DIG"},
    {"Universe Bold Italic", ",5,1,6,3,7,4148", "9NB00093.DIG"},
    {"Universe Medium Condensed", ",5,4,6,0,7,4148", "9NB00089.DIG"},
    {"Universe Bold Condensed", ",5,4,6,3,7,4148", "9NB00090.DIG"},
    {"Universe Medium Condensed Italic", ",5,5,6,0,7,4148", "9NB00087.DIG"},
    {"Universe Bold Condensed Italic", ",5,5,6,3,7,4148", "9NB00091.DIG"},
    {"Garamond Antiqua", ",5,0,6,0,7,4197", "9NB00068.DIG"},
    {"Garamond Halbfett", ",5,0,6,3,7,4197", "9NB00065.DIG"},
    {"Garamond Kursiv", ",5,1,6,0,7,4197", "9NB00066.DIG"},
    {"Garamond Kursiv Halbfett", ",5,1,6,3,7,4197", "9NB00067.DIG"},
    {"Marigold", ",5,0,6,0,7,4297", "9NB00072.DIG"},
    {"Albertus Medium", ",5,0,6,1,7,4362", "9NB00052.DIG"},
    {"Albertus Extra Bold", ",5,0,6,4,7,4362", "9NB00051.DIG"},
    {"Arial", ",5,0,6,0,7,16602", "9NB00059.DIG"},
    {"Arial Bold", ",5,0,6,3,7,16602", "9NB00056.DIG"},
    {"Arial Italic", ",5,1,6,0,7,16602", "9NB00057.DIG"},
    {"Arial Bold Italic", ",5,1,6,3,7,16602", "9NB00058.DIG"},
    {"Times New", ",5,0,6,0,7,16901", "9NB00082.DIG"},
    {"Times New Bold", ",5,0,6,3,7,16901", "9NB00079.DIG"},
    {"Times New Italic", ",5,1,6,0,7,16901", "9NB00080.DIG"},
    {"Times New Bold Italic", ",5,1,6,3,7,16901", "9NB00081.DIG"},
    {"Symbol", ",5,0,6,0,7,16686", "9NB00078.DIG"},
    {"Wingdings", ",5,0,6,0,7,31402", "9NB00095.DIG"},
}};

constexpr i64 kBuiltInFont = 21;
constexpr i64 kWidthRecordWords = 256;

// Symbol (44) and Wingdings (45) have symbol sets of their own; the other fonts share one.
std::string_view symbol_set(i64 font) {
  if (font == 44) return "621";
  if (font == 45) return "18540";
  return "405";
}

// Loads the widths of the font into hptfm; false when the error state was
// set (a width file that could not be opened or read).
bool load_widths(i64 font) {
  if (font == kBuiltInFont) {
    // The built-in table is in thousandths of the character size, so an entry of 500 becomes 0.5;
    // widths from a file are taken as they stand.
    for (std::size_t c = 0; c < 255; ++c) hptfm.width[c] = kUniverseMediumWidths[c] / 1000.0;
    return true;
  }
  // Marks the block as empty first, so that after a failed load no font is taken as loaded. hpl4fo
  // enters the number once the load has succeeded.
  hptfm.font = 0;
  const std::string name = fixed_width(
      concat({"VNPATH/fonts/", kFonts[static_cast<std::size_t>(font - 1)].file}), 80);
  unit_close(kLaserJetWidthUnit);
  mlopen(kLaserJetWidthUnit, name, "DIG", 110, 1, kWidthRecordWords);
  if (!unit_is_open(kLaserJetWidthUnit)) return false;
  // Read into a local array so that a short file cannot leave hptfm.width half replaced.
  double widths[255];
  std::FILE* f = unit_stream(kLaserJetWidthUnit);
  const bool complete = f != nullptr && std::fread(widths, sizeof(double), 255, f) == 255;
  // Closed before the result is tested, so the unit is free on both paths.
  unit_close(kLaserJetWidthUnit);
  if (!complete) {
    st1err(-1, "HPL4FO", "FILE SYSTEM ERROR");
    return false;
  }
  for (std::size_t c = 0; c < 255; ++c) hptfm.width[c] = widths[c];
  return true;
}

void find_font(i64& font, const std::string& text) {
  std::string wanted(trim_controls(text));
  // Both sides are put in capitals, so case does not matter: "times new bold" passes over font 40
  // and finds 41. If trimming leaves nothing, the first font matches.
  capson(wanted);
  for (i64 k = 1; k <= kLaserJetFontCount; ++k) {
    std::string candidate = fixed_width(kFonts[static_cast<std::size_t>(k - 1)].name, 48);
    capson(candidate);
    if (candidate.find(wanted) != std::string::npos) {
      font = k;
      return;
    }
  }
  font = -1;
}

}  // namespace

void hpl4fo(i64 mode, i64& font, double size, std::string& text) {
  // Handled before the blanking below, because in this mode text is the input.
  if (mode == 3) {
    find_font(font, text);
    return;
  }
  // Each early return from here on leaves text blank, which is how a caller sees that there is no
  // definition.
  std::fill(text.begin(), text.end(), ' ');
  if (font < 1 || font > kLaserJetFontCount) return;
  const LaserJetFont& entry = kFonts[static_cast<std::size_t>(font - 1)];
  if (mode == 0) {
    copy_to_width(text, entry.name);
    return;
  }
  // Repeated calls for the same font skip the loading and read no file.
  if (font != hptfm.font && !load_widths(font)) return;
  hptfm.font = font;
  if (mode == 2) return;
  // A height that cannot be written gives no font definition.
  if (!writable_real(40.0 * size)) {
    st2err(kNumberOutOfRange, "HPL4FO", "NUMBER OUT OF RANGE");
    return;
  }
  std::string height(16, ' ');
  i64 p = 1;
  wrirel(height, p, 5, 0, 40.0 * size);
  // With H for the height text, font 21 gives "SD1,405,2,1,4,H,5,0,6,0,7,4148;". Fonts 1 to 7, the
  // Courier and Letter Gothic faces, get fixed spacing (2,0) and the rest proportional (2,1).
  copy_to_width(text, concat({"SD1,", symbol_set(font), font <= 7 ? ",2,0" : ",2,1", ",4,",
                              trim_blanks(height.substr(0, static_cast<std::size_t>(p - 1))),
                              entry.tail, ";"}));
}

bool prepare_laserjet_font(i64 font) {
  std::string blank(1, ' ');
  i64 f = font;
  hpl4fo(2, f, 0.0, blank);
  // hpl4fo returns no status, so success is read from the block: a width file that failed to load
  // has left its font word at 0.
  return hptfm.font == font;
}

}  // namespace vn
