// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpResponseReader.h"
#include "lyrics/HttpGet.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QTcpSocket;

// Every request Orvel sends, on a socket of its own on the caller's
// thread: nothing is read from the connection but what the answer may
// hold (a socket buffer of 64 KB, then the body allowed), the whole
// request has one deadline, and abort() resets the connection before it
// returns. (Qt's own network access reads on a thread of its own, and a
// POST's answer there was read without a limit, on after an abort.)
class SocketHttpGet : public QObject, public HttpGet
{
    Q_OBJECT
public:
    SocketHttpGet();
    ~SocketHttpGet() override;

    void get(const HttpRequest& request, std::function<void(const HttpAnswer&)> answered) override;
    void abort() override;

private:
    void send(const QUrl& url);
    void writeRequest();
    void readAnswer();
    void onClosed();
    void onSocketError();
    void finish();
    void end(bool HttpAnswer::*why, const QString& error = {});
    void dropSocket();

    HttpRequest request_;
    QUrl asked_;   // where the request was first sent
    QUrl current_; // where it is being sent now (after redirects)
    int redirects_ = 0;
    QTcpSocket* socket_ = nullptr; // a child: gone with this object at the latest
    std::optional<HttpResponseReader> reader_;
    QTimer deadline_;
    std::function<void(const HttpAnswer&)> answered_;
};
