// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the player's memory sits on: a bare Qt window showing one label
// with Chinese text, nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("晨光照進窗台 morning"));
    label.show();
    return application.exec();
}
