#pragma once

#include <algorithm>
#include <filesystem>
#include <vector>

namespace petri::test {

// The PNML files from the field in ../shared/pnml, sorted; none when the
// folder is absent (the tests then skip).
inline std::vector<std::filesystem::path> sharedPnmlFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(SETI_SHARED_PNML, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".pnml" || ext == ".xml")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace petri::test
