#pragma once

#include <string>
#include <string_view>

#include "model/text.h"

// The numbers of PNML labels: markings, weights and coordinates.
namespace petri::pnml {

enum class CountError { None, Negative, NotInteger, TooLarge, SeveralClasses };

// A marking or weight: a decimal integer, or the older form of token
// classes with counts ("Default,3", "Default,0,Readers,2") of which at most
// one may hold tokens. `tokenClass` gets the name of the class with tokens
// (empty for the plain form).
CountError parseCount(std::string_view text, int& value, std::string& tokenClass);

// What is wrong with a marking or weight: "отрицательная разметка «-1»" …
// `what` is a template marked for translation ("разметка", "вес").
Text countProblem(CountError e, const char* what, std::string_view text);

// A coordinate such as "151" or "151.0".
bool parseCoordinate(std::string_view text, double& value);

std::string_view trimmed(std::string_view s);

}  // namespace petri::pnml
