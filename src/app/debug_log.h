// A simple file-bound log: binding it to a file reads that file's records;
// it takes new records only while active, and writes all its records to the
// file when a record is added and when it is destroyed.
#pragma once

#include <QString>
#include <QStringList>

class DebugLog {
public:
    ~DebugLog();
    void SetFileName(const QString &fileName);
    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }
    void Add(const QString &record);
    const QStringList &Records() const { return records_; }
    // Writes every record, one a line; false when the file cannot be written.
    bool Save() const;

private:
    QString fileName_;
    QStringList records_;
    bool active_ = false;
};
