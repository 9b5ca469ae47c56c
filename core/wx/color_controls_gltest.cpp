// The colour controls in a real frame under a display (Xvfb in the tests).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "core/wx/color_controls.h"
#include "core/wx/ui_helpers_wx.h"
#include "platform/wx/testing/pump.h"

namespace {

// Nine buttons stacked 20 pixels apart are each tied to the stop of the same index, so the stop
// colours can come from the buttons; the frame is shown and pumped before each test runs.
class ColorControls : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "colour controls", wxDefaultPosition, wxSize(400, 300));
    m_box = new CSmoothColorBox(m_frame, wxID_ANY, wxPoint(10, 10), wxSize(30, 80));
    m_box->SetStopCount(9);
    for (int i = 0; i < 9; ++i) {
      m_buttons[i] = new CColorButton(m_frame, wxID_ANY, wxPoint(50, 10 + i * 20), wxSize(40, 18));
      m_box->SetColorButton(i, m_buttons[i]);
    }
    m_frame->Show();
    wx_testing::Pump();
  }
  void TearDown() override {
    // Destroy on a top-level wx window only schedules its deletion, hence the pump after it.
    m_frame->Destroy();
    wx_testing::Pump();
  }

  // Paints the box into a bitmap of its size and returns the pixels.
  wxImage PaintBox(const wxColour& background = *wxBLACK) {
    // The bitmap is one row taller than the 80-pixel box so that row 80, where the last stop is
    // painted, lies inside it; 24 bits keeps the pixels plain RGB.
    wxBitmap bitmap(30, 81, 24);
    {
      // The DC lives in its own block so it lets go of the bitmap before ConvertToImage reads it.
      wxMemoryDC dc(bitmap);
      dc.SetBackground(wxBrush(background));
      dc.Clear();
      m_box->DrawItem(dc, {0, 0, 30, 80});
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* m_frame = nullptr;
  CSmoothColorBox* m_box = nullptr;
  CColorButton* m_buttons[9] = {};
};

// Each channel may be off by one for gradient rounding, and the trace names the pixel in any
// failure.
void ExpectPixel(const wxImage& img, int x, int y, int r, int g, int b) {
  SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
  EXPECT_NEAR(r, img.GetRed(x, y), 1);
  EXPECT_NEAR(g, img.GetGreen(x, y), 1);
  EXPECT_NEAR(b, img.GetBlue(x, y), 1);
}

TEST_F(ColorControls, BoxPaintsTheGradientOfItsButtons) {
  // Stop i gets (30i, 100, 240 - 30i), so stop 3 is (90, 100, 150).
  for (int i = 0; i < 9; ++i)
    m_box->SetButtonColor(i, MakeColorRef(std::uint8_t(i * 30), 100, std::uint8_t(240 - i * 30)));
  EXPECT_EQ(MakeColorRef(255, 255, 255), m_box->GetStopColor(3));  // not taken yet
  m_box->TakeButtonColors();
  EXPECT_EQ(MakeColorRef(90, 100, 150), m_box->GetStopColor(3));

  // Nine stops over 80 rows put one stop every 10 rows: row 5 lies half-way from (0, 100, 240) to
  // (30, 100, 210), row 40 is stop 4, and the column does not matter.
  const wxImage img = PaintBox();
  ExpectPixel(img, 0, 0, 0, 100, 240);    // stop 0 on the top row
  ExpectPixel(img, 15, 5, 15, 100, 225);  // half-way to stop 1
  ExpectPixel(img, 29, 40, 120, 100, 120);
  ExpectPixel(img, 15, 80, 240, 100, 0);  // stop 8 on row 80
}

TEST_F(ColorControls, ChoosingAColourOnAButtonUpdatesItsBox) {
  // TakeChosenColor sets the button's colour and passes it straight to its stop in the box, with
  // no TakeButtonColors call.
  m_buttons[0]->TakeChosenColor(MakeColorRef(10, 20, 30));
  EXPECT_EQ(MakeColorRef(10, 20, 30), m_buttons[0]->color);
  EXPECT_EQ(MakeColorRef(10, 20, 30), m_box->GetStopColor(0));
  ExpectPixel(PaintBox(), 3, 0, 10, 20, 30);
  wx_testing::Pump();  // the repaint requests are served without trouble
}

TEST_F(ColorControls, StopCountsAndIndices) {
  m_buttons[2]->color = MakeColorRef(1, 2, 3);
  m_box->TakeButtonColors();
  // Shrinking to three stops keeps stop 2 with its button and colour, while the buttons of the
  // dropped stops no longer name the box.
  m_box->SetStopCount(3);
  EXPECT_EQ(3, m_box->GetStopCount());
  EXPECT_EQ(m_buttons[2], m_box->GetStopButton(2));
  EXPECT_EQ(MakeColorRef(1, 2, 3), m_box->GetStopColor(2));
  EXPECT_EQ(m_box, m_buttons[2]->box);
  EXPECT_EQ(nullptr, m_buttons[5]->box);  // dropped stops let go of their buttons
  // Growing again gives the new stops no button and a white colour.
  m_box->SetStopCount(5);
  EXPECT_EQ(nullptr, m_box->GetStopButton(4));
  EXPECT_EQ(MakeColorRef(255, 255, 255), m_box->GetStopColor(4));

  // Both indices fall outside the five stops; the test only checks that -1 holds no button.
  m_box->SetColorButton(-1, m_buttons[5]);
  m_box->SetColorButton(5, m_buttons[5]);
  EXPECT_EQ(nullptr, m_box->GetStopButton(-1));
  m_box->SetButtonColor(4, MakeColorRef(9, 9, 9));   // no button: nothing happens
  m_box->SetButtonColor(-1, MakeColorRef(9, 9, 9));
  m_box->TakeButtonColors();
  EXPECT_EQ(MakeColorRef(255, 255, 255), m_box->GetStopColor(4));

  // A box of one stop paints nothing.
  m_box->SetStopCount(1);
  const wxImage img = PaintBox(*wxBLACK);
  ExpectPixel(img, 10, 10, 0, 0, 0);
}

TEST_F(ColorControls, ButtonSwatchesFillAccordingToStyleAndState) {
  CColorButton* hex = m_buttons[4];
  // Style 1 is the hexagon swatch, and each paint starts from a blue background, so an unfilled
  // swatch shows blue at its centre.
  hex->style = 1;
  hex->color = MakeColorRef(0, 200, 0);
  auto paint = [&](bool disabled) {
    wxBitmap bitmap(40, 20, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxBLUE_BRUSH);
      dc.Clear();
      hex->DrawItem(dc, {0, 0, 40, 20}, false, disabled);
    }
    return bitmap.ConvertToImage();
  };
  ExpectPixel(paint(false), 20, 10, 0, 200, 0);
  ExpectPixel(paint(true), 20, 10, 0, 0, 255);  // a disabled hexagon is not filled
}

TEST_F(ColorControls, DestroyingAButtonUntiesItFromTheBox) {
  // The box must drop stop 1's button when that window goes, or the TakeButtonColors below would
  // reach a destroyed window.
  m_buttons[1]->Destroy();
  wx_testing::Pump();
  EXPECT_EQ(nullptr, m_box->GetStopButton(1));
  m_box->TakeButtonColors();  // must not touch the destroyed button
}

TEST_F(ColorControls, ButtonsOutliveTheirBoxAndMoveBetweenBoxes) {
  CSmoothColorBox* other = new CSmoothColorBox(m_frame, wxID_ANY, wxPoint(100, 10), wxSize(20, 40));
  // Attaching button 0 to another box removes it from stop 0 of the first box.
  other->SetColorButton(0, m_buttons[0]);
  EXPECT_EQ(other, m_buttons[0]->box);
  EXPECT_EQ(nullptr, m_box->GetStopButton(0));
  // Destroying the box unties the buttons still tied to it; button 0 stays with the other box and
  // keeps updating it.
  m_box->Destroy();
  wx_testing::Pump();
  for (int i = 1; i < 9; ++i) EXPECT_EQ(nullptr, m_buttons[i]->box);
  m_buttons[1]->TakeChosenColor(MakeColorRef(5, 5, 5));  // no box to update any more
  m_buttons[0]->TakeChosenColor(MakeColorRef(7, 7, 7));
  EXPECT_EQ(MakeColorRef(7, 7, 7), other->GetStopColor(0));
}

TEST(GetWindowDouble, ReadsAnEditBox) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "edit");
  // Leading blanks are skipped and text after the number is ignored: " 12.5 m" reads 12.5 and
  // "-.25" reads -0.25.
  wxTextCtrl* edit = new wxTextCtrl(frame, wxID_ANY, " 12.5 m");
  EXPECT_EQ(12.5, GetWindowDouble(edit));
  edit->SetValue("-.25");
  EXPECT_EQ(-0.25, GetWindowDouble(edit));
  EXPECT_EQ(0.0, GetWindowDouble(nullptr));
  frame->Destroy();
  wx_testing::Pump();
}

}  // namespace
