#pragma once

namespace velkaro {

// Makes the sound components known to data files.
void RegisterAudioTypes();

}  // namespace velkaro
