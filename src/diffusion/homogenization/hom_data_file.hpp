// The file of a run's saved interpolation data: the store file's name (or
// "HOMOGENIZATION_DATA" when none is set) with ".HID" in place of the
// extension of its last path component, so that a dot in a folder name
// never cuts the name. The default store file in the private temporary
// folder counts as none: its data file is "HOMOGENIZATION_DATA.HID" in the
// current working folder.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr std::string_view kHomDataDefaultName = "HOMOGENIZATION_DATA";
inline constexpr std::string_view kHomDataExtension = ".HID";

// From a store-file name ("/data/v1.2/run.VOK" gives "/data/v1.2/run.HID").
std::string hom_data_file_name(std::string_view store_file);
// From the store-file name of the diffusion main record.
std::string hom_data_file_name(Ws iw);

}  // namespace vn
