// Number and text layouts of the engine's listings. Every routine that
// writes numbers goes through these helpers; no module formats on its own.
//
// The single-descriptor helpers return the field for one item:
//   fmt_i(v, w[, m])        Iw / Iw.m
//   fmt_f(v, w, d[, k])     Fw.d, with a kP scale factor in force
//   fmt_e(v, w, d[, k, e])  Ew.d / kPEw.d / Ew.dEe
//   fmt_d(v, w, d[, k])     Dw.d (exponent letter D)
//   fmt_g(v, w, d[, k, e])  Gw.d
//   fmt_a(s[, w])           A / Aw
//   fmt_l(b, w)             Lw
//   fmt_x(n)                nX
// A field that cannot hold the value is filled with asterisks.
//
// fformat() runs a whole format specification such as
//   "(' FROM ',I12,' ARE ',I12,' WORDS FREE')"
// over a list of items and returns the records it produces (one string per
// record, without newline). Besides the descriptors above it knows quoted
// texts, nH, repeat counts and groups, '/', ':', Tn, TLn, TRn, kP, SP/SS/S
// and format reversion. As in Fortran, X/T moves that no later text fills
// write nothing (a trailing 5X adds no blanks). Integer items are accepted by
// F/E/D/G (G writes them as Iw) and by L as logical words; a mismatched item
// (a text under I, ...) gives asterisks. A malformed format gives no records.
// list_directed() builds one list-directed record (it begins with one blank;
// see fortran_format.cpp for the layout of each kind of item).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/types.hpp"

namespace vn {

std::string fmt_i(i64 v, int w, int m = -1);
std::string fmt_f(double v, int w, int d, int scale = 0);
std::string fmt_e(double v, int w, int d, int scale = 0, int e = 0);
// Ew.d (kPEw.d) that always keeps its exponent letter: where Ew.d would
// write a three-digit exponent without it ("-8.34826492+103"), the
// mantissa gives up a digit to a three-digit exponent field
// ("-8.3482649E+103").
std::string fmt_e_lettered(double v, int w, int d, int scale = 0);
std::string fmt_d(double v, int w, int d, int scale = 0);
std::string fmt_g(double v, int w, int d, int scale = 0, int e = 0);
std::string fmt_a(std::string_view s, int w = -1);
std::string fmt_l(bool b, int w);
std::string fmt_x(int n);

// One item handed to fformat() / list_directed().
using FmtItem = std::variant<i64, double, std::string_view, bool>;
struct FmtArg {
  FmtItem item;
  FmtArg(int v) : item(static_cast<i64>(v)) {}
  FmtArg(long v) : item(static_cast<i64>(v)) {}
  FmtArg(long long v) : item(static_cast<i64>(v)) {}
  FmtArg(double v) : item(v) {}
  FmtArg(bool v) : item(v) {}
  FmtArg(std::string_view v) : item(v) {}
  FmtArg(const char* v) : item(std::string_view(v)) {}
  FmtArg(const std::string& v) : item(std::string_view(v)) {}
};

std::vector<std::string> fformat(std::string_view format,
                                 std::initializer_list<FmtArg> items = {});
std::vector<std::string> fformat(std::string_view format,
                                 const std::vector<FmtArg>& items);
std::string list_directed(std::initializer_list<FmtArg> items);
std::string list_directed(const std::vector<FmtArg>& items);

// Writes every record that fformat() produces on the unit.
void write_formatted(i64 unit, std::string_view format,
                     std::initializer_list<FmtArg> items = {});
// Writes one list-directed record on the unit.
void write_list(i64 unit, std::initializer_list<FmtArg> items);

}  // namespace vn
