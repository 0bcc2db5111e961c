// Start-up time and resident memory of an engine binary, measured from
// outside as a chess interface meets it: the time from starting the process
// until it answers "uci" with "uciok" (every table built by then), and the
// peak resident size of a UCI session at the default Hash size that has
// searched a little, so that the transposition table and the evaluation
// caches are in use.
// Usage: startup_bench startup RUNS BINARY [EMULATOR ARGS...]
//        startup_bench memory DEPTH BINARY

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A child process whose standard input and output are pipes to us.
class Engine {
public:
    explicit Engine(const std::vector<std::string>& command) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", argv[0]);
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toEngine = in[1];
        fromEngine = out[0];
    }

    void send(const std::string& text) {
        if (write(toEngine, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::perror("write");
            std::exit(1);
        }
    }

    // Reads lines until one starts with prefix; false at end of output.
    bool waitFor(const char* prefix) {
        for (;;) {
            std::size_t eol;
            while ((eol = buffer.find('\n')) != std::string::npos) {
                const std::string line = buffer.substr(0, eol);
                buffer.erase(0, eol + 1);
                if (line.rfind(prefix, 0) == 0)
                    return true;
            }
            char chunk[4096];
            const ssize_t n = read(fromEngine, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Closes the pipes, waits for the process and returns its peak resident
    // size in KiB.
    long finish() {
        close(toEngine);
        close(fromEngine);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        return usage.ru_maxrss;
    }

private:
    pid_t pid = 0;
    int toEngine = -1;
    int fromEngine = -1;
    std::string buffer;
};

int startup(int runs, const std::vector<std::string>& command) {
    std::vector<double> ms;
    for (int i = 0; i < runs; i++) {
        const auto start = std::chrono::steady_clock::now();
        Engine engine(command);
        engine.send("uci\n");
        if (!engine.waitFor("uciok")) {
            std::fprintf(stderr, "no uciok from %s\n", command[0].c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        engine.send("quit\n");
        engine.finish();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("startup runs %d median %.2f ms max %.2f ms\n", runs, ms[ms.size() / 2], ms.back());
    return 0;
}

int memory(int depth, const std::vector<std::string>& command) {
    Engine engine(command);
    engine.send("uci\nisready\n");
    if (!engine.waitFor("readyok")) {
        std::fprintf(stderr, "no readyok from %s\n", command[0].c_str());
        return 1;
    }
    engine.send("position startpos\ngo depth " + std::to_string(depth) + "\n");
    if (!engine.waitFor("bestmove")) {
        std::fprintf(stderr, "no bestmove from %s\n", command[0].c_str());
        return 1;
    }
    engine.send("quit\n");
    const long kib = engine.finish();
    std::printf("memory peak resident %.1f MiB\n", kib / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s startup RUNS BINARY [EMULATOR...] | memory DEPTH BINARY\n",
                     argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[2]);
    // An emulator, when given, comes first on the command line it starts.
    std::vector<std::string> command;
    for (int i = 4; i < argc; i++)
        command.push_back(argv[i]);
    command.push_back(argv[3]);
    if (std::strcmp(argv[1], "startup") == 0)
        return startup(std::max(count, 1), command);
    if (std::strcmp(argv[1], "memory") == 0)
        return memory(count, command);
    std::fprintf(stderr, "unknown measure %s\n", argv[1]);
    return 2;
}
