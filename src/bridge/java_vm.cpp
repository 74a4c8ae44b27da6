#include "bridge/java_vm.hpp"

#include <jni.h>

#include <cstdlib>

#include "support/text.hpp"

namespace vn {

namespace {

// Where an installation keeps the server library of its Java runtime,
// relative to the installation home.
constexpr const char* kJvmLibraryInHome = "jre/bin/server/jvm.dll";

}  // namespace

JavaVM* jvm = nullptr;

JavaVM* set_JVM(JavaVM* vm) {
  jvm = vm;
  return vm;
}

JNIEnv* get_java_environment() {
  if (jvm == nullptr) return nullptr;
  void* env = nullptr;
  // A thread attached before gets its environment back at once.
  if (jvm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

JNIEnv* get_or_create_java_environment() {
  if (jvm == nullptr) start_JVM();
  return get_java_environment();
}

std::optional<std::string> start_JVM() {
  const std::optional<std::string> home = get_vn_home();
  if (!home) return std::nullopt;
  return concat({*home, kJvmLibraryInHome});
}

std::optional<std::string> get_vn_home() {
  const char* value = std::getenv("VN23A_HOME");
  if (value == nullptr) return std::nullopt;
  std::string home(value);
  if (!home.ends_with('/') && !home.ends_with('\\')) home += '/';
  return home;
}

unsigned char jboolean_from_vn_bool(i64 word) { return word != 0 ? JNI_TRUE : JNI_FALSE; }

}  // namespace vn
