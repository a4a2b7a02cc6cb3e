// "-" as a file name: standard input for an object or a script, standard output for a save.
#pragma once

#include <cstdint>
#include <string>

namespace skelhost {

inline bool isStandardStream(const std::string &path) { return path == "-"; }

// Standard input read to its end; false with a reason when it holds more than `limit` bytes or
// cannot be read.
bool readStandardInput(std::string &bytes, std::uint64_t limit, std::string &error);

// An object given as "-": standard input copied into a file of its own in a new folder, named
// `name` (the readers take regular files only, and Layout names items after the file). The
// folder goes with the object.
class StandardInputFile {
public:
    StandardInputFile() = default;
    ~StandardInputFile();
    StandardInputFile(const StandardInputFile &) = delete;
    StandardInputFile &operator=(const StandardInputFile &) = delete;

    // `path` when it is not "-"; else the copy's path, or empty with `error`.
    std::string take(const std::string &path, std::string &error, const std::string &name = "stdin.lwo");
    // A message about the copy as about "-".
    std::string shown(std::string text) const;

private:
    std::string dir_, copy_;
};

// Writes bytes to standard output whole; false with a reason when it cannot.
bool writeStandardOutput(const std::string &bytes, std::string &error);

} // namespace skelhost
