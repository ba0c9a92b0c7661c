#include "test_nets.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace petri::analysis::test {

namespace {

std::vector<PlaceWeight> arcs(const std::string& side, const std::map<std::string, uint32_t>& index) {
  std::vector<PlaceWeight> out;
  std::istringstream in(side);
  std::string word;
  while (in >> word) {
    if (word == "+") continue;
    uint64_t w = 1;
    if (const size_t star = word.find('*'); star != std::string::npos) {
      w = std::stoull(word.substr(0, star));
      word = word.substr(star + 1);
    }
    out.push_back({index.at(word), w});
  }
  return out;
}

}  // namespace

DenseNet makeNet(const std::string& places, const std::vector<std::string>& transitions) {
  DenseNet net;
  std::map<std::string, uint32_t> index;
  std::istringstream in(places);
  std::string word;
  while (in >> word) {
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    index[name] = net.addPlace(name, eq == std::string::npos ? 0 : std::stoull(word.substr(eq + 1)));
  }
  for (const std::string& t : transitions) {
    const size_t colon = t.find(':'), arrow = t.find("->");
    std::string head = t.substr(0, colon);
    int priority = 0, delay = 0;
    if (const size_t tilde = head.find('~'); tilde != std::string::npos) {
      delay = std::stoi(head.substr(tilde + 1));
      head = head.substr(0, tilde);
    }
    if (const size_t at = head.find('@'); at != std::string::npos) {
      priority = std::stoi(head.substr(at + 1));
      head = head.substr(0, at);
    }
    net.addTransition(head, arcs(t.substr(colon + 1, arrow - colon - 1), index), arcs(t.substr(arrow + 2), index),
                      priority, delay);
  }
  return net;
}

std::vector<std::string> transitionNames(const DenseNet& net, const std::vector<uint32_t>& ids) {
  std::vector<std::string> out;
  for (uint32_t i : ids) out.push_back(net.transitions()[i].name);
  return out;
}

std::vector<std::string> placeNames(const DenseNet& net, const std::vector<uint32_t>& ids) {
  std::vector<std::string> out;
  for (uint32_t i : ids) out.push_back(net.places()[i].name);
  return out;
}

}  // namespace petri::analysis::test
