// The drawing layer of the EXP (VERIDADE) interpreter: every move, draw,
// symbol and text of an EXP drawing passes through these operations, which
// drive the plotting library in plot centimetres and hand the same item, in
// world or normalised units and with the current drawing attributes, to the
// in-memory plot recorder `postgexp`. Blocks and FUNCTIONs are buffered and
// handed over as one recorder call.
//
// Tests watch the recorder's calls through `set_postgexp_observer`.
#pragma once

#include <string>
#include <string_view>

#include "plot/world_mapping.hpp"  // dscle and its inverse virt2world
#include "support/types.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// The in-memory plot recorder.

// Stores n drawing records as one primitive of the in-memory plot
// (rova3_post.hpp), merging points that coincide; n comes back reduced by
// the merged points. `text` holds n texts of `text_length` characters each,
// one after another (not NUL-terminated as a whole). Move flags are -1
// (move) or 0 (draw); the clip and normalised flags 1 or 0; text placement
// 0 bottom, 1 center, 2 top. Without an in-memory plot root it does nothing.
void postgexp(i64& n, const double* x, const double* y, const i64* move, const i64* symbol,
              i64 function_flag, const char* text, const i64* colour, const i64* line_type,
              const i64* font, const double* char_height, const double* symbol_size,
              const i64* clip, const i64* normalised, const i64* placement, i64 text_length);

// One recorder call as an observer sees it (the pointers live for the call).
struct PostgexpCall {
  i64 n;
  const double* x;
  const double* y;
  const i64* move;
  const i64* symbol;
  i64 function_flag;
  const char* text;
  const i64* colour;
  const i64* line_type;
  const i64* font;
  const double* char_height;
  const double* symbol_size;
  const i64* clip;
  const i64* normalised;
  const i64* placement;
  i64 text_length;
};
using PostgexpObserver = void (*)(const PostgexpCall& call);
// Every later `postgexp` call is also shown to `observer` (nullptr: none).
// Returns the observer it replaces.
PostgexpObserver set_postgexp_observer(PostgexpObserver observer);

// ---------------------------------------------------------------------------
// The layer's state.

// Records a block or FUNCTION buffer holds before it is handed over.
inline constexpr i64 kLayerBufferRecords = 50000;
// Characters of a buffered text and of the FUNCTION statement.
inline constexpr i64 kLayerTextChars = 80;

struct DrawingLayerState {
  bool absmov = true;  // false: positions are relative to the last recorded point
  bool ivirt = false;  // virtual coordinates
  bool inorm = false;  // normalised coordinates (recorded as such)
  double xp = 0, yp = 0;  // last recorded point
  bool first = false;  // nothing recorded since the reset or the block start
  bool lm = false;     // a move is pending
  bool lmb = false;    // outside buffers: the next draw records its start first
  bool lb = false;     // the last buffer was closed by a block end
  bool inblk = false;  // records are buffered
  i64 ifunp = 0;       // 1 while a FUNCTION is buffered
  i64 icount = 0;      // buffered records
  std::string funs;    // the FUNCTION statement (80 characters)
};
extern DrawingLayerState drawing_layer;

// ---------------------------------------------------------------------------
// Layer operations. x, y are plot coordinates (cm); with `given` non-zero
// (xw, yw) is the position recorded instead of the converted one.

// Pen move (gsmove), then a recorded move.
void p3zmov(double x, double y, i64 given, double xw, double yw);
// A recorded move only (a text anchor).
void p3zmv2(double x, double y, i64 given, double xw, double yw);
// Triangle-clipped line to (x, y), then a recorded draw.
void p3zdrw(double x, double y, i64 given, double xw, double yw);
// Records symbol n at the last point.
void p3zsym(i64 n);
// Records the text at the last point.
void p3ztxt(std::string_view text);
// Opens a block buffer; closes it and hands it over.
void p3zbst();
void p3zben();
// Opens a FUNCTION buffer with the statement text; hands it over.
void p3zfns(std::string_view statement);
void p3zfne();
// Coordinate modes: normalised, world, virtual; absolute and relative moves.
void p3znc();
void p3zwc();
void p3zvc();
void p3zacm();
void p3zrcm();
// Resets the layer before an in-memory plot is built.
void p3zini();
// Plot coordinates to fractions of the axis lengths, and to world values.
void nuscle(double x, double y, double& xn, double& yn);
void uscle(double x, double y, double& xu, double& yu);
// Draws the EXP files attached to the current diagram of the post
// workspace into the in-memory plot (through the front-end device).
void p3zmak(Ws post);

}  // namespace vn
