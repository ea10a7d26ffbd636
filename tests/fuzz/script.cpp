// The script parser: any text parses or is refused with "FILE:LINE: reason", never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runner/Script.h"

// Only ScriptError counts as a refusal; any other exception escapes and fails the run, as abort
// does for a parsed command out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        velkaro::Script script = velkaro::Script::Parse(text, "fuzz.vks");
        for (const auto& c : script.Commands())
            if (c.line < 1 || c.time < 0 || c.timeout < 0 || c.seconds < 0 ||
                c.seconds > velkaro::ScriptCommand::kLongestResume)
                std::abort();
    } catch (const velkaro::ScriptError& e) {
        // The name passed to Parse plus its colon is nine characters; a shorter message compares
        // unequal and aborts too.
        if (std::string_view(e.what()).substr(0, 9) != "fuzz.vks:") std::abort();
    }
    return 0;
}
