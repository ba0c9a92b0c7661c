#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/editor_host.h"

namespace petri::bench {

// The editor's window for benchmarks: every dialog cancelled, nothing shown.
class NoHost : public EditorHost {
 public:
  void setCanvasCursor(CursorShape) override {}
  void setAppCursor(CursorShape) override {}
  std::optional<int> askTokens(int, int) override { return std::nullopt; }
  std::optional<PriorityDelay> askPriorityDelay(int, int, int) override { return std::nullopt; }
  std::optional<std::string> askLabelText(const std::string&) override { return std::nullopt; }
  void showStatus(const Text&) override {}
  void netEdited(std::unique_ptr<NetEdit>) override {}
};

}  // namespace petri::bench
