// The texts that describe one curve of the in-memory diagram in words: its
// phase line (the phases along it, with their legend suffixes) and its axis
// line (the quantities on its axes), for curve labels, legends and the
// comment and description lines of EXP files.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "post/diagram_texts.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr i64 kCelsiusItem = 5;
constexpr i64 kUFractionItem = 9;
constexpr std::string_view kCelsius = "-273.15";
constexpr i64 kSymbolField = 80;

// Element i (from 1) of an integer holder, 0 outside it.
i64 at(const iarray* holder, i64 i) {
  const i64* e = elements<const i64>(holder);
  return e != nullptr && i >= 1 && i <= holder->extent ? e[i - 1] : 0;
}
// Element i (from 1) of an inline array of holders, null outside it.
const carray* text_of(const carray_array& list, i64 i) {
  const array_handle* e = elements<const array_handle>(&list);
  return e != nullptr && i >= 1 && i <= list.extent ? &e[i - 1] : nullptr;
}
// The phase counts, held to the lists that hold them.
i64 fixed_count(const plot_data& c) { return std::min(c.nfixed, extent_of(c.fixed_phases)); }
i64 entered_count(const plot_data& c) { return std::min(c.nentered, extent_of(c.entered_phases)); }

i64 legend_option(Ws post) {
  const i64 pc = post[inp3gp("LHRPPC")];
  return pc > 0 ? post[pc + inp3gp("LPCLEG")] : 0;
}

bool scheil_results(Ws rova3) {
  return testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions));
}

// The phase's name (with its composition set) and its legend suffixes.
void phase_with_suffixes(std::string& text, i64& pos, i64 phase, i64 set, Ws rova3, Ws rez,
                         Ws post) {
  qphasw(phase, set, text, pos, rova3, rez);
  qphtxt(text, pos, phase, set, rova3, post);
}

// The name of a symbol, or with a Scheil result its axis label (the name
// when the label is blank) as a field of 80 characters.
std::string symbol_text(i64 symbol, bool scheil_label, Ws rova3, Ws rez) {
  std::string name(kSymbolField, ' ');
  i64 p = 1;
  qconsw(symbol, name, p, rova3);
  const std::string plain(trim_blanks(name));
  if (!scheil_label || !scheil_results(rova3)) return plain;
  std::string label(kSymbolField, ' ');
  scheil_get_label(plain, label, rova3, rez);
  return fixed_width(trim_blanks(label).empty() ? plain : label, kSymbolField);
}

// The state variable's name as the quantity item writes it: the text
// between the item's "=" and its ",@". An error of the writer is cleared and
// the name taken from what was written.
std::string variable_name(i64 code, const i64* indices, Ws rova3, Ws rez) {
  std::string item(512, ' ');
  i64 pos = 1;
  i64 count = 0;
  qwastv(item, pos, count, 0, 0, 0, code, indices, rova3, rez);
  if (error_pending()) reserr();
  const std::size_t eq = item.find('=');
  if (eq == std::string::npos) return "";
  const std::size_t end = item.find(",@", eq + 1);
  return std::string(trim_blanks(item.substr(eq + 1, end == std::string::npos ? std::string::npos
                                                                              : end - eq - 1)));
}

// The label form of a state variable: "UF" for a u-fraction, "-273.15"
// behind a temperature in degrees Celsius.
std::string shown_name(i64 code, const i64* indices, i64 item_type, bool u_fraction, Ws rova3,
                       Ws rez) {
  std::string name = variable_name(code, indices, rova3, rez);
  if (u_fraction && item_type == kUFractionItem && !name.empty()) name = concat({"UF", name.substr(1)});
  if (item_type == kCelsiusItem) name += kCelsius;
  return name;
}

// A quantity names a phase when index 1 holds a phase number and index 2 a
// composition set. Only state variables whose indices begin with a phase
// (of a phase, of a component or a constituent in a phase) hold one there:
// in X(CR) or W(CR) index 1 is the component.
bool names_phase(i64 code, const i64* index) {
  const i64 slot = code > 0 && code <= mxnsvi() ? state_variable_slot(code) : 0;
  const i64 kind = slot > 0 ? qvari2.kind(slot) : -1;
  return (kind == 1 || kind == 3 || kind == 4) && index[0] > 0 && index[1] >= 0;
}

}  // namespace

bool listonlyphasesinlegend(i64 x_code, i64 y_code) {
  const bool x = x_code == 1 || x_code == 2 || x_code == 102 || x_code == 113;
  const bool y = y_code == 141 || y_code == 142 || y_code == 29 || y_code == 161 || y_code == 164;
  return x && y;
}

void qphadd(std::string& text, i64& pos, const carray* holder) {
  const i64 n = extent_of(holder);
  if (n <= 0) return;
  const char* chars = elements<const char>(holder);
  i64 p = pos;
  write_at_most(text, p, std::string_view(chars, static_cast<std::size_t>(n - 1)));
  pos += n;
}

void qphtxt(std::string& text, i64& pos, i64 phase, i64 set, Ws /*rova3*/, Ws post) {
  const plot_data* c = pdata;
  if (c == nullptr) return;
  const carray* ordering = nullptr;
  const carray* constitution = nullptr;
  const carray* name = nullptr;
  bool found = false;
  if (elements<const i64>(c->fixed_phases) != nullptr) {
    for (i64 i = 1; i <= fixed_count(*c) && !found; ++i) {
      const i64 p = at(c->fixed_phases, i);
      if ((p == phase || p == -phase) && at(c->fixed_sets, i) == set) {
        found = true;
        ordering = text_of(c->fixed_orderings, i);
        constitution = text_of(c->fixed_constitutions, i);
        name = text_of(c->fixed_names, i);
      }
    }
  }
  if (!found && elements<const i64>(c->entered_phases) != nullptr) {
    for (i64 j = 1; j <= entered_count(*c) && !found; ++j) {
      const i64 p = at(c->entered_phases, j);
      if ((p == phase || p == -phase) && at(c->entered_sets, j) == set) {
        found = true;
        ordering = text_of(c->entered_orderings, j);
        constitution = text_of(c->entered_constitutions, j);
        name = text_of(c->entered_names, j);
      }
    }
  }
  if (!found) return;
  const i64 option = legend_option(post);
  if (option == 2 || option == 4) {
    ++pos;
    qphadd(text, pos, ordering);
    ++pos;
  }
  if (option == 2 || option == 3) qphadd(text, pos, constitution);
  if (option == 2 || option == 5) qphadd(text, pos, name);
}

void create_phase_line(i64 mode, std::string& text, Ws rova3, Ws rez, Ws post) {
  qclear(text);
  const plot_data* c = pdata;
  if (c == nullptr || mode < 0) return;
  i64 pos = 1;
  const i64 nfixed = fixed_count(*c);
  const i64 nentered = entered_count(*c);
  if (mode == 0) {
    for (i64 i = 1; i <= nfixed; ++i) {
      const i64 p = at(c->fixed_phases, i);
      const bool first = pos == 1;
      write_at_most(text, pos, p < 0 ? (first ? "$F0 " : "F0 ") : (first ? "$F+ " : "F+ "));
      phase_with_suffixes(text, pos, std::abs(p), at(c->fixed_sets, i), rova3, rez, post);
      pos += 3;
    }
    for (i64 j = 1; j <= nentered; ++j) {
      write_at_most(text, pos, pos == 1 ? "$E " : "E ");
      phase_with_suffixes(text, pos, at(c->entered_phases, j), at(c->entered_sets, j), rova3, rez,
                          post);
      pos += 1;
    }
    return;
  }
  for (i64 i = 1; i <= nfixed; ++i) {
    if (mode < 2) write_at_most(text, pos, "*");
    phase_with_suffixes(text, pos, std::abs(at(c->fixed_phases, i)), at(c->fixed_sets, i), rova3,
                        rez, post);
    pos += 1;
  }
  if (mode != 1) return;
  for (i64 j = 1; j <= nentered; ++j) {
    phase_with_suffixes(text, pos, at(c->entered_phases, j), at(c->entered_sets, j), rova3, rez,
                        post);
    pos += 1;
  }
}

void create_axis_line(i64 mode, std::string& text, bool tie_lines, Ws rova3, Ws rez, Ws post) {
  i64 code = 0;
  if (sg1err(code)) reserr();
  const plot_data* c = pdata;
  if (c == nullptr) return;
  const i64 m = mxnsvi();
  const bool x_symbol = c->x_code > m;
  const bool y_symbol = c->y_code > m;

  if (mode != 0 && tie_lines) {
    const bool x_phase = names_phase(c->x_code, c->x_index);
    const bool y_phase = names_phase(c->y_code, c->y_index);
    const i64* index = x_phase && (!y_phase || c->x_index[2] > 0) ? c->x_index
                       : y_phase                                  ? c->y_index
                                                                  : nullptr;
    if (index == nullptr) return;
    qclear(text);
    i64 pos = 1;
    phase_with_suffixes(text, pos, index[0], index[1], rova3, rez, post);
    return;
  }

  qclear(text);
  i64 pos = 1;
  if (mode != 0) {
    const bool only_phases = listonlyphasesinlegend(c->x_code, c->y_code);
    if (x_symbol) {
      write_at_most(text, pos, symbol_text(c->x_code, true, rova3, rez));
    } else if (!only_phases) {
      write_at_most(text, pos,
                    concat({"$ X=", shown_name(c->x_code, c->x_index, c->x_item_type, true, rova3,
                                               rez)}));
    }
    const i64 l = lens(text);
    pos = l + 2;
    if (y_symbol) {
      pos = l + 3;
      if (text.find(" X=") != std::string::npos) write_at_most(text, pos, "Y=");
      write_at_most(text, pos, symbol_text(c->y_code, true, rova3, rez));
    } else if (only_phases) {
      phase_with_suffixes(text, pos, c->y_index[0], c->y_index[1], rova3, rez, post);
    } else {
      write_at_most(text, pos,
                    concat({" Y=", shown_name(c->y_code, c->y_index, c->y_item_type, true, rova3,
                                              rez)}));
    }
    return;
  }

  // The EXP description form.
  if (x_symbol) {
    write_at_most(text, pos, concat({"$ X=", symbol_text(c->x_code, false, rova3, rez)}));
  } else {
    write_at_most(text, pos, shown_name(c->x_code, c->x_index, c->x_item_type, false, rova3, rez));
  }
  const i64 l = lens(text);
  pos = l + 1;
  write_at_most(text, pos, ",");
  pos = l + 3;
  if (y_symbol) {
    write_at_most(text, pos, symbol_text(c->y_code, false, rova3, rez));
  } else {
    write_at_most(text, pos, shown_name(c->y_code, c->y_index, c->y_item_type, false, rova3, rez));
  }
}

}  // namespace vn
