// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChineseScript.h"
#include "LyricTimeline.h"

#include <QHash>
#include <QObject>

#include <memory>

// The lyrics as the views show them, made from the lyrics as written: in
// the Chinese script the user chose, and, when romanized lines are asked
// for, with each sung line's reading under it (and under its translation)
// where the lyrics give none of their own. Readings are made off the
// window's thread; changed() says when they are there.
class ShownLyrics : public QObject
{
    Q_OBJECT
public:
    explicit ShownLyrics(QObject* parent = nullptr);
    ~ShownLyrics() override;

    // The lyrics as written changed; written stays the caller's, and
    // alive while this is. ownLine: a line of the player's own
    // ("Instrumental"), which is never converted or read.
    void setWritten(const LyricTimeline* written, bool ownLine);
    // Whether the lyrics shown differ from the ones written; when they do
    // not, timeline() is empty and the written ones show.
    bool transforms() const { return converter_ || romanized_; }
    const LyricTimeline& timeline() const { return shown_; }
    // As shown, after the caller moved the written ones.
    void moveSooner(qint64 ms);

    // False when OpenCC cannot be loaded (the lines show as written).
    bool setScript(ChineseScript script, QString* reason);
    ChineseScript script() const
    {
        return converter_ ? converter_->script() : ChineseScript::AsWritten;
    }
    void setRomanized(bool on);
    bool isRomanized() const { return romanized_; }

signals:
    // The readings of the lines arrived.
    void changed();
    // What could not be loaded to read them, said once a run.
    void notice(const QString& message);

private:
    void rebuild();
    void askReadings();

    const LyricTimeline* written_ = nullptr;
    bool ownLine_ = false;
    std::unique_ptr<ScriptConverter> converter_;
    bool romanized_ = false;
    LyricTimeline shown_;
    // Each written line's reading (null: it needs none), once made.
    QHash<const LyricLine*, std::shared_ptr<const LyricLine>> readings_;
    quint64 asked_ = 0; // the readings awaited; an answer for an older one is dropped
};
