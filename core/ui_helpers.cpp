#include "core/ui_helpers.h"

#include "platform/number_format.h"
#include "platform/pump.h"

void PumpWaitingMessages() { platform::PumpPendingMessages(); }

double ParseWindowDouble(std::string_view text) { return platform::ParseLeadingDouble(text); }
