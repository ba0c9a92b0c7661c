#include "render/raster_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace petri {

bool clipSegment(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX, double hiY) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double sx = x1;
  const double sy = y1;
  x1 = sx + t0 * dx;
  y1 = sy + t0 * dy;
  x2 = sx + t1 * dx;
  y2 = sy + t1 * dy;
  return true;
}

namespace {

constexpr int kFar = 1 << 14;
bool near(int v) { return v > -kFar && v < kFar; }

template <bool kCheck>
void walk(std::uint32_t* pixels, int width, int height, int stride, int x1, int y1, int x2, int y2,
          std::uint32_t color) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const long stepY = static_cast<long>(sy) * stride;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  // Without the test every pixel is inside, and so is the walking pointer.
  std::uint32_t* p = kCheck ? nullptr : pixels + static_cast<long>(y1) * stride + x1;
  if constexpr (!kCheck) {
    // The same walk with the major axis stepping on every pixel (it always
    // does), so that only the minor step is a choice: half the tests.
    if (dx >= -dy) {
      for (int n = dx; n > 0; --n) {
        *p = color;
        const int e2 = 2 * err;
        err += dy;
        p += sx;
        if (e2 <= dx) {
          err += dx;
          p += stepY;
        }
      }
    } else {
      for (int n = -dy; n > 0; --n) {
        *p = color;
        const int e2 = 2 * err;
        err += dx;
        p += stepY;
        if (e2 >= dy) {
          err += dy;
          p += sx;
        }
      }
    }
    return;
  }
  for (int n = std::max(dx, -dy); n > 0; --n) {
    if constexpr (kCheck) {
      if (static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
          static_cast<unsigned>(y) < static_cast<unsigned>(height))
        pixels[static_cast<long>(y) * stride + x] = color;
    } else {
      *p = color;
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
      if constexpr (!kCheck) p += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
      if constexpr (!kCheck) p += stepY;
    }
  }
}

}  // namespace

void drawRasterLine(std::uint32_t* pixels, int width, int height, int stridePixels, int x1, int y1, int x2, int y2,
                    std::uint32_t color) {
  if (!near(x1) || !near(y1) || !near(x2) || !near(y2)) {
    // Walking a line of two billion pixels would hang; cut it to the picture
    // (with a pixel to spare) first.
    double a = x1, b = y1, c = x2, d = y2;
    if (!clipSegment(a, b, c, d, -2.0, -2.0, width + 1.0, height + 1.0)) return;
    x1 = static_cast<int>(std::lround(a));
    y1 = static_cast<int>(std::lround(b));
    x2 = static_cast<int>(std::lround(c));
    y2 = static_cast<int>(std::lround(d));
  }
  const bool inside =
      x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0 && x1 < width && x2 < width && y1 < height && y2 < height;
  // A line between two points of the picture stays in it: no pixel test.
  if (inside)
    walk<false>(pixels, width, height, stridePixels, x1, y1, x2, y2, color);
  else
    walk<true>(pixels, width, height, stridePixels, x1, y1, x2, y2, color);
}

}  // namespace petri
