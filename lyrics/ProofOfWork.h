// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// SHA-256, from OpenSSL's libcrypto (loaded at the first use); empty when
// it cannot be loaded, and then the reason is told here.
QByteArray sha256(const QByteArray& bytes);
QString sha256Unavailable();
// A target as the server writes it: 64 hex digits, a 256-bit number.
std::optional<QByteArray> targetFromHex(const QByteArray& hex);
// Whether hash (32 bytes), read as a big-endian number, is at most target.
bool meetsTarget(const unsigned char* hash, const QByteArray& target);
// How many nonces one tries, on the average, before one meets target.
double expectedTries(const QByteArray& target);
// Nonces one core of this machine tries a second, measured at the first
// call (some 20 ms); 0 when no SHA-256 can be had.
double triesPerSecondOnOneCore();

// Finds a nonce (decimal digits) such that SHA-256 of prefix followed by it
// meets target, on every core and off the caller's thread; solved() tells
// it on the caller's thread. The work stops at cancel() or the object's end.
class ProofOfWork : public QObject
{
    Q_OBJECT
public:
    explicit ProofOfWork(QObject* parent = nullptr);
    ~ProofOfWork() override;

    // threads 0: one a core. False when no SHA-256 can be had
    // (sha256Unavailable says why).
    bool start(const QByteArray& prefix, const QByteArray& target, int threads = 0);
    void cancel();
    bool isRunning() const { return !workers_.empty(); }
    // Nonces tried so far, by every thread.
    quint64 tried() const { return tried_.load(std::memory_order_relaxed); }

signals:
    void solved(const QByteArray& nonce);

private:
    void work(int first, int step);
    void finish();

    QByteArray prefix_;
    QByteArray target_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stop_{false};
    std::atomic<quint64> tried_{0};
    std::atomic<bool> found_{false};
    QByteArray nonce_; // written once, by the thread that sets found_
};
