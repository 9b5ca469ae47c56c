// A canvas that records what is drawn, for the tests of the figures.
#pragma once

#include <string>
#include <vector>

#include "dialogs/slip/figure_canvas.h"

// One LineTo, from the previous position, with the pen selected at that call.
struct RecordedSegment {
  int x1, y1, x2, y2;
  FigurePen pen;
};

struct RecordedRect {
  int left, top, right, bottom;
  FigurePen pen;
  FigureBrush brush;
};

struct RecordedText {
  int x, y;
  std::string text;
  ColorRef color;
  FigureFont font;
};

// Each LineTo, Rectangle and TextOut is recorded with the pen, brush, font and colour selected at
// that moment. Every Select call returns the previous selection so it can be restored.
class CRecordingCanvas : public IFigureCanvas {
 public:
  FigurePen SelectPen(const FigurePen& pen) override {
    FigurePen old = m_pen;
    m_pen = pen;
    return old;
  }
  FigureBrush SelectBrush(const FigureBrush& brush) override {
    FigureBrush old = m_brush;
    m_brush = brush;
    return old;
  }
  FigureFont SelectFont(const FigureFont& font) override {
    FigureFont old = m_font;
    m_font = font;
    return old;
  }
  ColorRef SetTextColor(ColorRef color) override {
    ColorRef old = m_textColor;
    m_textColor = color;
    return old;
  }
  void MoveTo(int x, int y) override {
    m_x = x;
    m_y = y;
  }
  void LineTo(int x, int y) override {
    segments.push_back({m_x, m_y, x, y, m_pen});
    // The position moves to the end point, so successive LineTo calls draw a connected chain.
    m_x = x;
    m_y = y;
  }
  void Rectangle(int l, int t, int r, int b) override { rects.push_back({l, t, r, b, m_pen, m_brush}); }
  void TextOut(int x, int y, std::string_view text) override {
    texts.push_back({x, y, std::string(text), m_textColor, m_font});
  }
  void GetTextExtent(std::string_view text, int& cx, int& cy) override {
    // Fixed-width metrics: with the defaults, "abc" measures 18 by 12. size() counts bytes, so
    // multibyte text measures wider.
    cx = m_charWidth * static_cast<int>(text.size());
    cy = m_charHeight;
  }

  std::vector<RecordedSegment> segments;
  std::vector<RecordedRect> rects;
  std::vector<RecordedText> texts;
  FigurePen m_pen;
  FigureBrush m_brush;
  FigureFont m_font{120, false};
  ColorRef m_textColor = 0;
  int m_charWidth = 6;
  int m_charHeight = 12;

 private:
  // MoveTo changes only this position; it records nothing.
  int m_x = 0, m_y = 0;
};
