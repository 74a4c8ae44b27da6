// The JNI layer under the calls to the Java side: the tables of the Java
// wrapper's methods and fields, their look-up on first use, the turning of
// a thrown Java exception into the error state, and the local references
// that every call must give back (a thread attached from native code has no
// Java frame that would free them).
#pragma once

#include <jni.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/types.hpp"

namespace vn {

// One row of a descriptor table: the index the row must have, the name and
// the JNI signature.
struct JniDescriptor {
  int index;
  const char* name;
  const char* signature;
};
struct SelectableProperty {
  i64 code;
  const char* name;
};

inline constexpr int kWrapperMethodCount = 49;
inline constexpr int kExceptionMethodCount = 4;
inline constexpr int kClassMethodCount = 1;
inline constexpr int kTransferFieldCount = 14;
inline constexpr int kSelectablePropertyCount = 33;

// Static methods of JavaWrapper, in the order of java_method:: (java_side.hpp).
extern const std::array<JniDescriptor, kWrapperMethodCount> wrapper_method_descriptors;
// Instance methods of JavaWrapperException.
extern const std::array<JniDescriptor, kExceptionMethodCount> exception_method_descriptors;
// The method of java/lang/Class.
extern const std::array<JniDescriptor, kClassMethodCount> class_method_descriptors;
// Fields of TransferData.
extern const std::array<JniDescriptor, kTransferFieldCount> field_descriptors;
// Parameter property types that the Java side can select: code and name.
extern const std::array<SelectableProperty, kSelectablePropertyCount> selectable_properties;

namespace exception_method {
inline constexpr int kGetErrorCode = 0;
inline constexpr int kGetMethodName = 1;
inline constexpr int kGetMessage = 2;
inline constexpr int kGetClass = 3;
}  // namespace exception_method
namespace transfer_field {
inline constexpr int kI1 = 0;
inline constexpr int kD1 = 5;
inline constexpr int kDa1 = 7;
inline constexpr int kBa1 = 11;
inline constexpr int kS1 = 13;
}  // namespace transfer_field

// The JNI name of a class of the Java side's package ("JavaWrapper").
std::string java_class_name(std::string_view simple_name);

// Looks the classes, methods and fields up once. A missing class is
// printed and leaves the layer uninitialised, so that the next use tries
// again; a missing method or field is printed and its identifier stays
// none. Returns whether the layer is initialised.
bool conditionally_initialize_wrapper(JNIEnv* env);
bool wrapper_initialized();
// The identifiers by index, initialising the layer first when needed (env
// may be none: then nothing can be looked up). A missing one prints the
// look-up line ("ERROR! Lookup of wrapper method with index %d failed")
// and gives none.
jmethodID get_wrapper_method(JNIEnv* env, int index);
jmethodID get_exception_method(JNIEnv* env, int index);
jmethodID get_class_method(JNIEnv* env, int index);
jfieldID get_field(JNIEnv* env, int index);
// Global references of the wrapper class and the exception class (none
// before initialisation), and Throwable's getMessage, used for exceptions
// that are not the wrapper's own.
jclass wrapper_class();
jclass wrapper_exception_class();
jmethodID throwable_get_message();

// A call of wrapper method index about to be made: the calling thread's
// environment, the class and the method. None when there is no environment
// or no such method: the look-up line is printed and the error state set
// (404, routine "Java", "Lookup of wrapper method with index <i> failed").
// Counts the call.
struct WrapperCall {
  JNIEnv* env;
  jclass cls;
  jmethodID method;
};
std::optional<WrapperCall> begin_wrapper_call(int index);

// Call counters of the wrapper methods: one count per call made.
void count_wrapper_method_call(int index);
i64 no_of_wrapper_method_calls(int index);

// After every Java call: true when no exception is pending. Otherwise the
// exception is cleared and becomes the error state (silently): a
// JavaWrapperException gives its code, method name and message (" Message
// is NULL " for none), any other exception code 404 of routine "Java" with
// its message, or its class name when it has none.
bool check_ok(JNIEnv* env);
// st2err with NUL-terminated texts (none reads as empty).
void st2err_wrapper(i64 code, const char* name, const char* message);

// A local reference given back when the holder goes.
template <class T>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  LocalRef(LocalRef&& other) noexcept
      : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  LocalRef& operator=(LocalRef&&) = delete;
  ~LocalRef() {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
  }
  T get() const { return ref_; }

 private:
  JNIEnv* env_;
  T ref_;
};

// The text of a Java string (none gives nullopt-like false), its local
// reference released.
bool java_string_text(JNIEnv* env, jstring s, std::string& text);

}  // namespace vn
