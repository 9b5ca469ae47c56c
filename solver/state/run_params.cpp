#include "solver/state/run_params.h"

#include "solver/fio/fio.h"

namespace tidemill {

RunParams RUN_PARAMS;

void ResetRunParams() { RUN_PARAMS = RunParams(); }

void SetRunConstants() {
  RUN_PARAMS.ZERO = 0.0f;
  RUN_PARAMS.SCALE = 0.001f;
  RUN_PARAMS.PI = 3.141592f;
  RUN_PARAMS.DEG = RUN_PARAMS.PI / 180.0f;
}

std::string InputPath(const std::string& name) {
  // A file name ends at its first blank, as the folder did when it was read.
  return RUN_PARAMS.INPUT_FOLDER +
         std::string(fio::UpToBlank(fio::TrimLeft(name)));
}

}  // namespace tidemill
