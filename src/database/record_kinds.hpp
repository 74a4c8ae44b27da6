// The record kind of the diffusion workspace's chains: every diffusion
// record is taken with its size in word 0 and linked to the next record of
// its chain through word 1, so that
//   for (const i64 p : chain<DiffusionRecord>(w, w[region + regrec::kFirstPhase]))
// walks the phases of a region.
#pragma once

#include <string_view>

#include "support/record_chain.hpp"
#include "support/record_view.hpp"

namespace vn {

// Hidden: the kind and what is made of it (its name, the chain walks over
// it) stay inside the library.
struct [[gnu::visibility("hidden")]] DiffusionRecord : RecordKind {
  static constexpr std::string_view kName = "diffusion record";
  static constexpr i64 kLink = 1;
};

}  // namespace vn
