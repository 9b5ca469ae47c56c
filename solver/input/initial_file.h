// The initial-condition file (*.int): READ_INITIAL reads the index of the
// initial condition and sets up what it selects (the fault model, the lists
// of ground-change grids, a Gaussian hump), then applies the initial ground
// change of the fault model or the read-data mode to the depths.
//
// The state shared by the sources for the rest of the run (the fault model,
// the ground-change format, the rupture progress) lives in SourceState.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/fio/fio.h"
#include "solver/state/layer.h"

namespace tidemill {

inline constexpr int kMaxFaults = 1500;
inline constexpr int kMaxRuptureSlots = 40;  // timed ruptures; slot 41 breaks at time zero
inline constexpr int kTimeZeroSlot = 41;

struct SourceState {
  // "File format" of "# Data Read #": "*" free-form rows, else a format.
  std::string READ_FORMAT = "*";

  // Fault model (fault numbers 1..NFAULT, slots 1..40 and 41).
  std::int32_t NFAULT = 0;
  std::int32_t HORIZ_EFFECT = 0;
  float FAULT_AREA = 0.0f;
  std::vector<float> RUPTURE_TIME = std::vector<float>(kMaxFaults + 1, 0.0f);
  std::vector<std::int32_t> RUPTURE_STEP = std::vector<std::int32_t>(kMaxFaults + 1, 0);
  // RUPTURE_ORDER[k], k = 1..NRUPTURE: the slot of the k-th timed rupture in
  // ascending order of its step.
  std::vector<std::int32_t> RUPTURE_ORDER = std::vector<std::int32_t>(kMaxRuptureSlots + 2, 0);
  std::int32_t NRUPTURE = 0;
  std::int32_t LAST_RUPTURE_STEP = 0;

  // Progress of the rupture application in the time loop.
  std::int32_t RUPTURE_COUNT = 0;
  bool RUPTURES_DONE = false;
};

SourceState& SOURCES();
// Puts the source state back to its start-of-run values.
void ResetSources();

// The format of the ground-change grids.
const std::string& GroundChangeFormat();

// Reads the initial-condition file (Files().fault, open at its first line)
// and sets up the initial condition of every layer; INIT_INDEX receives the
// index (0 none, 1 fault parameter, 2 read data, 3 Gaussian distribution;
// left as it was when the index field holds no number). Closes the file.
void READ_INITIAL(LayerArray& LAYERS, int NLAYER, std::int32_t& INIT_INDEX);

// ---- helpers shared with the fault and Gaussian readers -------------------

// The label of the initial-condition file in error reports.
inline constexpr std::string_view kInitialFileLabel = "\"*.int\"";

// Reads the next line of the initial-condition file and counts it. An end
// of the file ends the run with report E.
std::string NextInitialLine(int& line);

// Error report E of a value line: the status text and the line locator,
// then the end of the run.
[[noreturn]] void InitialFileError(int status, int line);

// The refusal of a value line: the message and the line locator (line
// number, then `where`), then the end of the run.
[[noreturn]] void InitialValueRefused(const std::string& message, int line, std::string_view where);

// Reads the items free-form from columns first..last of a record; returns
// the status (0, kEnd when the field holds fewer values, > 0 on error).
int ReadFreeColumns(const std::string& record, std::size_t first, std::size_t last,
                    std::initializer_list<fio::In> items);

// Refuses, with its line, a line of one number whose columns first..last
// do not give it exactly one value (OneValueRefusal): a decimal comma
// ("0,5", "100,5"), of which only the digits before the comma would be
// read, a null value in place of the number (",5", "1*", "/"), or a second
// value after it ("1 5", "0 ,5").
void RefuseOneValueLine(const std::string& record, std::size_t first, std::size_t last,
                        std::initializer_list<fio::In> items, int line, std::string_view where);

// Applies slice 41 (faults) or nothing (read data) of every layer's
// deformation table to H and the still-water depth of the dispersive terms.
void INITIAL_GROUND_CHANGE(LayerArray& LAYERS, int NLAYER);

}  // namespace tidemill
