// SPDX-License-Identifier: GPL-3.0-or-later
// Volume up and down, mute, and the number that shows the level. What the
// window shows follows the system's volume and mute, also when another
// program changes them.
#include "base/TimeText.h"
#include "window/MainWindow.h"
#include "window/StatusPictures.h"

void MainWindow::applyVolume()
{
    volumeControl->setVolume(volumeSlider->value());
    volumeLabel->setText(padLeftZeros(QString::number(volumeSlider->value()), 2));
    volumeLabel->adjustSize();
}

void MainWindow::volumeUp()
{
    showSystemVolume(); // step from the level the system has now
    if (volumeControl->mute()) {
        toggleMute(); // the first press only unmutes
        return;
    }
    volumeSlider->setValue(volumeSlider->value() + 1);
}

void MainWindow::volumeDown()
{
    showSystemVolume();
    if (volumeControl->mute()) {
        toggleMute();
        return;
    }
    volumeSlider->setValue(volumeSlider->value() - 1);
}

void MainWindow::toggleMute()
{
    volumeControl->setMute(!volumeControl->mute());
    showMute(volumeControl->mute());
}

void MainWindow::showMute(bool muted)
{
    clearStatus(soundImage);
    drawStatus(soundImage, muted ? kPictureMuted : kPictureSoundOn);
    volumeLabel->setText(muted ? QStringLiteral("00")
                               : padLeftZeros(QString::number(volumeSlider->value()), 2));
    volumeLabel->adjustSize();
}

void MainWindow::showSystemVolume()
{
    const int volume = volumeControl->volume();
    const bool muted = volumeControl->readMute();
    {
        // Showing the system's level is no command to set it.
        const QSignalBlocker quiet(volumeSlider);
        volumeSlider->setValue(volume);
    }
    showMute(muted);
}
