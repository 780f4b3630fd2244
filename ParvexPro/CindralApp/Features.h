#pragma once

#include "ParvexPro/CindralApp/FeatureList.h"
#include "platform/api/Machine.h"

namespace parvex::app {

/// Every feature of the product: the one place that names them all.
[[nodiscard]] FeatureList makeFeatures(const platform::Machine& machine, ui::Shell& shell);

} // namespace parvex::app
