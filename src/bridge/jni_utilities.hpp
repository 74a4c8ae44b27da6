// Small utilities around the Java virtual machine that no engine routine
// calls: start arguments for a virtual machine of the installation, text
// joining and conversion, array helpers, and a Java array of pairs. They
// are kept for hosts.
#pragma once

#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Start arguments: JNI version 1.6, unrecognised options ignored, option 1
// "-Djava.class.path=" with folder (and the console archive when one is
// found), option 2 "-verbose:jni -verbose:class". free_JVM_args gives the
// option texts back.
void create_JVM_args(JavaVMInitArgs& args, std::string_view folder);
void free_JVM_args(JavaVMInitArgs& args);

// The texts one after the other.
std::string concatN(std::initializer_list<std::string_view> pieces);
std::string concat2(std::string_view a, std::string_view b);
std::string concat3(std::string_view a, std::string_view b, std::string_view c);

// A file of folder matching pattern: no search is made, so no name comes
// back.
std::optional<std::string> find_filename(std::string_view folder, std::string_view pattern);
// The console archive ("console*.jar") of folder.
std::optional<std::string> get_console_jar_filename(std::string_view folder);

// Multibyte and wide texts in the current locale (empty when a text does
// not convert).
std::wstring convert_to_wchars(std::string_view text);
std::string convert_from_wchars(std::wstring_view text);

// Element i of an array, 0 when there is no array.
double get_double_from_index(const double* array, i64 i);
i64 get_integer_from_index(const i64* array, i64 i);
// The sum of n integers as a 4-byte unsigned value (wrapping).
std::uint32_t sum_vn_int_array(const i64* values, i64 n);
// n - 1 characters "a" and a closing NUL (nothing for n below 1).
void vn_char_buffer_init(char* buffer, i64 n);
// Copies the source path unchanged into target; returns its length.
i64 get_short_path_length_ansi(std::string_view source, i64 ignored, std::string& target);

// A Java array of n two-element real arrays, element i holding b[i] then
// a[i]; n is cut to the shorter input. Both inputs are consumed. None when
// the virtual machine cannot allocate (the exception cleared, a line on
// standard error).
jobjectArray merge_two_double_arrays(JNIEnv* env, std::vector<double> a, std::vector<double> b,
                                     i64 n);

}  // namespace vn
