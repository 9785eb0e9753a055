// "Drawing Open Caused Crash": the last opening of this drawing never ended; asks whether to
// leave it closed, delete it from the project or try again.
#pragma once

#include <QDialog>

#include <array>

class QRadioButton;

class CDlgDocCrash : public QDialog {
public:
    enum : int { Idd = 439, IdcDesc = 1004, IdcFileName = 1220, IdcFolder = 1189 };
    // The actions, in the dialog's order.
    enum Action : int { DontOpen = 0, DeleteDwg = 1, TryAgain = 2 };

    CDlgDocCrash(const QString& desc, const QString& fileName, const QString& folder, QWidget* parent = nullptr);
    ~CDlgDocCrash() override;

    int GetAction() const;
    QRadioButton* GetActionButton(int action) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QRadioButton*, 3> m_actions{};
};

class CSbvDwgTag;

// Whether the drawing of the record is to be opened: asks through the dialog when its last
// opening left the crash marker. deleteDwg is set when the user chose to delete the drawing
// (the caller deletes it).
bool CheckDwgCrash(const CSbvDwgTag& record, bool& deleteDwg, QWidget* parent = nullptr);
