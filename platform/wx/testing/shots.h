// Pictures of windows for a person to look at: written to the folder named
// by $MORVANE_SHOT_DIR when it is set, nothing otherwise.
#pragma once

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdlib>
#include <filesystem>

namespace wx_testing {

inline void SaveShot(const wxImage& image, const char* name) {
  const char* dir = std::getenv("MORVANE_SHOT_DIR");
  if (dir == nullptr) return;
  image.SaveFile(wxString::FromUTF8((std::filesystem::path(dir) / name).string()), wxBITMAP_TYPE_PNG);
}

// The window as it is on the screen, after it has been raised and painted.
inline void SaveWindowShot(wxWindow* window, const char* name) {
  if (std::getenv("MORVANE_SHOT_DIR") == nullptr) return;
  window->Raise();
  for (int k = 0; k < 5; ++k) {
    wxYield();
    wxMilliSleep(20);
  }
  wxClientDC client(window);
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size);
  {
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  }
  SaveShot(bitmap.ConvertToImage(), name);
}

}  // namespace wx_testing
