/*
 * Tests the area list: the constructor's default area, index bookkeeping in RemoveEmpty and
 * RemoveCurrent, deep copies with stale caches, version-gated storage, refusal of oversized
 * counts, and nearest-vertex search. Lists are built by ListWithPointCounts, which gives each area
 * a chosen number of points.
 */
#include "model/poly_area.h"

#include <gtest/gtest.h>

#include "platform/archive.h"

namespace {

// RemoveAll drops the constructor's area so the list holds exactly the given areas. The index
// stays kNoCurrent, so tests set it themselves. Point k is (k, k*k).
CPolyAreaArray ListWithPointCounts(std::initializer_list<int> counts) {
  CPolyAreaArray list;
  list.RemoveAll();
  for (int n : counts) {
    CPolyArea& a = list.AddNew();
    for (int k = 0; k < n; ++k) a.outline.Add(k, k * k);
  }
  return list;
}

TEST(PolyAreaArray, NewListHasOneCurrentArea) {
  CPolyAreaArray list;
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  ASSERT_NE(list.GetCurrent(), nullptr);
  EXPECT_EQ(list.GetCurrent()->name, "");
  EXPECT_THROW(list.GetAt(1), std::out_of_range);
}

TEST(PolyAreaArray, RemoveEmptyAndRemoveCurrent) {
  CPolyAreaArray list = ListWithPointCounts({3, 0, 4});
  list.SetCurrentIndex(2);
  list.RemoveEmpty();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(1).outline.GetCount(), 4);
  EXPECT_EQ(list.GetCurrentIndex(), 1);

  // The only area is empty, so it is removed and a fresh one is added with index 0.
  CPolyAreaArray single = ListWithPointCounts({0});
  single.SetCurrentIndex(0);
  single.RemoveEmpty();
  EXPECT_EQ(single.GetCount(), 1);
  EXPECT_EQ(single.GetCurrentIndex(), 0);

  CPolyAreaArray two = ListWithPointCounts({1, 2});
  two.SetCurrentIndex(0);
  // Removing index 0 of two keeps index 0, which now names the second area; removing the last area
  // leaves kNoCurrent.
  two.RemoveCurrent();
  EXPECT_EQ(two.GetCount(), 1);
  EXPECT_EQ(two.GetCurrentIndex(), 0);
  two.RemoveCurrent();
  EXPECT_EQ(two.GetCount(), 0);
  EXPECT_EQ(two.GetCurrentIndex(), CPolyAreaArray::kNoCurrent);
  // GetCurrent on the empty list returns nullptr but resets the index to 0, as the next check
  // shows.
  EXPECT_EQ(two.GetCurrent(), nullptr);
  EXPECT_EQ(two.GetCurrentIndex(), 0);
}

TEST(PolyAreaArray, CopiesAreDeepAndStale) {
  CPolyAreaArray list = ListWithPointCounts({3});
  list.GetAt(0).name = "領域";
  list.GetAt(0).insideNodes.Add(1, 2, 3);
  CPolyAreaArray copy;
  copy.Copy(list);
  EXPECT_TRUE(copy.GetAt(0).cacheStale);
  EXPECT_EQ(copy.GetAt(0).insideNodes.GetCount(), 0);
  copy.GetAt(0).outline.Add(9, 9);
  EXPECT_EQ(list.GetAt(0).outline.GetCount(), 3);
  // Appending the list to itself copies only the one area present when the call began.
  copy.Append(copy);
  EXPECT_EQ(copy.GetCount(), 2);
}

TEST(PolyAreaArray, StoreAndLoadByVersion) {
  CPolyAreaArray list = ListWithPointCounts({2, 3});
  list.GetAt(1).kind = 4;
  list.GetAt(1).name = "東";
  list.SetCurrentIndex(1);
  // 20020154 predates both kind and index, 20020156 has kind only, and 20020157 has both. No bytes
  // left over shows that Load reads exactly what Store wrote.
  for (std::int32_t v : {20020154, 20020156, 20020157}) {
    platform::Archive out;
    list.Store(out, v);
    platform::Archive in(out.Bytes());
    CPolyAreaArray back;
    back.Load(in, v);
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetAt(1).name, "東");
    EXPECT_EQ(back.GetAt(1).kind, v >= 20020155 ? 4 : 0);
    EXPECT_TRUE(back.GetAt(1).cacheStale);
    EXPECT_EQ(back.GetCurrentIndex(), v >= 20020157 ? 1 : CPolyAreaArray::kNoCurrent);
  }
}

TEST(PolyAreaArray, LoadRefusesCountsBeyondTheData) {
  platform::Archive out;
  // A count of 100000000 exceeds kMaxAreas; the following value would be read as the current
  // index.
  out << std::int32_t{100000000} << std::int32_t{0};
  platform::Archive in(out.Bytes());
  CPolyAreaArray list;
  EXPECT_THROW(list.Load(in, 20020161), platform::BadFormat);

  platform::Archive zero;
  // A negative count loads as an empty list and raises no error.
  zero << std::int32_t{-4} << std::int32_t{0};
  platform::Archive zeroIn(zero.Bytes());
  list.Load(zeroIn, 20020161);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PolyAreaArray, NearestVertex) {
  CPolyAreaArray list;
  list.RemoveAll();
  // An area whose only vertex is undefined yields the default point, whose x is kNoValue.
  list.AddNew().outline.Add(kNoValue, 0);
  EXPECT_EQ(list.FindNearestVertex({0, 0}).x, kNoValue);
  list.AddNew().outline.Add(1, 0);
  list.AddNew().outline.Add(-1, 0);
  list.GetAt(2).outline.Add(0, 0.5);
  // (0, 0.5) at distance 0.5 beats the two points at distance 1.
  EXPECT_EQ(list.FindNearestVertex({0, 0}), Point2D(0, 0.5));
  list.GetAt(2).outline.RemoveLast();
  EXPECT_EQ(list.FindNearestVertex({0, 0}), Point2D(1, 0));  // ties keep the first
}

}  // namespace
