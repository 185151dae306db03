// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioOutput.h"
#include "base/AppError.h"
#include "base/Track.h"

#include <QMutex>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

// What the media device is doing. Only Stopped drives the program: it means a
// file is open and not running (after Open, Stop, or at the end of the file).
enum class MediaMode {
    NotReady = 0,  // nothing open
    Stopped = 1,   // open, not running
    Playing = 2,   // open, sound running
    Recording = 3, // never reported: this device only plays
    Seeking = 4,   // never reported: seeks complete at once
    Paused = 5,    // open, held by Pause
    Open = 6,      // never reported: Open completes before it returns
};

// Raised by the media device; its text is shown in the error box.
class MediaDeviceError : public AppError
{
public:
    using AppError::AppError;
};

// The media device's error when the sound output, not the file, is at
// fault: no other file would play either.
class AudioOutputError : public MediaDeviceError
{
public:
    using MediaDeviceError::MediaDeviceError;
};

// The media device: one sound file at a time (MP3, FLAC, Ogg Vorbis or
// Opus), decoded and played through an AudioOutput. Times are milliseconds.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    ~MediaPlayer() override;

    // What Open opens: a file, or the stretch of one that is a track.
    FileSpan source() const { return source_; }
    void setSource(const FileSpan& span) { source_ = span; }
    QString fileName() const { return source_.path; }
    void setFileName(const QString& path) { source_ = FileSpan{path}; }

    // Closes what is open, then opens the source at position 0.
    void open();
    // Starts from the From position when one is set, else from the current one.
    void play();
    // Playing becomes paused, paused resumes; any other mode: nothing.
    void pause();
    void stop();
    void close(); // never raises
    void setFrom(qint64 ms) { from_ = ms; }
    // Moves to ms in the mode it is in: playing goes on from there, paused
    // stays paused there, stopped starts from there at the next Play.
    void seek(qint64 ms);

    // Multiplies the samples decoded from now on (ReplayGain); 1 plays
    // them as they are. It stays across files until set again.
    void setGain(double factor);

    // Opens path to follow the open file without a gap: when the open file
    // ends, the queued one's first sample follows its last one in the same
    // sound stream (where both have the same rate and channels), and
    // Joined tells when it is heard. gain is its ReplayGain factor. False
    // with *error when path cannot be played; nothing is queued then.
    bool queueNext(const FileSpan& span, double gain, QString* error);
    bool queueNext(const QString& path, double gain, QString* error)
    {
        return queueNext(FileSpan{path}, gain, error);
    }
    QString queuedFile() const { return queued_.path; }
    FileSpan queued() const { return queued_; }
    // Forgets the queued file, unless its joint is already under way.
    void dropQueued();

    qint64 length() const;
    qint64 position() const; // never raises; 0 with nothing open
    MediaMode mode() const { return mode_; }

    AudioOutput* output() const { return output_.get(); }

    // The sound output went away while the file played: the position stays
    // where it was heard, the mode stays as it was, until Recover brings the
    // sound back there (true) or the file is closed.
    bool isOutputLost() const { return lost_; }
    bool recover();
    // Gives up waiting for a lost output: the file stays open and paused
    // where it was heard, and the next resume starts the sound there.
    void holdLost();
    // Why the output refused to start the last time it was asked; empty
    // when it started.
    QString outputError() const { return outputError_; }

signals:
    // The open file has played to its end; the mode is Stopped now.
    void notify();
    // The sound output went away in the middle of the file.
    void outputLost();
    // The queued file's first sample is heard: it is the open file now
    // (source, length and position are its own) and plays on.
    void joined();

private:
    class LockedDecoder;
    void requireOpen() const;
    void onDrained(quint64 session);
    void onLost(quint64 session);
    void startOutputAt(qint64 frame);
    void resume(); // from Paused
    void onJointDecoded(quint64 generation, qint64 frame);
    void announceJointWhenHeard();
    void undoJoint();
    qint64 playedInSession() const;

    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<LockedDecoder> decoder_;
    FileSpan source_;
    MediaMode mode_ = MediaMode::NotReady;
    std::optional<qint64> from_;
    // Where the running session started; the position is this plus what the
    // output has played. While not running, it is the position itself.
    qint64 startFrame_ = 0;
    bool lost_ = false;
    QString outputError_;
    // Paused after a seek: the output holds no session, and resume starts
    // one from startFrame_.
    bool heldWithoutSession_ = false;
    // The open file's own shape; during a joint not yet heard the decoder
    // already reads the next file.
    PcmFormat format_;
    qint64 lengthFrames_ = 0;
    // The queued file, and the session's frame where it begins once its
    // joint has been decoded.
    FileSpan queued_;
    PcmFormat queuedFormat_;
    qint64 queuedLength_ = 0;
    std::optional<qint64> pendingJoint_;
    // The session's frames that belong to the files before the open one.
    qint64 sessionBase_ = 0;
    QTimer jointTimer_;
};
