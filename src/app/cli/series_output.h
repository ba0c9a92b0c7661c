#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/net_store.h"
#include "sim/series_csv.h"

namespace petri::cli {

// `run --csv`: the series of the run, collected step by step and written to
// its file atomically at the end. Does nothing when no file was named.
class SeriesOutput {
 public:
  explicit SeriesOutput(std::string path) : path_(std::move(path)) {}
  bool active() const { return !path_.empty(); }
  // The marking the run starts from, as step 0.
  void start(const NetStore& store);
  void add(long long step, long long time, const NetStore& store, const std::vector<int>& fired);
  // kOk, or kFileError with the message on `err`.
  int finish(std::ostream& err) const;

 private:
  std::string path_;
  std::optional<SeriesCsv> csv_;
};

}  // namespace petri::cli
