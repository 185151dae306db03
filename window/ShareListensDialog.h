// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class ListenSender;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Share listens…": whether the user's listens go to a ListenBrainz server,
// which server, and their token (shown as dots only), checked with the
// server, which names whose it is; what waits to be sent, and the last error.
class ShareListensDialog : public QDialog
{
    Q_OBJECT
public:
    // sender: the one that checks the token (and whose queue is counted).
    ShareListensDialog(ListenSender& sender, bool sharing, const QString& server,
                       const QString& user, QWidget* parent = nullptr);

    bool sharing() const;
    QString server() const;
    // Typed in this dialog; empty: the token kept stays.
    QByteArray token() const;
    QString user() const { return user_; }
    QLineEdit* tokenField() const { return token_; }
    QPushButton* checkButton() const { return check_; }
    QLabel* stateLabel() const { return state_; }

private:
    void checkToken();
    void showState();

    ListenSender& sender_;
    QCheckBox* share_;
    QLineEdit* server_;
    QLineEdit* token_;
    QPushButton* check_;
    QLabel* owner_;
    QLabel* state_;
    QString user_;
};
