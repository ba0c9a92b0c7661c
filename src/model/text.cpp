#include "model/text.h"

#include <cstdlib>

namespace petri {

Text Text::verbatim(std::string text) {
  Text t;
  t.verbatim_ = std::move(text);
  return t;
}

Text Text::counted(long long n, const char* one, const char* few, const char* many) {
  Text t;
  t.source_ = many;
  t.counted_ = true;
  t.count_ = n;
  t.russian_ = russianForm(n, one, few, many);
  return t;
}

Text Text::joined(std::vector<Text> parts, std::string separator) {
  Text t;
  t.joined_ = true;
  t.args_ = std::move(parts);
  t.verbatim_ = std::move(separator);
  return t;
}

std::string Text::str() const {
  if (joined_) {
    std::string s;
    for (size_t i = 0; i < args_.size(); ++i) s += (i == 0 ? "" : verbatim_) + args_[i].str();
    return s;
  }
  if (source_ == nullptr) return verbatim_;
  if (counted_) {
    std::string s = russian_;
    if (const size_t at = s.find("%n"); at != std::string::npos) s.replace(at, 2, std::to_string(count_));
    return s;
  }
  std::vector<std::string> shown;
  shown.reserve(args_.size());
  for (const Text& a : args_) shown.push_back(a.str());
  return substituteArguments(source_, shown);
}

std::string substituteArguments(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char d = pattern[i + 1];
      const size_t k = d >= '1' && d <= '9' ? static_cast<size_t>(d - '1') : args.size();
      if (k < args.size()) {
        out += args[k];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

const char* russianForm(long long n, const char* one, const char* few, const char* many) {
  const long long m = std::llabs(n % 100);
  if (m >= 11 && m <= 14) return many;
  if (m % 10 == 1) return one;
  if (m % 10 >= 2 && m % 10 <= 4) return few;
  return many;
}

}  // namespace petri
