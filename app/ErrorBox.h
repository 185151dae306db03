#pragma once

#include <QString>

class QWidget;

// The error box text: the message with a full stop appended when its last
// character comes after "." in the character code (letters and digits do;
// ".", ")", "!" and quote marks do not).
QString ErrorBoxText(const QString& message);

// Modal box with the application title as caption, an error icon and OK.
void ShowErrorBox(QWidget* parent, const QString& message);
