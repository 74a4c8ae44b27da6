/*
 * Turns a state variable's code and index words into texts for a host, either split into parts or
 * as one full name. cfwsvi picks the route by code: kinetic variables first, then those with a
 * slot in the variable table, then diffusion variables in mode 2, and otherwise the full name from
 * cfwstv, which the Scheil vocabulary may split further. Phase and component texts are collected
 * in a Parts and copied to the host's buffers at the end. The ROVA-3 writers report through the
 * shared pending error, so it is checked or cleared between steps.
 */
#include "api/host_variable_names.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "api/host_conventions.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"

namespace vn {

namespace {

constexpr i64 kOwnCode = 1234;
constexpr i64 kKineticBelow = -10000;
constexpr i64 kWildcard = -100;
constexpr i64 kOtherWildcard = -101;
constexpr std::size_t kFullName = 128;
constexpr std::size_t kWriterText = 128;
constexpr i64 kDiffusionMode = 2;

// Both wildcard codes are treated alike, and for phases and components they are written as "*".
bool wildcard(i64 index) { return index == kWildcard || index == kOtherWildcard; }

// The host's text: the given text up to its last character above the
// blank, and NULs after it.
void put_nul_filled(std::string& buffer, std::string_view text) {
  text = host::given(text);
  // The buffer is cleared before the text is copied, so the text must not be a view into the same
  // buffer.
  std::fill(buffer.begin(), buffer.end(), '\0');
  // The buffer keeps its size and its last character stays NUL: one of 24 characters takes at most
  // 23, and an empty one takes nothing.
  const std::size_t n = std::min(text.size(), buffer.empty() ? 0 : buffer.size() - 1);
  std::copy_n(text.begin(), n, buffer.begin());
}

// A ROVA-3 writer's text up to (not including) its first "#".
template <class Writer>
std::string written(Writer write) {
  std::string text(kWriterText, ' ');
  i64 pos = 1;
  write(text, pos);
  std::string_view out = trim_blanks(text);
  // For a blank text the search gives npos, and min limits the removal to the length that is
  // there.
  out.remove_prefix(std::min(out.size(), out.find_first_not_of(' ')));
  out = out.substr(0, out.find('#'));
  return std::string(trim_blanks(out));
}

// Texts gathered while the indices are decoded. What was filled in before a writer failed is still
// copied to the host.
struct Parts {
  std::string phase;
  std::string component;
};

// The texts of the phase (index `p`, set `s`) as the ROVA-3 writer names
// it, with the set number going to `set` ("*" and 0 for a wildcard).
void phase_part(i64 p, i64 s, i64 written_set, Parts& parts, i64& set, Ws w, Ws g) {
  if (wildcard(p)) {
    parts.phase.assign(1, '*');
    set = 0;
    return;
  }
  // The set passed to the writer is separate from the one returned, because kind 5 has the phase
  // written with set 0 and still returns the real set.
  parts.phase = written([&](std::string& t, i64& pos) { qphasw(p, written_set, t, pos, w, g); });
  set = s;
}

// Index words of a state variable of this kind into the parts; false with
// the writer's error pending.
bool index_parts(i64 kind, const i64* ix, Parts& parts, i64& set, i64& sublattice, Ws w, Ws g) {
  unit_flush(output_unit());
  const auto component = [&](i64 c) {
    return wildcard(c) ? std::string(1, '*')
                       : written([&](std::string& t, i64& pos) { qelemw(c, t, pos, w, g); });
  };
  // The kind fixes what each index word means. Kind 1 is phase and set, 2 component, 3 phase, set
  // and component, 4 phase, set, sublattice and constituent, 5 component, phase and set. So the
  // words 3, 1, 2 of kind 3 mean set 1 of phase 3 and component 2.
  switch (kind) {
    case 1:
      phase_part(ix[0], ix[1], ix[1], parts, set, w, g);
      break;
    case 2:
      parts.component = component(ix[0]);
      break;
    case 3:
      phase_part(ix[0], ix[1], ix[1], parts, set, w, g);
      if (!error_pending()) parts.component = component(ix[2]);
      break;
    case 4:
      phase_part(ix[0], ix[1], ix[1], parts, set, w, g);
      // A failed phase text ends the case here, so the next writer does not run with an error
      // already pending.
      if (error_pending()) break;
      if (wildcard(ix[3])) {
        parts.component.assign(1, '*');
      } else {
        parts.component = written([&](std::string& t, i64& pos) { qsitew(ix[2], ix[3], t, pos, g); });
      }
      // A wildcard sublattice is returned as 0, the same value cfwsvi sets at the start.
      sublattice = wildcard(ix[2]) ? 0 : ix[2];
      break;
    case 5:
      parts.component = wildcard(ix[0]) ? std::string(1, '*')
                                        : written([&](std::string& t, i64& pos) { qspecw(ix[0], t, pos, w, g); });
      if (error_pending()) break;
      // The phase written without its set; the set is the third index.
      phase_part(ix[1], ix[2], 0, parts, set, w, g);
      break;
    default:
      break;
  }
  return !error_pending();
}

// The diffusion variables a host may ask for by code in mode 2.
std::string_view diffusion_name(i64 code) {
  // Code 1008 has no entry and gives an empty text, like other codes not listed.
  switch (code) {
    case 1001: return "TIME";
    case 1002: return "DISTANCE";
    case 1003: return "POSITION OF INTEFACE";
    case 1004: return "FLUX";
    case 1005: return "VELOCITY";
    case 1006: return "LAMELLAR THICKNESS";
    case 1007: return "U-FRACTION";
    case 1009: return "LAMELLAR SPACING";
    default: return "";
  }
}

bool not_yet_named(i64 code) { return (code >= 1102 && code <= 1899) || code >= 2111; }

}  // namespace

i64 cfwsvi(i64 mode, i64 code, const i64* indices, i64& kind, std::string& name,
           std::string& phase, i64& set, std::string& component, i64& sublattice) {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  // The texts are emptied before the first return, so an early failure leaves no names from a
  // previous call.
  std::fill(name.begin(), name.end(), '\0');
  std::fill(phase.begin(), phase.end(), '\0');
  std::fill(component.begin(), component.end(), '\0');
  set = 0;
  sublattice = 0;
  i64 result = 0;
  Parts parts;
  if (code == 0) {
    st1err(kOwnCode, "CFWSVI", "Variable index is zero");
    return kOwnCode;
  }
  if (code < kKineticBelow) {
    std::string text(kWriterText, ' ');
    i64 pos = 1;
    qexvaw(text, pos, code, indices, w, g);
    put_nul_filled(name, text);
    return host::result();
  }
  // From here on the kind is set; code 0 and the kinetic variables return earlier and leave it as
  // the caller had it.
  kind = 0;
  // The table is asked before the mode is looked at, so a code with a slot is handled here in mode
  // 2 as well.
  const i64 slot = state_variable_slot(code);
  if (slot > 0) {
    // A negative code shares the slot of its variable and differs by the suffix: a table name "HM"
    // comes out as "HMR".
    put_nul_filled(name, concat({trim_blanks(qvari1[slot]), code < 0 ? "R" : ""}));
    kind = qvari2.kind(slot);
    if (kind != 0 && !index_parts(kind, indices, parts, set, sublattice, w, g)) {
      // The writer's own error is replaced by 1234, so the host sees one code for index words that
      // cannot be named.
      reserr();
      st1err(kOwnCode, "CFWSVI", "ERROR");
      result = kOwnCode;
    }
  } else if (mode == kDiffusionMode && (not_yet_named(code) || (code >= 1001 && code <= 1009))) {
    if (not_yet_named(code)) {
      put_nul_filled(name, "NYI");
    } else {
      i64 pending = 0;
      // Clears an error left from earlier, which the check after the component writer would
      // otherwise take for that writer's failure.
      sg1err(pending);
      reserr();
      put_nul_filled(name, diffusion_name(code));
      // Of the diffusion variables only flux (1004) and u-fraction (1007) get a component, taken
      // from the third index word.
      if (code == 1004 || code == 1007) {
        if (wildcard(indices[2])) {
          parts.component.assign(1, '*');
        } else {
          parts.component = written([&](std::string& t, i64& pos) { qspecw(indices[2], t, pos, w, g); });
          if (error_pending()) {
            reserr();
            st1err(kOwnCode, "XCFWSVI", "ERROR");
          }
        }
      }
    }
  } else {
    std::string full(kFullName, ' ');
    cfwstv(code, indices, full);
    // A view into the local text, used again in the error message below, so that text must stay
    // unchanged until then.
    const std::string_view full_name = full.substr(0, full.find('\0'));
    if (testb(rova3_option::kScheilResult, w.at(r3h::kOptions))) {
      // The scratch texts are as wide as the host's buffers, with phase and component at least one
      // character long.
      std::string variable(name.size(), ' ');
      std::string phase_text(std::max<std::size_t>(phase.size(), 1), ' ');
      std::string component_text(std::max<std::size_t>(component.size(), 1), ' ');
      scheil_write_state_variable_info(full_name, kind, variable, phase_text, set,
                                       component_text, w, g);
      put_nul_filled(name, variable.substr(0, variable.find('\0')));
      parts.phase = phase_text.substr(0, phase_text.find('\0'));
      parts.component = component_text.substr(0, component_text.find('\0'));
    } else {
      put_nul_filled(name, full_name);
    }
    if (error_pending()) {
      i64 pending = 0;
      sg1err(pending);
      reserr();
      std::fill(name.begin(), name.end(), '\0');
      st1err(kOwnCode, "CFWSVI", concat({"No such variable: ", full_name}));
      result = kOwnCode;
    }
  }
  put_nul_filled(phase, parts.phase);
  put_nul_filled(component, parts.component);
  return result;
}

i64 cfwstv(i64 code, const i64* indices, std::string& name) {
  // Blanks with a NUL in front read as an empty name, which is what code 0 returns.
  std::fill(name.begin(), name.end(), ' ');
  if (!name.empty()) name[0] = '\0';
  if (code == 0) return 0;
  const Ws w = host::rova3();
  const Ws g = host::rez();
  std::string text(kFullName, ' ');
  i64 pos = 1;
  // Codes above mxnsvi() belong to symbols, which qconsw writes by name; the rest are state
  // variables written with their indices.
  if (code > mxnsvi()) {
    qconsw(code, text, pos, w);
  } else {
    // The column-heading form "col-1=X(LIQUID,CU),@": the name between the
    // first "=" and the first "," that an "@" follows.
    i64 count = 0;
    qwastv(text, pos, count, 0, 0, 0, code, indices, w, g);
    // An error from the writer is dropped and the text is used as it stands; if it holds no "=",
    // the name comes out empty.
    if (error_pending()) reserr();
    const std::size_t equals = text.find('=');
    text = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  }
  // Searching for ",@" and not for "," alone keeps the comma between indices: "X(LIQUID,CU),@" is
  // cut to "X(LIQUID,CU)".
  const std::size_t end = text.find(",@");
  if (end != std::string::npos) text.resize(end);
  put_nul_filled(name, text);
  return 0;
}

}  // namespace vn
