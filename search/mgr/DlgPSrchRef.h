// "Refine Pattern Search - Drag Refine Area": one match's mask, over which the user drags the
// rectangle that becomes a refinement pattern.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>

#include <optional>

class CPSrchBitmap;
class CWndPSrchRef;
class QCheckBox;
class QComboBox;
class QPushButton;

class CDlgPSrchRef : public QDialog {
public:
    // The mask outlives the dialog.
    CDlgPSrchRef(const CPSrchBitmap& mask, QWidget* parent);
    ~CDlgPSrchRef() override;

    // After OK: "Purge Previously Unselected Matches", and the rectangle in mask pixels
    // (normalised, right and bottom exclusive).
    bool GetPurge() const;
    std::optional<RECT> GetRect() const;

    CWndPSrchRef& GetWnd() const { return *m_wnd; }
    QComboBox& GetZoomCombo() const { return *m_zoom; }
    QPushButton& GetOk() const { return *m_ok; }

private:
    CWndPSrchRef* m_wnd = nullptr;
    QComboBox* m_zoom = nullptr;
    QCheckBox* m_purge = nullptr;
    QPushButton* m_ok = nullptr;
};
