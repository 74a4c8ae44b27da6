// Global blocks owned by the diffusion module.
#include "diffusion/data/data.hpp"

namespace vn {

VokgsBlock vokgs;
VokioBlock vokio;

namespace {

// The phase look-up key and the constitution cache's key, kept by the
// database's component queries and cache.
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
