/*
 * Passes equilibrium calculation, a single iteration pass and global minimisation on to the
 * engine's native bodies with unchanged arguments; results come back through the references and
 * pointers.
 */
#include "bridge/equilibrium_entries.hpp"

#include "global/global.hpp"
#include "zuvo/zuvo.hpp"

namespace vn {

void qequil(i64 mode, i64& result, Ws zw, Ws w) { native_qequil(mode, result, zw, w); }

void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w) {
  native_qthiss(interval, counter, flag, add, remove, zw, w);
}

void qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws zw, Ws w) {
  native_qmjbsvx2(mode, message, newphl, zw, w);
}

void qwpsts(i64 /*unit*/, i64 /*mode*/, Ws /*zw*/, Ws /*w*/) {}

}  // namespace vn
