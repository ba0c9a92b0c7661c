#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "app/app_windows.h"
#include "app/zoom_controller.h"
#include "editor/selection.h"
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

// One move of the selection rectangle with the button held, on the window's
// canvas at 200 % (a 1000 x 640 window), the net of places and transitions
// of the second argument and arcs of the third: the mouse event and the
// repaint it asks for. The first argument 0 paints as the window does, the
// rectangle over the kept drawing of the net; 1 draws the net afresh first,
// as every such move did when the rectangle was part of the scaled drawing.
void BM_ZoomedRubberBandMove(benchmark::State& state) {
  AppWindows w = createAppWindows();
  MainWindow& form = *w.mainWindow;
  form.resize(1000, 640);
  form.show();
  NetStore& s = form.store();
  bench::BuildDrawingNet(s, static_cast<int>(state.range(1)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
  form.document().notifyChanged();
  form.zoom->stepAction(2.0)->trigger();
  form.canvasScroll->horizontalScrollBar()->setValue(400);
  form.canvasScroll->verticalScrollBar()->setValue(300);
  QApplication::processEvents();
  CanvasView& view = *form.canvas;
  // A press on empty canvas near the viewport's top-left corner.
  const QPoint corner = view.mapFrom(form.canvasScroll->viewport(), QPoint(0, 0));
  QPoint start;
  for (int d = 10; d < 600 && start.isNull(); d += 7) {
    const QPoint at = corner + QPoint(d, d);
    const QPoint net = view.netPixel(at);
    if (!elementAt(s, net.x(), net.y(), form.renderer().labelMeasure())) start = at;
  }
  if (start.isNull()) {
    state.SkipWithError("no empty spot to start the rectangle");
    return;
  }
  const auto send = [&view](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  view.repaint();
  int k = 0;
  for (auto _ : state) {
    const QPointF to = corner + QPointF(500 + 200 * (k & 1), 400 - 100 * (k & 1));
    ++k;
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    if (state.range(0) == 1) view.netChanged();
    view.repaint();
  }
  send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_ZoomedRubberBandMove)
    ->Args({0, 50, 500})
    ->Args({1, 50, 500})
    ->Args({0, 200, 2000})
    ->Args({1, 200, 2000})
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
