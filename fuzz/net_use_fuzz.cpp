// What a user does with a net just read: draw it, click on it, step it. Any
// net the reader accepts must survive all of it without undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/net_file.h"
#include "render/net_renderer.h"
#include "sim/firing.h"

namespace {

class NullCanvas : public petri::Canvas {
 public:
  int Width() const override { return 1200; }
  int Height() const override { return 700; }
  void Ellipse(int, int, int, int) override {}
  void RoundRect(int, int, int, int, int, int) override {}
  void Line(int, int, int, int) override {}
  void TextOut(int, int, const std::string&) override {}
  void FillAll() override {}
  int TextWidth(const std::string& t) override { return 6 * static_cast<int>(t.size()); }
  int TextHeight(const std::string&) override { return 13; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petri::NetStore store;
  if (!petri::ParseNet(std::string_view(reinterpret_cast<const char*>(data), size), store).Ok) return 0;
  NullCanvas canvas;
  petri::NetRenderer renderer(canvas);
  renderer.Draw(store);
  const petri::TextMeasure measure = [&renderer](const std::string& t) { return renderer.MeasureLabel(t); };
  constexpr int kLow = -2147483647 - 1;
  constexpr int kHigh = 2147483647;
  for (int x : {0, 100, 1199, kLow, kHigh}) {
    const int y = x == kLow ? kHigh : (x == kHigh ? kLow : 700 - x);
    bool found = false;
    store.Find_Pozicia(x, y, found);
    store.Find_Perehod(y, x, found);
    store.Find_Comment(x, x, found, measure);
  }
  petri::RandomSource random;
  petri::Simulator sim(store, random);
  for (int step = 0; step < 16; ++step) sim.Run(&renderer);
  return 0;
}
