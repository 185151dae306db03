// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProofOfWork.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QMetaObject>
#include <QThread>

#include <openssl/evp.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <type_traits>

namespace
{
// Nonces a thread tries before it looks at the others and counts them.
constexpr int kBatch = 4096;

// OpenSSL's libcrypto, loaded at the first hash: the player that never
// publishes never maps it.
struct Crypto {
    // decltype only borrows the function types from OpenSSL's header and makes no reference to the
    // symbols themselves. The pointers are filled by name in crypto().
    decltype(&EVP_MD_fetch) fetch = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_MD_CTX_copy_ex) copy = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    // Fetched once: OpenSSL 3 looks an algorithm up again at each use otherwise.
    const EVP_MD* method = nullptr;
    // Why method is null; callers test method before they use any of the pointers.
    QString error;
};

const Crypto& crypto()
{
    // A static local is initialized once, even when several threads arrive together. A failure is
    // kept as well, so loading is not tried again.
    static const Crypto loaded = [] {
        Crypto crypto;
        static QLibrary library(QStringLiteral("crypto"), 3);
        const auto resolve = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            return function != nullptr;
        };
        // Stops at the first function that cannot be found, leaving method null.
        if (!library.load() || !resolve(crypto.fetch, "EVP_MD_fetch") ||
            !resolve(crypto.newContext, "EVP_MD_CTX_new") ||
            !resolve(crypto.freeContext, "EVP_MD_CTX_free") ||
            !resolve(crypto.copy, "EVP_MD_CTX_copy_ex") ||
            !resolve(crypto.init, "EVP_DigestInit_ex") ||
            !resolve(crypto.update, "EVP_DigestUpdate") ||
            !resolve(crypto.final, "EVP_DigestFinal_ex")) {
            crypto.error = library.errorString();
            crypto.fetch = nullptr;
            return crypto;
        }
        crypto.method = crypto.fetch(nullptr, "SHA256", nullptr);
        if (!crypto.method)
            crypto.error = QStringLiteral("libcrypto has no SHA-256");
        return crypto;
    }();
    return loaded;
}

// Owns one OpenSSL context. It may be created only once crypto() has loaded successfully, because
// the constructor calls through its pointer, and it must not be copied, or both copies would free
// the same context.
struct DigestContext {
    EVP_MD_CTX* context = crypto().newContext();
    ~DigestContext() { crypto().freeContext(context); }
};

// SHA-256 of a prefix followed by a nonce's decimal digits, the prefix
// hashed once for every nonce.
class NonceHasher
{
public:
    // Requires a working crypto().method; start() and triesPerSecondOnOneCore() check that first.
    explicit NonceHasher(const QByteArray& prefix)
    {
        crypto().init(base_.context, crypto().method, nullptr);
        crypto().update(base_.context, prefix.constData(), size_t(prefix.size()));
    }
    // Into hash (EVP_MAX_MD_SIZE bytes); the nonce's digits stay in digits().
    void hash(quint64 nonce, unsigned char* hash)
    {
        const Crypto& c = crypto();
        // to_chars writes no terminator, hence the count. The largest 64-bit nonce has 20 digits
        // and fits the buffer.
        digitCount_ = int(std::to_chars(digits_, digits_ + sizeof digits_, nonce).ptr - digits_);
        // Finishes a copy, so base_ keeps the state after the prefix and serves the next nonce.
        c.copy(digest_.context, base_.context);
        c.update(digest_.context, digits_, size_t(digitCount_));
        unsigned int size = 0;
        c.final(digest_.context, hash, &size);
    }
    // The digits of the latest hash() call; the next one overwrites them.
    QByteArray digits() const { return QByteArray(digits_, digitCount_); }

private:
    DigestContext base_;
    DigestContext digest_;
    char digits_[24] = {};
    int digitCount_ = 0;
};
} // namespace

QString sha256Unavailable()
{
    return crypto().method ? QString() : crypto().error;
}

QByteArray sha256(const QByteArray& bytes)
{
    const Crypto& c = crypto();
    if (!c.method)
        return QByteArray();
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    DigestContext digest;
    c.init(digest.context, c.method, nullptr);
    c.update(digest.context, bytes.constData(), size_t(bytes.size()));
    c.final(digest.context, hash, &size);
    return QByteArray(reinterpret_cast<const char*>(hash), int(size));
}

std::optional<QByteArray> targetFromHex(const QByteArray& hex)
{
    const QByteArray trimmed = hex.trimmed();
    if (trimmed.size() != 64)
        return std::nullopt;
    for (char c : trimmed) {
        // fromHex() skips characters that are not hex digits, which would give fewer than the 32
        // bytes meetsTarget() reads. The cast keeps negative char values away from isxdigit.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return QByteArray::fromHex(trimmed);
}

bool meetsTarget(const unsigned char* hash, const QByteArray& target)
{
    for (int i = 0; i < 32; ++i) {
        const auto goal = static_cast<unsigned char>(target[i]);
        // The first differing byte decides, as in any big-endian comparison: 00 0f… is below 00
        // 10… whatever follows. Equal numbers pass.
        if (hash[i] != goal)
            return hash[i] < goal;
    }
    return true;
}

double expectedTries(const QByteArray& target)
{
    // 2^256 / (target + 1), from the target's leading bytes.
    double value = 0;
    for (int i = 0; i < 32; ++i)
        value = value * 256 + static_cast<unsigned char>(target[i]);
    // A double rounds the target to 53 significant bits, plenty for an estimate. Two zero bytes
    // followed by ff throughout give about 2^256 / 2^240 = 65536 tries.
    return std::ldexp(1.0, 256) / (value + 1);
}

double triesPerSecondOnOneCore()
{
    static const double measured = [] {
        const Crypto& c = crypto();
        if (!c.method)
            return 0.0;
        // A prefix as long as the server's, and nonces as long as the work's.
        NonceHasher hasher(QByteArray(32, 'p'));
        unsigned char hash[EVP_MAX_MD_SIZE];
        QElapsedTimer clock;
        clock.start();
        quint64 tried = 0;
        // The clock is read once per 1024 hashes, so that reading it hardly weighs on the result.
        while (clock.elapsed() < 20) {
            for (int i = 0; i < 1024; ++i, ++tried)
                hasher.hash(tried, hash);
        }
        return double(tried) / (double(clock.nsecsElapsed()) / 1e9);
    }();
    return measured;
}

ProofOfWork::ProofOfWork(QObject* parent) : QObject(parent) {}

ProofOfWork::~ProofOfWork()
{
    // The threads use this object's members and must be joined before those go; destroying a
    // joinable std::thread would also end the program.
    cancel();
}

bool ProofOfWork::start(const QByteArray& prefix, const QByteArray& target, int threads)
{
    // Joins the threads of an earlier run, so the fields below can be set without a lock.
    cancel();
    if (!sha256Unavailable().isEmpty())
        return false;
    prefix_ = prefix;
    target_ = target;
    stop_ = false;
    // A finish() still queued from an earlier run then returns without a signal, unless this run
    // has found its nonce by that time.
    found_ = false;
    tried_ = 0;
    nonce_.clear();
    const int count = threads > 0 ? threads : qMax(1, QThread::idealThreadCount());
    // Each thread takes every count-th nonce, so no two try the same one: of four threads, the
    // second tries 1, 5, 9 and so on.
    for (int first = 0; first < count; ++first)
        workers_.emplace_back([this, first, count] { work(first, count); });
    return true;
}

void ProofOfWork::cancel()
{
    stop_ = true;
    // Blocks until each thread ends its current batch, since stop_ is read only between batches. A
    // worker must not call this: it would join itself.
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

void ProofOfWork::work(int first, int step)
{
    // Only what the machine has to spare: the window, the lyric line and the
    // sound go first.
    sched_param idle{};
    // The result is not checked: if the change is refused, the thread works on at its usual
    // priority.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    // One per thread, because each hash() changes its contexts and digits.
    NonceHasher hasher(prefix_);
    unsigned char hash[EVP_MAX_MD_SIZE];
    for (quint64 nonce = quint64(first); !stop_.load(std::memory_order_relaxed);) {
        for (int i = 0; i < kBatch; ++i, nonce += quint64(step)) {
            hasher.hash(nonce, hash);
            if (meetsTarget(hash, target_)) {
                // Several threads may succeed at nearly the same time; exchange lets just one of
                // them write nonce_ and report.
                if (!found_.exchange(true)) {
                    nonce_ = hasher.digits();
                    stop_ = true;
                    // Queued, so that finish() runs on the object's own thread, where joining the
                    // workers is possible.
                    QMetaObject::invokeMethod(this, &ProofOfWork::finish, Qt::QueuedConnection);
                }
                // Counts the part of the batch done, the hit included: a hit at i = 9 adds 10.
                tried_.fetch_add(quint64(i + 1), std::memory_order_relaxed);
                return;
            }
        }
        tried_.fetch_add(kBatch, std::memory_order_relaxed);
    }
}

void ProofOfWork::finish()
{
    if (!found_)
        return;
    // Copied, and found_ reset before the signal, because a slot may call start() at once, which
    // clears nonce_ and uses found_ anew.
    const QByteArray nonce = nonce_;
    cancel();
    found_ = false;
    emit solved(nonce);
}
