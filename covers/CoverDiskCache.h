// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Covers kept on disk, in a folder of the program's own
// ($XDG_CACHE_HOME/orvel/covers): each picture's bytes as <hash>.<suffix>,
// the copy desktop media controls are pointed to (one album's tracks share
// it), and each size shown as <side>/<hash>.jpg (.png where it has
// transparency), so that a cover is decoded once per size. The hash is of
// the picture's bytes: a changed picture is another file.
class CoverDiskCache
{
public:
    explicit CoverDiskCache(QString folder) : folder_(std::move(folder)) {}
    static QString defaultFolder();
    const QString& folder() const { return folder_; }

    static QString hashOf(const QByteArray& bytes);

    // The copy of the picture's bytes, written when missing; empty when it
    // cannot be written.
    QString pictureFile(const QString& hash, const QByteArray& bytes) const;
    // A size kept before; null when none is.
    QImage scaled(const QString& hash, int side, bool blurred) const;
    void keepScaled(const QString& hash, int side, bool blurred, const QImage& image) const;

private:
    QString scaledBase(const QString& hash, int side, bool blurred) const;

    QString folder_;
};
