// The native side of WorkerThreadExit: a worker thread of the host that
// reaches the Java side through the engine's bridge and then ends.
#include <jni.h>

#include <thread>

#include "bridge/bridge.hpp"
#include "database/database.hpp"

extern "C" JNIEXPORT jboolean JNICALL Java_WorkerThreadExit_askFromWorker(JNIEnv* env, jclass) {
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK) return JNI_FALSE;
  vn::set_JVM(vm);
  bool attached = false;
  std::thread worker([&attached] {
    attached = vn::get_java_environment() != nullptr;
    vn::api_java_is_user_database_supported("steel.tdb");
  });
  worker.join();
  return attached ? JNI_TRUE : JNI_FALSE;
}
