// The calls to the Java side over JNI. Each routine converts its arguments
// (texts of exactly their length, 8-byte integers to Java ints, logical
// words to booleans), calls the wrapper method, gives back the local
// references it made, turns a thrown exception into the error state and
// only then copies results out. Without a virtual machine handed in, the
// database-support queries answer false, the serialised state is empty and
// every other call fails with the look-up line and error 404 of "Java".
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bridge/java_results.hpp"
#include "bridge/java_side.hpp"
#include "bridge/java_vm.hpp"
#include "bridge/jni_layer.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

using namespace java_method;

namespace {

// Values of the end member and reference states that the callers' arrays
// hold.
constexpr i64 kSixValues = 6;

// The serialised state the Java side handed over last.
std::vector<unsigned char>& kept_state() {
  // Lives between two calls: api_java_get_serialized_system_state fills it and returns its size,
  // and api_java_copy_system_state then copies from it. The next successful fetch replaces the
  // bytes.
  static std::vector<unsigned char> bytes;
  return bytes;
}

// Empty hooks around a call to the Java side.
void begin() {}
void end() {}

// Java values of the engine's arguments. Texts and arrays become local
// references held until the call is over.
struct JavaText {
  // Not owned: the characters have to stay valid until call_wrapper returns. The separate struct
  // types also let overload resolution choose the matching convert.
  std::string_view text;
};
struct JavaInts {
  const i64* values;
  // Must not be negative, as it becomes the Java array's length; the callers clamp or check it
  // beforehand. The same holds for the two structs below.
  i64 count;
};
struct JavaReals {
  const double* values;
  i64 count;
};
struct JavaBytes {
  const unsigned char* values;
  i64 count;
};

LocalRef<jobject> convert(JNIEnv* env, JavaText t) {
  // NewStringUTF needs a terminating NUL, which a string_view does not promise, hence the copy. It
  // stops at the first NUL, so a text with one inside arrives shortened.
  const std::string copy(t.text);
  return {env, env->NewStringUTF(copy.c_str())};
}
LocalRef<jobject> convert(JNIEnv* env, JavaInts a) {
  jintArray array = env->NewIntArray(static_cast<jsize>(a.count));
  // A null array means that the allocation failed with an exception pending. The elements are then
  // not copied, and call_wrapper notices the exception before it calls the method.
  if (array != nullptr && a.count > 0) {
    // The engine's integers have 8 bytes and Java's have 4, so the elements are narrowed one by
    // one into a temporary array; the region call could not read the source directly.
    std::vector<jint> ints(a.values, a.values + a.count);
    env->SetIntArrayRegion(array, 0, static_cast<jsize>(a.count), ints.data());
  }
  return {env, array};
}
LocalRef<jobject> convert(JNIEnv* env, JavaReals a) {
  jdoubleArray array = env->NewDoubleArray(static_cast<jsize>(a.count));
  if (array != nullptr && a.count > 0) {
    // jdouble and double are the same type, so no temporary copy is needed.
    env->SetDoubleArrayRegion(array, 0, static_cast<jsize>(a.count), a.values);
  }
  return {env, array};
}
LocalRef<jobject> convert(JNIEnv* env, JavaBytes a) {
  jbyteArray array = env->NewByteArray(static_cast<jsize>(a.count));
  if (array != nullptr && a.count > 0) {
    // The bits are passed unchanged, but Java bytes are signed: 255 arrives there as -1.
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(a.count),
                            reinterpret_cast<const jbyte*>(a.values));
  }
  return {env, array};
}
// The C++ type of an argument alone decides its Java type. Arguments must be exactly i64, double
// or bool; a plain int would match all three equally well and fail to compile.
jint convert(JNIEnv*, i64 v) { return static_cast<jint>(v); }
jdouble convert(JNIEnv*, double v) { return v; }
jboolean convert(JNIEnv*, bool v) { return v ? JNI_TRUE : JNI_FALSE; }

// The JNI call functions take variadic arguments, which need plain handles and numbers. This
// unwraps a LocalRef for the call while the reference itself stays owned by the tuple in
// call_wrapper.
template <class T>
auto raw(const T& v) {
  if constexpr (std::is_same_v<T, LocalRef<jobject>>) {
    return v.get();
  } else {
    return v;
  }
}

// Calls wrapper method index with the converted arguments: R is void,
// jboolean, jint, jdouble or jobject (a local reference). Returns the
// result, or nullopt when the call could not be made or threw (the error
// state set).
template <class R>
using CallResult = std::conditional_t<std::is_void_v<R>, bool,
                                      std::optional<std::conditional_t<std::is_same_v<R, jobject>,
                                                                       LocalRef<jobject>, R>>>;

// Common path of the wrapper calls in this file: look up the method, convert the arguments, call,
// then check for an exception. R has to agree with the return type of the Java method, and the
// arguments with its parameters in number, order and type, since neither the compiler nor the
// variadic JNI call verifies them. For void the result is a bool, true when the method returned
// normally.
template <class R, class... A>
CallResult<R> call_wrapper(int index, A... args) {
  begin();
  const std::optional<WrapperCall> call = begin_wrapper_call(index);
  if (!call) {
    end();
    return CallResult<R>{};
  }
  JNIEnv* env = call->env;
  // The tuple owns the local references made for texts and arrays, and lives to the end of the
  // function, so they are valid throughout the call.
  auto converted = std::make_tuple(convert(env, args)...);
  // A conversion that failed left its exception pending.
  if (!check_ok(env)) {
    end();
    return CallResult<R>{};
  }
  // The return type differs between branches, so the choice is made at compile time and a single
  // branch is instantiated for a given R.
  const auto invoke = [&](const auto&... a) {
    if constexpr (std::is_void_v<R>) {
      env->CallStaticVoidMethod(call->cls, call->method, raw(a)...);
    } else if constexpr (std::is_same_v<R, jboolean>) {
      return env->CallStaticBooleanMethod(call->cls, call->method, raw(a)...);
    } else if constexpr (std::is_same_v<R, jint>) {
      return env->CallStaticIntMethod(call->cls, call->method, raw(a)...);
    } else if constexpr (std::is_same_v<R, jdouble>) {
      return env->CallStaticDoubleMethod(call->cls, call->method, raw(a)...);
    } else {
      // Wrapped at once, so the reference is given back even when the check below finds an
      // exception and the result is dropped.
      return LocalRef<jobject>(env, env->CallStaticObjectMethod(call->cls, call->method, raw(a)...));
    }
  };
  if constexpr (std::is_void_v<R>) {
    std::apply(invoke, converted);
    const bool ok = check_ok(env);
    end();
    return ok;
  } else {
    auto result = std::apply(invoke, converted);
    // After an exception the value returned by JNI has no meaning, so it is checked before anyone
    // can use the result.
    const bool ok = check_ok(env);
    end();
    if (!ok) return CallResult<R>{};
    return CallResult<R>{std::move(result)};
  }
}

// The environment of the thread, for reading a result object.
JNIEnv* env_now() { return get_or_create_java_environment(); }

// A field of a TransferData object; none (look-up line and error 404 of
// "Java") when the field is missing.
jfieldID transfer_field_id(JNIEnv* env, int index) {
  jfieldID id = get_field(env, index);
  if (id == nullptr) {
    st2err(404, "Java",
           concat({"Lookup of field with index ", std::to_string(index), " failed"}));
  }
  return id;
}

bool read_i1(JNIEnv* env, jobject data, i64& value) {
  jfieldID id = transfer_field_id(env, transfer_field::kI1);
  if (id == nullptr) return false;
  // The Java int is widened to 8 bytes; value is written only after the field has been found.
  value = env->GetIntField(data, id);
  return true;
}

bool read_d1(JNIEnv* env, jobject data, double& value) {
  jfieldID id = transfer_field_id(env, transfer_field::kD1);
  if (id == nullptr) return false;
  value = env->GetDoubleField(data, id);
  return true;
}

// da1 into values, at most capacity of them.
void read_da1(JNIEnv* env, jobject data, double* values, i64 capacity) {
  jfieldID id = transfer_field_id(env, transfer_field::kDa1);
  if (id == nullptr) return;
  LocalRef<jobject> array(env, env->GetObjectField(data, id));
  // A null array leaves values as they were.
  if (array.get() == nullptr) return;
  const auto a = static_cast<jdoubleArray>(array.get());
  // The shorter length wins: with a capacity of 6, a Java array of 9 gives its first 6 reals, and
  // one of 4 fills four places and leaves the last two unchanged.
  const jsize n = std::min<i64>(env->GetArrayLength(a), capacity);
  if (n > 0) env->GetDoubleArrayRegion(a, 0, n, values);
}

// s1 into text: blanks, then at most text.size() characters.
void read_s1(JNIEnv* env, jobject data, std::string& text) {
  jfieldID id = transfer_field_id(env, transfer_field::kS1);
  if (id == nullptr) return;
  std::string s;
  java_string_text(env, static_cast<jstring>(env->GetObjectField(data, id)), s);
  // The size of text is fixed by the caller and never changes here. With size 5, "ABC" becomes
  // "ABC" and two blanks, while a text of 8 characters is cut after the fifth.
  std::fill(text.begin(), text.end(), ' ');
  s.copy(text.data(), std::min(s.size(), text.size()));
}

// ba1 into the kept state, replacing it.
bool read_ba1(JNIEnv* env, jobject data) {
  jfieldID id = transfer_field_id(env, transfer_field::kBa1);
  if (id == nullptr) return false;
  // Cleared after the field look-up, so a missing field keeps the previous state, whereas a null
  // array counts as an empty state and reports success.
  kept_state().clear();
  LocalRef<jobject> array(env, env->GetObjectField(data, id));
  if (array.get() == nullptr) return true;
  const auto a = static_cast<jbyteArray>(array.get());
  kept_state().resize(static_cast<std::size_t>(env->GetArrayLength(a)));
  if (!kept_state().empty()) {
    env->GetByteArrayRegion(a, 0, static_cast<jsize>(kept_state().size()),
                            reinterpret_cast<jbyte*>(kept_state().data()));
  }
  return true;
}

// A value of the result buffer that is not there.
void no_such_value() { st2err(404, "Java", "No such value in the result buffer"); }

// Block 0 of the results of phase and set, and the position that pick
// finds in it, into value (left as it was on any failure).
template <class Pick, class Use>
void from_results(i64 phase, i64 set, double& value, Pick pick, Use use) {
  // Block 0 is G, and the properties read this way are G itself or its derivatives, all stored in
  // that block. get_results sets the error for its own failures, so nothing is added here.
  const ResultLayout* r = get_results(0, phase, set);
  if (r == nullptr) return;
  // A position that pick could not find passes through result_value as nullopt, so one test covers
  // a missing index, a missing potential and a position outside the block.
  const std::optional<double> v = result_value(*r, 0, pick(*r));
  if (!v) {
    no_such_value();
    return;
  }
  value = use(*v);
}

double same(double v) { return v; }

// The constituent of (kd[s], kd[s + 1]).
std::optional<i64> constituent(const ResultLayout& r, const i64* kd, int s) {
  // kd holds pairs of sublattice and position, both counted from 1; s = 0 takes the first pair and
  // s = 2 the second.
  return constituent_of(r, kd[s], kd[s + 1]);
}

// Two translations: the pair in kd gives the constituent's index in the phase, and that index
// gives the place of its derivative in the block.
std::optional<i64> constituent_derivative(const ResultLayout& r, const i64* kd) {
  const std::optional<i64> k = constituent(r, kd, 0);
  if (!k) return std::nullopt;
  return constituent_position(r, *k);
}

std::optional<i64> mixed_derivative(const ResultLayout& r, const i64* kd, i64 potential) {
  const std::optional<i64> k = constituent(r, kd, 0);
  if (!k) return std::nullopt;
  // A buffer without the potential has index -1, which mixed_position refuses, so the caller ends
  // in no_such_value.
  return mixed_position(r, *k, potential);
}

// A getter whose answer is the real the Java method returns.
void real_getter(int index, i64 phase, i64 set, double& value) {
  // A failed call leaves value untouched; the error state tells the caller.
  if (const auto v = call_wrapper<jdouble>(index, phase, set)) value = *v;
}

// A getter whose answer is field d1 of the returned TransferData.
void property_getter(int index, i64 phase, i64 set, std::string_view name, double& value) {
  const auto data = call_wrapper<jobject>(index, phase, set, JavaText{name});
  // The object is kept alive by data while its field is read. A null object or a missing field
  // leaves value unchanged.
  if (data && data->get() != nullptr) {
    double v = 0.0;
    if (read_d1(env_now(), data->get(), v)) value = v;
  }
}

}  // namespace

void api_java_gmc(i64 phase, i64 set, double& value) {
  from_results(phase, set, value, value_position, same);
}

void api_java_smc(i64 phase, i64 set, double& value) {
  // The pick function receives the layout because the temperature's index can differ between
  // buffers.
  from_results(
      phase, set, value, [](const ResultLayout& r) { return potential_position(r, r.temperature_index); },
      [](double d) { return -d; });
}

// Needs two entries of the block, so it does the steps of from_results itself; the second
// get_results call is avoided by using the same layout for both.
void api_java_hmc(i64 phase, i64 set, double& value) {
  const ResultLayout* r = get_results(0, phase, set);
  if (r == nullptr) return;
  const std::optional<double> g = result_value(*r, 0, value_position(*r));
  const std::optional<double> dt = result_value(*r, 0, potential_position(*r, r->temperature_index));
  if (!g || !dt) {
    no_such_value();
    return;
  }
  // The temperature is the one last accepted through api_java_puttp, as the buffer holds
  // derivatives but not T. With T = 1000, G = -50000 and dG/dT = -60 this gives -50000 + 60000 =
  // 10000.
  value = *g - java_data_cache.temperature * *dt;
}

void api_java_vmc(i64 phase, i64 set, double& value) {
  from_results(
      phase, set, value, [](const ResultLayout& r) { return potential_position(r, r.pressure_index); },
      same);
}

void api_java_cpc(i64 phase, i64 set, double& value) {
  from_results(
      phase, set, value,
      [](const ResultLayout& r) {
        // Twice the same index selects the diagonal entry of the packed table.
        return potential2_position(r, r.temperature_index, r.temperature_index);
      },
      [](double d) { return -java_data_cache.temperature * d; });
}

void api_java_dgmc(i64 phase, i64 set, const i64* kd, double& value) {
  from_results(
      phase, set, value, [&](const ResultLayout& r) { return constituent_derivative(r, kd); },
      same);
}

void api_java_d2gmc(i64 phase, i64 set, const i64* kd, double& value) {
  from_results(
      phase, set, value,
      [&](const ResultLayout& r) -> std::optional<i64> {
        const std::optional<i64> k = constituent(r, kd, 0);
        const std::optional<i64> l = constituent(r, kd, 2);
        if (!k || !l) return std::nullopt;
        // The storage is symmetric, so exchanging the two pairs in kd gives the same value.
        return constituent2_position(r, *k, *l);
      },
      same);
}

void api_java_dsmc(i64 phase, i64 set, const i64* kd, double& value) {
  from_results(
      phase, set, value,
      [&](const ResultLayout& r) { return mixed_derivative(r, kd, r.temperature_index); },
      [](double d) { return -d; });
}

void api_java_dvmc(i64 phase, i64 set, const i64* kd, double& value) {
  from_results(
      phase, set, value,
      [&](const ResultLayout& r) { return mixed_derivative(r, kd, r.pressure_index); }, same);
}

namespace {

// The gas constant, asked of the Java side while it is not cached; false
// when the call failed.
bool cached_gas_constant(double& value) {
  // Zero marks an unknown constant. invalidate_data_caches restores it, after which the next
  // request calls Java again.
  if (java_data_cache.rsi == 0.0) {
    const auto r = call_wrapper<jdouble>(kRsi);
    if (!r) return false;
    java_data_cache.rsi = *r;
  }
  value = java_data_cache.rsi;
  return true;
}

}  // namespace

void api_java_rsi(double& value) { cached_gas_constant(value); }

void api_java_gzrt(double& value) {
  double r = 0.0;
  // With R = 8.314 and T = 1000 the product is 8314. The temperature comes from the cache, so a
  // change reaches this routine through api_java_puttp.
  if (cached_gas_constant(r)) value = r * java_data_cache.temperature;
}

void api_java_kzgmc1(i64 phase, i64 set, double& value) { real_getter(kKzgmc1, phase, set, value); }
void api_java_vcbc(i64 phase, i64 set, double& value) { real_getter(kVcbc, phase, set, value); }
void api_java_vexc(i64 phase, i64 set, double& value) { real_getter(kVexc, phase, set, value); }
void api_java_get_stability(i64 phase, i64 set, double& value) {
  real_getter(kGetStability, phase, set, value);
}

void api_java_gzaddp(i64 phase, i64 set, std::string_view name, double& value) {
  property_getter(kGetPropertyValue, phase, set, name, value);
}

void api_java_get_derived_property_value(i64 phase, i64 set, std::string_view name,
                                         double& value) {
  property_getter(kGetDerivedPropertyValue, phase, set, name, value);
}

void api_java_g3pc(i64 phase, const i64* end, double* values) {
  // Just the first species of end is sent; further entries are not read.
  const auto data = call_wrapper<jobject>(kG3pc, phase, end[0]);
  if (data && data->get() != nullptr) read_da1(env_now(), data->get(), values, kSixValues);
}

// A negative count is sent as an empty array, and species is then not read.
void api_java_gzcref(i64 phase, const i64* species, i64 count, double* values) {
  const auto data =
      call_wrapper<jobject>(kGetReferenceStateValues, phase, JavaInts{species, std::max<i64>(count, 0)});
  if (data && data->get() != nullptr) read_da1(env_now(), data->get(), values, kSixValues);
}

void api_java_gsphb(i64 phase, std::string& name) {
  const auto data = call_wrapper<jobject>(kGsphb, phase);
  if (data && data->get() != nullptr) read_s1(env_now(), data->get(), name);
}

void api_java_get_no_of_selected_constituents(i64 phase, i64& n) {
  const auto r = call_wrapper<jint>(kGetNoOfSelectedConstituents, phase);
  // Unlike the other getters, this one overwrites its output on failure.
  n = r ? *r : -1;
}

// Answered from a table on the engine's side, so no virtual machine is needed.
i64 api_java_get_no_of_selectable_properties() { return kSelectablePropertyCount; }

void api_java_get_selectable_property(i64 n, i64& code, std::string& name) {
  if (n < 0 || n >= kSelectablePropertyCount) {
    st2err(404, "Java", "No such selectable property");
    return;
  }
  const SelectableProperty& p = selectable_properties[static_cast<std::size_t>(n)];
  code = p.code;
  // Filled with NULs and not blanks, unlike api_java_gsphb. A table name as long as name or longer
  // fills it completely and leaves no NUL at the end.
  std::fill(name.begin(), name.end(), '\0');
  const std::string_view text(p.name);
  text.copy(name.data(), std::min(text.size(), name.size()));
}

void api_java_gspyf(i64 phase, i64 set, const double* y, i64 n) {
  call_wrapper<void>(kGspyf, phase, set, JavaReals{y, std::max<i64>(n, 0)});
  // Results for the old fractions no longer hold. They are dropped after a failed call too, since
  // it is not known how far the Java side got.
  invalidate_result_caches();
}

void api_java_gzswy(i64 phase, i64 set) { call_wrapper<void>(kGzswy, phase, set); }
void api_java_gzswy2(i64 phase, i64 set1, i64 set2) {
  call_wrapper<void>(kGzswy2, phase, set1, set2);
}

void api_java_puttp(double t, double p) {
  // Repeating the last accepted pair costs no Java call and keeps the cached results, which still
  // belong to it. The comparison is exact, so even a tiny change is sent.
  if (t == java_data_cache.temperature && p == java_data_cache.pressure) return;
  const bool ok = call_wrapper<void>(kPuttp, t, p);
  // Done before looking at ok, so results of the old conditions are not reused after a failure
  // either.
  invalidate_result_caches();
  // A failed call leaves the Java side's T and P unknown: ask again next time.
  if (ok) {
    java_data_cache.temperature = t;
    java_data_cache.pressure = p;
  }
}

void api_java_set_species(std::string_view name, std::string_view stoichiometry) {
  call_wrapper<void>(kSetSpecies, JavaText{name}, JavaText{stoichiometry});
}

// The methods called with jobject hand back an object that is not needed here; its reference is
// given back at once. The type still has to be named, because JNI has a separate call function for
// object results.
void api_java_qequil() { call_wrapper<jobject>(kQequil); }
void api_java_qthiss() { call_wrapper<jobject>(kQthiss); }
void api_java_qmjbsvx2() { call_wrapper<jobject>(kQmjbsvx2); }
void api_java_qphsts() { call_wrapper<void>(kQphsts); }
void api_java_qwcstr() { call_wrapper<void>(kQwcstr); }
void api_java_qwpsts() { call_wrapper<void>(kQwpsts); }
void api_java_qwssts() { call_wrapper<void>(kQwssts); }
void api_java_qbsetc(std::string_view condition) {
  call_wrapper<void>(kQbsetc, JavaText{condition});
}
void api_java_define_components(std::string_view text) {
  call_wrapper<void>(kDefineComponents, JavaText{text});
}

bool api_java_is_standard_database_supported(std::string_view folder, std::string_view name) {
  // Tested first because call_wrapper would report an error without a virtual machine, while a
  // support query should then simply answer no.
  if (get_or_create_java_environment() == nullptr) return false;
  const auto r = call_wrapper<jboolean>(kIsStandardDatabaseSupported, JavaText{folder},
                                        JavaText{name});
  // A call that threw also answers false, but leaves the error state set, so the two cases can be
  // told apart.
  return r && *r != JNI_FALSE;
}

bool api_java_is_user_database_supported(std::string_view path) {
  // As for standard databases, an absent virtual machine gives a quiet false.
  if (get_or_create_java_environment() == nullptr) return false;
  const auto r = call_wrapper<jboolean>(kIsUserDatabaseSupported, JavaText{path});
  return r && *r != JNI_FALSE;
}

void api_java_load_vez6_standard_database(std::string_view folder, std::string_view name) {
  call_wrapper<void>(kLoadStandardDatabase, JavaText{folder}, JavaText{name});
}
void api_java_append_vez6_standard_database(std::string_view folder, std::string_view name) {
  call_wrapper<void>(kAppendStandardDatabase, JavaText{folder}, JavaText{name});
}
void api_java_load_vez6_user_database(std::string_view path) {
  call_wrapper<void>(kLoadUserDatabase, JavaText{path});
}
void api_java_append_vez6_user_database(std::string_view path) {
  call_wrapper<void>(kAppendUserDatabase, JavaText{path});
}
void api_java_set_element_selection_status(std::string_view name, bool selected) {
  call_wrapper<void>(kSetElementSelectionStatus, JavaText{name}, selected);
}
void api_java_set_species_selection_status(std::string_view name, bool selected) {
  call_wrapper<void>(kSetSpeciesSelectionStatus, JavaText{name}, selected);
}
void api_java_set_phase_selection_status(std::string_view name, bool selected) {
  call_wrapper<void>(kSetPhaseSelectionStatus, JavaText{name}, selected);
}
void api_java_set_constituent_selection_status(std::string_view phase, i64 sublattice,
                                               std::string_view species, bool selected) {
  // The order follows the Java method's parameters: the sublattice stands between the two texts
  // and becomes a Java int.
  call_wrapper<void>(kSetConstituentSelectionStatus, JavaText{phase}, sublattice,
                     JavaText{species}, selected);
}
void api_java_set_stable_element_reference(std::string_view element, std::string_view phase,
                                           double mass, double h298, double s298) {
  call_wrapper<void>(kSetStableElementReference, JavaText{element}, JavaText{phase}, mass, h298,
                     s298);
}
void api_java_set_phase(std::string_view phase_text, std::string_view constituent_text) {
  call_wrapper<void>(kSetPhase, JavaText{phase_text}, JavaText{constituent_text});
}
void api_java_rename_phase(std::string_view old_name, std::string_view new_name) {
  call_wrapper<void>(kRenamePhase, JavaText{old_name}, JavaText{new_name});
}
void api_java_amend_phase_description(std::string_view name, std::string_view text) {
  call_wrapper<void>(kAmendPhaseDescription, JavaText{name}, JavaText{text});
}
void api_java_set_parameter(std::string_view text) {
  call_wrapper<void>(kSetParameter, JavaText{text});
}
void api_java_set_symbol(std::string_view text) { call_wrapper<void>(kSetSymbol, JavaText{text}); }
void api_java_rez_reinitiate(double t, double p) { call_wrapper<void>(kReinitiate, t, p); }
void api_java_rez_set_v_parameter(i64 n, double value) {
  call_wrapper<void>(kSetVParameter, n, value);
}

void api_java_rez_list_data(const i64* options, i64 count, bool flag, i64 first, i64 last,
                            i64& total, std::string& text) {
  const auto data = call_wrapper<jobject>(kListData, JavaInts{options, std::max<i64>(count, 0)},
                                          flag, first, last);
  // On failure or a null object both outputs keep their old values.
  if (!data || data->get() == nullptr) return;
  JNIEnv* env = env_now();
  // text receives the slice, cut or padded to its own size, while total comes from a separate
  // field of the same object.
  read_s1(env, data->get(), text);
  read_i1(env, data->get(), total);
}

void notify_wrapper(i64 code) { call_wrapper<void>(kNotifyWrapper, code); }

void api_java_initialize_system() {
  // Dropped before the notice, so nothing from the previous system survives even if the notice
  // fails.
  api_java_invalidate_caches();
  notify_wrapper(0);
}

void api_java_invalidate_caches() {
  invalidate_result_caches();
  // Forgetting T and P matters as well: otherwise api_java_puttp could take an unchanged pair as
  // already known and not send it to the newly read system.
  invalidate_data_caches();
}

void api_java_prepare_exit() {
  // Without this test, ending a process that never used the Java side would attempt a look-up and
  // could set an error.
  if (wrapper_initialized()) notify_wrapper(1);
}

// First half of a two-step transfer: the returned count lets the caller provide memory, and
// api_java_copy_system_state then fills it without calling Java again.
i64 api_java_get_serialized_system_state(bool flag) {
  // Without a virtual machine there is no Java-side state: empty, silently.
  if (get_or_create_java_environment() == nullptr) return 0;
  const auto data = call_wrapper<jobject>(kGetSerializedSystemState, flag);
  if (!data || data->get() == nullptr) return 0;
  if (!read_ba1(env_now(), data->get())) return 0;
  return static_cast<i64>(kept_state().size());
}

void api_java_copy_system_state(unsigned char* target, i64 bytes) {
  // With 100 bytes kept, a request for 80 copies 80, one for 200 copies 100, and a negative one
  // copies nothing.
  const i64 n = std::clamp<i64>(bytes, 0, static_cast<i64>(kept_state().size()));
  if (target != nullptr && n > 0) std::memcpy(target, kept_state().data(), static_cast<std::size_t>(n));
}

void api_java_set_serialized_system_state(const unsigned char* source, i64 bytes) {
  // A Java array's length is a 4-byte int, so a larger count would be changed by the conversion. A
  // null source is accepted with 0 bytes and sends an empty array.
  if (bytes < 0 || bytes > INT_MAX || (source == nullptr && bytes > 0)) {
    st2err(404, "Java", "Invalid length of the serialised system state");
    return;
  }
  call_wrapper<void>(kSetSerializedSystemState, JavaBytes{source, bytes});
}

}  // namespace vn
