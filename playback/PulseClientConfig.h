// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// libpulse 16 can spin for ever when the sound server goes away while a
// connection is switching to its shared-memory ring buffer (the loop in
// pa_pstream_unlink never ends, holding the connection's lock). A client
// that shares no memory with the server is never offered that buffer, so
// the player's connections share none: its sound goes through the socket,
// which for one stereo stream costs next to nothing.

// The client configuration libpulse would read (the first of candidates that
// exists, then the .conf files of its .d folder in name order), with shared
// memory turned off after it.
QByteArray clientConfigWithoutSharedMemory(const QStringList& candidates);

// The candidates libpulse looks at, in its order: PULSE_CLIENTCONFIG, the
// user's own file, the system's.
QStringList clientConfigCandidates();

// Points this process's libpulse at that configuration, written to a private
// file in runtimeFolder; call before libpulse is first used. Returns the
// file's path, for the caller to remove at exit; empty when it could not be
// written (libpulse then reads what it would have read).
QString useClientConfigWithoutSharedMemory(const QString& runtimeFolder);
