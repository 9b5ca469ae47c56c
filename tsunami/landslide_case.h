// A landslide case as the tsunami chain uses it: a data file (.mvx21 or
// .mvx) that is only ever read, the folder of its landslide step files, the
// time data it gives a tsunami run and its calculation area moved to the
// placement point. Nothing of a case stays in memory: every user reads the
// file anew.
#pragma once

#include <cstdint>
#include <string>

#include "conditions/calc_area.h"
#include "conditions/orbeck_property.h"
#include "conditions/output_setting.h"
#include "conditions/time_step.h"

class CField;
struct CDataTsunamiSetting;

// Oldest and newest data-file versions a landslide case may have.
inline constexpr std::int32_t kLandslideCaseOldestVersion = 20020105;
inline constexpr std::int32_t kLandslideCaseNewestVersion = 20020161;
// A landslide case is a main data file: the largest one a case can make.
inline constexpr std::uintmax_t kMaxLandslideCaseBytes = kMaxCaseFileBytes;

// Caption of the warning boxes of the tsunami chain.
inline constexpr const char* kConversionCaption = "地すべり・津波統合シミュレーション  Selvora";

// Reads the version, the property block and, when `surface` is given, the
// ground surface of the case into `property` (and `surface`). True when
// everything asked for was read. With `showMessages` a failure is reported
// in a warning box (message 1001 for a file that cannot be opened or is
// damaged, "This is not MORVANE file." for a version out of range);
// otherwise the read is silent. On failure `property` is left as it was.
bool ReadLandslideCaseFile(const std::string& path, COrbeckProperty& property, CField* surface,
                           bool showMessages);

// The folder of the case's landslide step files: the case's chosen result
// folder when there is one, else the folder named after the case file
// beside it (/work/slope1.mvx21 -> /work/slope1).
std::string ResolveLandslideResultFolder(const std::string& casePath,
                                         const CDataOutputSetting& output);

// The time between two step files of the case's landslide run, the series
// the tsunami chain lists and the tsunami time step: the output interval in
// seconds when the run wrote its results by time; the output interval in
// steps times the time step when it wrote them every so many steps of a
// constant time step. A run that wrote them every so many steps of a
// varying time step has no fixed interval: its interval in seconds is
// given, and the listing of the series ends where the names differ.
double LandslideStepInterval(const CDataOutputSetting& output, const CDataTimeStep& timeStep);

// The total step count of a tsunami run that covers `count` landslide steps
// (one solver step per landslide output step): rounded up to a whole number
// of output intervals and at least one interval, so that no landslide input
// is left out. `fallback` when the count or the interval is not usable.
std::int32_t StepsCoveringLandslide(double count, std::int32_t outputInterval,
                                    std::int32_t fallback);

// Takes the time step, the total step count and the landslide result folder
// of the case into the settings.
//
// Read mode (relink false): reads `path` (warning boxes on failure) and
// returns true when the settings were updated.
// Relink mode (relink true), after a data file was loaded from
// `dataFilePath`: when `path` names an existing file nothing happens;
// otherwise a case of the same file name beside the data file is read as in
// read mode and, when that succeeds, becomes the settings' case file.
// An empty path does nothing. A stored path with backslashes or a drive
// letter (a case made elsewhere) is taken apart as such.
bool LoadLandslideCaseForTsunami(CDataTsunamiSetting& settings, const std::string& path,
                                 bool relink, const std::string& dataFilePath);

// The case's calculation area with its minimum corner moved to the
// placement point (xmax, ymax follow). The default area when the case
// cannot be read.
CDataCalcArea GetPlacedLandslideArea(const CDataTsunamiSetting& settings);

// The stored case path as a native path text (backslashes become '/').
std::string NativeCasePath(const std::string& stored);
