// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// A function of one of the program's own modules (orvel-http, orvel-decoders),
// which carry libraries most uses never need: looked for in folders when
// they are given (a build folder, for the tests), else beside the program,
// then where the package installs them. A module that loaded stays loaded
// for the program's life: what it made may outlive any one use. Null, with
// each folder's reason in *error, when none has it.
QFunctionPointer resolveFromModule(const QString& name, const char* symbol,
                                   const QStringList& folders, QString* error);
