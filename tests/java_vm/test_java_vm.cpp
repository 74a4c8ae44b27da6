// The Java side reached through a real Java virtual machine: this program
// starts one (once per process), hands it in as a graphical host would, and
// answers with the test doubles of the Java side's classes (java/), which
// record every call and return what the test scripts. The virtual machine
// handles SIGSEGV itself, so the sanitizer leaves that signal to it.
#include <gtest/gtest.h>
#include <jni.h>
#include <jvmti.h>

#include <cstdarg>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/java_results.hpp"
#include "bridge/jni_layer.hpp"
#include "bridge/jni_utilities.hpp"
#include "common/result_buffer_builder.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

extern "C" __attribute__((used)) const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace vn::testing {
namespace {

JavaVM* machine = nullptr;
bool jar_added = false;

void add_java_side();
void script_boolean(bool v);
std::string take_calls();

// What the first hand-over showed, as a host makes it: the support queries
// before any machine is handed in, with the machine but without the Java
// side's classes, and once the classes are there. It runs before every
// test, since the class look-ups of the bridge are made only once.
struct FirstHandOver {
  bool user_before = true;
  bool standard_before = true;
  std::string output_before;
  i64 code_before = -1;
  bool user_without_classes = true;
  std::string output_without_classes;
  i64 code_without_classes = 0;
  bool user_with_classes = false;
  std::string output_with_classes;
  std::string calls_with_classes;
  i64 code_with_classes = -1;
};
FirstHandOver first;

void hand_over_first() {
  ::testing::internal::CaptureStdout();
  first.user_before = api_java_is_user_database_supported("steel.tdb");
  first.standard_before = api_java_is_standard_database_supported("/db", "STEEL");
  first.output_before = ::testing::internal::GetCapturedStdout();
  first.code_before = fel1.code;

  set_JVM(machine);
  ::testing::internal::CaptureStdout();
  first.user_without_classes = api_java_is_user_database_supported("steel.tdb");
  first.output_without_classes = ::testing::internal::GetCapturedStdout();
  first.code_without_classes = fel1.code;
  reserr();

  // The next use looks the classes up again; the method the double lacks
  // is reported and the others work.
  add_java_side();
  script_boolean(true);
  ::testing::internal::CaptureStdout();
  first.user_with_classes = api_java_is_user_database_supported("steel.tdb");
  first.output_with_classes = ::testing::internal::GetCapturedStdout();
  first.calls_with_classes = take_calls();
  first.code_with_classes = fel1.code;
  reserr();
}

// Starts the virtual machine with an empty class path: the doubles are
// added later, so that the first look-up finds no wrapper class.
class JavaVmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string class_path = "-Djava.class.path=";
    JavaVMOption options[] = {{class_path.data(), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr},
                              {const_cast<char*>("-Xint"), nullptr},
                              {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                              {const_cast<char*>("-Xmx64m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 5;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&machine, &env, &args), JNI_OK);
    hand_over_first();
  }
};
const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

JNIEnv* env() {
  void* e = nullptr;
  machine->AttachCurrentThread(&e, nullptr);
  return static_cast<JNIEnv*>(e);
}

// The doubles' jar on the system class loader's path.
void add_java_side() {
  if (jar_added) return;
  jvmtiEnv* ti = nullptr;
  ASSERT_EQ(machine->GetEnv(reinterpret_cast<void**>(&ti), JVMTI_VERSION_1_2), JNI_OK);
  ASSERT_EQ(ti->AddToSystemClassLoaderSearch(VN_JAVA_SIDE_JAR), JVMTI_ERROR_NONE);
  jar_added = true;
}

jclass script() {
  static jclass cls = nullptr;
  if (cls == nullptr) {
    jclass local = env()->FindClass(VN_JAVA_PACKAGE_PATH "Script");
    cls = static_cast<jclass>(env()->NewGlobalRef(local));
  }
  return cls;
}

void script_call(const char* name, const char* signature, ...) {
  JNIEnv* e = env();
  va_list args;
  va_start(args, signature);
  e->CallStaticVoidMethodV(script(), e->GetStaticMethodID(script(), name, signature), args);
  va_end(args);
}

// The calls the doubles recorded since the last time, one per line.
std::string take_calls() {
  JNIEnv* e = env();
  auto s = static_cast<jstring>(e->CallStaticObjectMethod(
      script(), e->GetStaticMethodID(script(), "takeCalls", "()Ljava/lang/String;")));
  std::string text;
  java_string_text(e, s, text);
  return text;
}

void script_boolean(bool v) {
  env()->SetStaticBooleanField(script(), env()->GetStaticFieldID(script(), "supported", "Z"), v);
}
void script_real(double v) {
  env()->SetStaticDoubleField(script(), env()->GetStaticFieldID(script(), "real", "D"), v);
}
void script_integer(int v) {
  env()->SetStaticIntField(script(), env()->GetStaticFieldID(script(), "integer", "I"), v);
}
void script_data(int i1, double d1, int da1_length, const char* s1, int ba1_length) {
  JNIEnv* e = env();
  jstring text = s1 != nullptr ? e->NewStringUTF(s1) : nullptr;
  script_call("answerData", "(IDILjava/lang/String;I)V", i1, d1, da1_length, text, ba1_length);
  if (text != nullptr) e->DeleteLocalRef(text);
}
void fail_with(const char* method, int code, const char* routine, const char* message) {
  JNIEnv* e = env();
  jstring m = e->NewStringUTF(method);
  jstring r = e->NewStringUTF(routine);
  jstring t = message != nullptr ? e->NewStringUTF(message) : nullptr;
  script_call("failWith", "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V", m, code,
              r, t);
}
void fail_other(const char* method) {
  jstring m = env()->NewStringUTF(method);
  script_call("failOther", "(Ljava/lang/String;)V", m);
}

std::string error_name() { return std::string(trim_blanks(fel2.name)); }
std::string error_message() { return std::string(trim_blanks(fel2.message)); }

// The Java side handed in and scripted afresh for each test.
class JavaSide : public ::testing::Test {
 protected:
  void SetUp() override {
    set_JVM(machine);
    add_java_side();
    script_call("reset", "()V");
    api_java_invalidate_caches();
    reserr();
  }
  void TearDown() override { reserr(); }

  // Hands a buffer built in the test to the doubles' getResults; the bytes
  // stay alive for the whole test.
  void answer_results(const ResultBufferBuilder& b) {
    buffers_.push_back(b.bytes());
    std::vector<unsigned char>& bytes = buffers_.back();
    JNIEnv* e = env();
    jobject buffer = e->NewDirectByteBuffer(bytes.data(), static_cast<jlong>(bytes.size()));
    e->SetStaticObjectField(script(),
                            e->GetStaticFieldID(script(), "buffer", "Ljava/nio/ByteBuffer;"),
                            buffer);
    e->DeleteLocalRef(buffer);
  }

 private:
  std::vector<std::vector<unsigned char>> buffers_;
};

// The hand-over as a host makes it (made before the first test).
TEST(JavaVmHandOver, SupportQueriesAnswerOnlyOnceAMachineIsHandedInAndTheClassesFound) {
  EXPECT_FALSE(first.user_before);
  EXPECT_FALSE(first.standard_before);
  EXPECT_EQ(first.output_before, "");
  EXPECT_EQ(first.code_before, 0);

  EXPECT_FALSE(first.user_without_classes);
  EXPECT_EQ(first.output_without_classes,
            "ERROR! Java wrapper class not found: " VN_JAVA_PACKAGE_PATH "JavaWrapper \n"
            "ERROR! Lookup of wrapper method with index 4 failed \n");
  EXPECT_EQ(first.code_without_classes, 404);

  EXPECT_TRUE(first.user_with_classes);
  EXPECT_EQ(first.output_with_classes, "ERROR! Java method not found: QWSSTS ()V \n");
  EXPECT_EQ(first.calls_with_classes, "isUserDatabaseSupported <steel.tdb>");
  EXPECT_EQ(first.code_with_classes, 0);
}

TEST_F(JavaSide, ACallFromAnotherThreadAttachesThatThread) {
  script_boolean(true);
  bool answer = false;
  std::thread other([&] { answer = api_java_is_standard_database_supported("/db", "STEEL"); });
  other.join();
  EXPECT_TRUE(answer);
  EXPECT_EQ(take_calls(), "isStandardDatabaseSupported </db> <STEEL>");
}

TEST_F(JavaSide, AMissingMethodIsReportedInsteadOfCalled) {
  ::testing::internal::CaptureStdout();
  api_java_qwssts();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR! Lookup of wrapper method with index 48 failed \n");
  EXPECT_EQ(fel1.code, 404);
  EXPECT_EQ(error_name(), "Java");
  EXPECT_EQ(error_message(), "Lookup of wrapper method with index 48 failed");
}

// Arguments arrive as given: texts of exactly their length, logical words,
// 4-byte integers, arrays element by element.
TEST_F(JavaSide, ArgumentsReachTheJavaSideAsGiven) {
  const std::string longer = "FCC_A1XYZ";
  api_java_set_phase_selection_status(std::string_view(longer).substr(0, 6), true);
  api_java_set_constituent_selection_status("LIQUID", 2, "FE", false);
  api_java_set_stable_element_reference("FE", "BCC_A2", 55.847, 4489.0, 27.28);
  const double y[2] = {0.25, 0.75};
  api_java_gspyf(3, 1, y, 2);
  api_java_rez_set_v_parameter(7, -1.5);
  api_java_qequil();
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(take_calls(),
            "setPhaseSelectionStatus <FCC_A1> <true>\n"
            "setConstituentSelectionStatus <LIQUID> <2> <FE> <false>\n"
            "setStableElementReference <FE> <BCC_A2> <55.847> <4489.0> <27.28>\n"
            "GSPYF <3> <1> [0.25, 0.75]\n"
            "setVParameter <7> <-1.5>\n"
            "QEQUIL");
}

// A thrown exception becomes the error state; the outputs keep what they held.
TEST_F(JavaSide, AnExceptionBecomesTheErrorState) {
  struct Case {
    bool own;
    const char* message;
    i64 code;
    const char* routine;
    const char* text;
  };
  const Case cases[] = {
      {true, nullptr, 1234, "GSPYF", " Message is NULL "},
      {true, "NO SUCH PHASE", 1234, "GSPYF", "NO SUCH PHASE"},
      {false, nullptr, 404, "Java", "java.lang.IllegalStateException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reserr();
    if (c.own) {
      fail_with("GSPYF", 1234, "GSPYF", c.message);
    } else {
      fail_other("GSPYF");
    }
    const double y[1] = {1.0};
    api_java_gspyf(1, 1, y, 1);
    EXPECT_EQ(fel1.code, c.code);
    EXPECT_EQ(error_name(), c.routine);
    // Leading blanks of the message are kept.
    EXPECT_EQ(std::string(fel2.message).substr(0, std::string(c.text).size()), c.text);
  }
  reserr();
  fail_other("getStability");
  double stability = 7.0;
  api_java_get_stability(1, 1, stability);
  EXPECT_EQ(fel1.code, 404);
  EXPECT_EQ(stability, 7.0);

  reserr();
  fail_other("getNoOfSelectedConstituents");
  i64 n = 3;
  api_java_get_no_of_selected_constituents(2, n);
  EXPECT_EQ(n, -1);

  reserr();
  fail_other("getSerializedSystemState");
  EXPECT_EQ(api_java_get_serialized_system_state(true), 0);
  EXPECT_EQ(fel1.code, 404);
}

// Values of block 0 of a buffer built to the layout, at the offsets worked
// out by hand in two_potential_results (value i is 100 + i).
TEST_F(JavaSide, GettersReadTheResultBufferAtTheirOffsets) {
  answer_results(two_potential_results());
  api_java_puttp(1000.0, 1.0e5);
  double v = 0.0;
  api_java_gmc(4, 1, v);
  EXPECT_EQ(v, 100.0);
  api_java_smc(4, 1, v);
  EXPECT_EQ(v, -101.0);
  api_java_vmc(4, 1, v);
  EXPECT_EQ(v, 102.0);
  api_java_hmc(4, 1, v);
  EXPECT_EQ(v, 100.0 - 1000.0 * 101.0);
  api_java_cpc(4, 1, v);
  EXPECT_EQ(v, -1000.0 * 103.0);
  const i64 second_sublattice[2] = {2, 1};  // constituent 2
  api_java_dgmc(4, 1, second_sublattice, v);
  EXPECT_EQ(v, 108.0);
  const i64 pair[4] = {1, 2, 2, 1};  // constituents 1 and 2: 9 + row(2) 3 + 1
  api_java_d2gmc(4, 1, pair, v);
  EXPECT_EQ(v, 113.0);
  const i64 first_sublattice[2] = {1, 2};  // constituent 1 by T: 15 + 2 + 0
  api_java_dsmc(4, 1, first_sublattice, v);
  EXPECT_EQ(v, -117.0);
  api_java_dvmc(4, 1, second_sublattice, v);  // constituent 2 by P: 15 + 4 + 1
  EXPECT_EQ(v, 120.0);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(take_calls(), "PUTTP <1000.0> <100000.0>\ngetResults <4> <1>");

  // A constituent outside the lists is an error; the output stays.
  const i64 outside[2] = {2, 2};
  v = 5.0;
  api_java_dgmc(4, 1, outside, v);
  EXPECT_EQ(v, 5.0);
  EXPECT_EQ(fel1.code, 404);
}

// One potential (T index 0, P absent): the mixed derivative of constituent
// 3 by T lies at the offset of entry 7 plus 3.
TEST_F(JavaSide, WithTemperatureAloneTheMixedDerivativeStepsByOne) {
  ResultBufferBuilder b(20);
  b.temperature = 0;
  b.offsets = {0, 0, 0, 1, 2, 3, 4, 10};
  b.packed_rows = {0, 1, 3, 6};
  b.sublattices = {{0, 1, 2, 3}};
  b.set(0, 13, 42.0);
  answer_results(b);
  const i64 fourth[2] = {1, 4};
  double v = 0.0;
  api_java_dsmc(2, 1, fourth, v);
  EXPECT_EQ(v, -42.0);
  v = 9.0;
  api_java_dvmc(2, 1, fourth, v);
  EXPECT_EQ(v, 9.0);
  EXPECT_EQ(fel1.code, 404);
  EXPECT_EQ(error_message(), "No such value in the result buffer");
}

TEST_F(JavaSide, ResultsAreAskedOnlyForANewPairOrAfterTheStateChanged) {
  answer_results(two_potential_results());
  api_java_puttp(1000.0, 1.0e5);
  take_calls();
  const auto results_asked = [] {
    const std::string calls = take_calls();
    int n = 0;
    for (std::size_t at = calls.find("getResults"); at != std::string::npos;
         at = calls.find("getResults", at + 1)) {
      ++n;
    }
    return n;
  };
  double g = 0.0;
  double s = 0.0;
  api_java_gmc(1, 1, g);
  api_java_smc(1, 1, s);
  EXPECT_EQ(results_asked(), 1);
  api_java_gmc(3, 1, g);
  const double y[1] = {1.0};
  api_java_gspyf(3, 1, y, 1);
  api_java_gmc(3, 1, g);
  EXPECT_EQ(results_asked(), 2);
  api_java_puttp(1000.0, 1.0e5);
  api_java_gmc(3, 1, g);
  EXPECT_EQ(take_calls(), "");
  api_java_puttp(1100.0, 1.0e5);
  api_java_gmc(3, 1, g);
  EXPECT_EQ(take_calls(), "PUTTP <1100.0> <100000.0>\ngetResults <3> <1>");
  api_java_gmc(2, 1, g);
  EXPECT_EQ(results_asked(), 1);
}

// A buffer that does not fit its own counts is rejected and the cached one
// stays in use.
TEST_F(JavaSide, ARejectedBufferLeavesTheCacheAsItWas) {
  answer_results(two_potential_results());
  double g = 0.0;
  api_java_gmc(1, 1, g);
  ResultBufferBuilder wrong = two_potential_results();
  wrong.types = 47;
  answer_results(wrong);
  double other = 3.0;
  api_java_gmc(2, 1, other);
  EXPECT_EQ(other, 3.0);
  EXPECT_EQ(fel1.code, 404);
  EXPECT_EQ(error_message(), "Result buffer of getResults rejected");
  reserr();
  take_calls();
  api_java_gmc(1, 1, g);
  EXPECT_EQ(g, 100.0);
  EXPECT_EQ(take_calls(), "");
}

// The buffer read in place stays alive while it is cached, even when the
// Java side no longer refers to it.
TEST_F(JavaSide, TheCachedBufferOutlivesTheJavaSidesReference) {
  answer_results(two_potential_results());
  script_call("moveBufferToJavaMemory", "()V");
  double g = 0.0;
  api_java_gmc(5, 1, g);
  script_call("forgetBuffer", "()V");
  g = 0.0;
  double s = 0.0;
  api_java_gmc(5, 1, g);
  api_java_smc(5, 1, s);
  EXPECT_EQ(g, 100.0);
  EXPECT_EQ(s, -101.0);
  EXPECT_EQ(take_calls(), "getResults <5> <1>");
}

TEST_F(JavaSide, TheGasConstantIsAskedOnceUntilTheDataCachesAreDropped) {
  script_real(8.31451);
  api_java_puttp(1000.0, 1.0e5);
  take_calls();
  double r = 0.0;
  double rt = 0.0;
  api_java_rsi(r);
  api_java_rsi(r);
  api_java_gzrt(rt);
  EXPECT_EQ(r, 8.31451);
  EXPECT_EQ(rt, 8.31451 * 1000.0);
  EXPECT_EQ(take_calls(), "RSI");
  invalidate_data_caches();
  api_java_rsi(r);
  EXPECT_EQ(take_calls(), "RSI");
}

TEST_F(JavaSide, AFailedPuttpIsSentAgain) {
  fail_other("PUTTP");
  api_java_puttp(900.0, 1.0e5);
  EXPECT_EQ(fel1.code, 404);
  reserr();
  script_call("reset", "()V");
  api_java_puttp(900.0, 1.0e5);
  EXPECT_EQ(take_calls(), "PUTTP <900.0> <100000.0>");
  EXPECT_EQ(fel1.code, 0);
}

// TransferData fields into the caller's outputs, never past them.
TEST_F(JavaSide, TransferDataIsCopiedIntoTheCallersOutputs) {
  script_data(17, 2.5, 9, "BCC_A2_LONG_NAME", 5);
  std::string name(6, '#');
  api_java_gsphb(3, name);
  EXPECT_EQ(name, "BCC_A2");
  std::string wide(10, '#');
  script_data(17, 2.5, 9, "FCC", 5);
  api_java_gsphb(3, wide);
  EXPECT_EQ(wide, "FCC       ");

  std::vector<double> six(7, -9.0);
  const i64 species[1] = {5};
  api_java_g3pc(2, species, six.data());
  EXPECT_EQ(six, (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, -9.0}));

  const i64 options[2] = {1, 3};
  i64 total = 0;
  std::string text(8, ' ');
  api_java_rez_list_data(options, 2, true, 0, 500, total, text);
  EXPECT_EQ(total, 17);
  EXPECT_EQ(text, "FCC     ");

  double value = 0.0;
  api_java_gzaddp(1, 1, "TC", value);
  EXPECT_EQ(value, 2.5);

  script_integer(12);
  i64 selected = 0;
  api_java_get_no_of_selected_constituents(3, selected);
  EXPECT_EQ(selected, 12);

  EXPECT_EQ(api_java_get_serialized_system_state(false), 5);
  unsigned char state[8] = {};
  api_java_copy_system_state(state, 8);
  EXPECT_EQ(std::vector<unsigned char>(state, state + 6),
            (std::vector<unsigned char>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(fel1.code, 0);
  const std::string calls = take_calls();
  EXPECT_NE(calls.find("G3PC <2> <5>"), std::string::npos);
  EXPECT_NE(calls.find("listData [1, 3] <true> <0> <500>"), std::string::npos);
  EXPECT_NE(calls.find("getPropertyValue <1> <1> <TC>"), std::string::npos);
}

TEST_F(JavaSide, ASerialisedStateIsSentOnlyWithACheckedLength) {
  const unsigned char state[3] = {9, 8, 7};
  api_java_set_serialized_system_state(state, 3);
  EXPECT_EQ(take_calls(), "setSerializedSystemState [9, 8, 7]");
  api_java_set_serialized_system_state(state, -1);
  EXPECT_EQ(fel1.code, 404);
  EXPECT_EQ(take_calls(), "");
}

TEST_F(JavaSide, TheInitialisationAndExitNoticesReachTheWrapper) {
  api_java_initialize_system();
  api_java_prepare_exit();
  EXPECT_EQ(take_calls(), "notifyWrapper <0>\nnotifyWrapper <1>");
}

TEST_F(JavaSide, CallCountersCountAndPrintOneLinePerMethod) {
  reset_no_of_wrapper_method_calls();
  api_java_qphsts();
  api_java_qphsts();
  EXPECT_EQ(no_of_wrapper_method_calls(java_method::kQphsts), 2);
  ::testing::internal::CaptureStdout();
  print_no_of_wrapper_method_calls();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out.starts_with("================\nNo of method calls:\nnotifyWrapper: 0\n"));
  EXPECT_NE(out.find("\nQPHSTS: 2\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with("QWSSTS: 0\n================\n"));
  reset_no_of_wrapper_method_calls();
  EXPECT_EQ(no_of_wrapper_method_calls(java_method::kQphsts), 0);
}

TEST(JniUtilities, StartArgumentsAndSmallHelpers) {
  JavaVMInitArgs args{};
  create_JVM_args(args, "/opt/vn/lib/");
  ASSERT_EQ(args.nOptions, 2);
  EXPECT_EQ(args.version, JNI_VERSION_1_6);
  EXPECT_EQ(args.ignoreUnrecognized, JNI_TRUE);
  EXPECT_STREQ(args.options[0].optionString, "-Djava.class.path=/opt/vn/lib/");
  EXPECT_STREQ(args.options[1].optionString, "-verbose:jni -verbose:class");
  free_JVM_args(args);
  EXPECT_EQ(args.options, nullptr);

  EXPECT_EQ(concat3("a", "bc", "d"), "abcd");
  EXPECT_EQ(get_console_jar_filename("/opt/vn/"), std::nullopt);
  EXPECT_EQ(convert_from_wchars(convert_to_wchars("FCC_A1")), "FCC_A1");
  const i64 ints[3] = {4, 5, -1};
  EXPECT_EQ(get_integer_from_index(ints, 1), 5);
  EXPECT_EQ(get_integer_from_index(nullptr, 1), 0);
  EXPECT_EQ(get_double_from_index(nullptr, 0), 0.0);
  EXPECT_EQ(sum_vn_int_array(ints, 3), 8u);
  const i64 wrap[2] = {0xFFFFFFFF, 2};
  EXPECT_EQ(sum_vn_int_array(wrap, 2), 1u);
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  vn_char_buffer_init(buffer, 4);
  EXPECT_STREQ(buffer, "aaa");
  EXPECT_EQ(buffer[4], 'x');
  std::string target;
  EXPECT_EQ(get_short_path_length_ansi("/opt/vn", 0, target), 7);
  EXPECT_EQ(target, "/opt/vn");
}

// Pairs of b[i], a[i], never more than the shorter input holds.
TEST(JniUtilities, TwoRealArraysMergeIntoJavaPairs) {
  JNIEnv* e = env();
  jobjectArray pairs = merge_two_double_arrays(e, {1.0, 2.0, 3.0}, {10.0, 20.0}, 3);
  ASSERT_NE(pairs, nullptr);
  ASSERT_EQ(e->GetArrayLength(pairs), 2);
  for (jsize i = 0; i < 2; ++i) {
    auto pair = static_cast<jdoubleArray>(e->GetObjectArrayElement(pairs, i));
    double values[2] = {};
    e->GetDoubleArrayRegion(pair, 0, 2, values);
    EXPECT_EQ(values[0], 10.0 * (i + 1));
    EXPECT_EQ(values[1], 1.0 * (i + 1));
    e->DeleteLocalRef(pair);
  }
  e->DeleteLocalRef(pairs);
}

}  // namespace
}  // namespace vn::testing
