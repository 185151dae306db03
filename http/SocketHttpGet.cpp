// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketHttpGet.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTcpSocket>

#include <utility>

namespace
{
// What the socket may hold of the answer before it is taken: the
// connection is not read further until it is.
constexpr qint64 kReadAhead = 64 * 1024;
// Counted over a whole get(): three redirects are followed, and the fourth ends the request.
constexpr int kMostRedirects = 3;

// Fills in the scheme's default port, so an address that spells out 443 for https matches one that
// leaves it out.
int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The reader's and the socket's reasons in the user's language, where the
// program's translation has them.
QString words(const QByteArray& english)
{
    return QCoreApplication::translate("SocketHttpGet", english.constData());
}
} // namespace

SocketHttpGet::SocketHttpGet()
{
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer); // a coarse one may end 5 % early
    // Only get() starts this timer, so one time limit covers the whole request, redirects
    // included.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        end(&HttpAnswer::timedOut,
            QStringLiteral("no whole answer within %1 ms").arg(request_.timeoutMs));
    });
}

SocketHttpGet::~SocketHttpGet()
{
    abort();
}

void SocketHttpGet::get(const HttpRequest& request, std::function<void(const HttpAnswer&)> answered)
{
    abort();
    // Kept as a copy because a redirect sends the request again, and finish() may turn the copy
    // from a POST into a GET.
    request_ = request;
    answered_ = std::move(answered);
    asked_ = request.url;
    redirects_ = 0;
    // Started before send(), which can fail at once and call the callback before get() returns;
    // end() then stops the timer, which the opposite order would leave running.
    deadline_.start(request.timeoutMs);
    send(request.url);
}

void SocketHttpGet::abort()
{
    // Cleared first, so a request that is aborted or replaced is dropped without its callback
    // being called.
    answered_ = nullptr;
    deadline_.stop();
    dropSocket();
    reader_.reset();
}

void SocketHttpGet::dropSocket()
{
    if (!socket_)
        return;
    // socket_ is emptied and the signals are disconnected before the socket is aborted, so its
    // closing cannot come back into onClosed() or onSocketError().
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    socket->disconnect(this);
    // Reset at once, whatever is still coming; deleted later, as this may
    // be inside one of its own signals.
    socket->abort();
    socket->deleteLater();
}

void SocketHttpGet::send(const QUrl& url)
{
    dropSocket();
    current_ = url;
    // Each redirect gets a fresh reader, as a reader handles one answer and has no way to start
    // over.
    reader_.emplace(request_.largestBody);
    const bool secure = url.scheme() == QLatin1String("https");
    if (!secure && url.scheme() != QLatin1String("http")) {
        end(nullptr, words("only http and https addresses are asked"));
        return;
    }
    if (secure && !QSslSocket::supportsSsl()) {
        end(nullptr, QStringLiteral("no TLS library could be loaded (%1)")
                         .arg(QSslSocket::sslLibraryBuildVersionString()));
        return;
    }
    if (secure) {
        auto* tls = new QSslSocket(this);
        socket_ = tls;
        // The request waits for the TLS handshake, not just the connection. Certificate errors are
        // not handled here, so Qt ends the connection on one and it arrives in onSocketError().
        connect(tls, &QSslSocket::encrypted, this, &SocketHttpGet::writeRequest);
    } else {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::connected, this, &SocketHttpGet::writeRequest);
    }
    socket_->setReadBufferSize(kReadAhead);
    connect(socket_, &QTcpSocket::readyRead, this, &SocketHttpGet::readAnswer);
    connect(socket_, &QTcpSocket::disconnected, this, &SocketHttpGet::onClosed);
    connect(socket_, &QTcpSocket::errorOccurred, this, &SocketHttpGet::onSocketError);
    if (secure)
        static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(url.host(), quint16(portOf(url)));
    else
        socket_->connectToHost(url.host(), quint16(portOf(url)));
}

void SocketHttpGet::writeRequest()
{
    // Leaves the path and the query, such as "/a?q=1"; a fragment is not sent to a server.
    QByteArray target =
        current_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = current_.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 address needs brackets, or its colons could not be told from the one before the
    // port.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (current_.port() != -1)
        host += ':' + QByteArray::number(current_.port());
    // Each socket carries one request. Asking the server to close afterwards also marks the end of
    // a body sent without a length.
    QByteArray head = (request_.post ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host +
                      "\r\nUser-Agent: " + request_.userAgent +
                      "\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
    for (const auto& [name, value] : request_.headers)
        head += name + ": " + value + "\r\n";
    if (request_.post)
        head += "Content-Type: " + request_.bodyType +
                "\r\nContent-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
    socket_->write(head + "\r\n" + (request_.post ? request_.body : QByteArray()));
}

void SocketHttpGet::readAnswer()
{
    char buffer[16 * 1024];
    while (socket_ && reader_ &&
           (reader_->state() == HttpResponseReader::State::Head ||
            reader_->state() == HttpResponseReader::State::Body)) {
        const qint64 got = socket_->read(buffer, sizeof buffer);
        // Nothing to read now, or an error: the reader keeps its place until the next readyRead,
        // or until the closing is handled.
        if (got <= 0)
            break;
        reader_->take(buffer, got);
    }
    // finish() may drop the socket, send a redirect or run the callback, so nothing may follow it
    // here, and callers must look at socket_ and reader_ again.
    if (reader_ && (reader_->state() == HttpResponseReader::State::Done ||
                    reader_->state() == HttpResponseReader::State::Failed))
        finish();
}

void SocketHttpGet::onClosed()
{
    if (!socket_ || !reader_)
        return;
    // Compared by address after readAnswer(). The old socket is deleted only later, so a new one
    // cannot have the same address meanwhile.
    const QTcpSocket* const closed = socket_;
    readAnswer();
    // Answered from what was left to read (and perhaps asked anew, on
    // another socket, from the answer's callback).
    if (socket_ != closed || !reader_)
        return;
    reader_->connectionClosed();
    finish();
}

void SocketHttpGet::onSocketError()
{
    if (!socket_ || !reader_)
        return;
    // The server closing the connection is the normal end of an answer. Qt reports it both as an
    // error and as disconnected; the first to arrive finishes the request, and dropSocket()
    // silences the other.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    // Copied now, as readAnswer() may drop the socket. If the answer turns out to be cut off, this
    // text is reported instead of the reader's more general one.
    const QString why = socket_->errorString();
    const QTcpSocket* const failed = socket_;
    // An answer read to the end of the connection is whole when it ends.
    readAnswer();
    if (socket_ != failed || !reader_)
        return;
    reader_->connectionClosed();
    if (reader_->state() == HttpResponseReader::State::Done)
        finish();
    else
        end(nullptr, why);
}

void SocketHttpGet::finish()
{
    if (reader_->state() == HttpResponseReader::State::Failed) {
        end(reader_->tooLarge() ? &HttpAnswer::tooLarge : nullptr, words(reader_->error()));
        return;
    }
    const int status = reader_->status();
    const QByteArray location = reader_->header("Location");
    if (isRedirect(status) && !location.isEmpty()) {
        // A relative address is resolved against the address just asked, while the server is
        // compared with the one first asked for.
        const QUrl to = current_.resolved(QUrl::fromEncoded(location));
        if (++redirects_ > kMostRedirects || !sameServer(asked_, to)) {
            end(&HttpAnswer::redirectedAway, words("sent to another address"));
            return;
        }
        // As browsers do: a 303, or a POST moved by 301 or 302, is asked again by GET.
        if (status == 303 || (request_.post && (status == 301 || status == 302))) {
            request_.post = false;
            request_.body.clear();
        }
        send(to);
        return;
    }
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = reader_->header("Content-Type");
    answer.retryAfter = reader_->header("Retry-After");
    answer.rateLimitRemaining = reader_->header("X-RateLimit-Remaining");
    answer.rateLimitResetIn = reader_->header("X-RateLimit-Reset-In");
    answer.body = reader_->body();
    if (isRedirect(status))
        answer.redirectedAway = true; // a redirect with nowhere to go
    deadline_.stop();
    dropSocket();
    reader_.reset();
    // Everything is cleared and the callback moved out before it is called, so it may start
    // another get() on this object.
    if (auto answered = std::exchange(answered_, nullptr))
        answered(answer);
}

void SocketHttpGet::end(bool HttpAnswer::*why, const QString& error)
{
    HttpAnswer answer;
    // While a head is still coming, the reader may hold the status of an interim answer, so none
    // is reported.
    if (reader_ && reader_->state() != HttpResponseReader::State::Head)
        answer.status = reader_->status();
    if (why)
        answer.*why = true;
    answer.error = error;
    // The headers are passed on even for a failed answer, so a Retry-After still reaches the
    // caller; a partial body is not.
    if (reader_) {
        answer.contentType = reader_->header("Content-Type");
        answer.retryAfter = reader_->header("Retry-After");
        answer.rateLimitRemaining = reader_->header("X-RateLimit-Remaining");
        answer.rateLimitResetIn = reader_->header("X-RateLimit-Reset-In");
    }
    deadline_.stop();
    dropSocket();
    reader_.reset();
    if (auto answered = std::exchange(answered_, nullptr))
        answered(answer);
}
