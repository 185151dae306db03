// A folder's MP3 files become the playlist; the row under the cursor is the
// selected track.
#include "app/Form1.h"
#include "app/PathText.h"

#include <QDir>
#include <QDirIterator>

void TForm1::ScanFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    IsLoading = true;
    dxMemData.Close();
    dxMemData.Open();
    dxMemData.DisableControls();
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Regular files only (no folders named like x.mp3, no pipes or devices),
    // hidden ones included; the extension in any letter case.
    QDirIterator entries(folder, {QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        entries.next();
        SearchRec = entries.fileInfo();
        AddTrack(prefix + SearchRec.fileName());
    }
    SearchRec = QFileInfo();
    dxMemData.EnableControls();
    FileCount = dxMemData.RecordCount();
    IsLoading = false;
    dxMemData.First();
}

void TForm1::AddTrack(const QString& path)
{
    dxMemData.Append();
    dxMemData.FieldByName(QStringLiteral("FileName"))
        .SetAsString(StripExtension(FileNamePart(path)));
    dxMemData.FieldByName(QStringLiteral("FileName2")).SetAsString(path);
    dxMemData.Post();
}

void TForm1::dxMemDataAfterScroll()
{
    if (FileCount == 0)
        return;
    SelectedFile = dxMemData.Value(QStringLiteral("FileName2"));
    if (IsLoading || !PathExists(SelectedFile))
        return;
    lblLyrics->setText(dxMemData.Value(QStringLiteral("FileName")));
    MediaPlayer->SetFileName(SelectedFile);
    if (IsPlaying)
        return; // a playing track keeps its lyrics; play loads the next one's
    const QString base = StripExtension(SelectedFile);
    if (PathExists(base + QStringLiteral(".lrc")))
        LoadLyrics(base + QStringLiteral(".lrc"));
    else if (PathExists(base + QStringLiteral(".txt")))
        LoadLyrics(base + QStringLiteral(".txt"));
}
