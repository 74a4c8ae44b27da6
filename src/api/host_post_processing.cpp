#include "api/host_post_processing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/vn_cf.h"
#include "diffusion/post/post_processor_services.hpp"
#include "numerics/outside_services.hpp"
#include "plot/device_switch.hpp"
#include "post/diagram_export.hpp"
#include "post/post_monitor.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kPostLine = 512;
constexpr std::size_t kShortLine = 80;
constexpr std::size_t kQuickLine = 256;
constexpr i64 kIllegal = 1999;
constexpr double kMissing = -1e-36;
constexpr i64 kSnurreFirstWords = 400'000;
constexpr i64 kTextChars = 256;
// The file name handed to the diagram export when it writes no file.
constexpr std::size_t kExportName = 32;

Ws post_area() { return pstwrk(); }

void to_diri(const std::string& line, i64 settings_flag) {
  i64 module = 0;
  cpostp(line, post_area(), vndata(), host::rova3(), host::scratch(), host::rez(), module,
         settings_flag);
}

void to_diffusion_post(std::string& line) {
  i64 pos = 0;
  cvokps(line, host::scratch(), post_area(), host::rova3(), host::diffusion(), host::rez(),
         vndata(), kSnurreFirstWords, Ws(), Ws(), pos);
}

// Runs the line in post-processor 1 or 2 (DIRI with the settings flag).
void to_post(i64 post, std::string& line, i64 settings_flag) {
  if (post == 1) to_diri(line, settings_flag);
  if (post == 2) to_diffusion_post(line);
}

// The record of axis 1, 2 or 3 (header words 13 to 15), 0 when not set up;
// -1 for any other axis number.
i64 axis_record(i64 axis) {
  if (axis < 1 || axis > 3) return -1;
  return post_area()[psth::kXAxis + axis - 1];
}

bool no_such_axis(i64 axis) {
  if (axis >= 1 && axis <= 3) return false;
  st2err(kIllegal, "CFPGAT", "NO SUCH AXIS");
  return true;
}

i64 plot_record() { return post_area()[psth::kPlotRecord]; }

// The diagram export with every workspace; the five addresses it gives.
struct Exported {
  i64 curves = 0, labels = 0, primitives = 0, calc_information = 0, settings = 0;
};

Exported export_diagram(i64 mode, std::string_view file) {
  Exported out;
  std::string name = fixed_width(file, std::max(file.size(), kExportName));
  const Ws rova3 = host::rova3(), rez = host::rez(), scratch = host::scratch(),
           post = post_area(), diffusion = host::diffusion();
  posttv2(&mode, &out.curves, &out.labels, &out.primitives, &out.calc_information,
          &out.settings, name.data(), rova3.data(), rez.data(), scratch.data(), post.data(),
          diffusion.data(), static_cast<i64>(file.empty() ? name.size() : file.size()));
  return out;
}

}  // namespace

i64 cfpostc(i64 post, std::string_view command) {
  std::string line = fixed_width(concat({host::at_least_one(command), "  ;!"}), kPostLine);
  vokdbg[2] = 0;
  to_post(post, line, 0);
  if (vokdbg[2] != 0) st2err(vokdbg[2], "CFP3C", "ERROR RETURNED FROM ROVA-3");
  return host::result();
}

i64 cfpsda(i64 post, i64 axis, std::string_view variable) {
  const std::string_view v = host::given(variable);
  if (v.empty()) {
    st2err(kIllegal, "CFPSDA", "ILLEGAL VARIABLE");
    return kIllegal;
  }
  if (axis < 1 || axis > 3) {
    st2err(kIllegal, "CFPSDA", "NO SUCH AXIS");
    return kIllegal;
  }
  if (!host::one_variable(v, "cfpsda")) return host::result();
  const char letter = "XYZ"[axis - 1];
  std::string line =
      fixed_width(concat({"SET-DIAGRAM-AXIS ", std::string(1, letter), " ", v, ",,,,,"}),
                  std::max(kShortLine, v.size() + 26));
  to_post(post, line, 1);
  return host::result();
}

i64 cfpsts(i64 setting) {
  to_diri(fixed_width(concat({"SET-TIELINE-STATUS ", std::to_string(setting)}), kShortLine), 1);
  return 0;
}

i64 cfpqep(std::string_view file, i64 number, i64 count, const i64* numbers) {
  const std::string_view given = host::given(file);
  if (given.empty()) {
    to_diri(fixed_width("QUICK N ,,,,,,", kQuickLine), 1);
    return 0;
  }
  std::string folder;
  std::string_view bare = given;
  if (const std::size_t slash = given.rfind('/'); slash != std::string_view::npos) {
    folder = std::string(given.substr(0, slash == 0 ? 1 : slash));
    bare = given.substr(slash + 1);
  }
  if (!host::plain_file_name(given, bare, "cfpqep")) return 0;
  if (count < 0 || (count > 0 && numbers == nullptr)) {
    st2err(kIllegal, "CFPQEP", "ILLEGAL NUMBER OF CURVES");
    return 0;
  }
  std::string line = concat({"QUICK ", bare, " ", std::to_string(number), "; "});
  for (i64 k = 0; k < count; ++k) line += concat({std::to_string(numbers[k]), ","});
  // The last non-blank character (the last "," or, without numbers, the
  // ";") becomes the line's ";".
  const std::size_t last = line.find_last_not_of(' ');
  line[last] = ';';
  line.resize(last + 1);
  const host::InFolder inside(folder, "cfpqep");
  if (inside.failed()) return 0;
  to_diri(fixed_width(line, std::max(kQuickLine, line.size() + 1)), 1);
  return 0;
}

i64 cfpgat(i64 axis, i64& type) {
  type = 0;
  if (no_such_axis(axis)) return 0;
  const i64 a = axis_record(axis);
  if (a > 0 && post_area()[a + paw::kInUse] == 1) type = post_area()[a + paw::kType] + 1;
  return 0;
}

i64 cfpgtx(i64 axis, i64& status, std::string& text) {
  if (no_such_axis(axis)) return 0;
  const Ws post = post_area();
  const i64 a = axis_record(axis);
  status = a > 0 ? post[a + paw::kTextAuto] : 0;
  std::string t;
  const i64 texts = post[psth::kTextRecord];
  if (status == 1 && texts > 0) {
    t = loadc(kTextChars, post.at(texts + (axis - 1) * (kTextChars / 8)));
  } else if (a > 0) {
    t = loadc(kTextChars, post.at(a + paw::kText));
  }
  host::put(text, trim_blanks(t), true);
  return 0;
}

i64 cfpgss(i64 axis, i64& status, double& minimum, double& maximum) {
  minimum = maximum = kMissing;
  const i64 a = axis_record(axis);
  if (a <= 0) {
    status = 1;
    return 0;
  }
  const Ws post = post_area();
  status = post[a + paw::kScalingAuto];
  if (status == 0) {
    minimum = loadr(a + paw::kMin, post);
    maximum = loadr(a + paw::kMax, post);
  }
  return 0;
}

i64 cfpgts(i64& setting) {
  const i64 pd = plot_record();
  if (pd > 0) qptie[1] = post_area()[pd + plw::kTielineInterval];
  setting = qptie[1];
  return 0;
}

i64 cfglco(i64& value) {
  const i64 labels = post_area()[psth::kCurveLabels];
  value = labels > 0 ? post_area()[labels + pclw::kOption] : 0;
  return 0;
}

i64 cfpgdt(i64& type) {
  const i64 pd = plot_record();
  const i64 format = pd > 0 ? post_area()[pd + plw::kDiagramType] : 0;
  if (format == 0) {
    type = 1;
  } else if (format == 3) {
    type = 2;
  } else {
    st2err(kIllegal, "CFPGDT", "ILLEGAL FORMAT");
  }
  return 0;
}

i64 cfgtit(std::string& title) {
  host::put(title, "", true);
  const i64 pd = plot_record();
  if (pd > 0) host::put(title, trim_blanks(loadc(kTextChars, post_area().at(pd + plw::kTitle))), true);
  return 0;
}

i64 cfpgrs(i64& value) {
  const i64 pd = plot_record();
  value = pd > 0 ? post_area()[pd + plw::kRaster] : 0;
  return 0;
}

i64 cfpgpd(i64& count, TextList names) {
  count = 0;
  for (i64 device = 1;; ++device) {
    std::string name(kShortLine, ' ');
    gsdnam(device, name);
    name.resize(std::min(name.size(), name.find('\0')));
    const std::string_view n = host::given(name);
    if (n.empty()) break;
    names.put(++count, n);
  }
  return 0;
}

i64 cfgpds(i64 kind, i64& plot_data, i64& labels, i64& calc_information, i64& plot_settings) {
  const Exported e = export_diagram(kind == 1 ? 1 : kind == 2 ? 5 : 0, "");
  plot_data = e.curves;
  labels = e.labels;
  calc_information = e.calc_information;
  plot_settings = e.settings;
  return 0;
}

i64 cfgeds(i64& exp_data, i64& plot_settings) {
  const Exported e = export_diagram(2, "");
  exp_data = e.primitives;
  plot_settings = e.settings;
  return 0;
}

i64 cfnmef(std::string_view file) {
  export_diagram(3, host::given(file));
  return 0;
}

}  // namespace vn

// Routines that hosts of other window systems call; here they do nothing.
extern "C" {
std::int64_t rtopli() { return 0; }
std::int64_t atopli() { return 0; }
std::int64_t outitm() { return 0; }
std::int64_t foplps() { return 0; }
std::int64_t fopsda() { return 0; }
std::int64_t fopfil() { return 0; }
std::int64_t fqline() { return 0; }
std::int64_t atowin() { return 0; }
std::int64_t vngsdf() { return 0; }
std::int64_t dgsdf() { return 0; }
std::int64_t vngspf() { return 0; }
std::int64_t dgspf() { return 0; }
std::int64_t vnggsp() { return 0; }
std::int64_t iswin9x() { return vn::kFalse; }

// The working folder into the host's text (blank padded); 0, or -1 when
// the folder cannot be had or does not fit.
std::int64_t getdrivedirqq(char* text, std::int64_t text_len) {
  std::string folder(vn::kFileNameWidth, ' ');
  vn::getwd(folder);
  const std::string_view f = vn::trim_blanks(folder);
  if (text == nullptr || text_len < 0) return -1;
  const std::size_t n = static_cast<std::size_t>(text_len);
  std::fill_n(text, n, ' ');
  std::copy_n(f.data(), std::min(n, f.size()), text);
  return !f.empty() && f.size() <= n ? 0 : -1;
}

// Changes the working folder; 0, or -1 when it cannot be changed.
std::int64_t changedirqq(const char* folder, std::int64_t folder_len) {
  if (folder == nullptr || folder_len < 0) return -1;
  const std::string_view f =
      vn::host::given(std::string_view(folder, static_cast<std::size_t>(folder_len)));
  return f.empty() ? -1 : vn::setwd(f);
}
}
