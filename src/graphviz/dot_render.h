#pragma once

#include <string>

namespace petri {

// Lays out a graph in the DOT language with Graphviz's dot and renders it in
// `format` ("svg", "png"). False with a message when Graphviz refuses it.
bool renderDot(const std::string& dot, const std::string& format, std::string& out, std::string& error);

}  // namespace petri
