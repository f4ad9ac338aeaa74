// The save file: whatever bytes it holds, loading never crashes, and what was kept saves and
// loads back the same (no second load drops anything more).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/pref_store.h"

namespace {

// A folder of our own on a memory file system where there is one: every save syncs to disk. It
// outlives every static (the exit handler removes it), so it is never destroyed.
const std::string& folder() {
  static const std::string* dir = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    auto* d = new std::string((base / ("fb-fuzz-prefs-" + std::to_string(getpid()))).string());
    std::filesystem::create_directories(*d, ec);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder(), ignored);
    });
    return d;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fb::fuzz::silenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = folder() + "/prefs.json";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove(e.path(), ec);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<std::pair<std::string, fb::PrefValue>> first;
  {
    fb::FilePrefStore store(path);
    first = store.entries();
    store.setInt("fuzz_touch", 1);  // a save after the load, as every frame's flush would make
  }
  fb::FilePrefStore again(path);
  auto second = again.entries();
  auto touch = std::find_if(second.begin(), second.end(), [](const auto& e) { return e.first == "fuzz_touch"; });
  if (touch == second.end()) fb::fuzz::broken("a value set after loading was not saved");
  second.erase(touch);
  first.erase(std::remove_if(first.begin(), first.end(), [](const auto& e) { return e.first == "fuzz_touch"; }),
              first.end());
  if (first != second) fb::fuzz::broken("what was loaded did not save and load back the same");
  return 0;
}
