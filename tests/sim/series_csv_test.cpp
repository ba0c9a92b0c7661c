#include "sim/series_csv.h"

#include <gtest/gtest.h>

#include "sim/firing.h"
#include "support/net_builder.h"
#include "support/step_outcome.h"

namespace petri {
namespace {

using test::addPlace;
using test::addTransition;

TEST(SeriesCsv, HeadAndRowsFromTheStore) {
  NetStore s;
  addPlace(s, 100, 100, 2);
  addPlace(s, 200, 100, 0)->name = "Склад, левый";
  addTransition(s, 150, 100);
  addTransition(s, 150, 200)->name = "Выдача \"быстрая\"";
  SeriesCsv csv(s);
  csv.addRow(0, 0, s, {});
  s.placeByNumber(1)->tokens = 1;
  s.placeByNumber(2)->tokens = 1;
  csv.addRow(1, 1, s, {2});
  csv.addRow(2, 1, s, {9});  // a number without a column counts nowhere
  EXPECT_EQ(csv.text(),
            "step,time,P1,\"P2 «Склад, левый»\",t1,\"t2 «Выдача \"\"быстрая\"\"»\"\n"
            "0,0,2,0,0,0\n"
            "1,1,1,1,0,1\n"
            "2,1,1,1,0,0\n");
}

TEST(SeriesCsv, RecordsFillTheirPlacesByNumber) {
  NetStore s;
  addPlace(s, 100, 100, 5);
  addTransition(s, 150, 100);
  StepHistory h;
  h.begin(s, 0);
  addPlace(s, 200, 100, 7);  // added between steps: no cell before it
  h.record(s, 1, {1});
  EXPECT_EQ(seriesCsv(s, h),
            "step,time,P1,P2,t1\n"
            "0,0,5,,0\n"
            "1,1,5,7,1\n");
}

TEST(SeriesCsv, AgreesWithTheHistoryOfARun) {
  NetStore s;
  test::buildExampleNet(s);
  RandomSource random;
  Simulator sim(s, random);
  StepHistory h;
  SeriesCsv direct(s);
  h.begin(s, 0);
  direct.addRow(0, 0, s, {});
  test::FiredNumbers fired;
  for (int step = 1; step <= 10; ++step) {
    fired.numbers.clear();
    ASSERT_TRUE(sim.step(&fired));
    h.record(s, step, fired.numbers);
    direct.addRow(step, step, s, fired.numbers);
  }
  EXPECT_FALSE(sim.step(&fired));  // P1 is empty
  EXPECT_EQ(seriesCsv(s, h), direct.text());
  // Delay 4: the fifth step fires t1 (1 token from P1, 2 to P2), the tenth again.
  EXPECT_EQ(h.at(5).tokens, (std::vector<int>{1, 2}));
  EXPECT_EQ(h.at(10).tokens, (std::vector<int>{0, 4}));
  EXPECT_EQ(h.firings(1), 2);
}

}  // namespace
}  // namespace petri
