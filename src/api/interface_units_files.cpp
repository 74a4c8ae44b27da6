#include "api/interface_units_files.hpp"

#include <algorithm>
#include <vector>

#include "api/interface_start_up.hpp"
#include "api/interface_state.hpp"
#include "api/interface_streams.hpp"
#include "api/interface_system.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kQuantityWidth = 12;
constexpr std::size_t kUnitWidth = 5;
constexpr std::size_t kFileWidth = 512;
constexpr std::size_t kStoreNameWidth = 256;
constexpr i64 kVersionWord = 10;
constexpr i64 kRova3Ready = 322;

struct UnitEntry {
  const char* name;
  double factor;
};

const std::array<const char*, 5> kQuantities = {"TEMPERATURE", "PRESSURE", "ENERGY", "MASS",
                                                "VOLUME"};

const std::vector<UnitEntry>& units_of(i64 quantity) {
  static const std::array<std::vector<UnitEntry>, 5> table = {{
      {{"K", 1.0}, {"C", 1.0}, {"F", 1.0}},
      {{"PA", 1.0}, {"PSI", 6894.761}, {"BAR", 100000.0}, {"ATM", 101325.0}, {"TORR", 133.67414}},
      {{"J", 1.0}, {"CAL", 4.184}, {"BTU", 1055.07}},
      {{"KG", 1000.0}, {"GRAM", 1.0}, {"LB", 453.59237}},
      {{"M3", 1.0}, {"L", 0.001}, {"IN3", 0.000016387064}, {"FT3", 0.028316847}, {"USG", 0.0037854}},
  }};
  return table[static_cast<std::size_t>(quantity - 1)];
}

i64 quantity_of(std::string_view quantity, std::string_view routine) {
  std::array<std::string, kQuantities.size()> names;
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = fixed_width(kQuantities[k], kQuantityWidth);
  i64 last = 0;
  const i64 k = ncomp2(quantity, names.data(), static_cast<i64>(names.size()), last);
  if (k < 1) st1err(1200, routine, "NO SUCH QUANTITY!");
  return k;
}

void write_and_clear() {
  i64 code = 0;
  sg1err(code);
  reserr();
}

void replace_by_bruerr(std::string_view message) {
  write_and_clear();
  bruerr(message);
}

}  // namespace

CsuBlock& csu() {
  static CsuBlock block;
  return block;
}

VsuBlock& vsu() {
  static VsuBlock block;
  return block;
}

void qinisu(Ws /*rez*/, Ws /*rova3*/) {
  const std::array<const char*, 5> names = {"K", "PA", "J", "KG", "M3"};
  for (std::size_t k = 0; k < names.size(); ++k) csu().name[k] = fixed_width(names[k], kUnitWidth);
  vsu().factor = {1.0, 1.0, 1000.0, 1.0};
}

void kzssu(std::string_view quantity, std::string_view unit, Ws /*rez*/, Ws /*rova3*/) {
  const i64 q = quantity_of(quantity, "KZSSU");
  if (q < 1) return;
  const std::vector<UnitEntry>& units = units_of(q);
  std::vector<std::string> names;
  for (const UnitEntry& u : units) names.push_back(fixed_width(u.name, kUnitWidth));
  i64 last = 0;
  const i64 k = ncomp2(unit, names.data(), static_cast<i64>(names.size()), last);
  if (k < 1) {
    st1err(1100, "KZSSU", "NO SUCH UNIT!");
    return;
  }
  csu().name[static_cast<std::size_t>(q - 1)] = fixed_width(trim_blanks(unit), kUnitWidth);
  if (q >= 2) vsu().factor[static_cast<std::size_t>(q - 2)] = units[static_cast<std::size_t>(k - 1)].factor;
}

void kzgsu(std::string_view quantity, std::string& unit, Ws /*rez*/, Ws /*rova3*/) {
  const i64 q = quantity_of(quantity, "KZGSU");
  if (q < 1) return;
  copy_to_width(unit, fixed_width(csu().name[static_cast<std::size_t>(q - 1)], kUnitWidth));
}

void kzrfil(std::string_view file, Ws rez, Ws rova3) {
  std::string name(trim_blanks(file));
  if (name.find('.') == std::string::npos) name += ".DUZ5";
  name = fixed_width(name, std::max(kFileWidth, name.size()));
  const i64 version = rez[kVersionWord];
  const i64 size = rez[2];
  // The file goes into a copy first: the live workspace changes only when
  // the file has been read whole and is of this workspace's version.
  std::vector<i64> scratch;
  try {
    scratch.assign(static_cast<std::size_t>(std::max<i64>(size, 1)), 0);
  } catch (...) {
    bruerr("Failed to open the data file !");
    return;
  }
  const Ws copy(scratch.data());
  wold(trim_blanks(name), size, copy);
  if (error_pending()) {
    replace_by_bruerr("Failed to open the data file !");
    return;
  }
  if (size < kVersionWord || copy[kVersionWord] != version) {
    bruerr("REZ file version not the same as KZ !");
    return;
  }
  std::copy(scratch.begin(), scratch.end(), rez.at(1));
  gsfc(rez);
  // The electron is no component (its potential would stay free), as at
  // the equilibrium console's start-up: suspended in the REZ data.
  gzcsts(-1, 1, 0, 0, rez);
  qinit(rova3[2], rova3);
  if (!error_pending()) qcinit(rova3, rez);
  if (error_pending()) {
    replace_by_bruerr("Failed to initialize ROVA-3 !");
    return;
  }
  std::string line = fixed_width(" !;", 80);
  i64 pos = 0;
  qequic(line, pos, rova3, kz1(), rez);
  if (!error_pending()) qspini(rova3, rez);
  if (error_pending()) {
    replace_by_bruerr("Failed second initializion !");
    return;
  }
  rova3[3] = kRova3Ready;
  qinisu(rez, rova3);
  if (error_pending()) write_and_clear();
  kzdstm("", rez, rova3);
  if (error_pending()) return;
  build_phase_table("KZRFIL", rez);
}

void kzsfil(std::string_view file, Ws rez, Ws /*rova3*/) {
  if (trim_blanks(file).empty()) {
    st1err(1200, "KZSFIL", "NO FILENAME");
    return;
  }
  std::string name = fixed_width(trim_blanks(file), std::max(kFileWidth, file.size()));
  fxdflt(name, "DUZ5");
  if (error_pending()) return;
  wsave(trim_blanks(name), 0, rez);
}

void kzsp3f(std::string_view file, Ws rez, Ws rova3) {
  const i64 unit = istfil.unit;
  i64 code = 0;
  if (sg1err(code)) {
    // A pending error is written once and left set.
  } else {
    std::string_view given = file;
    const std::size_t start = given.find_first_not_of(' ');
    given = start == std::string_view::npos ? std::string_view() : given.substr(start);
    given = given.substr(0, std::min(given.find(' '), given.size()));
    std::string name = fixed_width(given, kStoreNameWidth);
    sstfil.current = name;
    fxdflt(name, sstfil.extension);
    if (!error_pending() && lens(name) > 0) vngffn(name);
    if (!error_pending()) {
      sstfil.current = fixed_width(trim_blanks(name), kStoreNameWidth);
      sstfil.default_name = sstfil.current;
      const std::string path(trim_blanks(name));
      fsinit(unit, path, istfil.file_type);
      if (!error_pending()) fsopen(unit, path, istfil.file_type);
      if (!error_pending()) fsaddw(unit, 1, rova3);
      if (!error_pending()) fsaddw(unit, 2, rez);
      if (!error_pending()) save_state_from_vez6(unit, 3);
    }
    sg1err(code);
  }
  unit_close(unit);
}

}  // namespace vn
