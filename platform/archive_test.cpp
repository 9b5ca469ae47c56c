/*
 * Tests the archive end to end: little-endian arithmetic values, Io driven by the mode, each
 * string length prefix at its boundaries, code page 932 and UTF-16 strings, refusal of truncated
 * or oversized data, count checks, misuse of the mode, reading through a source in pieces of any
 * size, and a file round trip.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/test_temp_dir.h"

namespace platform {
namespace {

// Takes ints so byte lists can be written as plain literals; each value keeps only its low 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> v;
  for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

TEST(Archive, ArithmeticLittleEndian) {
  Archive out;
  out << std::int32_t{0x01020304} << std::uint16_t{0xABCD} << 1.0 << 2.5f << std::uint8_t{7};
  const auto& b = out.Bytes();
  // int32, uint16, double, float and uint8 are packed with no padding, 19 bytes in all.
  ASSERT_EQ(b.size(), 4u + 2 + 8 + 4 + 1);
  // 0x01020304 is written low byte first: 0x04 at offset 0 and 0x01 at offset 3.
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[3], 0x01);
  EXPECT_EQ(b[4], 0xCD);
  EXPECT_EQ(b[13], 0x3F);  // 1.0 = 3FF0000000000000
  Archive in(b);
  EXPECT_TRUE(in.IsLoading());
  std::int32_t i;
  std::uint16_t u;
  double d;
  float f;
  std::uint8_t c;
  in >> i >> u >> d >> f >> c;
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(u, 0xABCD);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(in.Remaining(), 0u);
  // Reading one byte past the end throws EndOfArchive.
  EXPECT_THROW(in >> c, EndOfArchive);
}

TEST(Archive, IoAndDates) {
  Archive out;
  std::int32_t n = 5;
  std::string s = "地形";
  ArchiveDate date{0, 45000.5};
  // The same Io chain writes here and reads back below, since each archive's mode picks the
  // direction.
  out.Io(n).Io(s).Io(date);
  Archive in(out.Bytes());
  std::int32_t n2 = 0;
  std::string s2;
  ArchiveDate date2{};
  in.Io(n2).Io(s2).Io(date2);
  EXPECT_EQ(n2, 5);
  EXPECT_EQ(s2, "地形");
  EXPECT_EQ(date2, date);
}

TEST(Archive, StringLengthForms) {
  // Each length sits on a prefix boundary. 254 and 255 straddle the one-byte form, and 0xFFFD is
  // the last uint16 length. 0xFFFE is the UTF-16 marker, so it already needs the uint32 form.
  for (std::size_t n : {0u, 1u, 254u, 255u, 0xFFFDu, 0xFFFEu, 0xFFFFu, 70000u}) {
    Archive out;
    out.WriteString(std::string(n, 'x'));
    const auto& b = out.Bytes();
    std::size_t prefix = n < 255 ? 1 : n < 0xFFFE ? 3 : 7;
    ASSERT_EQ(b.size(), prefix + n) << n;
    if (n < 255) {
      EXPECT_EQ(b[0], n);
    } else if (n < 0xFFFE) {
      EXPECT_EQ(b[0], 0xFF);
      EXPECT_EQ(b[1] | (b[2] << 8), static_cast<int>(n));
    } else {
      EXPECT_EQ(b[0], 0xFF);
      EXPECT_EQ(b[1], 0xFF);
      EXPECT_EQ(b[2], 0xFF);
      // Three bytes of the uint32 are enough to check here, because every length tried is below
      // 2^24.
      EXPECT_EQ(b[3] | (b[4] << 8) | (b[5] << 16), static_cast<int>(n));
    }
    Archive in(b);
    EXPECT_EQ(in.ReadString(), std::string(n, 'x'));
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(Archive, StringsAreCodePage932) {
  Archive out;
  out << std::string("ソ表①ｱ");
  // The prefix 7 counts encoded bytes, not the four characters.
  EXPECT_EQ(out.Bytes(), Bytes({7, 0x83, 0x5C, 0x95, 0x5C, 0x87, 0x40, 0xB1}));
  Archive in(out.Bytes());
  std::string s;
  in >> s;
  EXPECT_EQ(s, "ソ表①ｱ");
}

TEST(Archive, UnencodableStringWritesNothing) {
  Archive out;
  out << std::int32_t{1};
  EXPECT_THROW(out.WriteString("bad 😀"), cp932::EncodingError);
  // Only the earlier int32 is present, since the failed string added not even its prefix.
  EXPECT_EQ(out.Bytes().size(), 4u);
}

TEST(Archive, ReadsUtf16Strings) {
  // 0xFF 0xFFFE, then length 2 in UTF-16 units: "地A".
  Archive in(Bytes({0xFF, 0xFE, 0xFF, 2, 0x30, 0x57, 'A', 0}));
  EXPECT_EQ(in.ReadString(), "地A");
  // Long form of the UTF-16 length: 0xFF then uint16.
  std::vector<std::uint8_t> b = Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01});
  for (int i = 0; i < 300; ++i) b.insert(b.end(), {'z', 0});
  Archive in2(b);
  EXPECT_EQ(in2.ReadString(), std::string(300, 'z'));
  // An unpaired surrogate is a bad format.
  Archive in3(Bytes({0xFF, 0xFE, 0xFF, 1, 0x00, 0xD8}));
  EXPECT_THROW(in3.ReadString(), BadFormat);
}

TEST(Archive, ReadsThirtyTwoAndSixtyFourBitLengths) {
  // 0xFF, then 0xFFFF, then the uint32 length 3.
  std::vector<std::uint8_t> b = Bytes({0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'});
  Archive in(b);
  EXPECT_EQ(in.ReadString(), "abc");
  // An all-ones uint32 escapes to the uint64 length 2.
  Archive in64(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'}));
  EXPECT_EQ(in64.ReadString(), "hi");
}

TEST(Archive, TruncatedOrLyingStrings) {
  // Claims 5 bytes with only 2 left.
  Archive a(Bytes({5, 'a', 'b'}));
  EXPECT_THROW(a.ReadString(), EndOfArchive);
  // The uint16 length is itself cut off after one byte.
  Archive b(Bytes({0xFF, 0x10}));
  EXPECT_THROW(b.ReadString(), EndOfArchive);
  // A 64-bit length of 2^63 must be refused before any allocation.
  Archive c(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_THROW(c.ReadString(), EndOfArchive);
  // UTF-16 form whose escapes lead to a uint64 length with only three bytes left, so reading the
  // length itself throws.
  Archive d(Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_THROW(d.ReadString(), EndOfArchive);
  Archive e(Bytes({2, 0x81, 0x20}));  // invalid code page 932
  EXPECT_THROW(e.ReadString(), BadFormat);
  Archive f(Bytes({}));
  EXPECT_THROW(f.ReadString(), EndOfArchive);
}

TEST(Archive, ReadCount) {
  Archive out;
  out << std::int32_t{3} << std::int32_t{-1} << std::int32_t{1000} << std::int32_t{100};
  for (int i = 0; i < 12; ++i) out << std::uint8_t{0};
  Archive in(out.Bytes());
  // 3 items of 4 bytes need 12 of the 24 bytes left.
  EXPECT_EQ(in.ReadCount(4, 10, "points"), 3);
  try {
    // The refused -1 has still consumed its int32, so each following call reads the next count.
    in.ReadCount(1, 10, "points");
    FAIL();
  } catch (const BadFormat& e) {
    EXPECT_NE(std::string(e.what()).find("points"), std::string::npos);
  }
  EXPECT_THROW(in.ReadCount(1, 999, "lines"), BadFormat);   // above the maximum
  EXPECT_THROW(in.ReadCount(8, 1000, "nodes"), BadFormat);  // 800 bytes needed, 12 left
  Archive shortData(Bytes({1, 0}));
  // Two bytes cannot hold even the int32 count.
  EXPECT_THROW(shortData.ReadCount(1, 10, "x"), EndOfArchive);
  EXPECT_THROW(in.Check(false, "bad version"), BadFormat);
  EXPECT_NO_THROW(in.Check(true, "fine"));
  // Every failure is an ArchiveError.
  Archive g(Bytes({}));
  EXPECT_THROW(g.ReadCount(1, 1, "x"), ArchiveError);
}

TEST(Archive, ModeMismatchIsALogicError) {
  Archive out;
  std::int32_t v;
  // Misuse of the mode is a programming error, std::logic_error, not an ArchiveError.
  EXPECT_THROW(out >> v, std::logic_error);
  Archive in(Bytes({1, 2, 3, 4}));
  EXPECT_THROW(in << v, std::logic_error);
}

// Bytes in memory given out in pieces of at most `piece` bytes, holding
// `lost` fewer than the size it claims (as a file that became shorter).
class PieceSource : public ArchiveSource {
 public:
  PieceSource(std::vector<std::uint8_t> bytes, std::size_t piece, std::size_t lost = 0)
      : m_bytes(std::move(bytes)), m_piece(piece), m_lost(lost) {}
  std::uint64_t Size() const override { return m_bytes.size(); }
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    // The last term stops at the size minus lost; after that Read returns 0, the early end the
    // archive must detect.
    const std::size_t n = std::min({size, m_piece, m_bytes.size() - m_lost - m_given});
    std::copy_n(m_bytes.data() + m_given, n, data);
    m_given += n;
    return n;
  }
  std::size_t Given() const { return m_given; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_piece, m_lost, m_given = 0;
};

// An archive over a source reads what one over the same bytes reads, in
// whatever pieces the source gives them, and takes no more from the source
// than the values read and one buffer.
TEST(Archive, ReadsFromASourceAsItGoes) {
  Archive out;
  const std::string text = std::string(300, 'q') + "地形";
  std::vector<double> values(2000);  // larger than the buffer: read straight through
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = 0.5 * static_cast<double>(k);
  out << std::int32_t{20040169} << text;
  for (int k = 0; k < 1000; ++k) out << std::uint8_t(k);  // crosses buffer ends one at a time
  out.WriteBytes(values.data(), values.size() * sizeof(double));
  out << std::string("end") << std::int32_t{-7};
  for (int k = 0; k < 20000; ++k) out << std::uint8_t{0};  // never asked for
  const std::vector<std::uint8_t> bytes = out.Bytes();

  // Pieces of 1 and 7 bytes drive the ReadFromSource loop many times; the buffer size and 1 MiB
  // let single reads fill it.
  for (std::size_t piece : {std::size_t(1), std::size_t(7), Archive::kSourceBufferBytes,
                            std::size_t(1) << 20}) {
    SCOPED_TRACE(piece);
    auto owned = std::make_unique<PieceSource>(bytes, piece);
    const PieceSource& source = *owned;
    Archive in(std::move(owned));
    EXPECT_TRUE(in.IsLoading());
    EXPECT_EQ(in.Remaining(), bytes.size());
    std::int32_t version = 0;
    in >> version;
    EXPECT_EQ(version, 20040169);
    EXPECT_EQ(in.ReadString(), text);
    for (int k = 0; k < 1000; ++k) {
      std::uint8_t b = 0;
      in >> b;
      ASSERT_EQ(b, static_cast<std::uint8_t>(k)) << k;
    }
    std::vector<double> back(values.size());
    in.ReadBytes(back.data(), back.size() * sizeof(double));
    EXPECT_EQ(back, values);
    std::int32_t last = 0;
    EXPECT_EQ(in.ReadString(), "end");
    in >> last;
    EXPECT_EQ(last, -7);
    EXPECT_EQ(in.Remaining(), 20000u);
    EXPECT_EQ(in.Position(), bytes.size() - 20000);
    // The source is never more than one buffer ahead of what has been read.
    EXPECT_LE(source.Given(), in.Position() + Archive::kSourceBufferBytes);
    // What remains is weighed against the source's size, unread.
    EXPECT_NO_THROW(in.Require(20000));
    EXPECT_THROW(in.Require(20001), EndOfArchive);
  }

  // A source that ends before its size: the end of the data, however read.
  for (std::size_t size : {std::size_t(4), std::size_t(1) << 16}) {
    SCOPED_TRACE(size);
    // Claims 100000 bytes but gives only the first 1000, in pieces of 100.
    Archive in(std::make_unique<PieceSource>(std::vector<std::uint8_t>(100000, 1), 100, 99000));
    std::vector<std::uint8_t> got(size);
    // 4-byte reads go through the buffer and 65536-byte reads go straight to the destination; both
    // must end in EndOfArchive.
    EXPECT_THROW(
        for (int k = 0; k < 1000; ++k) in.ReadBytes(got.data(), got.size()), EndOfArchive);
    // After the failure the archive treats its end as reached, so even a 1-byte read fails.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_THROW(in.ReadBytes(got.data(), 1), EndOfArchive);
  }
}

TEST(Archive, FileRoundTrip) {
  const testing_support::TempDir dir("archive");
  const auto file = dir / "case.dat";
  Archive out;
  out << std::int32_t{20020161} << std::string("条件");
  out.SaveToFile(file);
  Archive in = Archive::LoadFromFile(file);
  std::int32_t version;
  std::string s;
  in >> version >> s;
  EXPECT_EQ(version, 20020161);
  EXPECT_EQ(s, "条件");
  // A missing file and a missing folder both raise FileError.
  EXPECT_THROW(Archive::LoadFromFile(dir / "missing.dat"), FileError);
  EXPECT_THROW(out.SaveToFile(dir / "no-such-folder" / "x.dat"), FileError);
}

}  // namespace
}  // namespace platform
