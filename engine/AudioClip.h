#pragma once

#include <string>

namespace engine {

// A sound asset: its name (the file's stem) and its length in seconds.
struct AudioClip {
    std::string name;
    float length = 0;
    std::string path;
};

}  // namespace engine
