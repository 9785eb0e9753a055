// "Planroom Drawing Re-posted": a plan-room drawing posted again keeps both posts under dated
// names, and the user opens the earlier post, the new post, or compares the two.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class CSbvDwgCmp;
class CSbvDwgTag;
class CSbvProjDBMgr;
class QPushButton;
class QRadioButton;

// "-%Y-%m-%d %H%M" of a post time in local time: what the file and description of a post get.
QString PostDateSuffix(std::int64_t time);

class CDlgDocObs : public QDialog {
public:
    static constexpr int Idd = 453;
    enum Choice : int { ChoiceNone = -1, ChoiceEarlier = 0, ChoiceNew = 1, ChoiceCompare = 2 };

    // The record (a stored drawing with its file and a plan-room download) stays the caller's;
    // OK makes it the new post's record, stored as a new row, its file still to be fetched.
    CDlgDocObs(CSbvDwgTag& record, CSbvProjDBMgr& db, QWidget* parent = nullptr);
    ~CDlgDocObs() override;

    // Keeps the earlier post under its dated name and adds the new post; every step is checked
    // and a failed one is undone, so that the dialog ends with Cancel and nothing changed.
    void accept() override;

    int GetChoice() const { return m_choice; }
    // After OK: the kept earlier post's record, for the caller's list (taken once).
    std::unique_ptr<CSbvDwgTag> TakeKeptDwg();
    // The kept earlier post's DocID (the re-posted drawing's before OK); empty before OK.
    const QString& GetKeptId() const { return m_keptId; }
    // The new post for that choice, else the earlier post; null before OK.
    CSbvDwgTag* GetChosenDwg() const;
    // For the comparison choice, once the earlier post is open (its description and page
    // count given) and the new post fetched: the comparison of the two starts through start.
    bool StartCompare(const QString& openDesc, int pageCount,
                      const std::function<bool(const CSbvDwgCmp&)>& start) const;

private:
    void Choose(int choice);

    CSbvDwgTag& m_record;
    CSbvProjDBMgr& m_db;
    std::unique_ptr<CSbvDwgTag> m_ownedKept;
    CSbvDwgTag* m_kept = nullptr;
    QString m_keptId;
    int m_choice = ChoiceNone;
    QString m_name;
    QString m_earlierSuffix;
    QString m_newSuffix;
    QRadioButton* m_first = nullptr;
    QPushButton* m_ok = nullptr;
};
