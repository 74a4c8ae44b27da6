// The ".HID" file name of a run's saved interpolation data.
#include "diffusion/homogenization/hom_data_file.hpp"

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/support.hpp"

namespace vn {

std::string hom_data_file_name(std::string_view store_file) {
  std::string name(trim_blanks(store_file));
  // The default store file, which a run makes in the engine's private
  // temporary folder when the user named none, goes with the session: as
  // for no store file, the data file is then "HOMOGENIZATION_DATA.HID" in
  // the current working folder, where the STORE_HOMOGENIZATION_DATA
  // messages say it is saved and read, and the same name before and after
  // the run has made its store file.
  if (name.empty() || inside_private_temp_folder(name)) name = kHomDataDefaultName;
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.find('.', base);
  if (dot != std::string::npos) name.erase(dot);
  return concat({name, kHomDataExtension});
}

std::string hom_data_file_name(Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  return hom_data_file_name(main > 0 ? MainView(iw, main).text(mainrec::kStoreFileName) : std::string());
}

}  // namespace vn
