// "Drawing Import Error": asked when a drawing read from a transfer names a file that is found
// nowhere. The answer and "don't ask again" hold for the rest of the process.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;

class CDlgDocImpErr : public QDialog {
public:
    enum : int { Idd = 750, IdcFolder = 3009, IdcDrawing = 3006, IdcFirstChoice = 3010, IdcDontAsk = 3025 };
    enum Choice : int { ImportAnyway = 0, FindFile = 1, SkipDrawing = 2, CancelImport = 3 };

    // The Open File window, starting in the folder with the recorded file name; false when
    // cancelled. Set at start-up; not set, the standard one is shown.
    static std::function<bool(const QString& folder, const QString& fileName, QString& chosen)>& OpenFileService();

    explicit CDlgDocImpErr(QWidget* parent = nullptr);
    ~CDlgDocImpErr() override;

    void SetTexts(const QString& projFolder, const QString& drawing);
    QRadioButton* GetChoiceButton(int choice) const { return m_choices[choice]; }
    QCheckBox* GetDontAsk() const { return m_dontAsk; }
    // Keeps the choice and the check box for the process.
    void accept() override;

    static int GetRememberedChoice();
    static bool GetRememberedDontAsk();
    // Back to the first state of a process: skip, and ask.
    static void ResetRemembered();

    // The whole question for one drawing: the remembered choice when the user asked not to be
    // asked again (first round only), else the dialog; "Find the file" opens the Open File
    // window and, when that is cancelled, asks again. Closing the dialog cancels the import.
    // Returns the choice; for FindFile the picked file is in chosen.
    static int Ask(const QString& projFolder, const QString& drawing, const QString& recordedFile, QString& chosen,
                   QWidget* parent = nullptr);

private:
    QLabel* m_folder = nullptr;
    QLabel* m_drawing = nullptr;
    QRadioButton* m_choices[4] = {};
    QCheckBox* m_dontAsk = nullptr;
};
