// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpGet.h"
#include "OnlineLyrics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <deque>

// The User-Agent every request to the lyrics server carries: Orvel, its
// version and its home page.
QByteArray lyricsUserAgent();

// Asks an LRCLIB server for a track's lyrics without holding up the caller:
// /api/get with the track's signature, then /api/search when that finds
// nothing. At most one request a second; a server that says it is busy
// (429 or 503 with Retry-After) is left alone for as long as it asks, ten
// minutes at most. Each query ends in exactly one found() or failed().
class LyricsLookup : public QObject
{
    Q_OBJECT
public:
    explicit LyricsLookup(QObject* parent = nullptr);
    ~LyricsLookup() override;

    static QString defaultServer() { return QStringLiteral("https://lrclib.net"); }
    // The server a setting names: an http or https address with a host, or
    // "host:port" (taken as http://host:port); empty when it names none.
    static QUrl serverNamed(const QString& setting);
    // A server that serverNamed() would not give asks nothing: each query
    // fails saying so.
    void setServer(const QUrl& server) { server_ = server; }
    // Queues a query; its number comes back with the answer.
    quint64 find(const LyricsQuery& query);
    // Queues a search for the records the server has for the names (the
    // user's own, in the search dialog): /api/get for the exact signature
    // when title, artist, album and length are all given, then /api/search;
    // they come back in listed(), sorted by how well they fit, or failed().
    quint64 search(const LyricsQuery& query);
    // Drops every query not answered yet: none of them is answered.
    void cancelAll();

    // The longest a busy server is left alone.
    static constexpr qint64 kLongestHoldSeconds = 600;

signals:
    // The server answered what it has: lyrics, or that it has none (a 404
    // that says the track is unknown, or records without lyrics).
    void found(quint64 query, const OnlineLyrics& lyrics);
    // No answer to keep: the server could not be reached, timed out, is
    // busy, answered with an error or with what the protocol does not say.
    // The reason is for the user; nothing of it is to be remembered.
    void failed(quint64 query, const QString& reason);
    // What a search found (none: the server knows no such track).
    void listed(quint64 query, const std::vector<LyricsRecord>& records);

private:
    struct Pending {
        quint64 id = 0;
        LyricsQuery query;
        bool searching = false; // /api/get found nothing: /api/search next
        int busyAnswers = 0;
        bool listing = false;              // a search: every record is wanted
        std::vector<LyricsRecord> records; // what /api/get found for it
    };
    void sendNext();
    void onAnswer(const HttpAnswer& answer);
    // A 429 or 503: waits as asked, or gives the query up.
    void onBusy(Pending& pending, const QByteArray& retryAfter);
    // What a query is told while the server is left alone that long.
    static QString heldFor(qint64 seconds);
    void finish(const OnlineLyrics& lyrics);
    void finishList(std::vector<LyricsRecord> records);
    void fail(const QString& reason);
    // Every query fails with the reason, after find() has returned its number.
    void failAllLater(const QString& reason);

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
