// The comparator of rounding_compare.hpp for scripts:
//   vn_rounding_compare same EXPECTED ACTUAL   the two texts read alike
//   vn_rounding_compare holds FILE EXPECTED     a line of FILE holds EXPECTED
// Exit status 0 when they do, 1 when not (with the difference on standard
// error), 2 on a wrong call.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/rounding_compare.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: vn_rounding_compare same EXPECTED ACTUAL | holds FILE EXPECTED\n";
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "same") {
    const std::string why = vn_test::rounding_difference(argv[2], argv[3]);
    if (why.empty()) return 0;
    std::cerr << why << '\n';
    return 1;
  }
  if (mode == "holds") {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << argv[2] << '\n';
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (vn_test::holds_within_rounding(text.str(), argv[3])) return 0;
    std::cerr << "no line holds '" << argv[3] << "'\n";
    return 1;
  }
  std::cerr << "unknown mode " << mode << '\n';
  return 2;
}
