// "Item Properties": edits a copy of one worksheet item (breakdown code, description, data type
// with its formula or value, units, decimals, trace, extension, bid code, assignable) and
// refuses bad entries with a message at the control concerned. The window writes the item.
#pragma once

#include <QDialog>

#include <memory>

class CRBtnTrace;
class CRFmlaEditINode;
class CSbvItemNode;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class CDlgItemProp : public QDialog {
public:
    enum : int { IdcCode = 1098, IdcDesc = 1004, IdcFullCode = 1104, IdcType = 1099, IdcFmla = 1168, IdcBaseUom = 1110,
                 IdcDspUom = 1111, IdcDecimals = 1007, IdcAssignable = 1101, IdcTrace = 1105, IdcOverride = 1103,
                 IdcExt = 1112, IdcBidCode = 1080, IdcBidLookup = 1241, IdcBidDesc = 1141, IdcCloneMembers = 1106 };

    CDlgItemProp(const QString& projId, const CSbvItemNode& item, QWidget* parent = nullptr);
    ~CDlgItemProp() override;

    // Cloning the item of that ID: "Clone member items" shows, and formulas may name its members.
    void SetCloning(const QString& sourceId);
    bool CloneMembers() const;
    // The item as OK left it.
    const CSbvItemNode& GetItem() const { return *m_item; }
    // The control of the id, or null.
    QWidget* GetCtrl(int id) const;

public slots:
    void accept() override;

protected:
    bool event(QEvent* e) override;

private:
    void LoadControls();
    void ApplyUnitRules();
    void ApplyDisplayRule();
    void FillUnitCombo(QComboBox& combo, int kind, bool everyUnit);
    void RefreshFullCode();
    void RefreshTrace();
    void OnTypeChosen();
    void OnExtChosen();
    void OnBidCodeTyped();
    void OnBidLookup();
    int UnitKind(int* choice) const;
    bool Refuse(const QString& message, QWidget* focus);

    QString m_projId;
    std::unique_ptr<CSbvItemNode> m_item;
    QString m_prefix;
    QString m_sourceId;
    QString m_extId;  // the extension chosen now
    QLineEdit* m_code = nullptr;
    QLineEdit* m_desc = nullptr;
    QLabel* m_fullCode = nullptr;
    QComboBox* m_type = nullptr;
    CRFmlaEditINode* m_fmla = nullptr;
    QComboBox* m_baseUom = nullptr;
    QComboBox* m_dspUom = nullptr;
    QSpinBox* m_decimals = nullptr;
    QCheckBox* m_assignable = nullptr;
    CRBtnTrace* m_trace = nullptr;
    QCheckBox* m_override = nullptr;
    QComboBox* m_ext = nullptr;
    QLineEdit* m_bidCode = nullptr;
    QLabel* m_bidDesc = nullptr;
    QCheckBox* m_cloneMembers = nullptr;
    bool m_loading = false;
};
