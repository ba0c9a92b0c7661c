#pragma once

#include <iosfwd>
#include <string>

#include "model/net_store.h"

// Drawing needs Qt, which the other commands do without: it lives in a
// module of its own that only `render` loads, so that they start without
// loading Qt at all.
namespace petri::cli {

// The function the module exports, and its name.
using RenderNetPicture = int(const NetStore& store, bool names, const std::string& outPath, std::ostream& err);
inline constexpr const char* kRenderModuleFile = "seti-petri-render.so";
inline constexpr const char* kRenderFunctionName = "setiPetriRenderNetPicture";

// Loads the module from the directory of the running program and draws the
// net; non-zero (with a message on `err`) when the module cannot be loaded or
// the picture cannot be written.
int renderWithModule(const NetStore& store, bool names, const std::string& outPath, std::ostream& err);

}  // namespace petri::cli
