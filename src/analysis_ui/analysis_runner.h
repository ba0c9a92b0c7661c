#pragma once

#include <functional>
#include <memory>

#include "analysis/analysis.h"

class QWidget;

namespace petri {

// Runs the analysis of a net in a worker thread while a progress dialog shows
// the states found and the states per second, with a Cancel button; then
// calls `done` in the GUI thread with the report (also a cancelled one).
// Unless `keepStates`, the explored markings are let go before: only the
// graph window needs them, and they may take hundreds of megabytes.
void runAnalysisInBackground(QWidget* parent, analysis::DenseNet net, analysis::AnalysisOptions options,
                             bool keepStates,
                             std::function<void(std::shared_ptr<const analysis::AnalysisReport>)> done);

}  // namespace petri
