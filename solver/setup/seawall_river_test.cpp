/*
 * Tests SEAWALL_SETUP and RIVER_SETUP on one 10 x 8 layer built by the SetupTest fixture through
 * ALLOC_LAYERS and INIT_VALUES. The tests cover the shift by the layer's start cell, dropping by
 * range and direction, extreme grid numbers, the crest raise gated by NFAULT, INIT_INDEX and
 * GROUND_CHANGE, and the river range.
 */
#include "solver/setup/seawall_river.h"

#include <gtest/gtest.h>

#include <utility>

#include "solver/setup/init_arrays.h"
#include "solver/setup/setup_test_support.h"

namespace tidemill {
namespace {

class SeawallRiverTest : public testing::SetupTest {
 protected:
  // One layer of 10 x 8 cells cut from file column ims, row jms.
  LAYER& Make(int ims = 1, int jms = 1) {
    LAYER& l = LAYERS(1);
    l.IMAX = 10;
    l.JMAX = 8;
    l.IMS = ims;
    l.JMS = jms;
    l.NONLINEAR = 1;
    ALLOC_LAYERS(LAYERS, 1);
    INIT_VALUES(LAYERS, 1);
    return l;
  }
  int AddWall(int x, int y, int dir, float height) {
    LAYER& l = LAYERS(1);
    // Entries are numbered from 1; the pre-increment makes NSEAWALL both the new index and the
    // count.
    const int n = ++l.NSEAWALL;
    l.SEAWALL.X(n) = x;
    l.SEAWALL.Y(n) = y;
    l.SEAWALL.DIR(n) = dir;
    l.SEAWALL.HEIGHT(n) = height;
    return n;
  }
  bool Dropped(int n) {
    const SeawallTable& sw = LAYERS(1).SEAWALL;
    // All four marks are checked because a dropped entry has X, Y and DIR set to 0 and HEIGHT set
    // to -999.0.
    return sw.X(n) == 0 && sw.Y(n) == 0 && sw.DIR(n) == 0 && sw.HEIGHT(n) == -999.0f;
  }
  LayerArray LAYERS;
};

TEST_F(SeawallRiverTest, EntriesAreShiftedAndCheckedAgainstTheirDirection) {
  struct Case {
    int x, y, dir;
    bool kept;
  } cases[] = {
      {0, 5, 1, true},   {5, 0, 1, false}, {0, 5, 2, false}, {5, 0, 2, true},
      {10, 8, 1, true},  {11, 4, 1, false}, {4, 9, 2, false}, {-1, 4, 2, false},
      {3, 3, 3, true},
  };
  Make();
  for (const Case& c : cases) AddWall(c.x, c.y, c.dir, 2.0f);
  SEAWALL_SETUP(LAYERS, 1, 0);
  for (int n = 1; n <= LAYERS(1).NSEAWALL; ++n) {
    const Case& c = cases[n - 1];
    EXPECT_EQ(!Dropped(n), c.kept) << "wall " << c.x << "," << c.y << " dir " << c.dir;
    if (c.kept) {
      EXPECT_EQ(LAYERS(1).SEAWALL.X(n), c.x);
      EXPECT_EQ(LAYERS(1).SEAWALL.HEIGHT(n), 2.0f);
    }
  }
  EXPECT_EQ(LAYERS(1).NSEAWALL, 9);  // dropped entries stay in place
}

TEST_F(SeawallRiverTest, LayerStartingAtColumnElevenMovesItsWalls) {
  Make(11, 1);
  // The shifted column is 15 - 11 + 1 = 5.
  AddWall(15, 4, 1, 1.0f);
  SEAWALL_SETUP(LAYERS, 1, 0);
  EXPECT_EQ(LAYERS(1).SEAWALL.X(1), 5);
  EXPECT_EQ(LAYERS(1).SEAWALL.Y(1), 4);
}

// Grid numbers at the ends of the integer range are moved in wide
// integers: such walls lie outside the layer and are dropped.
TEST_F(SeawallRiverTest, WallsAtTheEndsOfTheIntegerRangeAreDropped) {
  // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
  // In 64 bits, kMin - 11 + 1 is below 0 and 2147483647 - 11 + 1 is above IMAX, so both are
  // dropped.
  constexpr int kMin = -2147483647 - 1;
  Make(11, 3);
  const int kept = AddWall(15, 4, 1, 1.0f);
  for (const auto& [x, y] : {std::pair{kMin, 4}, std::pair{15, kMin}, std::pair{-2147483647, 4},
                             std::pair{2147483647, 4}, std::pair{15, 2147483647}})
    AddWall(x, y, 1, 1.0f);
  SEAWALL_SETUP(LAYERS, 1, 0);
  EXPECT_EQ(LAYERS(1).SEAWALL.X(kept), 5);
  EXPECT_EQ(LAYERS(1).SEAWALL.Y(kept), 2);
  for (int n = kept + 1; n <= LAYERS(1).NSEAWALL; ++n) EXPECT_TRUE(Dropped(n)) << n;
}

TEST_F(SeawallRiverTest, CrestsRiseWithTheGroundWhereTheDeformationApplies) {
  struct Case {
    const char* what;
    int groundChange, nfault, initIndex;
    float expected;
  } cases[] = {
      {"no faults, no read data", 0, 0, 1, 1.0f},
      {"Gaussian run", 0, 0, 3, 1.0f},
      {"fault run, everywhere", 0, 1, 1, 1.0f + 0.5f * (0.4f + 0.2f)},
      {"read data, sea only, wall between land cells", 1, 0, 2, 1.0f},
      {"read data, land only", 2, 0, 2, 1.0f + 0.5f * (0.4f + 0.2f)},
  };
  for (const Case& c : cases) {
    LAYER& l = Make();
    l.GROUND_CHANGE = c.groundChange;
    l.MASK_LIN.fill(0);  // all land
    l.Z(4, 3) = 0.4f;
    l.Z(5, 3) = 0.2f;
    l.Z(4, 4) = 0.2f;
    const int wall = AddWall(4, 3, 1, 1.0f);
    const int north = AddWall(4, 3, 2, 1.0f);
    const int edge = AddWall(10, 3, 1, 1.0f);
    const int odd = AddWall(4, 3, 3, 1.0f);
    RUN_PARAMS.NFAULT = c.nfault;
    SEAWALL_SETUP(LAYERS, 1, c.initIndex);
    EXPECT_FLOAT_EQ(l.SEAWALL.HEIGHT(wall), c.expected) << c.what;
    EXPECT_FLOAT_EQ(l.SEAWALL.HEIGHT(north), c.expected) << c.what;
    EXPECT_EQ(l.SEAWALL.HEIGHT(edge), 1.0f) << c.what;  // X = IMAX: never raised
    EXPECT_EQ(l.SEAWALL.HEIGHT(odd), 1.0f) << c.what;   // direction 3: never raised
    l.NSEAWALL = 0;
    // Each case starts from a fresh layer array; Make fetches the layer reference again at the
    // next pass.
    LAYERS = LayerArray();
  }
}

TEST_F(SeawallRiverTest, RiversOutsideTheInflowRangeAreDropped) {
  // Shift with start (3, 2): (3, 2) becomes (1, 1) and (12, 9) becomes (10, 8). (2, 4) gives X = 0
  // and (5, 1) gives Y = 0, so both are dropped. QX stays 0.25 either way.
  LAYER& l = Make(3, 2);
  struct Case {
    int x, y;
    int ex, ey;
  } cases[] = {{3, 2, 1, 1}, {12, 9, 10, 8}, {1, 4, -99, -99}, {13, 4, -99, -99},
               {2, 4, -99, -99}, {5, 1, -99, -99},
               // Grid numbers at the ends of the integer range, moved in
               // wide integers.
               {-2147483647 - 1, 4, -99, -99}, {5, -2147483647 - 1, -99, -99},
               {-2147483647, 4, -99, -99}, {2147483647, 4, -99, -99}};
  for (const Case& c : cases) {
    const int n = ++l.NRIVER;
    l.RIVER.X(n) = c.x;
    l.RIVER.Y(n) = c.y;
    l.RIVER.QX(n) = 0.25f;
  }
  RIVER_SETUP(LAYERS, 1);
  for (int n = 1; n <= l.NRIVER; ++n) {
    EXPECT_EQ(l.RIVER.X(n), cases[n - 1].ex) << n;
    EXPECT_EQ(l.RIVER.Y(n), cases[n - 1].ey) << n;
    EXPECT_EQ(l.RIVER.QX(n), 0.25f);
  }
}

}  // namespace
}  // namespace tidemill
