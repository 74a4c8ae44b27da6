// File-name questions and the front end's file dialogue.
#include "support/file_questions.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Asks the user for file names, either on the console or through a front end that runs its own
// file dialogue. The entry points differ only in the kind they hand to file_question, which notes
// the working folder, picks the console or front-end path and leaves the full name in answer. The
// front-end path tries the rest of the typed line first and falls back on a dialogue, whose
// exchange of tagged lines is done by winqueryfile. Error state and working folder are shared by
// all steps, so each question tests for a pending error before it goes on.
constexpr std::size_t kWorkWidth = 256;
constexpr char kNul = '\0';

// Compared as prefixes of a reply line, so a reply that carries the _SAVE or _OPEN ending of the
// tags sent out matches as well.
constexpr std::string_view kBeginTag = "VN_KELDO_BEGIN_FILE_MENU";
constexpr std::string_view kEndTag = "VN_KELDO_END_FILE_MENU";

// The kinds fixed by the entry points.
enum Kind : i64 {
  // The last digit holds the direction and whether SCREEN is a choice, and adding 10 gives the
  // plain variant. The tests below compute with these numbers, so a new kind must keep the
  // pattern: 12 is the plain form of 2, an output that may go to the screen.
  input_file = 1,
  output_choice = 2,
  output_file = 3,
  input_choice = 4,
  input_file_plain = 11,
  output_choice_plain = 12,
  output_file_plain = 13,
  input_choice_plain = 14,
};

bool file_only(i64 kind) { return kind % 10 == 1 || kind % 10 == 3; }
bool output_kind(i64 kind) { return kind % 10 == 2 || kind % 10 == 3; }
bool plain_kind(i64 kind) { return kind > 10; }

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }
bool blank(std::string_view s) { return trim_blanks(s).empty(); }

// Text up to its first NUL.
std::string_view before_nul(std::string_view s) { return s.substr(0, s.find(kNul)); }

// True for anything stat can reach, a folder included; the empty name counts as absent.
bool path_exists(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

bool screen_or_none(std::string_view answer) {
  const std::string up = to_upper(trim_blanks(answer));
  return up == "SCREEN" || up == "NONE";
}

// A name typed in front-end mode: the default extension when one is given,
// then the full path.
std::string complete_name(std::string_view name, std::string_view extension) {
  // gtfulp rewrites the name in place, so the name is first set in a blank field of the full
  // file-name width, and the padding is trimmed off afterwards.
  std::string full(kFileNameWidth, ' ');
  copy_to_width(full, blank(extension) ? trimmed(name) : expand_file_name(name, extension));
  gtfulp(full);
  return trimmed(full);
}

// Whether an input file can be opened as an existing file.
bool opens_as_existing(const std::string& name) {
  // The probe unit is closed before and after the trial, so the test starts from a closed unit and
  // does not keep the file open.
  unit_close(kProbeUnit);
  mlopen(kProbeUnit, name, "", 0, 1, 0);
  const bool ok = !error_pending();
  // A failed open is just the answer "no" here. Without the reset, the next error_pending test in
  // front_end_question would abandon the whole question.
  if (!ok) reserr();
  unit_close(kProbeUnit);
  return ok;
}

// The working folder after the question: the chosen file's folder (flag
// 1) or the one the question began in.
void settle_folder(std::string_view answer, i64 folder_flag) {
  if (folder_flag != 1) {
    // Goes back to the folder that file_question cached before it asked, undoing moves made by the
    // dialogue.
    set_cached_working_directory();
    return;
  }
  // SCREEN, NONE and a blank answer name no file, so they leave the folder as it is.
  if (blank(answer) || screen_or_none(answer)) return;
  const std::string name = trimmed(answer);
  const std::size_t slash = name.rfind('/');
  // Keeps what stands before the last slash: "/data/run/a.dat" gives "/data/run". A file directly
  // under the root gives an empty folder, and then no move is made.
  const std::string folder = slash == std::string::npos ? name : name.substr(0, slash);
  if (!folder.empty()) setwd(folder);
}

// The console form asks once and takes the reply as it comes; the default extension plays no part
// in it.
void console_question(std::string_view prompt, std::string& line, i64& pos, i64 option,
                      std::string& answer, std::string_view def, i64 folder_flag,
                      HelpRoutine help) {
  gparcd(prompt, line, pos, option, answer, def.empty() ? std::string_view(" ") : def, help);
  if (error_pending()) return;
  if (!blank(answer)) gtfulp(answer);
  settle_folder(answer, folder_flag);
}

// Works in up to three stages, each run only while decided is false: the screen-or-file choice, a
// name still waiting on the input line, and the file dialogue. A reply that cannot be used is not
// an error but passes on to the next stage.
void front_end_question(i64 kind, std::string_view prompt, std::string& line, i64& pos,
                        i64 option, std::string& answer, std::string_view def,
                        std::string_view extension, i64 folder_flag, HelpRoutine help) {
  std::string proposal = trimmed(def);
  // For the plain kinds a default of a single character counts as no proposal.
  if (plain_kind(kind) && proposal.size() <= 1) proposal.clear();
  const bool output = output_kind(kind);
  bool decided = false;

  if (!file_only(kind)) {
    std::string reply(kWorkWidth, ' ');
    gparcd(output ? "OUTPUT TO SCREEN OR FILE" : "INPUT FROM SCREEN OR FILE", line, pos, option,
           reply, "SCREEN", help);
    if (error_pending()) return;
    const std::string upper = to_upper(trim_blanks(reply));
    if (upper.starts_with("SCREEN")) {
      // Kinds 2 and 4 accept SCREEN at once. Kinds 12 and 14 accept it only when there is a
      // proposal; without one the question goes on to ask for a file.
      if (!plain_kind(kind) || !blank(fixed_width(proposal, upper.size()))) {
        copy_to_width(answer, upper);
        decided = true;
      }
    } else if (!upper.starts_with("FILE")) {
      // Any other reply is taken as the file name itself. An output name is accepted unseen, since
      // the file need not exist yet, while an input name must pass a trial open.
      const std::string name = complete_name(reply, extension);
      if (output || opens_as_existing(name)) {
        copy_to_width(answer, name);
        decided = true;
      }
    }
  }

  if (!decided) {
    const i64 n = static_cast<i64>(line.size());
    bool more = false;
    // pos counts from 1, hence the p - 1 below. Anything but blanks and tabs from there on means
    // that the user typed ahead, and the name is then read from the line without opening a
    // dialogue.
    for (i64 p = std::max<i64>(pos, 1); p <= n && !more; ++p) {
      const char c = line[static_cast<std::size_t>(p - 1)];
      more = c != ' ' && c != '\t';
    }
    if (more) {
      std::string typed(std::max(answer.size(), kWorkWidth), ' ');
      gparc(prompt, line, pos, option, typed, proposal.empty() ? " " : proposal, help);
      if (error_pending()) return;
      if (!blank(typed)) {
        const std::string name = complete_name(typed, extension);
        // An input file that is not there leaves decided false, so the user gets the dialogue
        // rather than an error.
        if (output || path_exists(name)) {
          copy_to_width(answer, name);
          decided = true;
        }
      }
    }
  }

  if (!decided) {
    std::string offered = proposal;
    // SCREEN is a choice and not a file, so it must not receive an extension.
    if (!offered.empty() && !to_upper(offered).starts_with("SCREEN") && !blank(extension)) {
      offered = expand_file_name(offered, extension);
    }
    // Only kinds 1 and 11 pass the extensions in upper case; the other kinds pass them as the
    // caller wrote them.
    const std::string ext = kind % 10 == 1 ? to_upper(extension) : std::string(extension);
    std::string chosen(std::max(answer.size(), kFileNameWidth), ' ');
    // Kinds 1 and 4 go to wingfd, 11 and 14 to wingf, 2 and 3 to winpfd, 12 and 13 to winpf.
    if (!output) {
      if (plain_kind(kind)) {
        wingf(prompt, chosen, offered, ext);
      } else {
        wingfd(prompt, chosen, offered, ext);
      }
    } else if (plain_kind(kind)) {
      winpf(prompt, chosen, offered, ext);
    } else {
      winpfd(prompt, chosen, offered, ext);
    }
    if (error_pending()) {
      // The dialogue may have moved the working folder before it failed.
      set_cached_working_directory();
      return;
    }
    copy_to_width(answer, chosen);
  }

  // Where a file is required, a blank result is replaced by kMissingText. The kinds with a screen
  // choice may hand back a blank answer.
  if (file_only(kind) && blank(answer)) {
    copy_to_width(answer, kMissingText);
    return;
  }
  if (!blank(answer)) gtfulp(answer);
  settle_folder(answer, folder_flag);
}

void file_question(i64 kind, std::string_view prompt, std::string& line, i64& pos, i64 option,
                   std::string& answer, std::string_view def, std::string_view extension,
                   i64 folder_flag, HelpRoutine help) {
  // Blanked at its full size first, so a front-end question that stops on an error leaves a blank
  // answer.
  std::fill(answer.begin(), answer.end(), ' ');
  // Must come before the question, because both settle_folder and the error path of the dialogue
  // return to the folder noted here.
  cache_working_directory();
  if (front_end_mode()) {
    front_end_question(kind, prompt, line, pos, option, answer, def, extension, folder_flag, help);
  } else {
    console_question(prompt, line, pos, option, answer, def, folder_flag, help);
  }
  // A file that the user named inside the private temporary folder keeps
  // the folder when the process ends; the default offered there does not.
  if (!error_pending() && trim_blanks(answer) != trim_blanks(def) && inside_private_temp_folder(answer)) {
    keep_private_temp_folder();
  }
}

// ---------------------------------------------------------------------------
// Dialogue texts.

std::string nul_text(std::string_view s, int nuls) {
  // The dialogue texts hold fields that each end in a NUL, with a second NUL to close the list.
  // The NULs are appended by count because they are part of the string's length.
  std::string t(s);
  t.append(static_cast<std::size_t>(nuls), kNul);
  return t;
}

// Filter of the save dialogue and of an open dialogue with one extension.
std::string single_filter(std::string_view ext) {
  if (ext.empty()) return nul_text("All files (*.*)", 2);
  // For "dat" this gives "dat file", NUL, " *.dat", NUL, NUL: a label and then its pattern.
  return nul_text(std::string(ext) + " file", 1) + nul_text(" *." + std::string(ext), 2);
}

// Each comma becomes ";*.", so "dat,txt" gives the label "dat,txt files " and the pattern
// "*.dat;*.txt". A blank after a comma would stay in the pattern.
std::string list_filter(std::string_view exts) {
  if (exts.find(',') == std::string_view::npos) return single_filter(exts);
  std::string pattern = "*.";
  for (char c : exts) {
    if (c == ',') {
      pattern += ";*.";
    } else {
      pattern.push_back(c);
    }
  }
  return nul_text(std::string(exts) + " files ", 1) + nul_text(pattern, 2);
}

// SCREEN can arrive here as the default of a choice question, but it is not a name to offer in a
// file dialogue. The comparison is case sensitive.
bool names_a_proposal(std::string_view proposal) {
  return !blank(proposal) && trimmed(proposal) != "SCREEN";
}

// Runs the protocol with the given texts and hands back the chosen name,
// cut at its first NUL; blank after an error.
void run_dialogue(i64 mode, std::string_view title, std::string& answer, std::string file,
                  std::string filter, std::string_view extension) {
  // winqueryfile returns the name in this same string at its present width, so a short proposal
  // must be widened first or it would cut the chosen path.
  file.resize(std::max(file.size(), kFileNameWidth), ' ');
  winqueryfile(mode, title, file, filter);
  if (error_pending()) {
    std::fill(answer.begin(), answer.end(), ' ');
    return;
  }
  std::string chosen = trimmed(before_nul(file));
  // Only the save dialogue passes an extension, so the name of a file to open is kept as chosen.
  if (!chosen.empty() && !extension.empty()) chosen = expand_file_name(chosen, extension);
  copy_to_width(answer, chosen);
}

void save_dialogue(std::string& answer, std::string_view proposal, std::string_view extension,
                   bool with_proposal) {
  const std::string ext = trimmed(extension);
  // Without a proposal the field holds a pattern such as "*.dat", which winqueryfile recognises by
  // its star and shows unchanged.
  std::string file = ext.empty() ? nul_text("*.*", 2) : nul_text("*." + ext, 2);
  if (with_proposal && names_a_proposal(proposal)) file = nul_text(trimmed(proposal), 1);
  run_dialogue(1, "Save As", answer, file, single_filter(ext), ext);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points.

void gparfd(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, std::string_view default_extension,
            i64 folder_flag, HelpRoutine help) {
  file_question(input_file, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
// Output with a screen choice: SCREEN or a file name may come back.
void gparsd(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, std::string_view default_extension,
            i64 folder_flag, HelpRoutine help) {
  file_question(output_choice, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
// Output to a file only: there is no screen question, and the name need not exist.
void gparwd(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, std::string_view default_extension,
            i64 folder_flag, HelpRoutine help) {
  file_question(output_file, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
// Input with a screen choice; a name given in reply to that choice must open as an existing file.
void gpartd(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, std::string_view default_extension,
            i64 folder_flag, HelpRoutine help) {
  file_question(input_choice, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
// The plain input question, which differs from gparfd in dropping a one-character default.
void gparf(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, std::string_view default_extension,
           i64 folder_flag, HelpRoutine help) {
  file_question(input_file_plain, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
void gpars(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, std::string_view default_extension,
           i64 folder_flag, HelpRoutine help) {
  file_question(output_choice_plain, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
// The plain output question, whose save dialogue starts from the extension pattern and not from
// the proposal.
void gparw(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, std::string_view default_extension,
           i64 folder_flag, HelpRoutine help) {
  file_question(output_file_plain, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}
void gpart(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, std::string_view default_extension,
           i64 folder_flag, HelpRoutine help) {
  file_question(input_choice_plain, prompt, line, pos, option, answer, def, default_extension,
                folder_flag, help);
}

// ---------------------------------------------------------------------------
// Dialogues.

void wingfd(std::string_view /*prompt*/, std::string& answer, std::string_view proposal,
            std::string_view extensions) {
  const std::string exts = trimmed(extensions);
  std::string file;
  if (names_a_proposal(proposal)) {
    file = nul_text(trimmed(proposal), 1);
  } else if (exts.empty()) {
    file = nul_text("*.*", 2);
  } else if (exts.find(',') == std::string::npos) {
    file = nul_text("*." + exts, 2);
  } else {
    file = nul_text("", 1);
  }
  run_dialogue(2, "Open file", answer, file, list_filter(exts), "");
}

void wingf(std::string_view prompt, std::string& answer, std::string_view proposal,
           std::string_view extensions) {
  wingfd(prompt, answer, proposal, extensions);
}

void winpfd(std::string_view /*prompt*/, std::string& answer, std::string_view proposal,
            std::string_view extension) {
  save_dialogue(answer, proposal, extension, true);
}

// The proposal is accepted but not shown; only the extension shapes the dialogue.
void winpf(std::string_view /*prompt*/, std::string& answer, std::string_view proposal,
           std::string_view extension) {
  save_dialogue(answer, proposal, extension, false);
}

void winqueryfile(i64 mode, std::string_view /*title*/, std::string& file, std::string& filter) {
  const i64 out = allbl2.default_output;
  const i64 in = allbl2.default_input;
  unit_flush(out);
  auto protocol_error = [] { st2err(4711, "GPARx", "file error"); };
  std::string reply;

  if (front_end_mode()) {
    const bool save = mode == 1;
    // Flushed line by line, because the other side must have the whole request before it can reply
    // to the reads below.
    auto put = [out](std::string_view text) {
      unit_write_line(out, text);
      unit_flush(out);
    };
    std::string cwd(kFileNameWidth, ' ');
    getwd(cwd);
    const std::string folder = trimmed(cwd);

    put(save ? "VN_KELDO_BEGIN_FILE_MENU_SAVE" : "VN_KELDO_BEGIN_FILE_MENU_OPEN");
    put(folder.empty() ? "???" : folder);

    const std::size_t star = filter.find('*');
    // The label is whatever stands before the first star of the filter.
    put(star == std::string::npos || star == 0 ? std::string_view("???")
                                               : std::string_view(filter).substr(0, star));

    const std::string proposed(trim_controls(before_nul(file)));
    std::string shown;
    if (blank(proposed)) {
      shown = "???";
    } else if (proposed.find('*') != std::string::npos) {
      shown = proposed;
    } else if (proposed.find('/') == std::string::npos) {
      // A proposal without a slash is not sent; the front end gets the working folder alone.
      shown = folder;
    } else {
      const std::size_t slash = proposed.rfind('/');
      const std::string base = proposed.substr(slash + 1);
      const std::size_t dot = base.find('.', 1);
      // With an extension the probe is the name cut at its first dot: "/data/run.dat" tests
      // "/data/run". Without one a slash is added, so that only a folder of that name is found.
      const std::string probe = dot == std::string::npos
                                    ? proposed + "/"
                                    : proposed.substr(0, slash + 1) + base.substr(0, base.find('.'));
      bool folder_there = false;
      directory_exists(folder, folder_there);
      // The base name is placed in the working folder, whatever folder the proposal named. If the
      // probe exists, only the folder is shown.
      shown = folder_there && !path_exists(probe) ? folder + "/" + base : folder;
    }
    put(trim_controls(shown));

    std::size_t last = std::string::npos;
    // Finds the last character above the blank, which drops the closing NULs. In "dat file", NUL,
    // " *.dat", NUL, NUL the star is at 10 and the last such character at 14, so five characters,
    // "*.dat", are sent. The unsigned cast keeps bytes above 127 from counting as negative.
    for (std::size_t i = filter.size(); i-- > 0;) {
      if (static_cast<unsigned char>(filter[i]) > 32) {
        last = i;
        break;
      }
    }
    put(star == std::string::npos || last == std::string::npos || last < star
            ? std::string_view("*.*")
            : std::string_view(filter).substr(star, last - star + 1));
    put(save ? "VN_KELDO_END_FILE_MENU_SAVE" : "VN_KELDO_END_FILE_MENU_OPEN");

    if (!unit_read_line(in, reply) || !reply.starts_with(kBeginTag)) {
      protocol_error();
      return;
    }
    if (!unit_read_line(in, reply)) {
      protocol_error();
      return;
    }
    // file keeps its width: the name is cut or padded to the size that run_dialogue gave it.
    copy_to_width(file, reply);
    const std::string chosen = trimmed(reply);
    const std::size_t first = chosen.find('/');
    if (first != std::string::npos) {
      // Moves the working folder to that of the chosen file, in two steps: for "/data/run/a.dat"
      // first "/" and then "/data/run/". The caller's settle_folder later keeps or undoes this
      // move.
      setwd(chosen.substr(0, first + 1));
      const std::size_t last_slash = chosen.rfind('/');
      if (last_slash + 1 < chosen.size()) setwd(chosen.substr(0, last_slash + 1));
    }
  }

  // Read in both modes. By now file and the working folder may already have changed, so after an
  // error here run_dialogue blanks the answer and front_end_question restores the folder.
  if (!unit_read_line(in, reply) || !reply.starts_with(kEndTag)) protocol_error();
}

// Unlike path_exists, this is false for an ordinary file. Surrounding padding is trimmed first, so
// a blank-filled name can be passed.
void directory_exists(std::string_view folder, bool& exists) {
  struct stat st {};
  const std::string name = trimmed(folder);
  exists = !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vn
