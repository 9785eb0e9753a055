// An HTML view as an ordinary child control of a dialog, which a derived class may keep from
// following links.
#pragma once

#include <QTextBrowser>

class CRHtmlCtrl : public QTextBrowser {
public:
    CRHtmlCtrl();

    // Takes the place (and control number) of the dialog's placeholder; false without one.
    bool CreateOverItem(int controlId, QWidget* dialog);
    void CreateChild(const QRect& rect, QWidget* parent, int controlId);
    // Asked before every navigation; false keeps the page shown.
    virtual bool AllowNavigate(const QUrl& target) { return true; }

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;
};
