// The dispatch of the later set-up commands, and the short ones among them:
// the retired mobility table, the effective function of a region, the
// stoichiometry factor and the zero-volume flag of a species.
#include "diffusion/console/late_commands.hpp"

#include <algorithm>

#include "database/database.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/counted_array.hpp"
#include "support/support.hpp"

namespace vn {

StokfkBlock stokfk;

namespace {

constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kPromptWidth = 32;

// The monitor's prompt for the current cell: "VOK>", or "VOK-n>" from the
// second cell on.
std::string monitor_prompt(i64 cell) {
  const std::string p = cell < 2 ? std::string("VOK>") : concat({"VOK-", std::to_string(cell), ">"});
  return fixed_width(p, kPromptWidth);
}

}  // namespace

bool run_late_command(i64 command, HomogenizationCommandState& s) {
  if (command < latecmd::kInterfaceMobility || command > latecmd::kZeroVolumeSpecies) {
    return false;
  }
  // A command that meets the end of the input leaves the workspaces as it
  // found them.
  EndOfInputGuard guard(s.iw);
  switch (command) {
    case latecmd::kInterfaceMobility:
      enter_interface_mobility(s);
      return true;
    case latecmd::kSoluteDrag:
      enable_solute_drag_model(s);
      return true;
    case latecmd::kOxidationModel:
      oxidation_model(s);
      return true;
    case latecmd::kTabulateMobilityData:
      tabulate_mobility_data();
      return true;
    case latecmd::kEffectiveFunction:
      enter_effective_function(s);
      return true;
    case latecmd::kStoichFactor:
      set_stoich_factor(s);
      return true;
    case latecmd::kZeroVolumeSpecies: {
      EndOfInputGuard rez_guard(s.rez);
      set_zero_volume_species(s);
      return true;
    }
    default:
      return false;
  }
}

void tabulate_mobility_data() {
  output_line(" This command has been deprecated and is no longer available.");
  output_line(" Use the stepping and tablulation functionality in ");
  output_line(" the ROVA-3 module to obtain the results instead.");
}

void enter_effective_function(HomogenizationCommandState& s) {
  std::string answer(kNameWidth, ' ');
  gparcd("FOR REGION NAMED ", s.line, s.pos, 1, answer, "NONE", filhlp);
  if (error_pending()) return;
  const std::string name(trim_blanks(to_upper(answer)));
  // The first region, from the left, whose name the answer abbreviates;
  // unlike the region look-up, a shared abbreviation is no error here.
  i64 found = 0;
  if (s.cell_record > 0) {
    for (const i64 link : chain<DiffusionRecord>(s.iw, CellView(s.iw, s.cell_record)[cellrec::kFirstLink])) {
      const i64 d = LinkView(s.iw, link)[linkrec::kRegion];
      if (d <= 0) continue;
      i64 exact = 0;
      const std::string stored(trim_blanks(RegionView(s.iw, d).text(regrec::kName)));
      if (nabbr(name, stored, exact)) {
        found = d;
        break;
      }
    }
  }
  if (found == 0) {
    st2err(1706, "VOKMON", " NO SUCH REGION ");
    return;
  }
  dprmp4(monitor_prompt(s.cell), s.line, s.pos, found, found + regrec::kMatrixFunction, s.iw,
         s.rez);
}

void set_stoich_factor(HomogenizationCommandState& s) {
  double factor = stokfk.factor;
  gparrd("STOICH FACTOR ", s.line, s.pos, factor, stokfk.factor, filhlp);
  // The error of a failed question is left for the monitor; the end of the
  // input changes nothing.
  if (input_ended()) return;
  stokfk.factor = std::clamp(factor, -1.0, 1.0);
}

void set_zero_volume_species(HomogenizationCommandState& s) {
  const i64 data = lgwvok(s.rez);
  if (data <= 0) {
    logtofileandfirelogevent(output_unit(), std::string(" LGWVOK(IWSG) = 0"));
    return;
  }
  i64& flags = s.rez[data + ddr::kZeroVolumeSpecies];
  if (flags == 0) {
    logtofileandfirelogevent(output_unit(), std::string(" LZV = 0, creating "));
    const i64 n = nsp(s.rez);
    i64 made = 0;
    dtake(made, n + 2, s.rez);
    if (made <= 0) return;
    flags = made;
    std::fill_n(s.rez.at(made + sizedlist::kCount), n + 1, 0);
    CountedInts(s.rez, made + sizedlist::kCount).count() = n;
  }
  std::string name(kNameWidth, ' ');
  gparcd("SPECIES ", s.line, s.pos, 1, name, "NONE", filhlp);
  if (error_pending()) return;
  i64 species = 0;
  gsspa(trim_blanks(to_upper(name)), species, s.rez);
  if (error_pending()) return;
  // The record holds flags for the species that existed when it was made.
  const CountedInts zero_volume(s.rez, s.rez[data + ddr::kZeroVolumeSpecies] + sizedlist::kCount);
  if (species < 1 || species > zero_volume.count()) {
    st2err(1234, "VOKMON", "NO ZERO-VOLUME FLAG FOR THIS SPECIES");
    return;
  }
  i64& flag = zero_volume[species];
  const bool yes = ask_yes("SET TO ZERO-VOLUME", s.line, s.pos, flag == 1);
  if (error_pending()) return;
  flag = yes ? 1 : 0;
}

}  // namespace vn
