// The editors of the standards' import name mappings and text substitutions: a list of each
// with Add, Clone, Edit and Delete, and their property dialogs.
#pragma once

#include "import/session/ImpNouns.h"
#include "model/import/VrnoImpSubst.h"
#include "model/import/VrnoNmMap.h"

#include <QDialog>

class CRFmlaEditNmMap;
class CVrnoImpMgr;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CVrnoDlgNmMapProp : public QDialog {
    Q_OBJECT

public:
    // maps: every mapping of the list, for the duplicate check (not owned).
    CVrnoDlgNmMapProp(const CVrnoNmMap& map, bool isNew, const CVrnoNmMapArray& maps, QWidget* parent = nullptr);
    const CVrnoNmMap& Map() const { return m_map; }
    void accept() override;

    QLineEdit* DescEdit() const { return m_desc; }
    CRFmlaEditNmMap* FmlaEdit(int which) const { return m_fmla[which]; }
    QLineEdit* SampleEdit(int which) const { return m_sample[which]; }
    QComboBox* FileAssign() const { return m_asnFile; }
    QComboBox* FolderAssign() const { return m_asnFolder; }
    enum : int { FmlaDesc = 0, FmlaFolder = 1, FmlaName = 2 };
    // The help topic of "Help...".
    static constexpr int kHelpId = 407;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void ShowSample(int which);
    void OnCopyDescFormula();

    CVrnoNmMap m_map;
    bool m_new;
    const CVrnoNmMapArray& m_maps;
    CVrnoImpNFact m_nf;
    QLineEdit* m_desc;
    CRFmlaEditNmMap* m_fmla[3];
    QLineEdit* m_sample[3];
    QComboBox* m_asnFile;
    QComboBox* m_asnFolder;
};

class CVrnoDlgNmMapList : public QDialog {
    Q_OBJECT

public:
    explicit CVrnoDlgNmMapList(QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    QPushButton* Button(const QString& text) const;

private:
    void OnAdd(bool clone);
    void OnEdit();
    void OnDelete();
    void UpdateButtons();
    CVrnoNmMap* Selected() const;
    void AddEntry(const CVrnoNmMap& map, bool select);

    CVrnoNmMapArray m_maps;
    QListWidget* m_list;
    QPushButton* m_edit;
    QPushButton* m_delete;
};

class CVrnoDlgSubstList : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgSubstList(CVrnoImpSubstArray& substs, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }

private:
    void OnAdd();
    void OnDelete();
    void Fill(const QString& selectId);

    CVrnoImpSubstArray& m_substs;
    QListWidget* m_list;
    QPushButton* m_delete;
};

// "Substitution Text": a new prompt text, refused when empty or already there.
class CVrnoDlgSubstProp : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgSubstProp(const CVrnoImpSubstArray& substs, QWidget* parent = nullptr);
    QString Text() const;
    QLineEdit* Edit() const { return m_text; }
    void accept() override;

private:
    const CVrnoImpSubstArray& m_substs;
    QLineEdit* m_text;
};
