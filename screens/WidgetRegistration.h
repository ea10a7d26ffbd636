#pragma once

namespace velkaro {

// Makes the labels and small widgets known to data files.
void RegisterWidgetTypes();

}  // namespace velkaro
