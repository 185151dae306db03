// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The error box text: the message with a full stop appended when its last
// character comes after "." in the character code (letters and digits do;
// ".", ")", "!" and quote marks do not).
QString errorBoxText(const QString& message);
