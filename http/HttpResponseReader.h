// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// Reads one HTTP/1.1 answer from the bytes of a connection as they come:
// the status line, the headers, then the body by its Content-Length, in
// chunks, or up to the end of the connection. It holds no more than the
// body allowed (and a head of at most 32 KB): an answer that would pass
// that fails the moment it does, so a server that never stops sending
// costs nothing.
class HttpResponseReader
{
public:
    enum class State {
        Head,   // the status line and headers are still coming
        Body,   // the body is still coming
        Done,   // the whole answer is here
        Failed, // it cannot be whole: tooLarge() or error() says why
    };

    explicit HttpResponseReader(qint64 largestBody);

    // What more came; returns how many of the bytes it took (fewer once
    // the answer is done or failed: the rest is not part of it).
    qint64 take(const char* data, qint64 size);
    // The connection ended: a body that runs to its end is done then;
    // anything else still coming was cut off.
    void connectionClosed();

    State state() const { return state_; }
    int status() const { return status_; }
    bool tooLarge() const { return tooLarge_; }
    // Why it failed, in words; empty while it has not.
    const QByteArray& error() const { return error_; }
    // A header's value (the first of that name, any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    const QByteArray& body() const { return body_; }
    // Drops the body, to free its memory once it is not wanted.
    void dropBody() { body_ = QByteArray(); }

private:
    enum class Framing { Length, Chunked, ToTheEnd };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    qint64 takeHead(const char* data, qint64 size);
    qint64 takeBody(const char* data, qint64 size);
    qint64 takeChunked(const char* data, qint64 size);
    bool readHead();
    bool startBody();
    bool append(const char* data, qint64 size);
    // A line of the chunked framing into line_, up to its CRLF; false while
    // it is still coming.
    bool takeLine(const char* data, qint64 size, qint64* used);
    void fail(const QByteArray& why, bool large = false);

    qint64 largestBody_;
    State state_ = State::Head;
    int status_ = 0;
    bool tooLarge_ = false;
    QByteArray error_;
    QByteArray head_; // the status line and headers, as they came
    QList<QByteArray> headerLines_;
    Framing framing_ = Framing::ToTheEnd;
    qint64 left_ = 0; // of the Content-Length, or of the chunk being read
    ChunkStep chunk_ = ChunkStep::Size;
    QByteArray line_;
    QByteArray body_;
};
