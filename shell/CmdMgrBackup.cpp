// The hint after a manual project backup and the link to the backup it copies.
#include "shell/CmdMgr.h"

#include "drawing/hints/DlgHintBkupCmplt.h"
#include "foundation/ClipText.h"
#include "foundation/TextEsc.h"
#include "shell/MainFrame.h"

#include <QUrl>

void CSbvCmdMgr::ShowBackupDoneHint(const QString& backupFile)
{
    if (!CDlgHintBkupCmplt::IsOn())
        return;
    CDlgHintBkupCmplt hint(backupFile, GetMainFrame());
    hint.exec();
    if (!hint.GetCopyLink())
        return;
    // A link the desktop's programs open: the file's own URL.
    const QString url = QUrl::fromLocalFile(backupFile).toString(QUrl::FullyEncoded);
    SetClipboardText(url);
    SetClipboardHtml(QStringLiteral("<a href=\"%1\">Restore %2</a>").arg(url, HtmlEscape(GetCurProjDesc(), false)));
}
