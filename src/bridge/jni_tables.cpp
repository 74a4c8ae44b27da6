// The descriptor tables of the Java side's classes, their look-up and the
// call counters of the wrapper methods.
#include <cstdio>
#include <string>

#include "bridge/java_side.hpp"
#include "bridge/jni_layer.hpp"
#include "bridge/java_vm.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

// VN_JAVA_PACKAGE_PATH, the JNI form of the Java side's package with a
// trailing "/" ("vn/javaside/"), is set by the build.
#define VN_STRING "Ljava/lang/String;"
#define VN_TRANSFER_DATA "L" VN_JAVA_PACKAGE_PATH "TransferData;"
#define VN_EQUILIBRIUM "L" VN_JAVA_PACKAGE_PATH "Equilibrium;"
#define VN_TWO_STRINGS "(" VN_STRING VN_STRING ")V"

namespace vn {

const std::array<JniDescriptor, kWrapperMethodCount> wrapper_method_descriptors = {{
    {0, "notifyWrapper", "(I)V"},
    {1, "isStandardDatabaseSupported", "(" VN_STRING VN_STRING ")Z"},
    {2, "loadStandardDatabase", VN_TWO_STRINGS},
    {3, "appendStandardDatabase", VN_TWO_STRINGS},
    {4, "isUserDatabaseSupported", "(" VN_STRING ")Z"},
    {5, "loadUserDatabase", "(" VN_STRING ")V"},
    {6, "appendUserDatabase", "(" VN_STRING ")V"},
    {7, "setElementSelectionStatus", "(" VN_STRING "Z)V"},
    {8, "setSpeciesSelectionStatus", "(" VN_STRING "Z)V"},
    {9, "setPhaseSelectionStatus", "(" VN_STRING "Z)V"},
    {10, "setConstituentSelectionStatus", "(" VN_STRING "I" VN_STRING "Z)V"},
    {11, "defineComponents", "(" VN_STRING ")V"},
    {12, "setSpecies", VN_TWO_STRINGS},
    {13, "setPhase", VN_TWO_STRINGS},
    {14, "renamePhase", VN_TWO_STRINGS},
    {15, "amendPhaseDescription", VN_TWO_STRINGS},
    {16, "setParameter", "(" VN_STRING ")V"},
    {17, "setSymbol", "(" VN_STRING ")V"},
    {18, "reinitiate", "(DD)V"},
    {19, "setVParameter", "(ID)V"},
    {20, "listData", "([IZII)" VN_TRANSFER_DATA},
    {21, "getResults", "(II)Ljava/nio/ByteBuffer;"},
    {22, "getPropertyValue", "(II" VN_STRING ")" VN_TRANSFER_DATA},
    {23, "getDerivedPropertyValue", "(II" VN_STRING ")" VN_TRANSFER_DATA},
    {24, "getNoOfSelectedConstituents", "(I)I"},
    {25, "getStability", "(II)D"},
    {26, "setStableElementReference", "(" VN_STRING VN_STRING "DDD)V"},
    {27, "getSerializedSystemState", "(Z)" VN_TRANSFER_DATA},
    {28, "setSerializedSystemState", "([B)V"},
    {29, "getReferenceStateValues", "(I[I)" VN_TRANSFER_DATA},
    {30, "G3PC", "(II)" VN_TRANSFER_DATA},
    {31, "GSPHB", "(I)" VN_TRANSFER_DATA},
    {32, "GSPYF", "(II[D)V"},
    {33, "GZRT", "()D"},
    {34, "GZSWY", "(II)V"},
    {35, "GZSWY2", "(III)V"},
    {36, "PUTTP", "(DD)V"},
    {37, "RSI", "()D"},
    {38, "KZGMC1", "(II)D"},
    {39, "VCBC", "(II)D"},
    {40, "VEXC", "(II)D"},
    {41, "QPHSTS", "()V"},
    {42, "QBSETC", "(" VN_STRING ")V"},
    {43, "QEQUIL", "()" VN_EQUILIBRIUM},
    {44, "QTHISS", "()" VN_EQUILIBRIUM},
    {45, "QMJBSVx2", "()" VN_EQUILIBRIUM},
    {46, "QWCSTR", "()V"},
    {47, "QWPSTS", "()V"},
    {48, "QWSSTS", "()V"},
}};

const std::array<JniDescriptor, kExceptionMethodCount> exception_method_descriptors = {{
    {0, "getErrorCode", "()I"},
    {1, "getMethodName", "()" VN_STRING},
    {2, "getMessage", "()" VN_STRING},
    {3, "getClass", "()Ljava/lang/Class;"},
}};

const std::array<JniDescriptor, kClassMethodCount> class_method_descriptors = {{
    {0, "getName", "()" VN_STRING},
}};

const std::array<JniDescriptor, kTransferFieldCount> field_descriptors = {{
    {0, "i1", "I"},
    {1, "i2", "I"},
    {2, "ia1", "[I"},
    {3, "ia2", "[I"},
    {4, "iia1", "[[I"},
    {5, "d1", "D"},
    {6, "d2", "D"},
    {7, "da1", "[D"},
    {8, "da2", "[D"},
    {9, "da3", "[D"},
    {10, "da4", "[D"},
    {11, "ba1", "[B"},
    {12, "b1", "Z"},
    {13, "s1", VN_STRING},
}};

const std::array<SelectableProperty, kSelectablePropertyCount> selectable_properties = {{
    {1, "V0"},        {2, "VA"},        {3, "VB"},        {4, "VC"},        {5, "VK"},
    {6, "TC"},        {7, "TN"},        {8, "BM"},        {9, "MQ"},        {10, "MF"},
    {11, "DQ"},       {12, "DF"},       {13, "OQ"},       {14, "VS"},       {15, "G"},
    {15, "L"},        {19, "THCD"},     {22, "ELRS"},     {23, "ESPD"},     {24, "VISC"},
    {25, "GD"},       {28, "SIGM"},     {29, "XI"},       {30, "LNTHETA1"}, {31, "LNTHETA2"},
    {32, "LNTHETA3"}, {33, "LNTHETA4"}, {34, "LNTHETA5"}, {35, "THETAF1"},  {36, "THETAF2"},
    {37, "THETAF3"},  {38, "THETAF4"},  {39, "THETAF5"},
}};

namespace {

static_assert(java_method::kQwssts == kWrapperMethodCount - 1);

// What the look-up found; classes as global references, kept for the
// process (a thread attached from native code finds only the classes of
// the system class loader by name, so they are looked up once).
struct JniIdentifiers {
  bool initialized = false;
  jclass wrapper = nullptr;
  jclass exception = nullptr;
  jclass class_class = nullptr;
  jclass transfer = nullptr;
  jmethodID throwable_message = nullptr;
  std::array<jmethodID, kWrapperMethodCount> wrapper_methods{};
  std::array<jmethodID, kExceptionMethodCount> exception_methods{};
  std::array<jmethodID, kClassMethodCount> class_methods{};
  std::array<jfieldID, kTransferFieldCount> fields{};
  std::array<i64, kWrapperMethodCount> calls{};
};

JniIdentifiers& ids() {
  static JniIdentifiers identifiers;
  return identifiers;
}

// A global reference of the class of that JNI name, or none (the look-up
// failure cleared).
jclass find_class(JNIEnv* env, const std::string& name) {
  jclass local = env->FindClass(name.c_str());
  if (local == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// Looks up the methods (static or not) or fields of one table; a row whose
// index is not its position stops the look-up.
template <class Id, std::size_t N, class Lookup>
bool look_up_rows(JNIEnv* env, const std::array<JniDescriptor, N>& table, std::array<Id, N>& out,
                  const char* kind, const char* missing, Lookup lookup) {
  for (std::size_t i = 0; i < N; ++i) {
    const JniDescriptor& row = table[i];
    if (row.index != static_cast<int>(i)) {
      std::printf("ERROR! The array index %d does not match the %s index %d for the %s %s \n",
                  static_cast<int>(i), kind, row.index, kind, row.name);
      return false;
    }
    out[i] = lookup(row.name, row.signature);
    if (out[i] == nullptr) {
      env->ExceptionClear();
      std::printf(missing, row.name, row.signature);
    }
  }
  return true;
}

bool initialize(JNIEnv* env) {
  JniIdentifiers& s = ids();
  const auto class_missing = [](const char* text, const std::string& name) {
    std::printf(text, name.c_str());
    std::fflush(stdout);
    return false;
  };
  const std::string wrapper_name = java_class_name("JavaWrapper");
  if (s.wrapper == nullptr) s.wrapper = find_class(env, wrapper_name);
  if (s.wrapper == nullptr) {
    return class_missing("ERROR! Java wrapper class not found: %s \n", wrapper_name);
  }
  const char* method_missing = "ERROR! Java method not found: %s %s \n";
  if (!look_up_rows(env, wrapper_method_descriptors, s.wrapper_methods, "method", method_missing,
                    [&](const char* n, const char* sig) {
                      return env->GetStaticMethodID(s.wrapper, n, sig);
                    })) {
    return false;
  }
  const std::string exception_name = java_class_name("JavaWrapperException");
  if (s.exception == nullptr) s.exception = find_class(env, exception_name);
  if (s.exception == nullptr) {
    return class_missing("ERROR! Java wrapper class not found: %s \n", exception_name);
  }
  if (!look_up_rows(env, exception_method_descriptors, s.exception_methods, "method",
                    method_missing, [&](const char* n, const char* sig) {
                      return env->GetMethodID(s.exception, n, sig);
                    })) {
    return false;
  }
  if (s.throwable_message == nullptr) {
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable != nullptr) {
      s.throwable_message = env->GetMethodID(throwable, "getMessage", "()" VN_STRING);
      env->DeleteLocalRef(throwable);
    }
    env->ExceptionClear();
  }
  if (s.class_class == nullptr) s.class_class = find_class(env, "java/lang/Class");
  if (s.class_class == nullptr) {
    return class_missing("ERROR! Java class not found: %s \n", "java/lang/Class");
  }
  if (!look_up_rows(env, class_method_descriptors, s.class_methods, "method", method_missing,
                    [&](const char* n, const char* sig) {
                      return env->GetMethodID(s.class_class, n, sig);
                    })) {
    return false;
  }
  const std::string transfer_name = java_class_name("TransferData");
  if (s.transfer == nullptr) s.transfer = find_class(env, transfer_name);
  if (s.transfer == nullptr) {
    return class_missing("ERROR! Java data class not found: %s \n", transfer_name);
  }
  if (!look_up_rows(env, field_descriptors, s.fields, "field", "ERROR! Java field not found: %s %s \n",
                    [&](const char* n, const char* sig) {
                      return env->GetFieldID(s.transfer, n, sig);
                    })) {
    return false;
  }
  std::fflush(stdout);
  return true;
}

// The identifier of row index of a table, or none with the look-up line.
template <class Id, std::size_t N>
Id look_up(JNIEnv* env, const std::array<Id, N>& table, int index, const char* line) {
  if (env != nullptr) conditionally_initialize_wrapper(env);
  Id id = nullptr;
  if (ids().initialized && index >= 0 && index < static_cast<int>(N)) {
    id = table[static_cast<std::size_t>(index)];
  }
  if (id == nullptr) {
    std::printf(line, index);
    std::fflush(stdout);
  }
  return id;
}

}  // namespace

std::string java_class_name(std::string_view simple_name) {
  return concat({VN_JAVA_PACKAGE_PATH, simple_name});
}

bool conditionally_initialize_wrapper(JNIEnv* env) {
  JniIdentifiers& s = ids();
  if (!s.initialized && env != nullptr) {
    s.initialized = initialize(env);
    if (!s.initialized) std::fflush(stdout);
  }
  return s.initialized;
}

bool wrapper_initialized() { return ids().initialized; }

jmethodID get_wrapper_method(JNIEnv* env, int index) {
  return look_up(env, ids().wrapper_methods, index,
                 "ERROR! Lookup of wrapper method with index %d failed \n");
}
jmethodID get_exception_method(JNIEnv* env, int index) {
  return look_up(env, ids().exception_methods, index,
                 "ERROR! Lookup of exception method with index %d failed \n");
}
jmethodID get_class_method(JNIEnv* env, int index) {
  return look_up(env, ids().class_methods, index,
                 "ERROR! Lookup of class method with index %d failed \n");
}
jfieldID get_field(JNIEnv* env, int index) {
  return look_up(env, ids().fields, index, "ERROR! Lookup of field with index %d failed \n");
}

jclass wrapper_class() { return ids().wrapper; }
jclass wrapper_exception_class() { return ids().exception; }
jmethodID throwable_get_message() { return ids().throwable_message; }

std::optional<WrapperCall> begin_wrapper_call(int index) {
  JNIEnv* env = get_or_create_java_environment();
  jmethodID method = get_wrapper_method(env, index);
  if (method == nullptr) {
    st2err(404, "Java",
           concat({"Lookup of wrapper method with index ", std::to_string(index), " failed"}));
    return std::nullopt;
  }
  count_wrapper_method_call(index);
  return WrapperCall{env, ids().wrapper, method};
}

void count_wrapper_method_call(int index) {
  if (index >= 0 && index < kWrapperMethodCount) ++ids().calls[static_cast<std::size_t>(index)];
}

i64 no_of_wrapper_method_calls(int index) {
  if (index < 0 || index >= kWrapperMethodCount) return 0;
  return ids().calls[static_cast<std::size_t>(index)];
}

void reset_no_of_wrapper_method_calls() { ids().calls.fill(0); }

void print_no_of_wrapper_method_calls() {
  std::printf("================\nNo of method calls:\n");
  for (std::size_t i = 0; i < wrapper_method_descriptors.size(); ++i) {
    std::printf("%s: %d\n", wrapper_method_descriptors[i].name, static_cast<int>(ids().calls[i]));
  }
  std::printf("================\n");
  std::fflush(stdout);
}

}  // namespace vn
