#include "editor/tool.h"

namespace petri {

std::optional<ElementRef> ToolContext::elementAt(int x, int y) {
  bool found = false;
  const std::uint64_t revision = store.structureRevision();
  if (const Place* p = store.placeAt(x, y, found)) return ElementRef{ElementKind::Place, store.indexOf(p), revision};
  if (const Transition* t = store.transitionAt(x, y, found))
    return ElementRef{ElementKind::Transition, store.indexOf(t), revision};
  if (const Label* l = store.labelAt(x, y, found, measure()))
    return ElementRef{ElementKind::Label, store.indexOf(l), revision};
  return std::nullopt;
}

}  // namespace petri
