// What the figure drawer needs of a device context: pens, brushes, fonts,
// text colour, lines, rectangles and texts in pixels. The wx part implements
// it over a wxDC; tests record the calls.
//
// Select* and SetTextColor return what was selected before, so that every
// operation of the drawer can put back what it found.
#pragma once

#include <string>
#include <string_view>

#include "core/color.h"

enum class FigurePenStyle { Solid, Dash, Dot };

struct FigurePen {
  ColorRef color = 0;
  int width = 1;
  FigurePenStyle style = FigurePenStyle::Solid;
  bool operator==(const FigurePen&) const = default;
};

// A solid brush of a colour, or no fill.
struct FigureBrush {
  bool hollow = false;
  ColorRef color = 0xFFFFFF;
  bool operator==(const FigureBrush&) const = default;
};

// The two faces the figures use: the Mincho face of labels and titles, and
// the Gothic face of the dialogs.
struct FigureFont {
  int tenthsOfPoint = 90;
  bool mincho = true;
  bool operator==(const FigureFont&) const = default;
};

class IFigureCanvas {
 public:
  virtual ~IFigureCanvas() = default;
  virtual FigurePen SelectPen(const FigurePen& pen) = 0;
  virtual FigureBrush SelectBrush(const FigureBrush& brush) = 0;
  virtual FigureFont SelectFont(const FigureFont& font) = 0;
  virtual ColorRef SetTextColor(ColorRef color) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Outline with the pen, inside with the brush; right and bottom are
  // outside the filled area, as a device rectangle is.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // Text with its top-left corner at (x, y), on a transparent background.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual void GetTextExtent(std::string_view text, int& cx, int& cy) = 0;
};

// Selects a pen for the life of the scope and puts the previous one back.
class ScopedFigurePen {
 public:
  ScopedFigurePen(IFigureCanvas& canvas, const FigurePen& pen)
      : m_canvas(canvas), m_previous(canvas.SelectPen(pen)) {}
  ~ScopedFigurePen() { m_canvas.SelectPen(m_previous); }
  ScopedFigurePen(const ScopedFigurePen&) = delete;
  ScopedFigurePen& operator=(const ScopedFigurePen&) = delete;

 private:
  IFigureCanvas& m_canvas;
  FigurePen m_previous;
};

class ScopedFigureFont {
 public:
  ScopedFigureFont(IFigureCanvas& canvas, const FigureFont& font)
      : m_canvas(canvas), m_previous(canvas.SelectFont(font)) {}
  ~ScopedFigureFont() { m_canvas.SelectFont(m_previous); }
  ScopedFigureFont(const ScopedFigureFont&) = delete;
  ScopedFigureFont& operator=(const ScopedFigureFont&) = delete;

 private:
  IFigureCanvas& m_canvas;
  FigureFont m_previous;
};
