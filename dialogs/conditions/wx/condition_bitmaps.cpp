/*
 * Draws each picture of the condition dialogs into a new 24-bit bitmap chosen by id.
 * ConditionBitmap picks the size (269 x 196 for ids 277 and 279, 21 x 21 for every other id) and
 * passes a memory DC to one drawing helper. For a pressed variant the helper gets pressed = true,
 * which adds the offset o = 1 to every coordinate, so the picture sits one pixel lower and to the
 * right. Each helper first clears the whole bitmap with its own background colour, so no undrawn
 * pixels are left.
 */
#include "dialogs/conditions/wx/condition_bitmaps.h"

#include <map>

#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/pen.h>

namespace {

// A yellow folder body with a tab on a grey face. Crossed adds a red X from corner to corner;
// otherwise it draws a blue arc with two short strokes at its end.
void DrawFolder(wxDC& dc, bool pressed, bool crossed) {
  const int o = pressed ? 1 : 0;
  dc.SetBackground(wxBrush(wxColour(236, 233, 216)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(128, 96, 0)));
  dc.SetBrush(wxBrush(wxColour(255, 214, 90)));
  dc.DrawRectangle(2 + o, 6 + o, 16, 12);
  dc.DrawRectangle(2 + o, 4 + o, 7, 3);
  if (crossed) {
    dc.SetPen(wxPen(wxColour(220, 0, 0), 2));
    dc.DrawLine(3 + o, 4 + o, 18 + o, 19 + o);
    dc.DrawLine(18 + o, 4 + o, 3 + o, 19 + o);
  } else {
    dc.SetPen(wxPen(wxColour(0, 64, 200), 2));
    dc.DrawArc(16 + o, 8 + o, 8 + o, 8 + o, 12 + o, 12 + o);
    dc.DrawLine(16 + o, 8 + o, 16 + o, 4 + o);
    dc.DrawLine(16 + o, 8 + o, 12 + o, 8 + o);
  }
}

// The light-blue face of the help and video buttons.
void DrawFace(wxDC& dc) {
  dc.SetBackground(wxBrush(wxColour(200, 228, 250)));
  dc.Clear();
}

void DrawQuestionMark(wxDC& dc, bool pressed) {
  const int o = pressed ? 1 : 0;
  DrawFace(dc);
  wxFont font(wxFontInfo(13).Bold().Family(wxFONTFAMILY_SWISS));
  dc.SetFont(font);
  dc.SetTextForeground(wxColour(220, 0, 0));
  const wxSize t = dc.GetTextExtent("?");
  dc.DrawText("?", (21 - t.x) / 2 + o, (21 - t.y) / 2 + o);
}

void DrawFilmStrip(wxDC& dc, bool pressed) {
  const int o = pressed ? 1 : 0;
  DrawFace(dc);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(40, 40, 40)));
  dc.DrawRectangle(3 + o, 4 + o, 15, 13);
  dc.SetBrush(wxBrush(wxColour(230, 230, 230)));
  for (int k = 0; k < 4; ++k) {
    dc.DrawRectangle(4 + 4 * k + o, 5 + o, 2, 2);
    dc.DrawRectangle(4 + 4 * k + o, 14 + o, 2, 2);
  }
  wxPoint play[] = {{8 + o, 8 + o}, {8 + o, 13 + o}, {13 + o, 10 + o}};
  dc.SetBrush(wxBrush(wxColour(255, 255, 255)));
  dc.DrawPolygon(3, play);
}

// Draws count white rings around (cx, cy); ring k is 28k wide and 12k tall, so count 4 ends with a
// 112 x 48 ring. The transparent brush keeps the inner rings visible.
void DrawWaves(wxDC& dc, int cx, int cy, int count) {
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  for (int k = 1; k <= count; ++k) {
    dc.SetPen(wxPen(wxColour(255, 255, 255), 2));
    dc.DrawEllipse(cx - 14 * k, cy - 6 * k, 28 * k, 12 * k);
  }
}

// Sky, then sea from y = 90 down to the bottom. Landslide draws a slope with a yellow-edged mass
// and four rings at (175, 130); otherwise a coast, five rings at (180, 140), and a small red block
// at their centre. Both end with a white caption near the bottom left.
void DrawScene(wxDC& dc, bool landslide) {
  const int w = 269, h = 196;
  dc.SetBackground(wxBrush(wxColour(170, 210, 245)));
  dc.Clear();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(30, 90, 170)));
  dc.DrawRectangle(0, 90, w, h - 90);
  if (landslide) {
    wxPoint slope[] = {{0, 30}, {120, 60}, {150, 120}, {0, 150}};
    dc.SetBrush(wxBrush(wxColour(90, 140, 60)));
    dc.DrawPolygon(4, slope);
    wxPoint mass[] = {{60, 60}, {110, 70}, {140, 118}, {95, 125}};
    dc.SetPen(wxPen(wxColour(255, 220, 0), 2));
    dc.SetBrush(wxBrush(wxColour(150, 100, 50)));
    dc.DrawPolygon(4, mass);
    DrawWaves(dc, 175, 130, 4);
  } else {
    wxPoint coast[] = {{0, 60}, {80, 80}, {40, 196}, {0, 196}};
    dc.SetBrush(wxBrush(wxColour(90, 140, 60)));
    dc.DrawPolygon(4, coast);
    DrawWaves(dc, 180, 140, 5);
    dc.SetBrush(wxBrush(wxColour(200, 40, 40)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(172, 136, 16, 8);
  }
  dc.SetTextForeground(wxColour(255, 255, 255));
  dc.DrawText("MORVANE", 8, h - 22);
}

}  // namespace

wxBitmap ConditionBitmap(int id) {
  const bool picture = id == 277 || id == 279;
  wxBitmap bmp(picture ? 269 : 21, picture ? 196 : 21, 24);
  {
    wxMemoryDC dc(bmp);
    if (picture)
      DrawScene(dc, id == 277);
    else if (id == 317 || id == 318)
      DrawQuestionMark(dc, id == 317);
    else if (id == 319 || id == 320)
      DrawFilmStrip(dc, id == 319);
    else
      DrawFolder(dc, id == 316 || id == 315, id == 281 || id == 315);
  }
  return bmp;
}
