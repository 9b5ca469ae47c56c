/*
 * Tests the colour types: the CColor and CValColor defaults, and CSmoothPal interpolation with
 * clamping at both ends. It also covers CSmoothPal on empty, single and repeated stops, its byte
 * layout in an archive, its behaviour on damaged input and its deep copies. Finally it checks the
 * ColorRef conversions and IsDarkColor.
 */
#include "core/color.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/archive.h"

namespace {

struct Rgba {
  float r, g, b, a;
};

// The channels start at -1, so one that GetColorAt leaves unwritten shows as -1 instead of
// matching by chance.
Rgba ColorAt(const CSmoothPal& pal, double v) {
  Rgba c{-1, -1, -1, -1};
  pal.GetColorAt(v, c.r, c.g, c.b, c.a);
  return c;
}

TEST(CColor, Defaults) {
  const CColor c;
  EXPECT_EQ(0.0f, c.red);
  EXPECT_EQ(1.0f, c.alpha);
  const CValColor v;
  EXPECT_EQ(0.0, v.value);
  EXPECT_EQ(1.0f, v.alpha);
}

TEST(CSmoothPal, InterpolatesBetweenStops) {
  CSmoothPal pal;
  pal.AddColor(0, 0, 0, 1);
  pal.AddColor(1, 1, 0, 0);
  // The ramp runs from blue at 0 to red at 1, so at 0.25 red is 0.25 and blue 0.75. Values below 0
  // or above 1 give the end colours.
  const struct {
    double v;
    Rgba expected;
  } cases[] = {
      {0.25, {0.25f, 0, 0.75f, 1}}, {-5, {0, 0, 1, 1}}, {7, {1, 0, 0, 1}},
      {0, {0, 0, 1, 1}},            {1, {1, 0, 0, 1}},  {0.5, {0.5f, 0, 0.5f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    const Rgba got = ColorAt(pal, c.v);
    EXPECT_FLOAT_EQ(c.expected.r, got.r);
    EXPECT_FLOAT_EQ(c.expected.g, got.g);
    EXPECT_FLOAT_EQ(c.expected.b, got.b);
    EXPECT_FLOAT_EQ(c.expected.a, got.a);
  }
}

TEST(CSmoothPal, EmptyOneStopAndRepeatedValues) {
  CSmoothPal empty;
  // An empty ramp gives black with alpha 1, and GetAt(0) gives nullptr.
  const Rgba e = ColorAt(empty, 3);
  EXPECT_EQ(0.0f, e.r);
  EXPECT_EQ(1.0f, e.a);
  EXPECT_EQ(nullptr, empty.GetAt(0));

  CSmoothPal one;
  one.AddColor(0.5, 0.2f, 0.4f, 0.6f);
  // A single stop gives its colour below, on and above its value.
  for (double v : {-1.0, 0.5, 2.0}) EXPECT_FLOAT_EQ(0.4f, ColorAt(one, v).g);
  EXPECT_EQ(nullptr, one.GetAt(-1));
  EXPECT_EQ(nullptr, one.GetAt(1));
  ASSERT_NE(nullptr, one.GetAt(0));
  EXPECT_EQ(0.5, one.GetAt(0)->value);

  // Equal values (a terrain table may repeat them): no division by zero,
  // and the stops on either side stay reachable.
  CSmoothPal rep;
  rep.AddColor(0, 0, 0, 0);
  rep.AddColor(1, 1, 1, 1);
  rep.AddColor(1, 0, 1, 0);
  rep.AddColor(2, 0, 0, 0);
  // At 1.0 the first stop with value 1 wins, so red is 1. At 1.5 the blend runs from the second
  // such stop (red 0, green 1) to the stop at 2, giving green 0.5 and red 0.
  EXPECT_FLOAT_EQ(0.5f, ColorAt(rep, 0.5).r);
  EXPECT_FLOAT_EQ(1.0f, ColorAt(rep, 1.0).r);
  EXPECT_FLOAT_EQ(0.5f, ColorAt(rep, 1.5).g);
  EXPECT_FLOAT_EQ(0.0f, ColorAt(rep, 1.5).r);
}

TEST(CSmoothPal, StoresFiftyTwoBytesAndReplacesOnLoad) {
  CSmoothPal pal;
  pal.AddColor(0.0, 0.1f, 0.2f, 0.3f);
  pal.AddColor(2.5, 0.4f, 0.5f, 0.6f);
  platform::Archive out;
  pal.Serialize(out);
  const auto& b = out.Bytes();
  // 52 bytes: a 4-byte count, then 24 bytes for each of the two stops.
  ASSERT_EQ(52u, b.size());
  std::int32_t count;
  std::memcpy(&count, b.data(), 4);
  EXPECT_EQ(2, count);
  float red;
  double value;
  // The second stop's record starts at 4 + 24; its red is the first 4 bytes and its value the 8
  // bytes at offset 16.
  std::memcpy(&red, b.data() + 4 + 24, 4);
  std::memcpy(&value, b.data() + 4 + 24 + 16, 8);
  EXPECT_EQ(0.4f, red);
  EXPECT_EQ(2.5, value);

  CSmoothPal other;
  for (int i = 0; i < 5; ++i) other.AddColor(i, 1, 1, 1);
  // Loading into a ramp of five stops replaces all of them, leaving the two that were stored.
  platform::Archive in(out.Bytes());
  other.Serialize(in);
  ASSERT_EQ(2, other.GetCount());
  EXPECT_EQ(2.5, other.GetAt(1)->value);
  EXPECT_EQ(0.6f, other.GetAt(1)->blue);
  // Alpha reads back as 1 although AddColor was given none.
  EXPECT_EQ(1.0f, other.GetAt(1)->alpha);
}

TEST(CSmoothPal, DamagedDataLeavesTheRampAsItWas) {
  CSmoothPal pal;
  pal.AddColor(0, 0, 0, 1);
  pal.AddColor(1, 1, 0, 0);
  platform::Archive out;
  pal.Serialize(out);
  // Cutting the last 8 bytes removes the second stop's value.
  std::vector<std::uint8_t> truncated(out.Bytes().begin(), out.Bytes().end() - 8);
  std::vector<std::uint8_t> negative = out.Bytes();
  negative[3] = 0x80;  // count -2147483646

  for (const auto& bytes : {truncated, negative}) {
    // The target starts with one stop, so a partial load would show as a changed count or value.
    CSmoothPal target;
    target.AddColor(7, 0.5f, 0.5f, 0.5f);
    platform::Archive in(bytes);
    EXPECT_THROW(target.Serialize(in), platform::ArchiveError);
    ASSERT_EQ(1, target.GetCount());
    EXPECT_EQ(7.0, target.GetAt(0)->value);
  }
}

TEST(CSmoothPal, CopiesAreDeep) {
  CSmoothPal a;
  a.AddColor(1, 0.1f, 0.2f, 0.3f);
  // b is built as a copy. Changing its stop must not reach a, and after assignment the two still
  // hold distinct stop objects.
  CSmoothPal b(a);
  b.GetAt(0)->red = 0.9f;
  EXPECT_EQ(0.1f, a.GetAt(0)->red);
  a = b;
  EXPECT_EQ(0.9f, a.GetAt(0)->red);
  EXPECT_NE(a.GetAt(0), b.GetAt(0));
}

TEST(ColorRef, ConversionsAndDarkness) {
  const Point3D c = ColorRefToRgb(MakeColorRef(255, 128, 0));
  EXPECT_EQ(1.0, c.x);
  EXPECT_DOUBLE_EQ(128.0 / 255.0, c.y);
  EXPECT_EQ(0.0, c.z);
  // 0.5 * 255 = 127.5 comes out as 127, so the fraction is dropped, not rounded up.
  EXPECT_EQ(MakeColorRef(255, 127, 0), RgbToColorRef(1, 0.5, 0));
  EXPECT_EQ(MakeColorRef(126, 0, 0), RgbToColorRef(1.5, 0, 0));  // 382 wraps to 126
  EXPECT_EQ(0x00FF0000u, RgbToColorRef(0, 0, 1));

  EXPECT_TRUE(IsDarkColor(MakeColorRef(0, 0, 0)));
  EXPECT_FALSE(IsDarkColor(MakeColorRef(255, 255, 255)));
  // The darkness threshold lies between grey 127 and grey 128.
  EXPECT_FALSE(IsDarkColor(MakeColorRef(128, 128, 128)));
  EXPECT_TRUE(IsDarkColor(MakeColorRef(127, 127, 127)));
}

TEST(ColorRef, RoundTripsThroughComponents) {
  // The channels convert independently, so every 8-bit level of each
  // channel, together with a spread of mixed values, covers the round trip.
  for (ColorRef level = 0; level < 256; ++level) {
    for (ColorRef c : {level, level << 8, level << 16, level * 0x010101u}) {
      const Point3D p = ColorRefToRgb(c);
      ASSERT_EQ(c, RgbToColorRef(p.x, p.y, p.z)) << std::hex << c;
    }
  }
  // A step that differs in each channel mixes unequal levels without visiting all 16.7 million
  // colours.
  for (ColorRef c = 0; c <= 0xFFFFFFu; c += 0x010307u) {
    const Point3D p = ColorRefToRgb(c);
    ASSERT_EQ(c, RgbToColorRef(p.x, p.y, p.z)) << std::hex << c;
  }
  // Bits above blue are not part of the colour.
  const Point3D p = ColorRefToRgb(0xFF123456u);
  EXPECT_EQ(0x123456u, RgbToColorRef(p.x, p.y, p.z));
}

}  // namespace
