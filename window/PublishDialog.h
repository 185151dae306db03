// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/LyricsPublisher.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Shows exactly what a publish sends, and to which server, before anything
// leaves the machine: the names (editable), the length in seconds, the
// plain and the timed text. Publish sends it; the proof of work shows its
// progress and can be cancelled; nothing is sent without the user's word.
class PublishDialog : public QDialog
{
    Q_OBJECT
public:
    PublishDialog(const LyricsToPublish& lyrics, const QString& server, QWidget* parent = nullptr);
    ~PublishDialog() override;

    // What Publish would send now, the names as edited.
    LyricsToPublish record() const;
    QString status() const;
    QPushButton* publishButton() const { return publish_; }
    LyricsPublisher& publisher() { return publisher_; }

private:
    void start();
    void showProgress();
    void finish(const QString& text);

    LyricsToPublish lyrics_;
    LyricsPublisher publisher_;
    QLineEdit* title_ = nullptr;
    QLineEdit* artist_ = nullptr;
    QLineEdit* album_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* publish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer progressTimer_;
    bool published_ = false;
};
