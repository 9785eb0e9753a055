/*
 * Lays out the import settings and looks after one of them, the scanned file prefix, by hand. The
 * other rows are handed to CRPrefPage with their setting names and defaults. The prefix has its
 * own edit field and a string beside it: LoadPrefs fills both, ValidatePrefix copies the field
 * into the string, and SavePrefs writes the string. A typed prefix is therefore stored only if
 * Validate ran before SavePrefs.
 */
#include "shell/DlgPrefImp.h"

#include "foundation/Kwd.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// The numbers match the choice values given to the combo in the constructor: "Scan Documents" has
// 3, which is AddInitScanner here. A new choice needs an entry in both lists.
const RKwdEntry kAddInits[] = {{0, "AddInitNone"},    {1, "AddInitFile"},  {2, "AddInitFolder"},
                               {3, "AddInitScanner"}, {4, "AddInitExist"}, {5, nullptr}};

}  // namespace

CDlgPrefImp::CDlgPrefImp(QWidget* parent) : CRPrefPage(QStringLiteral("Import"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    std::vector<std::pair<QString, int>> dpis;
    // Gives nine choices, 200, 250 and so on up to 600; the default of 400 is the fifth.
    for (int dpi = 200; dpi <= 600; dpi += 50)
        dpis.emplace_back(QStringLiteral("%1 Dpi").arg(dpi), dpi);
    AddCombo(form, QStringLiteral("Output Resolution :"), RPref::ImportDpiOutput, 400, dpis);
    AddCombo(form, QStringLiteral("Output Colors: "), RPref::ImportColorOutput, 1,
             {{QStringLiteral("Black/White"), 1},
              {QStringLiteral("16 Level Gray-scale"), 4},
              {QStringLiteral("256 Level Gray-scale"), 8}});
    AddCombo(form, QStringLiteral("Initial Add Window :"), RPref::ImportAddInit, 0,
             {{QStringLiteral("None"), 0},
              {QStringLiteral("Select Files"), 1},
              {QStringLiteral("Select Folder"), 2},
              {QStringLiteral("Scan Documents"), 3},
              {QStringLiteral("Existing Drawings"), 4}},
             kAddInits);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QString(RPref::ImportScanPrefix));
    form->addRow(QStringLiteral("Scanned File Prefix :"), m_prefix);
    // The spin runs 1-9; a typed number is taken as it is.
    AddInt(form, QStringLiteral("Minimum Prompt Chars :"), RPref::ImportPrmptChar, 1, 1, 9);
    SkipRangeCheck(RPref::ImportPrmptChar);
    AddFlag(form, QStringLiteral("Automatically Select First Matching Prompt"), RPref::ImportPrmptAuto, 0);
    AddFlag(form, QStringLiteral("ALWAYS Generate TIFF files"), RPref::ImportWriteTiff, 0);
}

void CDlgPrefImp::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    // The default goes in before the read, so it stands when the read leaves the string alone.
    m_prefixText = QString(RPref::VrnoImpScan);
    prefs.ReadStr(RPref::ImportScanPrefix, m_prefixText);
    m_prefix->setText(m_prefixText);
}

bool CDlgPrefImp::ValidatePrefix()
{
    m_prefixText = m_prefix->text();
    if (IsValidFileName(m_prefixText))
        return true;
    RMessageBox(QStringLiteral("The Scanned File Prefix contains illegal filename characters"),
                MB_OK | MB_ICONEXCLAMATION, QString(), this);
    Fault(m_prefix);
    return false;
}

// The base checks run first; when they fail, the prefix is not looked at.
bool CDlgPrefImp::Validate() { return CRPrefPage::Validate() && ValidatePrefix(); }

void CDlgPrefImp::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    prefs.WriteStr(RPref::ImportScanPrefix, m_prefixText);
}
