#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "export/net_picture.h"
#include "nets.h"
#include "render/net_renderer.h"
#include "render/painter_canvas.h"
#include "render/qimage_canvas.h"

namespace petri {
namespace {

// One paint of a 1000 x 600 window onto the canvas after a change, as the
// zoomed view paints it: the window's part of the net drawn afresh at the
// scale (the first argument, in per cent) around the middle of the picture;
// the net has as many places as transitions (the second) and the arcs of
// the third. At 100 % the view copies the picture instead.
void BM_ZoomedPaint(benchmark::State& state) {
  NetStore s;
  bench::BuildDrawingNet(s, static_cast<int>(state.range(1)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
  const double scale = state.range(0) / 100.0;
  QImage window(1000, 600, QImage::Format_RGB32);
  QImageCanvas picture(1200, 700);
  NetRenderer pictureRenderer(picture);
  pictureRenderer.draw(s);
  const QImage& shown = picture.Image();
  const QRectF area(0, 0, 1200, 700);
  // The window's top-left corner, in pixels of the scaled canvas.
  const QPointF corner = QPointF(600, 350) * scale - QPointF(500, 300);
  for (auto _ : state) {
    QPainter p(&window);
    if (scale == 1.0) {
      p.drawImage(QPoint(0, 0), shown, QRect(corner.toPoint(), window.size()));
    } else {
      p.setClipRect(window.rect());
      PainterCanvas c(p, area, scale, -corner);
      NetRenderer r(c);
      r.clearImage();
      r.draw(s);
    }
  }
}
BENCHMARK(BM_ZoomedPaint)
    ->Args({25, 50, 500})
    ->Args({200, 50, 500})
    ->Args({400, 50, 500})
    ->Args({100, 50, 500})
    ->Args({25, 200, 2000})
    ->Args({50, 200, 2000})
    ->Args({200, 200, 2000})
    ->Args({400, 200, 2000})
    ->Args({100, 200, 2000})
    ->Unit(benchmark::kMillisecond);

// Where the net's elements are, as the zoomed view asks after each change.
void BM_NetShownArea(benchmark::State& state) {
  NetStore s;
  bench::BuildDrawingNet(s, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), 10);
  for (auto _ : state) benchmark::DoNotOptimize(netShownArea(s, true));
}
BENCHMARK(BM_NetShownArea)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// File → "Экспорт рисунка…" to PNG at twice the size.
void BM_ExportPng200(benchmark::State& state) {
  NetStore s;
  bench::BuildDrawingNet(s, 200, 200, 2000);
  for (auto _ : state) benchmark::DoNotOptimize(pngBytes(s, true, 2.0));
}
BENCHMARK(BM_ExportPng200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace petri
