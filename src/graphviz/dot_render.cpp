#include "graphviz/dot_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <memory>
#include <mutex>

namespace petri {

bool renderDot(const std::string& dot, const std::string& format, std::string& out, std::string& error) {
  // Graphviz keeps global state; one layout at a time.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<GVC_t, int (*)(GVC_t*)> gvc(gvContext(), gvFreeContext);
  Agraph_t* g = agmemread(dot.c_str());
  if (!g) {
    error = "Graphviz could not read the graph";
    return false;
  }
  bool ok = gvLayout(gvc.get(), g, "dot") == 0;
  if (ok) {
    char* data = nullptr;
    unsigned int length = 0;
    ok = gvRenderData(gvc.get(), g, format.c_str(), &data, &length) == 0;
    if (ok) out.assign(data, length);
    gvFreeRenderData(data);
    gvFreeLayout(gvc.get(), g);
  }
  agclose(g);
  if (!ok) error = "Graphviz could not lay out or render the graph as " + format;
  return ok;
}

}  // namespace petri
