// Tide gauges: the gauge cells of every layer, their report in log.txt and
// the two time-series files (water level and current speed) of every layer
// that records gauges.
#pragma once

#include <string>

#include "solver/fio/fio.h"
#include "solver/state/layer.h"

namespace tidemill {

// The open gauge files of layer L (1..10); not open for a layer without
// gauges.
fio::Writer& WaterGaugeFile(int L);
fio::Writer& VelocityMeterFile(int L);

// True when layer L records gauges: its gauge count and interval are both
// at least 1.
bool TakesGauges(const LAYER& l);

// Locates, checks and reports the gauges of every layer and opens the gauge
// files with their two header lines. A gauge outside its layer ends the run.
void GAUGES(LayerArray& LAYERS, int NLAYER);

// Fills IG, JG of layer L, checks them, writes the log report and the
// header lines of the layer's two open gauge files.
void GAUGE_POSITIONS(LayerArray& LAYERS, int L);

// Closes every gauge file. A file whose lines could not all be written
// (a full disk, say) ends the run with a report that names it.
void CLOSE_GAUGES();

// Closes every gauge file without a report (after a run that stopped).
void CloseGaugesQuietly();

// Ends the run with a report naming the file when a write to a gauge file
// failed (status not 0).
void CheckGaugeWrite(int status, const fio::Writer& file);

// Writes the items through the format to an open gauge file (WaterGaugeFile
// or VelocityMeterFile) as CheckGaugeWrite checks it. Values that do not
// fit the format are written as asterisks, and the file is noted with the
// formats that lost them and the count of every line so far for the report
// at the end of the run (NoteStarredFields), which then fails.
void WriteGaugeRecord(fio::Writer& file, const fio::Format& format,
                      std::initializer_list<fio::Out> items);

// The gauge cell of a position: grid numbers (halves away from zero, start
// grid subtracted) or longitude and latitude; the cell whose square holds
// the point (floor of the offset, so a point west or south of the layer
// falls outside it).
void GaugeCell(const LAYER& l, float xp, float yp, std::int32_t& I, std::int32_t& J);

}  // namespace tidemill
