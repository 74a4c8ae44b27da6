/*
 * Dumps the current diagram to an image file, through the front end when it owns the plot device
 * and otherwise by the program itself. The console way draws the page again into a temporary
 * PostScript file, converts that to the chosen format and removes it. The front-end way closes and
 * hands over the plot file, sends a dump request and waits until the front end is ready. In both,
 * the format and file questions come first, so a failed answer ends the command before anything is
 * drawn or sent.
 */
#include "diffusion/post/diagram_dump.hpp"

#include <array>
#include <cstdio>

#include "diffusion/post/diagram_page.hpp"
#include "plot/device_model.hpp"
#include "plot/diffusion_store_file.hpp"
#include "post/image_export.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kFrontEnd = 22;
constexpr std::size_t kLineChars = 256;

const std::array<std::string, 6>& front_end_formats() {
  static const std::array<std::string, 6> t =
      fixed_width_table({"PS", "PDF", "SVG", "EMF", "GIF", "PNG"}, 8);
  return t;
}

void message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({std::string(text)}));
}

void console_dump(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3,
                  Ws scratch, i64& valid) {
  const i64 format = ask_output_format(line, pos, "OUTPUT FORMAT (PNG,BMP,PDF,JPEG,TIFF)", "PNG16",
                                       image_devices_upper().data(), 5);
  if (format <= 0) return;
  std::string answer(24, ' ');
  gparcd("RESOLUTION (LOW,MEDIUM,HIGH)", line, pos, 1, answer, "MEDIUM", nohelp);
  if (error_pending()) return;
  i64 last = 0;
  const i64 resolution = ncomp2(to_upper(trim_blanks(answer)), image_resolutions().data(), 3, last);
  if (resolution <= 0) {
    st2err(1234, "VOKPST", "NOT A RECOGNIZED RESOLUTION!");
    return;
  }
  // The format number counts from 1 in image_devices_upper, so the extensions must stand in the
  // same order: format 3 takes element 2.
  const std::string extension = kImageExtensions[static_cast<std::size_t>(format - 1)];
  std::string output(kLineChars, ' ');
  gparsd("OUTPUT FILE :", line, pos, 1, output, "tmp", extension, 0, nohelp);
  if (error_pending()) return;
  fxdflt(output, extension);

  // Must be taken before the switch to PostScript, and stays alive until the function ends, past
  // the drawing and conversion.
  const KeptPlotSettings kept(post);
  use_postscript_for_dump(post);
  std::string temporary(kLineChars, ' ');
  gettempname(temporary);
  const std::string base(trim_blanks(nul_ended(temporary)));
  if (base.empty()) return;
  const std::string postscript = concat({base, ".ps"});
  // The page's plot-file question takes the temporary name.
  std::string page_line = fixed_width(postscript, std::max(postscript.size() + 1, kLineChars));
  // The page reads from its own line and position, so its questions do not use up the user's
  // command line.
  i64 page_pos = 0;
  {
    // The temporary file is the engine's own: naming it keeps no folder.
    const EngineOwnTempFiles own;
    vokppd(page_line, page_pos, post, diffusion, rez, rova3, scratch, valid);
  }
  const std::string out(trim_blanks(output));
  // A page that failed is not converted, but the temporary file is removed in either case.
  if (!error_pending() && !out.empty()) gsdumpimage(format, resolution, postscript, out);
  std::remove(postscript.c_str());
}

void front_end_dump(std::string& line, i64& pos) {
  const i64 format = ask_output_format(line, pos, "OUTPUT FORMAT (PS,PDF,SVG,EMF,GIF,PNG)", "PNG",
                                       front_end_formats().data(), 6);
  if (format <= 0) return;
  take_resolution_word(line, pos);
  const std::string extension(trim_blanks(front_end_formats()[static_cast<std::size_t>(format - 1)]));
  std::string output(kLineChars, ' ');
  gparw("OUTPUT FILE :", line, pos, 1, output, "", extension, 0, nohelp);
  if (error_pending()) return;
  const std::string given(trim_blanks(output));
  // A test of the beginning only, so NONE followed by an extension also cancels.
  if (given.starts_with("NONE")) {
    reserr();
    return;
  }
  if (given.empty()) {
    message(" Please give a filename!");
    return;
  }
  std::string extra;
  if (pos >= 0 && pos < static_cast<i64>(line.size()))
    extra = std::string(trim_blanks(std::string_view(line).substr(static_cast<std::size_t>(pos))));
  // The rest of the line travels with the request as extra text and must not be read again as a
  // command.
  pos = static_cast<i64>(line.size());
  fxdflt(output, extension);
  // The hand-over comes before the request, and an error in it stops the request.
  hand_diagram_to_front_end();
  if (error_pending()) return;
  send_dump_request(trim_blanks(output), extra, front_end_formats()[static_cast<std::size_t>(format - 1)]);
  await_ready();
}

}  // namespace

bool diagram_on_front_end(Ws post) {
  const i64 p = post[psth::kPlotRecord];
  // The record index is tested before it is used to read the device word.
  return front_end_mode() && p > 0 && post[p + plw::kDevice] == kFrontEnd;
}

void hand_diagram_to_front_end() {
  // Closing the unit first leaves nothing written to it in a buffer at the hand-over.
  if (unit_is_open(vokfil.unit)) unit_close(vokfil.unit);
  hand_over_to_front_end();
}

void dump_diffusion_diagram(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez,
                            Ws rova3, Ws scratch, i64& valid) {
  if (post[psth::kPlotRecord] <= 0) return;
  if (diagram_on_front_end(post))
    front_end_dump(line, pos);
  else
    console_dump(line, pos, post, diffusion, rez, rova3, scratch, valid);
}

}  // namespace vn
