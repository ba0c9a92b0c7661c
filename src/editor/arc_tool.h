#pragma once

#include <optional>
#include <string>

#include "editor/tool.h"

namespace petri {

// Draws an arc from the place or transition under the press to the element
// of the other kind under the release: a new arc of weight 1, or one more on
// the weight of the arc already there. While the button is held a rubber
// band arrow follows the pointer once it is more than 44 pixels away from
// the start element in either direction.
class ArcTool : public CanvasTool {
 public:
  using CanvasTool::CanvasTool;
  void press(int x, int y) override;
  void move(int x, int y) override;
  void release(int x, int y) override;
  void cancel() override;
  bool inGesture() const override { return dragging_; }

  bool dragging() const { return dragging_; }
  bool firstRubberBand() const { return firstRubberBand_; }
  int startX() const { return startX_; }
  int startY() const { return startY_; }
  // "in": from a place to a transition; "out": from a transition to a place.
  const std::string& direction() const { return direction_; }

  // The rubber band arrow now drawn, for a canvas drawn afresh.
  struct RubberBand {
    int startX, startY, endX, endY;
  };
  const std::optional<RubberBand>& rubberBand() const { return band_; }
  // The arc from the press point to (x, y), when both ends fit.
  bool addArcFromPlace(int x, int y);
  bool addArcFromTransition(int x, int y);

 private:
  void rubberBand(int x, int y);
  void apply(int placeIndex, int transitionIndex, bool toTransition, std::optional<int> before);
  void end();

  int startX_ = 0;
  int startY_ = 0;
  int anchorX_ = 0;  // the start element's centre
  int anchorY_ = 0;
  bool dragging_ = false;
  bool firstRubberBand_ = true;
  std::string direction_;
  std::optional<RubberBand> band_;
};

}  // namespace petri
