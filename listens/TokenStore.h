// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <QObject>

#include <functional>
#include <memory>

// Where the user's listens token is kept: the desktop's Secret Service
// (GNOME Keyring, KWallet), never the settings file. Each call answers
// once, later, on the caller's thread.
class TokenStore
{
public:
    virtual ~TokenStore() = default;
    // The token kept for server; empty with why when there is none or no
    // Secret Service answers (why empty: simply none kept).
    virtual void read(const QString& server,
                      std::function<void(const QByteArray& token, const QString& why)> done) = 0;
    // Kept for server; false with why when it cannot be (no Secret Service).
    virtual void write(const QString& server, const QByteArray& token,
                       std::function<void(bool kept, const QString& why)> done) = 0;
    virtual void forget(const QString& server, std::function<void()> done) = 0;
};

// Through QtKeychain. An answer that comes after the store's end is dropped.
class SecretServiceTokenStore : public TokenStore
{
public:
    SecretServiceTokenStore();
    ~SecretServiceTokenStore() override;
    void read(const QString& server,
              std::function<void(const QByteArray&, const QString&)> done) override;
    void write(const QString& server, const QByteArray& token,
               std::function<void(bool, const QString&)> done) override;
    void forget(const QString& server, std::function<void()> done) override;

private:
    std::unique_ptr<QObject> answers_; // the jobs' answers go through it while it lives
};
