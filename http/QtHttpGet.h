// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/HttpGet.h"

#include <QObject>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// A GET through Qt's network library. The body is taken as it arrives, a
// little at a time, and the request ends the moment it passes its size
// allowed or its time: what the server sends never piles up in memory.
class QtHttpGet : public QObject, public HttpGet
{
    Q_OBJECT
public:
    QtHttpGet();
    ~QtHttpGet() override;

    void get(const HttpRequest& request, std::function<void(const HttpAnswer&)> answered) override;
    void abort() override;

private:
    void takeBody();
    void stop(bool HttpAnswer::*why);
    void onFinished(QNetworkReply* reply);

    QNetworkAccessManager* network_;
    QNetworkReply* inFlight_ = nullptr;
    QUrl asked_;
    int redirects_ = 0;
    qint64 largestBody_ = 0;
    HttpAnswer answer_;
    QTimer deadline_;
    std::function<void(const HttpAnswer&)> answered_;
};
