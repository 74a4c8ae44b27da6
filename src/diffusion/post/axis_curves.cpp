#include "diffusion/post/axis_curves.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stepping_procedures.hpp"
#include "diffusion/post/symbols.hpp"
#include "diffusion/post/wild_card_lists.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "post/post_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"

namespace vn {

namespace {

constexpr i64 kKineticBelow = -10000;
constexpr i64 kLastStateVariable = 1000;

// Argument kinds of the state-variable table.
enum : i64 { kNoArgument = 0, kPhaseArgument, kComponentArgument, kPhaseComponent, kPhaseConstituent };

using Descriptor = std::array<i64, stvdesc::kWords + 1>;

std::string phase_name(i64 phase, i64 set, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, phase, rez);
  std::string out(trim_blanks(name));
  if (set > 1) out = concat({out, "#", fmt_i(set, 0)});
  return out;
}
std::string element_name(i64 element, Ws rez) {
  std::string name(2, ' ');
  gselb(name, element, rez);
  return std::string(trim_blanks(name));
}
std::string species_name(i64 species, Ws rez) {
  std::string name(24, ' ');
  gsspb(name, species, rez);
  return std::string(trim_blanks(name));
}
std::string component_species(i64 element, Ws rez) {
  i64 species = 0;
  gtspcm(element, species, rez);
  return error_pending() ? std::string() : species_name(species, rez);
}
std::string region_entry(i64 index) {
  std::string name(kRegionEntryChars, ' ');
  qregnm(index, name);
  return std::string(trim_blanks(name));
}
std::string phase_of(const i64* d, Ws rez) {
  return d[stvdesc::kPhase] == -1 || d[stvdesc::kPhase] == kAllIndices
             ? std::string("*")
             : phase_name(d[stvdesc::kPhase], d[stvdesc::kSet], rez);
}

std::string state_text(i64 slot, const i64* d, Ws rez) {
  const std::string name(trim_blanks(qvari1[slot]));
  switch (qvari2.kind(slot)) {
    case kPhaseArgument:
      return concat({name, "(", phase_of(d, rez), ")"});
    case kComponentArgument:
      return concat({name, "(", element_name(d[stvdesc::kComponent], rez), ")"});
    case kPhaseComponent:
      return concat({name, "(", phase_of(d, rez), ",", element_name(d[stvdesc::kComponent], rez), ")"});
    case kPhaseConstituent:
      return concat({name, "(", phase_of(d, rez), ",", species_name(d[stvdesc::kComponent], rez), "#",
                     fmt_i(d[stvdesc::kSublattice], 0), ")"});
    default:
      return name;
  }
}

std::string flux_text(const i64* d, Ws rez) {
  std::string t = d[ppdesc::kKind] == 1 ? "JV(" : "JL(";
  const i64 k = d[stvdesc::kComponent];
  if (d[stvdesc::kPhase] < 1) {
    if (k != kMissingInt) t += component_species(k, rez);
  } else {
    t += phase_name(d[stvdesc::kPhase], d[stvdesc::kSet], rez);
    if (k != kMissingInt && k != 0) t = concat({t, ",", component_species(k, rez)});
  }
  return t + ")";
}

std::string integral_text(i64 code, const i64* d, Ws rez) {
  const i64 tens = (code / 10) % 10;
  const i64 base = code - 10 * tens;
  std::string name;
  for (std::size_t k = 0; k < pvari.codes.size(); ++k)
    if (pvari.codes[k] == base) name = std::string(trim_blanks(pvari.names[k]));
  const i64 cell = d[ppdesc::kCell];
  std::vector<std::string> args;
  if (tens >= 1 && tens <= 4) args.push_back(region_entry(d[ppdesc::kRegion]));
  if (tens == 2 || tens == 4 || tens == 5 || tens == 6) args.push_back(phase_of(d, rez));
  if (tens == 3 || tens == 4 || tens == 6 || tens == 7)
    args.push_back(component_species(d[stvdesc::kComponent], rez));
  if (args.empty()) return cell > 0 ? concat({name, "(", fmt_i(cell, 0), ")"}) : name;
  std::string t = concat({name, "("});
  if (cell > 0) t = concat({t, fmt_i(cell, 0), ","});
  for (std::size_t k = 0; k < args.size(); ++k) t = concat({t, k > 0 ? "," : "", args[k]});
  return t + ")";
}

std::string own_text(i64 code, const i64* d, Ws rez, Ws diri) {
  switch (code) {
    case ppvar::kTime: return "TIME";
    case ppvar::kDistance: return "DISTANCE";
    case ppvar::kInterfacePosition: return "INTERFACE POSITION";
    case ppvar::kFlux: return flux_text(d, rez);
    case ppvar::kInterfaceVelocity: return "INTERFACE VELOCITY";
    case ppvar::kLamellaThickness:
      return d[stvdesc::kPhase] == kAllIndices ? "LT(*)" : concat({"LT(", phase_of(d, rez), ")"});
    case ppvar::kUFraction:
      return d[stvdesc::kPhase] == -1
                 ? concat({" U(", element_name(d[stvdesc::kComponent], rez), ")"})
                 : concat({" U(", phase_of(d, rez), ",", element_name(d[stvdesc::kComponent], rez), ")"});
    case ppvar::kDiffusionCoefficient:
      if (d[6] == 1)
        return concat({" DC(", phase_of(d, rez), ",", species_name(d[3], rez), ",",
                       species_name(d[4], rez), ",", species_name(d[5], rez), ")"});
      if (d[6] == 3) return concat({" DT(", phase_of(d, rez), ",", species_name(d[3], rez), ")"});
      return "";
    case ppvar::kLamellarSpacing:
      return d[ppdesc::kRegion] == kAllIndices ? "LS(*)"
                                               : concat({"LS(", region_entry(d[ppdesc::kRegion]), ")"});
    case ppvar::kPearliteX:
    case ppvar::kPearliteW:
    case ppvar::kPearliteU: {
      const char* head = code == ppvar::kPearliteX ? "PX(" : code == ppvar::kPearliteW ? "PW(" : "PU(";
      return concat({head, phase_name(d[ppdesc::kFirstPhase], d[ppdesc::kFirstSet], rez), "/",
                     phase_name(d[ppdesc::kSecondPhase], d[ppdesc::kSecondSet], rez), ",",
                     element_name(d[stvdesc::kComponent], rez), ")"});
    }
    case ppvar::kKirkendallPlane: return "KIRKENDALL PLANE POSITION";
    default: break;
  }
  (void)diri;
  return "";
}

// What a variable expands to: the phase and component lists (a single
// entry of the descriptor's own words where there is no wild card).
struct Expansion {
  std::vector<i64> phases, sets, components;
  i64 slot = 0;
};

bool classify(i64 code, i64* d, Expansion& e, Ws rez) {
  bool phases = false, components = false;
  const auto take_phase_word = [&] { d[stvdesc::kPhase] = -1; };
  if (code < kKineticBelow) {
    take_phase_word();
  } else if (code <= kLastStateVariable) {
    e.slot = state_variable_slot(code);
    if (e.slot == 0) {
      st2err(1000, "PSTAXV", "NO SUCH STATE VARIABLE");
      return false;
    }
    switch (qvari2.kind(e.slot)) {
      case kPhaseArgument:
        phases = d[stvdesc::kPhase] == kAllIndices;
        break;
      case kComponentArgument:
        take_phase_word();
        components = d[stvdesc::kComponent] == kAllIndices;
        break;
      case kPhaseComponent:
      case kPhaseConstituent:
        phases = d[stvdesc::kPhase] == kAllIndices;
        components = d[stvdesc::kComponent] == kAllIndices;
        break;
      default:
        break;
    }
  } else if (code >= ppvar::kFirstIntegral && code <= ppvar::kLastIntegral) {
    const i64 base = code - 10 * ((code / 10) % 10);
    if (std::find(pvari.codes.begin(), pvari.codes.end(), base) == pvari.codes.end()) {
      st2err(1010, "PSTAXV", "NO SUCH INTEGRAL QUANTITY");
      return false;
    }
  } else if (code >= ppvar::kFirstSymbol) {
    take_phase_word();
  } else if (code == ppvar::kFlux) {
    take_phase_word();
    components = d[stvdesc::kComponent] == kAllIndices;
  } else if (code == ppvar::kLamellaThickness) {
    phases = d[stvdesc::kPhase] == kAllIndices;
  } else if (code == ppvar::kUFraction) {
    phases = d[stvdesc::kPhase] == kAllIndices;
    if (d[stvdesc::kPhase] == ppdesc::kNoPhase) take_phase_word();
    components = d[stvdesc::kComponent] == kAllIndices;
  } else if (code == ppvar::kDiffusionCoefficient) {
  } else if (code >= ppvar::kTime && code <= ppvar::kKirkendallPlane) {
    take_phase_word();
  } else {
    st2err(1003, "PSTAXV", "NO SUCH VARIABLE");
    return false;
  }
  if (phases) {
    i64 n = 0;
    fndpha(e.phases, e.sets, n, rez);
  } else {
    e.phases = {d[stvdesc::kPhase]};
    e.sets = {d[stvdesc::kSet]};
  }
  if (components) {
    i64 n = 0;
    fndcmp(e.components, n, rez);
  } else {
    e.components = {d[stvdesc::kComponent]};
  }
  return !error_pending();
}

// The variables of the axis: a table's selected columns, else the one.
std::vector<std::pair<i64, Descriptor>> axis_variables(i64 axis, i64 code, const i64* desc, Ws diri) {
  std::vector<std::pair<i64, Descriptor>> out;
  Descriptor d{};
  for (i64 k = 1; k <= stvdesc::kWords; ++k) d[static_cast<std::size_t>(k)] = desc[k];
  const i64 record = code >= ppvar::kFirstSymbol ? desc[ppdesc::kSymbolRecord] : 0;
  if (record <= 0 || axis <= 0 || diri[record + symrec::kRoot] != -1) {
    out.emplace_back(code, d);
    return out;
  }
  const i64 count = std::min<i64>(diri[record + symrec::kArguments], symrec::kMostArguments);
  for (i64 j = 1; j <= count; ++j) {
    if (!testb(j, diri.at(axis + dpaxis::kColumnBits))) continue;
    const i64 at = record + symrec::argument_code(j);
    Descriptor c{};
    for (i64 k = 1; k <= stvdesc::kWords; ++k) c[static_cast<std::size_t>(k)] = diri[at + k];
    out.emplace_back(diri[at], c);
  }
  return out;
}

}  // namespace

void mkstr1(i64 code, i64 slot, const i64* desc, std::string& text, Ws rez, Ws diri, Ws /*p3*/,
            i64 length) {
  text.assign(static_cast<std::size_t>(std::max<i64>(length, 0)), ' ');
  std::string t;
  if (code < kKineticBelow) {
    std::string name(static_cast<std::size_t>(std::max<i64>(length, 1)), ' ');
    i64 pos = 1;
    qexvaw(name, pos, code, desc + 1, rez, rez);
    t = trim_blanks(name);
  } else if (code <= kLastStateVariable && code != kLastStateVariable) {
    const i64 s = slot > 0 ? slot : state_variable_slot(code);
    if (s > 0) t = state_text(s, desc, rez);
  } else if (code >= ppvar::kTime && code <= ppvar::kKirkendallPlane) {
    t = own_text(code, desc, rez, diri);
  } else if (code >= ppvar::kFirstIntegral && code <= ppvar::kLastIntegral) {
    t = integral_text(code, desc, rez);
  } else if (code >= ppvar::kFirstSymbol) {
    std::string name(symrec::kNameChars, ' ');
    i64 record = 0;
    pstqfn(code, name, record, diri);
    t = concat({" FUNCTION ", trim_blanks(name)});
  } else {
    st2err(1000, "MKSTR1", "NO SUCH SYMBOL");
    return;
  }
  copy_to_width(text, std::string_view(t).substr(0, std::min<std::size_t>(t.size(), text.size())));
}

void pstaxv(i64& status, i64 axis, i64* progress, i64 code, const i64* desc, AxisCurveStore& store,
            Ws iw, Ws diri, Ws rez, Ws p3) {
  const i64 pc = diri[psth::kCurveLabels];
  const i64 values = std::max<i64>(diri[pc + pcond::kCount], 1);
  const i64 start = progress[1];
  for (i64 index = start; index < values; ++index) {
    const i64 curve = index - start + 1;
    if (index >= AxisCurveStore::kMostCurves) {
      status = -1;
      return;
    }
    i64 block = 0, points = -1;
    const i64 curve_start = store.total;
    for (auto& [vcode, vdesc] : axis_variables(axis, code, desc, diri)) {
      Descriptor d = vdesc;
      Expansion e;
      if (!classify(vcode, d.data(), e, rez)) return;
      for (std::size_t p = 0; p < e.phases.size(); ++p) {
        for (const i64 component : e.components) {
          d[stvdesc::kPhase] = e.phases[p];
          d[stvdesc::kSet] = e.sets[p];
          d[stvdesc::kComponent] = component;
          if (store.total >= AxisCurveStore::kMostPoints - 1 || block + 1 >= AxisCurveStore::kMostBlocks) {
            status = -1;
            return;
          }
          std::string text;
          mkstr1(vcode, e.slot, d.data(), text, rez, diri, p3, AxisCurveStore::kTextChars);
          if (error_pending()) return;
          i64 counter = 1;
          progress[0] = 0;
          Descriptor work = d;
          pstbrc(status, axis, progress, vcode, work.data(), counter, store.values + store.total,
                 index, AxisCurveStore::kMostPoints - store.total, iw, diri, rez, p3);
          if (progress[0] == -2) {
            // The time lies after the steps read so far: the builder
            // reads on and calls again from this value.
            store.total = curve_start;
            if (index != start) progress[0] = -3;
            progress[1] = index;
            return;
          }
          i64 n = std::max<i64>(counter, 0);
          // Every block of a curve has the curve's points.
          if (points < 0) points = n;
          for (; n < points && store.total + n < AxisCurveStore::kMostPoints; ++n)
            store.values[store.total + n] = kNoPlotValue;
          n = std::min(n, points);
          store.labels[block] = text;
          ++block;
          store.total += n;
          if (error_pending() || status == -1) return;
        }
      }
    }
    store.curve_points[curve - 1] = std::max<i64>(points, 0);
    store.blocks = block;
    progress[1] = index + 1;
  }
}

}  // namespace vn
