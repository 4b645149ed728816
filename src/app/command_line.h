// SPDX-License-Identifier: Apache-2.0
// The window program's own switches, beside the debug switch that the main
// window reads.
#pragma once

#include <QString>
#include <QStringList>

// The parameters that no switch of the program claims, in their order. A
// parameter containing "-debug" is always claimed: the text may stand anywhere
// in it. Qt's own switches are gone from the list before it gets here.
QStringList UnknownParameters(const QStringList &arguments);

// The one-line warning for an unknown parameter, without a line break.
QString UnknownParameterWarning(const QString &parameter);
