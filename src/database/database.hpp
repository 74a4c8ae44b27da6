// Public declarations of the database retrieval folder.
#pragma once

#include "database/assessed_systems.hpp"
#include "database/constituent_check.hpp"
#include "database/database_code_name.hpp"
#include "database/database_directory.hpp"
#include "database/database_opening.hpp"
#include "database/database_options.hpp"
#include "database/database_tables.hpp"
#include "database/default_commands.hpp"
#include "database/definition_stores.hpp"
#include "database/element_data.hpp"
#include "database/random_files.hpp"
#include "database/record_reader.hpp"
#include "database/reference_list.hpp"
#include "database/least_squares_solution.hpp"
#include "database/reference_texts.hpp"
#include "database/zero_fraction_constituents.hpp"
