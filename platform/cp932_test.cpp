#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform::cp932 {
namespace {

TEST(Cp932, RoundTripsTrailByte5C) {
  // ソ = 0x83 0x5C, 表 = 0x95 0x5C: the trail byte is the backslash's code.
  EXPECT_EQ(FromUtf8("ソ表"), "\x83\x5C\x95\x5C");
  EXPECT_EQ(ToUtf8("\x83\x5C\x95\x5C"), "ソ表");
  EXPECT_EQ(ToUtf8(FromUtf8("C:\\ソフト\\表.dat")), "C:\\ソフト\\表.dat");
  EXPECT_EQ(FromUtf8("a\\b~"), "a\\b~");  // 0x5C and 0x7E stay ASCII (not yen/overline)
}

TEST(Cp932, WaveDashAndNecExtensions) {
  // CP932 0x81 0x60 decodes to U+FF5E and comes back as the same bytes.
  const std::string wave = ToUtf8("\x81\x60");
  EXPECT_EQ(wave, "\xEF\xBD\x9E");
  EXPECT_EQ(FromUtf8(wave), "\x81\x60");
  EXPECT_EQ(FromUtf8("\xE3\x80\x9C"), "\x81\x60");  // U+301C WAVE DASH is accepted too
  EXPECT_EQ(ToUtf8("\x87\x40"), "①");              // NEC row 13
  EXPECT_EQ(FromUtf8("①㈱"), "\x87\x40\x87\x8A");
  EXPECT_EQ(ToUtf8(FromUtf8("髙")), "髙");            // IBM extension
}

TEST(Cp932, HalfWidthKatakana) {
  EXPECT_EQ(FromUtf8("ｱｲｳ"), "\xB1\xB2\xB3");
  EXPECT_EQ(ToUtf8("\xB1\xB2\xB3"), "ｱｲｳ");
  EXPECT_EQ(ByteLength("ｱｲｳ"), 3u);
}

TEST(Cp932, RefusesWhatItCannotHold) {
  try {
    FromUtf8("ok 😀 no");
    FAIL() << "no exception";
  } catch (const EncodingError& e) {
    EXPECT_NE(std::string(e.what()).find("U+1F600"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(CanEncode("😀"));
  EXPECT_FALSE(CanEncode("\xFF"));
  EXPECT_TRUE(CanEncode("地形 abc ①"));
  EXPECT_THROW(FromUtf8("\xC3"), EncodingError);           // truncated UTF-8
  EXPECT_THROW(FromUtf8("\xED\xA0\x80"), EncodingError);   // encoded surrogate
  EXPECT_THROW(ByteLength("a😀"), EncodingError);
}

TEST(Cp932, RejectsInvalidBytes) {
  EXPECT_THROW(ToUtf8("\x81"), EncodingError);      // lead byte alone
  EXPECT_THROW(ToUtf8("a\x83"), EncodingError);
  EXPECT_THROW(ToUtf8("\x80"), EncodingError);
  EXPECT_THROW(ToUtf8("\x81\x20"), EncodingError);  // bad trail byte
  EXPECT_EQ(ToUtf8Lenient("a\x80" "b\x83\x5C" "\x81"), "a\xEF\xBF\xBD" "bソ\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8Lenient(""), "");
  EXPECT_EQ(ToUtf8(""), "");
  EXPECT_EQ(FromUtf8(""), "");
}

TEST(Cp932, Utf16) {
  EXPECT_EQ(Utf16ToUtf8(u"地形A😀"), "地形A😀");
  EXPECT_EQ(Utf8ToUtf16("地形A😀"), u"地形A😀");
  EXPECT_THROW(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), EncodingError);
  EXPECT_THROW(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), EncodingError);
  EXPECT_THROW(Utf8ToUtf16("\xFF"), EncodingError);
}

TEST(Cp932, ByteLengthAndTruncation) {
  EXPECT_EQ(ByteLength("地形abc"), 7u);
  EXPECT_EQ(ByteLength(""), 0u);
  EXPECT_EQ(TruncateToBytes("地形abc", 3), "地");
  EXPECT_EQ(TruncateToBytes("地形abc", 4), "地形");
  EXPECT_EQ(TruncateToBytes("地形abc", 5), "地形a");
  EXPECT_EQ(TruncateToBytes("地形abc", 100), "地形abc");
  EXPECT_EQ(TruncateToBytes("地形abc", 0), "");
  EXPECT_EQ(TruncateToBytes("ab😀", 2), "ab");  // the emoji lies beyond the limit
  EXPECT_THROW(TruncateToBytes("ab😀", 10), EncodingError);
}

TEST(Cp932, LongTextAndThreads) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "地形ｱa①";
  const std::string bytes = FromUtf8(text);
  EXPECT_EQ(bytes.size(), 5000u * 8);
  std::vector<std::thread> threads;
  std::vector<int> ok(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      bool good = true;
      for (int k = 0; k < 50; ++k) good = good && ToUtf8(FromUtf8(text)) == text;
      ok[t] = good;
    });
  for (auto& th : threads) th.join();
  for (int v : ok) EXPECT_TRUE(v);
}

}  // namespace
}  // namespace platform::cp932
