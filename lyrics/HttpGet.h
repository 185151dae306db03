// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct HttpRequest {
    QUrl url;
    QByteArray userAgent;
    int timeoutMs = 10000;  // from the request to the last byte of the answer
    qint64 largestBody = 0; // a longer body is dropped as it comes, not waited for
    // A POST of body (of bodyType) in place of a GET, with headers of its own.
    bool post = false;
    QByteArray body;
    QByteArray bodyType;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

// What a GET brought back.
struct HttpAnswer {
    int status = 0;              // the HTTP status; 0 when there was no answer
    bool timedOut = false;       // no whole answer within the time allowed
    bool tooLarge = false;       // the body passed the size allowed
    bool redirectedAway = false; // sent to another server or scheme: not followed
    QString error;               // why the answer is not whole; empty when it is
    QByteArray contentType;
    QByteArray retryAfter;
    // A rate-limited API's headers: requests left in the window, and the
    // seconds until it starts again.
    QByteArray rateLimitRemaining;
    QByteArray rateLimitResetIn;
    QByteArray body;
};

// One GET (or POST) at a time, answered once through the callback given, on the
// caller's thread. A new GET, abort() or the end of the object drops the
// one going on, unanswered. Redirects are followed only to the same scheme,
// host and port, three at most.
class HttpGet
{
public:
    virtual ~HttpGet() = default;
    virtual void get(const HttpRequest& request,
                     std::function<void(const HttpAnswer&)> answered) = 0;
    virtual void abort() = 0;
};

// Qt's network library, with Kerberos and the proxy library it brings, is
// a megabyte resident: it lives in a module of its own, loaded at the first
// request. The module is looked for beside the program, then where the
// package installs it. Null, with the reason, when it cannot be loaded.
std::unique_ptr<HttpGet> loadHttpGet(QString* error);
// Where to look instead (a build folder, for the tests).
void setHttpModuleFolders(const QStringList& folders);
