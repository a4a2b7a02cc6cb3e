/*
 * Starts a program as a child process, gathers its standard output and error through two pipes,
 * and turns its end into one exit code. The skelhost helpers go through the same runner, the
 * version being cut from the captured output. The caller blocks until the child is reaped.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace support {

RunResult run(const std::vector<std::string> &argv) {
    RunResult result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        // The pending alarm survives execv; unless the program handles SIGALRM (14), it ends with
        // exit code 128 + 14 = 142.
        alarm(120); // a program that hangs fails its test instead of stalling the suite
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held a write end, read would never report end of file and the loop below
    // would not finish.
    close(out[1]);
    close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open = 2;
    // Both pipes are drained together, since a child blocked on one full pipe would never close
    // the other.
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

RunResult skelhost(const std::vector<std::string> &args) {
    std::vector<std::string> argv{SKELHOST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

std::string skelhostVersion() {
    const std::string prefix = "skelhost ", line = skelhost({"--version"}).out;
    // "skelhost 1.2\n" gives "1.2"; other output gives "".
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size(), line.find('\n') - prefix.size()) : "";
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "", "b".
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace support
