// SPDX-License-Identifier: Apache-2.0
// The careful file steps of the settings folder: only regular files are
// read, reads are bounded, and a file is replaced whole (a new file beside
// it, then a rename), never written through a link. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

enum class FileKind {
    Missing, // nothing by that name
    Regular,
    Link,    // a symbolic link, whatever it points to
    Other,   // a folder, a FIFO, a device, a socket
    Unknown, // cannot be looked at (a folder on the way is not readable)
};

// What the name itself is; a link is not followed.
FileKind InspectFile(const std::filesystem::path &path);

enum class ReadOutcome { Read, Missing, NotRegular, TooLarge, Failed };

// Reads a regular file (through links) of at most maxBytes into bytes; never
// waits on a FIFO or a device. Failed: reason (UTF-8) says why.
ReadOutcome ReadRegularFile(const std::filesystem::path &path, std::size_t maxBytes,
                            std::string &bytes, std::string &reason);

// Reads the last maxBytes of a regular file (through links), all of it when
// it is shorter; skipped says how many bytes were left out before them.
ReadOutcome ReadFileTail(const std::filesystem::path &path, std::size_t maxBytes,
                         std::string &bytes, std::size_t &skipped, std::string &reason);

// The end of a chain of links (path itself when it is none), relative links
// taken from the folder of the link. false: reason says why (a loop, a link
// that cannot be read).
bool FollowLinks(const std::filesystem::path &path, std::filesystem::path &target,
                 std::string &reason);

// Replaces path with a new file holding text: written beside it, forced to
// disk when sync, then renamed over it, so the old file stays whole until
// the new one is complete. The name itself is replaced, never what it may
// link to. false: reason says why and any old file is as it was.
bool ReplaceWholeFile(const std::filesystem::path &path, const std::string &text, bool sync,
                      std::string &reason);
