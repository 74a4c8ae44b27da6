/*
 * Turns host calls into command lines for the two post-processors, reads plot settings back and
 * fetches diagrams through the export routine posttv2. Settings are read straight from the work
 * area of pstwrk(), whose header words give the start of each record; a start of 0 means the
 * record is not set up, and the getters then fall back to a default. Errors are kept in the shared
 * error state: functions that end in host::result() hand it back as their result, while others
 * return 0 and leave it pending. A diagram must have been built before cfnmef can write it to a
 * file.
 */
#include "api/host_post_processing.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/vn_cf.h"
#include "diffusion/post/post_processor_services.hpp"
#include "numerics/solver_status.hpp"
#include "plot/device_switch.hpp"
#include "post/diagram_export.hpp"
#include "post/post_monitor.hpp"
#include "post/post_records.hpp"
#include "support/support.hpp"

namespace vn {

// The C records of the published header are the diagram export's own.
#define VN_SAME_FIELD(type, field) \
  static_assert(offsetof(vn_##type, field) == offsetof(rova3_post_t::type, field), #type "." #field)
// The size is compared as well as the offsets, because equal offsets alone would miss a field
// added at the end of one of the two records.
#define VN_SAME_RECORD(c_type) \
  static_assert(sizeof(vn_##c_type) == sizeof(rova3_post_t::c_type), #c_type)
VN_SAME_RECORD(array_handle);
VN_SAME_RECORD(plot_data);
VN_SAME_RECORD(label_data);
VN_SAME_RECORD(exp_data);
VN_SAME_RECORD(condition_entry);
VN_SAME_RECORD(calc_info);
VN_SAME_RECORD(plot_settings_info);
// Offsets are listed field by field, since two fields of equal size that change places leave the
// record size as it was. A new field needs its own line here. Only positions are compared, not
// types: an integer replaced by a double of the same width still passes.
VN_SAME_FIELD(array_handle, base_address);
VN_SAME_FIELD(array_handle, element_length);
VN_SAME_FIELD(array_handle, offset);
VN_SAME_FIELD(array_handle, flags);
VN_SAME_FIELD(array_handle, rank);
VN_SAME_FIELD(array_handle, reserved);
VN_SAME_FIELD(array_handle, extent);
VN_SAME_FIELD(array_handle, stride);
VN_SAME_FIELD(array_handle, lower_bound);
VN_SAME_FIELD(plot_data, next);
VN_SAME_FIELD(plot_data, line_id);
VN_SAME_FIELD(plot_data, block_var);
VN_SAME_FIELD(plot_data, block_start);
VN_SAME_FIELD(plot_data, spare1);
VN_SAME_FIELD(plot_data, spare2);
VN_SAME_FIELD(plot_data, x_values);
VN_SAME_FIELD(plot_data, y_values);
VN_SAME_FIELD(plot_data, z_values);
VN_SAME_FIELD(plot_data, capacity);
VN_SAME_FIELD(plot_data, x_item_type);
VN_SAME_FIELD(plot_data, y_item_type);
VN_SAME_FIELD(plot_data, z_item_type);
VN_SAME_FIELD(plot_data, x_code);
VN_SAME_FIELD(plot_data, x_index);
VN_SAME_FIELD(plot_data, y_code);
VN_SAME_FIELD(plot_data, y_index);
VN_SAME_FIELD(plot_data, z_code);
VN_SAME_FIELD(plot_data, z_index);
VN_SAME_FIELD(plot_data, invariant);
VN_SAME_FIELD(plot_data, tie_lines);
VN_SAME_FIELD(plot_data, table_curve);
VN_SAME_FIELD(plot_data, phase_set_label);
VN_SAME_FIELD(plot_data, fixed_set_label);
VN_SAME_FIELD(plot_data, color);
VN_SAME_FIELD(plot_data, line_type);
VN_SAME_FIELD(plot_data, nphases);
VN_SAME_FIELD(plot_data, nfixed);
VN_SAME_FIELD(plot_data, nentered);
VN_SAME_FIELD(plot_data, phase_numbers);
VN_SAME_FIELD(plot_data, phase_sets);
VN_SAME_FIELD(plot_data, fixed_phases);
VN_SAME_FIELD(plot_data, fixed_sets);
VN_SAME_FIELD(plot_data, fixed_name_ptrs);
VN_SAME_FIELD(plot_data, fixed_constitution_ptrs);
VN_SAME_FIELD(plot_data, fixed_ordering_ptrs);
VN_SAME_FIELD(plot_data, entered_phases);
VN_SAME_FIELD(plot_data, entered_sets);
VN_SAME_FIELD(plot_data, entered_name_ptrs);
VN_SAME_FIELD(plot_data, entered_constitution_ptrs);
VN_SAME_FIELD(plot_data, entered_ordering_ptrs);
VN_SAME_FIELD(plot_data, line_number);
VN_SAME_FIELD(plot_data, x_table_index);
VN_SAME_FIELD(plot_data, y_table_index);
VN_SAME_FIELD(plot_data, z_table_index);
VN_SAME_FIELD(plot_data, fixed_names);
VN_SAME_FIELD(plot_data, fixed_constitutions);
VN_SAME_FIELD(plot_data, fixed_orderings);
VN_SAME_FIELD(plot_data, fixed_constituents);
VN_SAME_FIELD(plot_data, entered_names);
VN_SAME_FIELD(plot_data, entered_constitutions);
VN_SAME_FIELD(plot_data, entered_orderings);
VN_SAME_FIELD(plot_data, entered_constituents);
VN_SAME_FIELD(label_data, next);
VN_SAME_FIELD(label_data, label_text);
VN_SAME_FIELD(label_data, label_number);
VN_SAME_FIELD(label_data, label_color);
VN_SAME_FIELD(label_data, label_x);
VN_SAME_FIELD(label_data, label_y);
VN_SAME_FIELD(label_data, label_system);
VN_SAME_FIELD(label_data, label_line);
VN_SAME_FIELD(label_data, label_flag);
VN_SAME_FIELD(label_data, label_font);
VN_SAME_FIELD(label_data, label_size);
VN_SAME_FIELD(label_data, label_kind);
VN_SAME_FIELD(exp_data, next);
VN_SAME_FIELD(exp_data, npoints);
VN_SAME_FIELD(exp_data, primitive_kind);
VN_SAME_FIELD(exp_data, x_values);
VN_SAME_FIELD(exp_data, y_values);
VN_SAME_FIELD(exp_data, move_flags);
VN_SAME_FIELD(exp_data, symbols);
VN_SAME_FIELD(exp_data, text_ptrs);
VN_SAME_FIELD(exp_data, text_lengths);
VN_SAME_FIELD(exp_data, colors);
VN_SAME_FIELD(exp_data, line_types);
VN_SAME_FIELD(exp_data, fonts);
VN_SAME_FIELD(exp_data, font_sizes);
VN_SAME_FIELD(exp_data, symbol_sizes);
VN_SAME_FIELD(exp_data, clip_flags);
VN_SAME_FIELD(exp_data, norm_flags);
VN_SAME_FIELD(exp_data, text_attributes);
VN_SAME_FIELD(condition_entry, next);
VN_SAME_FIELD(condition_entry, state_code);
VN_SAME_FIELD(condition_entry, state_index);
VN_SAME_FIELD(condition_entry, value);
VN_SAME_FIELD(calc_info, ncomponents);
VN_SAME_FIELD(calc_info, naxis_conditions);
VN_SAME_FIELD(calc_info, axis_conditions);
VN_SAME_FIELD(calc_info, nconditions);
VN_SAME_FIELD(calc_info, conditions);
VN_SAME_FIELD(calc_info, nfixed_phases);
VN_SAME_FIELD(calc_info, fixed_phase_numbers);
VN_SAME_FIELD(calc_info, fixed_phase_sets);
VN_SAME_FIELD(plot_settings_info, x_axis_length);
VN_SAME_FIELD(plot_settings_info, y_axis_length);
VN_SAME_FIELD(plot_settings_info, lpdias);
VN_SAME_FIELD(plot_settings_info, x_text);
VN_SAME_FIELD(plot_settings_info, y_text);
VN_SAME_FIELD(plot_settings_info, z_text);
VN_SAME_FIELD(plot_settings_info, x_text_length);
VN_SAME_FIELD(plot_settings_info, y_text_length);
VN_SAME_FIELD(plot_settings_info, z_text_length);
VN_SAME_FIELD(plot_settings_info, x_axis_type);
VN_SAME_FIELD(plot_settings_info, y_axis_type);
VN_SAME_FIELD(plot_settings_info, z_axis_type);
VN_SAME_FIELD(plot_settings_info, corner_texts);
VN_SAME_FIELD(plot_settings_info, corner_text_lengths);
VN_SAME_FIELD(plot_settings_info, diagram_type);
VN_SAME_FIELD(plot_settings_info, triangle_third_axis);
VN_SAME_FIELD(plot_settings_info, triangle_third_clip);
VN_SAME_FIELD(plot_settings_info, font);
VN_SAME_FIELD(plot_settings_info, font_size);
VN_SAME_FIELD(plot_settings_info, label_curve_option);
VN_SAME_FIELD(plot_settings_info, plot_header);
VN_SAME_FIELD(plot_settings_info, plot_logo);
VN_SAME_FIELD(plot_settings_info, plot_footer);
VN_SAME_FIELD(plot_settings_info, white_contoured);
VN_SAME_FIELD(plot_settings_info, remote_exponents);
VN_SAME_FIELD(plot_settings_info, symbols_at_nodes);
VN_SAME_FIELD(plot_settings_info, symbol_size);
VN_SAME_FIELD(plot_settings_info, write_conditions);
VN_SAME_FIELD(plot_settings_info, write_database_name);
VN_SAME_FIELD(plot_settings_info, plot_size);
VN_SAME_FIELD(plot_settings_info, x_prefix_scaling);
VN_SAME_FIELD(plot_settings_info, y_prefix_scaling);
VN_SAME_FIELD(plot_settings_info, z_prefix_scaling);
VN_SAME_FIELD(plot_settings_info, x_ladfrc);
VN_SAME_FIELD(plot_settings_info, y_ladfrc);
VN_SAME_FIELD(plot_settings_info, z_ladfrc);
VN_SAME_FIELD(plot_settings_info, lpdirs);
VN_SAME_FIELD(plot_settings_info, x_auto_scaling);
VN_SAME_FIELD(plot_settings_info, y_auto_scaling);
VN_SAME_FIELD(plot_settings_info, z_auto_scaling);
VN_SAME_FIELD(plot_settings_info, x_min);
VN_SAME_FIELD(plot_settings_info, x_max);
VN_SAME_FIELD(plot_settings_info, y_min);
VN_SAME_FIELD(plot_settings_info, y_max);
VN_SAME_FIELD(plot_settings_info, z_min);
VN_SAME_FIELD(plot_settings_info, z_max);
VN_SAME_FIELD(plot_settings_info, tic_type);
VN_SAME_FIELD(plot_settings_info, tieline_status);
VN_SAME_FIELD(plot_settings_info, title);
VN_SAME_FIELD(plot_settings_info, title_length);
VN_SAME_FIELD(plot_settings_info, x_ladeot);
VN_SAME_FIELD(plot_settings_info, y_ladeot);
VN_SAME_FIELD(plot_settings_info, z_ladeot);
VN_SAME_FIELD(plot_settings_info, legend_option);
#undef VN_SAME_RECORD
#undef VN_SAME_FIELD

namespace {

constexpr std::size_t kPostLine = 512;
constexpr std::size_t kShortLine = 80;
constexpr std::size_t kQuickLine = 256;
// Code of the errors raised here for bad arguments or a missing set-up; the routine name and the
// message tell the cases apart.
constexpr i64 kIllegal = 1999;
// Stands in both limits of cfpgss unless the scaling status is 0, so the status tells whether the
// limits mean anything.
constexpr double kMissing = -1e-36;
constexpr i64 kSnurreFirstWords = 400'000;
// Length of a text stored in the work area. At 8 characters a word, one text takes 256 / 8 = 32
// words.
constexpr i64 kTextChars = 256;
// The file name handed to the diagram export when it writes no file.
constexpr std::size_t kExportName = 32;

Ws post_area() { return pstwrk(); }

// The settings flag is 1 for the lines composed in this file and 0 for a line the host wrote
// itself (cfpostc). The module number is a local that starts at 0 for each line, so nothing is
// carried over from one call to the next.
void to_diri(const std::string& line, i64 settings_flag) {
  i64 module = 0;
  cpostp(line, post_area(), vndata(), host::rova3(), host::scratch(), host::rez(), module,
         settings_flag);
}

// Reading starts at the beginning of the line, as pos is set to 0 for each call, and the position
// reached is not given back.
void to_diffusion_post(std::string& line) {
  i64 pos = 0;
  cvokps(line, host::scratch(), post_area(), host::rova3(), host::diffusion(), host::rez(),
         vndata(), kSnurreFirstWords, Ws(), Ws(), pos);
}

// Runs the line in post-processor 1 or 2 (DIRI with the settings flag).
// DIRI reports and clears the error its command left; the host gets it
// back instead of a success (a DUMP_DIAGRAM whose file cannot be written,
// an axis variable DIRI refuses).
void to_post(i64 post, std::string& line, i64 settings_flag) {
  // The recorded error is raised again only when none is pending, so an error that is still in the
  // state keeps its own code and message. The record has to be read right after the line has run,
  // because it describes the last line.
  if (post == 1) {
    to_diri(line, settings_flag);
    const LineCommandError& failed = last_line_command_error();
    if (!error_pending() && failed.code != 0) st2err(failed.code, failed.routine, failed.message);
  }
  // The settings flag plays no part here, and no recorded error is looked up: what the host learns
  // is what this post-processor leaves in the error state.
  if (post == 2) to_diffusion_post(line);
}

// The record of axis 1, 2 or 3 (header words 13 to 15), 0 when not set up;
// -1 for any other axis number.
i64 axis_record(i64 axis) {
  // The range test keeps the index inside the three axis words. Since 0 and -1 are both below 1,
  // callers can cover "not set up" and "no such axis" with the single test a > 0.
  if (axis < 1 || axis > 3) return -1;
  return post_area()[psth::kXAxis + axis - 1];
}

// True means that the error has been raised and the caller should stop.
bool no_such_axis(i64 axis) {
  if (axis >= 1 && axis <= 3) return false;
  st2err(kIllegal, "CFPGAT", "NO SUCH AXIS");
  return true;
}

// Start of the plot settings record, counted in words of the work area. Callers test it for > 0
// before adding a field offset; with 0 the offset alone would pick a word near the start of the
// area.
i64 plot_record() { return post_area()[psth::kPlotRecord]; }

// The diagram export with every workspace; the five addresses it gives.
struct Exported {
  // All start at 0, so an address the export does not fill in reads as "none"; cfgeds relies on
  // this to notice that nothing was drawn.
  i64 curves = 0, labels = 0, primitives = 0, calc_information = 0, settings = 0;
};

// Runs the export in the given mode: cfgpds uses 0, 1 and 5, cfgeds 2 and cfnmef 3. Errors are not
// looked at here; the callers pick them up from the error state.
Exported export_diagram(i64 mode, std::string_view file) {
  Exported out;
  std::string name = fixed_width(file, std::max(file.size(), kExportName));
  const Ws rova3 = host::rova3(), rez = host::rez(), scratch = host::scratch(),
           post = post_area(), diffusion = host::diffusion();
  // The scalars go by address and the name as a character buffer with its length in the last
  // argument. The name "demo.exp" is passed with length 8 although its buffer is 32 wide; an empty
  // name is passed as 32 blanks with length 32.
  posttv2(&mode, &out.curves, &out.labels, &out.primitives, &out.calc_information,
          &out.settings, name.data(), rova3.data(), rez.data(), scratch.data(), post.data(),
          diffusion.data(), static_cast<i64>(file.empty() ? name.size() : file.size()));
  return out;
}

}  // namespace

// The terminator is appended before the line is brought to its fixed width, so for a short command
// it follows the text directly and the padding comes after it.
i64 cfpostc(i64 post, std::string_view command) {
  std::string line = fixed_width(concat({host::at_least_one(command), "  ;!"}), kPostLine);
  // The failure code is shared state that outlives a call. Clearing it first means that a non-zero
  // value after the run belongs to this line.
  vokdbg.failure_code = 0;
  to_post(post, line, 0);
  if (vokdbg.failure_code != 0) st2err(vokdbg.failure_code, "CFP3C", "ERROR RETURNED FROM ROVA-3");
  return host::result();
}

// The variable is checked before the axis, so a blank variable with axis 9 reports "ILLEGAL
// VARIABLE". Nothing is sent to DIRI until all three checks have passed.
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
  // Relies on the range check above: axis 2 picks index 1, the letter Y.
  const char letter = "XYZ"[axis - 1];
  // The fixed parts take 24 characters, so the variable's length plus 26 holds the whole command
  // with two blanks to spare. Up to 54 characters the usual 80 are enough; a longer variable
  // widens the line instead of losing its end.
  std::string line =
      fixed_width(concat({"SET-DIAGRAM-AXIS ", std::string(1, letter), " ", v, ",,,,,"}),
                  std::max(kShortLine, v.size() + 26));
  to_post(post, line, 1);
  return host::result();
}

// The number goes into the line as it is, without a range check here: setting 3 gives
// "SET-TIELINE-STATUS 3", padded to 80 characters.
i64 cfpsts(i64 setting) {
  to_diri(fixed_width(concat({"SET-TIELINE-STATUS ", std::to_string(setting)}), kShortLine), 1);
  return 0;
}

i64 cfpqep(std::string_view file, i64 number, i64 count, const i64* numbers) {
  const std::string_view given = host::given(file);
  // Without a file name a fixed line is sent; the number, the count and the list are ignored and
  // no folder is changed.
  if (given.empty()) {
    to_diri(fixed_width("QUICK N ,,,,,,", kQuickLine), 1);
    return 0;
  }
  std::string folder;
  std::string_view bare = given;
  // Splits at the last slash: "/data/a.exp" gives folder "/data" and name "a.exp". For "/a.exp"
  // the slash is at position 0 and one character is kept, so the folder is "/" and not empty. A
  // name without a slash leaves the folder empty.
  if (const std::size_t slash = given.rfind('/'); slash != std::string_view::npos) {
    folder = std::string(given.substr(0, slash == 0 ? 1 : slash));
    bare = given.substr(slash + 1);
  }
  if (!host::plain_file_name(given, bare, "cfpqep")) return 0;
  // A null list is accepted only together with a count of 0, so the loop below never reads through
  // a null pointer.
  if (count < 0 || (count > 0 && numbers == nullptr)) {
    st2err(kIllegal, "CFPQEP", "ILLEGAL NUMBER OF CURVES");
    return 0;
  }
  std::string line = concat({"QUICK ", bare, " ", std::to_string(number), "; "});
  for (i64 k = 0; k < count; ++k) line += concat({std::to_string(numbers[k]), ","});
  // The last non-blank character (the last "," or, without numbers, the
  // ";") becomes the line's ";".
  const std::size_t last = line.find_last_not_of(' ');
  // With number 2 and the list 5, 7 the line "QUICK a.exp 2; 5,7," becomes "QUICK a.exp 2; 5,7;".
  // Without a list "QUICK a.exp 2; " loses its last blank and keeps its semicolon. The search
  // cannot fail, because the line starts with "QUICK".
  line[last] = ';';
  line.resize(last + 1);
  // The folder change lasts as long as this object, so it must be a named local created before the
  // command runs; an unnamed temporary would be gone before the next statement.
  const host::InFolder inside(folder, "cfpqep");
  if (inside.failed()) return 0;
  // The extra character leaves at least one blank after the closing semicolon, however long the
  // list is.
  to_diri(fixed_width(line, std::max(kQuickLine, line.size() + 1)), 1);
  return 0;
}

i64 cfpgat(i64 axis, i64& type) {
  type = 0;
  if (no_such_axis(axis)) return 0;
  const i64 a = axis_record(axis);
  // The stored type is moved up by one, so a stored 0 is reported as 1 and the result 0 stays free
  // for an axis that is not set or not in use.
  if (a > 0 && post_area()[a + paw::kInUse] == 1) type = post_area()[a + paw::kType] + 1;
  return 0;
}

i64 cfpgtx(i64 axis, i64& status, std::string& text) {
  // For a bad axis number the status and the text keep what the caller had in them.
  if (no_such_axis(axis)) return 0;
  const Ws post = post_area();
  const i64 a = axis_record(axis);
  status = a > 0 ? post[a + paw::kTextAuto] : 0;
  std::string t;
  const i64 texts = post[psth::kTextRecord];
  // Status 1 takes the text from the shared text record, where each axis has 32 words: axis 3
  // starts 64 words in. For another status, or when that record does not exist, the axis's own
  // record supplies the text. With neither, an empty text is handed out.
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
  // An axis that is not set up and an axis number outside 1 to 3 are treated alike: status 1, no
  // limits and no error.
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
  // Reading the setting also refreshes the shared qptie.interval from the plot settings record.
  // Without a record, the value last held there is the answer.
  if (pd > 0) qptie.interval = post_area()[pd + plw::kTielineInterval];
  setting = qptie.interval;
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
    // For any other format the type keeps the caller's value, and the error is left pending while
    // the result is still 0.
    st2err(kIllegal, "CFPGDT", "ILLEGAL FORMAT");
  }
  return 0;
}

i64 cfgtit(std::string& title) {
  // The title is emptied first, so the host does not keep an old one when there is no plot
  // settings record.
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
  // Device numbers run from 1 with no fixed upper end; the first number that yields a blank name
  // ends the list, so devices have to be numbered without gaps to be listed.
  for (i64 device = 1;; ++device) {
    std::string name(kShortLine, ' ');
    gsdnam(device, name);
    // Cuts the name at its first NUL. When there is none, find returns npos, the largest size
    // value, and min keeps the full length.
    name.resize(std::min(name.size(), name.find('\0')));
    const std::string_view n = host::given(name);
    if (n.empty()) break;
    // Entries are numbered from 1, so the count is raised before the name is stored and already
    // equals the number of names.
    names.put(++count, n);
  }
  return 0;
}

i64 cfgpds(i64 kind, i64& plot_data, i64& labels, i64& calc_information, i64& plot_settings) {
  // Cleared before the axis check, so a refused call does not leave addresses of an earlier
  // diagram in the host's variables.
  plot_data = labels = calc_information = plot_settings = 0;
  // Curves of ROVA-3 results lie along the two diagram axes: without them
  // there is nothing to build.
  if (kind == 1 && (axis_record(1) <= 0 || axis_record(2) <= 0)) {
    st2err(kIllegal, "CFGPDS", "BOTH DIAGRAM AXES MUST BE SET");
    return kIllegal;
  }
  // Kind 1 becomes export mode 1, kind 2 mode 5, and any other kind mode 0. The empty file name
  // asks for data in memory only.
  const Exported e = export_diagram(kind == 1 ? 1 : kind == 2 ? 5 : 0, "");
  plot_data = e.curves;
  labels = e.labels;
  calc_information = e.calc_information;
  plot_settings = e.settings;
  return host::result();
}

i64 cfgeds(i64& exp_data, i64& plot_settings) {
  const Exported e = export_diagram(2, "");
  exp_data = e.primitives;
  plot_settings = e.settings;
  // The error is raised only when the export left none of its own, so the real cause is not
  // covered by "NO DIAGRAM DRAWN".
  if (!error_pending() && e.primitives == 0) {
    st2err(kIllegal, "CFGEDS", "NO DIAGRAM DRAWN");
  }
  return host::result();
}

i64 cfnmef(std::string_view file) {
  // The EXP file is written from the diagram data of the last build.
  if (rova3_post_t::root == nullptr || rova3_post_t::root->first == nullptr) {
    st2err(kIllegal, "CFNMEF", "NO DIAGRAM DATA");
    return kIllegal;
  }
  // The returned addresses are dropped: here the file is the result, and a failure shows in the
  // error state.
  export_diagram(3, host::given(file));
  return host::result();
}

}  // namespace vn

// Routines that hosts of other window systems call; here they do nothing.
extern "C" {
// C linkage leaves these names unmangled, so a host can bind to them by their plain names.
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
  // Checked before the first write, because the fill below writes text_len characters through the
  // pointer.
  if (text == nullptr || text_len < 0) return -1;
  const std::size_t n = static_cast<std::size_t>(text_len);
  // Blanks go in first, so a shorter folder is blank padded, with no NUL at its end.
  std::fill_n(text, n, ' ');
  // The copy stops at the host's length: a folder of 300 characters in a text of 256 leaves its
  // first 256 there, and the result is -1.
  std::copy_n(f.data(), std::min(n, f.size()), text);
  return !f.empty() && f.size() <= n ? 0 : -1;
}

// Changes the working folder; 0, or -1 when it cannot be changed.
std::int64_t changedirqq(const char* folder, std::int64_t folder_len) {
  // The length comes from the caller, so the folder needs no closing NUL; a negative length must
  // be refused before it is converted to an unsigned size.
  if (folder == nullptr || folder_len < 0) return -1;
  const std::string_view f =
      vn::host::given(std::string_view(folder, static_cast<std::size_t>(folder_len)));
  return f.empty() ? -1 : vn::setwd(f);
}
}
