/*
 * Maps each audio type to its name; Audio2D and any value outside the enum both come out as
 * "Audio2D".
 */
#include "audio/AudioType.h"

namespace velkaro {

const char* AudioTypeName(AudioType type) {
    switch (type) {
        case AudioType::Audio3D: return "Audio3D";
        case AudioType::Speech: return "Speech";
        case AudioType::Ambience: return "Ambience";
        case AudioType::Effect3D: return "Effect3D";
        default: return "Audio2D";
    }
}

}  // namespace velkaro
