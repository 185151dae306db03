// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <functional>

// An HTTP/1.1 server on the loopback that answers as LRCLIB does, from a
// small table of records: /api/get finds the record with the exact track
// name, artist, album and a duration within 2 s (404 TrackNotFound
// otherwise); /api/search lists every record whose track name and artist
// hold what is asked. Publishing works as LRCLIB's does: POST
// /api/request-challenge gives a prefix and a target, and POST /api/publish
// takes a record when its X-Publish-Token "prefix:nonce" is a challenge it
// made, not expired and not used, whose SHA-256 of prefix and nonce is at
// most the target (verified here with Qt's own SHA-256); a later lookup
// finds the record. A test may answer some other way instead (busy,
// silent, too large, malformed), and reads what each request carried.
class LyricsServer : public QObject
{
public:
    struct Request {
        QByteArray raw; // the request line and headers as they came
        QByteArray method;
        QString path;
        QUrlQuery query;
        QByteArray userAgent;
        QByteArray body;
        QByteArray header(const QByteArray& name) const
        {
            for (const QByteArray& line : raw.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };
    struct Answer {
        Answer(int code = 200, QByteArray content = {}, QByteArray type = "application/json",
               QList<QPair<QByteArray, QByteArray>> extra = {}, bool never = false)
            : status(code), body(std::move(content)), contentType(std::move(type)),
              headers(std::move(extra)), silent(never)
        {
        }
        int status;
        QByteArray body;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent; // takes the request and never answers
        // A body sent as it goes, as a hostile server sends it: the status,
        // type and headers above, then this.
        enum class Stream {
            None,
            EndlessChunks,    // chunked, with no end (stopped at 256 MB)
            HundredMegabytes, // 100 MB with a true Content-Length
            OneBytePerSecond, // a 100-byte body, one byte a second
            CutMidBody,       // 100 bytes of the 1000 announced, then the connection drops
        };
        Stream stream = Stream::None;
    };
    static Answer streamed(Answer::Stream how)
    {
        Answer answer;
        answer.stream = how;
        return answer;
    }

    LyricsServer()
    {
        server_.listen(QHostAddress::LocalHost);
        port_ = server_.serverPort();
        connectServer();
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // A record as LRCLIB keeps it.
    void add(const QString& track, const QString& artist, const QString& album, double duration,
             const QString& synced, const QString& plain = {}, bool instrumental = false)
    {
        records_.append(QJsonObject{
            {QStringLiteral("id"), records_.size() + 1},
            {QStringLiteral("trackName"), track},
            {QStringLiteral("artistName"), artist},
            {QStringLiteral("albumName"), album},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("instrumental"), instrumental},
            {QStringLiteral("plainLyrics"), plain.isEmpty() ? QJsonValue() : QJsonValue(plain)},
            {QStringLiteral("syncedLyrics"),
             synced.isEmpty() ? QJsonValue() : QJsonValue(synced)}});
    }
    // The target of the challenges it makes (64 hex digits), and how long
    // one holds.
    void setTarget(const QByteArray& hex) { target_ = hex; }
    void setChallengeLifetime(qint64 ms) { challengeLifetimeMs_ = ms; }
    int challengesMade() const { return int(challengesMade_); }
    // The next tokens are refused, however good.
    void refuseTokens(int count) { refuseTokens_ = count; }
    // The bodies of the records it took, as they came.
    const QList<QByteArray>& published() const { return published_; }
    // Answers the next requests this way instead, one each, in order; with
    // a path, the next request for that path only.
    void answerNext(const Answer& answer, const QString& path = {})
    {
        overrides_.append({path, answer});
    }
    // Stops taking connections (a client's are refused), and takes them
    // again on the same port.
    void setListening(bool on)
    {
        if (on && !server_.isListening())
            server_.listen(QHostAddress::LocalHost, port_);
        else if (!on)
            server_.close();
    }
    // Another API in place of LRCLIB's: every request not answered by
    // answerNext goes to route (a test server of another service is built
    // on this one's HTTP).
    void setRoute(std::function<Answer(const Request&)> route) { route_ = std::move(route); }
    // Connections the client has closed (or reset) so far.
    int connectionsClosed() const { return connectionsClosed_; }

    const QList<Request>& requests() const { return requests_; }

private:
    void connectServer()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++connectionsClosed_; });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void serve(QTcpSocket* socket)
    {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.raw = pending.left(end);
        const qint64 length = request.header("Content-Length").toLongLong();
        if (pending.size() < end + 4 + length)
            return; // the body is still coming
        request.body = pending.mid(end + 4, length);
        buffers_.remove(socket);
        const QList<QByteArray> lines = request.raw.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QUrl target(QString::fromUtf8(first.value(1)));
        request.path = target.path();
        request.query = QUrlQuery(target);
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:"))
                request.userAgent = line.mid(11).trimmed();
        }
        requests_.append(request);
        const auto given = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& o) {
            return o.first.isEmpty() || o.first == request.path;
        });
        Answer answer;
        if (given == overrides_.end()) {
            answer = route_ ? route_(request) : lrclib(request);
        } else {
            answer = given->second;
            overrides_.erase(given);
        }
        if (answer.status == 201 && request.path == QLatin1String("/api/publish"))
            published_.append(request.body);
        if (answer.silent)
            return;
        if (answer.stream != Answer::Stream::None) {
            stream(socket, answer);
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " " +
                           reason(answer.status) + "\r\nContent-Type: " + answer.contentType +
                           "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                           "\r\nConnection: close\r\n";
        for (const auto& [name, value] : answer.headers)
            reply += name + ": " + value + "\r\n";
        socket->write(reply + "\r\n");
        // The body written as the client takes it, as a stream is: a large
        // answer costs the server 256 KB, so what is measured is the client.
        auto feed = [socket, body = answer.body, sent = qsizetype(0)]() mutable {
            while (sent < body.size() && socket->bytesToWrite() < 256 * 1024 &&
                   socket->state() == QAbstractSocket::ConnectedState) {
                const qsizetype block = qMin<qsizetype>(16 * 1024, body.size() - sent);
                socket->write(body.constData() + sent, block);
                sent += block;
            }
            if (sent == body.size())
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    }

    // Writes as the client takes it, never more than 256 KB ahead: the
    // server's own memory stays flat, and so what is measured is the client.
    void stream(QTcpSocket* socket, const Answer& answer)
    {
        using Stream = Answer::Stream;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += answer.stream == Stream::EndlessChunks      ? "Transfer-Encoding: chunked\r\n"
                : answer.stream == Stream::HundredMegabytes ? "Content-Length: 104857600\r\n"
                : answer.stream == Stream::OneBytePerSecond ? "Content-Length: 100\r\n"
                                                            : "Content-Length: 1000\r\n";
        socket->write(head + "Connection: close\r\n\r\n");
        if (answer.stream == Stream::CutMidBody) {
            socket->write(QByteArray(100, ' '));
            socket->flush();
            socket->abort();
            return;
        }
        if (answer.stream == Stream::OneBytePerSecond) {
            auto* tick = new QTimer(socket);
            connect(tick, &QTimer::timeout, socket, [socket, tick, sent = 0]() mutable {
                socket->write(" ");
                if (++sent == 100)
                    tick->stop();
            });
            tick->start(1000);
            return;
        }
        const bool chunked = answer.stream == Stream::EndlessChunks;
        const qint64 total = chunked ? 256LL << 20 : 100LL << 20;
        const QByteArray block(16 * 1024, ' ');
        auto feed = [socket, block, chunked, total, sent = qint64(0)]() mutable {
            while (sent < total && socket->bytesToWrite() < 256 * 1024 &&
                   socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(chunked ? "4000\r\n" + block + "\r\n" : block);
                sent += block.size();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    }

    static QByteArray reason(int status)
    {
        return status == 200   ? "OK"
               : status == 201 ? "Created"
               : status == 400 ? "Bad Request"
               : status == 404 ? "Not Found"
               : status == 503 ? "Service Unavailable"
                               : "Error";
    }

    Answer lrclib(const Request& request)
    {
        if (request.method == "POST" && request.path == QLatin1String("/api/request-challenge")) {
            const QByteArray prefix = QByteArray::number(++challengesMade_) + "-" +
                                      QByteArray::number(QDateTime::currentMSecsSinceEpoch()) +
                                      "-orvel-test";
            challenges_.insert(prefix, QDateTime::currentMSecsSinceEpoch());
            return {200, QJsonDocument(
                             QJsonObject{{QStringLiteral("prefix"), QString::fromLatin1(prefix)},
                                         {QStringLiteral("target"), QString::fromLatin1(target_)}})
                             .toJson(QJsonDocument::Compact)};
        }
        if (request.method == "POST" && request.path == QLatin1String("/api/publish"))
            return publish(request);
        const auto field = [&](const char* name) {
            return request.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        if (request.path == QLatin1String("/api/get")) {
            const double duration = field("duration").toDouble();
            for (const QJsonValue& value : records_) {
                const QJsonObject record = value.toObject();
                if (record[QLatin1String("trackName")].toString() == field("track_name") &&
                    record[QLatin1String("artistName")].toString() == field("artist_name") &&
                    record[QLatin1String("albumName")].toString() == field("album_name") &&
                    std::abs(record[QLatin1String("duration")].toDouble() - duration) <= 2)
                    return {200, QJsonDocument(record).toJson(QJsonDocument::Compact)};
            }
            return {404, "{\"code\":404,\"name\":\"TrackNotFound\",\"message\":\"Failed to find "
                         "specified track\"}"};
        }
        if (request.path == QLatin1String("/api/search")) {
            QJsonArray found;
            for (const QJsonValue& value : records_) {
                const QJsonObject record = value.toObject();
                if (record[QLatin1String("trackName")].toString().contains(field("track_name"),
                                                                           Qt::CaseInsensitive) &&
                    record[QLatin1String("artistName")].toString().contains(field("artist_name"),
                                                                            Qt::CaseInsensitive))
                    found.append(record);
            }
            return {200, QJsonDocument(found).toJson(QJsonDocument::Compact)};
        }
        return {404, "{\"code\":404,\"name\":\"NotFound\",\"message\":\"Not found\"}"};
    }

    Answer publish(const Request& request)
    {
        const Answer wrongToken{400, "{\"code\":400,\"name\":\"IncorrectPublishTokenError\","
                                     "\"message\":\"The provided publish token is incorrect\"}"};
        if (refuseTokens_ > 0) {
            --refuseTokens_;
            return wrongToken;
        }
        const QByteArray token = request.header("X-Publish-Token");
        const qsizetype colon = token.lastIndexOf(':');
        const QByteArray prefix = token.left(colon);
        const QByteArray nonce = token.mid(colon + 1);
        const auto made = challenges_.constFind(prefix);
        if (colon <= 0 || made == challenges_.constEnd() ||
            QDateTime::currentMSecsSinceEpoch() - *made > challengeLifetimeMs_)
            return wrongToken;
        const QByteArray hash =
            QCryptographicHash::hash(prefix + nonce, QCryptographicHash::Sha256);
        if (hash.toHex() > target_.toLower())
            return wrongToken; // equal lengths: hex compares as the numbers do
        challenges_.remove(prefix);
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        add(sent[QLatin1String("trackName")].toString(),
            sent[QLatin1String("artistName")].toString(),
            sent[QLatin1String("albumName")].toString(), sent[QLatin1String("duration")].toDouble(),
            sent[QLatin1String("syncedLyrics")].toString(),
            sent[QLatin1String("plainLyrics")].toString());
        return {201, {}};
    }

    QTcpServer server_;
    QByteArray target_ = "000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff";
    qint64 challengeLifetimeMs_ = 5 * 60 * 1000;
    qint64 challengesMade_ = 0;
    int refuseTokens_ = 0;
    QHash<QByteArray, qint64> challenges_;
    QList<QByteArray> published_;
    QJsonArray records_;
    QList<QPair<QString, Answer>> overrides_;
    int connectionsClosed_ = 0;
    QList<Request> requests_;
    std::function<Answer(const Request&)> route_;
    quint16 port_ = 0;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
