// Message lines of the homogenization set-up: one free-format line each on
// the output unit, passed on to the host's log.
#pragma once

#include <initializer_list>
#include <string_view>

#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"

namespace vn {

inline void hom_say(std::initializer_list<FmtArg> items) {
  logtofileandfirelogevent(output_unit(), list_directed(items));
  unit_flush(output_unit());
}
inline void hom_say(std::string_view text) { hom_say({text}); }

}  // namespace vn
