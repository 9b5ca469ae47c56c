// Pictures of the 3D view for the display tests: how much of the picture
// changes when the shown water (or landslide) is taken away again.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>

#include <wx/image.h>

#include "core/image.h"
#include "shell/wx/main_frame.h"
#include "view/wx/orbeck_view.h"

namespace tsunami_test_support {

// Pixels whose colour differs by more than `tolerance` in some channel.
inline int ChangedPixels(const RgbImage& a, const RgbImage& b, int tolerance = 24) {
  if (a.width != b.width || a.height != b.height) return -1;
  int changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t* p = a.At(x, y);
      const std::uint8_t* q = b.At(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
          ++changed;
          break;
        }
    }
  return changed;
}

// Distinct colours of a picture, counted coarsely (a blank view has one or two).
inline int CoarseColours(const RgbImage& a) {
  std::vector<bool> seen(512, false);
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t* p = a.At(x, y);
      const int key = (p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5);
      if (!seen[key]) {
        seen[key] = true;
        ++count;
      }
    }
  return count;
}

// The view's picture now, and after `takeAway` changed what it shows; the
// number of pixels that differ. -1 when the view cannot be read.
inline int PixelsShowing(CMainFrame& frame, const std::function<void()>& takeAway,
                         RgbImage* before = nullptr) {
  RgbImage shown, without;
  if (!frame.View().ReadViewImage(shown)) return -1;
  takeAway();
  if (!frame.View().ReadViewImage(without)) return -1;
  if (before != nullptr) *before = shown;
  return ChangedPixels(shown, without);
}

// The picture as a PNG file, for a look after the test.
inline bool SavePicture(const RgbImage& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
  wxImage image(picture.width, picture.height);
  std::copy(picture.pixels.begin(), picture.pixels.end(), image.GetData());
  return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace tsunami_test_support
