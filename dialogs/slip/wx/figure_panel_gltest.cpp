// The figure window on a display (xvfb-run): the static picture is drawn
// once into its cache and only the overlay is drawn again at each paint;
// a resize or DropCache rebuilds the picture, and an empty window paints
// nothing.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "dialogs/slip/wx/figure_panel.h"
#include "platform/wx/testing/pump.h"

namespace {

using wx_testing::Pump;

wxColour PixelAt(const wxBitmap& b, int x, int y) {
  const wxImage image = b.ConvertToImage();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(FigurePanel, BaseIsCachedAndTheOverlayDrawnOverItAtEveryPaint) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "figure", wxDefaultPosition, wxSize(400, 300));
  // A container between them, so the frame does not size the figure.
  auto* holder = new wxPanel(frame);
  auto* panel = new CFigurePanel(holder, wxPoint(0, 0), wxSize(200, 100));
  int bases = 0, overlays = 0;
  int markX = 20;
  // Base: a black band across the top rows; overlay: a red vertical line
  // at markX.
  panel->SetPainters(
      [&bases](CDrawFigureObject& f) {
        ++bases;
        ASSERT_NE(f.m_pDC, nullptr);
        FigurePen pen;
        pen.color = 0x000000;
        ScopedFigurePen keep(*f.m_pDC, pen);
        for (int y = 2; y < 6; ++y) {
          f.m_pDC->MoveTo(0, y);
          f.m_pDC->LineTo(150, y);
        }
      },
      [&overlays, &markX](CDrawFigureObject& f) {
        ++overlays;
        FigurePen pen;
        pen.color = 0x0000FF;  // red as a ColorRef
        ScopedFigurePen keep(*f.m_pDC, pen);
        f.m_pDC->MoveTo(markX, 0);
        f.m_pDC->LineTo(markX, 90);
      });
  frame->Show();
  Pump();
  wxBitmap first = panel->Snapshot();
  EXPECT_TRUE(panel->HasCache());
  EXPECT_EQ(bases, 1);
  const int basesBefore = bases, overlaysBefore = overlays;
  markX = 60;
  panel->RefreshOverlay();
  Pump();
  wxBitmap second = panel->Snapshot();
  EXPECT_EQ(bases, basesBefore);  // the cached picture is reused
  EXPECT_GE(overlays, overlaysBefore + 1);
  // The band of the base stays, the mark moved.
  EXPECT_EQ(PixelAt(second, 100, 3), *wxBLACK);
  EXPECT_EQ(PixelAt(second, 60, 50), *wxRED);
  EXPECT_EQ(PixelAt(second, 20, 50), *wxWHITE);
  EXPECT_EQ(PixelAt(first, 20, 50), *wxRED);
  // DropCache and a new size draw the base again.
  panel->DropCache();
  Pump();
  panel->Snapshot();
  EXPECT_EQ(bases, basesBefore + 1);
  panel->SetSize(300, 120);
  Pump();
  const wxBitmap resized = panel->Snapshot();
  EXPECT_EQ(bases, basesBefore + 2);
  EXPECT_EQ(resized.GetWidth(), panel->GetClientSize().x);
  // An empty window paints nothing and calls neither painter.
  panel->SetSize(0, 0);
  Pump();
  const int b = bases, o = overlays;
  panel->Snapshot();
  EXPECT_EQ(bases, b);
  EXPECT_EQ(overlays, o);
  frame->Destroy();
  Pump();
}

}  // namespace
