// SPDX-License-Identifier: Apache-2.0
// A simple file-bound log: binding it to a file reads that file's records;
// it takes new records only while active, and writes its records to the
// file when a record is added and when it is destroyed. It keeps at most
// MaxLogBytes and MaxLogRecords, dropping the oldest records. Only a
// regular file is read or replaced: a link or anything else by that name
// is reported on standard error and left as it is.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

inline constexpr std::size_t MaxLogBytes = 1024 * 1024;
inline constexpr int MaxLogRecords = 10000;

class DebugLog {
public:
    ~DebugLog();
    void SetFileName(const QString &fileName);
    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }
    void Add(const QString &record);
    const QStringList &Records() const { return records_; }
    // Writes every record, one a line; false when the file cannot be written.
    bool Save();

private:
    void Keep(const QString &record);
    void Refuse(const QString &why);

    QString fileName_;
    QStringList records_;
    std::size_t bytes_ = 0; // of the records as written, line ends included
    bool active_ = false;
    bool changed_ = false; // the file does not hold the records yet
    bool refused_ = false; // the name is not ours to write: said once
};
