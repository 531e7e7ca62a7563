// A fresh folder for one test under the system's temporary folder, named after
// the test and the process so tests running in parallel never share one; it is
// emptied when made and removed afterwards. Also whole-file read and write.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid()

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace cakeants::test {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the whole file, creating its folder when missing.
inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "cakeants") {
    std::string name(prefix);
    name += "_" + std::to_string(::getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      name += std::string("_") + info->test_suite_name() + "_" + info->name();
    }
    // Parameterised tests are named "Suite/Name/3".
    for (char& ch : name)
      if (ch == '/' || ch == '\\') ch = '_';
    path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path; }
  std::filesystem::path operator/(const std::filesystem::path& part) const { return path / part; }

 private:
  std::filesystem::path path;
};

}  // namespace cakeants::test
