// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpGet.h"
#include "ProofOfWork.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// What a publish sends the lyrics server: the record, as the user
// confirmed it.
struct LyricsToPublish {
    QString title;
    QString artist;
    QString album;
    int durationSeconds = 0;
    QString plain;  // the words, a line each
    QString synced; // the [mm:ss.xx] lines
};

// The record of a lyrics file's text for a track: its timed lines (the
// header left out) and their words as plain lyrics.
LyricsToPublish lyricsToPublish(const QString& lyricsFile, const QString& title,
                                const QString& artist, const QString& album, qint64 lengthMs);
// A count of hashes as people read it, however large.
QString hashCountText(double count);
// The JSON body of /api/publish.
QByteArray publishBody(const LyricsToPublish& lyrics);

// Publishes a record to an LRCLIB server, as its protocol asks: a challenge
// (a prefix and a target), a nonce found by proof of work on every core,
// then the record with "X-Publish-Token: prefix:nonce". A token the server
// refuses is tried once more with a new challenge; a challenge older than
// its five minutes is replaced before the record is sent. Ends in exactly
// one published() or failed(), or in neither after cancel().
class LyricsPublisher : public QObject
{
    Q_OBJECT
public:
    enum class Stage { Idle, Asking, Working, Sending };
    explicit LyricsPublisher(QObject* parent = nullptr);
    ~LyricsPublisher() override;

    void setServer(const QString& url) { server_ = url; }
    QString server() const { return server_; }
    void publish(const LyricsToPublish& lyrics);
    // Stops where it is: nothing more is sent.
    void cancel();
    Stage stage() const { return stage_; }
    // The proof of work's progress: nonces tried, and the number expected.
    quint64 tried() const { return work_.tried(); }
    double expectedTries() const { return expected_; }

    // How long a challenge holds (five minutes), and how long an answer is
    // waited for (15 s); shorter in tests.
    void setChallengeLifetimeMs(qint64 ms) { challengeLifetimeMs_ = ms; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // The longest the proof of work may take: a challenge whose expected
    // work would take longer on this machine's cores is refused before any
    // is done (10 minutes), and the work stops after twice that.
    static constexpr qint64 kLongestExpectedWorkMs = 10 * 60 * 1000;
    void setWorkLimitMs(qint64 ms) { workLimit_.setInterval(std::chrono::milliseconds(ms)); }
    qint64 workLimitMs() const { return workLimit_.interval(); }

signals:
    void stageChanged(LyricsPublisher::Stage stage);
    void published();
    void failed(const QString& reason);

private:
    void askChallenge();
    void onChallenge(const HttpAnswer& answer);
    void onSolved(const QByteArray& nonce);
    void onPublishAnswer(const HttpAnswer& answer);
    void post(const QString& path, const QByteArray& body, const QByteArray& token,
              void (LyricsPublisher::*answered)(const HttpAnswer&));
    void setStage(Stage stage);
    // A length of work in words: seconds up to a million years.
    static QString workTime(double seconds);
    void fail(const QString& reason);
    // What went wrong with an answer, as a sentence; empty when it came whole.
    QString answerFault(const HttpAnswer& answer) const;

    QString server_;
    LyricsToPublish lyrics_;
    std::unique_ptr<HttpGet> http_;
    ProofOfWork work_;
    Stage stage_ = Stage::Idle;
    QByteArray prefix_;
    QByteArray target_;
    QElapsedTimer challengeAge_;
    QTimer workLimit_;
    double expected_ = 0;
    qint64 challengeLifetimeMs_ = 5 * 60 * 1000;
    int timeoutMs_ = 15000;
    bool retried_ = false;
    int replaced_ = 0;   // challenges that expired while they were worked on
    quint64 serial_ = 0; // an answer for a publish cancelled is dropped
};
