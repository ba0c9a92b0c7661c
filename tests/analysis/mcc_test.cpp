#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/analysis.h"
#include "analysis/store_adapter.h"
#include "pnml/any_net_file.h"

// The contest's reference answers for the shared models, matched exactly.
namespace petri::analysis {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The sanitizer build keeps to the models it explores in a moment.
constexpr uint64_t kSanitizedStateLimit = 100000;

struct Row {
  std::map<std::string, std::string> field;
};

std::vector<Row> readKnown(const std::filesystem::path& csv) {
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header;
  std::stringstream hs(line);
  for (std::string h; std::getline(hs, h, ',');) header.push_back(h);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream ls(line);
    Row r;
    size_t i = 0;
    for (std::string v; std::getline(ls, v, ',') && i < header.size(); ++i) r.field[header[i]] = v;
    rows.push_back(std::move(r));
  }
  return rows;
}

Answer flag(const std::string& s) { return s == "TRUE" ? Answer::Yes : Answer::No; }

TEST(ModelCheckingContest, EveryKnownAnswerMatches) {
  const std::filesystem::path dir = std::filesystem::path(SETI_SHARED_PNML) / "mcc";
  if (!std::filesystem::exists(dir / "known.csv")) GTEST_SKIP() << "no shared models at " << dir;
  const std::vector<Row> rows = readKnown(dir / "known.csv");
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    const std::string model = row.field.at("model");
    const uint64_t states = std::stoull(row.field.at("states"));
    if (kSanitized && states > kSanitizedStateLimit) continue;
    SCOPED_TRACE(model);
    NetStore store;
    PnmlReadOptions read;
    read.layout = false;
    const FileResult loaded = loadNetFile((dir / (model + ".pnml")).string(), store, nullptr, nullptr, read);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    AnalysisOptions o;
    o.explore.threads = 4;
    const AnalysisReport r = analyseNet(denseNetFromStore(store), o);
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.net.placeCount(), std::stoull(row.field.at("P")));
    EXPECT_EQ(r.net.transitionCount(), std::stoull(row.field.at("T")));
    EXPECT_EQ(r.states, states);
    EXPECT_EQ(r.edges, std::stoull(row.field.at("edges")));
    EXPECT_EQ(r.maxTokensPlace, std::stoull(row.field.at("max_tok_place")));
    EXPECT_EQ(r.maxTokensMarking, std::stoull(row.field.at("max_tok_marking")));
    EXPECT_EQ(r.deadlock, flag(row.field.at("deadlock")));
    EXPECT_EQ(r.safe, flag(row.field.at("safe")));
    EXPECT_EQ(r.live, flag(row.field.at("live")));
    EXPECT_EQ(r.quasiLive, flag(row.field.at("quasi_live")));
    // The deadlock witness really ends in a marking that enables nothing.
    if (r.deadlockPath) {
      const std::vector<uint64_t> m = markingAfter(r.net, *r.deadlockPath);
      const FiringProgram program(r.net, false);
      for (uint32_t t = 0; t < program.transitions(); ++t) EXPECT_FALSE(program.isEnabled(t, m.data()));
    }
  }
}

}  // namespace
}  // namespace petri::analysis
