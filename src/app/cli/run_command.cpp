#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>

#include "app/cli/cli_common.h"
#include "app/cli/commands.h"
#include "app/cli/series_output.h"
#include "files/net_file.h"
#include "sim/firing.h"

namespace petri::cli {

namespace {

const char* const kRunHelp =
    "usage: seti-petri-cli run NET.txt --steps N [--out OUT.txt] [--csv OUT.csv] [--json] [--summary]\n"
    "Reads NET.txt as the editor's Open does and performs N steps as its \"Шаг за шагом\"\n"
    "would right after the program starts. Prints one line per step (with --json one JSON\n"
    "object: step, permitted, time, fired, tokens, delay_left), or with --summary one line\n"
    "at the end (JSON keys: steps, time, firings, tokens). --out writes the net after the\n"
    "last step as a net file. --csv writes the series: step, time, the tokens of every place\n"
    "and the firings of every transition in each step, from step 0 (the net as read).\n";

// Writes {"1":0,"2":3} for places or transitions, in list order.
template <class Rec, class Value>
void JsonNumberMap(std::ostream& out, Rec* first, Rec* end, Value value, bool (*keep)(const Rec&)) {
  out << '{';
  bool comma = false;
  for (Rec* r = first; r != end; r = r->next) {
    if (!keep(*r)) continue;
    if (comma) out << ',';
    out << '"' << r->number << "\":" << value(*r);
    comma = true;
  }
  out << '}';
}

bool AnyPlace(const Place&) { return true; }
bool Counting(const Transition& t) { return t.delayLeft != 0; }

class FiredRecorder : public FiringListener {
 public:
  std::vector<int> ThisStep;      // in firing order
  std::vector<long long> Counts;  // by transition number, for the summary
  long long OtherCounts = 0;      // numbers outside the table (hand-made files)
  bool Keep = true;
  void Count(int n) {
    if (Keep) ThisStep.push_back(n);
    if (n >= 0 && static_cast<size_t>(n) < Counts.size())
      ++Counts[static_cast<size_t>(n)];
    else
      ++OtherCounts;
  }
  void fired(const Transition& t) override { Count(t.number); }
};

}  // namespace

int runCommand(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (wantsHelp(a)) {
    out << kRunHelp;
    return kOk;
  }
  std::string net;
  std::string outPath;
  std::string csvPath;
  std::optional<long long> steps;
  bool json = false;
  bool summary = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& s = a[i];
    if (s == "--json") {
      json = true;
    } else if (s == "--summary") {
      summary = true;
    } else if (s == "--steps" || s == "--out" || s == "--csv") {
      if (i + 1 >= a.size()) return usage(err, s + " needs a value", kRunHelp);
      const std::string& v = a[++i];
      if (s != "--steps") {
        (s == "--out" ? outPath : csvPath) = v;
        continue;
      }
      long long n = -1;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 0)
        return usage(err, "--steps takes a whole number of 0 or more, not '" + v + "'", kRunHelp);
      steps = n;
    } else if (!s.empty() && s[0] == '-') {
      return usage(err, "unknown option '" + s + "'", kRunHelp);
    } else if (net.empty()) {
      net = s;
    } else {
      return usage(err, "one net file only", kRunHelp);
    }
  }
  if (net.empty()) return usage(err, "no net file named", kRunHelp);
  if (!steps) return usage(err, "--steps is required", kRunHelp);

  NetStore store;
  if (const int rc = loadNet(net, store, err); rc != kOk) return rc;
  RandomSource random;
  Simulator sim(store, random);
  FiredRecorder rec;
  SeriesOutput series(csvPath);
  series.start(store);
  rec.Keep = !summary || series.active();
  if (summary) rec.Counts.assign(static_cast<size_t>(std::max(store.transitionCount, 0)) + 1, 0);
  long long stepCount = 0;

  const auto tokens = [](const Place& p) { return p.tokens; };
  const auto delayLeft = [](const Transition& t) { return t.delayLeft; };
  for (long long step = 1; step <= *steps; ++step) {
    rec.ThisStep.clear();
    const bool permitted = sim.step(nullptr, &rec);
    if (permitted) ++stepCount;
    series.add(step, stepCount, store, rec.ThisStep);
    if (summary) continue;
    if (json) {
      out << "{\"step\":" << step << ",\"permitted\":" << (permitted ? "true" : "false") << ",\"time\":" << stepCount
          << ",\"fired\":[";
      for (size_t k = 0; k < rec.ThisStep.size(); ++k) out << (k ? "," : "") << rec.ThisStep[k];
      out << "],\"tokens\":";
      JsonNumberMap(out, store.FirstPlace, store.EndPlace, tokens, AnyPlace);
      out << ",\"delay_left\":";
      JsonNumberMap(out, store.FirstTransition, store.EndTransition, delayLeft, Counting);
      out << "}\n";
    } else {
      out << "step " << step << ": " << (permitted ? "permitted" : "nothing permitted") << ", time " << stepCount
          << ", fired";
      if (rec.ThisStep.empty()) out << " none";
      for (int n : rec.ThisStep) out << " t" << n;
      out << "; tokens";
      for (const Place* p = store.FirstPlace; p != store.EndPlace; p = p->next)
        out << " P" << p->number << "=" << p->tokens;
      bool any = false;
      for (const Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next) {
        if (t->delayLeft == 0) continue;
        out << (any ? " " : "; delay left ") << "t" << t->number << "=" << t->delayLeft;
        any = true;
      }
      out << "\n";
    }
  }

  if (summary) {
    const auto firings = [&rec](const Transition& t) {
      return t.number >= 0 && static_cast<size_t>(t.number) < rec.Counts.size() ? rec.Counts[t.number] : 0LL;
    };
    if (json) {
      out << "{\"steps\":" << *steps << ",\"time\":" << stepCount << ",\"firings\":";
      JsonNumberMap(
          out, store.FirstTransition, store.EndTransition, firings, +[](const Transition&) { return true; });
      out << ",\"tokens\":";
      JsonNumberMap(out, store.FirstPlace, store.EndPlace, tokens, AnyPlace);
      out << "}\n";
    } else {
      out << "steps " << *steps << ", permitted " << stepCount << "; firings";
      for (const Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next)
        out << " t" << t->number << "=" << firings(*t);
      out << "; tokens";
      for (const Place* p = store.FirstPlace; p != store.EndPlace; p = p->next)
        out << " P" << p->number << "=" << p->tokens;
      out << "\n";
    }
  }

  if (const int rc = series.finish(err); rc != kOk) return rc;
  if (!outPath.empty()) {
    std::string bytes;
    FileResult r = serializeNet(store, bytes);
    if (r.ok) r = writeFileAtomically(outPath, bytes);
    if (!r.ok) {
      err << r.message << "\n";
      return kFileError;
    }
  }
  return kOk;
}

}  // namespace petri::cli
