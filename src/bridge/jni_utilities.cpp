#include "bridge/jni_utilities.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "support/text.hpp"

namespace vn {

namespace {

char* new_text(std::string_view s) {
  char* p = new char[s.size() + 1];
  s.copy(p, s.size());
  p[s.size()] = '\0';
  return p;
}

}  // namespace

void create_JVM_args(JavaVMInitArgs& args, std::string_view folder) {
  const std::optional<std::string> jar = get_console_jar_filename(folder);
  auto* options = new JavaVMOption[2]{};
  options[0].optionString = new_text(concat({"-Djava.class.path=", folder, jar.value_or("")}));
  options[1].optionString = new_text("-verbose:jni -verbose:class");
  args.version = JNI_VERSION_1_6;
  args.nOptions = 2;
  args.options = options;
  args.ignoreUnrecognized = JNI_TRUE;
}

void free_JVM_args(JavaVMInitArgs& args) {
  if (args.options != nullptr) {
    for (jint i = 0; i < args.nOptions; ++i) delete[] args.options[i].optionString;
    delete[] args.options;
  }
  args.options = nullptr;
  args.nOptions = 0;
}

std::string concatN(std::initializer_list<std::string_view> pieces) { return concat(pieces); }
std::string concat2(std::string_view a, std::string_view b) { return concat({a, b}); }
std::string concat3(std::string_view a, std::string_view b, std::string_view c) {
  return concat({a, b, c});
}

// No folder is searched: the installation's console archive is not used.
std::optional<std::string> find_filename(std::string_view, std::string_view) {
  return std::nullopt;
}

std::optional<std::string> get_console_jar_filename(std::string_view folder) {
  return find_filename(folder, "console*.jar");
}

std::wstring convert_to_wchars(std::string_view text) {
  const std::string s(text);
  std::mbstate_t state{};
  const char* src = s.c_str();
  const std::size_t n = std::mbsrtowcs(nullptr, &src, 0, &state);
  if (n == static_cast<std::size_t>(-1)) return {};
  std::wstring out(n, L'\0');
  src = s.c_str();
  state = std::mbstate_t{};
  std::mbsrtowcs(out.data(), &src, n, &state);
  return out;
}

std::string convert_from_wchars(std::wstring_view text) {
  const std::wstring s(text);
  std::mbstate_t state{};
  const wchar_t* src = s.c_str();
  const std::size_t n = std::wcsrtombs(nullptr, &src, 0, &state);
  if (n == static_cast<std::size_t>(-1)) return {};
  std::string out(n, '\0');
  src = s.c_str();
  state = std::mbstate_t{};
  std::wcsrtombs(out.data(), &src, n, &state);
  return out;
}

double get_double_from_index(const double* array, i64 i) {
  return array != nullptr ? array[i] : 0.0;
}

i64 get_integer_from_index(const i64* array, i64 i) { return array != nullptr ? array[i] : 0; }

std::uint32_t sum_vn_int_array(const i64* values, i64 n) {
  std::uint32_t sum = 0;
  for (i64 i = 0; i < n; ++i) sum += static_cast<std::uint32_t>(values[i]);
  return sum;
}

void vn_char_buffer_init(char* buffer, i64 n) {
  if (buffer == nullptr || n < 1) return;
  std::memset(buffer, 'a', static_cast<std::size_t>(n - 1));
  buffer[n - 1] = '\0';
}

i64 get_short_path_length_ansi(std::string_view source, i64, std::string& target) {
  target.assign(source);
  return static_cast<i64>(target.size());
}

jobjectArray merge_two_double_arrays(JNIEnv* env, std::vector<double> a, std::vector<double> b,
                                     i64 n) {
  const std::vector<double> first = std::move(a);
  const std::vector<double> second = std::move(b);
  n = std::clamp<i64>(n, 0, static_cast<i64>(std::min(first.size(), second.size())));
  jclass pair_class = env->FindClass("[D");
  jobjectArray out =
      pair_class != nullptr ? env->NewObjectArray(static_cast<jsize>(n), pair_class, nullptr) : nullptr;
  if (pair_class != nullptr) env->DeleteLocalRef(pair_class);
  for (i64 i = 0; out != nullptr && i < n; ++i) {
    jdoubleArray pair = env->NewDoubleArray(2);
    if (pair == nullptr) {
      env->DeleteLocalRef(out);
      out = nullptr;
      break;
    }
    const auto k = static_cast<std::size_t>(i);
    const double values[2] = {second[k], first[k]};
    env->SetDoubleArrayRegion(pair, 0, 2, values);
    env->SetObjectArrayElement(out, static_cast<jsize>(i), pair);
    env->DeleteLocalRef(pair);
  }
  if (out == nullptr) {
    env->ExceptionClear();
    std::fputs("Error: could not allocate memory\n", stderr);
  }
  return out;
}

}  // namespace vn
