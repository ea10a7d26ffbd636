#pragma once

namespace velkaro {

// Makes the tutorial's component kinds known to templates.
void RegisterTutorialTypes();

}  // namespace velkaro
