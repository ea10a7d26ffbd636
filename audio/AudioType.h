#pragma once

namespace velkaro {

// The kind of source built for a clip; the value's name picks the source template.
enum class AudioType {
    Audio2D = 0,  // non-positional
    Audio3D = 1,  // positional: sounds from where its object is
    Speech = 2,   // non-positional, on top of the mix
    Ambience = 3, // non-positional, turned down under speech
    Effect3D = 4, // positional, but no warning to act on: turned down under speech
};

// "Audio2D", "Audio3D", "Speech", "Ambience" or "Effect3D".
const char* AudioTypeName(AudioType type);

}  // namespace velkaro
