// The X-window driver against a real X server: the program is linked with
// the window-system library ahead of libvn.so, so that the real Xlib
// functions win over the library's empty ones, and starts its own virtual
// frame-buffer server (Xvfb) on a free display.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "plot/plot.hpp"
#include "plot/x_window_layer.hpp"

// While set, no font can be loaded: this program's XLoadQueryFont stands
// in front of the real one (and the library's empty one) for the driver.
static bool fonts_missing = false;

extern "C" XFontStruct* XLoadQueryFont(Display* d, const char* name) {
  using Load = XFontStruct* (*)(Display*, const char*);
  static const Load real = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, "XLoadQueryFont"));
  return fonts_missing || real == nullptr ? nullptr : real(d, name);
}

namespace vn::testing {
namespace {

// The Xvfb server of this program: started before the tests, stopped by
// its process id after them.
class XServer : public ::testing::Environment {
 public:
  void SetUp() override { problem_ = start(); }
  void TearDown() override {
    rlsdev();
    xenddsp();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      for (int k = 0; k < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
  }
  // Empty when the server is up and DISPLAY names it.
  const std::string& problem() const { return problem_; }
  const std::string& display_name() const { return name_; }

 private:
  static std::string find_xvfb() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    folders += ":/usr/bin";
    std::size_t from = 0;
    while (from <= folders.size()) {
      const std::size_t to = std::min(folders.find(':', from), folders.size());
      const std::string candidate = folders.substr(from, to - from) + "/Xvfb";
      if (to > from && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      from = to + 1;
    }
    return "";
  }

  std::string start() {
    const std::string xvfb = find_xvfb();
    if (xvfb.empty())
      return "Xvfb is not installed: these tests need the package xvfb (make setup installs it)";
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe for Xvfb's display number";
    pid_ = ::fork();
    if (pid_ < 0) return "cannot start Xvfb";
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::close(fds[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(fds[1]);
      // -displayfd: the server takes the first free display and writes
      // its number on the pipe once it accepts connections. -noreset:
      // when the driver closes its only connection to open another, a
      // server resetting meanwhile would refuse the new one.
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd wait_for{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      if (::poll(&wait_for, 1, 200) <= 0) continue;
      char c[16];
      const ssize_t n = ::read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return "Xvfb did not start within 20 s";
    name_ = ":";
    name_.append(number, 0, number.find('\n'));
    ::setenv("DISPLAY", name_.c_str(), 1);
    return "";
  }

  pid_t pid_ = -1;
  std::string problem_ = "not started";
  std::string name_;
};

XServer* const server = static_cast<XServer*>(::testing::AddGlobalTestEnvironment(new XServer));

class XWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(server->problem(), "");
    fonts_missing = false;
    inicxy();
  }
  void TearDown() override {
    fonts_missing = false;
    rlsdev();
  }
  // Selects device 1 as a post-processor does; the status.
  static i64 select(const std::string& answer) {
    i64 unit = 0, status = -5;
    seldef(1, answer, unit, status);
    return status;
  }
  static void colour(double c) {
    double a1[2] = {c, 0}, a2[2] = {0, 0};
    gsdrvr(8, a1, a2);
  }
  static void pen(i64 operation, double x_cm, double y_cm) {
    double a1[2] = {x_cm, 0}, a2[2] = {y_cm, 0};
    gsdrvr(operation, a1, a2);
  }
  // The pixel of a page point in the pixmap or the window.
  static unsigned long pixel_at(Drawable drawable, double x_cm, double y_cm) {
    const int px = static_cast<int>(x_cm * nppcmx);
    const int py = static_cast<int>(wheight - y_cm * nppcmy);
    XImage* image = XGetImage(display, drawable, px, py, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0UL;
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
  }
  static unsigned long named(const char* name) {
    XColor shown{}, exact{};
    XAllocNamedColor(display, XDefaultColormap(display, screen), name, &shown, &exact);
    return shown.pixel;
  }
};

TEST_F(XWindowTest, LinesInPenColoursReachThePixmapAndTheWindow) {
  ASSERT_EQ(select("SCREEN"), 0);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(gcdsel.device, 1);
  EXPECT_EQ(gcdchr.identifier, 4711.0);
  EXPECT_EQ(gcdchr.capabilities, 129);  // a colour visual
  ASSERT_GT(nppcmx, 0);
  ASSERT_GT(nppcmy, 0);
  EXPECT_EQ(wheight, pheight);
  EXPECT_LE(width, 640);  // at most half the 1280 by 1024 screen

  colour(1);
  pen(3, 2.0, 3.0);
  pen(4, 10.0, 3.0);
  colour(2);
  pen(3, 2.0, 8.0);
  pen(4, 2.0, 15.0);
  colour(1);
  pen(3, 20.0, 10.0);
  pen(4, 20.0, 10.0);  // zero length: not drawn
  rlsdev();

  const unsigned long black = XBlackPixel(display, screen);
  const unsigned long white = XWhitePixel(display, screen);
  const unsigned long red = named("Red");
  ASSERT_NE(red, black);
  const struct {
    double x, y;
    unsigned long expected;
    const char* what;
  } probes[] = {
      {2.0, 3.0, black, "black line, start"},  {6.0, 3.0, black, "black line, middle"},
      {10.0, 3.0, black, "black line, end"},   {2.0, 11.5, red, "red line"},
      {2.0, 15.0, red, "red line, end"},       {20.0, 10.0, white, "zero-length line"},
      {6.0, 5.0, white, "above the black line"}, {15.0, 15.0, white, "background"},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(pixel_at(bpixmap, p.x, p.y), p.expected) << p.what;
    // Release copied the pixmap to the window.
    EXPECT_EQ(pixel_at(win, p.x, p.y), p.expected) << p.what << " (window)";
  }
}

TEST_F(XWindowTest, TheSameNameReusesTheWindowAnotherOpensItsDisplay) {
  ASSERT_EQ(select("SCREEN"), 0);
  const Display* first_display = display;
  const Window first_window = win;
  colour(1);
  pen(3, 5.0, 5.0);
  pen(4, 9.0, 5.0);
  rlsdev();
  ASSERT_EQ(pixel_at(bpixmap, 7.0, 5.0), XBlackPixel(display, screen));

  ASSERT_EQ(select("screen"), 0);
  EXPECT_EQ(display, first_display);
  EXPECT_EQ(win, first_window);
  EXPECT_EQ(pixel_at(bpixmap, 7.0, 5.0), XWhitePixel(display, screen));  // a clean page
  rlsdev();

  // The server's own name is another name: the display is closed and the
  // named one opened, with a new window.
  ASSERT_EQ(select(server->display_name()), 0);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(std::string(DisplayString(display)), server->display_name());
  const Window named_window = win;
  ASSERT_EQ(select(server->display_name()), 0);
  EXPECT_EQ(win, named_window);
}

TEST_F(XWindowTest, TheTwoHundredthLineCopiesThePixmapToTheWindow) {
  ASSERT_EQ(select("SCREEN"), 0);
  colour(1);
  // 199 lines along y = 17 cm and up to y = 18 cm, first one from x = 1 cm.
  pen(3, 1.0, 17.0);
  for (int k = 1; k <= 199; ++k) pen(4, 1.0 + 0.1 * k, k % 2 == 1 ? 17.0 : 18.0);
  pen(4, 1.0 + 0.1 * 199, 17.0);  // to the pen's own point: neither drawn nor counted
  const unsigned long black = XBlackPixel(display, screen);
  EXPECT_EQ(pixel_at(bpixmap, 1.0, 17.0), black);
  EXPECT_NE(pixel_at(win, 1.0, 17.0), black) << "copied before the 200th line";
  pen(4, 25.0, 18.0);
  EXPECT_EQ(pixel_at(win, 1.0, 17.0), black);
}

TEST_F(XWindowTest, NoLoadableFontGivesStatus1000AndThePlotGoesOnAfterwards) {
  ASSERT_EQ(select("SCREEN"), 0);
  rlsdev();
  fonts_missing = true;
  ::testing::internal::CaptureStderr();
  const i64 reused = select("SCREEN");             // the window cleared anew
  const i64 opened = select(server->display_name());  // a display opened anew
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(reused, 1000);
  EXPECT_EQ(opened, 1000);
  EXPECT_EQ(gcdsel.device, 0);
  EXPECT_NE(err.find(" Panic! Vantrel: Cannot open fixed font\n"), std::string::npos) << err;

  fonts_missing = false;
  ASSERT_EQ(select("SCREEN"), 0);
  colour(2);
  pen(3, 3.0, 3.0);
  pen(4, 3.0, 6.0);
  rlsdev();
  EXPECT_EQ(pixel_at(bpixmap, 3.0, 4.5), named("Red"));
}

}  // namespace
}  // namespace vn::testing
