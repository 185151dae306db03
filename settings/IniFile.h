// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A settings file edited in place. Reading: a UTF-8 byte-order mark is
// skipped (and kept when the file is written), section and key names ignore
// letter case, blanks around a value are dropped, a value in matching quotes
// loses them and, in double quotes, reads \n, \r and \\ as a line break, a
// carriage return and a backslash. Writing changes only the line of its key
// (a new key goes to the end of its section, a new section to the end of the
// file); every other byte of the file stays as it was. A value that would not
// read back the same in the plain form (blanks at its ends, a line break, in
// quotes of its own) is written in double quotes. Nothing reaches the disk
// before updateFile.
class IniFile
{
public:
    // A file that cannot be read (no permission, a folder in its place, far
    // too large for settings) reads as if it had no keys.
    explicit IniFile(QString path);

    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    qint32 readInteger(const QString& section, const QString& key, qint32 fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint32 value);
    void writeBool(const QString& section, const QString& key, bool value);
    // Takes the key's line out (every line of it, when it is there twice).
    void removeKey(const QString& section, const QString& key);

    // Writes the whole file at once through a temporary file and a rename, so
    // a failure leaves the previous file as it was. Raises "Unable to write
    // to <path>" when it cannot, also when the file it replaces could not be
    // read: that file is never thrown away.
    void updateFile() const;

private:
    // The exact bytes the file would hold.
    QByteArray content() const;

    struct Line {
        QByteArray text;
        QByteArray ending; // "\r\n", "\n", "\r" or empty for a last line without one
    };
    // Index of the line "[section]", or -1.
    int findSection(const QString& section) const;
    // Index of the first line of key inside the section starting at sectionLine, or -1.
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const; // index after the section's last line

    QString path_;
    std::vector<Line> lines_;
    QByteArray newline_ = "\r\n";
    bool byteOrderMark_ = false;
    bool unreadable_ = false;
};
