// Cost of gmc served by the Java side (routing code 12) through a real Java
// virtual machine and the test doubles of the Java side's classes: with
// the result buffer of the phase cached (no Java call: the value is read in
// place), and with a fresh getResults for every call (one static JNI call,
// the buffer checked and its tables read). Optimised build on the
// development machine, under load: about 110 ns CPU per cached call and
// 1.6 us CPU per call with a fresh getResults.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/java_results.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/support.hpp"

extern "C" __attribute__((used)) const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

using vn::i64;

JNIEnv* start_machine() {
  static JavaVM* machine = nullptr;
  static JNIEnv* env = nullptr;
  if (machine != nullptr) return env;
  std::string class_path = "-Djava.class.path=" VN_JAVA_SIDE_JAR;
  JavaVMOption options[] = {{class_path.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 2;
  args.options = options;
  void* e = nullptr;
  if (JNI_CreateJavaVM(&machine, &e, &args) != JNI_OK) return nullptr;
  env = static_cast<JNIEnv*>(e);
  vn::set_JVM(machine);
  return env;
}

// A result buffer with one value per property type: G = -1234.5.
std::vector<unsigned char> result_buffer() {
  std::vector<unsigned char> out;
  const auto put = [&out](const void* p, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
  };
  for (std::int32_t v : {48, 1, -1, 0}) put(&v, 4);
  std::vector<double> reals(48 * 3, 0.0);
  reals[2] = -1234.5;
  put(reals.data(), reals.size() * 8);
  for (std::int32_t v : {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) put(&v, 4);
  return out;
}

struct JavaServedPhase {
  std::vector<i64> words = std::vector<i64>(400'000, 0);
  vn::Ws w{words.data()};
  i64 index = 0;
  bool ready = false;

  JavaServedPhase() {
    JNIEnv* env = start_machine();
    if (env == nullptr) return;
    vn::reserr();
    vn::set_output_unit(0);
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(static_cast<i64>(words.size()), w);
    i64 el = 0;
    i64 sp = 0;
    vn::gselnw("FE", el, sp, w);
    const double sites[1] = {1.0};
    vn::gsphnw("LIQ", "", 1, sites, w);
    std::string line = "FE ; N N";
    i64 pos = 0;
    vn::gsphcl(line, pos, "LIQ", 0, w);
    vn::gspha("LIQ", index, w);
    // A database loaded and served by the Java side.
    vn::tdb002.current = 1;
    vn::tdbbo1.compatible = vn::kTrue;
    vn::java_wrapper.preferred_system = 2;
    // The buffer's memory lives as long as the process, as a Java side's
    // direct buffer lives while it is referenced; the cache of an earlier
    // benchmark is dropped.
    static std::vector<unsigned char> buffer = result_buffer();
    vn::api_java_invalidate_caches();
    jclass script = env->FindClass(VN_JAVA_PACKAGE_PATH "Script");
    jobject direct = env->NewDirectByteBuffer(buffer.data(), static_cast<jlong>(buffer.size()));
    env->SetStaticObjectField(
        script, env->GetStaticFieldID(script, "buffer", "Ljava/nio/ByteBuffer;"), direct);
    env->DeleteLocalRef(direct);
    env->DeleteLocalRef(script);
    double g = 0.0;
    vn::gmc(index, 1, g, w);
    ready = !vn::error_pending() && vn::get_phase_getter_run_mode(index, w) == 12 && g == -1234.5;
  }
};

template <bool kFresh>
void BM_JavaGmc(benchmark::State& state) {
  JavaServedPhase p;
  if (!p.ready) state.SkipWithError("set-up failed");
  for (auto _ : state) {
    if constexpr (kFresh) vn::invalidate_result_caches();
    double g = 0.0;
    vn::gmc(p.index, 1, g, p.w);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_JavaGmc<false>)->Name("BM_JavaGmc_CachedBuffer");
BENCHMARK(BM_JavaGmc<true>)->Name("BM_JavaGmc_FreshGetResults");

}  // namespace
