// The entry points of the slip-surface, section and cut-and-fill dialogs.
// The terrain dialogs (the slip-surface making choice) call
// RunFillExcavateDialog and COrbeckViewCore::OpenEllipseSectionDialog.
#pragma once

class COrbeckDoc;
class COrbeckViewCore;
class IViewFrame;
class wxWindow;

// Cut and fill: the refusals (1031, 1024), the dialog, and on OK the
// stored grid, the cut and fill applied to the ground when confirmed, and
// the data-modified message. True after OK.
bool RunFillExcavateDialog(wxWindow* parent, COrbeckDoc& doc, IViewFrame& frame);
// The free section: the refusals, the dialog, the line stored on "閉じる".
bool RunFreeSectionDialog(wxWindow* parent, COrbeckDoc& doc, IViewFrame& frame);
// Registers the ellipsoid section editor's creator with the view.
void RegisterSlipEditors(COrbeckViewCore& view, wxWindow* owner);
