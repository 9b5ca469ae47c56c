// The control-point editor "Control Point 編集": one tab "地表面標高" with
// the page's two sheets and the capacity field below. The rules are
// CControlPointPage's (dialogs/terrain/control_point_model.h).
#pragma once

#include <memory>

#include "view/view_editors.h"

class COrbeckDoc;
class COrbeckViewCore;
class wxWindow;

std::unique_ptr<IControlPointEditor> CreateControlPointEditor(COrbeckDoc& doc, COrbeckViewCore& view,
                                                              wxWindow* parent);
