#pragma once

namespace velkaro {

// The kind of source built for a clip; the value's name picks the source template.
enum class AudioType {
    Audio2D = 0,  // non-positional
    Audio3D = 1,  // positional: sounds from where its object is
};

// "Audio2D" or "Audio3D".
const char* AudioTypeName(AudioType type);

}  // namespace velkaro
