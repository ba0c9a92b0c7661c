#include <ostream>

#include "app/cli/cli_common.h"
#include "app/cli/commands.h"
#include "files/net_file.h"

namespace petri::cli {

namespace {

static_assert(kMaxFileBytes == 256u << 20, "the help below names the limit");

const char* const kCheckHelp =
    "usage: seti-petri-cli check NET.txt\n"
    "Reads NET.txt and prints places, transitions, arcs, labels and the two counters, or\n"
    "the error the editor would show. Files over 256 MB are refused unread.\n";

}  // namespace

int checkCommand(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (wantsHelp(a)) {
    out << kCheckHelp;
    return kOk;
  }
  if (a.size() != 1 || a[0].empty() || a[0][0] == '-') return usage(err, "one net file is needed", kCheckHelp);
  NetStore store;
  if (const int rc = loadNet(a[0], store, err); rc != kOk) return rc;
  const NetCounts n = countNet(store);
  out << "places " << n.Places << ", transitions " << n.Transitions << ", arcs " << n.Arcs << ", labels " << n.Labels
      << ", PoziciaCount " << store.placeCount << ", PerehodCount " << store.transitionCount << "\n";
  return kOk;
}

}  // namespace petri::cli
