#include "app/debug_log.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

DebugLog::~DebugLog() { Save(); }

void DebugLog::SetFileName(const QString &fileName)
{
    fileName_ = fileName;
    records_.clear();
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return; // no earlier log: start empty
    QTextStream in(&file);
    while (!in.atEnd())
        records_.append(in.readLine());
}

void DebugLog::Add(const QString &record)
{
    if (!active_)
        return;
    records_.append(record);
    Save();
}

bool DebugLog::Save() const
{
    if (fileName_.isEmpty())
        return false;
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (const QString &r : records_)
        out << r << '\n';
    out.flush();
    return file.commit();
}
