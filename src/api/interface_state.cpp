/*
 * Holds the interface's process-wide blocks as function-local statics, each built on the first
 * call of its accessor and shared by every later caller. The support workspaces IWSC, IWSX and
 * IWSP are instead views at fixed offsets into the engine's block from vndata, looked up on each
 * call and null when that block is null.
 */
#include "api/interface_state.hpp"

#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"

namespace vn {

Ws iwsc() {
  const Ws block = vndata();
  return block ? block.at(kSupport1FirstWord) : Ws();
}

Ws iwsx() {
  const Ws block = vndata();
  return block ? block.at(kSupport2FirstWord) : Ws();
}

Ws iwsp() {
  const Ws block = vndata();
  return block ? block.at(kRurideFirstWord) : Ws();
}

Kz2Block& kz2() {
  static Kz2Block block;
  return block;
}

bool kz2_entry(i64 index, std::string_view routine, i64& phase, i64& set) {
  if (index < 1 || index > kz2().count) {
    st2err(7000, routine, "No phase with this index");
    return false;
  }
  phase = kz2().phase(index);
  set = kz2().set(index);
  return true;
}

Kzb1Block& kzb1() {
  static Kzb1Block block;
  return block;
}

Kzc2Block& kzc2() {
  static Kzc2Block block;
  return block;
}

Kzb2Block& kzb2() {
  static Kzb2Block block;
  return block;
}

Kzc34Block& kzc34() {
  static Kzc34Block block;
  return block;
}

KzsmBlock& kzsm() {
  static KzsmBlock block;
  return block;
}

IeBlock& ie() {
  static IeBlock block = [] {
    IeBlock names;
    names.fill(std::string(static_cast<std::size_t>(kKzSegmentNameWidth), ' '));
    return names;
  }();
  return block;
}

void clear_interface_conditions(i64 last) {
  // Zeroes the input-amount count and the slot codes; index words and values keep their old
  // contents. A `last` above 100 stops at 100.
  for (i64 e = 1; e <= last && e <= kKzEquilibria; ++e) {
    kzc2()[e] = 0;
    for (i64 s = 1; s <= kKzConditionSlots; ++s) kzb1().code(e, s) = 0;
  }
}

KzStartedWorkspaces& kz_started() {
  static KzStartedWorkspaces block;
  return block;
}

}  // namespace vn
