#pragma once

#include "screens/GaugeIndicator.h"

namespace velkaro {

// The block gauge of the play screen.
class BlockIndicatorUI final : public GaugeIndicator<BlockIndicatorUI> {};

}  // namespace velkaro
