#include "analysis/report_text.h"

namespace petri::analysis {

namespace {

const char* yesNo(Answer a, const char* yes, const char* no, const char* unknown) {
  return a == Answer::Yes ? yes : a == Answer::No ? no : unknown;
}

std::string names(const std::vector<uint32_t>& ids, const std::vector<std::string>& all) {
  if (ids.empty()) return "нет";
  std::string s;
  for (uint32_t i : ids) s += (s.empty() ? "" : ", ") + all[i];
  return s;
}

std::vector<std::string> placeNames(const AnalysisReport& r) {
  std::vector<std::string> v;
  for (const DensePlace& p : r.net.places()) v.push_back(p.name);
  return v;
}

std::vector<std::string> transitionNames(const AnalysisReport& r) {
  std::vector<std::string> v;
  for (const DenseTransition& t : r.net.transitions()) v.push_back(t.name);
  return v;
}

std::string sequence(const AnalysisReport& r, const std::vector<uint32_t>& path) {
  if (path.empty()) return "(пустая последовательность)";
  std::string s;
  for (uint32_t t : path) s += (s.empty() ? "" : " ") + r.net.transitions()[t].name;
  return s;
}

}  // namespace

std::string groupedNumber(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";
    out += digits[i];
  }
  return out;
}

std::string transitionList(const AnalysisReport& r, const std::vector<uint32_t>& ids) {
  return names(ids, transitionNames(r));
}

std::string placeList(const AnalysisReport& r, const std::vector<uint32_t>& ids) { return names(ids, placeNames(r)); }

std::vector<std::string> placeInvariantLines(const AnalysisReport& r) {
  std::vector<std::string> out;
  const std::vector<std::string> all = placeNames(r);
  for (size_t i = 0; i < r.placeInvariants.invariants.size(); ++i) {
    std::string s = invariantText(r.placeInvariants.invariants[i], all);
    const std::optional<uint64_t>& v = r.placeInvariantValues[i];
    out.push_back(s + " = " + (v ? std::to_string(*v) : std::string("(больше 2^64)")));
  }
  return out;
}

std::vector<std::string> transitionInvariantLines(const AnalysisReport& r) {
  std::vector<std::string> out;
  const std::vector<std::string> all = transitionNames(r);
  for (const Invariant& inv : r.transitionInvariants.invariants) out.push_back(invariantText(inv, all));
  return out;
}

std::vector<ReportLine> reportLines(const AnalysisReport& r) {
  std::vector<ReportLine> lines;
  auto add = [&](std::string text) { lines.push_back({std::move(text), {}, false}); };
  if (!r.complete) {
    const std::string why = r.stop == StopReason::StateLimit ? "достигнут предел числа состояний"
                            : r.stop == StopReason::MemoryLimit ? "исчерпан отведённый объём памяти"
                            : r.stop == StopReason::Cancelled ? "отменён"
                            : r.stop == StopReason::Overflow  ? "число меток превысило бы 2^64"
                                                              : "";
    add("Анализ не завершён" + (why.empty() ? std::string() : " (" + why + ")") + ": найдено " +
        groupedNumber(r.statesFound) + " состояний; ответы ниже — только то, что уже известно.");
  }
  if (r.overflowPlace) add("Число меток в позиции " + r.net.places()[*r.overflowPlace].name + " превысило бы 2^64.");
  if (r.states)
    add("Достижимых состояний: " + groupedNumber(*r.states) +
        ", переходов между ними (дуг): " + groupedNumber(*r.edges) + ".");
  if (r.coverabilityNodes)
    add("Граф покрываемости: " + groupedNumber(*r.coverabilityNodes) + " вершин, " +
        groupedNumber(*r.coverabilityEdges) + " дуг.");
  add(yesNo(r.bounded, "Сеть ограничена.", "Сеть не ограничена.", "Ограниченность сети неизвестна."));
  if (!r.unboundedPlaces.empty()) {
    lines.push_back({"Неограниченные позиции: " + placeList(r, r.unboundedPlaces) + ". Их накачивает " +
                         (r.pumpPrefix.empty() ? std::string() : "после " + sequence(r, r.pumpPrefix) + " ") +
                         "повторение " + sequence(r, r.pump) + ".",
                     r.pumpPrefix, true});
    lines.back().witness.insert(lines.back().witness.end(), r.pump.begin(), r.pump.end());
  }
  if (r.maxTokensPlace)
    add("Сеть " + std::to_string(*r.maxTokensPlace) + "-ограничена: ни в одной позиции не бывает больше " +
        std::to_string(*r.maxTokensPlace) +
        (*r.maxTokensPlace % 10 == 1 && *r.maxTokensPlace % 100 != 11 ? " метки." : " меток."));
  if (r.maxTokensMarking) add("Наибольшее число меток в одной разметке: " + std::to_string(*r.maxTokensMarking) + ".");
  add(yesNo(r.safe, "Сеть безопасна (не больше одной метки в позиции).", "Сеть не безопасна.",
            "Безопасность сети неизвестна."));
  if (r.deadlock == Answer::Yes) {
    std::string s = "Тупик достижим";
    if (r.deadlocks) s += " (тупиковых разметок: " + groupedNumber(*r.deadlocks) + ")";
    if (r.deadlockPath) {
      s += "; кратчайший путь к нему: " + sequence(r, *r.deadlockPath) + ".";
      lines.push_back({s, *r.deadlockPath, true});
    } else {
      add(s + ".");
    }
  } else {
    add(r.deadlock == Answer::No ? "Тупиков нет." : "Есть ли тупик, неизвестно.");
  }
  if (r.deadTransitions)
    add("Мёртвые переходы (не срабатывают никогда): " + transitionList(r, *r.deadTransitions) + ".");
  if (r.liveTransitions) add("Живые переходы: " + transitionList(r, *r.liveTransitions) + ".");
  add(yesNo(r.live, "Сеть жива.", "Сеть не жива.", "Живость сети неизвестна."));
  add(yesNo(r.quasiLive, "Каждый переход может сработать хотя бы раз.", "Не каждый переход может сработать.",
            "Может ли сработать каждый переход, неизвестно."));
  add(yesNo(r.reversible, "Сеть обратима: начальная разметка достижима из любой.", "Сеть не обратима.",
            "Обратимость сети неизвестна."));
  add(yesNo(r.homeMarking, "Есть домашняя разметка (достижимая из любой).", "Домашней разметки нет.",
            "Есть ли домашняя разметка, неизвестно."));
  if (!r.placeInvariants.complete)
    add("P-инвариантов слишком много, чтобы их перечислить.");
  else
    add(r.placeInvariants.covered ? "Сеть покрыта P-инвариантами, поэтому структурно ограничена."
                                  : "Сеть не покрыта P-инвариантами.");
  if (!r.transitionInvariants.complete)
    add("T-инвариантов слишком много, чтобы их перечислить.");
  else
    add(r.transitionInvariants.covered ? "Сеть покрыта T-инвариантами." : "Сеть не покрыта T-инвариантами.");
  if (r.netHasPriorities)
    add(r.prioritiesUsed ? "Приоритеты учтены: в каждой разметке срабатывают только разрешённые переходы высшего "
                           "приоритета."
                         : "Приоритеты не учитывались: может сработать любой разрешённый переход.");
  if (r.netHasDelays) add("Задержки не учитывались: переход может сработать, как только он разрешён.");
  return lines;
}

}  // namespace petri::analysis
