#include "support/inert_entries.hpp"

#include <cstdlib>

#include "support/outside_services.hpp"

// Last: the window system's macros (None, True, Status ...) reach no
// engine header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vn {

void die() {
  java_side_hooks.java_prepare_exit();
  std::exit(0);
}

void chkold(i64& /*fresh_definition*/, Ws, Ws, Ws) {}
void defsys(i64, std::string_view, Ws, Ws, Ws, Ws, i64) {}
void defdia(std::string& /*line*/, i64& /*pos*/, i64& /*diagram_kind*/, Ws, Ws, Ws) {}
void defplt(i64& /*first*/, i64& /*second*/, Ws, Ws, Ws) {}
void getval(std::string_view, double& /*value*/, i64, Ws, Ws) {}
void intcha(std::string& /*text*/, i64) {}
void getnel(std::span<std::string>, std::span<double>, i64& /*count*/, i64& /*unused*/,
            std::string_view, Ws, Ws, Ws) {}

void outch(std::string_view) {}
void siinch(std::string& /*text*/) {}
void em1nfh(std::string& /*reply*/, i64) {}
void em1br() {}
void em1(std::string& /*line*/, i64& /*length*/, i64, i64& /*key*/) {}
void em1g1c(std::string& /*line*/, i64& /*length*/, i64, i64& /*key*/) {}
void accini() {}
void accwrt(std::string_view) {}
void accend() {}

void sgxstv(i64, i64& value) { value = 0; }
i64 iqtsup() { return 0; }
void qmjbsvc() {}

}  // namespace vn

// Empty window-system functions, checked against Xlib's own prototypes.
// Every one returns at once with no result: no display, no font, no
// window, zero for every count and size.
extern "C" {

void qmjbsvc() {}

Status XAllocNamedColor(Display*, Colormap, const char*, XColor*, XColor*) { return 0; }
int XChangeWindowAttributes(Display*, Window, unsigned long, XSetWindowAttributes*) { return 0; }
int XClearWindow(Display*, Window) { return 0; }
int XCloseDisplay(Display*) { return 0; }
int XCopyArea(Display*, Drawable, Drawable, GC, int, int, unsigned int, unsigned int, int, int) {
  return 0;
}
GC XCreateGC(Display*, Drawable, unsigned long, XGCValues*) { return nullptr; }
Pixmap XCreatePixmap(Display*, Drawable, unsigned int, unsigned int, unsigned int) { return 0; }
Window XCreateSimpleWindow(Display*, Window, int, int, unsigned int, unsigned int, unsigned int,
                           unsigned long, unsigned long) {
  return 0;
}
char* XDisplayName(const char*) { return nullptr; }
int XDrawLine(Display*, Drawable, GC, int, int, int, int) { return 0; }
int XDrawString(Display*, Drawable, GC, int, int, const char*, int) { return 0; }
int XFillRectangle(Display*, Drawable, GC, int, int, unsigned int, unsigned int) { return 0; }
int XFlush(Display*) { return 0; }
int XFree(void*) { return 0; }
int XFreeFont(Display*, XFontStruct*) { return 0; }
int XFreeGC(Display*, GC) { return 0; }
int XFreePixmap(Display*, Pixmap) { return 0; }
XVisualInfo* XGetVisualInfo(Display*, long, XVisualInfo*, int*) { return nullptr; }
Status XGetWindowAttributes(Display*, Window, XWindowAttributes*) { return 0; }
XFontStruct* XLoadQueryFont(Display*, const char*) { return nullptr; }
int XMapRaised(Display*, Window) { return 0; }
int XMapWindow(Display*, Window) { return 0; }
int XNextEvent(Display*, XEvent*) { return 0; }
Display* XOpenDisplay(const char*) { return nullptr; }
XFontStruct* XQueryFont(Display*, XID) { return nullptr; }
int XSetBackground(Display*, GC, unsigned long) { return 0; }
int XSetFont(Display*, GC, Font) { return 0; }
int XSetForeground(Display*, GC, unsigned long) { return 0; }
int XSetFunction(Display*, GC, int) { return 0; }
int XSetLineAttributes(Display*, GC, unsigned int, int, int, int) { return 0; }
int XSetStandardProperties(Display*, Window, const char*, const char*, Pixmap, char**, int,
                           XSizeHints*) {
  return 0;
}
int XSetState(Display*, GC, unsigned long, unsigned long, int, unsigned long) { return 0; }
int XSetWindowBackgroundPixmap(Display*, Window, Pixmap) { return 0; }
int XSync(Display*, Bool) { return 0; }
int XTextWidth(XFontStruct*, const char*, int) { return 0; }
int XUnloadFont(Display*, Font) { return 0; }

// Function forms of the screen queries.
int XDefaultScreen(Display*) { return 0; }
Screen* XDefaultScreenOfDisplay(Display*) { return nullptr; }
int XDisplayWidth(Display*, int) { return 0; }
int XDisplayHeight(Display*, int) { return 0; }
int XDisplayWidthMM(Display*, int) { return 0; }
int XDisplayHeightMM(Display*, int) { return 0; }
Window XRootWindow(Display*, int) { return 0; }
int XDefaultDepth(Display*, int) { return 0; }
unsigned long XBlackPixel(Display*, int) { return 0; }
unsigned long XWhitePixel(Display*, int) { return 0; }
Colormap XDefaultColormap(Display*, int) { return 0; }
}
