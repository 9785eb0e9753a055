// One page of the preferences sheet: its settings bound to its controls. A page reads its
// settings before the sheet opens, checks its controls when the sheet's OK is pressed and writes
// every setting after OK; the pages add what is special to them around these three steps.
#pragma once

#include "platform/wintypes.h"

#include <QLatin1String>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class CRBtnColor;
class CRXTreeDir;
class CSbvPrefs;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLayout;
class QLineEdit;
class QPushButton;
struct RKwdEntry;

// A number field with its spin buttons: any integer can be typed, the buttons stay within
// their own range, and the page checks the field's range on OK.
class CRPrefSpin : public QSpinBox {
public:
    CRPrefSpin(int spinMin, int spinMax, QWidget* parent = nullptr);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_spinMin;
    int m_spinMax;
};

class CRPrefPage : public QWidget {
    Q_OBJECT
public:
    CRPrefPage(const QString& tabText, int templateId, QWidget* parent = nullptr);
    ~CRPrefPage() override;

    const QString& GetTabText() const { return m_tabText; }
    int GetTemplateId() const { return m_templateId; }

    // The stored values (a page's default where one is absent), shown in the controls.
    virtual void LoadPrefs(CSbvPrefs& prefs);
    // Every setting of the page, changed or not.
    virtual void SavePrefs(CSbvPrefs& prefs);
    // The controls taken into the page's values: false after the range message, with the focus
    // on the field at fault.
    bool TakeValues();
    // The sheet's check on OK: the values taken, then the page's own checks.
    virtual bool Validate();

    // The field of the last failed check (null after one that passed).
    QWidget* GetFaultField() const { return m_fault; }

    // The bound values as last shown or taken (for the page's own logic and for tests).
    int GetInt(QLatin1String setting) const;
    void SetInt(QLatin1String setting, int value);

protected:
    enum class RKind { Int, Flag, Color, Combo };
    struct RBound {
        RKind kind;
        QLatin1String setting;
        const RKwdEntry* kwd = nullptr;
        int value;
        int dflt;
        int min = 0;
        int max = 0;
        bool inverted = false;
        bool checkRange = true;
        bool stored = true;
        QWidget* control = nullptr;
    };

    // Fields: an integer with its range (the spin buttons' own range when spinMin <= spinMax),
    // a flag (inverted: a checked box is written as 0), a colour, a combo whose items carry the
    // stored integers or keyword ids (a stored value no item carries shows no selection and is
    // written back unchanged). With a form the field is added as a row with the label; without,
    // the page lays the control out itself.
    CRPrefSpin* AddInt(QFormLayout* form, const QString& label, QLatin1String setting, int dflt, int min, int max,
                       int spinMin = 1, int spinMax = 0);
    QCheckBox* AddFlag(QFormLayout* form, const QString& label, QLatin1String setting, int dflt, bool inverted = false);
    CRBtnColor* AddColor(QFormLayout* form, const QString& label, QLatin1String setting, COLORREF dflt);
    QComboBox* AddCombo(QFormLayout* form, const QString& label, QLatin1String setting, int dflt,
                        const std::vector<std::pair<QString, int>>& items, const RKwdEntry* kwd = nullptr);
    // A setting without a control, read and written back as it is.
    void AddValue(QLatin1String setting, RKind kind, int dflt);
    // An integer field that the sheet does not check (its spin buttons keep their range).
    void SkipRangeCheck(QLatin1String setting);
    // A field the page reads and writes itself (its name only names the control).
    void SkipStore(QLatin1String setting);

    // A folder shown one level per row, with its "Browse" button beside it.
    QLayout* AddFolderRow(CRXTreeDir*& tree, QPushButton*& browse);
    static void ShowFolder(CRXTreeDir* tree, const QString& folder);
    // The folder chooser, starting at folder or, without one, at the install's project folder;
    // true with the confirmed choice in folder.
    bool BrowseFolder(QString& folder, bool allowNewFolder, const QString& title, const QString& prompt);

    // The page's values shown in its controls.
    void ShowValues();
    // The range message for a field: "Please enter an integer between %d and %d.".
    void RangeMessage(QWidget* field, int min, int max);
    // The field a failed check is about: it takes the focus once its page is in front.
    void Fault(QWidget* field);
    RBound* Find(QLatin1String setting);
    const RBound* Find(QLatin1String setting) const;

private:
    QString m_tabText;
    int m_templateId;
    std::vector<RBound> m_bound;
    QPointer<QWidget> m_fault;
};
