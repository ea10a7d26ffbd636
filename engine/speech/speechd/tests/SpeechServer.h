/*
 * Runs a private speech-dispatcher process for a test and lets the test read back what was spoken.
 * The constructor writes a configuration whose one module appends each utterance to a text file.
 * Start then spawns the server on a socket in the same folder and waits for that socket, and
 * SaidText returns what the file holds so far. Kill ends the child process, and the destructor
 * calls it before it deletes the folder.
 */
#pragma once

// A real speech-dispatcher server, started for a test in a folder of its own, speaks through an
// output module that writes what it is given to a file; no sound card is needed.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine::testing {

namespace fs = std::filesystem;

// Where Debian installs the server and its output module.
const fs::path kServer = "/usr/bin/speech-dispatcher";
const fs::path kGenericModule = "/usr/lib/speech-dispatcher-modules/sd_generic";

class SpeechServer {
public:
    SpeechServer() {
        // The process id keeps test programs running side by side apart, the counter the servers
        // within one program: the first in process 1234 gets "velkaro-speechd-1234-1".
        folder_ = fs::temp_directory_path() / ("velkaro-speechd-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "conf" / "modules");
        fs::create_directories(folder_ / "log");
        std::ofstream(folder_ / "conf" / "speechd.conf") << "AddModule \"said\" \"sd_generic\" \"said.conf\"\n"
                                                             "DefaultModule said\n"
                                                             "DefaultLanguage \"en\"\n"
                                                             "AudioOutputMethod \"alsa\"\n"
                                                             "AudioALSADevice \"null\"\n";
        // C++ takes the first layer of backslashes: the four before the n leave two in the file.
        // The >> appends, so earlier utterances stay readable.
        std::ofstream(folder_ / "conf" / "modules" / "said.conf")
            << "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " << Said().string() << "\"\n"
            << "AddVoice \"en\" \"FEMALE1\" \"said\"\nDefaultVoice \"said\"\nGenericLanguage \"en\" \"en\" \"utf-8\"\n";
    }
    ~SpeechServer() {
        // The server goes first, as it still has its socket, log and pid file in the folder.
        Kill();
        fs::remove_all(folder_);
    }

    // Starts it and waits for its socket; false if it does not come up.
    bool Start() {
        // Named strings rather than temporaries, because argv keeps only their c_str() pointers
        // until the spawn.
        std::string conf = (folder_ / "conf").string(), sock = Socket(), pid = (folder_ / "pid").string(),
                    log = (folder_ / "log").string();
        // With -s the server stays in the foreground, so pid_ is the server itself and not a
        // parent that forks and exits; -t 0 turns off its shutdown when no client is connected.
        const char* argv[] = {kServer.c_str(), "-s", "-t", "0", "-c", "unix_socket", "-S", sock.c_str(), "-C",
                              conf.c_str(), "-P", pid.c_str(), "-L", log.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Added after the redirection of 1, so that stderr follows stdout to /dev/null.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int failed = posix_spawn(&pid_, kServer.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) return false;
        // At most 500 waits of 10 ms, about five seconds.
        for (int i = 0; i < 500 && !fs::exists(Socket()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(Socket());
    }
    void Kill() {
        // Zero means no child; kill with pid 0 would signal the test's own process group. It also
        // makes a second call, as from the destructor after a test's own Kill, do nothing.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    std::string Socket() const { return (folder_ / "speechd.sock").string(); }
    fs::path Said() const { return folder_ / "said.txt"; }
    // Empty while the module has not yet made the file, so it can be polled from the start.
    std::string SaidText() const {
        std::ifstream in(Said());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static inline int count_ = 0;
    fs::path folder_;
    pid_t pid_ = 0;
};

}  // namespace engine::testing
