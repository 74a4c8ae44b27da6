// Mirroring of the engine's data to the Java side: the database that is
// read or appended, the selections, the end of data retrieval, stable
// element references, assessment variables, a REZ reinitialisation,
// listings, cache drops, the exit notice and the serialised Java-side
// state carried by workspace files. Every routine does nothing unless the
// Java side takes part; the exceptions say so.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"
#include "database/outside_services.hpp"

namespace vn {

// True when the path without trailing blanks ends in ".TDB" (any case).
// Always answers.
bool java_is_tdb_file(std::string_view path);
// The notice that the engine is about to end (returns 0 while the Java
// side was never reached).
i64 java_prepare_exit();
// Drops the Java side's result and data caches.
void java_invalidate_caches();
void java_set_phase_selection_status(std::string_view name, i64 status);
void java_set_species_selection_status(std::string_view name, i64 status);
void java_set_stable_element_reference(std::string_view element, std::string_view phase,
                                       double mass, double h298, double s298);


// Loads or appends the database on the Java side. short_name is the
// monitor's name ("APP: " in front when appending), copy its 24-character
// copy ("USER:" or "APP:" in front for a user database file), file the
// database file, kind the file-kind word, code receives the code name.
void java_conditionally_select_vez6_database(std::string_view short_name, i64& kind,
                                             std::string_view copy, std::string_view file,
                                             std::string& code);
void java_conditionally_load_vez6_user_database(std::string_view file);
void java_conditionally_append_vez6_user_database(std::string_view file);
void java_conditionally_load_vez6_standard_database(std::string_view folder,
                                                    std::string_view name);
void java_conditionally_append_vez6_standard_database(std::string_view folder,
                                                      std::string_view name);

// The element, species, phase and constituent selections of the database
// tables after GET_DATA (rez: the REZ workspace).
void java_set_selections(Ws rez);
void java_set_element_selection_status(std::string_view name, i64 status);
void java_set_constituent_status_vez6();
void java_set_constituent_selection_status(std::string_view phase, i64 sublattice,
                                           std::string_view species, i64 status);
// Data retrieval has ended: the Java side drops its caches and is told.
void end_get_data();
// Also while the Java side is preferred and no database is loaded.
void java_set_ruride_v_parameter(i64 n, double value);
// The Java side writes the listing on unit (a file of default extension
// "TDB" opened there unless unit is the output unit), 500 characters of
// listing at a time.
void java_list_data(i64 unit, std::string_view file, i64 flag, i64 count, const i64* options);
// While the ZUVO run mode is 2 or the Java side is preferred.
void java_rez_reinitiate(double t, double p);

// The serialised state (always answered): its byte count, copying at most
// the bytes kept into target, loading one.
i64 java_get_system_state(i64 flag);
void java_copy_system_state(unsigned char* target, i64 bytes);
void java_set_system_state(const unsigned char* source, i64 bytes);

}  // namespace vn
