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

// One paint of a 1000 x 600 window onto the canvas, as the zoomed view
// paints it: the window's part of the net drawn afresh at the scale (the
// first argument, in per cent) from the middle of the picture. At 100 % the
// view copies the picture instead, which is the last row.
void BM_ZoomedPaint(benchmark::State& state) {
  NetStore s;
  bench::BuildDrawingNet(s, 200, 200, static_cast<int>(state.range(1)));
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
    ->Args({25, 2000})
    ->Args({50, 2000})
    ->Args({200, 2000})
    ->Args({400, 2000})
    ->Args({100, 2000})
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
