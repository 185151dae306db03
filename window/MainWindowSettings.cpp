// SPDX-License-Identifier: GPL-3.0-or-later
// The settings that survive a restart: lyric font, volume, folder, repeat
// switch, how lyrics are looked up online, desktop lyrics and ReplayGain.
#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "settings/LibrarySettings.h"
#include "settings/LyricFont.h"
#include "window/DesktopLyrics.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace
{
// The lyric line's place in the skin's panel: its middle and its heights.
constexpr int kLyricMiddle = 63;
constexpr int kLyricMinHeight = 16;
constexpr int kLyricMaxHeight = 24;
const QString kOptions = QStringLiteral("Options");
const QString kMyFont = QStringLiteral("MyFont");
const QString kVolume = QStringLiteral("Volume");
const QString kCurrDir = QStringLiteral("CurrDir");
const QString kIsRepeat = QStringLiteral("IsRepeat");
const QString kLyrics = QStringLiteral("Lyrics");
const QString kOnline = QStringLiteral("Online");
const QString kServer = QStringLiteral("Server");
const QString kChinese = QStringLiteral("Chinese");
const QString kPlayback = QStringLiteral("Playback");
const QString kReplayGain = QStringLiteral("ReplayGain");
const QString kShuffle = QStringLiteral("Shuffle");
const QString kRepeatOne = QStringLiteral("RepeatOne");

QString shuffleModeName(ShuffleMode mode)
{
    switch (mode) {
    case ShuffleMode::Tracks:
        return QStringLiteral("tracks");
    case ShuffleMode::Albums:
        return QStringLiteral("albums");
    case ShuffleMode::Off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<ShuffleMode> shuffleModeNamed(const QString& name)
{
    for (const ShuffleMode mode : {ShuffleMode::Off, ShuffleMode::Tracks, ShuffleMode::Albums}) {
        if (name.trimmed().compare(shuffleModeName(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

// The volume of a first start, and of a file without a level.
constexpr int kDesignVolume = 20;

// The settings file object lives only while the settings are read or written.
struct SettingsFileScope {
    std::unique_ptr<IniFile>& slot;
    SettingsFileScope(std::unique_ptr<IniFile>& field, const QString& path) : slot(field)
    {
        slot = std::make_unique<IniFile>(path);
    }
    ~SettingsFileScope() { slot.reset(); }
};
// A folder whose name is not UTF-8 (copied from an old disc) cannot be
// written as text: it is kept as a file URL of its bytes, which reads back
// as the very same folder. Every other folder stays the plain path it was.
QString folderToStore(const QString& folder)
{
    return hasStrayBytes(folder) ? fileUrlFor(folder) : folder;
}

QString storedFolder(const QString& value)
{
    return value.startsWith(QLatin1String("file://")) ? pathFromFileUrl(value) : value;
}
} // namespace

FontDescription MainWindow::lyricFont() const
{
    return describeFont(lyricLabel->font(), lyricColor_);
}

void MainWindow::setLyricFont(const FontDescription& font)
{
    lyricLabel->setFont(fontFor(font, lyricLabel->font()));
    // As tall as the font wants, within the skin's panel, around the same middle.
    const int height = qBound(kLyricMinHeight, lyricLabel->fontMetrics().height(), kLyricMaxHeight);
    lyricLabel->setGeometry(lyricLabel->x(), kLyricMiddle - height / 2, lyricLabel->width(),
                            height);
    lyricColor_ = font.color;
    QPalette palette = lyricLabel->palette();
    palette.setColor(QPalette::WindowText, screenColor(font.color));
    lyricLabel->setPalette(palette);
    if (lyricsPanel_)
        lyricsPanel_->setLyricFont(lyricLabel->font(), screenColor(font.color));
}

void MainWindow::loadSettings()
{
    if (!pathExists(settingsFileName)) {
        try {
            writeDefaultSettings();
        } catch (const AppError&) {
            // No file to read the level from: the design value.
            volumeControl->setVolume(kDesignVolume);
            volumeSlider->setValue(volumeControl->volume());
            throw;
        }
    }
    SettingsFileScope scope(settingsFile, settingsFileName);

    FontDescription font = lyricFont();
    textToFont(settingsFile->readString(kOptions, kMyFont, QString()), font, true);
    setLyricFont(font);
    volumeControl->setVolume(settingsFile->readInteger(kOptions, kVolume, kDesignVolume));
    player_->setCurrentDir(storedFolder(settingsFile->readString(kOptions, kCurrDir, QString())));
    player_->setRepeat(settingsFile->readBool(kOptions, kIsRepeat, false));
    // Repeat one has a key of its own, beside the switch's.
    queueModesInFile_ = !settingsFile->readString(kPlayback, kRepeatOne, QString()).isEmpty() ||
                        !settingsFile->readString(kPlayback, kShuffle, QString()).isEmpty();
    if (settingsFile->readBool(kPlayback, kRepeatOne, false))
        player_->setRepeatMode(RepeatMode::One);
    const QString shuffleText = settingsFile->readString(kPlayback, kShuffle, QString());
    const std::optional<ShuffleMode> shuffle =
        shuffleText.isEmpty() ? ShuffleMode::Off : shuffleModeNamed(shuffleText);
    player_->setShuffle(shuffle.value_or(ShuffleMode::Off));
    // A value that does not read stays in the file for the user to mend.
    shuffleUnread_ = !shuffle;
    if (!shuffle)
        showNotice(tr("The shuffle setting \"%1\" is not off, tracks or albums: the queue plays "
                      "in its order")
                       .arg(shuffleText.size() > 40 ? shuffleText.left(40) + u'…' : shuffleText));
    volumeSlider->setValue(volumeControl->volume());
    globalKeys_ = GlobalShortcutSettings::read(*settingsFile);
    desktopLyricsSettings_ = DesktopLyricsSettings::read(*settingsFile);
    desktopLyricsInFile_ = DesktopLyricsSettings::areIn(*settingsFile);
    desktopLyricsAction->setChecked(desktopLyricsSettings_.shown);
    lockDesktopLyricsAction->setChecked(desktopLyricsSettings_.locked);
    if (desktopLyrics_)
        desktopLyrics_->apply(desktopLyricsSettings_);
    else if (desktopLyricsSettings_.shown)
        makeDesktopLyrics();
    lyricsPanelSettings_ = LyricsPanelSettings::read(*settingsFile);
    lyricsPanelInFile_ = LyricsPanelSettings::areIn(*settingsFile);
    lyricsPanelAction->setChecked(lyricsPanelSettings_.window.shown);
    if (lyricsPanelSettings_.window.shown || lyricsPanel_) {
        makeLyricsPanel();
        lyricsPanel_->setShownLines(lyricsPanelSettings_.lines);
        lyricsPanel_->setVisible(lyricsPanelSettings_.window.shown);
    }
    updateRomanized();
    trackListSettings_ = TrackListSettings::read(*settingsFile);
    trackListInFile_ = TrackListSettings::areIn(*settingsFile);
    libraryFolders_ = LibrarySettings::read(*settingsFile).folders;
    updateMusicFolders();
    listenSettings_ = ListenSettings::read(*settingsFile);
    startListens();
    libraryInFile_ = LibrarySettings::areIn(*settingsFile);
    const QString gainText = settingsFile->readString(kPlayback, kReplayGain, QString());
    // A value that does not read stays in the file for the user to mend.
    replayGainInFile_ = !gainText.isEmpty() && replayGainModeNamed(gainText);
    const std::optional<ReplayGainMode> gain =
        gainText.isEmpty() ? ReplayGainMode::Off : replayGainModeNamed(gainText);
    player_->setReplayGain(gain.value_or(ReplayGainMode::Off));
    showReplayGain();
    if (!gain)
        showNotice(tr("The ReplayGain setting \"%1\" is not off, track or album: tracks play as "
                      "they are")
                       .arg(gainText));
    TrackLyrics& lyrics = player_->lyrics();
    lyrics.setOnline(settingsFile->readBool(kLyrics, kOnline, false));
    const QString scriptText = settingsFile->readString(kLyrics, kChinese, QString());
    const std::optional<ChineseScript> script =
        scriptText.isEmpty() ? ChineseScript::AsWritten : chineseScriptNamed(scriptText);
    // A value that does not read stays in the file for the user to mend.
    chineseInFile_ = !scriptText.isEmpty() && script;
    lyrics.setScript(script.value_or(ChineseScript::AsWritten));
    showChineseScript();
    if (!script)
        // Of a value of any length, its start: enough to find it in the file.
        showNotice(tr("The Chinese characters setting \"%1\" is not as-written, taiwan, "
                      "hong-kong or simplified: lyrics show as written")
                       .arg(scriptText.size() > 40 ? scriptText.left(40) + u'…' : scriptText));
    lyricsServer_ = settingsFile->readString(kLyrics, kServer, QString()).trimmed();
    if (lyricsServer_.isEmpty()) // not set: the usual server, said as such
        lyricsServer_ = LyricsLookup::defaultServer();
    const QUrl server = LyricsLookup::serverNamed(lyricsServer_);
    // Kept as the user wrote it, for them to mend. A server the user did not
    // name is never asked in its place: no lookups until it is mended.
    lyrics.setServer(server.toString());
    if (server.isEmpty())
        showNotice(tr("The lyrics server \"%1\" in the settings is no web address: no lyrics "
                      "are looked up online")
                       .arg(lyricsServer_));
}

void MainWindow::writeDefaultSettings()
{
    static const QByteArray kDefault = "[Options]\r\n"
                                       "MyFont=\"Arial\", 10, [], [clWhite]\r\n"
                                       "Volume=20\r\n"
                                       "CurrDir=\r\n"
                                       "IsRepeat=0\r\n"
                                       "\r\n"
                                       "[Lyrics]\r\n"
                                       "Online=0\r\n"
                                       "Server=https://lrclib.net\r\n"
                                       "\r\n";
    QDir().mkpath(QFileInfo(settingsFileName).absolutePath());
    QString reason;
    if (!writeFileAtomically(settingsFileName, kDefault, &reason))
        throw AppError(tr("Cannot create file \"%1\". %2").arg(settingsFileName, reason));
}

void MainWindow::saveSettings()
{
    QDir().mkpath(QFileInfo(settingsFileName).absolutePath());
    SettingsFileScope scope(settingsFile, settingsFileName);
    settingsFile->writeString(kOptions, kMyFont, fontToText(lyricFont(), true));
    settingsFile->writeInteger(kOptions, kVolume, volumeControl->volume());
    settingsFile->writeString(kOptions, kCurrDir, folderToStore(player_->currentDir()));
    settingsFile->writeBool(kOptions, kIsRepeat, player_->isRepeatOn());
    // A file stays as it was until a mode of the queue is first chosen.
    if (queueModesInFile_ || player_->shuffle() != ShuffleMode::Off ||
        player_->repeatMode() == RepeatMode::One) {
        queueModesInFile_ = true;
        if (!shuffleUnread_ || player_->shuffle() != ShuffleMode::Off) {
            shuffleUnread_ = false;
            settingsFile->writeString(kPlayback, kShuffle, shuffleModeName(player_->shuffle()));
        }
        settingsFile->writeBool(kPlayback, kRepeatOne, player_->repeatMode() == RepeatMode::One);
    }
    settingsFile->writeBool(kLyrics, kOnline, player_->lyrics().isOnline());
    listenSettings_.write(*settingsFile);
    settingsFile->writeString(
        kLyrics, kServer, lyricsServer_.isEmpty() ? LyricsLookup::defaultServer() : lyricsServer_);
    if (replayGainInFile_)
        settingsFile->writeString(kPlayback, kReplayGain,
                                  replayGainModeName(player_->replayGain()));
    if (chineseInFile_ || player_->lyrics().script() != ChineseScript::AsWritten) {
        chineseInFile_ = true;
        settingsFile->writeString(kLyrics, kChinese, chineseScriptName(player_->lyrics().script()));
    }
    // A file stays as it was until desktop lyrics are first shown.
    if (desktopLyrics_ || desktopLyricsInFile_)
        currentDesktopLyrics().write(*settingsFile);
    if (lyricsPanel_ || lyricsPanelInFile_)
        currentLyricsPanel().write(*settingsFile);
    if (trackListInFile_)
        trackListSettings_.write(*settingsFile);
    if (libraryInFile_)
        LibrarySettings{libraryFolders_}.write(*settingsFile);
    settingsFile->updateFile();
}
