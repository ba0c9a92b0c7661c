// What a user does with a net just read: draw it, click on it, step it. Any
// net the reader accepts must survive all of it without undefined behaviour,
// and the companion's compiled step must draw and fire as the editor's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/net_file.h"
#include "render/net_renderer.h"
#include "sim/compiled_simulator.h"
#include "sim/firing.h"

namespace {

class NullCanvas : public petri::Canvas {
 public:
  int width() const override { return 1200; }
  int height() const override { return 700; }
  void ellipse(int, int, int, int) override {}
  void roundRect(int, int, int, int, int, int) override {}
  void line(int, int, int, int) override {}
  void textOut(int, int, const std::string&) override {}
  void fillAll() override {}
  int textWidth(const std::string& t) override { return 6 * static_cast<int>(t.size()); }
  int textHeight(const std::string&) override { return 13; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petri::NetStore store;
  if (!petri::parseNet(std::string_view(reinterpret_cast<const char*>(data), size), store).ok) return 0;
  NullCanvas canvas;
  petri::NetRenderer renderer(canvas);
  renderer.draw(store);
  const petri::TextMeasure measure = renderer.labelMeasure();
  constexpr int kLow = -2147483647 - 1;
  constexpr int kHigh = 2147483647;
  for (int x : {0, 100, 1199, kLow, kHigh}) {
    const int y = x == kLow ? kHigh : (x == kHigh ? kLow : 700 - x);
    bool found = false;
    store.placeAt(x, y, found);
    store.transitionAt(y, x, found);
    store.labelAt(x, x, found, measure);
  }
  const petri::CompiledNet compiled(store);
  petri::CompiledSimulator fast(compiled, 0);
  petri::RandomSource random;
  petri::Simulator sim(store, random);
  for (int step = 0; step < 16; ++step) {
    if (sim.step() != fast.step()) __builtin_trap();
    renderer.draw(store);
    if (fast.randomState() != random.state()) __builtin_trap();
    std::size_t i = 0;
    for (const petri::Place& p : store.places())
      if (fast.tokens()[i++] != p.tokens) __builtin_trap();
    i = 0;
    for (const petri::Transition& t : store.transitions())
      if (fast.delayLeft()[i++] != t.delayLeft) __builtin_trap();
  }
  return 0;
}
