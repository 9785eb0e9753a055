// The measurement filter panel: combos of creators and of breakdown codes that build the open
// drawing's display filter, which shows or hides the matching doxels or selects them.
#pragma once

#include "guikit/GuiCombo.h"
#include "panels/bar/GuiCPnl.h"

#include <QStringList>

#include <memory>

class CPnlBrkdnSet;
class CRGuiListInp;
class CSbvBrkdnFlt;

// Notifications the filter's combos post to their bar.
namespace RDoxFltNote {
enum : int { Filter = 40, ShowMode = 41 };
}

// A combo of fixed texts whose choice is its value.
class CRGuiComboFltText : public CRGuiCombo {
public:
    CRGuiComboFltText(QStringList items, const QString& value, int code);

    int GetCount() const override { return int(m_items.size()); }
    QString GetItemText(int index) const override { return m_items.value(index); }
    bool LoadValue(int flags) override;
    QString GetValueText() const override { return m_strValue; }
    void StoreValue(const QString& value) override;

protected:
    QStringList m_items;
    QString m_strValue;
    int m_nCode;
};

// "Created by: ": no filter, "<blank>" or a creator.
class CRGuiComboCrBy : public CRGuiComboFltText {
public:
    CRGuiComboCrBy(const QStringList& creators, const QString& value);
};

// A category's codes: no filter, "<blank>" or a code.
class CRGuiComboDoxFlt : public CRGuiComboFltText {
public:
    CRGuiComboDoxFlt(int catNumber, const QStringList& codes, const QString& value);

    int m_nCat;
};

// "----", "Show", "Hide": the show mode as its number's text.
class CRGuiComboShowHide : public CRGuiComboFltText {
public:
    explicit CRGuiComboShowHide(int mode);

    QString GetItemValue(int index) const override { return QString::number(index); }
    bool GetToolTipText(int x, int y, QString& text) override;
    bool LoadValue(int flags) override;
    void StoreValue(const QString& value) override;
};

class CRGuiCPnlDoxFlt : public CRGuiCPnl {
public:
    enum : int { BtnSelect = 125 };

    explicit CRGuiCPnlDoxFlt(CRCPnlSet& set);
    ~CRGuiCPnlDoxFlt() override;

    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void ResetFilter() override;
    void ClearDwgFilter() override;
    bool OnButton(int id, int row, bool shift) override;
    void OnBarNotify(int code, RGuiArg arg, const QString& text) override;

    void ApplyFilter();
    void ApplyShowMode();
    void SelectMatching();
    void SetShowMode(int mode);
    const CSbvBrkdnFlt& GetFilter() const { return *m_pFilter; }
    CRGuiListInp* GetList() const { return m_pList; }

private:
    void GiveFilter();

    std::unique_ptr<CPnlBrkdnSet> m_pCats;
    std::unique_ptr<CSbvBrkdnFlt> m_pFilter;
    CRGuiComboShowHide* m_pShowHide;  // owned by the panel
    CRGuiListInp* m_pList;            // owned by the panel
    int m_nComboWidth = 0;
    bool m_bFilterGiven = false;      // the open drawing displays through the filter
};
