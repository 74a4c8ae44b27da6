#include "numerics/error_messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numerics/solver_status.hpp"
#include "numerics/machine_constants.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr int kTabulated = 10;           // entries of the message table
constexpr std::size_t kKeyWidth = 20;    // characters of a message kept in it
constexpr std::size_t kRecordText = 72;  // characters of text per record

// The control table, initial values at load.
i64 control_table[9] = {0, 2, 0, 10, 1, 0, 0, 0, 0};

struct MessageTable {
  std::string text[kTabulated];
  i64 nerr[kTabulated] = {};
  i64 level[kTabulated] = {};
  i64 count[kTabulated] = {};
  i64 overflow = 0;
};

MessageTable& message_table() {
  static MessageTable t;
  return t;
}

// Message unit 0 stands for the process's standard output when text or
// values are written.
i64 text_unit(i64 unit) { return unit == 0 ? kStdoutUnit : unit; }

// Writes one record of the summary. Unit 0 is the standard error unit
// (i1mach(4)); the unit table has no number for it, so the record goes to
// the process's error stream directly.
void write_summary_record(i64 unit, const std::string& record) {
  if (unit == 0) {
    std::fputs(record.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return;
  }
  unit_write_line(unit, record);
}

// The message units of the control table (at most 5).
int message_units(i64 units[5]) {
  i64 n = 0;
  xgetua(units, n);
  return static_cast<int>(n);
}

const char* level_introduction(i64 level) {
  switch (level) {
    case -1:
      return "WARNING MESSAGE...THIS MESSAGE WILL ONLY BE PRINTED ONCE.";
    case 0:
      return "WARNING IN...";
    case 1:
      return "RECOVERABLE ERROR IN...";
    default:
      return "FATAL ERROR IN...";
  }
}

}  // namespace

i64 j4save(i64 iwhich, i64 ivalue, bool iset) {
  if (iwhich < 1 || iwhich > 9) return 0;
  const i64 old = control_table[iwhich - 1];
  if (iset) control_table[iwhich - 1] = ivalue;
  return old;
}

void xgetua(i64* iunita, i64& n) {
  n = j4save(5, 0, false);
  // The unit list has room for five units; a larger count is cut to it.
  n = std::clamp<i64>(n, 0, 5);
  for (i64 i = 1; i <= n; ++i) {
    const i64 word = i == 1 ? 3 : i + 4;
    iunita[i - 1] = j4save(word, 0, false);
  }
}

void xerprt(std::string_view messg, i64 /*nmessg*/) {
  i64 units[5] = {};
  const int n = message_units(units);
  for (int k = 0; k < n; ++k) {
    const i64 unit = text_unit(units[k]);
    for (std::size_t pos = 0; pos < messg.size(); pos += kRecordText) {
      std::string record = " ";
      record += messg.substr(pos, kRecordText);
      unit_write_line(unit, record);
    }
  }
}

void xersav(std::string_view messg, i64 nmessg, i64 nerr, i64 level, i64& icount) {
  MessageTable& t = message_table();
  if (nmessg > 0) {
    const std::string key = fixed_width(messg, kKeyWidth);
    for (int i = 0; i < kTabulated; ++i) {
      if (t.count[i] == 0) {
        t.text[i] = key;
        t.nerr[i] = nerr;
        t.level[i] = level;
        t.count[i] = 1;
        icount = 1;
        return;
      }
      if (t.text[i] == key && t.nerr[i] == nerr && t.level[i] == level) {
        ++t.count[i];
        icount = t.count[i];
        return;
      }
    }
    ++t.overflow;
    icount = 1;
    return;
  }

  if (t.count[0] == 0) return;  // empty table: no summary
  i64 units[5] = {};
  const int n = message_units(units);
  for (int k = 0; k < n; ++k) {
    const i64 unit = units[k] == 0 ? i1mach(4) : units[k];
    write_summary_record(unit, std::string(" ") + "          ERROR MESSAGE SUMMARY" +
                                   " MESSAGE START             NERR     LEVEL     COUNT");
    for (int i = 0; i < kTabulated && t.count[i] != 0; ++i) {
      write_summary_record(unit, " " + t.text[i] + fmt_i(t.nerr[i], 10) + fmt_i(t.level[i], 10) +
                                     fmt_i(t.count[i], 10));
    }
    if (t.overflow != 0) {
      write_summary_record(unit, std::string(" ") + "OTHER ERRORS NOT INDIVIDUALLY TABULATED=" +
                                     fmt_i(t.overflow, 10));
    }
    write_summary_record(unit, " ");
  }
  if (nmessg == 0) {
    for (int i = 0; i < kTabulated; ++i) t.count[i] = 0;
    t.overflow = 0;
  }
}

void xerctl(std::string_view /*messg1*/, i64& /*nmessg*/, i64& /*nerr*/, i64& /*level*/,
            i64& /*kontrl*/) {}

void fdump() {}

void xerabt(std::string_view /*messg*/, i64 nmessg) { snserr.code = nmessg; }

void xerror(std::string_view messg, i64 nmessg, i64 nerr, i64 level) {
  xerrwv(messg, nmessg, nerr, level, 0, 0, 0, 0, 0.0, 0.0);
}

void xerrwv(std::string_view messg, i64 nmessg, i64 nerr, i64 level, i64 ni, i64 i1, i64 i2, i64 nr,
            double r1, double r2) {
  i64 lkntrl = j4save(2, 0, false);
  const i64 maxmes = j4save(4, 0, false);

  if (nmessg <= 0 || nerr == 0 || level < -1 || level > 2) {
    if (lkntrl > 0) xerprt("FATAL ERROR IN...", 17);
    xerprt("XERROR -- INVALID INPUT", 23);
    if (lkntrl > 0) {
      fdump();
      xerprt("JOB ABORT DUE TO FATAL ERROR.", 29);
      i64 unused = 0;
      xersav(" ", 0, 0, 0, unused);
    }
    xerabt("XERROR -- INVALID INPUT", 23);
    return;
  }

  j4save(1, nerr, true);
  i64 kount = 0;
  xersav(messg, nmessg, nerr, level, kount);
  {
    // The hook may change its copies; the values passed in are used after it.
    i64 lmessg = nmessg;
    i64 lerr = nerr;
    i64 llevel = level;
    xerctl(messg.substr(0, std::min(messg.size(), kKeyWidth)), lmessg, lerr, llevel, lkntrl);
  }
  lkntrl = std::clamp<i64>(lkntrl, -2, 2);
  const i64 mkntrl = lkntrl < 0 ? -lkntrl : lkntrl;

  const bool skip =
      (level < 2 && lkntrl == 0) || (level == -1 && kount > std::min<i64>(1, maxmes)) ||
      (level == 0 && kount > maxmes) || (level == 1 && kount > maxmes && mkntrl == 1) ||
      (level == 2 && kount > std::max<i64>(1, maxmes));
  if (!skip) {
    if (lkntrl > 0) {
      xerprt(" ", 1);
      const std::string_view intro = level_introduction(level);
      xerprt(intro, static_cast<i64>(intro.size()));
    }
    xerprt(messg, nmessg);

    // Field widths of the value records: digits of the largest integer and
    // of the largest mantissa.
    const int isizei = static_cast<int>(std::log10(static_cast<double>(i1mach(9)))) + 1;
    const int isizef = static_cast<int>(std::log10(std::pow(static_cast<double>(i1mach(10)),
                                                            static_cast<double>(i1mach(11))))) +
                       1;
    i64 units[5] = {};
    const int n = message_units(units);
    for (int k = 0; k < n; ++k) {
      const i64 unit = text_unit(units[k]);
      const i64 ivalues[2] = {i1, i2};
      for (i64 j = 1; j <= std::min<i64>(ni, 2); ++j) {
        unit_write_line(unit, fmt_x(11) + "IN ABOVE MESSAGE, I" + std::to_string(j) + "=" +
                                  fmt_i(ivalues[j - 1], isizei));
      }
      const double rvalues[2] = {r1, r2};
      for (i64 j = 1; j <= std::min<i64>(nr, 2); ++j) {
        unit_write_line(unit, fmt_x(11) + "IN ABOVE MESSAGE, R" + std::to_string(j) + "=" +
                                  fmt_e(rvalues[j - 1], isizef + 10, isizef));
      }
      if (lkntrl > 0) output_line(" ERROR NUMBER =" + fmt_i(nerr, 10));
    }
    if (lkntrl > 0) fdump();
  }

  const bool fatal = level == 2 || (level == 1 && mkntrl == 2);
  if (!fatal) return;
  if (lkntrl > 0 && kount <= std::max<i64>(1, maxmes)) {
    if (level == 1) {
      xerprt("JOB ABORT DUE TO UNRECOVERED ERROR.", 35);
    } else {
      xerprt("JOB ABORT DUE TO FATAL ERROR.", 29);
    }
    i64 unused = 0;
    xersav(messg, -1, 0, 0, unused);
  }
  const i64 handed_on = (level == 2 && kount > std::max<i64>(1, maxmes)) ? 0 : nmessg;
  xerabt(messg, handed_on);
}

}  // namespace vn
