// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveLyricsBeside.h"

#include "base/PathText.h"
#include "lyrics/TrackLyrics.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace
{
// Whether the file there may be replaced: true when none lies there.
bool mayReplace(QWidget* parent, const QString& path, bool* replace)
{
    *replace = false;
    // With no file there nobody is asked and *replace stays false: the permission to replace is
    // passed on only after a Yes.
    if (!pathExists(path))
        return true;
    *replace = QMessageBox::question(
                   parent, parent->windowTitle(),
                   QCoreApplication::translate("MainWindow", "\"%1\" already exists. Replace it?")
                       .arg(fileNamePart(path)),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    return *replace;
}
} // namespace

SavedBeside saveLyricsBeside(QWidget* parent, TrackLyrics& lyrics, QString* error)
{
    // The lyrics are asked first, so no question appears when they cannot be saved this way. That
    // case also returns Declined, and *error is then left untouched.
    bool replace = false;
    if (!lyrics.canSaveBeside() || !mayReplace(parent, lyrics.besidePath(), &replace))
        return SavedBeside::Declined;
    return lyrics.saveBeside(replace, error) ? SavedBeside::Saved : SavedBeside::Failed;
}

SavedBeside saveLyricsAsLrc(QWidget* parent, TrackLyrics& lyrics, QString* error)
{
    // The question concerns the same besidePath() as in saveLyricsBeside(); only the check before
    // it and the form written differ.
    bool replace = false;
    if (!lyrics.canSaveAsLrc() || !mayReplace(parent, lyrics.besidePath(), &replace))
        return SavedBeside::Declined;
    return lyrics.saveAsLrc(replace, error) ? SavedBeside::Saved : SavedBeside::Failed;
}
