// Global blocks owned by the diffusion module.
#include "diffusion/data/data.hpp"

namespace vn {

DpstBlock dpst;
DcgsphBlock dcgsph;
VokgsBlock vokgs;
VokioBlock vokio;
Varges1Block varges1;
Varges2Block varges2;

namespace {

void drop_workspace_caches() {
  dpst.phase_key = 0;
  dcgsph.phase_key = 0;
}

bool register_diffusion_data_hooks() {
  diffusion_data_hooks.workspace_changed = drop_workspace_caches;
  diffusion_data_hooks.ielsip = ielsip;
  diffusion_data_hooks.dcidn = dcidn;
  diffusion_data_hooks.dcipis = dcipis;
  return true;
}

const bool diffusion_data_hooks_registered = register_diffusion_data_hooks();

}  // namespace

}  // namespace vn
