// SPDX-License-Identifier: GPL-3.0-or-later
#include "TokenStore.h"

#include <qt6keychain/keychain.h>

namespace
{
// Runs each read, write or removal as a QtKeychain job of its own, under one service name and a
// key made from the server. A method sets the job up, connects its finished signal with answers_
// as the context object, then starts it and returns. Destroying the store destroys answers_ and so
// breaks the connections: a job still running ends and deletes itself, but done is not called.
const QString kService = QStringLiteral("Orvel listens");

// The text is used as given, so the same server written with and without a final slash has two
// entries.
QString keyFor(const QString& server)
{
    return QStringLiteral("token for ") + server;
}
} // namespace

SecretServiceTokenStore::SecretServiceTokenStore() : answers_(std::make_unique<QObject>()) {}

SecretServiceTokenStore::~SecretServiceTokenStore() = default;

void SecretServiceTokenStore::read(const QString& server,
                                   std::function<void(const QByteArray&, const QString&)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    // Never a file in plain text where no Secret Service answers.
    job->setInsecureFallback(false);
    job->setKey(keyFor(server));
    QObject::connect(job, &QKeychain::Job::finished, answers_.get(),
                     [done](QKeychain::Job* finished) {
                         // The cast holds because this lambda is connected to the read job above
                         // and to no other.
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                         if (read->error() == QKeychain::NoError)
                             done(read->binaryData(), {});
                         else if (read->error() == QKeychain::EntryNotFound)
                             done({}, {});
                         else
                             done({}, read->errorString());
                     });
    // Started after the connection is made, so that the answer cannot be missed.
    job->start();
}

void SecretServiceTokenStore::write(const QString& server, const QByteArray& token,
                                    std::function<void(bool, const QString&)> done)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(keyFor(server));
    job->setBinaryData(token);
    QObject::connect(job, &QKeychain::Job::finished, answers_.get(),
                     [done](QKeychain::Job* finished) {
                         done(finished->error() == QKeychain::NoError, finished->errorString());
                     });
    job->start();
}

// done says only that the job is over: it also runs when there was no entry or the removal failed.
void SecretServiceTokenStore::forget(const QString& server, std::function<void()> done)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(keyFor(server));
    QObject::connect(job, &QKeychain::Job::finished, answers_.get(),
                     [done](QKeychain::Job*) { done(); });
    job->start();
}
