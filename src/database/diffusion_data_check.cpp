#include "database/diffusion_data_check.hpp"

#include "database/diffusion_records.hpp"
#include "database/mobility_parameters.hpp"
#include "database/diffusion_data.hpp"
#include "rez/data/rez_workspace.hpp"

namespace vn {

namespace {

// Words of a molar-volume record (chain from the diffusion-data record,
// linked through word 1).
constexpr i64 kVolumeWords = 7;
constexpr i64 kVolumeNext = 1;
constexpr i64 kDiffusionRecordWords = 50;

class DiffusionDataCheck {
 public:
  DiffusionDataCheck(Ws w, i64 used) : w_(w), used_(used), steps_(used) {}

  bool run() {
    if (rezh::kDiffusionRecord > used_) return true;
    const i64 header = w_[rezh::kDiffusionRecord];
    if (header <= 0) return true;
    if (!inside(header, kDiffusionRecordWords)) return false;
    for (i64 r = w_[header + ddr::kMobilityChain]; r > 0; r = w_[r + mobrec::kNext]) {
      if (!step() || !mobility_record(r)) return false;
    }
    for (i64 v = w_[header + ddr::kVolumeChain]; v > 0; v = w_[v + kVolumeNext]) {
      if (!step() || !record(v, kVolumeWords)) return false;
    }
    return list(w_[header + ddr::kZeroVolumeSpecies]) && list(w_[header + ddr::kZeroVolumeElements]);
  }

 private:
  bool inside(i64 address, i64 words) const {
    return address > 1 && words >= 1 && words <= used_ && address <= used_ - words + 1;
  }
  // A record taken with its size in word 0.
  bool record(i64 address, i64 words) const {
    return inside(address, words) && w_[address] == words;
  }
  // A record whose size its kind does not fix, or none.
  bool sized(i64 address) const {
    return address <= 0 || (inside(address, 2) && w_[address] >= 2 && inside(address, w_[address]));
  }
  // A list record, or none: its entries inside its size.
  bool list(i64 address) const {
    if (address <= 0) return true;
    if (!sized(address)) return false;
    const i64 n = w_[address + sizedlist::kCount];
    return n >= 0 && n < w_[address];
  }
  // All chains together visit at most as many records as there are words.
  bool step() { return --steps_ >= 0; }

  bool mobility_record(i64 r) const {
    if (!inside(r, mobrec::kSlots)) return false;
    const i64 n = w_[r + mobrec::kCount];
    if (n < 0 || n > used_ / 4 || !record(r, mobrec::size(n))) return false;
    if (!list(w_[r + mobrec::kSolvent]) || !list(w_[r + mobrec::kAlpha]) ||
        !list(w_[r + mobrec::kAlphaVariables]) || !sized(w_[r + mobrec::kVacancyFlags])) {
      return false;
    }
    const i64 correction = w_[r + mobrec::kCorrection];
    if (correction > 0 && !record(correction, corrrec::kWords)) return false;
    const i64 ordering = w_[r + mobrec::kOrdering];
    if (ordering <= 0) return true;
    return record(ordering, ordrec::kWords) && sized(w_[ordering + ordrec::kQFunction]) &&
           sized(w_[ordering + ordrec::kFFunction]);
  }

  Ws w_;
  i64 used_;
  i64 steps_;
};

}  // namespace

bool diffusion_data_fits(Ws w, i64 used) {
  if (used < 2) return false;
  return DiffusionDataCheck(w, used).run();
}

}  // namespace vn
