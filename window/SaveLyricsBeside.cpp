// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveLyricsBeside.h"

#include "base/PathText.h"
#include "lyrics/TrackLyrics.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

SavedBeside saveLyricsBeside(QWidget* parent, TrackLyrics& lyrics, QString* error)
{
    if (!lyrics.canSaveBeside())
        return SavedBeside::Declined;
    bool replace = false;
    if (pathExists(lyrics.besidePath())) {
        replace =
            QMessageBox::question(
                parent, parent->windowTitle(),
                QCoreApplication::translate("MainWindow", "\"%1\" already exists. Replace it?")
                    .arg(fileNamePart(lyrics.besidePath())),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        if (!replace)
            return SavedBeside::Declined;
    }
    return lyrics.saveBeside(replace, error) ? SavedBeside::Saved : SavedBeside::Failed;
}
