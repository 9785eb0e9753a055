// The drawing import error question.
#include "projects/dialogs/DlgDocImpErr.h"

#include "foundation/PathFns.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Asks what to do with an imported drawing whose file is missing, and remembers the answer for the
// drawings that follow. Ask drives it: it takes the remembered choice or shows the dialog, whose
// accept stores the new choice, and then reads that choice back from the shared state. For "Find
// the file" it goes on to the Open File window and returns only with a file or another choice.
struct RRemembered {
    int choice = CDlgDocImpErr::SkipDrawing;
    bool dontAsk = false;
};

// One state for the whole process, made on first use and shared by all dialogs of this class.
RRemembered& Remembered()
{
    static RRemembered remembered;
    return remembered;
}

// In the order of the Choice enum, because the index of a text is the value stored and returned.
const char* const kChoiceTexts[] = {
    "Import the drawing anyway",
    "Find the file using the standard File Open window",
    "Skip this drawing but continue the import",
    "Cancel the entire import",
};

bool StandardOpenFile(const QString& folder, const QString& fileName, QString& chosen)
{
    QString start = folder;
    AppendPathPart(start, fileName);
    chosen = QFileDialog::getOpenFileName(nullptr, QString(), start, QStringLiteral("All files (*)"));
    // An empty name means that the window was cancelled.
    return !chosen.isEmpty();
}

}  // namespace

// Returned by reference, so start-up code sets the service by assigning to the result.
std::function<bool(const QString&, const QString&, QString&)>& CDlgDocImpErr::OpenFileService()
{
    static std::function<bool(const QString&, const QString&, QString&)> service;
    return service;
}

CDlgDocImpErr::CDlgDocImpErr(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drawing Import Error"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_folder = new QLabel(this);
    m_folder->setObjectName(QString::number(IdcFolder));
    m_drawing = new QLabel(this);
    m_drawing->setObjectName(QString::number(IdcDrawing));
    for (QLabel* l : {m_folder, m_drawing})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Project folder :"), m_folder);
    form->addRow(QStringLiteral("Drawing :"), m_drawing);
    layout->addLayout(form);
    for (int i = 0; i < 4; ++i) {
        m_choices[i] = new QRadioButton(QString::fromLatin1(kChoiceTexts[i]), this);
        // The ids run from 3010 to 3013.
        m_choices[i]->setObjectName(QString::number(IdcFirstChoice + i));
        layout->addWidget(m_choices[i]);
    }
    m_choices[Remembered().choice]->setChecked(true);
    m_dontAsk = new QCheckBox(QStringLiteral("Handle all drawings this way.  Don't ask again"), this);
    m_dontAsk->setObjectName(QString::number(IdcDontAsk));
    m_dontAsk->setChecked(Remembered().dontAsk);
    layout->addWidget(m_dontAsk);
    // There is no Cancel button: Escape or closing the window ends the dialog as not accepted,
    // which Ask takes as CancelImport.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDocImpErr::accept);
}

CDlgDocImpErr::~CDlgDocImpErr() = default;

void CDlgDocImpErr::SetTexts(const QString& projFolder, const QString& drawing)
{
    m_folder->setText(projFolder);
    m_drawing->setText(drawing);
}

void CDlgDocImpErr::accept()
{
    for (int i = 0; i < 4; ++i) {
        if (m_choices[i]->isChecked())
            Remembered().choice = i;
    }
    Remembered().dontAsk = m_dontAsk->isChecked();
    QDialog::accept();
}

int CDlgDocImpErr::GetRememberedChoice() { return Remembered().choice; }

bool CDlgDocImpErr::GetRememberedDontAsk() { return Remembered().dontAsk; }

void CDlgDocImpErr::ResetRemembered() { Remembered() = RRemembered(); }

int CDlgDocImpErr::Ask(const QString& projFolder, const QString& drawing, const QString& recordedFile, QString& chosen,
                       QWidget* parent)
{
    // The two branches differ in type, so the result is a new std::function, which the const
    // reference keeps alive until Ask returns.
    const auto& openFile = OpenFileService() ? OpenFileService() : StandardOpenFile;
    for (bool first = true;; first = false) {
        int choice = Remembered().choice;
        // With "Find the file" remembered and no more asking, the first round goes straight to the
        // Open File window. If that is cancelled, the second round shows the dialog anyway;
        // otherwise the user could never leave the loop.
        if (!first || !Remembered().dontAsk) {
            CDlgDocImpErr dlg(parent);
            dlg.SetTexts(projFolder, drawing);
            // Leaves the remembered choice and check box as they were.
            if (dlg.exec() != QDialog::Accepted)
                return CancelImport;
            choice = Remembered().choice;
        }
        if (choice != FindFile)
            return choice;
        QString name = recordedFile;
        // Recorded paths may use backslashes: "C:\plans\A1.pdf" becomes "C:/plans/A1.pdf" before
        // the file name is taken from it.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (openFile(projFolder, GetPathFileName(name), chosen))
            return FindFile;
    }
}
