// The VERIDADE plot language (EXP files): its reader `pltexp`, the drawing
// elements that turn points, texts, arrows and fills into pictures, and
// the drawing state that the keywords set and the elements and the drawing
// layer read.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// --- Drawing state ------------------------------------------------------

// The current symbol, line type, font and colour.
struct ExintBlock {
  i64 symbol = 0;
  i64 file_start = 0;  // set to 2 at the start of every file drawn
  i64 line_type = 0;
  i64 font = 0;
  i64 colour = 0;
};
extern ExintBlock exint;

// The sizes of texts and symbols (plot centimetres) and the drawing scale.
struct ExsizeBlock {
  double char_height = 0.0;
  double line_spacing = 0.0;  // between the lines of a text
  double symbol_size = 0.0;
  double global_size = 0.0;  // the scale of the whole drawing
  double text_offset = 0.0;  // vertical, from the placement and the height
  i64 placement = 0;         // of texts: 0 bottom, 1 center, 2 top
};
extern ExsizeBlock exsize;

// The line-feed character of texts.
struct ExlfBlock {
  char lf = '\n';
};
extern ExlfBlock exlf;

// The current pen position in world coordinates.
struct ExcurrBlock {
  double x = 0.0;
  double y = 0.0;
};
extern ExcurrBlock excurr;

// The line being drawn.
struct LinetpBlock {
  i64 line_type = 1;            // line type number
  i64 last_spline_point = 1;    // index of the last pending spline point, 1 when none
  i64 pending_fill_points = 0;  // fill points not yet drawn
};
extern LinetpBlock linetp;

// The named strings: the two special characters ("^" and "~"), 50 names of
// 8 characters and 50 texts of 64 characters; `strngi` counts the STRING
// lines met in the current file.
inline constexpr int kNamedStrings = 50;
inline constexpr int kStringNameChars = 8;
inline constexpr int kStringTextChars = 64;
struct StrngsBlock {
  char special[2] = {'^', '~'};
  std::string names[kNamedStrings];
  std::string texts[kNamedStrings];
};
extern StrngsBlock strngs;
struct StrngiBlock {
  i64 count = 0;
};
extern StrngiBlock strngi;

// 1450 X values then 1450 Y values: the clip polygon of CLIPDEFINE and the
// pending spline and fill points (plot centimetres), numbered from 1.
inline constexpr int kVeridadePoints = 1450;
struct ZarrasBlock {
  RealBlock<kVeridadePoints> x;
  RealBlock<kVeridadePoints> y;
};
extern ZarrasBlock zarras;

// The clipping flag (`clpon`, in post_records.hpp) saved at the start of
// every file drawn.
struct SvclpBlock {
  i64 clip_on = 0;  // logical word
};
extern SvclpBlock svclp;

// The text anchor of the text elements, plot centimetres.
struct ExcucmBlock {
  double x = 0.0;
  double y = 0.0;
};
extern ExcucmBlock excucm;
// Arrow defaults, centimetres.
struct ArratrBlock {
  double head_width = 0.35;
  double head_length = 0.5;
  double shaft_width = 0.1;
};
extern ArratrBlock arratr;
// PAINT modes (logical words).
struct BlkpaiBlock {
  i64 inverse = 0;
  i64 opaque = 0;
};
extern BlkpaiBlock blkpai;

// --- Interpreter --------------------------------------------------------

// Reads EXP files. Mode 1 (QUICK_EXPERIMENTAL_PLOT) and 2
// (APPEND_EXPERIMENTAL_DATA) hold the file dialogue on `line` from `pos`
// and read the chosen prologues into the plot record; mode 3 draws every
// file of the workspace's EXP file list; mode 4 draws the label lines of
// the label chain whose first record is at `pos`. `w` is the DIRI
// workspace or one laid out like it.
void pltexp(i64 mode, std::string& line, i64& pos, Ws w);
// The name of the first file of the workspace's EXP file list; empty when
// no file is appended.
std::string first_appended_exp_file(Ws w);

// Gives the drawing state its defaults: global size, font, character height
// and colour.
void pldefl(double global_size, i64 font, double height, i64 colour);

// Adds numbers of the command line to `list` (list[0] .. list[20], ended by
// 0; `count` numbers in it) and scans the file on `file_unit`: mode 1 looks
// for prologue `count` (list[0] = 1 found, -1 not), mode 2 lists the
// DATASET lines when the first number is not positive.
void zrrlin(i64 out_unit, i64 file_unit, std::string& line, i64& pos, i64 mode, i64& count,
            i64* list, Ws w);
// Replaces the constant references (%NAME%) of the line.
void pltcfc(std::string& line, Ws w);
// Defines or redefines a constant from the rest of the line after `pos`.
void pltdfc(std::string_view line, i64& pos, Ws w);
// Writes the next generated label line from the label chain; `cursor` is
// the label-record location (negative at the start).
void qbgpl(i64& cursor, std::string& line, Ws w);
// Reads a hexadecimal number at `pos` (1-based) into `value`.
void gthexn(std::string_view text, i64& pos, i64& value);
// True when two reals are relatively equal (1e-5).
bool relzr(double a, double b);

// --- Drawing elements ---------------------------------------------------

// Draws one point (X, Y) as its GOC says; `line` is the point's line and
// `pos` (1-based, in and out) points just behind its numbers.
void doxyp(double x, double y, std::string& line, i64& pos, std::string_view default_goc);
// Draws the text of a point (its first `n` characters) at the text anchor;
// `virtual_anchor` anchors it at the pen.
void dopstr(std::string_view text, i64 n, bool virtual_anchor);
// Substitutes named strings and draws the text at the text anchor.
void dpstr(std::string_view text);
// Draws a text at the text anchor with the current font and height.
void dpstr2(std::string_view text);
// Draws a text with escape codes at (x, y), or as device text, and records it.
void dpexpr(std::string_view text, double x, double y, i64 font, double height);
// Draws the collected spline curve / fills the collected area.
void zbspln();
void zbsfil();
// The ARROW keyword: the line from `pos` (1-based) holds x1 y1 x2 y2 and
// the options.
void arrow(std::string_view line, i64& pos);
// The PAINT keyword: the fill specification from `pos` (1-based).
void pspain(std::string_view line, i64& pos);

}  // namespace vn
