/*
 * Turns the command line's arguments into a HeadlessOptions whose values have been checked, or
 * throws an OptionsError for the first problem met. One pass from left to right splits each
 * argument into a name and a value, then a branch per option checks the value and stores it. A
 * repeated option overwrites its earlier value, except --pref, whose pairs pile up in order. Rules
 * that tie options to each other wait until the pass is over, so the order of the arguments does
 * not matter to them. File and folder names are stored as given; opening them is left to the run.
 */
#include "runner/HeadlessOptions.h"

#include <charconv>
#include <cctype>
#include <cmath>

#include "runner/Script.h"
#include "engine/data/DataFile.h"

namespace velkaro {
namespace {

// Being noreturn, it lets callers write their checks as plain statements: whatever follows a Fail
// can count on the check having held.
[[noreturn]] void Fail(const std::string& option, const std::string& problem) {
    throw OptionsError(option + ": " + problem);
}

// The whole text has to be the number: for "1.5s" the conversion stops at the 's', short of the
// end, and the value is refused. from_chars ignores the locale, so the decimal point is a dot
// everywhere.
double Seconds(const std::string& option, const std::string& value, bool zeroAllowed) {
    double d = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    // from_chars also reads "inf" and "nan" as numbers, hence the isfinite test; without it an
    // infinite --max-time would get as far as the range checks.
    bool ok = !value.empty() && ec == std::errc() && p == value.data() + value.size() && std::isfinite(d) &&
              (zeroAllowed ? d >= 0 : d > 0);
    if (!ok)
        Fail(option, "'" + value + "' is not " + (zeroAllowed ? "a number of seconds, 0 or more" : "a number of seconds above 0"));
    return d;
}

// The type of `out` sets the range: a number too big for it comes back as an error, not wrapped,
// and an unsigned type refuses a minus sign. For "12x" `out` already holds 12 when this returns
// false, so a caller must not go on with it after a failure.
template <class T>
bool WholeNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

HeadlessOptions HeadlessOptions::Parse(const std::vector<std::string>& args) {
    HeadlessOptions o;
    bool skillGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An exact match: "--headless=1" falls through and is refused as an unknown option.
        if (arg == "--headless") continue;

        // rfind with position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the text.
        if (arg.rfind("--", 0) != 0) throw OptionsError("unexpected argument '" + arg + "' (options begin with --)");

        std::string option = arg;
        std::string value;
        bool hasValue = false;
        // The first '=' splits, so "--pref=lives=3" becomes the option "--pref" with the value
        // "lives=3". hasValue is kept apart from the value's text: "--trace=" has an empty value
        // and must not swallow the next argument instead.
        if (auto eq = arg.find('='); eq != std::string::npos) {
            option = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // The switches are dealt with before the options that take values, so they never reach for
        // the next argument: in "--blind yes" the "yes" is read on its own and refused.
        if (option == "--autoplay" || option == "--blind" || option == "--by-ear") {
            if (hasValue) Fail(option, "takes no value");
            (option == "--autoplay" ? o.autoplay : option == "--blind" ? o.blind : o.byEar) = true;
            continue;
        }
        // Each name here needs a branch of its own below. The last branch is a bare else for
        // --pref, so a name added to this list alone would have its value read as KEY=VALUE.
        static const char* const known[] = {"--script",   "--trace", "--seed", "--dt",          "--max-time",
                                            "--prefs",    "--pref",  "--assets", "--start-scene", "--skill",
                                            "--audio-out", "--phone", "--phone-token", "--input"};
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || option == k;
        if (!isKnown) throw OptionsError(option + ": unknown option (see --help)");
        // This comes after the check of the name, so a mistyped option at the end of the line is
        // reported as unknown, not as lacking a value. The next argument is taken whatever it
        // looks like, dashes included, and ++i keeps the loop from reading it again as an option.
        if (!hasValue) {
            if (i + 1 >= args.size()) Fail(option, "needs a value");
            value = args[++i];
        }

        if (option == "--script" || option == "--trace" || option == "--prefs" || option == "--start-scene" ||
            option == "--assets" || option == "--audio-out") {
            // An empty file or folder field means the option was not given, so an empty value
            // would silently switch the option off if it were let through.
            if (value.empty()) Fail(option, "needs a value");
            if (option == "--script") o.scriptFile = value;
            else if (option == "--audio-out") o.audioOut = value;
            else if (option == "--trace") o.traceFile = value;
            else if (option == "--prefs") o.prefsFile = value;
            else if (option == "--assets") o.assetsFolder = value;
            else if (auto problem = engine::datafile::NameProblem(value, "scene name"); !problem.empty()) Fail(option, problem);
            else o.startScene = value;
        } else if (option == "--phone") {
            // "[::1]:8080" and "::1:8080" both give the host "::1" and the port 8080.
            auto colon = value.rfind(':');
            int port = 0;
            // An IPv6 address in brackets, as an address holds it, or bare: the port is after the last colon.
            bool bracketed = value.starts_with('[');
            // Without a colon the host becomes empty, which the check below refuses.
            std::string host = value.substr(0, colon == std::string::npos ? 0 : colon);
            // The size test refuses "[]". A bracketed address without a port, "[::1]", is cut at
            // its own last colon into "[:", which has no closing bracket, so it is cleared and
            // refused as well.
            if (bracketed && host.size() > 2 && host.back() == ']') host = host.substr(1, host.size() - 2);
            else if (bracketed) host.clear();
            // The port is read as an int, wider than a port needs, so that -1 and 65536 convert
            // and are then refused by the range test.
            if (colon == std::string::npos || host.empty() || !WholeNumber(value.substr(colon + 1), port) || port < 0 ||
                port > 65535)
                Fail(option, "'" + value + "' is not HOST:PORT (an IP address and a port, 0 to 65535)");
            o.phoneHost = host;
            o.phonePort = port;
        } else if (option == "--phone-token") {
            // It goes into an address as it stands.
            bool plain = !value.empty() && value.size() <= 128;
            // isalnum is undefined for a negative char, which a byte above 127 can be, hence the
            // cast.
            for (char c : value) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
            if (!plain) Fail(option, "'" + value + "' is not 1 to 128 letters, digits, '-' or '_'");
            o.phoneToken = value;
        } else if (option == "--skill") {
            if (value == "expert") o.skill = Skill::Expert;
            else if (value == "human") o.skill = Skill::Human;
            else Fail(option, "'" + value + "' is not a skill: expert or human");
            // An explicit "--skill expert" leaves o.skill equal to its default, so the check after
            // the loop needs this flag to tell that the option was given.
            skillGiven = true;
        } else if (option == "--input") {
            static constexpr std::pair<const char*, PlayerInput> kInputs[] = {
                {"phone", PlayerInput::Phone},           {"mouse", PlayerInput::Mouse},
                {"keyboard", PlayerInput::Keyboard},     {"controller", PlayerInput::Controller},
                {"tracker", PlayerInput::Tracker}};
            bool found = false;
            // Comparing the std::string with the name compares the text, not the pointers. No
            // match leaves `found` false, and the message below has to list the same names as the
            // table.
            for (const auto& [name, input] : kInputs)
                if (value == name) {
                    o.input = input;
                    found = true;
                }
            if (!found) Fail(option, "'" + value + "' is not an input: phone, mouse, keyboard, controller or tracker");
        } else if (option == "--seed") {
            // The seed is an unsigned 64-bit number, so "-1" and 18446744073709551616 are both
            // refused.
            if (!WholeNumber(value, o.seed)) Fail(option, "'" + value + "' is not a whole number, 0 or more");
        } else if (option == "--dt") {
            // Shorter frames would take forever to reach any time; longer ones skip whole moves of play.
            o.dt = Seconds(option, value, false);
            // Seconds has only made sure of a number above 0: 0.0005 passes there and is refused
            // here. Both bounds themselves are allowed.
            if (o.dt < kShortestFrame || o.dt > kLongestFrame)
                Fail(option, "'" + value + "' is outside the frame times the game runs, 0.001 to 1 seconds");
        } else if (option == "--max-time") {
            // Zero is a real limit, not "none"; the optional field keeps it apart from an option
            // left out.
            o.maxTime = Seconds(option, value, true);
            if (o.maxTime > ScriptCommand::kLongestGameTime)
                Fail(option, "'" + value + "' is more game time than a run may take, 1000000 seconds");
        } else {  // --pref
            // The key ends at the first '=', so "a=b=3" is refused, its value being "b=3". An
            // empty key is refused too.
            auto eq = value.find('=');
            std::int32_t n = 0;
            if (eq == std::string::npos || eq == 0) Fail(option, "'" + value + "' is not KEY=VALUE");
            if (!WholeNumber(value.substr(eq + 1), n))
                Fail(option, "the value of '" + value.substr(0, eq) + "' is not a 32-bit whole number: '" +
                                 value.substr(eq + 1) + "'");
            o.prefs.emplace_back(value.substr(0, eq), n);
        }
    }
    // These checks need the finished options: "--skill human --autoplay" is as good as the other
    // order.
    if (skillGiven && !o.autoplay) Fail("--skill", "is the built-in player's, and needs --autoplay");
    if (o.blind && !o.autoplay) Fail("--blind", "is the built-in player's, and needs --autoplay");
    if (o.byEar && !o.autoplay) Fail("--by-ear", "is the built-in player's, and needs --autoplay");
    if (o.byEar && o.blind) Fail("--by-ear", "is instead of --blind: the player by ear hears the mix, not the sounds asked for");
    if (!o.phoneToken.empty() && o.phoneHost.empty()) Fail("--phone-token", "is the phone controller's, and needs --phone");
    // The runner hands the phone's feed the scripted head, which it has for these two inputs
    // alone. Phone is the default input, so --phone by itself passes.
    if (!o.phoneHost.empty() && o.input != PlayerInput::Phone && o.input != PlayerInput::Tracker)
        Fail("--phone", "brings a phone's head, and needs --input phone or tracker");
    return o;
}

// The defaults and limits in this text are written by hand: a change to the fields' initial
// values, to the checks in Parse or to the time limits in HeadlessRunner::Run has to be repeated
// here.
const char* HeadlessOptions::Usage() {
    return "usage: velkaro --headless [--script FILE] [--trace FILE] [--seed N] [--dt SECONDS]\n"
           "                          [--max-time SECONDS] [--prefs FILE] [--pref KEY=VALUE]...\n"
           "                          [--start-scene NAME] [--assets DIR] [--input phone|mouse|keyboard|controller|tracker]\n"
           "                          [--autoplay [--blind | --by-ear] [--skill expert|human]]\n"
           "                          [--audio-out FILE] [--phone HOST:PORT [--phone-token T]]\n"
           "\n"
           "  --script FILE       commands to run (without it nothing is pressed or moved)\n"
           "  --trace FILE        where the trace of JSON lines goes ('-' for standard output)\n"
           "  --seed N            seeds every random draw (default 1)\n"
           "  --dt SECONDS        the game time every frame lasts, 0.001 to 1 (default 1/60)\n"
           "  --max-time SECONDS  stop after this much game time (default: the script's end, or 600;\n"
           "                      3600 with --autoplay)\n"
           "  --prefs FILE        the saved-progress store to read and write (default: in memory)\n"
           "  --pref KEY=VALUE    stores an integer before the game starts (repeatable)\n"
           "  --start-scene NAME  the scene the game starts in (default Splash)\n"
           "  --assets DIR        the content folder to read instead of the one built in\n"
           "  --input INPUT       what the player plays with: phone (default), mouse (the head turned by\n"
           "                      the mouse), keyboard, controller or tracker; the script's commands and\n"
           "                      the built-in player use its controls\n"
           "  --autoplay          after the script, a built-in player plays on to the winner screen and\n"
           "                      prints a summary line\n"
           "  --blind             with --autoplay, the built-in player hears the sounds and the speech\n"
           "                      and moves through the screens with the focus keys, reading none\n"
           "  --by-ear            with --autoplay, instead of --blind: the built-in player hears only the\n"
           "                      binaural mix and the speech, and plays with the keys\n"
           "  --skill SKILL       with --autoplay, how the built-in player plays: expert (default), or\n"
           "                      human, as a typical person, its reactions, aim and slips drawn\n"
           "                      from the seed\n"
           "  --audio-out FILE    the run's binaural mix, as a player hears it, written as a WAV file\n"
           "                      (16-bit stereo, 48 kHz) lasting as long as the run's game time\n"
           "  --phone HOST:PORT   the phone controller's server listens there (port 0: a free one) and\n"
           "                      prints its address; phones' motion, touches and head reach the game\n"
           "  --phone-token T     the pairing token in that address, instead of a random one\n"
           "\n"
           "Exit status: 0 when the run reached its end, 1 when a script line failed, 2 for a bad\n"
           "command line or a script that does not parse. With --autoplay: 0 when the winner screen\n"
           "was reached, 1 when it was not.\n";
}

}  // namespace velkaro
