// Runs the store-file fuzz target on every file of the folders (or files)
// named on the command line, as a test: GCC builds no libFuzzer, so CI
// replays the committed corpus through the same entry under the sanitizers.
//   replay_store_file <corpus folder or file>...
//   replay_store_file --write-seeds <folder>   (makes the corpus' seeds)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/store_file_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::printf("replayed %s (%zu bytes)\n", file.filename().c_str(), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
    const fs::path folder = argv[2];
    const bool ok = vn::fuzz::write_store_file_seed((folder / "step_block").string(), false) &&
                    vn::fuzz::write_store_file_seed((folder / "two_words_damaged").string(), true);
    if (!ok) std::printf("no seeds: %s\n", vn::fuzz::store_file_session_failure().c_str());
    return ok ? 0 : 1;
  }
  if (!vn::fuzz::store_file_session_ready()) {
    std::printf("the engine session of the target could not be set up: %s\n",
                vn::fuzz::store_file_session_failure().c_str());
    return 1;
  }
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto& e : fs::directory_iterator(p)) {
        if (e.is_regular_file()) files += replay(e.path());
      }
    } else if (fs::is_regular_file(p)) {
      files += replay(p);
    }
  }
  std::printf("%d files replayed\n", files);
  return files > 0 ? 0 : 1;
}
