// Stand-ins, until their owners' versions are in the library, for the
// routines that the simulation driver and the workspace-file reader call
// and no folder defines yet. Each is weak, so that the owner's definition
// takes its place; each leaves the workspace alone.
#include "precipitation/core/outside_services.hpp"

namespace vn {

[[gnu::weak]] void reinisim(i64& flag, i64 /*state*/, Ws /*rova3*/, Ws /*scratch*/, Ws /*rez*/, Ws /*w*/) {
  flag = 0;
}
[[gnu::weak]] void inicomp(Ws /*w*/) {}
[[gnu::weak]] void tkload(Ws /*rova3*/, Ws /*rez*/, Ws /*w*/) {}
[[gnu::weak]] void tkfilebreak(i64& /*state*/, i64 /*unused*/, i64 /*series*/, Ws /*rova3*/, Ws /*rez*/,
                               Ws /*w*/) {}
[[gnu::weak]] void setidis2(i64 /*root*/, Ws /*rova3*/, Ws /*rez*/, Ws /*w*/, Ws /*scratch*/) {}
[[gnu::weak]] void jqgetdt(i64 /*root*/, i64 /*state*/, double& dt, i64& phase, i64& set, i64& limit,
                           i64 /*unused*/, Ws /*w*/) {
  dt = 1e99;
  phase = 0;
  set = 1;
  limit = 0;
}
[[gnu::weak]] void jqgdtn0(i64 /*root*/, i64 /*state*/, double& dt, i64& /*phase*/, i64& /*set*/,
                           Ws /*w*/) {
  dt = 0.0;
}
[[gnu::weak]] void kzgetdjt(i64 /*root*/, i64 /*state*/, double /*dt*/, double& dn, Ws /*w*/) { dn = 0.0; }
[[gnu::weak]] void updatpn(i64 /*root*/, i64 /*state*/, double /*dn*/, Ws /*w*/) {}
[[gnu::weak]] void setrmin(i64 /*root*/, i64 /*state*/, Ws /*rova3*/, Ws /*rez*/, Ws /*w*/, Ws /*scratch*/) {}

}  // namespace vn
