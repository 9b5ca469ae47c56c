// Pictures of windows, for tests that look at pixels and for a person to
// look at. MORVANE_SHOT_DIR names the folder where the pictures that tests
// take are written as <name>.png; when it is not set, nothing is written.
// The one variable and the one way for every display test.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/wx/testing/pump.h"

namespace wx_testing {

// The folder of $MORVANE_SHOT_DIR, empty when it is not set.
inline std::filesystem::path ShotDir() {
  const char* dir = std::getenv("MORVANE_SHOT_DIR");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::path();
}

// Writes the picture as <name>.png (".png" is added when missing) to the
// shot folder, when there is one.
inline void SaveShot(const wxImage& image, std::string name) {
  const std::filesystem::path dir = ShotDir();
  if (dir.empty()) return;
  if (std::filesystem::path(name).extension() != ".png") name += ".png";
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
  image.SaveFile(wxString::FromUTF8((dir / name).string()), wxBITMAP_TYPE_PNG);
}

// The client area of the window as it is on the screen (nullptr: the whole
// screen), after it was raised and its waiting paints were drawn.
inline wxImage GrabWindow(wxWindow* window) {
  if (window != nullptr) {
    window->Raise();
    window->Refresh();
  }
  Pump();
  std::unique_ptr<wxDC> source;
  if (window != nullptr)
    source = std::make_unique<wxClientDC>(window);
  else
    source = std::make_unique<wxScreenDC>();
  const wxSize size = window != nullptr ? window->GetClientSize() : source->GetSize();
  wxBitmap bitmap(size);
  {
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, source.get(), 0, 0);
  }
  return bitmap.ConvertToImage();
}

// Two pictures of the same size with the same pixels.
inline bool SamePicture(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// The window (nullptr: the whole screen) as <name>.png in the shot folder,
// when there is one.
inline void Shot(wxWindow* window, const std::string& name) {
  if (ShotDir().empty()) return;
  SaveShot(GrabWindow(window), name);
}

}  // namespace wx_testing
