/*
 * Paints a bitmap scaled into a dialog item that is found by id, drawing through a client DC on
 * that item. A choice picture is darkened unless it is the current choice, and the current one may
 * be drawn inside a border cut from a frame bitmap. Every draw scales one sub-rectangle of a
 * wxImage into a target box computed by the bitmap_item rules.
 */
#include "controls/wx/bitmap_item.h"

#include <span>

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/window.h>

#include "controls/bitmap_item_rules.h"

namespace {

void Stretch(wxDC& dc, const wxImage& image, const bitmap_item::Box& source, const bitmap_item::Box& target) {
  // An empty box on either side draws nothing.
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return;
  const wxRect part(source.x, source.y, source.width, source.height);
  // A source rectangle that is not wholly inside the image draws nothing.
  if (!wxRect(image.GetSize()).Contains(part)) return;
  const wxImage scaled = image.GetSubImage(part).Scale(target.width, target.height, wxIMAGE_QUALITY_HIGH);
  dc.DrawBitmap(wxBitmap(scaled), target.x, target.y);
}

wxWindow* Item(wxWindow* dialog, int itemId) { return dialog ? dialog->FindWindow(itemId) : nullptr; }

}  // namespace

void DrawBitmapInItem(wxWindow* dialog, int itemId, const wxBitmap& bitmap, int margin) {
  wxWindow* item = Item(dialog, itemId);
  if (!item || !bitmap.IsOk()) return;
  wxClientDC dc(item);
  const wxImage image = bitmap.ConvertToImage();
  const wxSize size = item->GetSize();
  Stretch(dc, image, {0, 0, image.GetWidth(), image.GetHeight()}, bitmap_item::TargetBox(size.x, size.y, margin));
}

void DrawChoiceBitmap(wxWindow* dialog, int itemId, const wxBitmap& bitmap, const wxBitmap& frame,
                      int currentChoice, int itemChoice, int margin, int frameInset) {
  wxWindow* item = Item(dialog, itemId);
  if (!item || !bitmap.IsOk()) return;
  wxClientDC dc(item);
  wxImage image = bitmap.ConvertToImage();  // a fresh copy every time
  const int w = image.GetWidth(), h = image.GetHeight();
  const wxSize size = item->GetSize();
  const auto target = bitmap_item::TargetBox(size.x, size.y, margin);
  if (currentChoice != itemChoice) {
    // The wxImage data is RGB at three bytes per pixel, so the span covers w*h*3 bytes, and Darken
    // changes only this copy.
    bitmap_item::Darken(std::span<std::uint8_t>(image.GetData(), static_cast<std::size_t>(w) * h * 3));
    Stretch(dc, image, {0, 0, w, h}, target);
    return;
  }
  if (!frame.IsOk()) {
    Stretch(dc, image, {0, 0, w, h}, target);
    return;
  }
  const wxImage frameImage = frame.ConvertToImage();
  // The frame's source rectangle is clipped to the smaller of the two sizes so that it stays
  // inside the frame image.
  Stretch(dc, frameImage, {0, 0, std::min(w, frameImage.GetWidth()), std::min(h, frameImage.GetHeight())}, target);
  // The picture is drawn after the frame, into the inset box that FramedInner computes.
  const auto inner = bitmap_item::FramedInner(w, h, size.x, size.y, margin, frameInset);
  Stretch(dc, image, inner.source, inner.target);
}
