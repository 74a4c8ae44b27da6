#include "plot/stroke_fonts.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plot/character_state.hpp"
#include "plot/device_switch.hpp"
#include "plot/laserjet_fonts.hpp"
#include "plot/stroke_font_store.hpp"

namespace vn {

namespace {

constexpr i64 kRecordBytes = 512;
constexpr i64 kFileFonts = 10;
constexpr i64 kPostScriptFonts = 43;
constexpr i64 kLaserJetFonts = 45;
constexpr i64 kPostScriptNameWidth = 29;

struct StrokeFontName {
  std::string_view name;
  std::string_view file;
};

constexpr std::array<StrokeFontName, kFileFonts> kStrokeFonts = {{
    {"Cartographic Roman", ""},
    {"Bold Roman Script", "BROMNS.FON"},
    {"Bold Roman", "BROMAN.FON"},
    {"Bold Italic", "BITALS.FON"},
    {"Script", "SCRIPT.FON"},
    {"Bold Script", "BSCRPT.FON"},
    {"UNCIAL", "UNCIAL.FON"},
    {"Bold Greek", "BGREEK.FON"},
    {"Gothic English", "GOTHEN.FON"},
    {"Gothic Greek", "GOTHGR.FON"},
}};

constexpr std::array<std::string_view, kPostScriptFonts> kPostScriptNames = {
    "/AvantGarde-Book", "/AvantGarde-BookOblique", "/AvantGarde-Demi",
    "/AvantGarde-DemiOblique", "/Courier", "/Courier-Oblique", "/Courier-Bold",
    "/Courier-BoldOblique", "/Helvetica", "/Helvetica-Oblique", "/Helvetica-Bold",
    "/Helvetica-BoldOblique", "/LubalinGraph-Book", "/LubalinGraph-BookOblique",
    "/LubalinGraph-Demi", "/LubalinGraph-DemiOblique", "/NewCenturySchlbk-Roman",
    "/NewCenturySchlbk-Italic", "/NewCenturySchlbk-Bold", "/NewCenturySchlbk-BoldItalic",
    "/Souvenir-Light", "/Souvenir-LightItalic", "/Souvenir-Demi", "/Souvenir-DemiItalic",
    "/Times-Roman", "/Times-Italic", "/Times-Bold", "/Times-BoldItalic", "/Symbol",
    "/Helvetica-Narrow", "/Helvetica-Narrow-Bold", "/Helvetica-Narrow-Oblique",
    "/Helvetica-Narrow-BoldOblique", "/Bookman-Demi", "/Bookman-DemiItalic",
    "/Bookman-Light", "/Bookman-LightItalic", "/Palatino-Roman", "/Palatino-Bold",
    "/Palatino-Italic", "/Palatino-BoldItalic", "/ZapfChancery-MediumItalic",
    "/ZapfDingbats"};

std::int32_t little_endian_int(const unsigned char* p) {
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(u);
}

// Reads `bytes` bytes from the file on the font unit at the offset; false
// when the file ends before them.
bool read_bytes(i64 offset, unsigned char* out, i64 bytes) {
  std::FILE* f = unit_stream(kStrokeFontUnit);
  if (f == nullptr || std::fseek(f, offset, SEEK_SET) != 0) return false;
  return static_cast<i64>(std::fread(out, 1, static_cast<std::size_t>(bytes), f)) == bytes;
}

bool readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// The folder of the shared library that holds this code ("" when unknown).
std::string library_folder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&gsfont), &info) == 0 || info.dli_fname == nullptr) return "";
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The name under which the font file is opened. With an installation
// folder (VNPATH, or a VN..._HOME variable standing for it) its folder
// "fonts", or else its "data/fonts"; without one, "data/fonts" of the
// installation the library belongs to, then of the source tree it was built
// from. When no candidate can be read, the name in the installation folder's
// "fonts", so that the opening reports the file as missing there.
std::string font_file_name(std::string_view file) {
  std::string folder(4096, ' ');
  getvnp(folder);
  const std::string installation(trim_blanks(folder));
  std::vector<std::string> candidates;
  if (!installation.empty()) {
    candidates.push_back(concat({installation, "/fonts/", file}));
    candidates.push_back(concat({installation, "/data/fonts/", file}));
  } else {
    const std::string library = library_folder();
    if (!library.empty()) candidates.push_back(concat({library, "/", VN_SHARE_FROM_LIB, "/data/fonts/", file}));
    candidates.push_back(concat({VN_SOURCE_TREE, "/data/fonts/", file}));
  }
  for (const std::string& candidate : candidates)
    if (readable(candidate)) return candidate;
  return concat({"VNPATH/fonts/", file});
}

void refuse_font_file(std::string_view reason) {
  st2err(1, "GSFONT", concat({"BAD FONT FILE: ", reason, " ",
                              trim_blanks(mlopen_unit_info(kStrokeFontUnit).name)}));
}

// Reads the font file of `font` into slot s, which starts at stroke position
// `start`. Status as gsfont; the slot is not registered here. The whole file
// is checked before anything is stored, so a refused file leaves the store
// as it was.
i64 load_stroke_font(i64 font, i64 s) {
  const std::string name = font_file_name(kStrokeFonts[static_cast<std::size_t>(font - 1)].file);
  // Success is told by the unit, so that an error pending from before does
  // not pass for a failed opening.
  unit_close(kStrokeFontUnit);
  mlopen(kStrokeFontUnit, name, "FON", 110, 1, kRecordBytes / 8);
  if (!unit_is_open(kStrokeFontUnit)) return -2;
  struct Closer {
    ~Closer() { unit_close(kStrokeFontUnit); }
  } closer;
  unsigned char header[kRecordBytes];
  if (!read_bytes(0, header, kRecordBytes)) {
    refuse_font_file("SHORT HEADER");
    return -2;
  }
  // Counts are taken to 8 bytes before any arithmetic: a count word of
  // 2^31 - 1 must be refused, not overflow.
  const i64 n = little_endian_int(header);
  const i64 h = little_endian_int(header + 4);
  std::array<std::int32_t, 96> entries{};
  for (int k = 0; k < 96; ++k) entries[static_cast<std::size_t>(k)] = little_endian_int(header + 8 + 4 * k);
  const i64 start = gcfont.stroke_entry(s, 1);
  // Entry 1 shares its word with the end of the previous slot: it must be 1.
  if (n < 0 || h <= 0 || entries[0] != 1) {
    refuse_font_file("BAD HEADER");
    return -1;
  }
  for (const std::int32_t e : entries)
    if (static_cast<i64>(e) > n + 1) {
      refuse_font_file("INDEX BEYOND THE STROKES");
      return -1;
    }
  if (start < 1 || start + n - 1 > kStrokeAreaSize) {
    refuse_font_file("STROKES DO NOT FIT");
    return -1;
  }
  std::vector<unsigned char> strokes(static_cast<std::size_t>(n));
  if (n > 0 && !read_bytes(kRecordBytes, strokes.data(), n)) {
    refuse_font_file("SHORT STROKES");
    return -2;
  }
  gcfont.slot_height_unit(s) = static_cast<std::int32_t>(h);
  for (int k = 1; k <= 96; ++k) {
    const std::int32_t e = entries[static_cast<std::size_t>(k - 1)];
    gcfont.stroke_entry(s, k) = e > 0 ? static_cast<std::int32_t>(e + start - 1) : e;
  }
  std::memcpy(&gcfonc.width(s, 33), header + 392, 95);
  if (n > 0) std::memcpy(&gcfonc.stroke(start), strokes.data(), strokes.size());
  return 0;
}

void select_stroke_font(i64 font, i64& status) {
  if (font < 1 || font > kFontSlots) {
    status = -1;
    return;
  }
  i64 s = 0;
  for (i64 k = 1; k <= gcfont.slots_in_use; ++k)
    if (gcfont.slot_font(k) == font) {
      s = k;
      break;
    }
  if (s == 0) {
    // Only fonts with a file can be loaded, and only into a free slot.
    if (font > kFileFonts || gcfont.slots_in_use >= kFontSlots) {
      status = -1;
      return;
    }
    s = gcfont.slots_in_use + 1;
    status = load_stroke_font(font, s);
    if (status != 0) return;
    gcfont.slot_font(s) = static_cast<std::int32_t>(font);
    gcfont.slots_in_use = static_cast<std::int32_t>(s);
  }
  // Keep the character height: rescale the size factor by the ratio of the
  // height units, unless word 1 names no slot in use (after a hardware-text
  // mode left a font number there).
  const bool rescale = gcfont.current_font >= 1 && gcfont.current_font <= gcfont.slots_in_use;
  const double h0 = gschit();
  gcfont.current_font = static_cast<std::int32_t>(s);
  const double h1 = gschit();
  if (rescale) gccpar.size_factor = gccpar.size_factor * h0 / h1;
  status = 0;
}

void select_hardware_font(i64 font, i64& status) {
  i64 largest = 0;
  if (postps.text_mode == 1) {
    largest = kPostScriptFonts;
  } else if (postps.text_mode == 2) {
    largest = kLaserJetFonts;
  } else {
    double a1[2] = {15.0, 0.0};
    double a2[2] = {0.0, 0.0};
    gsdrvr(11, a1, a2);
    largest = std::lround(a2[0]);
  }
  if (font == 0 || std::abs(font) > largest) {
    status = -1;
    return;
  }
  if (postps.text_mode == 2 && !prepare_laserjet_font(std::abs(font))) {
    status = -2;
    return;
  }
  double a1[2] = {font < 0 ? 11.0 : 14.0, 0.0};
  double a2[2] = {static_cast<double>(font), 0.0};
  gsdrvr(11, a1, a2);
  gcfont.current_font = static_cast<std::int32_t>(font);
  status = 0;
}

}  // namespace

void gsfont(i64 font, i64& status) {
  if (postps.text_mode <= 0)
    select_stroke_font(font, status);
  else
    select_hardware_font(font, status);
}

void qpsfnt(i64 font, std::string& name) {
  std::fill(name.begin(), name.end(), ' ');
  if (font < 1 || font > kPostScriptFonts) return;
  copy_to_width(name, fixed_width(kPostScriptNames[static_cast<std::size_t>(font - 1)],
                                  kPostScriptNameWidth));
}

void qpsfn(std::string_view name, i64& font) {
  std::string wanted(trim_controls(fixed_width(name, 48)));
  if (wanted.empty()) {
    font = 1;
    return;
  }
  capson(wanted);
  for (i64 k = 1; k <= kPostScriptFonts; ++k) {
    std::string candidate(kPostScriptNames[static_cast<std::size_t>(k - 1)]);
    capson(candidate);
    if (candidate.find(wanted) != std::string::npos) {
      font = k;
      return;
    }
  }
  font = -1;
}

void gsfnam(i64 font, std::string& name) {
  if (name.empty()) return;
  const i64 mode = postps.text_mode;
  if (mode <= 0) {
    name[0] = '\0';
    if (font >= 1 && font <= kFileFonts)
      dscopy(kStrokeFonts[static_cast<std::size_t>(font - 1)].name, name);
    return;
  }
  if (mode == 1) {
    qpsfnt(font, name);
    name[0] = ' ';
  } else if (mode == 2) {
    hpl4fo(0, font, 0.0, name);
  }
  const auto used = static_cast<std::size_t>(lenca(name));
  if (used < name.size()) name[used] = '\0';
}

void fnthlp() {
  const i64 out = output_unit();
  unit_write_line(out, " ");
  unit_write_line(out, " AVAILABLE FONTS:");
  unit_write_line(out, "");
  if (postps.text_mode >= 3) return;
  std::string name(45, ' ');
  for (i64 font = 1;; ++font) {
    std::fill(name.begin(), name.end(), ' ');
    gsfnam(font, name);
    const std::string_view used = std::string_view(name).substr(0, static_cast<std::size_t>(lenca(name)));
    if (used.empty()) return;
    unit_write_line(out, concat({" FONT ", fmt_i(font, 2), " IS ", used}));
  }
}

void dggtfn() {}

}  // namespace vn
