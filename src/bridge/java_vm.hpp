// The Java virtual machine that a graphical host hands in, and the JNI
// environment of the calling thread. The engine never starts a virtual
// machine of its own: without one handed in there is no environment, and
// the calls to the Java side fail with a look-up error.
#pragma once

#include <optional>
#include <string>

#include "support/types.hpp"

// The JNI types as jni.h names them for C++, so that this header does not
// need the JDK's headers.
struct JavaVM_;
struct JNIEnv_;

namespace vn {

// The host's virtual machine, none at load.
extern JavaVM_* jvm;

// Stores vm (replacing one stored before) and returns it.
JavaVM_* set_JVM(JavaVM_* vm);
// With a virtual machine stored: the calling thread's environment, the
// thread attached to the machine when it was not yet (as a daemon thread,
// detached again when the thread ends, so that the machine's exit never
// waits for it); otherwise none.
JNIEnv_* get_java_environment();
// As get_java_environment, running start_JVM first while none is stored.
JNIEnv_* get_or_create_java_environment();
// The path of a virtual machine library inside the installation home (none
// when there is no home). It loads and starts nothing.
std::optional<std::string> start_JVM();
// VN23A_HOME with "/" appended unless it ends in "/" or "\"; none when the
// variable is not set.
std::optional<std::string> get_vn_home();
// JNI true (1) when the logical word is non-zero, else JNI false (0).
unsigned char jboolean_from_vn_bool(i64 word);

}  // namespace vn
