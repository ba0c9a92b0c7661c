#pragma once

class QMainWindow;

namespace petri {

class NetDocument;

// Adds the menu "Анализ" at the end of the window's menu bar: the net's
// properties, its reachability graph and its invariants, each in a window of
// its own; the analysis runs in a worker thread behind a progress dialog.
void installAnalysisMenu(QMainWindow* window, NetDocument& document);

}  // namespace petri
