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

// Code page 932 holds these characters only as the bytes of a look-alike
// (or not at all): a text written with them would read back changed, so
// every conversion towards code page 932 refuses them, naming the
// character, while reading those bytes stays as it was.
TEST(Cp932, RefusesCharactersThatWouldReadBackAsOthers) {
  const struct {
    const char* character;
    char32_t codePoint;
    const char* readsBackAs;
  } cases[] = {
      {"〜", 0x301C, "～"}, {"−", 0x2212, "－"}, {"‖", 0x2016, "∥"}, {"¢", 0x00A2, "￠"},
      {"£", 0x00A3, "￡"},  {"¬", 0x00AC, "￢"}, {"—", 0x2014, "―"},
      // The same holds for two that become ASCII and for the tag characters,
      // which the conversion drops.
      {"¥", 0x00A5, "\\"}, {"‾", 0x203E, "~"},  {"\xF3\xA0\x80\x81", 0xE0001, ""},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("範囲1") + c.character + "3";
    try {
      FromUtf8(text);
      ADD_FAILURE() << c.character << ": no exception";
    } catch (const EncodingError& e) {
      EXPECT_EQ(e.Character(), c.character);
      EXPECT_EQ(e.CodePoint(), c.codePoint) << c.character;
      EXPECT_EQ(e.ReadsBackAs(), c.readsBackAs) << c.character;
    }
    EXPECT_FALSE(CanEncode(text)) << c.character;
    EXPECT_FALSE(CanEncode(c.character)) << c.character;
    EXPECT_THROW(ByteLength(text), EncodingError) << c.character;
    EXPECT_THROW(TruncateToBytes(text, 100), EncodingError) << c.character;
    EXPECT_EQ(TruncateToBytes(text, 5), "範囲1") << c.character;  // beyond the limit
    // Reading: the look-alike's bytes decode as before.
    if (*c.readsBackAs != '\0') EXPECT_EQ(ToUtf8(FromUtf8(c.readsBackAs)), c.readsBackAs);
  }
  // The look-alikes themselves, and the rest of code page 932, round-trip.
  for (const char* kept : {"範囲1～3", "①②㈱", "－∥￠￡￢―", "\\~", "ｱｲｳ 髙 ソ表"}) {
    EXPECT_TRUE(CanEncode(kept)) << kept;
    EXPECT_EQ(ToUtf8(FromUtf8(kept)), kept);
    EXPECT_EQ(TruncateToBytes(kept, 100), kept);
  }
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
