// SPDX-License-Identifier: Apache-2.0
#include "core/plain_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A leading dot, eight hex digits of a random number, then ".tmp". It is appended to the file's
// full name, so the temporary file lies in the same folder as the file it replaces.
std::string TempName()
{
    std::random_device random;
    char name[24];
    std::snprintf(name, sizeof name, ".%08x.tmp", static_cast<unsigned>(random()));
    return name;
}

#ifdef _WIN32

std::string LastErrorText()
{
    return std::system_category().message(static_cast<int>(GetLastError()));
}

// Writes a new file (never an existing one), forced to disk when sync.
bool WriteNewFile(const fs::path &path, const std::string &text, bool sync, std::string &reason)
{
    // CREATE_NEW fails when the name already exists, so an existing file is never written into. A
    // share mode of 0 keeps others from opening the file meanwhile.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = LastErrorText();
        return false;
    }
    DWORD written = 0;
    // A short write counts as a failure. The buffers are flushed only when sync is set.
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size() && (!sync || FlushFileBuffers(file));
    if (!ok)
        reason = LastErrorText();
    // A close error is reported only when nothing failed before, so the first reason is the one
    // kept.
    if (!CloseHandle(file) && ok) {
        reason = LastErrorText();
        ok = false;
    }
    return ok;
}

bool Rename(const fs::path &source, const fs::path &target, std::string &reason)
{
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = LastErrorText();
    return false;
}

// On Windows the folder is not synced; the rename above asks for write-through instead.
void SyncFolder(const fs::path &) {}

// The file when it is a regular one, through links; nullptr otherwise with
// outcome set.
std::FILE *OpenRegular(const fs::path &path, std::size_t &size, ReadOutcome &outcome,
                       std::string &reason)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // With an error code, a missing name sets ec as well, so the not_found check must come before
    // the ec check to give Missing rather than Failed.
    if (status.type() == fs::file_type::not_found) {
        outcome = ReadOutcome::Missing;
        return nullptr;
    }
    if (ec) {
        reason = ec.message();
        outcome = ReadOutcome::Failed;
        return nullptr;
    }
    if (status.type() != fs::file_type::regular) {
        outcome = ReadOutcome::NotRegular;
        return nullptr;
    }
    std::FILE *file = nullptr;
    if (const int error = _wfopen_s(&file, path.c_str(), L"rb"); error != 0 || !file) {
        reason = std::generic_category().message(error);
        outcome = ReadOutcome::Failed;
        return nullptr;
    }
    const auto length = fs::file_size(path, ec);
    // When the size cannot be found it is 0. The size check then passes, and the extra byte
    // ReadSpan reads still catches an oversized file.
    size = ec ? 0 : static_cast<std::size_t>(length);
    return file;
}

#else

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

bool WriteNewFile(const fs::path &path, const std::string &text, bool sync, std::string &reason)
{
    // O_EXCL with O_NOFOLLOW fails when the name exists, a link included, so nothing is written
    // through a link. The mode 0666 is narrowed by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        reason = ErrnoText(errno);
        return false;
    }
    bool ok = true;
    // Retries partial writes and EINTR. A write that returns 0 is reported as EIO so the loop
    // ends.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else {
            reason = ErrnoText(n < 0 ? errno : EIO);
            ok = false;
        }
    }
    if (ok && sync && ::fsync(fd) != 0) {
        reason = ErrnoText(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        reason = ErrnoText(errno);
        ok = false;
    }
    return ok;
}

bool Rename(const fs::path &source, const fs::path &target, std::string &reason)
{
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    reason = ErrnoText(errno);
    return false;
}

// Makes the rename itself survive a power loss. Some file systems refuse to
// sync a folder, so a failure here is not a failed write.
void SyncFolder(const fs::path &folder)
{
    // A bare file name has an empty parent path; "." then stands for the current folder.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Opened without waiting (a FIFO would block until a writer came), then
// looked at: only a regular file is kept open.
std::FILE *OpenRegular(const fs::path &path, std::size_t &size, ReadOutcome &outcome,
                       std::string &reason)
{
    // Opening follows links. O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A file where a folder of the path should be: no such file either.
        outcome = errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Failed;
        reason = ErrnoText(errno);
        return nullptr;
    }
    struct stat info {};
    // fstat on the open descriptor checks the very file that will be read, not whatever the name
    // points to later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        outcome = ReadOutcome::NotRegular;
        ::close(fd);
        return nullptr;
    }
    // On success the FILE owns fd and fclose closes it; on failure fd is closed here.
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file) {
        reason = ErrnoText(errno);
        outcome = ReadOutcome::Failed;
        ::close(fd);
        return nullptr;
    }
    size = static_cast<std::size_t>(info.st_size);
    return file;
}

#endif

// Reads up to want bytes from offset; false with reason on a read error.
bool ReadSpan(std::FILE *file, std::size_t offset, std::size_t want, std::string &bytes,
              std::string &reason)
{
#ifdef _WIN32
    const bool placed = _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    const bool placed = ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
    if (!placed) {
        reason = std::generic_category().message(errno);
        return false;
    }
    // One byte more than wanted tells a file that grew meanwhile.
    bytes.assign(want + 1, '\0');
    // errno is cleared so that a value left from an earlier call is not reported; EIO stands in
    // when fread leaves it at 0.
    errno = 0;
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    if (std::ferror(file)) {
        reason = std::generic_category().message(errno != 0 ? errno : EIO);
        return false;
    }
    // got can be less than want + 1 at the end of the file.
    bytes.resize(got);
    return true;
}

} // namespace

// A link is reported as Link without being followed. An error on any other type gives Unknown.
FileKind InspectFile(const fs::path &path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    switch (status.type()) {
    case fs::file_type::not_found:
        return FileKind::Missing;
    case fs::file_type::regular:
        return FileKind::Regular;
    case fs::file_type::symlink:
        return FileKind::Link;
    case fs::file_type::none:
    case fs::file_type::unknown:
        return FileKind::Unknown;
    default:
        return ec ? FileKind::Unknown : FileKind::Other;
    }
}

// The size is checked twice: from the opened file, and by reading maxBytes + 1. With maxBytes 100,
// a file that grows to 150 after opening reads 101 bytes; bytes is then cleared and TooLarge
// returned.
ReadOutcome ReadRegularFile(const fs::path &path, std::size_t maxBytes, std::string &bytes,
                            std::string &reason)
{
    bytes.clear();
    std::size_t size = 0;
    ReadOutcome outcome = ReadOutcome::Read;
    std::FILE *file = OpenRegular(path, size, outcome, reason);
    if (!file)
        return outcome;
    if (size > maxBytes) {
        std::fclose(file);
        return ReadOutcome::TooLarge;
    }
    const bool read = ReadSpan(file, 0, maxBytes, bytes, reason);
    std::fclose(file);
    if (!read)
        return ReadOutcome::Failed;
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return ReadOutcome::TooLarge;
    }
    return ReadOutcome::Read;
}

ReadOutcome ReadFileTail(const fs::path &path, std::size_t maxBytes, std::string &bytes,
                         std::size_t &skipped, std::string &reason)
{
    bytes.clear();
    skipped = 0;
    std::size_t size = 0;
    ReadOutcome outcome = ReadOutcome::Read;
    std::FILE *file = OpenRegular(path, size, outcome, reason);
    if (!file)
        return outcome;
    // A 1500-byte file with maxBytes 1000 skips 500 and reads from there.
    skipped = size > maxBytes ? size - maxBytes : 0;
    const bool read = ReadSpan(file, skipped, maxBytes, bytes, reason);
    std::fclose(file);
    if (!read)
        return ReadOutcome::Failed;
    if (bytes.size() > maxBytes) // grew since: its end is what counts
        bytes.erase(0, bytes.size() - maxBytes);
    return ReadOutcome::Read;
}

bool FollowLinks(const fs::path &path, fs::path &target, std::string &reason)
{
    // Gives up after 40 links, so a loop of links ends in an error.
    constexpr int MaxLinks = 40;
    target = path;
    for (int step = 0; step < MaxLinks; ++step) {
        if (InspectFile(target) != FileKind::Link)
            return true;
        std::error_code ec;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            reason = ec.message();
            return false;
        }
        // A relative link is resolved from the link's own folder: "/a/link" holding "../b" gives
        // "/a/../b".
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    reason = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    return false;
}

// The old file stays whole until the rename. On any failure the temporary file is removed and the
// reason is kept.
bool ReplaceWholeFile(const fs::path &path, const std::string &text, bool sync, std::string &reason)
{
    fs::path temp = path;
    temp += TempName();
    std::error_code ignored; // a partial temporary file is of no use to anyone
    if (!WriteNewFile(temp, text, sync, reason)) {
        fs::remove(temp, ignored);
        return false;
    }
    if (!Rename(temp, path, reason)) {
        fs::remove(temp, ignored);
        return false;
    }
    // The folder is synced after the rename, so the new name survives a power loss.
    if (sync)
        SyncFolder(path.parent_path());
    return true;
}
