// The HTML child control.
#include "foundation/widgets/HtmlCtrl.h"

#include <QLayout>

CRHtmlCtrl::CRHtmlCtrl()
{
    // Links are followed inside this view and not handed to the system's browser.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

// Followed links and setSource calls both arrive here, so returning early leaves the present page
// as it is.
void CRHtmlCtrl::doSetSource(const QUrl& url, QTextDocument::ResourceType type)
{
    if (!AllowNavigate(url))
        return;
    QTextBrowser::doSetSource(url, type);
}

void CRHtmlCtrl::CreateChild(const QRect& rect, QWidget* parent, int controlId)
{
    // Setting a parent hides a widget, which makes the show() below necessary.
    setParent(parent);
    setObjectName(QString::number(controlId));
    setGeometry(rect);
    show();
}

bool CRHtmlCtrl::CreateOverItem(int controlId, QWidget* dialog)
{
    QWidget* holder = dialog ? dialog->findChild<QWidget*>(QString::number(controlId)) : nullptr;
    if (!holder)
        return false;
    const QRect rect = holder->geometry();
    QWidget* parent = holder->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (layout && layout->indexOf(holder) >= 0) {
        // replaceWidget hands back the layout item of the old widget, which the caller has to
        // delete.
        delete layout->replaceWidget(holder, this);
        setObjectName(QString::number(controlId));
        show();
    } else {
        CreateChild(rect, parent, controlId);
    }
    // Hidden at once, because deleteLater frees it only when control is back in the event loop.
    holder->hide();
    holder->deleteLater();
    return true;
}
