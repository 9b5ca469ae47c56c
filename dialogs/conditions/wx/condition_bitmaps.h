// The pictures of the condition dialogs, drawn by the program: the folder
// buttons "Sel" (280 normal, 316 pressed) and "Del" (281, 315), the help
// button (318, 317: a red question mark) and the video button (320, 319: a
// film strip with a play triangle), 21 x 21, the pressed picture shifted by
// one pixel; and the two 269 x 196 pictures of the analysis-method choice (277: a
// slope whose sliding mass enters the sea and raises waves; 279: a tsunami
// spreading from a source off the coast).
#pragma once

#include <wx/bitmap.h>

wxBitmap ConditionBitmap(int id);
