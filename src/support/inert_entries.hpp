// Entry points that a console program, a window system or a host would
// supply: the process stop of fatal paths, hooks that do nothing here, and
// empty versions of the window-system functions that the plot library's
// window driver calls. Every one of them stays exported, so a host program
// may provide its own definitions and they are then used instead.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Tells the Java side to prepare for exit and ends the process normally,
// with no message and exit status 0.
[[noreturn]] void die();

// Hooks of a console build; here they do nothing and change no argument.
// Fresh-definition flag; scratch, ROVA-3 and REZ workspaces.
void chkold(i64& fresh_definition, Ws scratch, Ws rova3, Ws rez);
// Definition kind; file-type character; scratch, ROVA-3, REZ and diffusion
// workspaces; an integer 0.
void defsys(i64 kind, std::string_view file_type, Ws scratch, Ws rova3, Ws rez, Ws diffusion,
            i64 zero);
// Command line and position; diagram kind; scratch, ROVA-3 and REZ
// workspaces.
void defdia(std::string& line, i64& pos, i64& diagram_kind, Ws scratch, Ws rova3, Ws rez);
// The two pass-through words of the equilibrium monitor; scratch, ROVA-3
// and REZ workspaces.
void defplt(i64& first, i64& second, Ws scratch, Ws rova3, Ws rez);
// Value of a named quantity; load flag; ROVA-3 and REZ workspaces.
void getval(std::string_view name, double& value, i64 load, Ws rova3, Ws rez);
// Integer to text.
void intcha(std::string& text, i64 value);
// Component names (24 characters) and amounts, their count, an unused word,
// the amount type; store, ROVA-3 and REZ workspaces.
void getnel(std::span<std::string> names, std::span<double> amounts, i64& count, i64& unused,
            std::string_view type, Ws store, Ws rova3, Ws rez);

// Console and accounting hooks of a terminal program (console_units,
// help and line_editor call the line-editor family); here they do nothing
// and change no argument.
// Writes a text on the terminal.
void outch(std::string_view text);
// Reads terminal input into a text.
void siinch(std::string& text);
// Editor hook of the paging prompt: the reply and a value passed on.
void em1nfh(std::string& reply, i64 value);
// Prepares the terminal for the EMACS-like line editor.
void em1br();
// The EMACS-like line editor: edits line (its first `length` characters,
// at most `limit`), hands back the new length and the key that ended
// editing (10 line feed, 14 Ctrl-N, 16 Ctrl-P). Here it returns no key
// code and leaves the line as it is.
void em1(std::string& line, i64& length, i64 limit, i64& key);
// The same editor under its other name.
void em1g1c(std::string& line, i64& length, i64 limit, i64& key);
// Accounting: start, one record, end.
void accini();
void accwrt(std::string_view record);
void accend();

// Sets `value` to 0.
void sgxstv(i64 first, i64& value);
// Returns 0.
i64 iqtsup();
// Does nothing.
void qmjbsvc();

}  // namespace vn

// Empty window-system functions under the names the window driver calls.
// Without a window-system library XOpenDisplay gives no display, so the
// window driver reports that it cannot connect and draws nothing. The
// window-system types are opaque here: handles are pointers, resource ids
// unsigned long.
extern "C" {
void qmjbsvc();

int XAllocNamedColor(void* display, unsigned long colormap, const char* name, void* screen_color,
                     void* exact_color);
int XChangeWindowAttributes(void* display, unsigned long window, unsigned long mask,
                            void* attributes);
int XClearWindow(void* display, unsigned long window);
int XCloseDisplay(void* display);
int XCopyArea(void* display, unsigned long source, unsigned long target, void* gc, int x, int y,
              unsigned int width, unsigned int height, int target_x, int target_y);
void* XCreateGC(void* display, unsigned long drawable, unsigned long mask, void* values);
unsigned long XCreatePixmap(void* display, unsigned long drawable, unsigned int width,
                            unsigned int height, unsigned int depth);
unsigned long XCreateSimpleWindow(void* display, unsigned long parent, int x, int y,
                                  unsigned int width, unsigned int height,
                                  unsigned int border_width, unsigned long border,
                                  unsigned long background);
char* XDisplayName(const char* name);
int XDrawLine(void* display, unsigned long drawable, void* gc, int x1, int y1, int x2, int y2);
int XDrawString(void* display, unsigned long drawable, void* gc, int x, int y, const char* text,
                int length);
int XFillRectangle(void* display, unsigned long drawable, void* gc, int x, int y,
                   unsigned int width, unsigned int height);
int XFlush(void* display);
int XFreeGC(void* display, void* gc);
int XFreePixmap(void* display, unsigned long pixmap);
void* XGetVisualInfo(void* display, long mask, void* templ, int* count);
int XGetWindowAttributes(void* display, unsigned long window, void* attributes);
void* XLoadQueryFont(void* display, const char* name);
int XMapRaised(void* display, unsigned long window);
int XMapWindow(void* display, unsigned long window);
int XNextEvent(void* display, void* event);
void* XOpenDisplay(const char* name);
void* XQueryFont(void* display, unsigned long font);
int XSetBackground(void* display, void* gc, unsigned long pixel);
int XSetFont(void* display, void* gc, unsigned long font);
int XSetForeground(void* display, void* gc, unsigned long pixel);
int XSetFunction(void* display, void* gc, int function);
int XSetLineAttributes(void* display, void* gc, unsigned int width, int line_style, int cap_style,
                       int join_style);
int XSetStandardProperties(void* display, unsigned long window, const char* window_name,
                           const char* icon_name, unsigned long icon, char** argv, int argc,
                           void* hints);
int XSetState(void* display, void* gc, unsigned long foreground, unsigned long background,
              int function, unsigned long plane_mask);
int XSetWindowBackgroundPixmap(void* display, unsigned long window, unsigned long pixmap);
int XSync(void* display, int discard);
int XTextWidth(void* font, const char* text, int count);
int XUnloadFont(void* display, unsigned long font);
}
