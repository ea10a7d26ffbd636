// What reaches a speech server is UTF-8, whatever a text was made from.
#include <string>

#include <gtest/gtest.h>

#include "engine/speech/SpeechDevice.h"

using engine::SpeechDevice;

namespace {

TEST(SpeechDeviceTest, ValidUtf8KeepsWellFormedSequencesAndLeavesOutEveryOtherByte) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Master volume, 80%", "Master volume, 80%"},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xA1 \xF4\x8F\xBF\xBF", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xA1 \xF4\x8F\xBF\xBF"},
        {"key \xF4\x90\x80\x80!", "key !"},    // U+110000, as a key code past the last character is written
        {"a\xED\xA0\x80z", "az"},              // a surrogate
        {"a\xC0\xAFz", "az"},                  // an overlong slash
        {"a\xE0\x80\xAFz", "az"},              // an overlong slash in three bytes
        {"a\x80\xBFz", "az"},                  // continuation bytes with no lead
        {"a\xE2\x82z", "az"},                  // a sequence cut short: the next character stays
        {"a\xF5\x80\x80\x80z", "az"},          // a lead byte no code has
        {"end\xE2\x82", "end"},                // cut short by the end of the text
        {"\xFF", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SpeechDevice::ValidUtf8(c.in), c.out) << c.in;
}

}  // namespace
