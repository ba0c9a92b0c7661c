#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/net_file.h"

namespace petri {

namespace {

std::string SaveError(const std::string& path, int err) {
  return "Не удалось сохранить файл «" + path + "»: " + std::strerror(err) + ". Прежний файл не изменён.";
}

}  // namespace

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

FileResult readFileBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileResult::fail("Не удалось открыть файл «" + path + "»: " + std::strerror(errno) + ".");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return FileResult::fail("Не удалось прочитать файл «" + path + "».");
  bytes = std::move(ss).str();
  return {};
}

FileResult writeFileAtomically(const std::string& path, std::string_view bytes) {
  // A link stays a link: the file it leads to is the one replaced.
  std::error_code ec;
  std::filesystem::path target(path);
  if (std::filesystem::is_symlink(target, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return FileResult::fail(SaveError(path, errno));

  // The new file keeps the permissions of the one it replaces.
  struct stat st {};
  mode_t mode = 0;
  if (stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  int err = 0;
  size_t done = 0;
  while (done < bytes.size() && err == 0) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) err = errno;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (err == 0 && fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(tmpl.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(tmpl.c_str());
    return FileResult::fail(SaveError(path, err));
  }
  return {};
}

}  // namespace petri
