// The program keeps its texts in UTF-8; wx takes them through this.
#pragma once

#include <wx/string.h>

#include <string_view>

inline wxString U(std::string_view utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }
