#include "rez/data/phase_cache.hpp"

#include "rez/data/outside_services.hpp"

namespace vn {

GsqcBlock gsqc;
Rez501Block rez501;
Rez504Block rez504;
Rez505Block rez505;
GzdisBlock gzdis;
Sg594Block sg594;
DiffusionDataHooks diffusion_data_hooks;

// The Gibbs energy engine's phase key and the diffusion side's cached
// look-up and constitution: the next request recalculates.
void deldpst() {
  gsqc.phase = 0;
  if (diffusion_data_hooks.workspace_changed != nullptr) diffusion_data_hooks.workspace_changed();
}

}  // namespace vn

