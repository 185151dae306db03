// The four settings that survive a restart: lyric font, volume, folder and
// repeat switch.
#include "window/MainWindow.h"
#include "base/PathText.h"
#include "settings/LyricFont.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

// The settings file object lives only while the settings are read or written.
struct IniFileScope {
    std::unique_ptr<IniFile>& slot;
    IniFileScope(std::unique_ptr<IniFile>& field, const QString& path) : slot(field)
    {
        slot = std::make_unique<IniFile>(path);
    }
    ~IniFileScope() { slot.reset(); }
};
} // namespace

FontDescription TForm1::LyricFont() const
{
    return DescribeFont(lblLyrics->font(), lyricColor_);
}

void TForm1::SetLyricFont(const FontDescription& font)
{
    lblLyrics->setFont(FontFor(font, lblLyrics->font()));
    // As tall as the font wants, within the skin's panel, around the same middle.
    const int height = qBound(kLyricMinHeight, lblLyrics->fontMetrics().height(), kLyricMaxHeight);
    lblLyrics->setGeometry(lblLyrics->x(), kLyricMiddle - height / 2, lblLyrics->width(), height);
    lyricColor_ = font.color;
    QPalette palette = lblLyrics->palette();
    palette.setColor(QPalette::WindowText, ScreenColor(font.color));
    lblLyrics->setPalette(palette);
}

void TForm1::LoadSettings()
{
    if (!PathExists(IniFileName))
        WriteDefaultSettings();
    IniFileScope scope(IniFile, IniFileName);

    FontDescription font = LyricFont();
    TextToFont(IniFile->ReadString(kOptions, kMyFont, QString()), font, true);
    SetLyricFont(font);
    ssVolumeController1->SetVolume(IniFile->ReadInteger(kOptions, kVolume, 20));
    player_->SetCurrentDir(IniFile->ReadString(kOptions, kCurrDir, QString()));
    player_->SetRepeat(IniFile->ReadBool(kOptions, kIsRepeat, false));
    TrackBar1->setValue(ssVolumeController1->Volume());
}

void TForm1::WriteDefaultSettings()
{
    static const QByteArray kDefault = "[Options]\r\n"
                                       "MyFont=\"Arial\", 10, [], [clWhite]\r\n"
                                       "Volume=20\r\n"
                                       "CurrDir=\r\n"
                                       "IsRepeat=0\r\n"
                                       "\r\n";
    QDir().mkpath(QFileInfo(IniFileName).absolutePath());
    QSaveFile file(IniFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(kDefault) != kDefault.size() ||
        !file.commit())
        throw AppError(tr("Cannot create file \"%1\". %2").arg(IniFileName, file.errorString()));
}

void TForm1::SaveSettings()
{
    QDir().mkpath(QFileInfo(IniFileName).absolutePath());
    IniFileScope scope(IniFile, IniFileName);
    IniFile->WriteString(kOptions, kMyFont, FontToText(LyricFont(), true));
    IniFile->WriteInteger(kOptions, kVolume, ssVolumeController1->Volume());
    IniFile->WriteString(kOptions, kCurrDir, player_->CurrentDir());
    IniFile->WriteBool(kOptions, kIsRepeat, player_->IsRepeatOn());
    IniFile->UpdateFile();
}
