#include "sim/explain.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace petri {

namespace {

std::string titled(char letter, int number, const std::string& name) {
  std::string s(1, letter);
  s += std::to_string(number);
  if (!name.empty()) s += " «" + name + "»";
  return s;
}

std::string tokens(long long n) { return std::to_string(n) + " " + countedNoun(n, "фишка", "фишки", "фишек"); }
std::string steps(long long n) { return std::to_string(n) + " " + countedNoun(n, "шаг", "шага", "шагов"); }

// "t3 (вес 2), t4 (нужно 1)": transitions with a number each, in the order of
// their numbers (arc lists hold the newest arc first, which tells a reader
// nothing).
std::string numberedList(std::vector<std::pair<const Transition*, int>> items, const char* what) {
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first->number < b.first->number; });
  std::string s;
  for (const auto& [t, n] : items) {
    if (!s.empty()) s += ", ";
    s += elementTitle(*t) + " (" + what + " " + std::to_string(n) + ")";
  }
  return s;
}

}  // namespace

std::string elementTitle(const Place& p) { return titled('P', p.number, p.name); }
std::string elementTitle(const Transition& t) { return titled('t', t.number, t.name); }

std::string countedNoun(long long n, const char* one, const char* few, const char* many) {
  const long long m = std::llabs(n % 100);
  if (m >= 11 && m <= 14) return many;
  switch (m % 10) {
    case 1:
      return one;
    case 2:
    case 3:
    case 4:
      return few;
    default:
      return many;
  }
}

StepPreview::StepPreview(const NetStore& store) : store_(store) {
  // Only the transitions the step can draw take part in the priority filter.
  for (const Transition& t : store_.transitions()) {
    if (!permitted(t) || !drawable(t)) continue;
    if (t.priority > maxPriority_) {
      maxPriority_ = t.priority;
      winner_ = &t;
    }
  }
}

// The first input arc whose place holds fewer tokens than it needs, in the
// order the step tests them; null when every arc is satisfied.
const ArcToPlace* StepPreview::shortArc(const Transition& t) {
  for (const ArcToPlace* a = t.inArcs; a != nullptr; a = a->next)
    if (a->target->tokens < a->weight) return a;
  return nullptr;
}

bool StepPreview::permitted(const Transition& t) const { return t.inArcs != nullptr && shortArc(t) == nullptr; }

bool StepPreview::drawable(const Transition& t) const {
  return t.number >= 1 && t.number <= store_.transitionCount && store_.transitionByNumber(t.number) == &t;
}

TransitionOutlook StepPreview::outlook(const Transition& t) const {
  TransitionOutlook o;
  if (t.inArcs == nullptr) return o;
  if (const ArcToPlace* a = shortArc(t)) {
    o.kind = Outlook::MissingTokens;
    o.place = a->target;
    o.needed = a->weight;
    return o;
  }
  if (!drawable(t)) {
    o.kind = Outlook::Undrawable;
    o.lastNumber = store_.transitionCount;
    const Transition* first = store_.transitionByNumber(t.number);
    if (t.number >= 1 && t.number <= store_.transitionCount && first != &t) o.sameNumber = first;
    return o;
  }
  if (maxPriority_ > 0 && t.priority < maxPriority_) {
    o.kind = Outlook::LowerPriority;
    o.winner = winner_;
    return o;
  }
  // The processing of a permitted transition: a countdown under way moves
  // on, one not yet started begins at the delay, and 0 left fires.
  if (t.delayLeft > 0)
    o.kind = t.delay != 0 ? Outlook::CountingDown : Outlook::NeverFires;
  else if (t.delayLeft < 0)
    o.kind = Outlook::NeverFires;
  else if (t.delay == 0)
    o.kind = Outlook::Fires;
  else
    o.kind = t.delay > 0 ? Outlook::StartsCountdown : Outlook::NeverFires;
  return o;
}

bool StepPreview::mayFire(const Transition& t) const {
  const TransitionOutlook o = outlook(t);
  return o.kind == Outlook::Fires || (o.kind == Outlook::CountingDown && t.delayLeft == 1);
}

std::string explainTransition(const StepPreview& preview, const Transition& t) {
  const TransitionOutlook o = preview.outlook(t);
  const std::string name = elementTitle(t);
  switch (o.kind) {
    case Outlook::NoInputArcs:
      return name + " не имеет входных дуг и не срабатывает";
    case Outlook::MissingTokens:
      return name + " не может сработать: в " + elementTitle(*o.place) + " " + tokens(o.place->tokens) + ", нужно " +
             std::to_string(o.needed);
    case Outlook::Undrawable:
      return name + " разрешён, но не срабатывает: " +
             (o.sameNumber != nullptr
                  ? "номер " + std::to_string(t.number) + " уже носит " + elementTitle(*o.sameNumber)
                  : "номер " + std::to_string(t.number) + " вне 1…" + std::to_string(o.lastNumber));
    case Outlook::LowerPriority:
      return name + " разрешён, но ждёт: приоритет " + std::to_string(t.priority) + " ниже, чем у " +
             elementTitle(*o.winner) + " (" + std::to_string(o.winner->priority) + ")";
    case Outlook::Fires:
      return name + " может сработать";
    case Outlook::StartsCountdown:
      return name + " разрешён и начнёт отсчитывать задержку: " + steps(t.delay);
    case Outlook::CountingDown:
      return name + " отсчитывает задержку: осталось " + steps(t.delayLeft) + " из " + std::to_string(t.delay);
    case Outlook::NeverFires:
      break;
  }
  if (t.delayLeft > 0)
    return name + " разрешён, но не срабатывает: отсчёт стоит на " + std::to_string(t.delayLeft) + " при задержке 0";
  if (t.delayLeft < 0)
    return name + " разрешён, но не срабатывает: отсчёт ушёл ниже нуля (" + std::to_string(t.delayLeft) + ")";
  return name + " разрешён, но не срабатывает: задержка " + std::to_string(t.delay) + " отрицательна";
}

std::string explainTransition(const NetStore& store, const Transition& t) {
  return explainTransition(StepPreview(store), t);
}

std::string explainPlace(const NetStore& store, const Place& p) {
  std::vector<std::pair<const Transition*, int>> feeds;
  std::vector<std::pair<const Transition*, int>> blocks;
  std::vector<std::pair<const Transition*, int>> fedBy;
  for (const ArcToTransition* a = p.outArcs; a != nullptr; a = a->next) {
    feeds.emplace_back(a->target, a->weight);
    if (p.tokens < a->weight) blocks.emplace_back(a->target, a->weight);
  }
  for (const Transition& t : store.transitions())
    for (const ArcToPlace* a = t.outArcs; a != nullptr; a = a->next)
      if (a->target == &p) fedBy.emplace_back(&t, a->weight);
  std::string s = elementTitle(p) + ": " + tokens(p.tokens);
  s += feeds.empty() ? "; не ведёт ни в один переход" : "; ведёт в " + numberedList(feeds, "вес");
  s += fedBy.empty() ? "; не пополняется ни из одного перехода" : "; пополняется из " + numberedList(fedBy, "вес");
  s += blocks.empty() ? "; никого не блокирует" : "; блокирует " + numberedList(blocks, "нужно");
  return s;
}

}  // namespace petri
