// The real controls a root places over an element: the interface, and the root's one in-place
// editor for text fields.
#pragma once

#include "platform/wintypes.h"

#include <QPointer>
#include <QString>

class CRGuiEdit;
class CRGuiRoot;
class QKeyEvent;
class QMouseEvent;
class QWidget;

class CRGuiCtrl {
public:
    explicit CRGuiCtrl(CRGuiRoot* root) : m_pRoot(root) {}
    virtual ~CRGuiCtrl() = default;
    CRGuiCtrl(const CRGuiCtrl&) = delete;
    CRGuiCtrl& operator=(const CRGuiCtrl&) = delete;

    // Clears the modified flag and forgets the element.
    virtual void Detach() = 0;
    // False when nothing is selected.
    virtual bool GetSelectedText(QString& text) const = 0;
    // The element's text, all selected, not modified.
    virtual void LoadFromElement() = 0;
    virtual QString GetText() const = 0;
    // Stores a modified (or forced) text through the element; false with the reason in message.
    virtual bool Commit(QString& message, bool force) = 0;
    virtual void InsertText(const QString& text, bool replaceAll) = 0;
    virtual void SetKeyboardFocus() = 0;
    virtual void Hide() = 0;
    virtual void Place(const RECT& rect, bool force) = 0;
    virtual QWidget* GetWindow() const = 0;

    bool IsHidden() const { return m_bHidden != 0; }

protected:
    std::int32_t m_bHidden = 0;
    CRGuiRoot* m_pRoot;
};

class CRGuiCtrlEdit : public CRGuiCtrl {
public:
    enum : int { ControlId = 6001 };

    explicit CRGuiCtrlEdit(CRGuiRoot* root);
    ~CRGuiCtrlEdit() override;

    void Detach() override;
    bool GetSelectedText(QString& text) const override;
    void LoadFromElement() override;
    QString GetText() const override;
    bool Commit(QString& message, bool force) override;
    void InsertText(const QString& text, bool replaceAll) override;
    void SetKeyboardFocus() override;
    void Hide() override;
    void Place(const RECT& rect, bool force) override;
    QWidget* GetWindow() const override { return m_wnd; }

    // Sets the text, selects it all and sets the modified flag as given.
    virtual void SetText(const QString& text, bool modified);
    bool IsModified() const;
    void SetElement(CRGuiEdit* element) { m_pElement = element; }
    CRGuiEdit* GetElement() const { return m_pElement; }
    // Whether the editor holds the mouse (a modal field with a modified text).
    bool HasCapture() const { return m_bCapture; }
    void SetCapture(bool on);

    // The editor window's own handling; true when the event was used up.
    bool HandleKey(QKeyEvent* e);
    bool HandleMousePress(QMouseEvent* e);
    void HandleTextChanged();
    void HandleFocusOut();

private:
    void MakeWindow(bool multiLine);
    bool IsMultiLine() const;

    QPointer<QWidget> m_wnd;
    bool m_bWndMulti = false;
    bool m_bCapture = false;
    bool m_bSetting = false;
    int m_nMaxLength = 0;
    CRGuiEdit* m_pElement = nullptr;
};
