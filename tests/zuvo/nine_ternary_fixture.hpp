// ALPHA of nine elements A..I with no binary excess and the same ternary
// term +60000 J/mol for each of the 84 triples, and the hand solution of
// its lowest constitutions at 500 K (see the console test of many
// composition sets for the construction).
#pragma once

#include <cmath>
#include <string>

namespace vn::testing::nine_ternary {

constexpr double kGasConstant = 8.31451;
constexpr double kT = 500.0;
constexpr double kTernary = 60000.0;
constexpr int kElements = 9;
const char* const kNames[kElements] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};

inline std::string database() {
  std::string text = "ELEMENT VA VACUUM 0 0 0 !\n";
  for (const char* e : kNames) text += std::string("ELEMENT ") + e + " BLANK 10 0 0 !\n";
  text += "TYPE_DEFINITION % SEQ * !\nPHASE ALPHA % 1 1 !\nCONSTITUENT ALPHA : ";
  for (int i = 0; i < kElements; ++i) text += std::string(i ? "," : "") + kNames[i];
  text += " : !\n";
  for (const char* e : kNames) text += std::string("PARAMETER G(ALPHA,") + e + ";0) 1 0; 6000 N !\n";
  for (int i = 0; i < kElements; ++i) {
    for (int j = i + 1; j < kElements; ++j) {
      for (int k = j + 1; k < kElements; ++k) {
        text += std::string("PARAMETER G(ALPHA,") + kNames[i] + "," + kNames[j] + "," +
                kNames[k] + ";0) 1 +60000; 6000 N !\n";
      }
    }
  }
  return text;
}

// The one-major constitution: the minor fraction e where the derivatives
// of G by a major and by a minor fraction agree,
// RT LN(a/e) - 7 L e (a - e) = 0 with a = 1 - 8e, by bisection between the
// pure corner and the homogeneous state; and G there.
struct OneMajor {
  double a = 0.0;
  double e = 0.0;
  double g = 0.0;
};
inline OneMajor one_major() {
  const double rt = kGasConstant * kT;
  const auto f = [&](double e) {
    const double a = 1 - 8 * e;
    return rt * std::log(a / e) - 7 * kTernary * e * (a - e);
  };
  double lo = 1e-6;
  double hi = 0.1;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
  }
  OneMajor m;
  m.e = 0.5 * (lo + hi);
  m.a = 1 - 8 * m.e;
  // The ternary sum over triples: 56 of three minors, 28 of the major and two.
  const double e3 = 56 * std::pow(m.e, 3) + 28 * m.a * m.e * m.e;
  m.g = rt * (m.a * std::log(m.a) + 8 * m.e * std::log(m.e)) + kTernary * e3;
  return m;
}

// X of element i (0 for A) on the face of the six sets whose majors are
// A..F (each 1/6 mol), to twelve decimals as the conditions are typed.
inline double face_fraction(int i, const OneMajor& m) {
  const double x = i < 6 ? (1 - 3 * m.e) / 6 : m.e;
  return std::round(x * 1e12) / 1e12;
}

}  // namespace vn::testing::nine_ternary
