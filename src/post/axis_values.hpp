// The values of a diagram axis for the equilibrium loaded from the result
// store, with the unit conversions that SET_DIAGRAM_AXIS chose; the names
// of its columns, the step to the next selected column, the nearest-curve
// search of FIND_LINE, the u-fraction denominator sums, the table values
// and the symbol evaluators of Scheil results.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The work text of the wildcard and table writers (30,000 characters).
struct P3txtBlock {
  std::string text = std::string(30000, ' ');
};
extern P3txtBlock p3txt;
// Which phases the wildcard columns are read for.
struct CxytbbBlock {
  // 1 while they are read for a data table (every phase that is not
  // suspended); else the stable phases.
  i64 table_columns = 0;
};
extern CxytbbBlock cxytbb;

// The point arrays hold `capacity` reals; `next` is the next free position
// (1-based) and is advanced by the values appended.

// The current equilibrium's values of the axis whose record is at `axis`
// appended to `points`; `columns` in the previous point's column count,
// out the number of values. mode ±3 are the table modes. A full array:
// 1234 "TOO MANY DATAPOINTS" (LP3RTV), reported, nothing stored.
void lp3rtv(i64 axis, i64& next, i64& columns, i64 code, i64 digits, i64 capacity, i64 mode,
            double* points, Ws post, Ws rova3, Ws rez, i64 point, i64 axes);
// The values of every column of a table axis (code: the table's reference).
void lp3gtv(i64 code, i64& columns, i64 digits, i64& next, i64 capacity, double* points,
            Ws rova3, Ws rez, i64 point, i64 axes);
// The table values of the last lp3gtv call appended again.
void lp3gt2(i64 code, i64& columns, i64 digits, i64& next, i64 capacity, double* points,
            Ws rova3, Ws rez, i64 point, i64 axes);
// The table's column names (form 0) or values into p3txt; `columns` the
// number of columns, `position` the end of the text.
void lp3tvb(i64 table, i64 form, i64& columns, i64 digits, i64& position, Ws rova3, Ws rez);
// The sum of the phase's mole fractions over the u-fraction denominator.
void lp3gds(i64 phase, i64 set, double& sum, Ws post, Ws rova3, Ws rez);
// The first component of the current equilibrium, and the one after
// `component`; -2147483647 when there is none (8023 "NO COMPONENTS",
// QFFC / QFNC, without a component list).
i64 qffc(Ws rova3);
i64 qfnc(i64 component, Ws rova3);
// The name of column `column` of an axis (kind, index and code words at
// the post workspace words given) into `name`; mode 2 of a table axis
// writes the column text record on the unit instead.
void lp3weh(i64 unit, i64 mode, i64 column_text, std::string& name, i64 kind_word,
            i64 index_word, i64 code_word, i64 column, Ws post, Ws rova3, Ws rez);
// The next selected column of the axis's column list (starting at word
// `first` of the record): `position` and `column` in and out; column 0
// when the list is used up.
void lpnwcl(i64 axis, i64 first, i64& position, i64& column, Ws post);
// The distances from (x, y) to the curve through the n points of one
// column pair (x at xs[(i-1)*x_count + x_column - 1], y likewise): above,
// right, below, left; a smaller distance replaces the caller's and sets
// its flag.
void pfindp(double x, double y, i64 n, const double* xs, i64 x_column, i64 x_count,
            const double* ys, i64 y_column, i64 y_count, double* distances, i64* flags);
// 1 when the X or the Y variable is a quantity of a phase and component or
// a site fraction, else 0.
i64 ip3exdax(i64 x_code, i64 y_code);
// The variables of the symbol list up to and including `last` evaluated:
// all but NL (qveval), or only NL (qvnleva).
void qveval(i64 last, Ws rova3, Ws rez);
void qvnleva(i64 last, Ws rova3, Ws rez);
// The functions and phase quantities up to and including `last`
// evaluated; flag 1 when an argument lacked its condition.
void qseval(i64& flag, i64 last, Ws rova3, Ws rez);
// The value of a state-variable axis in the unit of its kind: Celsius and
// Fahrenheit from kelvin, percent from a fraction.
double axis_unit_value(i64 kind, double value);
// A u-fraction: the value over the denominator sum (5E35 over a zero sum).
double u_fraction(double value, double sum);
// Turns every "@", then every "$" of the first `length` characters into a
// blank.
void lremcc(std::string& text, i64 length);

}  // namespace vn
