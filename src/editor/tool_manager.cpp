#include "editor/tool_manager.h"

#include "editor/element_tools.h"

namespace petri {

ToolManager::ToolManager(NetStore& store, NetRenderer& renderer, EditorHost& host) : context_{store, renderer, host} {
  auto arc = std::make_unique<ArcTool>(context_);
  auto move = std::make_unique<MoveTool>(context_);
  arc_ = arc.get();
  move_ = move.get();
  tools_[static_cast<size_t>(Tool::None)] = std::make_unique<NoTool>(context_);
  tools_[static_cast<size_t>(Tool::Place)] = std::make_unique<PlaceTool>(context_);
  tools_[static_cast<size_t>(Tool::Transition)] = std::make_unique<TransitionTool>(context_);
  tools_[static_cast<size_t>(Tool::Arc)] = std::move(arc);
  tools_[static_cast<size_t>(Tool::Move)] = std::move(move);
  tools_[static_cast<size_t>(Tool::Delete)] = std::make_unique<DeleteTool>(context_);
  tools_[static_cast<size_t>(Tool::Label)] = std::make_unique<LabelTool>(context_);
}

ToolManager::~ToolManager() = default;

void ToolManager::toolButtonClick(Tool tool, bool down) {
  cancelGesture();
  active_ = down ? tool : Tool::None;
  context_.host.setCanvasCursor(tool == Tool::Delete && down ? CursorShape::PointingHand : CursorShape::Default);
  if (tool == Tool::Move && !down) context_.host.setAppCursor(CursorShape::Default);
}

void ToolManager::cancelGesture() {
  if (!tool().inGesture()) return;
  tool().cancel();
  context_.host.setCanvasCursor(active_ == Tool::Delete ? CursorShape::PointingHand : CursorShape::Default);
}

void ToolManager::resetForClear() {
  cancelGesture();
  active_ = Tool::None;
  context_.host.setCanvasCursor(CursorShape::Default);
  context_.host.setAppCursor(CursorShape::Default);
}

void ToolManager::checkGesture() {
  if (tool().inGesture() && context_.store.structureRevision() != gestureRevision_) cancelGesture();
}

void ToolManager::press(bool leftButton, int x, int y) {
  if (!leftButton) return;
  checkGesture();
  tool().press(x, y);
  gestureRevision_ = context_.store.structureRevision();
}

void ToolManager::move(int x, int y) {
  checkGesture();
  tool().move(x, y);
}

void ToolManager::release(int x, int y) {
  checkGesture();
  tool().release(x, y);
}

}  // namespace petri
