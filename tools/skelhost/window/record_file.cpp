/*
 * Checks where a session's record may go, reads the script to run first, and writes the record
 * line by line. RecordFile::open settles which way the lines take: straight to a descriptor when
 * the name is new, or into kept_ when the name is already there, with fd_ left negative to mark
 * it. line follows that choice, and close either closes the descriptor or writes kept_ over the
 * old file. The destructor closes too, so a record dropped while open still replaces the existing
 * file.
 */
#include "tools/skelhost/window/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "sim/escape.h"
#include "sim/files.h"
#include "tools/skelhost/standard_streams.h"

namespace skelhost::window {

std::string unfitRecord(const std::string &path, const std::vector<SessionFile> &session) {
    if (std::string why = sim::unwritableFile(path); !why.empty())
        return why;
    std::string record, why;
    sim::savedFile(path, record, why);
    const sim::FileStamp stamp = sim::stampOf(record);
    for (const SessionFile &file : session) {
        std::string target;
        if (file.path.empty() || !sim::savedFile(file.path, target, why))
            continue;
        const sim::FileStamp other = sim::stampOf(target);
        // Equal targets match even when neither file exists yet; device and inode also match two
        // different names of one existing file, such as hard links.
        if (target == record ||
            (stamp.exists && other.exists && stamp.device == other.device && stamp.inode == other.inode))
            return file.what;
    }
    return "";
}

std::string readScript(const std::string &path, std::string &text) {
    constexpr std::uint64_t kScriptLimit = std::uint64_t{16} << 20; // far beyond any session by hand
    std::string why;
    if (skelhost::isStandardStream(path))
        skelhost::readStandardInput(text, kScriptLimit, why);
    else if (!path.empty())
        why = sim::readFileWhole(path, kScriptLimit, text);
    return why;
}

RecordFile::~RecordFile() {
    std::string ignored;
    close(ignored);
}

bool RecordFile::open(const std::string &path, std::string &error) {
    if (const std::string why = sim::unwritableFile(path); !why.empty()) {
        error = sim::escaped(path) + ": " + why;
        return false;
    }
    path_ = path;
    // Created new, never opened as it is: what is there is only replaced at the end.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) {
        error = sim::escaped(path) + ": " + sim::writeFailure(errno);
        return false;
    }
    open_ = true;
    return true;
}

void RecordFile::line(const std::string &text) {
    if (!open_)
        return;
    const std::string line = text + "\n";
    if (fd_ < 0) {
        kept_ += line;
        return;
    }
    if (failed_) // no line after a hole
        return;
    // write may take only part of the line, so the rest is offered again from done; a signal
    // before the first byte is no failure.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t wrote = ::write(fd_, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write of nothing sets no errno, and failed_ must be nonzero to hold back the lines
            // that follow.
            failed_ = wrote < 0 ? errno : ENOSPC;
            return;
        }
        done += std::size_t(wrote);
    }
}

bool RecordFile::close(std::string &error) {
    if (!open_)
        return true;
    // Cleared first, so that the destructor's later close does nothing.
    open_ = false;
    if (fd_ >= 0) {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (failed_)
            error = sim::escaped(path_) + ": lines were lost: " + sim::writeFailure(failed_);
        else if (!closed)
            error = sim::escaped(path_) + ": " + sim::writeFailure(errno);
        return closed && !failed_;
    }
    const bool ok = sim::writeFileWhole(path_, kept_, error);
    std::string().swap(kept_);
    return ok;
}

} // namespace skelhost::window
