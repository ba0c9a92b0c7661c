#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/canvas_editor.h"

namespace petri::bench {

// The editor's window for benchmarks: every dialog cancelled, nothing shown.
class NoHost : public EditorHost {
 public:
  void SetCanvasCursor(CursorShape) override {}
  void SetAppCursor(CursorShape) override {}
  std::optional<int> AskTokens(int, int) override { return std::nullopt; }
  std::optional<PriorityDelay> AskPriorityDelay(int, int, int) override { return std::nullopt; }
  std::optional<std::string> AskLabelText(const std::string&) override { return std::nullopt; }
  void ShowStatus(const std::string&) override {}
  void netEdited(std::unique_ptr<NetEdit>) override {}
};

}  // namespace petri::bench
