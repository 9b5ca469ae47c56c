#include "controls/wx/control_helpers.h"

#include <string>

#include <wx/fontenum.h>

#include "controls/exp_static_rules.h"

wxString InstalledFaceName(std::string_view faceName) {
  const std::string face = exp_static::MapFaceName(faceName, [](std::string_view candidate) {
    return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(candidate.data(), candidate.size()));
  });
  return wxString::FromUTF8(face.c_str());
}

wxFont DialogFont(std::string_view faceName, int points) {
  wxFont font(wxFontInfo(points).FaceName(InstalledFaceName(faceName)));
  if (!font.IsOk()) font = wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
  return font;
}

exp_button::SystemColors ButtonSystemColors() {
  exp_button::SystemColors c;
  c.windowText = SystemColorRef(wxSYS_COLOUR_WINDOWTEXT);
  c.buttonFace = SystemColorRef(wxSYS_COLOUR_BTNFACE);
  c.buttonHighlight = SystemColorRef(wxSYS_COLOUR_BTNHIGHLIGHT);
  c.light3d = SystemColorRef(wxSYS_COLOUR_3DLIGHT);
  c.buttonShadow = SystemColorRef(wxSYS_COLOUR_BTNSHADOW);
  c.darkShadow3d = SystemColorRef(wxSYS_COLOUR_3DDKSHADOW);
  return c;
}
