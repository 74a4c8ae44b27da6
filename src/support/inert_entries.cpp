#include "support/inert_entries.hpp"

#include <cstdlib>

#include "support/outside_services.hpp"

namespace vn {

void die() {
  java_prepare_exit();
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

extern "C" {

void qmjbsvc() {}

int XAllocNamedColor(void*, unsigned long, const char*, void*, void*) { return 0; }
int XChangeWindowAttributes(void*, unsigned long, unsigned long, void*) { return 0; }
int XClearWindow(void*, unsigned long) { return 0; }
int XCloseDisplay(void*) { return 0; }
int XCopyArea(void*, unsigned long, unsigned long, void*, int, int, unsigned int, unsigned int,
              int, int) {
  return 0;
}
void* XCreateGC(void*, unsigned long, unsigned long, void*) { return nullptr; }
unsigned long XCreatePixmap(void*, unsigned long, unsigned int, unsigned int, unsigned int) {
  return 0;
}
unsigned long XCreateSimpleWindow(void*, unsigned long, int, int, unsigned int, unsigned int,
                                  unsigned int, unsigned long, unsigned long) {
  return 0;
}
char* XDisplayName(const char*) { return nullptr; }
int XDrawLine(void*, unsigned long, void*, int, int, int, int) { return 0; }
int XDrawString(void*, unsigned long, void*, int, int, const char*, int) { return 0; }
int XFillRectangle(void*, unsigned long, void*, int, int, unsigned int, unsigned int) {
  return 0;
}
int XFlush(void*) { return 0; }
int XFreeGC(void*, void*) { return 0; }
int XFreePixmap(void*, unsigned long) { return 0; }
void* XGetVisualInfo(void*, long, void*, int*) { return nullptr; }
int XGetWindowAttributes(void*, unsigned long, void*) { return 0; }
void* XLoadQueryFont(void*, const char*) { return nullptr; }
int XMapRaised(void*, unsigned long) { return 0; }
int XMapWindow(void*, unsigned long) { return 0; }
int XNextEvent(void*, void*) { return 0; }
void* XOpenDisplay(const char*) { return nullptr; }
void* XQueryFont(void*, unsigned long) { return nullptr; }
int XSetBackground(void*, void*, unsigned long) { return 0; }
int XSetFont(void*, void*, unsigned long) { return 0; }
int XSetForeground(void*, void*, unsigned long) { return 0; }
int XSetFunction(void*, void*, int) { return 0; }
int XSetLineAttributes(void*, void*, unsigned int, int, int, int) { return 0; }
int XSetStandardProperties(void*, unsigned long, const char*, const char*, unsigned long, char**,
                           int, void*) {
  return 0;
}
int XSetState(void*, void*, unsigned long, unsigned long, int, unsigned long) { return 0; }
int XSetWindowBackgroundPixmap(void*, unsigned long, unsigned long) { return 0; }
int XSync(void*, int) { return 0; }
int XTextWidth(void*, const char*, int) { return 0; }
int XUnloadFont(void*, unsigned long) { return 0; }
}
