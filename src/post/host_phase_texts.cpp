#include "post/diagram_texts.hpp"

namespace vn {

void set_c_string_pointers(rova3_post_t::precord*, Ws) {}
void compose_phase_constitution_text(rova3_post_t::iarray_array&, rova3_post_t::carray_array&, Ws) {}
void store_c_pointers(rova3_post_t::carray_array&, rova3_post_t::iarray*&) {}
void create_plot_settings_info_structure(Ws) {}
void create_phase_line(i64, std::string&, Ws, Ws, Ws) {}
void qphtxt(std::string&, i64&, i64, i64, Ws, Ws) {}
void qphadd(std::string&, i64&, const rova3_post_t::carray*) {}
void create_axis_line(i64, std::string&, bool, Ws, Ws, Ws) {}
bool listonlyphasesinlegend(i64, i64) { return false; }
void vok_post_make_structure(Ws, Ws, Ws, Ws, Ws) {}

}  // namespace vn
