// A fixed number of numbers that start as zeros without a pass over their
// words: the storage comes from calloc, whose all-bits-zero words are the
// number 0. For the large work arrays made once a process, so that the
// pages a run never reaches are neither cleared nor handed over.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace vn {

template <typename T>
class ZeroedArray {
  static_assert(std::is_arithmetic_v<T>, "all bits zero must be the value 0");

 public:
  explicit ZeroedArray(std::size_t n)
      : p_(static_cast<T*>(std::calloc(n == 0 ? 1 : n, sizeof(T)))), n_(n) {
    if (p_ == nullptr) throw std::bad_alloc();
  }

  T* data() { return p_.get(); }
  const T* data() const { return p_.get(); }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return p_.get()[i]; }
  const T& operator[](std::size_t i) const { return p_.get()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + n_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + n_; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> p_;
  std::size_t n_;
};

}  // namespace vn
