// The "Standard Extension List": every loaded template by description, searched by text, with
// Add (by kind), Clone, Edit and Delete; a template still in use is never deleted.
#pragma once

#include <QDialog>

#include <functional>

class CSbvExtStd;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class RProgress;

// Where a template may still be used: by a standard trace, by a measurement of any project, by
// a worksheet item; true with the message naming the first use.
struct RExtUseChecks {
    using Check = std::function<bool(const QString& extId, RProgress* progress, QString& message)>;
    Check trace;
    Check measurement;
    Check item;

    // The standards and the project database.
    static RExtUseChecks FromDatabases();
};

class CDlgExtStdList : public QDialog {
    Q_OBJECT

public:
    enum : int {
        IdcList = 1037, IdcAdd = 1030, IdcClone = 1032, IdcEdit = 1033, IdcDelete = 1031, IdcNext = 1406,
        IdcPrev = 1362, IdcSearch = 1570, IdcShowAtt = 1437, IdcHelpText = 1462
    };
    // The progress window of Delete and its lines.
    enum : int { ProgTemplate = 271, ProgBar = 1144, ProgDesc = 1242, ProgStep = 1146 };

    explicit CDlgExtStdList(QWidget* parent = nullptr, RExtUseChecks checks = RExtUseChecks::FromDatabases());
    ~CDlgExtStdList() override;

    // A list entry for the template; its row.
    int AddEntry(const CSbvExtStd& std);
    const CSbvExtStd* GetSelected() const;
    int GetSelIndex() const;
    int GetCount() const;

    void Add(int kindIndex);
    void Clone();
    void Edit();
    void Delete();
    // direction +1 (Next) or -1 (Prev).
    void Search(int direction);
    // A template in the text form of a stream whose first object is "StdExt", as dropped on the
    // list: edited as a copy and added when saved.
    void AddDropped(const QByteArray& text);
    void UpdateButtons();

private:
    void ShowKindMenu();
    void SelectRow(int row);
    void TakeSaved(int savedIndex, int replaceRow);
    void Refocus(QPushButton* button);

    RExtUseChecks m_checks;
    QString m_lastSearch;
    int m_lastMatch = -1;
    const CSbvExtStd* m_helpShownFor = nullptr;
    int m_helpShownOn = 0;
    QListWidget* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_showAtt = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_clone = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_prev = nullptr;
};
