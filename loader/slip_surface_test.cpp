// Control points, borings, cross sections and making supports.
#include <gtest/gtest.h>

#include "loader/control_point_info.h"
#include "loader/cross_section.h"
#include "loader/making_support.h"
#include "platform/archive.h"

namespace loader {
namespace {

// Points are counted per line and per set. Line indices 2 and -1 lie outside the two lines, and
// after those calls there are still exactly two lines.
TEST(ControlPointInformation, LinesPointsAndCopies) {
  CControlPointInformation c;
  c.AddLines(2);
  c.AddPoint(0, {1, 2}, {1, 2, 3}, 0);
  c.AddPoint(1, {4, 5}, {4, 5, 6}, 2);  // any set but 0 is the second
  c.AddPoint(2, {9, 9}, {9, 9, 9}, 0);  // no such line
  c.AddPoint(-1, {9, 9}, {9, 9, 9}, 0);
  EXPECT_EQ(c.GetLineCount(), 2);
  EXPECT_EQ(c.GetEntryCount(0, 0), 1);
  EXPECT_EQ(c.GetEntryCount(1, 0), 0);
  EXPECT_EQ(c.GetEntryCount(1, 1), 1);

  // CopyFrom replaces the copy's four lines with the source's two and gives the copy points of its
  // own, as the differing addresses show.
  CControlPointInformation copy;
  copy.AddLines(4);
  copy.CopyFrom(c);
  EXPECT_EQ(copy.GetLineCount(), 2);
  EXPECT_EQ(copy.GetElement(1, 1, 0).z, 6.0);
  EXPECT_NE(&copy.GetPlanPoint(0, 0, 0), &c.GetPlanPoint(0, 0, 0));

  // Stored and read back; a stored L of 0 removes every line.
  platform::Archive out;
  // Reading into an object that starts with four lines leaves only the two stored lines and
  // consumes every stored byte.
  c.Serialize(out, 20040169);
  platform::Archive in(out.Bytes());
  CControlPointInformation back;
  back.AddLines(4);
  back.Serialize(in, 20040169);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(back.GetLineCount(), 2);
  EXPECT_EQ(back.GetPlanPoint(1, 1, 0).y, 5.0);
  // A stream holding nothing but a line count of zero.
  platform::Archive zero;
  zero << std::int32_t{0};
  platform::Archive z(zero.Bytes());
  back.Serialize(z, 20040169);
  EXPECT_EQ(back.GetLineCount(), 0);
}

// An unset line, or one whose start equals its end, yields no-value ends, while a line missing a
// distance comes back as given.
TEST(CrossSection, EffectiveSectionLine) {
  CSlideSurfaceAcross s;
  EXPECT_EQ(s.GetEffectiveSectionLine().Start().x, kNoValue);  // invalid line
  s.sectionLine.Set({1, 1}, {1, 1});
  EXPECT_EQ(s.GetEffectiveSectionLine().End().x, kNoValue);
  s.sectionLine.Set({0, 0}, {3, 4});
  EXPECT_EQ(s.GetEffectiveSectionLine().End().y, 4.0);  // a distance missing
  // The unit direction of (0, 0)-(3, 4) is (0.6, 0.8). Start distance 1 gives (0.6, 0.8); end
  // distance 2/3 gives (0.4, 0.5333...), kept to three decimals as 0.533.
  s.startDistance = 1.0;
  s.endDistance = 2.0 / 3.0;
  const XYLines e = s.GetEffectiveSectionLine();
  EXPECT_DOUBLE_EQ(e.Start().x, 0.6);
  EXPECT_DOUBLE_EQ(e.Start().y, 0.8);
  EXPECT_DOUBLE_EQ(e.End().x, 0.4);  // 0.4 exactly after rounding to 3 decimals
  EXPECT_DOUBLE_EQ(e.End().y, 0.533);
  EXPECT_EQ(e.A(), e.End().y - e.Start().y);
}

// A new support holds four control-point lines and its boring one. With no distances set, the
// effective main line is the main line itself.
TEST(MakingSupport, EffectiveMainLineAndCopy) {
  CSlideSurfaceMakingSupport s;
  EXPECT_EQ(s.controlPoints.GetLineCount(), 4);
  EXPECT_EQ(s.boring.controlPoints.GetLineCount(), 1);
  s.mainLine.Set({0, 0}, {10, 0});
  EXPECT_EQ(s.GetEffectiveMainLine().End().x, 10.0);
  s.startDistance = 0.0;
  s.endDistance = 12.5;
  // With start 0 and end 12.5 along (10, 0), the effective line runs past the main line's end to
  // (12.5, 0).
  const XYLines e = s.GetEffectiveMainLine();
  EXPECT_EQ(e.Start().x, 0.0);
  EXPECT_EQ(e.End().x, 12.5);
  EXPECT_EQ(e.End().y, 0.0);

  s.secondLine.Set({5, 5}, {6, 6});
  s.sections[4].name = "四";
  s.boring.names = {"a", "b"};
  s.boring.firstValues.Add(1.0);
  s.boring.firstValues.Add(2.0);
  s.boring.firstValues.Add(3.0);
  // The boring has two names but three first values, and the copy keeps the count while its third
  // value reads as no-value. A layer index outside the names gives an empty name.
  CSlideSurfaceMakingSupport copy;
  copy.CopyFrom(s);
  EXPECT_EQ(copy.secondLine.End().x, 12.5);  // the source's effective main line
  EXPECT_EQ(copy.sections[4].name, "四");
  ASSERT_EQ(copy.boring.firstValues.GetCount(), 3);
  EXPECT_EQ(copy.boring.firstValues.GetAt(2), kNoValue);
  EXPECT_EQ(copy.boring.GetLayerName(1), "b");
  EXPECT_EQ(copy.boring.GetLayerName(2), "");
  EXPECT_EQ(copy.boring.GetLayerName(-1), "");
}

// Each version gate is read back: the name from 20040165, the boring names from 20040126, and the
// fourth section's integer from 20040133, while the third section's is present in every version.
// Every stream is read to its end.
TEST(MakingSupport, StoredAndReadBackUnderTheGates) {
  for (std::int32_t v : {20040125, 20040132, 20040133, 20040164, 20040169}) {
    SCOPED_TRACE(v);
    CSlideSurfaceMakingSupport s;
    s.name = "支援";
    s.mainLine.Set({0, 0}, {0, 5});
    s.sectionIndex = 3;
    for (int k = 0; k < 10; ++k) s.sections[k].integer3 = k + 10;
    s.boring.names = {"層"};
    s.boring.firstValues.Add(1.0);
    s.boring.secondValues.Add(2.0);
    s.boring.codes = {4};
    platform::Archive out;
    s.Serialize(out, v);
    platform::Archive in(out.Bytes());
    CSlideSurfaceMakingSupport back;
    back.Serialize(in, v);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.mainLine.End().y, 5.0);
    EXPECT_EQ(back.sectionIndex, 3);
    EXPECT_EQ(back.name, v >= 20040165 ? "支援" : "");
    EXPECT_EQ(back.boring.names.size(), v >= 20040126 ? 1u : 0u);
    EXPECT_EQ(back.sections[2].integer3, 12);
    EXPECT_EQ(back.sections[3].integer3, v >= 20040133 ? 13 : 0);
  }
}

}  // namespace
}  // namespace loader
