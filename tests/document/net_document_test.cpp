#include "document/net_document.h"

#include <gtest/gtest.h>

#include "support/net_builder.h"

namespace petri {
namespace {

// Two tokens run round P1 -> (t1 or t2) -> (P2 or P3) -> (t3 or t4) -> P1;
// t2 counts down 2 steps. Which transition takes a token is drawn at random.
void buildChoices(NetStore& s) {
  for (int i = 0; i < 3; ++i) test::addPlace(s, 100 + 100 * i, 100, i == 0 ? 2 : 0);
  test::addTransition(s, 150, 50);
  test::addTransition(s, 150, 150, 0, 2);
  test::addTransition(s, 250, 50);
  test::addTransition(s, 250, 150);
  s.addInputArc(1, 1, 1);
  s.addInputArc(1, 2, 1);
  s.addOutputArc(2, 1, 1);
  s.addOutputArc(3, 2, 1);
  s.addInputArc(2, 3, 1);
  s.addInputArc(3, 4, 1);
  s.addOutputArc(1, 3, 1);
  s.addOutputArc(1, 4, 1);
}

struct After {
  NetSnapshot net;
  int steps;
  std::uint32_t random;
  bool operator==(const After&) const = default;
};

After seen(NetDocument& d) { return {d.store().snapshot(), d.stepCount(), d.random().state()}; }

class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    buildChoices(doc.store());
    buildChoices(reference.store());
  }
  NetDocument doc;
  NetDocument reference;  // the same net stepped without undo
};

// Undo of a step puts back tokens, countdowns, the time and the generator;
// redo brings back the recorded result; stepping on after them draws what
// the same number of plain steps draws.
TEST_F(Document, StepsUndoneAndRedoneReplayTheSameDraws) {
  std::vector<After> plain{seen(reference)};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(reference.step());
    plain.push_back(seen(reference));
  }
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(doc.step());
  EXPECT_EQ(seen(doc), plain[4]);
  doc.undoStack().undo();
  doc.undoStack().undo();
  EXPECT_EQ(seen(doc), plain[2]);
  doc.undoStack().redo();
  EXPECT_EQ(seen(doc), plain[3]);
  ASSERT_TRUE(doc.step());  // drops the step that could have been redone, draws it again
  EXPECT_EQ(seen(doc), plain[4]);
  ASSERT_TRUE(doc.step());
  ASSERT_TRUE(doc.step());
  EXPECT_EQ(seen(doc), plain[6]);
  EXPECT_EQ(doc.undoStack().count(), 6);
  // The draws did matter: the runs took different ways.
  EXPECT_NE(plain[2].net, plain[4].net);
}

TEST_F(Document, TimedRunIsOneCommandUndoneAndRedoneWhole) {
  const After start = seen(doc);
  doc.beginRun();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(doc.runStep());
  EXPECT_TRUE(doc.isModified());  // before the run is on the stack
  doc.endRun();
  EXPECT_EQ(doc.undoStack().count(), 1);
  const After end = seen(doc);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(reference.step());
  EXPECT_EQ(end, seen(reference));
  doc.undoStack().undo();
  EXPECT_EQ(seen(doc), start);
  EXPECT_FALSE(doc.isModified());
  doc.undoStack().redo();
  EXPECT_EQ(seen(doc), end);
  EXPECT_TRUE(doc.isModified());
}

// An edit made while the timer runs goes between two parts of the run, so
// that each command finds the net as it left it.
TEST_F(Document, EditDuringARunSplitsIt) {
  const After start = seen(doc);
  doc.beginRun();
  ASSERT_TRUE(doc.runStep());
  ASSERT_TRUE(doc.runStep());
  Place* p3 = doc.store().placeByNumber(3);
  const Place before = *p3;
  p3->tokens += 5;
  doc.pushEdit(placeChanged(doc.store(), 2, before, Text::verbatim("фишки P3")));
  ASSERT_TRUE(doc.runStep());
  doc.endRun();
  ASSERT_EQ(doc.undoStack().count(), 3);
  EXPECT_EQ(doc.undoStack().text(0).toStdString(), "выполнение по таймеру, шагов: 2");
  EXPECT_EQ(doc.undoStack().text(1).toStdString(), "фишки P3");
  EXPECT_EQ(doc.undoStack().text(2).toStdString(), "выполнение по таймеру, шагов: 1");
  const After end = seen(doc);
  for (int i = 0; i < 3; ++i) doc.undoStack().undo();
  EXPECT_EQ(seen(doc), start);
  for (int i = 0; i < 3; ++i) doc.undoStack().redo();
  EXPECT_EQ(seen(doc), end);
}

TEST_F(Document, NothingPermittedIsNoCommand) {
  NetDocument empty;
  test::addPlace(empty.store(), 10, 10, 1);
  EXPECT_FALSE(empty.step());
  EXPECT_EQ(empty.undoStack().count(), 0);
  EXPECT_EQ(empty.stepCount(), 0);
  EXPECT_FALSE(empty.isModified());
}

// "Changed" is the stack away from every index where the net was the
// content of the present file.
TEST_F(Document, ChangedFollowsTheCleanIndicesOfTheFile) {
  const auto edit = [this] {
    Place* p = doc.store().placeByNumber(1);
    const Place before = *p;
    ++p->tokens;
    doc.pushEdit(placeChanged(doc.store(), 0, before, Text::verbatim("фишка в P1")));
  };
  const auto open = [this](const QString& path) {
    doc.changeWholeNet([] { return QStringLiteral("открытие"); },
                       [this, path] {
                         doc.setFile({path, FileFormat::NetText, path});
                       });
    doc.markUnchanged();
  };
  open(QStringLiteral("a.txt"));
  EXPECT_FALSE(doc.isModified());
  edit();
  EXPECT_TRUE(doc.isModified());
  doc.undoStack().undo();
  EXPECT_FALSE(doc.isModified());  // back at the file's net
  edit();
  open(QStringLiteral("b.txt"));
  doc.undoStack().undo();  // a.txt's net with one edit
  EXPECT_TRUE(doc.isModified());
  doc.undoStack().undo();
  EXPECT_FALSE(doc.isModified());  // a.txt's net as read
  doc.undoStack().redo();
  doc.undoStack().redo();
  EXPECT_FALSE(doc.isModified());  // b.txt's net as read
  EXPECT_EQ(doc.file().path, QStringLiteral("b.txt"));
  // Saving a.txt's net anew as b.txt: the earlier b.txt net is not the file's
  // content any more.
  doc.undoStack().undo();
  doc.setFile({QStringLiteral("b.txt"), FileFormat::NetText, QStringLiteral("b.txt")});
  doc.markUnchanged();
  doc.undoStack().redo();
  EXPECT_TRUE(doc.isModified());
}

}  // namespace
}  // namespace petri
