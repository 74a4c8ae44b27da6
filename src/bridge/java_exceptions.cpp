// A Java exception thrown by the Java side becomes the engine's error state.
#include <string>

#include "bridge/jni_layer.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// The text of a String-returning instance method of obj; false when the
// method is missing, returned null or threw (the exception cleared).
bool call_text(JNIEnv* env, jobject obj, jmethodID method, std::string& text) {
  if (obj == nullptr || method == nullptr) return false;
  auto s = static_cast<jstring>(env->CallObjectMethod(obj, method));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return false;
  }
  return java_string_text(env, s, text);
}

}  // namespace

bool java_string_text(JNIEnv* env, jstring s, std::string& text) {
  if (s == nullptr) return false;
  LocalRef<jstring> ref(env, s);
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (chars == nullptr) {
    env->ExceptionClear();
    return false;
  }
  text.assign(chars);
  env->ReleaseStringUTFChars(s, chars);
  return true;
}

void st2err_wrapper(i64 code, const char* name, const char* message) {
  st2err(code, name != nullptr ? name : "", message != nullptr ? message : "");
}

bool check_ok(JNIEnv* env) {
  if (!env->ExceptionCheck()) return true;
  // No JNI call may be made while the exception is pending.
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  env->ExceptionClear();
  const jclass own = wrapper_exception_class();
  if (own != nullptr && env->IsInstanceOf(thrown.get(), own)) {
    jint code = 404;
    if (jmethodID m = get_exception_method(env, exception_method::kGetErrorCode)) {
      code = env->CallIntMethod(thrown.get(), m);
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
        code = 404;
      }
    }
    std::string routine;
    call_text(env, thrown.get(), get_exception_method(env, exception_method::kGetMethodName),
              routine);
    std::string message;
    if (!call_text(env, thrown.get(), get_exception_method(env, exception_method::kGetMessage),
                   message)) {
      message = " Message is NULL ";
    }
    st2err_wrapper(code, routine.c_str(), message.c_str());
    return false;
  }
  std::string message;
  if (!call_text(env, thrown.get(), throwable_get_message(), message)) {
    // No message: the exception's class name.
    jmethodID get_class = get_exception_method(env, exception_method::kGetClass);
    if (get_class != nullptr) {
      LocalRef<jobject> cls(env, env->CallObjectMethod(thrown.get(), get_class));
      if (env->ExceptionCheck()) env->ExceptionClear();
      call_text(env, cls.get(), get_class_method(env, 0), message);
    }
  }
  st2err_wrapper(404, "Java", message.c_str());
  return false;
}

}  // namespace vn
