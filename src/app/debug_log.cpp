// SPDX-License-Identifier: Apache-2.0
#include "app/debug_log.h"

#include "app/settings_folder.h"
#include "core/plain_file.h"

#include <cstdio>
#include <string>

DebugLog::~DebugLog()
{
    // Writes only while the file lags the records. A run that only read a log that needed no
    // trimming leaves the file untouched.
    if (changed_)
        Save();
}

void DebugLog::Refuse(const QString &why)
{
    // Prints once per binding. SetFileName clears the flag, and Save writes nothing while it is
    // set.
    if (!refused_)
        std::fprintf(stderr, "pelmar: the debug log %s %s; it is left as it is\n",
                     qPrintable(fileName_), qPrintable(why));
    refused_ = true;
}

void DebugLog::Keep(const QString &record)
{
    records_.append(record);
    // Counts the record's UTF-8 bytes plus one for the newline Save adds, so bytes_ matches the
    // size of the written file.
    bytes_ += static_cast<std::size_t>(record.toUtf8().size()) + 1;
    // Drops records from the front until both limits hold. A single record over MaxLogBytes goes
    // too, leaving the list empty and bytes_ at zero.
    while (!records_.isEmpty() && (bytes_ > MaxLogBytes || records_.size() > MaxLogRecords)) {
        bytes_ -= static_cast<std::size_t>(records_.front().toUtf8().size()) + 1;
        records_.removeFirst();
    }
}

void DebugLog::SetFileName(const QString &fileName)
{
    fileName_ = fileName;
    records_.clear();
    bytes_ = 0;
    refused_ = false;
    // Starts as changed, so a missing file still gets the empty log written when the log is saved
    // or destroyed.
    changed_ = true;
    const std::filesystem::path path = NativePath(fileName_);
    switch (InspectFile(path)) {
    case FileKind::Missing:
        return; // no earlier log: start empty, the file appears at the end
    case FileKind::Regular:
        break;
    case FileKind::Link:
        Refuse(QStringLiteral("is a link"));
        return;
    default:
        Refuse(QStringLiteral("is not a regular file"));
        return;
    }
    // Only the end of a large log: the oldest records go anyway.
    std::string bytes;
    std::size_t skipped = 0;
    std::string reason;
    // Reads at most MaxLogBytes from the file's end. skipped counts the bytes before them.
    if (ReadFileTail(path, MaxLogBytes, bytes, skipped, reason) != ReadOutcome::Read) {
        Refuse(QStringLiteral("cannot be read (%1)").arg(QString::fromStdString(reason)));
        return;
    }
    qsizetype read = 0;
    std::size_t start = 0;
    if (skipped > 0) { // the first line is cut: drop it
        const std::size_t end = bytes.find('\n');
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t length = end - start;
        // A trailing carriage return is stripped, so CRLF lines read like LF ones. Save writes LF
        // only.
        if (length > 0 && bytes[start + length - 1] == '\r')
            --length;
        Keep(QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(length)));
        ++read;
        start = end + 1;
    }
    // Example: 12000 lines read, but Keep holds 10000. Because 10000 < 12000, the shorter log
    // counts as changed and is written back.
    changed_ = skipped > 0 || records_.size() < read; // trimmed: written back shorter
}

void DebugLog::Add(const QString &record)
{
    // While inactive, records are ignored entirely, not kept for later.
    if (!active_)
        return;
    Keep(record);
    changed_ = true;
    Save();
}

bool DebugLog::Save()
{
    if (fileName_.isEmpty() || refused_)
        return false;
    const std::filesystem::path path = NativePath(fileName_);
    // Inspected again at each save, because what stands at the name may differ from what
    // SetFileName saw.
    switch (InspectFile(path)) {
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    case FileKind::Link:
        Refuse(QStringLiteral("is a link"));
        return false;
    default:
        Refuse(QStringLiteral("is not a regular file"));
        return false;
    }
    std::string text;
    text.reserve(bytes_);
    for (const QString &r : records_) {
        text += r.toUtf8().toStdString();
        text += '\n';
    }
    std::string reason;
    // On failure changed_ stays true, so the destructor tries once more.
    if (!ReplaceWholeFile(path, text, false, reason))
        return false;
    changed_ = false;
    return true;
}
