/*
 * Makes sure phases have a molar volume record and ties those records to phase indices. dcvldt
 * first walks the phase table, appending a default record for a phase the volume chain lacks, then
 * walks the whole chain, old records included, to look up each name.
 */
#include <string>

#include "diffusion/diffusion_data_lookup.hpp"
#include "diffusion/diffusion_records.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// Default molar volume of a phase without volume data.
constexpr std::string_view kDefaultVolume = ") 298.15 1.E-5; 6000 N";

}  // namespace

void dprmp1(std::string_view /*function*/, std::string& text, i64 pos, i64 target, Ws w) {
  i64 at = pos;
  gzftpd(text, at, TpDivisors{1.0, 1.0}, target, 0, w);
}

void dcvldt(Ws /*diffusion*/, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) return;
  const i64 phases = rez_table_count(rezh::kPhaseTable, rez);
  for (i64 p = 1; p <= phases; ++p) {
    const std::string pname = rez_phase_name(p, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (pname.find('&') != std::string::npos || pname.find('@') != std::string::npos) continue;
    bool has_volume = false;
    for (i64 v = rez[record + ddr::kVolumeChain]; v > 0; v = rez[v + 1]) {
      if (trim_blanks(loadc(24, rez.at(v + 3))) == pname) {
        has_volume = true;
        break;
      }
    }
    if (has_volume) continue;
    std::string text = "VS(" + pname + std::string(kDefaultVolume);
    i64 v = 0;
    dtake(v, 7, rez);
    if (v == 0) return;
    storc(24, rez.at(v + 3), fixed_width(pname, 24));
    // Following the link word instead of the record lets an empty chain and a tail be handled
    // alike.
    i64* link = &rez[record + ddr::kVolumeChain];
    while (*link > 0) link = &rez[*link + 1];
    *link = v;
    // For the name FCC the position is 3 + 4 = 7, the length of "VS(FCC)", so reading resumes
    // after the parenthesis.
    dprmp1("VS", text, static_cast<i64>(pname.size()) + 4, v + 6, rez);
    // An error left pending here would make the next phase be skipped at the check after its name.
    reserr();
  }
  for (i64 v = rez[record + ddr::kVolumeChain]; v > 0; v = rez[v + 1]) {
    i64 index = 0;
    dspha(loadc(24, rez.at(v + 3)), "&", index, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    rez[v + 2] = index;
  }
}

}  // namespace vn
