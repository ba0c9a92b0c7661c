#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The markers lupdate looks for, expanding to the template as Qt's own do,
// so that the headless libraries mark their texts without Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
#ifndef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_N_NOOP(scope, x) x
#endif

namespace petri {

// The context every template of the headless libraries is translated in;
// each template is marked QT_TRANSLATE_NOOP("petri::Texts", …).
inline constexpr const char* kTextContext = "petri::Texts";

// A sentence for the user as the headless libraries make it: a Russian
// template with %1 … %9 and its arguments, each a text of its own or one
// that stands as it is (a file name, an element's name, a number, the
// system's words). str() is the Russian sentence the companion prints; the
// editor words the same tree in the language it shows.
class Text {
 public:
  Text() = default;

  // Shown as it stands, in every language.
  static Text verbatim(std::string text);
  // A template marked QT_TRANSLATE_NOOP("petri::Texts", …).
  template <class... Args>
  static Text of(const char* source, Args&&... args) {
    Text t;
    t.source_ = source;
    (t.args_.push_back(argument(std::forward<Args>(args))), ...);
    return t;
  }
  // A count with its noun: "%n фишка", "%n фишки", "%n фишек" agreeing with
  // n in Russian; the last, marked QT_TRANSLATE_N_NOOP("petri::Texts", …),
  // is the one translated with plural forms.
  static Text counted(long long n, const char* one, const char* few, const char* many);
  // The parts one after another with `separator` (kept as it is) between.
  static Text joined(std::vector<Text> parts, std::string separator);

  bool empty() const { return source_ == nullptr && verbatim_.empty() && args_.empty(); }
  // The Russian sentence.
  std::string str() const;

  // What the editor translates: the template (null for a verbatim text),
  // its arguments, and for a count the number.
  const char* source() const { return source_; }
  const std::vector<Text>& args() const { return args_; }
  const std::string& verbatimText() const { return verbatim_; }
  bool isCount() const { return counted_; }
  bool isJoined() const { return joined_; }
  long long count() const { return count_; }

 private:
  static Text argument(Text t) { return t; }
  static Text argument(std::string_view s) { return verbatim(std::string(s)); }
  static Text argument(const char* s) { return verbatim(s); }
  static Text argument(const std::string& s) { return verbatim(s); }
  template <std::integral N>
  static Text argument(N n) {
    return verbatim(std::to_string(n));
  }

  const char* source_ = nullptr;
  std::vector<Text> args_;
  std::string verbatim_;
  bool counted_ = false;
  bool joined_ = false;  // args_ with verbatim_ between them
  long long count_ = 0;
  const char* russian_ = nullptr;  // a count's Russian form
};

// `pattern` with %1 … %9 replaced by args[0] … in one pass, so an argument
// that holds "%1" stays as it is; a number without an argument stays too.
std::string substituteArguments(std::string_view pattern, const std::vector<std::string>& args);

// Russian agreement of a noun with a number: 1 фишка, 2 фишки, 5 фишек,
// 11 фишек, 21 фишка.
const char* russianForm(long long n, const char* one, const char* few, const char* many);

}  // namespace petri
