// Molar volumes of the phases, kept with the diffusion data in the REZ
// workspace: one volume record a phase (word 2 the REZ phase, words 3-5 its
// name, word 6 the link to the ranges of its function "VS" of T, P and
// TIME). Phases without a volume function get the default 1.0E-5 m3/mol.
#include <string>

#include "database/mobility_parameters.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/data.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

constexpr i64 kVolumeWords = 7;
constexpr i64 kVolumePhase = 2;
constexpr i64 kVolumeName = 3;
constexpr i64 kVolumeFunction = 6;

// Default volume function of a phase, valid from 298.15 K to 6000 K.
constexpr std::string_view kDefaultVolume = ") 298.15 1.E-5; 6000 N";

// Stores the phase index of every volume record in its word 2; a name that
// is no phase of the system gets 0.
void index_volume_records(i64 header, Ws rez) {
  for (const i64 v : chain<DiffusionRecord>(rez, rez[header + ddr::kVolumeChain])) {
    i64 index = 0;
    dgspha(trim_blanks(loadc(24, rez.at(v + kVolumeName))), index, rez);
    if (error_pending()) {
      reserr();
      index = 0;
    }
    rez[v + kVolumePhase] = index;
  }
}

bool has_volume_record(i64 header, i64 iph, Ws rez) {
  for (const i64 v : chain<DiffusionRecord>(rez, rez[header + ddr::kVolumeChain])) {
    if (rez[v + kVolumePhase] == iph) return true;
  }
  return false;
}

}  // namespace

void dgtvol(i64 iph, double& v, std::span<const double> tpt, Ws rez) {
  const i64 header = lgwvok(rez);
  for (const i64 r :
       chain<DiffusionRecord>(rez, header > 0 ? rez[header + ddr::kVolumeChain] : 0)) {
    if (rez[r + kVolumePhase] != iph) continue;
    i64 lpos = r + kVolumeFunction;
    drtmpt(lpos, tpt, v, rez);
    return;
  }
  st2err(1234, "DGTVOL", "NO VOLUME DATA FOR THIS PHASE");
}

void dcvldt(Ws /*diffusion*/, Ws rez) {
  const i64 header = lgwvok(rez);
  if (header <= 0) return;
  index_volume_records(header, rez);
  const i64 phases = rez_table_count(rezh::kPhaseTable, rez);
  bool added = false;
  for (i64 p = 1; p <= phases; ++p) {
    const std::string pname = rez_phase_name(p, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    // Mobility pseudo-phases and ordered shadows have no volume of their own.
    if (pname.find('&') != std::string::npos || pname.find('@') != std::string::npos) continue;
    if (has_volume_record(header, p, rez)) continue;
    dmkvnm("VS(" + pname + std::string(kDefaultVolume), rez, Ws());
    reserr();
    added = true;
  }
  if (added) index_volume_records(header, rez);
}

}  // namespace vn
