// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpResponseReader.h"

#include <QList>

#include <cstring>

namespace
{
// Larger than the head of any answer a lyrics server gives.
constexpr qsizetype kLargestHead = 32 * 1024;
// A chunk's size line: hex digits and perhaps an extension.
constexpr qsizetype kLongestChunkLine = 1024;

// Callers convert the text without checking the conversion, which is sound only because signs,
// spaces and empty text, some of which Qt's number parsing accepts, are refused here.
bool isDigits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
} // namespace

HttpResponseReader::HttpResponseReader(qint64 largestBody) : largestBody_(largestBody) {}

// A header that is present but empty gives the same result as one that is absent; startBody()
// treats the two alike.
QByteArray HttpResponseReader::header(const QByteArray& name) const
{
    const QByteArray wanted = name.toLower();
    for (const QByteArray& line : headerLines_) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == wanted)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// The status and the header lines stay readable after a failure, so the caller can still report
// them. Leaving Head or Body also stops the loop in take().
void HttpResponseReader::fail(const QByteArray& why, bool large)
{
    state_ = State::Failed;
    tooLarge_ = large;
    error_ = why;
    body_ = QByteArray();
}

qint64 HttpResponseReader::take(const char* data, qint64 size)
{
    qint64 used = 0;
    // One read can hold the end of the head and the start of the body, so the state is looked at
    // again after each step, and each step returns how far it got.
    while (used < size && (state_ == State::Head || state_ == State::Body)) {
        used += state_ == State::Head ? takeHead(data + used, size - used)
                                      : takeBody(data + used, size - used);
    }
    return used;
}

void HttpResponseReader::connectionClosed()
{
    // The state has to be tested along with the framing: ToTheEnd is also the value framing_
    // starts with, so an answer cut off inside its head would otherwise count as whole. An answer
    // already Done or Failed is left as it is.
    if (state_ == State::Body && framing_ == Framing::ToTheEnd)
        state_ = State::Done;
    else if (state_ == State::Head || state_ == State::Body)
        fail("the connection closed before the answer was whole");
}

qint64 HttpResponseReader::takeHead(const char* data, qint64 size)
{
    const qsizetype had = head_.size();
    // Only as much as could still belong to a head.
    head_.append(data, qsizetype(qMin<qint64>(size, kLargestHead + 4 - had)));
    // Looked for from a little before what came, as the blank line may
    // straddle two reads.
    const qsizetype from = qMax<qsizetype>(0, had - 3);
    qsizetype end = head_.indexOf("\r\n\r\n", from);
    qsizetype endLength = 4;
    const qsizetype bare = head_.indexOf("\n\n", from);
    // Bare line feeds are accepted as well as CRLF, and whichever blank line comes first ends the
    // head.
    if (bare >= 0 && (end < 0 || bare < end))
        end = bare, endLength = 2;
    if (end < 0) {
        if (head_.size() > kLargestHead)
            fail("the answer's headers are too large", true);
        return head_.size() - had;
    }
    // Converts a place in head_ into a count of this call's bytes. With 100 bytes held before and
    // the blank line found at 118, 118 + 4 - 100 = 22 bytes are used. Anything after them was
    // copied into head_ too, so it is cut off here and take() passes it on as body.
    const qint64 used = end + endLength - had;
    head_.truncate(end);
    if (!readHead())
        return used;
    // The state stays Head, so take() reads the next head from the same bytes. head_ must be
    // emptied for that, or the old head would be parsed again.
    if (status_ >= 100 && status_ < 200) {
        // An interim answer (100 Continue): the real one follows.
        head_.clear();
        headerLines_.clear();
        return used;
    }
    if (!startBody())
        return used;
    return used;
}

bool HttpResponseReader::readHead()
{
    QList<QByteArray> lines = head_.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // split() gives at least one element even for an empty head, so there is always a first line
    // to take.
    const QByteArray statusLine = lines.takeFirst();
    const QList<QByteArray> parts = statusLine.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/1.") || parts[1].size() != 3 ||
        !isDigits(parts[1])) {
        fail("the answer is not HTTP");
        return false;
    }
    status_ = parts[1].toInt();
    if (status_ == 101) {
        fail("the server switched to another protocol");
        return false;
    }
    headerLines_ = std::move(lines);
    return true;
}

// The order of the tests matters: a status without a body comes before any header, and
// Transfer-Encoding comes before Content-Length. False is returned only after fail() has set the
// reason.
bool HttpResponseReader::startBody()
{
    if (status_ == 204 || status_ == 304) {
        state_ = State::Done;
        return true;
    }
    // Asked uncompressed: a body compressed all the same is not inflated
    // (a few kilobytes can inflate to gigabytes), and is no answer.
    const QByteArray encoding = header("Content-Encoding").toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        fail("the answer is compressed (" + encoding.left(40) + "), which was not asked for");
        return false;
    }
    const QByteArray transfer = header("Transfer-Encoding").toLower();
    const QByteArray length = header("Content-Length");
    if (!transfer.isEmpty()) {
        if (transfer.split(',').last().trimmed() != "chunked") {
            fail("the answer's transfer encoding cannot be read");
            return false;
        }
        framing_ = Framing::Chunked;
        state_ = State::Body;
        return true;
    }
    if (!length.isEmpty()) {
        // Eighteen digits always fit in a qint64, whose largest value has nineteen, so the
        // conversion below cannot overflow.
        if (!isDigits(length) || length.size() > 18) {
            fail("the answer's length cannot be read");
            return false;
        }
        left_ = length.toLongLong();
        if (left_ > largestBody_) {
            fail("the answer is larger than allowed", true);
            return false;
        }
        framing_ = Framing::Length;
        // An empty body must be finished here, as takeBody() runs only when further bytes come.
        state_ = left_ == 0 ? State::Done : State::Body;
        return true;
    }
    framing_ = Framing::ToTheEnd;
    state_ = State::Body;
    return true;
}

bool HttpResponseReader::append(const char* data, qint64 size)
{
    // Checked before anything is copied, so body_ never passes the limit; a body of exactly
    // largestBody_ bytes is accepted.
    if (body_.size() + size > largestBody_) {
        fail("the answer is larger than allowed", true);
        return false;
    }
    body_.append(data, qsizetype(size));
    return true;
}

qint64 HttpResponseReader::takeBody(const char* data, qint64 size)
{
    switch (framing_) {
    case Framing::ToTheEnd:
        append(data, size);
        return size;
    case Framing::Length: {
        const qint64 used = qMin(size, left_);
        // left_ goes down only if the bytes were stored. With 10 left and 16 given, 10 are used,
        // the answer is done, and the other 6 are reported as not taken.
        if (append(data, used) && (left_ -= used) == 0)
            state_ = State::Done;
        return used;
    }
    case Framing::Chunked:
        return takeChunked(data, size);
    }
    return size;
}

// The line break stays in line_, so callers trim it, and they must clear line_ after each whole
// line. The length limit covers a line gathered over several calls.
bool HttpResponseReader::takeLine(const char* data, qint64 size, qint64* used)
{
    const char* end = static_cast<const char*>(memchr(data, '\n', size_t(size)));
    const qint64 taken = end ? end - data + 1 : size;
    if (line_.size() + taken > kLongestChunkLine) {
        fail("the answer's chunks cannot be read");
        *used = taken;
        return false;
    }
    line_.append(data, qsizetype(taken));
    *used = taken;
    return end != nullptr;
}

// Does one step a call; take() calls again for the rest. "5\r\nhello\r\n0\r\n\r\n" goes through
// Size (5), Data, DataEnd, Size (0) and Trailer, then is Done.
qint64 HttpResponseReader::takeChunked(const char* data, qint64 size)
{
    qint64 used = 0;
    switch (chunk_) {
    case ChunkStep::Size: {
        if (!takeLine(data, size, &used))
            return used;
        const qsizetype extension = line_.indexOf(';');
        const QByteArray digits = (extension < 0 ? line_ : line_.left(extension)).trimmed();
        line_.clear();
        // Fifteen hex digits stay below 2^60, so neither the size nor its sum with body_ can
        // overflow. "1a;x=y" loses its extension and gives 26. A minus sign would be parsed, hence
        // the test for a negative size.
        bool ok = !digits.isEmpty() && digits.size() <= 15;
        left_ = ok ? digits.toLongLong(&ok, 16) : 0;
        if (!ok || left_ < 0) {
            fail("the answer's chunks cannot be read");
        } else if (body_.size() + left_ > largestBody_) {
            fail("the answer is larger than allowed", true);
        } else {
            chunk_ = left_ == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        }
        return used;
    }
    case ChunkStep::Data:
        used = qMin(size, left_);
        if (append(data, used) && (left_ -= used) == 0)
            chunk_ = ChunkStep::DataEnd;
        return used;
    case ChunkStep::DataEnd:
        if (!takeLine(data, size, &used))
            return used;
        // Only the line break may follow a chunk's data; anything else means the stated size and
        // the data disagree.
        if (!line_.trimmed().isEmpty())
            fail("the answer's chunks cannot be read");
        line_.clear();
        chunk_ = ChunkStep::Size;
        return used;
    case ChunkStep::Trailer:
        // Trailer fields, if any, up to a blank line; none of them is used.
        if (!takeLine(data, size, &used))
            return used;
        // Only this blank line makes a chunked answer whole: a connection that closes after the
        // zero chunk but before it still counts as cut off.
        if (line_.trimmed().isEmpty())
            state_ = State::Done;
        line_.clear();
        return used;
    }
    return size;
}
