// The texts of the in-memory diagram (rova3_post.hpp) that a graphical host
// and the label and EXP builders read: the constitution texts of a curve's
// phases with the address arrays through which a C host reaches every
// phase text, the plot-settings record, and the phase and axis lines that
// describe a curve in words.
#pragma once

#include <string>

#include "post/rova3_post.hpp"
#include "support/types.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// Phase texts and their addresses.

// For every curve from `first` on: the entered phases' name addresses, their
// constitution texts (composed from `entered_constituents`) and addresses,
// their ordering addresses, then the same for the fixed phases. An error of
// a species look-up stops composing that list and stays set; the addresses
// are built all the same and the walk goes on.
void set_c_string_pointers(rova3_post_t::precord* root, Ws rez);
// Fills the texts, one per phase, from the phases' constituent data:
// "(" species of each sublattice separated by ",", sublattices by ":",
// ")" (NONE for a sublattice without species), NUL-terminated, in storage
// of exactly length + 1. Data without storage change nothing; a list of the
// right extent keeps its storage.
void compose_phase_constitution_text(rova3_post_t::iarray_array& constituents,
                                     rova3_post_t::carray_array& texts, Ws rez);
// Rebuilds the address array of a text list: one address per text (0 for a
// text without storage); without a text list the array loses its storage.
void store_c_pointers(rova3_post_t::carray_array& texts, rova3_post_t::iarray*& addresses);

// ---------------------------------------------------------------------------
// The plot-settings record.

// Creates (or refills) the `settings` record of `root` from the post
// workspace's axis descriptors, plot descriptor, curve-label record,
// automatic axis texts and corner texts. Nothing without `root`.
void create_plot_settings_info_structure(Ws post);

// ---------------------------------------------------------------------------
// Curve description texts, for the curve under `rova3_post_t::pdata`. The
// texts keep their size (the caller's declared length); what does not fit
// is cut off. Positions are 1-based.

// The phase line: mode 0 the EXP comment form ("$F0 FCC_A1   E LIQUID"),
// mode 1 the fixed phases with "*" and the entered phases, 2 and above the
// fixed phases alone; a negative mode gives a blank text.
void create_phase_line(i64 mode, std::string& text, Ws rova3, Ws rez, Ws post);
// Appends the legend suffixes (ordering, constitution, legend name, by the
// legend option LPCLEG) of the curve's phase with that number and set.
void qphtxt(std::string& text, i64& pos, i64 phase, i64 set, Ws rova3, Ws post);
// Appends the holder's text and moves the position by its extent (one blank
// behind the text); nothing for a holder without storage.
void qphadd(std::string& text, i64& pos, const rova3_post_t::carray* holder);
// The axis line: mode not 0 the label form ("$ X=T-273.15  Y=X(LIQUID,CR)",
// or with `tie_lines` one phase name), mode 0 the EXP description form
// ("T-273.15, X(LIQUID,CR)").
void create_axis_line(i64 mode, std::string& text, bool tie_lines, Ws rova3, Ws rez, Ws post);
// True when a curve of these X and Y quantity codes is named in a legend
// by its phase alone: X one of T, P, X(component), W(component) and Y one
// of NP, NPM, V, VP, VPV of a phase.
bool listonlyphasesinlegend(i64 x_code, i64 y_code);

}  // namespace vn
