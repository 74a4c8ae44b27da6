// The parts of the Java bridge that need no virtual machine: the checks of
// a result buffer before it is read, the installation home, the table of
// selectable properties.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/java_results.hpp"
#include "common/result_buffer_builder.hpp"
#include "common/test_helpers.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

TEST(ResultBuffer, AWellFormedBufferIsReadWithItsTables) {
  const std::vector<unsigned char> bytes = two_potential_results().bytes();
  ResultLayout r;
  ASSERT_TRUE(read_result_buffer(bytes.data(), static_cast<i64>(bytes.size()), r));
  EXPECT_EQ(r.values_per_type, 21);
  EXPECT_EQ(r.potentials, 2);
  EXPECT_EQ(constituent_of(r, 2, 1), 2);
  EXPECT_EQ(constituent_of(r, 2, 2), std::nullopt);
  EXPECT_EQ(result_value(r, 0, constituent2_position(r, 1, 2)), 113.0);
  EXPECT_EQ(result_value(r, 1, value_position(r)), -1.0);
  // Outside the packed rows or the block: no value.
  EXPECT_EQ(potential2_position(r, 0, 3), std::nullopt);
  EXPECT_EQ(result_value(r, 0, 21), std::nullopt);
  EXPECT_EQ(result_value(r, 48, 0), std::nullopt);
}

// Counts that do not fit the buffer are refused before anything is read,
// and the layout read before stays as it was.
TEST(ResultBuffer, ABufferThatDoesNotFitItsCountsIsRejected) {
  struct Case {
    const char* what;
    std::function<void(ResultBufferBuilder&)> spoil;
    std::ptrdiff_t cut = 0;  // bytes taken off the end
  };
  const std::vector<Case> cases = {
      {"47 property types", [](ResultBufferBuilder& b) { b.types = 47; }},
      {"negative R", [](ResultBufferBuilder& b) { b.values = -1; }},
      {"R beyond the buffer", [](ResultBufferBuilder& b) { b.values = 1 << 30; }},
      {"temperature index 2", [](ResultBufferBuilder& b) { b.temperature = 2; }},
      {"41 sublattices",
       [](ResultBufferBuilder& b) { b.sublattices.assign(41, std::vector<std::int32_t>{0}); }},
      {"last list cut short", [](ResultBufferBuilder&) {}, 4},
      {"header only", [](ResultBufferBuilder&) {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultBufferBuilder b = two_potential_results();
    c.spoil(b);
    std::vector<unsigned char> bytes = b.bytes();
    bytes.resize(c.cut < 0 ? 16 : bytes.size() - static_cast<std::size_t>(c.cut));
    ResultLayout r;
    r.values_per_type = 7;
    EXPECT_FALSE(read_result_buffer(bytes.data(), static_cast<i64>(bytes.size()), r));
    EXPECT_EQ(r.values_per_type, 7);
  }
  ResultLayout r;
  EXPECT_FALSE(read_result_buffer(nullptr, 100, r));
}

TEST(ResultBuffer, ACountRaisedInPlaceCannotReachPastTheBuffer) {
  ResultBufferBuilder b = two_potential_results();
  b.packed_rows.clear();
  std::vector<unsigned char> bytes = b.bytes();
  // The packed-row count claims far more rows than follow.
  const std::size_t count_at = 16 + 48 * 23 * 8 + 32;
  const std::int32_t huge = 1 << 28;
  std::memcpy(bytes.data() + count_at, &huge, sizeof huge);
  ResultLayout r;
  EXPECT_FALSE(read_result_buffer(bytes.data(), static_cast<i64>(bytes.size()), r));
}

TEST(JavaHome, TheInstallationHomeEndsInASeparator) {
  {
    EnvOverride home("VN23A_HOME", "/opt/vn");
    EXPECT_EQ(get_vn_home(), "/opt/vn/");
    EXPECT_EQ(start_JVM(), "/opt/vn/jre/bin/server/jvm.dll");
  }
  {
    EnvOverride home("VN23A_HOME", "/opt/vn/");
    EXPECT_EQ(get_vn_home(), "/opt/vn/");
  }
  EnvOverride home("VN23A_HOME", std::nullopt);
  EXPECT_EQ(get_vn_home(), std::nullopt);
  EXPECT_EQ(start_JVM(), std::nullopt);
  EXPECT_EQ(get_or_create_java_environment(), nullptr);
}

TEST(JavaLayer, WithoutAMachineNothingIsCalledAndNothingCounted) {
  reserr();
  reset_no_of_wrapper_method_calls();
  EXPECT_FALSE(api_java_is_user_database_supported("steel.tdb"));
  i64 n = 4;
  ::testing::internal::CaptureStdout();
  api_java_get_no_of_selected_constituents(1, n);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR! Lookup of wrapper method with index 24 failed \n");
  EXPECT_EQ(n, -1);
  EXPECT_EQ(fel1.code, 404);
  reserr();
  EXPECT_EQ(jboolean_from_vn_bool(kTrue), 1);
  EXPECT_EQ(jboolean_from_vn_bool(2), 1);
  EXPECT_EQ(jboolean_from_vn_bool(kFalse), 0);
}

TEST(JavaLayer, SelectablePropertiesAreNamedNulPadded) {
  EXPECT_EQ(api_java_get_no_of_selectable_properties(), 33);
  i64 code = 0;
  std::string name(5, 'x');
  api_java_get_selectable_property(15, code, name);
  EXPECT_EQ(code, 15);
  EXPECT_EQ(name, std::string("L\0\0\0\0", 5));
  api_java_get_selectable_property(32, code, name);
  EXPECT_EQ(code, 39);
  EXPECT_EQ(name, "THETA");
  api_java_get_selectable_property(33, code, name);
  EXPECT_EQ(fel1.code, 404);
  reserr();
}

}  // namespace
}  // namespace vn::testing
