// The open-folder command: the chosen folder becomes the playlist.
#include "window/MainWindow.h"
#include "playlist/FolderChooser.h"

void TForm1::actEjectExecute()
{
    const QString filter = QStringLiteral("*.mp3");
    const QString folder = BrowseForFolder(this, tr("Choose a folder of %1 files").arg(filter),
                                           filter, player_->CurrentDir());
    if (folder.isEmpty())
        return;
    player_->OpenFolder(folder);
}
