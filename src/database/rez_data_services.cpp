// The database module's services that the data model and the REZ console
// reach through the data model's hooks: opening a database, element lines,
// reference texts, the current database of a loaded workspace, the
// suspension of zero-fraction constituents and the release of the
// diffusion data read from a database.
#include "database/database_opening.hpp"
#include "database/database_directory.hpp"
#include "database/diffusion_data.hpp"
#include "database/element_data.hpp"
#include "database/reference_texts.hpp"
#include "database/zero_fraction_constituents.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {

namespace {

bool register_rez_data_database_services() {
  rez_data_hooks.sgtbeg = &sgtbeg;
  rez_data_hooks.sgtgel = &sgtgel;
  rez_data_hooks.tdbgrt = &tdbgrt;
  rez_data_hooks.set_current_database_index = &set_current_database_index;
  rez_data_hooks.suspend_zero_site_fraction_constituents_at_phase =
      &suspend_zero_site_fraction_constituents_at_phase;
  return true;
}

const bool rez_data_database_services_registered = register_rez_data_database_services();

}  // namespace

}  // namespace vn
