#pragma once

#include <string>

#include "analysis/analysis.h"

namespace petri::analysis {

// The report as one JSON object. The keys are stable; the README lists them.
std::string reportJson(const AnalysisReport& r);

}  // namespace petri::analysis
