// A non-owning reference to a real function of one real variable: the
// integrands and objective functions that the precipitation numerics call.
// It binds a plain function or any callable (a lambda with captures) that
// outlives the call it is handed to, and costs one indirect call per value,
// with nothing allocated.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace vn {

class RealFunction {
 public:
  // A plain function of a real by value.
  RealFunction(double (*function)(double))  // NOLINT: implicit on purpose
      : object_(reinterpret_cast<void*>(function)),
        call_([](void* object, double x) {
          return reinterpret_cast<double (*)(double)>(object)(x);
        }) {}

  // Any other callable taking a real and returning a real (a lambda, with
  // or without captures); it must stay alive while this reference is used,
  // as a temporary does for the call it is handed to.
  template <typename Callable,
            typename = std::enable_if_t<
                !std::is_same_v<std::remove_cvref_t<Callable>, RealFunction> &&
                !std::is_function_v<std::remove_cvref_t<Callable>> &&
                !std::is_pointer_v<std::remove_cvref_t<Callable>> &&
                std::is_invocable_r_v<double, Callable&, double>>>
  RealFunction(Callable&& callable)  // NOLINT: implicit on purpose
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* object, double x) {
          return static_cast<double>(
              (*static_cast<std::remove_reference_t<Callable>*>(object))(x));
        }) {}

  double operator()(double x) const { return call_(object_, x); }

 private:
  void* object_;
  double (*call_)(void*, double);
};

}  // namespace vn
