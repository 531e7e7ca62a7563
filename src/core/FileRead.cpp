#include "core/FileRead.h"

#include <fstream>
#include <system_error>

namespace cakeants {
namespace {

bool Refuse(const std::filesystem::path& path, const std::string& why, std::string& text,
            std::string* error) {
  text.clear();
  if (error) *error = path.string() + " cannot be read: " + why;
  return false;
}

}  // namespace

bool ReadRegularFile(const std::filesystem::path& path, std::string& text, std::string* error,
                     std::size_t maxBytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return Refuse(path, "it does not exist", text, error);
  // Opening a pipe would block until a writer comes, and a device such as
  // /dev/zero never ends: only regular files are read.
  if (!fs::is_regular_file(status)) return Refuse(path, "it is not a regular file", text, error);
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return Refuse(path, ec.message(), text, error);
  if (size > maxBytes)
    return Refuse(path,
                  "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " bytes allowed",
                  text, error);

  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(path, "it cannot be opened", text, error);
  // The file may have been replaced or grown since it was measured: never
  // read more than the cap, and one byte beyond it tells that it was exceeded.
  text.assign(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return Refuse(path, "a read failed", text, error);
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (in && text.size() <= maxBytes) {
    char chunk[4096];
    in.read(chunk, sizeof(chunk));
    if (in.bad()) return Refuse(path, "a read failed", text, error);
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (text.size() > maxBytes)
    return Refuse(path, "it grew beyond the " + std::to_string(maxBytes) + " bytes allowed", text, error);
  return true;
}

}  // namespace cakeants
