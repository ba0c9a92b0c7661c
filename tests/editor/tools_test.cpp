#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <tuple>

#include "editor/tool_manager.h"
#include "support/net_builder.h"
#include "support/recording_canvas.h"

namespace petri {
namespace {

using test::addPlace;
using test::addTransition;
using test::arcEnds;
using V = std::vector<std::pair<int, int>>;

// Answers the dialogs from a script and remembers what the editor asked.
class FakeHost : public EditorHost {
 public:
  CursorShape Canvas = CursorShape::Default;
  CursorShape App = CursorShape::Default;
  std::deque<std::optional<int>> tokenAnswers;
  std::deque<std::optional<PriorityDelay>> PriorityDelays;
  std::deque<std::optional<std::string>> Texts;
  std::vector<std::string> Asked;
  std::vector<std::string> Status;
  int Edits = 0;

  void setCanvasCursor(CursorShape c) override { Canvas = c; }
  void setAppCursor(CursorShape c) override { App = c; }
  std::optional<int> askTokens(int number, int tokens) override {
    Asked.push_back("P" + std::to_string(number) + "=" + std::to_string(tokens));
    return take(tokenAnswers);
  }
  std::optional<PriorityDelay> askPriorityDelay(int number, int priority, int delay) override {
    Asked.push_back("t" + std::to_string(number) + "=" + std::to_string(priority) + "/" + std::to_string(delay));
    return take(PriorityDelays);
  }
  std::optional<std::string> askLabelText(const std::string& text) override {
    Asked.push_back("label[" + text + "]");
    return take(Texts);
  }
  void showStatus(const Text& text) override { Status.push_back(text.str()); }
  void netEdited(std::unique_ptr<NetEdit>) override { ++Edits; }

 private:
  template <class T>
  static std::optional<T> take(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

class Editor : public ::testing::Test {
 protected:
  NetStore store;
  test::RecordingCanvas canvas;
  NetRenderer renderer{canvas};
  FakeHost host;
  ToolManager ed{store, renderer, host};

  void tool(int mode) { ed.activate(static_cast<petri::Tool>(mode)); }
  void click(int x, int y) {
    ed.press(true, x, y);
    ed.release(x, y);
  }
  // Press, release, double-click notification with the second press, release.
  void doubleClick(int x, int y) {
    click(x, y);
    ed.doubleClick();
    ed.press(true, x, y);
    ed.release(x, y);
  }
  int fills() const { return static_cast<int>(canvas.ofKind("fill").size()); }
};

TEST_F(Editor, PlaceModeCreatesAddsTokensAndRespectsTransitions) {
  tool(1);
  click(100, 100);
  ASSERT_EQ(test::placeNumbers(store), std::vector<int>({1}));
  click(115, 100);  // within the place: a token
  EXPECT_EQ(store.placeAtIndex(0)->tokens, 1);
  click(121, 100);  // beyond it: a new, overlapping place
  EXPECT_EQ(test::placeNumbers(store), std::vector<int>({1, 2}));
  addTransition(store, 300, 100);
  click(307, 120);  // on the transition: nothing
  EXPECT_EQ(test::placeNumbers(store).size(), 2u);
  ed.press(false, 500, 500);  // right button
  EXPECT_EQ(test::placeNumbers(store).size(), 2u);
  store.addLabel(600, 600, "label");
  click(600, 600);  // labels never prevent creation
  EXPECT_EQ(test::placeNumbers(store).size(), 3u);
  // The new place was painted with its number before it was stored.
  EXPECT_EQ(canvas.ofKind("text").front().text, "P1");
}

TEST_F(Editor, TransitionModeCreatesAndPlacesPreventIt) {
  tool(2);
  click(200, 200);
  addPlace(store, 400, 400);
  click(420, 420);
  click(200, 200);  // single press on a transition: nothing
  EXPECT_EQ(test::transitionNumbers(store), std::vector<int>({1}));
  EXPECT_TRUE(host.Asked.empty());
}

TEST_F(Editor, DoubleClickOnEmptyCanvasCreatesThenOpensDialog) {
  tool(1);
  host.tokenAnswers = {5};
  doubleClick(100, 100);
  EXPECT_EQ(host.Asked, std::vector<std::string>({"P1=0"}));
  EXPECT_EQ(store.placeAtIndex(0)->tokens, 5);
  EXPECT_FALSE(ed.doubleClickWaiting());
}

TEST_F(Editor, DoubleClickOnPlaceAddsTokenThenShowsIt) {
  addPlace(store, 100, 100, 2);
  tool(1);
  host.tokenAnswers = {std::nullopt};  // closed without OK
  doubleClick(100, 100);
  EXPECT_EQ(host.Asked, std::vector<std::string>({"P1=3"}));
  EXPECT_EQ(store.placeAtIndex(0)->tokens, 3);
}

TEST_F(Editor, UnusedDoubleClickWaitsForTheNextPlacePress) {
  addPlace(store, 100, 100);
  addTransition(store, 300, 100);
  tool(4);
  doubleClick(500, 500);  // move mode: no dialog
  EXPECT_TRUE(ed.doubleClickWaiting());
  tool(1);
  click(300, 100);  // only a transition: kept
  EXPECT_TRUE(ed.doubleClickWaiting());
  host.tokenAnswers = {0};
  click(100, 100);
  EXPECT_EQ(host.Asked, std::vector<std::string>({"P1=0"}));
  EXPECT_FALSE(ed.doubleClickWaiting());
}

TEST_F(Editor, TransitionDialogOnDoubleClick) {
  Transition* t = addTransition(store, 200, 200, 1, 2);
  tool(2);
  host.PriorityDelays = {EditorHost::PriorityDelay{4, 6}};
  doubleClick(200, 200);
  EXPECT_EQ(host.Asked, std::vector<std::string>({"t1=1/2"}));
  EXPECT_EQ(t->priority, 4);
  EXPECT_EQ(t->delay, 6);
  EXPECT_EQ(t->delayLeft, 0);
}

TEST_F(Editor, DragJumpsToPointerWithoutClamping) {
  Place* p = addPlace(store, 100, 100);
  addTransition(store, 105, 100);
  tool(4);
  ed.press(true, 110, 110);  // the place wins over the transition
  EXPECT_TRUE(ed.gestureInProgress());
  EXPECT_EQ(ed.movedPlace(), p);
  EXPECT_EQ(host.App, CursorShape::Drag);
  ed.move(300, 300);
  EXPECT_EQ(p->x, 300);
  ed.move(-50, 900);
  ed.release(-60, 950);
  EXPECT_EQ(p->x, -60);
  EXPECT_EQ(p->y, 950);
  EXPECT_FALSE(ed.gestureInProgress());
  EXPECT_EQ(host.App, CursorShape::Default);
  ed.press(true, 700, 600);  // nothing there
  EXPECT_FALSE(ed.gestureInProgress());
}

TEST_F(Editor, LabelIsMovedOnlyWhereNoElementIsHit) {
  store.addLabel(100, 100, "label");
  addPlace(store, 400, 400);
  tool(4);
  ed.press(true, 105, 103);
  EXPECT_EQ(ed.movedLabel(), store.labelAtIndex(0));
  EXPECT_EQ(ed.movedPlace(), nullptr);
  ed.release(200, 210);
  EXPECT_EQ(store.labelAtIndex(0)->x, 200);
}

TEST_F(Editor, DeleteOnePressAtATime) {
  addPlace(store, 100, 100);
  store.addLabel(100, 100, "x");
  tool(5);
  const int before = fills();
  click(100, 100);
  EXPECT_EQ(countNet(store).Places, 0);
  EXPECT_EQ(countNet(store).Labels, 1);
  EXPECT_EQ(fills(), before + 1);  // wiped and redrawn
  click(100, 100);
  EXPECT_EQ(countNet(store).Labels, 0);
  click(100, 100);  // nothing left: no redraw
  EXPECT_EQ(fills(), before + 2);
}

TEST_F(Editor, LabelCreateEditCancelAndEmpty) {
  tool(6);
  host.Texts = {std::string("Вход")};
  click(50, 50);
  ASSERT_EQ(countNet(store).Labels, 1);
  EXPECT_EQ(store.labelAtIndex(0)->text, "Вход");
  host.Texts = {std::string("")};
  click(300, 300);  // empty text creates nothing
  host.Texts = {std::nullopt};
  click(400, 300);  // cancel creates nothing
  EXPECT_EQ(countNet(store).Labels, 1);
  host.Texts = {std::nullopt};
  click(52, 52);  // cancel on a label keeps it
  EXPECT_EQ(store.labelAtIndex(0)->text, "Вход");
  host.Texts = {std::string("")};
  click(52, 52);  // OK with an empty text keeps an empty label
  EXPECT_EQ(countNet(store).Labels, 1);
  EXPECT_EQ(store.labelAtIndex(0)->text, "");
  addPlace(store, 500, 500);
  click(500, 500);  // on a place: nothing asked
  EXPECT_EQ(host.Asked, std::vector<std::string>({"label[]", "label[]", "label[]", "label[Вход]", "label[Вход]"}));
}

TEST_F(Editor, NumberingStopsAtTheFileLimit) {
  store.placeCount = 1000;
  store.transitionCount = 1000;
  tool(1);
  click(100, 100);
  tool(2);
  click(300, 100);
  EXPECT_EQ(countNet(store).Places, 0);
  EXPECT_EQ(countNet(store).Transitions, 0);
  EXPECT_EQ(host.Status.size(), 2u);
  EXPECT_EQ(store.placeCount, 1000);
}

TEST_F(Editor, ToolButtonsSetModeAndCursors) {
  ed.toolButtonClick(petri::Tool::Delete, true);
  EXPECT_EQ(static_cast<int>(ed.activeTool()), 5);
  EXPECT_EQ(host.Canvas, CursorShape::PointingHand);
  host.App = CursorShape::Drag;
  ed.toolButtonClick(petri::Tool::Move, false);
  EXPECT_EQ(static_cast<int>(ed.activeTool()), 0);
  EXPECT_EQ(host.Canvas, CursorShape::Default);
  EXPECT_EQ(host.App, CursorShape::Default);
}

// ---- arcs ----

struct RubberCase {
  int px, py;
  bool drawn;
  int sx, sy, ex, ey;
};

class RubberBand : public Editor, public ::testing::WithParamInterface<RubberCase> {};

TEST_P(RubberBand, ArrowFromAnchorTowardsPointer) {
  const RubberCase c = GetParam();
  addPlace(store, 100, 100);
  tool(3);
  ed.press(true, 100, 100);
  canvas.Ops.clear();
  ed.move(c.px, c.py);
  const auto lines = canvas.ofKind("line");
  if (!c.drawn) {
    EXPECT_TRUE(canvas.Ops.empty());
    return;
  }
  EXPECT_TRUE(canvas.ofKind("fill").empty());  // the first arrow wipes nothing
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ((std::vector<int>{lines[0].X1, lines[0].Y1, lines[0].X2, lines[0].Y2}),
            (std::vector<int>{c.sx, c.sy, c.ex, c.ey}));
  EXPECT_TRUE(canvas.ofKind("text").empty());
}

INSTANTIATE_TEST_SUITE_P(Arc, RubberBand,
                         ::testing::Values(RubberCase{200, 100, true, 124, 100, 192, 100},
                                           RubberCase{130, 160, true, 111, 121, 126, 153},
                                           RubberCase{145, 100, true, 124, 100, 137, 100},
                                           RubberCase{144, 100, false, 0, 0, 0, 0},
                                           RubberCase{144, 144, false, 0, 0, 0, 0}));

TEST_F(Editor, RubberBandHeadsAndLaterArrowsRedraw) {
  addPlace(store, 100, 100);
  tool(3);
  ed.press(true, 100, 100);
  ed.move(200, 100);
  const auto first = canvas.ofKind("line");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ((std::vector<int>{first[1].X2, first[1].Y2, first[2].X2, first[2].Y2}),
            (std::vector<int>{178, 104, 178, 96}));
  canvas.Ops.clear();
  ed.move(100, 130);  // back inside the square: the arrow stays
  EXPECT_TRUE(canvas.Ops.empty());
  ed.move(210, 100);
  ASSERT_FALSE(canvas.Ops.empty());
  EXPECT_EQ(canvas.Ops.front().Kind, "fill");
}

TEST_F(Editor, ArcGestureAddsArcsAndRaisesWeights) {
  Place* p = addPlace(store, 100, 100);
  Transition* t = addTransition(store, 200, 100);
  tool(3);
  const auto drag = [this](int x1, int y1, int x2, int y2) {
    ed.press(true, x1, y1);
    ed.move(x2, y2);
    ed.release(x2, y2);
  };
  drag(100, 100, 200, 100);
  EXPECT_EQ(arcEnds(p->outArcs), V({{1, 1}}));
  EXPECT_EQ(arcEnds(t->inArcs), V({{1, 1}}));
  drag(105, 95, 203, 110);
  EXPECT_EQ(arcEnds(p->outArcs), V({{1, 2}}));
  EXPECT_EQ(arcEnds(t->inArcs), V({{1, 2}}));
  drag(200, 100, 100, 100);  // back: a separate arc
  EXPECT_EQ(arcEnds(t->outArcs), V({{1, 1}}));
  EXPECT_EQ(arcEnds(p->outArcs), V({{1, 2}}));
  EXPECT_FALSE(ed.arcTool().dragging());
  EXPECT_TRUE(ed.arcTool().firstRubberBand());
  EXPECT_EQ(ed.arcTool().startX(), 0);
}

TEST_F(Editor, ForbiddenArcGesturesChangeNothing) {
  Place* p = addPlace(store, 100, 100);
  addPlace(store, 100, 300);
  Transition* t = addTransition(store, 300, 100);
  addTransition(store, 300, 300);
  store.addLabel(500, 500, "c");
  tool(3);
  const auto drag = [this](int x1, int y1, int x2, int y2) {
    ed.press(true, x1, y1);
    ed.move(x2, y2);
    ed.release(x2, y2);
  };
  drag(100, 100, 100, 300);  // place to place
  drag(100, 100, 500, 500);  // place to label
  drag(100, 100, 300, 200);  // place to empty canvas
  drag(300, 100, 300, 300);  // transition to transition
  drag(600, 600, 300, 100);  // from empty canvas
  drag(100, 100, 100, 100);  // onto itself
  EXPECT_EQ(countNet(store).Arcs, 0);
  EXPECT_EQ(p->outArcs, nullptr);
  EXPECT_EQ(t->inArcs, nullptr);
  EXPECT_EQ(host.Edits, 0);
}

TEST_F(Editor, ArcFromOverlapStartsAtPlaceAndShortReleaseStillAdds) {
  Place* p = addPlace(store, 100, 100);
  addTransition(store, 105, 100);
  Transition* far = addTransition(store, 130, 100);
  tool(3);
  ed.press(true, 103, 100);
  EXPECT_EQ(ed.arcTool().direction(), "in");
  canvas.Ops.clear();
  ed.move(130, 100);  // within 44: no rubber band
  EXPECT_TRUE(canvas.Ops.empty());
  ed.release(130, 100);
  EXPECT_EQ(arcEnds(p->outArcs), V({{far->number, 1}}));
}

TEST_F(Editor, RaisingOneOfTwoArcsAtSameHeight) {
  Place* p = addPlace(store, 100, 100);
  addTransition(store, 200, 100);
  addTransition(store, 300, 100);
  tool(3);
  for (int x : {200, 300, 300}) {
    ed.press(true, 100, 100);
    ed.release(x, 100);
  }
  EXPECT_EQ(arcEnds(p->outArcs), V({{2, 2}, {1, 1}}));
  ed.press(true, 100, 100);
  ed.release(250, 100);  // empty canvas between them
  EXPECT_EQ(arcEnds(p->outArcs), V({{2, 2}, {1, 1}}));
}

TEST_F(Editor, ClearResetsToolAndMoveButLeavesArcAndDoubleClickState) {
  tool(4);
  addPlace(store, 100, 100);
  ed.press(true, 100, 100);
  ed.doubleClick();
  ed.resetForClear();
  EXPECT_EQ(static_cast<int>(ed.activeTool()), 0);
  EXPECT_FALSE(ed.gestureInProgress());
  EXPECT_EQ(ed.movedPlace(), nullptr);
  EXPECT_TRUE(ed.doubleClickWaiting());
  EXPECT_EQ(host.App, CursorShape::Default);
}

// ---- gestures that end without their release ----

// A popup took the mouse mid-drag, so the release never came; the user then
// chose the delete tool and clicked the dragged place. The tool change ends
// the drag: the place goes back to where it stood, and the later release
// reaches nothing that was deleted.
TEST_F(Editor, ToolChangeEndsADragWhoseReleaseNeverCame) {
  Place* p = addPlace(store, 100, 100);
  addPlace(store, 300, 300);
  tool(4);
  ed.press(true, 100, 100);
  ed.move(150, 160);
  ASSERT_EQ(p->x, 150);
  ed.toolButtonClick(petri::Tool::Delete, true);
  EXPECT_FALSE(ed.gestureInProgress());
  EXPECT_EQ(ed.movedPlace(), nullptr);
  EXPECT_EQ(p->x, 100);
  EXPECT_EQ(p->y, 100);
  EXPECT_EQ(host.Edits, 0);
  EXPECT_EQ(host.App, CursorShape::Default);
  click(100, 100);  // deletes P1
  ed.move(400, 400);
  ed.release(400, 400);
  EXPECT_EQ(test::placeNumbers(store), std::vector<int>({2}));
  EXPECT_EQ(store.placeAtIndex(0)->x, 300);
  EXPECT_EQ(store.placeAtIndex(0)->y, 300);
  EXPECT_EQ(host.Edits, 1);
}

// Cancelling an arc gesture takes its rubber band off the picture and adds
// no arc.
TEST_F(Editor, CancelledArcGestureLeavesNoArcAndNoRubberBand) {
  addPlace(store, 100, 100);
  addTransition(store, 300, 100);
  tool(3);
  ed.press(true, 100, 100);
  ed.move(250, 100);
  canvas.Ops.clear();
  ed.cancelGesture();
  EXPECT_FALSE(ed.gestureInProgress());
  ASSERT_FALSE(canvas.Ops.empty());
  EXPECT_EQ(canvas.Ops.front().Kind, "fill");  // drawn afresh without the band
  ed.release(300, 100);
  EXPECT_EQ(countNet(store).Arcs, 0);
  EXPECT_EQ(host.Edits, 0);
}

// ---- whatever ends a gesture, the gesture leaves nothing behind ----

struct Interruption {
  const char* name;
  std::function<void(ToolManager&, NetStore&)> interrupt;
  bool netChanged;  // the interruption itself changes the net's elements
};

struct GestureCase {
  const char* name;
  int tool;
  int pressX, pressY;
};

class Interrupted : public Editor, public ::testing::WithParamInterface<std::tuple<GestureCase, Interruption>> {};

// P1 is dragged or an arc is drawn from it towards t1; something ends the
// gesture before the release, which then comes over t1.
TEST_P(Interrupted, GestureEndsWithoutAnEdit) {
  const auto& [gesture, interruption] = GetParam();
  addPlace(store, 100, 100);
  addPlace(store, 400, 100);
  addTransition(store, 300, 100);
  const NetSnapshot before = store.snapshot();
  tool(gesture.tool);
  ed.press(true, gesture.pressX, gesture.pressY);
  ed.move(250, 180);
  ASSERT_TRUE(ed.gestureInProgress());
  interruption.interrupt(ed, store);
  ed.move(300, 100);
  EXPECT_FALSE(ed.gestureInProgress());
  EXPECT_EQ(ed.movedPlace(), nullptr);
  ed.release(300, 100);
  EXPECT_EQ(host.Edits, 0);
  EXPECT_EQ(host.App, CursorShape::Default);
  EXPECT_EQ(countNet(store).Arcs, 0);
  if (!interruption.netChanged) {
    EXPECT_TRUE(store.snapshot() == before);  // a dragged place is back where it stood
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, Interrupted,
    ::testing::
        Combine(::testing::Values(GestureCase{"Drag", 4, 100, 100}, GestureCase{"Arc", 3, 100, 100}),
                ::testing::Values(
                    Interruption{"ToolChange",
                                 [](ToolManager& m, NetStore&) { m.toolButtonClick(petri::Tool::Place, true); }, false},
                    Interruption{"SameToolAgain",
                                 [](ToolManager& m, NetStore&) { m.toolButtonClick(m.activeTool(), false); }, false},
                    Interruption{"GrabOrFocusLost", [](ToolManager& m, NetStore&) { m.cancelGesture(); }, false},
                    Interruption{"Clear", [](ToolManager& m, NetStore&) { m.resetForClear(); }, false},
                    // An undo took the newest element away: positions may name other
                    // elements now.
                    Interruption{"ElementRemoved",
                                 [](ToolManager&, NetStore& s) { s.takeElement(ElementKind::Place, 1); }, true},
                    Interruption{
                        "NetReplaced",
                        [](ToolManager&, NetStore& s) {
                          NetStore other;
                          test::buildExampleNet(other);
                          s.restore(other.snapshot());
                          s.clearAllArcs();
                        },
                        true})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

}  // namespace
}  // namespace petri
