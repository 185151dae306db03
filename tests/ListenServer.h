// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// An HTTP/1.1 server on the loopback that answers as ListenBrainz's API
// does: GET /1/validate-token names the token's user; POST
// /1/submit-listens checks the token (401), each listen's fields (400 for
// a batch holding one it refuses) and its listen_type, stores the listens
// (and the last playing_now apart), and tells its rate limit in
// X-RateLimit-Remaining and X-RateLimit-Reset-In; GET
// /1/user/NAME/listens lists what it holds between min_ts and max_ts. A
// test may make it busy (429 with its headers), failing (503), take a
// batch and never answer, or answer nothing at all.
class ListenServer
{
public:
    using Answer = LyricsServer::Answer;
    using Request = LyricsServer::Request;

    ListenServer()
    {
        http_.setRoute([this](const Request& request) { return route(request); });
    }

    QString address() const { return http_.address(); }
    LyricsServer& http() { return http_; }
    void addUser(const QByteArray& token, const QString& name) { users_.insert(token, name); }

    // Listens stored, in the order they came.
    const QList<QJsonObject>& listens() const { return listens_; }
    const QJsonObject& playingNow() const { return playingNow_; }
    int submits() const { return submits_; }
    // A listen whose track_name is this is refused with 400.
    void refuseTitle(const QString& title) { refusedTitle_ = title; }
    // The next count submits are answered 429, ready again in seconds.
    void busyFor(int count, int seconds)
    {
        busy_ = count;
        busySeconds_ = seconds;
    }
    // What a 200 says is left of its rate limit, and when it starts again.
    void setRateLimit(int remaining, int resetInSeconds)
    {
        remaining_ = remaining;
        resetIn_ = resetInSeconds;
    }
    // The next count submits are answered 503.
    void failFor(int count) { failing_ = count; }
    // The next count submits are stored, and never answered.
    void takeAndKeepSilent(int count) { silentTakes_ = count; }
    // Away: its port takes no connection at all.
    void setAway(bool away) { http_.setListening(!away); }

private:
    static Answer json(int status, const QJsonObject& body,
                       QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        return Answer(status, QJsonDocument(body).toJson(QJsonDocument::Compact),
                      "application/json", std::move(headers));
    }
    static Answer error(int status, const QString& text)
    {
        return json(status, {{QStringLiteral("code"), status}, {QStringLiteral("error"), text}});
    }

    QString userOf(const Request& request) const
    {
        const QByteArray authorization = request.header("Authorization");
        if (!authorization.startsWith("Token "))
            return {};
        return users_.value(authorization.mid(6).trimmed());
    }

    Answer route(const Request& request)
    {
        if (request.path == QLatin1String("/1/validate-token")) {
            const QString user = userOf(request);
            if (user.isEmpty())
                return json(200, {{QStringLiteral("code"), 200},
                                  {QStringLiteral("message"), QStringLiteral("Token invalid.")},
                                  {QStringLiteral("valid"), false}});
            return json(200, {{QStringLiteral("code"), 200},
                              {QStringLiteral("message"), QStringLiteral("Token valid.")},
                              {QStringLiteral("valid"), true},
                              {QStringLiteral("user_name"), user}});
        }
        if (request.path == QLatin1String("/1/submit-listens") && request.method == "POST")
            return submit(request);
        if (request.path.startsWith(QLatin1String("/1/user/")) &&
            request.path.endsWith(QLatin1String("/listens")))
            return listed(request);
        return error(404, QStringLiteral("Not found"));
    }

    Answer submit(const Request& request)
    {
        ++submits_;
        if (userOf(request).isEmpty())
            return error(401, QStringLiteral("Invalid authorization token."));
        if (busy_ > 0) {
            --busy_;
            return json(429,
                        {{QStringLiteral("code"), 429},
                         {QStringLiteral("error"), QStringLiteral("Too many requests")}},
                        {{"X-RateLimit-Remaining", "0"},
                         {"X-RateLimit-Reset-In", QByteArray::number(busySeconds_)}});
        }
        if (failing_ > 0) {
            --failing_;
            return error(503, QStringLiteral("Service unavailable"));
        }
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString type = body.value(QStringLiteral("listen_type")).toString();
        const QJsonArray payload = body.value(QStringLiteral("payload")).toArray();
        if (type != QLatin1String("single") && type != QLatin1String("import") &&
            type != QLatin1String("playing_now"))
            return error(400, QStringLiteral("JSON document must contain listen_type"));
        if (payload.isEmpty() || payload.size() > 1000 ||
            (type != QLatin1String("import") && payload.size() != 1))
            return error(400, QStringLiteral("payload of the wrong size"));
        for (const QJsonValue& item : payload) {
            const QJsonObject listen = item.toObject();
            const QJsonObject metadata = listen.value(QStringLiteral("track_metadata")).toObject();
            if (metadata.value(QStringLiteral("artist_name")).toString().isEmpty() ||
                metadata.value(QStringLiteral("track_name")).toString().isEmpty())
                return error(400, QStringLiteral("artist_name and track_name are required"));
            if (metadata.value(QStringLiteral("track_name")).toString() == refusedTitle_)
                return error(400, QStringLiteral("Value for key track_name is refused"));
            if ((type == QLatin1String("playing_now")) ==
                listen.contains(QStringLiteral("listened_at")))
                return error(400, QStringLiteral("listened_at in the wrong listen type"));
        }
        if (type == QLatin1String("playing_now")) {
            playingNow_ = payload.first().toObject();
        } else {
            for (const QJsonValue& item : payload)
                listens_.append(item.toObject());
        }
        if (silentTakes_ > 0) {
            --silentTakes_;
            return Answer(0, {}, {}, {}, true);
        }
        return json(200, {{QStringLiteral("status"), QStringLiteral("ok")}},
                    {{"X-RateLimit-Remaining", QByteArray::number(remaining_)},
                     {"X-RateLimit-Reset-In", QByteArray::number(resetIn_)}});
    }

    Answer listed(const Request& request) const
    {
        const qint64 min = request.query.queryItemValue(QStringLiteral("min_ts")).toLongLong();
        const qint64 max = request.query.hasQueryItem(QStringLiteral("max_ts"))
                               ? request.query.queryItemValue(QStringLiteral("max_ts")).toLongLong()
                               : std::numeric_limits<qint64>::max();
        QJsonArray found;
        for (const QJsonObject& listen : listens_) {
            const qint64 at = qint64(listen.value(QStringLiteral("listened_at")).toDouble());
            if (at > min && at < max)
                found.append(listen);
        }
        return json(
            200, {{QStringLiteral("payload"), QJsonObject{{QStringLiteral("count"), found.size()},
                                                          {QStringLiteral("listens"), found}}}});
    }

    LyricsServer http_;
    QHash<QByteArray, QString> users_;
    QList<QJsonObject> listens_;
    QJsonObject playingNow_;
    QString refusedTitle_;
    int submits_ = 0;
    int busy_ = 0;
    int busySeconds_ = 1;
    int failing_ = 0;
    int silentTakes_ = 0;
    int remaining_ = 50;
    int resetIn_ = 10;
};
