#include "support/engine_workspaces.hpp"

#include <sys/mman.h>

#include <cstddef>

namespace vn {

namespace {

// Zero-filled private memory of n words; nothing is committed until a page
// is written. nullptr when the address space cannot be had.
i64* reserve_words(i64 n) {
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(i64);
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<i64*>(p);
}

// One block behind one accessor, reserved at the first call that succeeds.
class LazyBlock {
 public:
  explicit constexpr LazyBlock(i64 n) : n_(n) {}
  Ws words() {
    if (words_ == nullptr) words_ = reserve_words(n_);
    return Ws(words_, words_ == nullptr ? 0 : n_);
  }

 private:
  i64 n_;
  i64* words_ = nullptr;
};

LazyBlock p3pwrk_block(kP3pwrkWords);
LazyBlock vokpar_block(kDiffusionWords);
LazyBlock vokstp_block(kSecondRecordWords);
LazyBlock pstwrk_block(kDiriWords);
LazyBlock vndata_block(kVndataWords);
LazyBlock snurre_block(kSnurreWords);

}  // namespace

Ws p3pwrk() { return p3pwrk_block.words(); }
Ws vokpar() { return vokpar_block.words(); }
Ws vokstp() { return vokstp_block.words(); }
Ws pstwrk() { return pstwrk_block.words(); }
Ws vndata() { return vndata_block.words(); }
Ws snurre() { return snurre_block.words(); }

}  // namespace vn
