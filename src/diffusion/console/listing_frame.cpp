#include "diffusion/console/listing_frame.hpp"

#include <vector>

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The unit of the region list files.
constexpr i64 kListUnit = 61;

}  // namespace

void dlsthd(std::string_view label, i64 unit) {
  i64 year = 0;
  i64 month = 0;
  i64 day = 0;
  i64 hour = 0;
  i64 minute = 0;
  i64 second = 0;
  sysdat(year, month, day);
  systim(hour, minute, second);
  unit_write_line(unit, concat({" ", label, "  ", fmt_i(year, 4), "-", fmt_i(month, 2, 2), "-",
                                fmt_i(day, 2, 2), " ", fmt_i(hour, 2, 2), ":",
                                fmt_i(minute, 2, 2), ":", fmt_i(second, 2, 2)}));
}

void dlstll(RegionListing listing, std::string& line, i64& pos, i64 cell_record, Ws iw, Ws rez,
            Ws rova3, i64 length) {
  if (cell_record <= 0 || CellView(iw, cell_record)[cellrec::kFirstLink] <= 0) {
    st2err(1234, "DLSTLL", "NO REGION ENTERED");
    return;
  }
  std::string file(256, ' ');
  gparsd("OUTPUT FILE ", line, pos, 1, file, "SCREEN", "lis", 0, filhlp);
  if (error_pending()) return;
  std::string name(24, ' ');
  gparcd("NAME OF REGION ", line, pos, 1, name, "ALL", filhlp);
  if (error_pending()) return;
  name = fixed_width(to_upper(trim_blanks(name)), 24);
  std::vector<std::pair<i64, i64>> regions;
  if (trim_blanks(name) == "ALL") {
    for (const i64 l : chain<DiffusionRecord>(iw, CellView(iw, cell_record)[cellrec::kFirstLink])) {
      const i64 d = LinkView(iw, l)[linkrec::kRegion];
      if (d > 0) regions.emplace_back(l, d);
    }
  } else {
    i64 l = 0;
    i64 d = 0;
    drfind(l, d, name, cell_record, iw);
    if (error_pending()) return;
    regions.emplace_back(l, d);
  }
  const bool screen = trim_blanks(file).empty() || to_upper(file.substr(0, 4)) == "SCRE";
  const i64 unit = screen ? output_unit() : kListUnit;
  if (!screen) {
    dpopen(unit, trim_blanks(file));
    if (error_pending()) return;
  }
  bool ask = true;
  for (const auto& [l, d] : regions) {
    listing(line, pos, l, d, iw, rez, rova3, ask, unit, length);
    if (error_pending()) break;
  }
  if (!screen) dclose(unit);
}

}  // namespace vn
