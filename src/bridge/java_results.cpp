/*
 * Fetches, checks and caches the results of one phase and composition set. get_results asks the
 * Java side for a buffer when the phase or set changes, read_result_buffer turns it into a
 * ResultLayout, and the position functions translate indices into places that result_value reads.
 * The reals stay in the Java buffer, so the layout is usable while the cache holds its global
 * reference. A pointer returned by get_results refers to that one cache and shows other data once
 * another pair is fetched.
 */
#include "bridge/java_results.hpp"

#include <algorithm>
#include <cstring>

#include "bridge/java_side.hpp"
#include "bridge/jni_layer.hpp"
#include "support/error_state.hpp"

namespace vn {

JavaDataCache java_data_cache;

namespace {

// The last buffer getResults handed back, held by a global reference so
// that its memory stays valid while it is read in place, and where it was
// asked for.
struct ResultCache {
  jobject buffer = nullptr;
  // Its data pointer leads into the memory of buffer, so the two are replaced together.
  ResultLayout layout;
  // -1 after start-up or invalidation, so a request for a phase of 0 or more misses.
  i64 phase = -1;
  i64 set = -1;
  i64 type = 0;
};

ResultCache& cache() {
  static ResultCache c;
  return c;
}

// Reads the buffer's integers from the start; every read is checked
// against the capacity.
class IntReader {
 public:
  IntReader(const unsigned char* data, i64 capacity) : data_(data), capacity_(capacity) {}
  bool skip(i64 bytes) {
    // Comparing with the bytes left, not with pos_ + bytes, keeps a huge request from overflowing.
    if (bytes < 0 || bytes > capacity_ - pos_) return false;
    pos_ += bytes;
    return true;
  }
  bool next(i64& value) {
    if (capacity_ - pos_ < 4) return false;
    std::int32_t v = 0;
    // Copied bytewise because the address need not be aligned for an integer.
    std::memcpy(&v, data_ + pos_, sizeof v);
    pos_ += 4;
    value = v;
    return true;
  }
  // A count of at least 0 whose entries still fit.
  bool count(i64& n) { return next(n) && n >= 0 && n <= (capacity_ - pos_) / 4; }

 private:
  const unsigned char* data_;
  i64 capacity_;
  i64 pos_ = 0;
};

bool valid_potential_index(i64 i) { return i >= -1 && i <= 1; }

std::optional<i64> sum(i64 offset, i64 a) { return offset + a; }

// table[max(i, j)] + min(i, j), when both are rows of the table.
std::optional<i64> packed(const ResultLayout& r, i64 i, i64 j) {
  // Ordering the pair makes (i, j) and (j, i) one entry: with rows 0, 1, 3 both (2, 1) and (1, 2)
  // give 3 + 1 = 4.
  const i64 hi = std::max(i, j);
  const i64 lo = std::min(i, j);
  if (lo < 0 || hi >= static_cast<i64>(r.packed_rows.size())) return std::nullopt;
  return r.packed_rows[static_cast<std::size_t>(hi)] + lo;
}

void reject(std::string_view why) { st2err(404, "Java", why); }

}  // namespace

bool read_result_buffer(const void* data, i64 capacity, ResultLayout& layout) {
  if (data == nullptr || capacity < 16) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  IntReader in(bytes, capacity);
  ResultLayout r;
  r.data = bytes;
  i64 types = 0;
  // The capacity test above covers four integers, so these reads cannot fail.
  in.next(types);
  if (types != kResultPropertyTypes) return false;
  in.next(r.values_per_type);
  in.next(r.pressure_index);
  in.next(r.temperature_index);
  if (r.values_per_type < 0 || !valid_potential_index(r.pressure_index) ||
      !valid_potential_index(r.temperature_index)) {
    return false;
  }
  // Two potentials cannot share an index; both being -1 is accepted.
  if (r.pressure_index >= 0 && r.pressure_index == r.temperature_index) return false;
  r.potentials = (r.temperature_index >= 0 ? 1 : 0) + (r.pressure_index >= 0 ? 1 : 0);
  const i64 block_reals = kResultMetadataPerType + r.values_per_type;
  // Dividing the capacity avoids overflow in the product below. With R = 10 a block has 12 reals,
  // 48 blocks take 4608 bytes, and the offsets start at byte 4624.
  if (block_reals > (capacity - 16) / (8 * kResultPropertyTypes)) return false;
  if (!in.skip(8 * kResultPropertyTypes * block_reals)) return false;
  for (i64& offset : r.offsets) {
    if (!in.next(offset)) return false;
  }
  i64 rows = 0;
  if (!in.count(rows)) return false;
  r.packed_rows.resize(static_cast<std::size_t>(rows));
  // count has already made sure that these entries fit, which also bounds the allocation. Their
  // values are not checked here; result_value refuses positions outside the block.
  for (i64& row : r.packed_rows) in.next(row);
  i64 sublattices = 0;
  if (!in.next(sublattices) || sublattices < 0 || sublattices > kResultMaxSublattices) return false;
  r.sublattices.resize(static_cast<std::size_t>(sublattices));
  for (std::vector<i64>& list : r.sublattices) {
    i64 c = 0;
    if (!in.count(c)) return false;
    list.resize(static_cast<std::size_t>(c));
    for (i64& position : list) in.next(position);
  }
  // Assigned last, so a rejected buffer leaves the caller's layout untouched.
  layout = std::move(r);
  return true;
}

std::optional<i64> value_position(const ResultLayout& r) { return r.offsets[2]; }

std::optional<i64> potential_position(const ResultLayout& r, i64 i) {
  if (i < 0) return std::nullopt;
  return sum(r.offsets[3], i);
}

std::optional<i64> potential2_position(const ResultLayout& r, i64 i, i64 j) {
  const std::optional<i64> p = packed(r, i, j);
  if (!p) return std::nullopt;
  return sum(r.offsets[4], *p);
}

std::optional<i64> constituent_position(const ResultLayout& r, i64 k) {
  if (k < 0) return std::nullopt;
  return sum(r.offsets[5], k);
}

std::optional<i64> constituent2_position(const ResultLayout& r, i64 k, i64 l) {
  const std::optional<i64> p = packed(r, k, l);
  if (!p) return std::nullopt;
  return sum(r.offsets[6], *p);
}

std::optional<i64> mixed_position(const ResultLayout& r, i64 k, i64 p) {
  if (k < 0 || p < 0 || p >= r.potentials) return std::nullopt;
  // Potentials vary fastest: with 2 potentials, k = 3 and p = 1 lie 7 after the offset.
  return r.offsets[7] + k * r.potentials + p;
}

std::optional<i64> constituent_of(const ResultLayout& r, i64 s, i64 m) {
  if (s < 1 || s > static_cast<i64>(r.sublattices.size())) return std::nullopt;
  const std::vector<i64>& list = r.sublattices[static_cast<std::size_t>(s - 1)];
  if (m < 1 || m > static_cast<i64>(list.size())) return std::nullopt;
  return list[static_cast<std::size_t>(m - 1)];
}

std::optional<double> result_value(const ResultLayout& r, i64 type, std::optional<i64> position) {
  if (r.data == nullptr || !position || *position < 0 || *position >= r.values_per_type ||
      type < 0 || type >= kResultPropertyTypes) {
    return std::nullopt;
  }
  // With R = 10, type 1 and position 3 this is real 12 + 2 + 3 = 17, at byte 16 + 136 = 152.
  const i64 real = type * (kResultMetadataPerType + r.values_per_type) + kResultMetadataPerType +
                   *position;
  double value = 0.0;
  std::memcpy(&value, r.data + 16 + 8 * real, sizeof value);
  return value;
}

const ResultLayout* get_results(i64 type, i64 phase, i64 set) {
  ResultCache& c = cache();
  if (type < 0 || type >= kResultPropertyTypes) {
    reject("No such property type in the result buffer");
    return nullptr;
  }
  if (phase != c.phase || set != c.set) {
    const std::optional<WrapperCall> call = begin_wrapper_call(java_method::kGetResults);
    if (!call) return nullptr;
    JNIEnv* env = call->env;
    LocalRef<jobject> buffer(env, env->CallStaticObjectMethod(call->cls, call->method,
                                                              static_cast<jint>(phase),
                                                              static_cast<jint>(set)));
    if (!check_ok(env)) return nullptr;
    // JNI gives a null address for a buffer that is not direct, and that is rejected like a null
    // result.
    void* address = buffer.get() != nullptr ? env->GetDirectBufferAddress(buffer.get()) : nullptr;
    const i64 capacity = buffer.get() != nullptr ? env->GetDirectBufferCapacity(buffer.get()) : -1;
    if (!read_result_buffer(address, capacity, c.layout)) {
      reject("Result buffer of getResults rejected");
      return nullptr;
    }
    jobject kept = env->NewGlobalRef(buffer.get());
    // The old buffer is released after the layout has moved to the new one; a rejected buffer
    // leaves the previous entry in place.
    if (c.buffer != nullptr) env->DeleteGlobalRef(c.buffer);
    c.buffer = kept;
    c.phase = phase;
    c.set = set;
    c.type = 0;
  }
  c.type = type;
  return &c.layout;
}

i64 cached_property_type() { return cache().type; }

void invalidate_result_caches() {
  ResultCache& c = cache();
  c.type = 0;
  // The buffer and layout stay, so a pointer already handed out remains readable until the next
  // fetch.
  c.phase = -1;
}

void invalidate_data_caches() { java_data_cache = JavaDataCache{}; }

}  // namespace vn
