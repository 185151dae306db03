#pragma once

#include "HttpGet.h"
#include "OnlineLyrics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <deque>

// Asks an LRCLIB server for a track's lyrics without holding up the caller:
// /api/get with the track's signature, then /api/search when that finds
// nothing. At most one request a second; a server that says it is busy
// (503 with Retry-After) is left alone for as long as it asks. Each query
// ends in exactly one found() or failed().
class LyricsLookup : public QObject
{
    Q_OBJECT
public:
    explicit LyricsLookup(QObject* parent = nullptr);
    ~LyricsLookup() override;

    static QString defaultServer() { return QStringLiteral("https://lrclib.net"); }
    void setServer(const QUrl& server) { server_ = server; }
    // Queues a query; its number comes back with the answer.
    quint64 find(const LyricsQuery& query);
    // Drops every query not answered yet: none of them is answered.
    void cancelAll();

signals:
    // The server answered: lyrics, or what it has instead (nothing at all,
    // and an answer that is not what the protocol says, are both Missing).
    void found(quint64 query, const OnlineLyrics& lyrics);
    // No answer to keep: the server could not be reached, timed out, or is
    // busy for longer than is worth waiting. The reason is for the user.
    void failed(quint64 query, const QString& reason);

private:
    struct Pending {
        quint64 id;
        LyricsQuery query;
        bool searching = false; // /api/get found nothing: /api/search next
        int busyAnswers = 0;
    };
    void sendNext();
    void onAnswer(const HttpAnswer& answer);
    void finish(const OnlineLyrics& lyrics);
    void fail(const QString& reason);

    std::unique_ptr<HttpGet> http_; // made at the first request
    QUrl server_;
    std::deque<Pending> queue_;
    bool inFlight_ = false;
    QTimer nextRequest_;      // spaces the requests
    QElapsedTimer clock_;     // monotonic: a clock set back holds nothing up
    qint64 lastSentMs_ = -1;  // on clock_
    qint64 notBeforeMs_ = -1; // a busy server's Retry-After, on clock_
    quint64 lastId_ = 0;
};
