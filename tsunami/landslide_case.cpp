/*
 * Reads landslide case data files for the tsunami chain and derives from them the values a tsunami
 * run takes over. ReadLandslideCaseFile is the one reader. It checks the version in the first four
 * bytes, then reads the property block and, on request, the ground surface. The other functions
 * call it and work on a fresh local property each time, so nothing outlives the call. Stored paths
 * go through NativeCasePath first. LoadLandslideCaseForTsunami combines the reader with
 * LandslideStepInterval, StepsCoveringLandslide and ResolveLandslideResultFolder to fill in the
 * settings' time step, last step and result folder.
 */
#include "tsunami/landslide_case.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include "conditions/orbeck_property.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tsunami/tsunami_setting.h"

namespace {

void Warn(const std::string& text, const std::string& caption) {
  platform::ShowMessageBox(text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

}  // namespace

std::string NativeCasePath(const std::string& stored) {
  // A path without a backslash is returned unchanged; only paths with backslashes go through the
  // platform conversion.
  if (stored.find('\\') == std::string::npos) return stored;
  return platform::PathToText(platform::PathFromStoredText(stored));
}

bool ReadLandslideCaseFile(const std::string& rawPath, COrbeckProperty& property, CField* surface,
                           bool showMessages) {
  const std::string path = NativeCasePath(TrimWhiteSpace(rawPath));
  const auto isCaseVersion = [](std::int32_t v) {
    return v >= kLandslideCaseOldestVersion && v <= kLandslideCaseNewestVersion;
  };
  // A regular file, judged by its version before the rest is read.
  bool notACase = false;
  // The accept callback sees the first four bytes before the rest is read. A shorter file does not
  // set notACase and is left to fail as an unreadable file.
  platform::FileHeadCheck head;
  head.bytes = sizeof(std::int32_t);
  head.accept = [&](std::span<const std::uint8_t> first) {
    std::int32_t version = 0;
    if (first.size() == sizeof version) std::memcpy(&version, first.data(), sizeof version);
    if (first.size() == sizeof version && !isCaseVersion(version)) {
      // Set before the throw, so the catch below can choose the "not MORVANE" text over message
      // 1001.
      notACase = true;
      throw platform::BadFormat("not a landslide case");
    }
  };
  // Read as it goes: only the blocks asked for are read.
  std::unique_ptr<platform::ArchiveSource> source;
  try {
    // An empty path is thrown as a read error, so it is reported like a file that cannot be
    // opened.
    if (path.empty()) throw platform::FileError(platform::FileOperation::Read, path, {}, "no case file");
    source = platform::OpenFileSource(path, kMaxLandslideCaseBytes, head);
  } catch (const std::exception&) {
    if (showMessages && notACase) Warn("This is not MORVANE file.", "");
    else if (showMessages) Warn(LoadMessageText(1001, 0), kConversionCaption);
    return false;
  }
  try {
    platform::Archive ar(std::move(source));
    std::int32_t version = 0;
    ar >> version;
    COrbeckProperty read;
    // The property gets the file's version before its block is read. The same version is passed to
    // the surface's reader.
    read.version = version;
    read.Serialize(ar);
    if (surface != nullptr) {
      surface->SetDefaultHeightPalette(0);
      surface->Clear();
      // The surface is first linked to the local `read`. After the move it is relinked to
      // `property`, because `read` ends with this scope.
      surface->SetProperty(&read);
      surface->Serialize(ar, version);
    }
    // The arrays go over as they are, not copied.
    property = std::move(read);
    if (surface != nullptr) surface->SetProperty(&property);
    return true;
  } catch (const std::exception&) {
    // A damaged or truncated case: reported as a failed read.
    if (showMessages) Warn(LoadMessageText(1001, 0), kConversionCaption);
    return false;
  }
}

std::string ResolveLandslideResultFolder(const std::string& casePath,
                                         const CDataOutputSetting& output) {
  if (!output.resultFolder.empty()) return NativeCasePath(output.resultFolder);
  const std::string path = NativeCasePath(casePath);
  // Without a chosen folder, the result is the folder named after the file title beside the case,
  // for example /data/a.mvx -> /data/a.
  return GetFolderOfPath(path) + "/" + GetFileTitle(path, false);
}

double LandslideStepInterval(const CDataOutputSetting& output, const CDataTimeStep& timeStep) {
  // Only output every N steps with a constant step gives steps times step, for example 50 times
  // 0.02 s = 1.0 s. Otherwise the stored interval in seconds is used.
  if (output.intervalByTime == 0 && timeStep.useConstantStep != 0)
    return static_cast<double>(output.outputInterval) * timeStep.constantTimeStep;
  return output.outputIntervalTime;
}

std::int32_t StepsCoveringLandslide(double count, std::int32_t outputInterval,
                                    std::int32_t fallback) {
  if (!std::isfinite(count) || count <= 0.0 || outputInterval <= 0) return fallback;
  // A count that is whole but for rounding noise is taken as whole.
  const double intervals = std::ceil(count / outputInterval - 1e-9);
  // At least one interval: count 0.5 with interval 10 still gives 10 steps.
  const double steps = std::max(1.0, intervals) * outputInterval;
  // A step count that would not fit in int32 falls back instead of overflowing.
  if (steps > std::numeric_limits<std::int32_t>::max()) return fallback;
  return static_cast<std::int32_t>(steps);
}

bool LoadLandslideCaseForTsunami(CDataTsunamiSetting& settings, const std::string& rawPath,
                                 bool relink, const std::string& dataFilePath) {
  const std::string path = NativeCasePath(TrimWhiteSpace(rawPath));
  if (path.empty()) return false;
  if (relink) {
    // A relative name says nothing about where it lies: only an absolute
    // path that exists keeps the link as it is.
    if (!path.empty() && path.front() == '/' && FileExists(path)) return false;
    if (dataFilePath.empty()) return false;
    const std::string candidate = GetFolderOfPath(dataFilePath) + "/" + GetFileNamePart(path);
    if (!FileExists(candidate)) return false;
    // The candidate is read in read mode. Only when that succeeds does the settings' case file
    // change.
    if (!LoadLandslideCaseForTsunami(settings, candidate, false, dataFilePath)) return false;
    // The moved case is the one the settings name from now on.
    settings.landslideCaseFile = candidate;
    return true;
  }

  COrbeckProperty property;
  if (!ReadLandslideCaseFile(path, property, nullptr, true)) return false;
  const CDataOutputSetting output = property.GetOutputSettings();
  const double interval = LandslideStepInterval(output, property.timeStep);
  settings.timeStep = interval;
  // The last step is recomputed only when the calculation time is known. For example, 600 s over
  // 1.0 s is 600 landslide steps; with an output interval of 7 that gives ceil(85.71) = 86
  // intervals, or 602 steps.
  if (settings.calcTime != kNoValue && interval > 0.0) {
    settings.lastStep = StepsCoveringLandslide(settings.calcTime / interval,
                                               settings.outputInterval, settings.lastStep);
  }
  settings.landslideResultFolder = ResolveLandslideResultFolder(path, output);
  return true;
}

CDataCalcArea GetPlacedLandslideArea(const CDataTsunamiSetting& settings) {
  CDataCalcArea area;
  COrbeckProperty property;
  // A silent read; on failure the default area is returned.
  if (!ReadLandslideCaseFile(settings.landslideCaseFile, property, nullptr, false)) return area;
  area = property.GetCalcArea();
  area.xmin = settings.placementX;
  area.ymin = settings.placementY;
  // The maxima are recomputed from the moved minimum corner.
  area.UpdateMaximum();
  return area;
}
