// Child processes for the end-to-end tests: started with fork/exec in a
// chosen folder and environment, output to files, and always killed when
// the handle goes, so that a failing test leaves nothing running.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct SpawnOptions {
    std::string cwd;                 // empty: the test's own
    std::vector<std::string> set;    // NAME=VALUE put into the environment
    std::vector<std::string> unset;  // NAMEs taken out of it
    std::string out = "/dev/null";   // where stdout goes
    std::string err = "/dev/null";   // where stderr goes
    bool ignoreUsr1 = false;         // start with SIGUSR1 ignored
};

class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& other) noexcept { *this = std::move(other); }
    Child& operator=(Child&& other) noexcept {
        if (this != &other) {
            Kill();
            pid_ = other.pid_;
            status_ = other.status_;
            other.pid_ = -1;
        }
        return *this;
    }
    ~Child() { Kill(); }

    // False when fork fails; a failed exec shows as exit status 127.
    bool Start(const std::vector<std::string>& argv, const SpawnOptions& options = {}) {
        Kill();
        status_ = -1;
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            return false;
        }
        if (pid == 0) {
            // Only async-signal-safe work from here on, but for the
            // environment, which this single-threaded child owns.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (options.ignoreUsr1) {
                signal(SIGUSR1, SIG_IGN);
            }
            if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
                _exit(126);
            }
            for (const std::string& name : options.unset) {
                unsetenv(name.c_str());
            }
            for (const std::string& pair : options.set) {
                putenv(const_cast<char*>(pair.c_str()));
            }
            int in = open("/dev/null", O_RDONLY);
            int out = open(options.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(options.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) {
                _exit(126);
            }
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            for (int fd = 3; fd < 1024; ++fd) {
                close(fd);
            }
            execvp(args[0], args.data());
            _exit(127);
        }
        pid_ = pid;
        return true;
    }

    pid_t pid() const { return pid_; }

    // True once the child has ended (its status is then known).
    bool Poll() {
        if (pid_ < 0) {
            return true;
        }
        int raw = 0;
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            pid_ = -1;
            return true;
        }
        return false;
    }

    // Waits up to `limit` for the end; false when the child is still running.
    bool Wait(std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Poll()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The exit status, or 128 + signal; -1 while unknown.
    int status() const { return status_; }

    // Asks the child to end (SIGTERM), so that it can tidy up, and kills it
    // when it has not within `grace`.
    void Stop(std::chrono::milliseconds grace) {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            Wait(grace);
        }
        Kill();
    }

    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int raw = 0;
            waitpid(pid_, &raw, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

struct Result {
    int status = -1;  // -1: did not end in time (it was killed)
    std::string out;
    std::string err;
};

// Runs argv to its end (at most `limit`), with its output collected through
// files in `scratch`.
inline Result RunToEnd(const std::vector<std::string>& argv, SpawnOptions options,
                       const std::filesystem::path& scratch,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    static int serial = 0;
    std::string tag = std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::filesystem::path out = scratch / ("stdout-" + tag + ".txt");
    std::filesystem::path err = scratch / ("stderr-" + tag + ".txt");
    options.out = out.string();
    options.err = err.string();
    Result result;
    Child child;
    if (!child.Start(argv, options)) {
        return result;
    }
    if (child.Wait(limit)) {
        result.status = child.status();
    }
    child.Kill();
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    std::filesystem::remove(err, ignored);
    return result;
}

}  // namespace e2e
