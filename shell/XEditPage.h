// The page-number edit of the project tool bar: shows "Pg %d of %d"; on focus it shows the page
// number alone, selected, so that typing replaces it; Enter goes to the typed page.
#pragma once

#include "foundation/AppCmds.h"
#include "platform/wintypes.h"

#include <QLineEdit>

class CXEditPage : public QLineEdit {
    Q_OBJECT
public:
    // Sent to the parent window for a typed page.
    static constexpr UINT kCmdGoToTypedPage = RCmd::GoToTypedPage;

    explicit CXEditPage(QWidget* parent = nullptr);

    BOOL Create(QWidget* parent, const RECT& rect, int id);
    // 0-based page (-1 none) and the page count.
    void SetPage(int page, int count);
    void SetEnable(BOOL enable);
    void UpdateText();
    int GetPage() const { return m_page; }
    int GetCount() const { return m_count; }
    // A page of a drawing with an image is shown ("No image" for a drawing without one).
    bool HasPages() const { return m_page >= 0 && m_count > 0; }
    RECT GetScreenRect() const;

signals:
    // Posted: arrives from the event loop.
    void command(UINT id);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_page = -1;
    int m_count = 0;
    BOOL m_enabled = TRUE;
};
