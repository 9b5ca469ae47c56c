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

namespace {

class ColorControls : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "colour controls", wxDefaultPosition, wxSize(400, 300));
    box_ = new CSmoothColorBox(frame_, wxID_ANY, wxPoint(10, 10), wxSize(30, 80));
    box_->SetStopCount(9);
    for (int i = 0; i < 9; ++i) {
      buttons_[i] = new CColorButton(frame_, wxID_ANY, wxPoint(50, 10 + i * 20), wxSize(40, 18));
      box_->SetColorButton(i, buttons_[i]);
    }
    frame_->Show();
    wxYield();
  }
  void TearDown() override {
    frame_->Destroy();
    wxYield();
  }

  // Paints the box into a bitmap of its size and returns the pixels.
  wxImage PaintBox(const wxColour& background = *wxBLACK) {
    wxBitmap bitmap(30, 81, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(wxBrush(background));
      dc.Clear();
      box_->DrawItem(dc, {0, 0, 30, 80});
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* frame_ = nullptr;
  CSmoothColorBox* box_ = nullptr;
  CColorButton* buttons_[9] = {};
};

void ExpectPixel(const wxImage& img, int x, int y, int r, int g, int b) {
  SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
  EXPECT_NEAR(r, img.GetRed(x, y), 1);
  EXPECT_NEAR(g, img.GetGreen(x, y), 1);
  EXPECT_NEAR(b, img.GetBlue(x, y), 1);
}

TEST_F(ColorControls, BoxPaintsTheGradientOfItsButtons) {
  for (int i = 0; i < 9; ++i)
    box_->SetButtonColor(i, MakeColorRef(std::uint8_t(i * 30), 100, std::uint8_t(240 - i * 30)));
  EXPECT_EQ(MakeColorRef(255, 255, 255), box_->GetStopColor(3));  // not taken yet
  box_->TakeButtonColors();
  EXPECT_EQ(MakeColorRef(90, 100, 150), box_->GetStopColor(3));

  const wxImage img = PaintBox();
  ExpectPixel(img, 0, 0, 0, 100, 240);    // stop 0 on the top row
  ExpectPixel(img, 15, 5, 15, 100, 225);  // half-way to stop 1
  ExpectPixel(img, 29, 40, 120, 100, 120);
  ExpectPixel(img, 15, 80, 240, 100, 0);  // stop 8 on row 80
}

TEST_F(ColorControls, ChoosingAColourOnAButtonUpdatesItsBox) {
  buttons_[0]->TakeChosenColor(MakeColorRef(10, 20, 30));
  EXPECT_EQ(MakeColorRef(10, 20, 30), buttons_[0]->color);
  EXPECT_EQ(MakeColorRef(10, 20, 30), box_->GetStopColor(0));
  ExpectPixel(PaintBox(), 3, 0, 10, 20, 30);
  wxYield();  // the repaint requests are served without trouble
}

TEST_F(ColorControls, StopCountsAndIndices) {
  buttons_[2]->color = MakeColorRef(1, 2, 3);
  box_->TakeButtonColors();
  box_->SetStopCount(3);
  EXPECT_EQ(3, box_->GetStopCount());
  EXPECT_EQ(buttons_[2], box_->GetStopButton(2));
  EXPECT_EQ(MakeColorRef(1, 2, 3), box_->GetStopColor(2));
  EXPECT_EQ(box_, buttons_[2]->box);
  EXPECT_EQ(nullptr, buttons_[5]->box);  // dropped stops let go of their buttons
  box_->SetStopCount(5);
  EXPECT_EQ(nullptr, box_->GetStopButton(4));
  EXPECT_EQ(MakeColorRef(255, 255, 255), box_->GetStopColor(4));

  box_->SetColorButton(-1, buttons_[5]);
  box_->SetColorButton(5, buttons_[5]);
  EXPECT_EQ(nullptr, box_->GetStopButton(-1));
  box_->SetButtonColor(4, MakeColorRef(9, 9, 9));   // no button: nothing happens
  box_->SetButtonColor(-1, MakeColorRef(9, 9, 9));
  box_->TakeButtonColors();
  EXPECT_EQ(MakeColorRef(255, 255, 255), box_->GetStopColor(4));

  // A box of one stop paints nothing.
  box_->SetStopCount(1);
  const wxImage img = PaintBox(*wxBLACK);
  ExpectPixel(img, 10, 10, 0, 0, 0);
}

TEST_F(ColorControls, ButtonSwatchesFillAccordingToStyleAndState) {
  CColorButton* hex = buttons_[4];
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
  buttons_[1]->Destroy();
  wxYield();
  EXPECT_EQ(nullptr, box_->GetStopButton(1));
  box_->TakeButtonColors();  // must not touch the destroyed button
}

TEST_F(ColorControls, ButtonsOutliveTheirBoxAndMoveBetweenBoxes) {
  CSmoothColorBox* other = new CSmoothColorBox(frame_, wxID_ANY, wxPoint(100, 10), wxSize(20, 40));
  other->SetColorButton(0, buttons_[0]);
  EXPECT_EQ(other, buttons_[0]->box);
  EXPECT_EQ(nullptr, box_->GetStopButton(0));
  box_->Destroy();
  wxYield();
  for (int i = 1; i < 9; ++i) EXPECT_EQ(nullptr, buttons_[i]->box);
  buttons_[1]->TakeChosenColor(MakeColorRef(5, 5, 5));  // no box to update any more
  buttons_[0]->TakeChosenColor(MakeColorRef(7, 7, 7));
  EXPECT_EQ(MakeColorRef(7, 7, 7), other->GetStopColor(0));
}

TEST(GetWindowDouble, ReadsAnEditBox) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "edit");
  wxTextCtrl* edit = new wxTextCtrl(frame, wxID_ANY, " 12.5 m");
  EXPECT_EQ(12.5, GetWindowDouble(edit));
  edit->SetValue("-.25");
  EXPECT_EQ(-0.25, GetWindowDouble(edit));
  EXPECT_EQ(0.0, GetWindowDouble(nullptr));
  frame->Destroy();
  wxYield();
}

}  // namespace
