// SPDX-License-Identifier: Apache-2.0
#include "app/command_line.h"

QStringList UnknownParameters(const QStringList &arguments)
{
    // The switches the program acts on. Matching is exact and case-sensitive, so "--Help" or
    // "--help=1" counts as unknown.
    static const QStringList known = {QStringLiteral("--virtual-adapters"),
                                      QStringLiteral("--help"), QStringLiteral("-h"),
                                      QStringLiteral("--version")};
    QStringList unknown;
    // A parameter is unknown when it is no known switch and has no "-debug" anywhere in it.
    // "x-debugy" is claimed; "--verbose" is returned.
    for (const QString &argument : arguments)
        if (!known.contains(argument) &&
            !argument.contains(QStringLiteral("-debug"), Qt::CaseSensitive))
            unknown.append(argument);
    return unknown;
}

QString UnknownParameterWarning(const QString &parameter)
{
    // Anything starting with '-' is named a switch. For example, "-x" gives "switch" and
    // "file.txt" gives "parameter".
    const QString what = parameter.startsWith(QLatin1Char('-')) ? QStringLiteral("switch")
                                                                : QStringLiteral("parameter");
    // Control characters would break the one line, so they show as '?'.
    QString shown = parameter;
    for (QChar &c : shown)
        if (!c.isPrint())
            c = QLatin1Char('?');
    return QStringLiteral("pelmar: unknown %1 \"%2\" ignored (pelmar --help lists the switches)")
        .arg(what, shown);
}
