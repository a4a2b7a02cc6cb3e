// Running a program from a benchmark as a user runs it: a whole process, waited for.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

namespace bench {

// Runs the program (args[0]) with its standard output to the file `out` (made or emptied) and
// its standard error to /dev/null; its exit code, or -1 when it did not start or end normally.
inline int runProgram(std::vector<std::string> args, const std::string &out = "/dev/null") {
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ended = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                       waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    posix_spawn_file_actions_destroy(&actions);
    return ended ? WEXITSTATUS(status) : -1;
}

} // namespace bench
