/*
 * Checks how command-line arguments become headless options, and the exact message when they do
 * not. Parse takes the whole argument list and either returns the filled options or throws an
 * OptionsError, which ErrorOf turns into text for comparison. The first tests cover defaults, both
 * ways of writing a value, and the ends of ranges; the last is a table of rejected command lines.
 * A change to an option's wording, range or dependence on another option has to be matched here.
 */
#include <gtest/gtest.h>

#include "runner/HeadlessOptions.h"

using velkaro::HeadlessOptions;
using velkaro::OptionsError;

namespace {
// Accepted arguments give "(parsed)", which matches no expected message, so a bad command line
// that slips through fails with a readable difference. An exception of another type is not caught
// here and fails the test by itself.
std::string ErrorOf(std::vector<std::string> args) {
    try {
        HeadlessOptions::Parse(args);
    } catch (const OptionsError& e) {
        return e.what();
    }
    return "(parsed)";
}
}  // namespace

TEST(HeadlessOptions, DefaultsWithoutOptions) {
    HeadlessOptions o = HeadlessOptions::Parse({"--headless"});
    EXPECT_EQ(o.seed, 1u);
    // An exact comparison works because both sides come from the same division and so hold the
    // same double.
    EXPECT_EQ(o.dt, 1.0 / 60.0);
    // Unset is different from zero: a later test passes --max-time 0 and expects a limit that is
    // present and equal to 0.
    EXPECT_FALSE(o.maxTime);
    EXPECT_EQ(o.startScene, "Splash");
    EXPECT_TRUE(o.scriptFile.empty());
    EXPECT_TRUE(o.traceFile.empty());
    EXPECT_TRUE(o.prefsFile.empty());
    EXPECT_TRUE(o.prefs.empty());
    EXPECT_EQ(o.skill, HeadlessOptions::Skill::Expert);
}

TEST(HeadlessOptions, TheBuiltInPlayerPlaysAtTheSkillAsked) {
    // --skill comes before the --autoplay it depends on and is still accepted, so that dependence
    // cannot be judged until the whole list has been read.
    EXPECT_EQ(HeadlessOptions::Parse({"--skill", "human", "--autoplay"}).skill, HeadlessOptions::Skill::Human);
    EXPECT_EQ(HeadlessOptions::Parse({"--autoplay", "--skill=expert"}).skill, HeadlessOptions::Skill::Expert);
    EXPECT_TRUE(HeadlessOptions::Parse({"--blind", "--autoplay"}).blind);
    EXPECT_TRUE(HeadlessOptions::Parse({"--autoplay", "--by-ear", "--skill", "human"}).byEar);
}

TEST(HeadlessOptions, TheInputIsThePhoneUnlessAnotherIsNamed) {
    EXPECT_EQ(HeadlessOptions::Parse({}).input, velkaro::PlayerInput::Phone);
    // The first pair spells out its type so that the compiler can work out the type of the list;
    // the others are converted to it. The names are matched in lower case: "Mouse" is rejected in
    // the table of errors below.
    for (auto [name, input] : {std::pair{"phone", velkaro::PlayerInput::Phone}, {"mouse", velkaro::PlayerInput::Mouse},
                               {"keyboard", velkaro::PlayerInput::Keyboard}, {"controller", velkaro::PlayerInput::Controller},
                               {"tracker", velkaro::PlayerInput::Tracker}})
        EXPECT_EQ(HeadlessOptions::Parse({std::string("--input=") + name}).input, input) << name;
}

TEST(HeadlessOptions, EveryOptionTakesItsValueAfterASpaceOrAnEqualsSign) {
    // Both forms are mixed on purpose. In --pref=Player_HiScore=-7 the first equals sign ends the
    // option's name and the second splits key from value, giving -7. A lone dash is a valid value
    // for --trace, and --headless in the middle must not swallow the --trace after it.
    HeadlessOptions o = HeadlessOptions::Parse({"--script", "s.vks", "--headless", "--trace=-", "--seed", "42",
                                                "--dt=0.02", "--max-time", "0", "--prefs", "p.json", "--pref",
                                                "RoninUnlocked=1", "--pref=Player_HiScore=-7", "--start-scene",
                                                "MainScene", "--autoplay", "--audio-out=run.wav"});
    EXPECT_EQ(o.scriptFile, "s.vks");
    EXPECT_EQ(o.traceFile, "-");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dt, 0.02);
    // Stops the test here if the limit is missing, since the next line dereferences it.
    ASSERT_TRUE(o.maxTime);
    EXPECT_EQ(*o.maxTime, 0.0);
    EXPECT_EQ(o.prefsFile, "p.json");
    // --pref may be repeated, and the entries keep their order on the command line. The size is
    // asserted first because the checks below index into the list.
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[0], (std::pair<std::string, std::int32_t>{"RoninUnlocked", 1}));
    EXPECT_EQ(o.prefs[1], (std::pair<std::string, std::int32_t>{"Player_HiScore", -7}));
    EXPECT_EQ(o.startScene, "MainScene");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.audioOut, "run.wav");
}

TEST(HeadlessOptions, PhoneNamesTheControllersAddress) {
    HeadlessOptions o = HeadlessOptions::Parse({"--phone", "0.0.0.0:8443", "--phone-token=abc-1_2"});
    EXPECT_EQ(o.phoneHost, "0.0.0.0");
    EXPECT_EQ(o.phonePort, 8443);
    EXPECT_EQ(o.phoneToken, "abc-1_2");
    // An IPv6 address has colons of its own, so the last one marks the port: "::1:0" is host "::1"
    // with port 0. Square brackets around the address are accepted too and are not part of the
    // stored host.
    EXPECT_EQ(HeadlessOptions::Parse({"--phone=::1:0"}).phoneHost, "::1");
    EXPECT_EQ(HeadlessOptions::Parse({"--phone=[::1]:8443"}).phoneHost, "::1");
    EXPECT_EQ(HeadlessOptions::Parse({"--phone=[::1]:8443"}).phonePort, 8443);
    // An empty host is how the options show that no phone address was given.
    EXPECT_TRUE(HeadlessOptions::Parse({}).phoneHost.empty());
}

TEST(HeadlessOptions, AssetsNamesTheContentFolder) {
    EXPECT_TRUE(HeadlessOptions::Parse({}).assetsFolder.empty());
    EXPECT_EQ(HeadlessOptions::Parse({"--assets", "mods/assets"}).assetsFolder, "mods/assets");
    // An absolute folder is fine here, unlike a scene name, which must stay inside the content
    // folder.
    EXPECT_EQ(HeadlessOptions::Parse({"--assets=/srv/velkaro/assets"}).assetsFolder, "/srv/velkaro/assets");
}

// Both ends belong to the range, so a check written with a strict comparison would fail here. The
// table below has values beyond them, such as 1.5 and 1e-12.
TEST(HeadlessOptions, FrameTimesAtTheEndsOfTheirRangeAreAccepted) {
    EXPECT_EQ(HeadlessOptions::Parse({"--dt", "0.001"}).dt, 0.001);
    EXPECT_EQ(HeadlessOptions::Parse({"--dt", "1"}).dt, 1.0);
}

TEST(HeadlessOptions, BadOptionsAndValuesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several rows sit right at a limit: port 65536 is one past the highest, and 4294967296 is 2
    // to the power 32, too large for 32 bits. For --dt there are two separate messages: 0, "fast"
    // and "inf" are not usable numbers of seconds, while 1e300 and 1e-12 are, but fall outside
    // 0.001 to 1. Other rows pair options that need or exclude each other, so their values are
    // valid and the combination alone is at fault.
    const Case cases[] = {
        {{"--fast"}, "--fast: unknown option (see --help)"},
        {{"--input", "Mouse"}, "--input: 'Mouse' is not an input: phone, mouse, keyboard, controller or tracker"},
        {{"--input"}, "--input: needs a value"},
        {{"--input", "mouse", "--phone", "127.0.0.1:0"}, "--phone: brings a phone's head, and needs --input phone or tracker"},
        {{"--fast=1"}, "--fast: unknown option (see --help)"},
        {{"script.vks"}, "unexpected argument 'script.vks' (options begin with --)"},
        {{"--script"}, "--script: needs a value"},
        {{"--autoplay=1"}, "--autoplay: takes no value"},
        {{"--trace="}, "--trace: needs a value"},
        {{"--assets="}, "--assets: needs a value"},
        {{"--audio-out"}, "--audio-out: needs a value"},
        {{"--start-scene", "../../../../elsewhere/evil"},
         "--start-scene: the scene name \"../../../../elsewhere/evil\" has a \"..\" part; it must name a file inside the "
         "content folder"},
        {{"--start-scene", "/elsewhere/evil"},
         "--start-scene: the scene name \"/elsewhere/evil\" is an absolute path; it must name a file inside the content "
         "folder"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number, 0 or more"},
        {{"--seed", "12x"}, "--seed: '12x' is not a whole number, 0 or more"},
        {{"--dt", "0"}, "--dt: '0' is not a number of seconds above 0"},
        {{"--dt", "fast"}, "--dt: 'fast' is not a number of seconds above 0"},
        {{"--dt", "inf"}, "--dt: 'inf' is not a number of seconds above 0"},
        {{"--dt", "1e300"}, "--dt: '1e300' is outside the frame times the game runs, 0.001 to 1 seconds"},
        {{"--dt", "1e-12"}, "--dt: '1e-12' is outside the frame times the game runs, 0.001 to 1 seconds"},
        {{"--max-time", "1e300"}, "--max-time: '1e300' is more game time than a run may take, 1000000 seconds"},
        {{"--dt=1.5"}, "--dt: '1.5' is outside the frame times the game runs, 0.001 to 1 seconds"},
        {{"--max-time", "-1"}, "--max-time: '-1' is not a number of seconds, 0 or more"},
        {{"--pref", "RoninUnlocked"}, "--pref: 'RoninUnlocked' is not KEY=VALUE"},
        {{"--pref", "=1"}, "--pref: '=1' is not KEY=VALUE"},
        {{"--pref", "Level=one"}, "--pref: the value of 'Level' is not a 32-bit whole number: 'one'"},
        {{"--pref", "Level=4294967296"}, "--pref: the value of 'Level' is not a 32-bit whole number: '4294967296'"},
        {{"--pref", "Level="}, "--pref: the value of 'Level' is not a 32-bit whole number: ''"},
        {{"--autoplay", "--skill", "novice"}, "--skill: 'novice' is not a skill: expert or human"},
        {{"--autoplay", "--skill=Human"}, "--skill: 'Human' is not a skill: expert or human"},
        {{"--autoplay", "--skill"}, "--skill: needs a value"},
        {{"--skill", "human"}, "--skill: is the built-in player's, and needs --autoplay"},
        {{"--blind"}, "--blind: is the built-in player's, and needs --autoplay"},
        {{"--autoplay", "--blind=yes"}, "--blind: takes no value"},
        {{"--by-ear"}, "--by-ear: is the built-in player's, and needs --autoplay"},
        {{"--autoplay", "--by-ear", "--blind"},
         "--by-ear: is instead of --blind: the player by ear hears the mix, not the sounds asked for"},
        {{"--phone", "127.0.0.1"}, "--phone: '127.0.0.1' is not HOST:PORT (an IP address and a port, 0 to 65535)"},
        {{"--phone", ":80"}, "--phone: ':80' is not HOST:PORT (an IP address and a port, 0 to 65535)"},
        {{"--phone", "[]:80"}, "--phone: '[]:80' is not HOST:PORT (an IP address and a port, 0 to 65535)"},
        {{"--phone", "[::1:80"}, "--phone: '[::1:80' is not HOST:PORT (an IP address and a port, 0 to 65535)"},
        {{"--phone", "127.0.0.1:65536"}, "--phone: '127.0.0.1:65536' is not HOST:PORT (an IP address and a port, 0 to 65535)"},
        {{"--phone", "127.0.0.1:x"}, "--phone: '127.0.0.1:x' is not HOST:PORT (an IP address and a port, 0 to 65535)"},
        {{"--phone", "127.0.0.1:0", "--phone-token", "a&b"}, "--phone-token: 'a&b' is not 1 to 128 letters, digits, '-' or '_'"},
        {{"--phone-token", "abc"}, "--phone-token: is the phone controller's, and needs --phone"},
    };
    // The whole message is compared, punctuation included. The first argument labels a failing
    // row, so a row needs at least one argument.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.args), c.message) << c.args[0];
}
