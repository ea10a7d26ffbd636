#include "audio/AudioType.h"

namespace velkaro {

const char* AudioTypeName(AudioType type) { return type == AudioType::Audio3D ? "Audio3D" : "Audio2D"; }

}  // namespace velkaro
