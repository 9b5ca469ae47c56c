// The button faces, the label markup and the item pictures: geometry and
// colours that the wx painters take as they are.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "controls/bitmap_item_rules.h"
#include "controls/exp_button_rules.h"
#include "controls/exp_static_rules.h"

using namespace exp_button;

// Spans are compared instead of points, so each check lists the pixels filled once every segment's
// end point is dropped.
TEST(ExpButtonRules, EdgesOfAStandardButtonLeaveOutTheLastPoint) {
  const Rect item{0, 0, 75, 23};
  // Dark shadow: row 22 from x 0 to 73 and column 74 from y 22 up to 0.
  EXPECT_EQ(PolylineSpans(EdgePolyline(Edge::OuterBottomRight, item)),
            (std::vector<Span>{{0, 22, 73, 22}, {74, 0, 74, 22}}));
  // Light: column 0 from y 1 to 21, row 0 from x 0 to 73.
  EXPECT_EQ(PolylineSpans(EdgePolyline(Edge::OuterTopLeft, item)),
            (std::vector<Span>{{0, 1, 0, 21}, {0, 0, 73, 0}}));
  // The second inner ring starts from points (2,19), (2,2) and (72,2), two pixels inside the outer
  // light edge.
  EXPECT_EQ(PolylineSpans(EdgePolyline(Edge::SecondInnerTopLeft, item)),
            (std::vector<Span>{{2, 3, 2, 19}, {2, 2, 71, 2}}));
}

TEST(ExpButtonRules, CaptionRectangles) {
  const Rect item{0, 0, 100, 20};
  // Standard style: unpressed pulls the right and bottom in by one, pressed moves the left and top
  // by one instead.
  EXPECT_EQ(CaptionRect(kStandard, item, false), (Rect{0, 0, 99, 19}));
  EXPECT_EQ(CaptionRect(kStandard, item, true), (Rect{1, 1, 100, 20}));
  // Gradient adds 4 on every side after that shift: 99 - 4 = 95 and 19 - 4 = 15.
  EXPECT_EQ(CaptionRect(kGradient, item, false), (Rect{4, 4, 95, 15}));
  EXPECT_EQ(CaptionRect(kFlat, item, false), (Rect{4, 4, 95, 15}));
  EXPECT_EQ(CaptionRect(kFlat, item, true), (Rect{6, 6, 95, 15}));
  // Slant: right edge less half the (shifted) height plus 4.
  EXPECT_EQ(CaptionRect(kSlant, item, false), (Rect{4, 4, 99 - 9 - 4, 15}));
  EXPECT_EQ(CaptionRect(kSlantLamp, item, false).left, 15);
  // The slant's bottom-right point sits half the height in: 100 - 20 / 2 = 90.
  EXPECT_EQ(SlantShape(item)[3], (Point{90, 19}));
  EXPECT_EQ(SlantShape(item)[2], (Point{99, 0}));
}

TEST(ExpButtonRules, CentredBitmapShowsItsMiddle) {
  const Rect item{10, 20, 40, 40};  // 30 x 20
  // A 40x40 bitmap in the 30x20 item is cut to the item's size from half the excess, (5, 10), and
  // fills the item from its corner.
  const auto big = CenteredBitmap(item, 40, 40);
  EXPECT_EQ(big.srcX, 5);
  EXPECT_EQ(big.srcY, 10);
  EXPECT_EQ(big.width, 30);
  EXPECT_EQ(big.height, 20);
  EXPECT_EQ(big.dstX, 10);
  EXPECT_EQ(big.dstY, 20);
  const auto small = CenteredBitmap(item, 16, 16);
  EXPECT_EQ(small.dstX, 10 + 7);
  EXPECT_EQ(small.dstY, 20 + 2);
  EXPECT_EQ(small.srcX, 0);
}

TEST(ExpButtonRules, StylesAndEdgeColours) {
  CExpButtonState b;
  EXPECT_EQ(b.m_nDrawStyle, kStandard);
  EXPECT_FALSE(b.m_bToggle);
  b.SetGreyStyle();
  EXPECT_EQ(b.m_nDrawStyle, kGradient);
  EXPECT_TRUE(b.m_bToggle);
  EXPECT_EQ(b.m_nHAlign, kLeft);
  EXPECT_EQ(b.m_crActiveFace2, MakeColorRef(96, 160, 255));
  // The blue preset replaces the style and every colour the constructor sets, but not the
  // alignment.
  b.SetBlueStyle();
  EXPECT_EQ(b.m_nDrawStyle, kFlat);
  EXPECT_EQ(b.m_crText, MakeColorRef(0, 0, 160));
  // 210 gives highlight 255 - 45 / 2 = 233, shadow 157 (0.75 x 210 truncated) and light 255 - 98 /
  // 4 = 231; the dark shadow copies the shadow.
  b.SetEdgeColors(210, 210, 210);
  EXPECT_EQ(b.m_crHighlight, MakeColorRef(233, 233, 233));
  EXPECT_EQ(b.m_crLight, MakeColorRef(231, 231, 231));
  EXPECT_EQ(b.m_crShadow, MakeColorRef(157, 157, 157));
  EXPECT_EQ(b.m_crDarkShadow, MakeColorRef(157, 157, 157));
}

TEST(ExpStaticRules, MarkupRuns) {
  using exp_static::Run;
  using exp_static::SplitMarkup;
  // Run kind 0 is plain text, 1 follows {^ and 2 follows {_; the markup braces are dropped.
  EXPECT_EQ(SplitMarkup("H{_2}O"), (std::vector<Run>{{0, "H"}, {2, "2"}, {0, "O"}}));
  EXPECT_EQ(SplitMarkup("m{^3}"), (std::vector<Run>{{0, "m"}, {1, "3"}}));
  // An unclosed {^ runs to the end of the text.
  EXPECT_EQ(SplitMarkup("x{^2"), (std::vector<Run>{{0, "x"}, {1, "2"}}));
  // Markup does not nest: the first } ends the run, so the inner {_ stays literal and the rest is
  // plain.
  EXPECT_EQ(SplitMarkup("{^a{_b}c}"), (std::vector<Run>{{1, "a{_b"}, {0, "c}"}}));
  EXPECT_EQ(SplitMarkup("面積 km{^2}"), (std::vector<Run>{{0, "面積 km"}, {1, "2"}}));
  // An empty superscript still gives a run; empty text gives none.
  EXPECT_EQ(SplitMarkup("{^}"), (std::vector<Run>{{1, ""}}));
  EXPECT_TRUE(SplitMarkup("").empty());
}

TEST(ExpStaticRules, MarkupLayout) {
  using namespace exp_static;
  const auto runs = SplitMarkup("m{^3}");
  // Normal run 10 x 16, superscript extent 7 gives 6 (+1) wide.
  const auto placed = LayoutMarkup(runs, {{10, 16}, {7, 16}}, 0, 0, 100, 30, exp_static::kRight | exp_static::kVCenter);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].width, 6);
  // Right alignment: the runs together are 10 + 6 = 16 wide and end at the right edge.
  EXPECT_EQ(placed[0].x, 100 - 16);
  EXPECT_EQ(placed[1].x + placed[1].width, 100);
  // Centring the 16-high line in 30 gives 7, placed one higher at 6; the superscript sits 3 above
  // that.
  EXPECT_EQ(placed[0].y, (30 - 16) / 2 - 1);
  EXPECT_EQ(placed[1].y, placed[0].y - 3);
  const auto sub = LayoutMarkup(SplitMarkup("H{_2}"), {{10, 16}, {7, 16}}, 0, 0, 100, 30, 0);
  EXPECT_EQ(sub[1].y, 5);
  // Only superscripts: no line height, drawn at y itself.
  const auto only = LayoutMarkup(SplitMarkup("{^a}"), {{5, 16}}, 0, 0, 100, 30, exp_static::kVCenter);
  EXPECT_EQ(only[0].y, 30 / 2 - 1);
}

TEST(ExpStaticRules, FontSizesAndNames) {
  // Heights are negative pixels, points x dpi / 72 truncated: 14 x 96 / 72 = 18.67 gives -18.
  EXPECT_EQ(exp_static::FontHeightForPoints(9, 96), -12);
  EXPECT_EQ(exp_static::FontHeightForPoints(14, 96), -18);
  EXPECT_EQ(exp_static::FontHeightForPoints(9, 120), -15);
  EXPECT_EQ(exp_static::SmallFontHeight(-18), -14);
  EXPECT_EQ(exp_static::SmallFontHeight(-12), -9);
  EXPECT_EQ(exp_static::FitFaceName("Noto Sans CJK JP"), "Noto Sans CJK JP");
  // 16 kanji are 32 bytes: the last one does not fit whole.
  const std::string longName = "漢字漢字漢字漢字漢字漢字漢字漢字";
  EXPECT_EQ(exp_static::FitFaceName(longName), "漢字漢字漢字漢字漢字漢字漢字漢");
  // Names are cut to at most 31 bytes, and never inside a character, as the kanji case shows.
  EXPECT_EQ(exp_static::FitFaceName(std::string(40, 'a')), std::string(31, 'a'));
}

// Every face the dialogs and drawings name maps to an installed CJK face:
// Noto when it is there, else the IPA face of the same style.
TEST(ExpStaticRules, FaceNamesMapToInstalledCjkFaces) {
  // only turns a face set into an installed-face test; the inner lambda copies the set, so it
  // outlives the call.
  const auto only = [](std::set<std::string> faces) {
    return [faces](std::string_view f) { return faces.count(std::string(f)) != 0; };
  };
  const auto noto = only({"Noto Sans CJK JP", "Noto Serif CJK JP", "IPAGothic", "IPAMincho"});
  const auto ipa = only({"IPAGothic", "IPAMincho"});
  struct Case {
    const char* name;
    const char* withNoto;
    const char* withIpa;
  };
  // Full-width and half-width spellings map alike, and a face outside the table, DejaVu Sans,
  // comes back as it is.
  for (const Case& c : {Case{"ＭＳ Ｐゴシック", "Noto Sans CJK JP", "IPAGothic"},
                        Case{"ＭＳゴシック", "Noto Sans CJK JP", "IPAGothic"},
                        Case{"MS Shell Dlg", "Noto Sans CJK JP", "IPAGothic"},
                        Case{"MS UI Gothic", "Noto Sans CJK JP", "IPAGothic"},
                        Case{"MS Gothic", "Noto Sans CJK JP", "IPAGothic"},
                        Case{"メイリオ", "Noto Sans CJK JP", "IPAGothic"},
                        Case{"MS Mincho", "Noto Serif CJK JP", "IPAMincho"},
                        Case{"ＭＳ 明朝", "Noto Serif CJK JP", "IPAMincho"},
                        Case{"DejaVu Sans", "DejaVu Sans", "DejaVu Sans"}}) {
    EXPECT_EQ(exp_static::MapFaceName(c.name, noto), c.withNoto) << c.name;
    EXPECT_EQ(exp_static::MapFaceName(c.name, ipa), c.withIpa) << c.name;
  }
  // Nothing installed (or nothing asked): the first choice.
  EXPECT_EQ(exp_static::MapFaceName("ＭＳ Ｐゴシック"), "Noto Sans CJK JP");
  EXPECT_EQ(exp_static::MapFaceName("MS Mincho", only({})), "Noto Serif CJK JP");
}

TEST(BitmapItemRules, TargetsAndDarkening) {
  EXPECT_EQ(bitmap_item::TargetBox(50, 40, 0), (bitmap_item::Box{0, 0, 50, 40}));
  EXPECT_EQ(bitmap_item::TargetBox(50, 40, 1), (bitmap_item::Box{1, 1, 48, 38}));
  // Picture 100x80 in a 50x40 item, margin 1, inset 3: the source loses 8 per dimension from (3,
  // 3), the target 8 from (4, 4).
  const auto framed = bitmap_item::FramedInner(100, 80, 50, 40, 1, 3);
  EXPECT_EQ(framed.source, (bitmap_item::Box{3, 3, 92, 72}));
  EXPECT_EQ(framed.target, (bitmap_item::Box{4, 4, 42, 32}));
  std::vector<std::uint8_t> px{255, 100, 0, 1, 2, 3};
  bitmap_item::Darken(px);
  // Each byte becomes 2c / 3 truncated: 100 gives 66, 1 gives 0, 3 gives 2.
  EXPECT_EQ(px, (std::vector<std::uint8_t>{170, 66, 0, 0, 1, 2}));
}
