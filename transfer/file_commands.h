// The File menu's import and export commands and the older-format saves,
// on the frame's controller (no window code): each refreshes the title and
// leaves the modified flag as the case's state says: cleared only by a
// save that succeeded or by a load that replaced the case, set by every
// import that changed it, untouched by an export or a cancelled command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CMainFrameController;
class COrbeckDoc;
class IQuillaSource;

// One save in another layout: selector 1 the Ver2.0 layout (.mvx), 2 the
// 20020153 layout. The save dialog always opens; afterwards the selector
// is back to the value the user set with the toggle. True when written.
bool SaveInFormat(CMainFrameController& controller, std::int32_t selector);

// The hidden key command: the selector between 0 and 2, with its message
// (1228 when older saves start, 1227 when they end).
void ToggleSaveFormat(COrbeckDoc& doc);

// Control points of a text file into surface 0, 1 or 2, and a box that
// says how many were read. True when read.
bool ImportTerrainControlPoints(CMainFrameController& controller, int surface);
// A mesh data file into surface 0, 1 or 2 after the size check; a read
// that fails after the check shows message 1001. True when read.
bool ImportTerrainMesh(CMainFrameController& controller, int surface);

// QUILLA data onto the case (see quilla_import.h). True when imported.
bool RunQuillaImport(CMainFrameController& controller, IQuillaSource& source);

// Every text-export slot, under the prefix of a file chosen through the
// save dialog. The number of files written (0 when cancelled).
int ExportAllText(CMainFrameController& controller);

// The exchange file: export (the modified flag stays: the export does not
// hold the whole case) and import (save prompt first; the case replaced
// and clean on success, unchanged on failure).
bool ExportExchange(CMainFrameController& controller);
bool ImportExchange(CMainFrameController& controller);

// The view as a JPEG file chosen through the save dialog: the capture area
// is the 3D view (0) while `writeJpeg` runs and is restored afterwards.
// True when written.
bool ExportViewAsJpeg(CMainFrameController& controller,
                      const std::function<bool(const std::string&)>& writeJpeg);
