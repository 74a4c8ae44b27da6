// Legendre polynomials of degrees 0 to 7 with their first and second
// derivatives, for binary interaction parameters expanded in Legendre form.
// Each degree has its closed form; degree 10 is the constant 1, as degree 0.

#include "rez/gibbs/legendre_polynomials.hpp"

#include "support/error_state.hpp"

namespace vn {

// Forms the powers of x once, then picks the closed form by order and writes three doubles to
// fleg: value, first and second derivative with respect to x. The caller must supply room for all
// three.
void gzlegr(i64 order, double x, double* fleg) {
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x2 * x2;
  const double x5 = x4 * x;
  const double x6 = x3 * x3;
  const double x7 = x6 * x;
  switch (order) {
    case 0:
    case 10:
      fleg[0] = 1.0;
      fleg[1] = 0.0;
      fleg[2] = 0.0;
      return;
    case 1:
      fleg[0] = x;
      fleg[1] = 1.0;
      fleg[2] = 0.0;
      return;
    case 2:
      // At x = 0.5 this gives -0.125, with derivatives 1.5 and 3.
      fleg[0] = (3.0 * x2 - 1.0) / 2.0;
      fleg[1] = 3.0 * x;
      fleg[2] = 3.0;
      return;
    case 3:
      fleg[0] = (5.0 * x3 - 3.0 * x) / 2.0;
      fleg[1] = (15.0 * x2 - 3.0) / 2.0;
      fleg[2] = 15.0 * x;
      return;
    case 4:
      fleg[0] = (35.0 * x4 - 30.0 * x2 + 3.0) / 8.0;
      // The term-by-term derivative (140 x3 - 60 x) / 8, reduced by 4.
      fleg[1] = (35.0 * x3 - 15.0 * x) / 2.0;
      fleg[2] = (105.0 * x2 - 15.0) / 2.0;
      return;
    case 5:
      fleg[0] = (63.0 * x5 - 70.0 * x3 + 15.0 * x) / 8.0;
      fleg[1] = 15.0 * (21.0 * x4 - 14.0 * x2 + 1.0) / 8.0;
      fleg[2] = 15.0 * (21.0 * x3 - 7.0 * x) / 2.0;
      return;
    case 6:
      fleg[0] = (231.0 * x6 - 315.0 * x4 + 105.0 * x2 - 5.0) / 16.0;
      fleg[1] = (693.0 * x5 - 630.0 * x3 + 105.0 * x) / 8.0;
      fleg[2] = (3465.0 * x4 - 1890.0 * x2 + 105.0) / 8.0;
      return;
    case 7:
      // At x = 1 the coefficients sum to 16, so the value is 1; the slope is 448 / 16 = 28.
      fleg[0] = (429.0 * x7 - 693.0 * x5 + 315.0 * x3 - 35.0 * x) / 16.0;
      fleg[1] = (3003.0 * x6 - 3465.0 * x4 + 945.0 * x2 - 35.0) / 16.0;
      fleg[2] = 9.0 * (1001.0 * x5 - 770.0 * x3 + 105.0 * x) / 8.0;
      return;
    default:
      // Orders such as 8, 9 or -1 end here with fleg unwritten, so its earlier contents remain.
      st2err(1311, "GZLEGR", "ILLEGAL LEGENDRE POLYNOMIAL");
      return;
  }
}

}  // namespace vn
