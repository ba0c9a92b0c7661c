#include "graphviz/dot_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <mutex>

namespace petri {

bool renderDot(const std::string& dot, const std::string& format, std::string& out, std::string& error) {
  // Graphviz keeps global state; one layout at a time, and one context for
  // the life of the process: Graphviz 2.42's text-size cache outlives a
  // context, and a second context would read what the first one freed.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  static GVC_t* const context = gvContext();
  Agraph_t* g = agmemread(dot.c_str());
  if (!g) {
    error = "Graphviz could not read the graph";
    return false;
  }
  bool ok = gvLayout(context, g, "dot") == 0;
  if (ok) {
    char* data = nullptr;
    unsigned int length = 0;
    ok = gvRenderData(context, g, format.c_str(), &data, &length) == 0;
    if (ok) out.assign(data, length);
    gvFreeRenderData(data);
    gvFreeLayout(context, g);
  }
  agclose(g);
  if (!ok) error = "Graphviz could not lay out or render the graph as " + format;
  return ok;
}

}  // namespace petri
