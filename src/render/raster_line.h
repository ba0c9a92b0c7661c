#pragma once

#include <cstdint>

namespace petri {

// A one-pixel line on 32-bit pixels, from (x1, y1) up to but not including
// (x2, y2), as the classic LineTo draws: each step moves to the 8-neighbour
// nearest the ideal line. Pixels outside the picture are skipped; a line
// with endpoints far outside is cut to the picture first.
// Cuts the segment to the box [lo, hi] in both axes (Liang-Barsky); false
// when nothing of it is inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX, double hiY);

void drawRasterLine(std::uint32_t* pixels, int width, int height, int stridePixels, int x1, int y1, int x2, int y2,
                    std::uint32_t color);

}  // namespace petri
