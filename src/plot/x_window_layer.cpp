#include "plot/x_window_layer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vn {

Display* display = nullptr;
int screen = 0;
Screen* scr = nullptr;
Window win = 0;
Pixmap bpixmap = 0;
GC gc = nullptr;
XFontStruct* font_info = nullptr;
GC colors[kWindowColourSlots] = {};
const char* const cnames[kWindowColourSlots] = {
    "white",  "black",      "Red",  "Green", "Blue",       "Yellow", "Magenta",
    "Cyan",   "Purple",     "Gold4", "Turquoise4", "Pink", "gray",   "OrangeRed3",
    "maroon", "plum",       "SeaGreen", "OliveDrab", "Sienna", "Orange1", "coral1"};
bool HasColor = false;
int colNr = 0;
int width = 0, pheight = 0;
int wheight = 0;
int nppcmx = 0, nppcmy = 0;
int display_width = 0, display_height = 0, display_depth = 0;
unsigned long ocolors[8] = {};
int x = 0, y = 0;
unsigned int border_width = 4;
const char* const window_name = "Vantrel";
const char* const icon_name = "VN plot";
XSizeHints size_hints = {};

namespace {

// Width and height over height of the 29.6 cm by 21 cm page.
constexpr double kPageWidth = 29.6;
constexpr double kPageHeight = 21.0;
constexpr double kPageAspect = 1.4095238095238096;

void cannot_connect(const char* name) {
  // The library's own XDisplayName gives no text; the name asked for is
  // then shown as it is.
  const char* shown = XDisplayName(name);
  if (shown == nullptr) shown = name != nullptr ? name : "";
  std::fprintf(stderr, "Vantrel: cannot connect to X server %s\n", shown);
}

void no_pixmap() { std::fputs("Vantrel: not enough memory to create X pixmap\n", stderr); }

void set_standard_properties() {
  size_hints.x = x;
  size_hints.y = y;
  size_hints.width = width;
  size_hints.height = pheight;
  size_hints.min_width = 300;
  size_hints.min_height = 200;
  size_hints.flags = PPosition | PSize | PMinSize;
  XSetStandardProperties(display, win, window_name, icon_name, 0, nullptr, 0, &size_hints);
}

// The font and main context of the window, made anew; those made before
// are freed first.
int new_font_and_context() {
  if (gc != nullptr) XFreeGC(display, gc);
  gc = nullptr;
  if (font_info != nullptr) XFreeFont(display, font_info);
  font_info = nullptr;
  if (load_font(&font_info) != 0) return -12;
  getGC(win, &gc, font_info);
  XSetWindowBackgroundPixmap(display, win, bpixmap);
  return 0;
}

void fill_pixmap_white() {
  XSetForeground(display, gc, XWhitePixel(display, screen));
  XFillRectangle(display, bpixmap, gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(pheight));
  XSetForeground(display, gc, XBlackPixel(display, screen));
}

// Creates the backing pixmap of the window with the given depth; false
// (with the message) when the server has no room for it.
bool create_pixmap(int depth) {
  bpixmap = XCreatePixmap(display, win, static_cast<unsigned>(width),
                          static_cast<unsigned>(pheight), static_cast<unsigned>(depth));
  if (bpixmap == 0) no_pixmap();
  return bpixmap != 0;
}

// Prepares the window and its pixmap for drawing: properties, font and
// graphics context, a white page. 0, or -12 without a font.
int prepare_for_drawing() {
  set_standard_properties();
  if (new_font_and_context() != 0) return -12;
  fill_pixmap_white();
  return 0;
}

void free_colour_contexts() {
  for (GC& context : colors) {
    if (context != nullptr) XFreeGC(display, context);
    context = nullptr;
  }
}

// A pixel coordinate, truncated toward zero; values far outside any
// window are held inside the range of int.
int pixel(double v) { return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)); }

// Line attributes of the pens: width, style, cap and join.
struct PenLine {
  unsigned int width;
  int style, cap, join;
};

PenLine pen_line(int pen) {
  switch (pen) {
    case 1: return {0, LineSolid, CapRound, JoinRound};
    case 3: return {3, LineSolid, CapButt, JoinMiter};
    case 4: return {1, LineOnOffDash, CapRound, JoinRound};
    case 5: return {2, LineSolid, CapRound, JoinRound};
    case 6: return {1, LineSolid, CapButt, JoinMiter};
    case 7: return {1, LineDoubleDash, CapRound, JoinRound};
    case 8: return {1, LineOnOffDash, CapRound, JoinRound};
    default: return {1, LineSolid, CapRound, JoinRound};
  }
}

void select_pen(int pen) {
  if (display != nullptr && gc != nullptr) {
    const PenLine line = pen_line(pen);
    XSetLineAttributes(display, gc, line.width, line.style, line.cap, line.join);
  }
  colNr = pen - 1;
}

}  // namespace

int xinitdpy(const char* name) {
  if (display == nullptr) {
    display = XOpenDisplay(name);
    if (display == nullptr) {
      cannot_connect(name);
      return -10;
    }
  }
  xhascol();
  screen = XDefaultScreen(display);
  scr = XDefaultScreenOfDisplay(display);
  display_width = XDisplayWidth(display, screen);
  display_height = XDisplayHeight(display, screen);
  const int width_mm = XDisplayWidthMM(display, screen);
  const int height_mm = XDisplayHeightMM(display, screen);
  const Window root = XRootWindow(display, screen);
  const int depth = XDefaultDepth(display, screen);
  const unsigned long black = XBlackPixel(display, screen);
  const unsigned long white = XWhitePixel(display, screen);
  ocolors[0] = black;
  ocolors[7] = white;

  nppcmx = width_mm > 0 ? 10 * (display_width / width_mm) : 0;
  nppcmy = height_mm > 0 ? 10 * (display_height / height_mm) : 0;
  width = static_cast<int>(kPageWidth * nppcmx);
  pheight = static_cast<int>(kPageHeight * nppcmy);
  if (display_width / 2 < width) {
    width = display_width / 2;
    pheight = display_height / 2;
    nppcmx = static_cast<int>(width / kPageWidth);
    nppcmy = static_cast<int>(pheight / kPageHeight);
  }
  if (pheight > 0 && static_cast<double>(width) / pheight > kPageAspect) {
    width = static_cast<int>(kPageAspect * pheight);
    nppcmx = static_cast<int>(width / kPageWidth);
  } else {
    pheight = static_cast<int>(width / kPageAspect);
    nppcmy = static_cast<int>(pheight / kPageHeight);
  }

  win = XCreateSimpleWindow(display, root, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(pheight), border_width, black, white);
  XSetWindowAttributes attributes{};
  attributes.bit_gravity = SouthWestGravity;
  attributes.backing_store = WhenMapped;
  attributes.save_under = True;
  attributes.event_mask = ExposureMask;
  XChangeWindowAttributes(display, win, CWBitGravity | CWBackingStore | CWSaveUnder | CWEventMask,
                          &attributes);
  if (bpixmap == 0 && !create_pixmap(depth)) return -11;
  if (prepare_for_drawing() != 0) return -12;
  XMapWindow(display, win);
  XFlush(display);
  XEvent first_exposure;
  XNextEvent(display, &first_exposure);
  XSync(display, False);
  return 0;
}

int xhascol() {
  if (display == nullptr) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      cannot_connect(nullptr);
      return -1;
    }
  }
  screen = XDefaultScreen(display);
  XVisualInfo wanted{};
  wanted.screen = screen;
  int count = 0;
  XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &wanted, &count);
  const int visual_class = visuals != nullptr && count > 0 ? visuals[0].c_class : 0;
  if (visuals != nullptr) XFree(visuals);
  HasColor = visual_class > 1;
  if (HasColor) {
    // Contexts of an earlier query on this display are replaced.
    free_colour_contexts();
    const Colormap colormap = XDefaultColormap(display, screen);
    const Window root = XRootWindow(display, screen);
    for (int slot = 0; slot < kWindowColourSlots; ++slot) {
      XColor shown{}, exact{};
      XAllocNamedColor(display, colormap, cnames[slot], &shown, &exact);
      colors[slot] = XCreateGC(display, root, 0, nullptr);
      XSetForeground(display, colors[slot], shown.pixel);
    }
  }
  display_depth = XDefaultDepth(display, screen);
  return visual_class;
}

int xclwnd() {
  if (display == nullptr) return -10;
  XClearWindow(display, win);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, win, &attributes);
  width = attributes.width;
  pheight = attributes.height;
  if (bpixmap != 0) {
    XFreePixmap(display, bpixmap);
    if (!create_pixmap(XDefaultDepth(display, screen))) return -11;
  }
  if (prepare_for_drawing() != 0) return -12;
  XGetWindowAttributes(display, win, &attributes);
  wheight = attributes.height;
  XMapRaised(display, win);
  return 0;
}

void xgetdat(i64& window_width, i64& window_height) {
  window_width = 0;
  window_height = 0;
  if (display == nullptr) return;
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, win, &attributes);
  window_width = attributes.width;
  window_height = attributes.height;
}

void xdrwl(double x1, double y1, double x2, double y2) {
  if (display == nullptr || bpixmap == 0) return;
  GC context = HasColor && colors[colNr] != nullptr ? colors[colNr] : gc;
  if (context == nullptr) return;
  XDrawLine(display, bpixmap, context, pixel(x1 * nppcmx), pixel(wheight - y1 * nppcmy),
            pixel(x2 * nppcmx), pixel(wheight - y2 * nppcmy));
}

void xdlsync() {
  if (display == nullptr) return;
  XSync(display, False);
  do_flush();
}

void xenddsp() {
  if (display == nullptr) return;
  // XFreeFont unloads the font and also frees what the client kept of it.
  if (font_info != nullptr) XFreeFont(display, font_info);
  if (gc != nullptr) XFreeGC(display, gc);
  free_colour_contexts();
  XCloseDisplay(display);
  font_info = nullptr;
  gc = nullptr;
  display = nullptr;
  bpixmap = 0;
}

void xline1() { select_pen(1); }
void xline2() { select_pen(2); }
void xline3() { select_pen(3); }
void xline4() { select_pen(4); }
void xline5() { select_pen(5); }
void xline6() { select_pen(6); }
void xline7() { select_pen(7); }
void xline8() { select_pen(8); }
void xline9() { select_pen(9); }
void xline10() { select_pen(10); }
void xline11() { select_pen(11); }
void xline12() { select_pen(12); }
void xline13() { select_pen(13); }
void xline14() { select_pen(14); }
void xline15() { select_pen(15); }
void xline16() { select_pen(16); }
void xline17() { select_pen(17); }
void xline18() { select_pen(18); }
void xline19() { select_pen(19); }
void xline20() { select_pen(20); }
void xline21() { select_pen(21); }

void getGC(Window window, GC* context, XFontStruct* font) {
  *context = XCreateGC(display, window, 0, nullptr);
  if (*context == nullptr) return;
  if (font != nullptr) XSetFont(display, *context, font->fid);
  XSetForeground(display, *context, XBlackPixel(display, screen));
  XSetBackground(display, *context, XWhitePixel(display, screen));
  XSetLineAttributes(display, *context, 1, LineSolid, CapRound, JoinRound);
}

int load_font(XFontStruct** font) {
  *font = XLoadQueryFont(display, "9x15");
  if (*font == nullptr) *font = XLoadQueryFont(display, "fixed");
  if (*font == nullptr) {
    // The engine lives in someone else's process: the plot fails, the
    // process goes on.
    std::fputs(" Panic! Vantrel: Cannot open fixed font\n", stderr);
    return -1;
  }
  return 0;
}

void do_flush() {
  if (display == nullptr || gc == nullptr) return;
  XSetFunction(display, gc, GXcopy);
  XCopyArea(display, bpixmap, win, gc, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(pheight), 0, 0);
  XFlush(display);
}

void place_text(Window window, GC context, XFontStruct* font, unsigned int window_width,
                unsigned int window_height) {
  if (display == nullptr || font == nullptr) return;
  auto centred = [&](const char* text, int at_y) {
    const int length = static_cast<int>(std::strlen(text));
    const int text_width = XTextWidth(font, text, length);
    XDrawString(display, window, context, (static_cast<int>(window_width) - text_width) / 2, at_y,
                text, length);
  };
  const int w = static_cast<int>(window_width);
  const int h = static_cast<int>(window_height);
  centred("Hi! I'm a window, who are you?", 20);
  centred("To terminate program; Press any key", h - 35);
  centred("or button while in this window.", h - 15);

  const int line_height = font->ascent + font->descent;
  const int x0 = w / 4;
  int y0 = h / 2 - line_height - font->max_bounds.descent;
  auto line = [&](const char* text) {
    XDrawString(display, window, context, x0, y0, text, static_cast<int>(std::strlen(text)));
    y0 += line_height;
  };
  char text[64];
  line("Screen Dimensions:");
  std::snprintf(text, sizeof text, " Height - %d pixels", XDisplayHeight(display, screen));
  line(text);
  std::snprintf(text, sizeof text, " Width  - %d pixels", XDisplayWidth(display, screen));
  line(text);
  std::snprintf(text, sizeof text, " Depth  - %d plane(s)", XDefaultDepth(display, screen));
  line(text);
}

}  // namespace vn
