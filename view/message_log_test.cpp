// The message window's lines: bounded history with a note on what was
// dropped, time stamps from the start, and the pacing of the display.
#include <gtest/gtest.h>

#include <string>

#include "view/message_log.h"

using namespace std::chrono_literals;

TEST(MessageLog, KeepsTheNewestLinesAndSaysHowManyWereDropped) {
  const auto t0 = CMessageLog::Clock::time_point{};
  CMessageLog log(3, t0);
  EXPECT_EQ(log.RowCount(), 0u);
  EXPECT_EQ(log.RowText(0, 1), "");
  log.Add("a", t0 + 1500ms);
  log.Add("b", t0 + 3723250ms);
  EXPECT_EQ(log.RowCount(), 2u);
  EXPECT_EQ(log.RowText(0, 0), "0:00:01.5");
  EXPECT_EQ(log.RowText(1, 0), "1:02:03.2");
  EXPECT_EQ(log.LastTime(), "1:02:03.2");
  for (const char* t : {"c", "d", "e"}) log.Add(t, t0 + 4000s);
  EXPECT_EQ(log.LineCount(), 3u);
  EXPECT_EQ(log.DroppedCount(), 2u);
  EXPECT_EQ(log.TotalCount(), 5u);
  // The note first, then the kept lines, oldest first.
  ASSERT_EQ(log.RowCount(), 4u);
  EXPECT_EQ(log.RowText(0, 0), "");
  EXPECT_NE(log.RowText(0, 1).find("2 行"), std::string::npos) << log.RowText(0, 1);
  EXPECT_EQ(log.RowText(1, 1), "c");
  EXPECT_EQ(log.RowText(3, 1), "e");
  EXPECT_EQ(log.RowText(4, 1), "");
}

TEST(MessageLog, ShowsAtMostOncePerIntervalAndOnlyWhatIsNew) {
  const auto t0 = CMessageLog::Clock::time_point{} + 10s;
  CMessageLog log(100, t0);
  EXPECT_FALSE(log.IsShowDue(t0, 250ms));  // nothing to show
  log.Add("a", t0);
  EXPECT_TRUE(log.IsShowDue(t0, 250ms));
  log.MarkShown(t0);
  log.Add("b", t0 + 100ms);
  EXPECT_FALSE(log.IsShowDue(t0 + 100ms, 250ms));
  EXPECT_TRUE(log.HasUnshown());
  EXPECT_TRUE(log.IsShowDue(t0 + 250ms, 250ms));
  log.MarkShown(t0 + 250ms);
  EXPECT_FALSE(log.IsShowDue(t0 + 900ms, 250ms));
}

// A million lines keep the history at its bound.
TEST(MessageLog, ManyLinesStayBounded) {
  CMessageLog log;
  const std::string text(80, 'x');
  for (int k = 0; k < 1000000; ++k) log.Add(text);
  EXPECT_EQ(log.LineCount(), CMessageLog::kDefaultCapacity);
  EXPECT_EQ(log.TotalCount(), 1000000u);
}
