#pragma once

#include "screens/GaugeIndicator.h"

namespace velkaro {

// The duck gauge of the play screen.
class DuckIndicatorUI final : public GaugeIndicator<DuckIndicatorUI> {};

}  // namespace velkaro
