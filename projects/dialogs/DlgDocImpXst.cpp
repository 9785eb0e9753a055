// The question for a package drawing file that would land on an existing file.
#include "projects/dialogs/DlgDocImpXst.h"

#include "foundation/PathFns.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Asks what to do when the file of an imported drawing is already there, and keeps the answer in
// the state that DocImpXstState returns. The constructor starts from the kept choice, OnChoice
// keeps the "handle all" box in step with the selected button, and accept writes both back before
// the dialog closes. Ask wraps one run and hands the path back; Install registers Ask with the
// import. The position of a text in this table is the choice number stored in lastChoice.
const char* const kChoiceTexts[] = {
    "Specify a different name using the Windows File Open dialog",
    "Overwrite the existing file for the drawing",
    "Use the existing file for the drawing",
    "Delete the drawing from the project",
    "Cancel the import",
};

bool StandardSaveFile(const QString& title, const QString& start, const QString& filter, QString& chosen)
{
    chosen = QFileDialog::getSaveFileName(nullptr, title, start, filter);
    return !chosen.isEmpty();
}

}  // namespace

std::function<bool(const QString&, const QString&, const QString&, QString&)>& CDlgDocImpXst::SaveFileService()
{
    static std::function<bool(const QString&, const QString&, const QString&, QString&)> service;
    return service;
}

CDlgDocImpXst::CDlgDocImpXst(const QString& desc, const QString& path, QWidget* parent)
    : QDialog(parent), m_desc(desc), m_path(path)
{
    setWindowTitle(QStringLiteral("Import Drawing File Already Exists"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("A file already exists with the same name as the drawing you're importing"), this));
    auto* form = new QFormLayout;
    const QFileInfo info(path);
    m_descEdit = new QLineEdit(desc, this);
    m_folder = new QLineEdit(info.absolutePath(), this);
    m_fileName = new QLineEdit(info.fileName(), this);
    const int ids[] = {IdcDesc, IdcFolder, IdcFileName};
    QLineEdit* edits[] = {m_descEdit, m_folder, m_fileName};
    for (int i = 0; i < 3; ++i) {
        edits[i]->setReadOnly(true);
        edits[i]->setObjectName(QString::number(ids[i]));
    }
    form->addRow(QStringLiteral("Desc :"), m_descEdit);
    form->addRow(QStringLiteral("Folder :"), m_folder);
    form->addRow(QStringLiteral("Filename :"), m_fileName);
    layout->addLayout(form);
    for (int i = 0; i < 5; ++i) {
        m_choices[i] = new QRadioButton(QString::fromLatin1(kChoiceTexts[i]), this);
        m_choices[i]->setObjectName(QString::number(IdcFirstChoice + i));
        layout->addWidget(m_choices[i]);
        // A change of selection toggles two buttons, the one going off and the one going on. Only
        // the second may reach OnChoice, or the old choice would be applied as well.
        connect(m_choices[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OnChoice(i);
        });
    }
    m_applyToAll = new QCheckBox(QStringLiteral("Handle all drawings this way.  Don't ask again"), this);
    m_applyToAll->setObjectName(QString::number(IdcApplyToAll));
    m_applyToAll->setChecked(DocImpXstState().applyToAll);
    layout->addWidget(m_applyToAll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDocImpXst::accept);
    const int last = DocImpXstState().lastChoice;
    // The kept number is used as an index, so one outside 0 to 4 falls back to the first button: 3
    // selects button 3, while -1 or 7 selects button 0. Checking a button runs OnChoice, which
    // uses m_applyToAll, so the box has to exist by now.
    m_choices[last >= 0 && last < 5 ? last : 0]->setChecked(true);
    OnChoice(last >= 0 && last < 5 ? last : 0);
    m_choices[0]->setFocus();
}

CDlgDocImpXst::~CDlgDocImpXst() = default;

void CDlgDocImpXst::OnChoice(int choice)
{
    // Another name is asked for each drawing, so it cannot be applied to all of them.
    m_applyToAll->setEnabled(choice != XstOtherName);
    // Disabling the box leaves its tick in place, and accept reads the tick without asking whether
    // the box is enabled. The tick and the kept flag are therefore cleared here.
    if (choice == XstOtherName) {
        m_applyToAll->setChecked(false);
        DocImpXstState().applyToAll = false;
    }
}

void CDlgDocImpXst::accept()
{
    int choice = XstOtherName;
    for (int i = 0; i < 5; ++i) {
        if (m_choices[i]->isChecked())
            choice = i;
    }
    // Stored before the file window opens, so the choice stays kept even when that window is
    // cancelled and this dialog remains open.
    RDocImpXstState& state = DocImpXstState();
    state.lastChoice = choice;
    state.applyToAll = m_applyToAll->isChecked();
    if (choice != XstOtherName) {
        QDialog::accept();
        return;
    }
    const QFileInfo info(m_path);
    // Only the last suffix counts: "A1.rev2.pdf" gives ".pdf" and the filter "Drawing File
    // (*.pdf)". Without a suffix the filter becomes "(*)".
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString title = QStringLiteral("Save Drawing \"%1\" as...").arg(m_desc);
    const QString filter = QStringLiteral("Drawing File (*%1)").arg(ext);
    // The two branches differ in type, so the result is a temporary std::function; the const
    // reference keeps it alive until accept returns.
    const auto& save = SaveFileService() ? SaveFileService() : StandardSaveFile;
    QString chosen;
    if (!save(title, m_path, filter, chosen) || chosen.isEmpty())
        return;
    // A negative result is taken as "no extension": "plan" becomes "plan.pdf" for a .pdf drawing.
    if (!ext.isEmpty() && FindPathExt(chosen) < 0)
        chosen += ext;
    m_path = chosen;
    QDialog::accept();
}

bool CDlgDocImpXst::Ask(const QString& desc, QString& path, QWidget* parent)
{
    CDlgDocImpXst dlg(desc, path, parent);
    // The caller's path is written only after OK, so a closed dialog leaves it unchanged.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    path = dlg.GetPath();
    return true;
}

void CDlgDocImpXst::Install()
{
    SetDocImpXstAsk([](const QString& desc, QString& path) { return Ask(desc, path); });
}
