#include "app/cli/cli_common.h"

#include <cctype>
#include <ostream>

#include "files/net_file.h"

namespace petri::cli {

int usage(std::ostream& err, const std::string& problem, const char* help) {
  err << "seti-petri-cli: " << problem << "\n" << help;
  return kUsage;
}

bool wantsHelp(const std::vector<std::string>& args) {
  for (const std::string& s : args)
    if (s == "--help" || s == "-h") return true;
  return false;
}

bool endsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
        std::tolower(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

int loadNet(const std::string& path, NetStore& store, std::ostream& err) {
  std::string bytes;
  FileResult r = readNetFile(path, bytes);
  if (r.ok) r = parseNet(bytes, store);
  if (!r.ok) {
    err << r.message << "\n";
    return kFileError;
  }
  return kOk;
}

}  // namespace petri::cli
