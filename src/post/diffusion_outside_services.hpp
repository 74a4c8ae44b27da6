// The diffusion post-processor's curve collector (defined in
// diffusion/post/curve_builder.cpp), which the diagram export runs through
// a hook so that post stays below diffusion/;
// diffusion/post/plot_data_blocks.hpp includes this header. The blocks it
// fills are post's own (post/diffusion_plot_data.hpp).
#pragma once

#include "post/diffusion_plot_data.hpp"
#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

// With valid 0: collects the curves of the current diffusion diagram from
// the store file into the blocks, time step by time step, sets valid to 1
// and leaves the collected X and Y range in pstv5 and the axis records; a
// time after the stored steps is 1000 "TIME IS OUTSIDE INTEGRATED RANGE"
// (PSTLCP). A diagram larger than the blocks is dumped in chunks (mode 1
// asks for the dump file, mode becomes 2 and unit the dump unit) and
// valid stays 0. With valid 1: the output of the collection (1001 "NO
// DATA TO PLOT" without collected values).
void pstlcp(Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch, i64& mode, i64& unit,
            i64& valid);

// The collector as post reaches it (defined in post/diagram_export_entry.cpp,
// registered by diffusion/post/curve_builder.cpp). Nothing registered: no
// curves, and 1001 "NO DATA TO PLOT" (PSTLCP) as a collection without a
// diffusion workspace leaves it.
struct DiffusionCurveHooks {
  void (*pstlcp)(Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch, i64& mode, i64& unit,
                 i64& valid) = nullptr;
};
extern DiffusionCurveHooks diffusion_curve_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<DiffusionCurveHooks> diffusion_curve_hook_members[] = {
    hook_member<&DiffusionCurveHooks::pstlcp>("pstlcp"),
};
static_assert(names_every_member(diffusion_curve_hook_members));

}  // namespace vn
