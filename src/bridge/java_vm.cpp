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

namespace {

// Detaches, when its thread ends, a thread that this library attached, so
// that the machine keeps no record of a thread that is gone.
class AttachedHere {
 public:
  void note(JavaVM* vm) { vm_ = vm; }
  ~AttachedHere() {
    // Only while the machine is still the one the thread was attached to:
    // a machine replaced or destroyed meanwhile has forgotten the thread.
    if (vm_ != nullptr && vm_ == jvm) vm_->DetachCurrentThread();
  }

 private:
  JavaVM* vm_ = nullptr;
};

thread_local AttachedHere attached_here;

}  // namespace

JNIEnv* get_java_environment() {
  if (jvm == nullptr) return nullptr;
  void* env = nullptr;
  // A thread of the machine itself, or one attached before, has its
  // environment already and is left as it is.
  if (jvm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
  // A native thread of the host is attached as a daemon: the machine's exit
  // does not wait for it, and it is detached again when it ends.
  if (jvm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
  attached_here.note(jvm);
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
