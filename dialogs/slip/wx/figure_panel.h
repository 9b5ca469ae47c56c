// The figure window of the slip-surface dialogs: a child window that paints
// through a buffer, keeps its static part (frame, grid, contours) in a
// cached bitmap and draws the moving part (marks, lines, rubber band) over
// it at every paint. WxFigureCanvas is the figure drawer's canvas over a
// wxDC.
#pragma once

#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/window.h>

#include "dialogs/slip/draw_figure.h"
#include "dialogs/slip/figure_canvas.h"

class WxFigureCanvas : public IFigureCanvas {
 public:
  explicit WxFigureCanvas(wxDC& dc);
  FigurePen SelectPen(const FigurePen& pen) override;
  FigureBrush SelectBrush(const FigureBrush& brush) override;
  FigureFont SelectFont(const FigureFont& font) override;
  ColorRef SetTextColor(ColorRef color) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void TextOut(int x, int y, std::string_view text) override;
  void GetTextExtent(std::string_view text, int& cx, int& cy) override;

 private:
  wxDC& m_dc;
  FigurePen m_pen;
  FigureBrush m_brush;
  FigureFont m_font{90, false};
  ColorRef m_textColor = 0;
  int m_x = 0, m_y = 0;
};

class CFigurePanel : public wxWindow {
 public:
  using Painter = std::function<void(CDrawFigureObject& figure)>;

  CFigurePanel(wxWindow* parent, const wxPoint& pos, const wxSize& size);

  // base: drawn once into the cache; overlay: drawn over it at every paint.
  // Both get the figure with its device rectangle and canvas set.
  void SetPainters(Painter base, Painter overlay) {
    m_base = std::move(base);
    m_overlay = std::move(overlay);
  }
  CDrawFigureObject& Figure() { return m_figure; }
  // Drops the cached picture; the next paint rebuilds it.
  void DropCache();
  // Repaints the overlay over the cached picture.
  void RefreshOverlay() { Refresh(false); }
  bool HasCache() const { return m_cache.IsOk(); }
  // The picture as painted now (tests).
  wxBitmap Snapshot();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void Render(wxDC& dc);

  CDrawFigureObject m_figure;
  Painter m_base;
  Painter m_overlay;
  wxBitmap m_cache;
};
