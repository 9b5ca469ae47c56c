/*
 * Tests two model parts. CKirimoriSystem holds per-cell mode and depth arrays: Allocate sizes
 * them, ApplyModes filters the depths, copies are deep, and Serialize writes them only from
 * version 20020121 on and refuses sizes the data cannot hold. CFreeSectionSystem holds a section
 * line that starts at kNoValue, round-trips through a 32-byte block and is reset by Clear.
 */
#include "model/free_section.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/archive.h"

namespace {

TEST(CutAndFill, AllocateAndApplyModes) {
  CKirimoriSystem k;
  k.tool = 2;
  k.Allocate(3, 2);
  EXPECT_EQ(k.modes.size(), 6u);
  EXPECT_EQ(k.tool, 2);
  k.DepthAt(2, 1) = 4.0;
  EXPECT_EQ(k.depths[5], 4.0);
  EXPECT_THROW(k.DepthAt(3, 0), std::out_of_range);

  // Mode 1 keeps only positive depths and mode 2 only negative ones; modes 0 and 7 zero the depth,
  // as the expected vector shows.
  k.modes = {1, 1, 2, 2, 0, 7};
  k.depths = {1.5, -1.5, 1.5, -1.5, 3.0, -3.0};
  k.ApplyModes();
  EXPECT_EQ(k.depths, (std::vector<double>{1.5, 0, 0, -1.5, 0, 0}));
  // A NaN depth under mode 1 is zeroed as well.
  k.depths[0] = std::numeric_limits<double>::quiet_NaN();
  k.ApplyModes();
  EXPECT_EQ(k.depths[0], 0.0);

  // The copy is deep: writing its depths leaves the original's value at -1.5.
  CKirimoriSystem copy(k);
  copy.depths[3] = 9;
  EXPECT_EQ(k.depths[3], -1.5);
  k.Clear();
  EXPECT_EQ(k.nx, 0);
  EXPECT_FALSE(k.HasArrays());
}

TEST(CutAndFill, SerializeByVersionAndSize) {
  CKirimoriSystem k;
  k.tool = 1;
  k.Allocate(2, 2);
  k.modes[1] = 2;
  k.depths[1] = -0.5;
  platform::Archive out;
  k.Serialize(out, 20020161);
  // Four header integers, four 4-byte modes and four 8-byte depths for the 2 x 2 grid.
  ASSERT_EQ(out.Bytes().size(), 16u + 16u + 32u);
  platform::Archive in(out.Bytes());
  CKirimoriSystem back;
  back.Serialize(in, 20020161);
  EXPECT_EQ(back.modes, k.modes);
  EXPECT_EQ(back.depths, k.depths);

  // Before 20020121 nothing is read or written.
  platform::Archive none;
  k.Serialize(none, 20020120);
  EXPECT_TRUE(none.Bytes().empty());
  // Reading with the old version consumes nothing, so back keeps the 2 x 2 size it loaded above.
  platform::Archive oldIn(out.Bytes());
  back.Serialize(oldIn, 20020120);
  EXPECT_EQ(oldIn.Position(), 0u);
  EXPECT_EQ(back.nx, 2);

  // nx 4, ny 0: only the four integers.
  CKirimoriSystem flat;
  flat.Allocate(4, 0);
  platform::Archive flatOut;
  flat.Serialize(flatOut, 20020161);
  EXPECT_EQ(flatOut.Bytes().size(), 16u);
  platform::Archive flatIn(flatOut.Bytes());
  CKirimoriSystem flatBack;
  flatBack.Serialize(flatIn, 20020161);
  EXPECT_EQ(flatBack.nx, 4);
  EXPECT_FALSE(flatBack.HasArrays());
}

TEST(CutAndFill, BadSizesAreRefused) {
  // Each case must raise BadFormat: a negative size, a grid far too large, and a 2 x 2 grid whose
  // data is a single trailing integer.
  for (auto [nx, ny] : {std::pair{-2, -3}, std::pair{50000, 50000}, std::pair{2, 2}}) {
    platform::Archive ar;
    ar << std::int32_t{0} << std::int32_t{0} << std::int32_t(nx) << std::int32_t(ny);
    ar << std::int32_t{1};  // far fewer bytes than the grid needs
    platform::Archive in(ar.Bytes());
    CKirimoriSystem k;
    EXPECT_THROW(k.Serialize(in, 20020161), platform::BadFormat) << nx << " x " << ny;
  }
}

TEST(FreeSection, ClearAndSerialize) {
  CFreeSectionSystem f;
  EXPECT_EQ(f.sectionLine.x, kNoValue);
  f.sectionLine = Line2D(1, 2, 4, 6);
  platform::Archive out;
  f.Serialize(out, 20020161);
  ASSERT_EQ(out.Bytes().size(), 32u);
  platform::Archive in(out.Bytes());
  CFreeSectionSystem back;
  back.Serialize(in, 20020161);
  // The reloaded line keeps its dy of 4.
  EXPECT_EQ(back.sectionLine.dy, 4.0);
  back.Clear();
  EXPECT_EQ(back.sectionLine.dx, kNoValue);
}

}  // namespace
