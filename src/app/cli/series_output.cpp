#include "app/cli/series_output.h"

#include <ostream>

#include "app/cli/cli_common.h"
#include "files/net_file.h"

namespace petri::cli {

void SeriesOutput::start(const NetStore& store) {
  if (!active()) return;
  csv_.emplace(store);
  csv_->addRow(0, 0, store, {});
}

void SeriesOutput::add(long long step, long long time, const NetStore& store, const std::vector<int>& fired) {
  if (csv_) csv_->addRow(step, time, store, fired);
}

int SeriesOutput::finish(std::ostream& err) const {
  if (!csv_) return kOk;
  const FileResult r = writeFileAtomically(path_, csv_->text());
  if (r.ok) return kOk;
  err << r.message << "\n";
  return kFileError;
}

}  // namespace petri::cli
