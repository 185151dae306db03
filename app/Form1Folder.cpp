// The open-folder command: the chosen folder becomes the playlist.
#include "Form1.h"
#include "playlist/FolderChooser.h"

void TForm1::actEjectExecute()
{
    const QString folder = BrowseForFolder(this, QStringLiteral("選取資料夾 *.mp3"),
                                           QStringLiteral("*.mp3"), player_->CurrentDir());
    if (folder.isEmpty())
        return;
    player_->OpenFolder(folder);
}
