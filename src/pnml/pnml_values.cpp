#include "pnml/pnml_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pnml/pnml_net.h"

namespace petri::pnml {

namespace {

CountError parseInteger(std::string_view t, int& value) {
  t = trimmed(t);
  if (t.empty()) return CountError::NotInteger;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return CountError::NotInteger;
  for (char c : t)
    if (c < '0' || c > '9') return CountError::NotInteger;
  std::uint64_t v = 0;
  for (char c : t) {
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return CountError::TooLarge;
  }
  if (negative && v != 0) return CountError::Negative;
  value = static_cast<int>(v);
  return CountError::None;
}

}  // namespace

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

CountError parseCount(std::string_view text, int& value, std::string& tokenClass) {
  tokenClass.clear();
  text = trimmed(text);
  if (text.empty()) {
    value = 0;
    return CountError::None;
  }
  if (text.find(',') == std::string_view::npos) return parseInteger(text, value);
  // class,count pairs
  int total = 0;
  bool seen = false;
  while (true) {
    const size_t c1 = text.find(',');
    if (c1 == std::string_view::npos) return CountError::NotInteger;
    const std::string_view name = trimmed(text.substr(0, c1));
    text.remove_prefix(c1 + 1);
    const size_t c2 = text.find(',');
    const std::string_view count = text.substr(0, c2);
    int n = 0;
    if (const CountError e = parseInteger(count, n); e != CountError::None) return e;
    if (n != 0) {
      if (seen) return CountError::SeveralClasses;
      seen = true;
      total = n;
      tokenClass = std::string(name);
    }
    if (c2 == std::string_view::npos) break;
    text.remove_prefix(c2 + 1);
  }
  value = total;
  return CountError::None;
}

Text countProblem(CountError e, const char* what, std::string_view text) {
  const std::string shown = quote(trimmed(text));
  switch (e) {
    case CountError::Negative:
      return Text::of(QT_TRANSLATE_NOOP("petri::Texts", "%1 %2 отрицательна"), Text::of(what), shown);
    case CountError::NotInteger:
      return Text::of(QT_TRANSLATE_NOOP("petri::Texts", "%1 %2 не целое число"), Text::of(what), shown);
    case CountError::TooLarge:
      return Text::of(QT_TRANSLATE_NOOP("petri::Texts", "%1 %2 больше %3"), Text::of(what), shown,
                      std::numeric_limits<int>::max());
    case CountError::SeveralClasses:
      return Text::of(QT_TRANSLATE_NOOP("petri::Texts",
                                        "%1 %2 содержит фишки нескольких цветов (цветная сеть); открываются только "
                                        "сети место/переход"),
                      Text::of(what), shown);
    case CountError::None:
      break;
  }
  return {};
}

bool parseCoordinate(std::string_view text, double& value) {
  text = trimmed(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace petri::pnml
