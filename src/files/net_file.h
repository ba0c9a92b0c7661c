#pragma once

#include <string>
#include <string_view>

#include "model/limits.h"
#include "model/net_store.h"

namespace petri {

struct FileResult {
  bool ok = true;
  std::string message;  // UTF-8, shown to the user as it stands
  static FileResult fail(std::string message) { return {false, std::move(message)}; }
};

// The bytes of the net file for the store: Windows-1251, CR LF line ends.
// Fails, writing nothing, when the net holds something the reader could not
// bring back (a label that the code page cannot hold, a number beyond the
// limit).
FileResult serializeNet(const NetStore& store, std::string& bytes);

// Rebuilds the net from a file's bytes into an empty store. On failure the
// elements read so far stay, without arcs.
FileResult parseNet(std::string_view bytes, NetStore& store);

FileResult readFileBytes(const std::string& path, std::string& bytes);

// Writes to a temporary file beside the target and puts it in place only when
// everything was written, so a failed save leaves the earlier file whole.
FileResult writeFileAtomically(const std::string& path, std::string_view bytes);

// Whether a file (not a folder) of that name exists now.
bool fileExists(const std::string& path);

}  // namespace petri
