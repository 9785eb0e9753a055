/*
 * Edits the file handling settings and applies those that reach beyond the preferences, such as
 * the registration of ".osx" files in the user's registry. LoadPrefs notes the values at opening,
 * and SavePrefs compares against them so that registration and conversion warnings happen only on
 * a change. The extra scan extensions are kept in m_scanExtraText, which ValidateScanExt fills, so
 * Validate has to run before SavePrefs.
 */
#include "shell/DlgPrefFile.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/SysUtil.h"
#include "model/online/PlnFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

namespace {

// Both paths are relative to HKEY_CURRENT_USER, so the registration touches the current user only.
const QString kOsxKey = QStringLiteral("Software\\Classes\\.osx");
const QString kOsxMimeKey = QStringLiteral("Software\\Classes\\MIME\\Database\\Content Type\\osx");

// Returns nothing, which lets callers report and leave in one statement with "return Fail(...)".
void Fail(const char* format, const QString& key, QWidget* parent)
{
    RMessageBox(QString::fromLatin1(format).arg(key), MB_OK, QString(), parent);
}

// A missing value and one of another type, REG_EXPAND_SZ included, both give an empty string. An
// empty name asks for the key's default value.
QString ReadText(const RRegKey& key, const QString& name)
{
    const std::optional<RRegValue> value = RReg::Query(key, name);
    return value && value->type == REG_SZ ? value->Text() : QString();
}

bool WriteText(const RRegKey& key, const QString& name, const QString& text)
{
    return RReg::SetValue(key, RRegValue::FromText(name, text)) == ERROR_SUCCESS;
}

}  // namespace

CDlgPrefFile::CDlgPrefFile(QWidget* parent) : CRPrefPage(QStringLiteral("Files"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    AddFlag(form, QStringLiteral("Use Corvada to handle OSX files"), RPref::OsxFile_Handle, 0);
    AddFlag(form, QStringLiteral("Use Corvada to handle PLN files"), RPref::PlnFile_Handle, 0);
    AddFlag(form, QStringLiteral("Automatically convert PDF files to TIFF files"), RPref::AutoCvtPdf, 0);
    AddFlag(form, QStringLiteral("Automatically convert CPC files to TIFF files"), RPref::AutoCvtCpc, 0);
    m_bmpExtract =
        AddFlag(form, QStringLiteral("Extract bitmaps from PDF files containing a single bitmap"), RPref::BmpExtract, 0);
    AddFlag(form, QStringLiteral("Use Windows application for PDF specifications"), RPref::SpecViewExt, 0);
    AddFlag(form, QStringLiteral("Use Windows Folder Selection Dialog"), RPref::UseDirPick, 0);
    // The number beside each text is what gets stored, not its position in the list; 2 selects
    // dithered black and white, not a depth of two bits.
    AddCombo(form, QStringLiteral("TIFF Output Resolution :"), RPref::TiffWrtBits, 1,
             {{QStringLiteral("Black/White"), 1},
              {QStringLiteral("16 Level Gray-scale"), 4},
              {QStringLiteral("256 Level Gray-scale"), 8},
              {QStringLiteral("Black/White Dithered"), 2}});
    m_scanExtra = new QLineEdit(this);
    m_scanExtra->setObjectName(QString(RPref::ScanExtra));
    m_scanExtra->setPlaceholderText(QStringLiteral("No dot, comma separated: doc,xls,txt"));
    form->addRow(QStringLiteral("Extra Scan Extensions :"), m_scanExtra);
    // Connected to clicked rather than toggled, so ticking the box from LoadPrefs does not bring
    // up the warning.
    connect(m_bmpExtract, &QCheckBox::clicked, this, [this] { OnBmpExtractClicked(); });
}

// The box is re-evaluated only when the page is shown, gets the focus or its window is activated.
// Shift therefore counts at that moment; pressing it later does not enable the box until the next
// such event.
bool CDlgPrefFile::event(QEvent* e)
{
    // Once ticked, extraction is unticked only with Shift held.
    if (e->type() == QEvent::Show || e->type() == QEvent::FocusIn || e->type() == QEvent::WindowActivate)
        m_bmpExtract->setEnabled(!m_bmpExtract->isChecked() || (QApplication::keyboardModifiers() & Qt::ShiftModifier));
    return CRPrefPage::event(e);
}

void CDlgPrefFile::OnBmpExtractClicked()
{
    // GetInt reads the page's held values, not the boxes, so the new tick has to be taken over
    // first. The warning then appears on ticking but not on unticking.
    TakeValues();
    if (GetInt(RPref::BmpExtract))
        RMessageBox(QStringLiteral("WARNING: Using Extraction may change drawing resolution.\nIf you have saved "
                                   "measurements for single bitmap PDF files,\nThose measurements may need to be re-done."),
                    MB_OK, QString(), this);
}

void CDlgPrefFile::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    // These two values do not rest on the base class's load: they are asked from their own
    // functions and put over what was loaded. ShowValues then brings the controls into line.
    SetInt(RPref::PlnFile_Handle, GetPlnFileHandling(prefs));
    SetInt(RPref::TiffWrtBits, GetTiffWrtBits());
    ShowValues();
    // Noted only after the replacements above, so that SavePrefs compares with what the user was
    // really shown.
    m_osxAtOpen = GetInt(RPref::OsxFile_Handle);
    m_plnAtOpen = GetInt(RPref::PlnFile_Handle);
    m_cvtPdfAtOpen = GetInt(RPref::AutoCvtPdf);
    m_cvtCpcAtOpen = GetInt(RPref::AutoCvtCpc);
    m_scanExtraText.clear();
    prefs.ReadStr(RPref::ScanExtra, m_scanExtraText);
    m_scanExtra->setText(m_scanExtraText);
    m_bmpExtract->setEnabled(!m_bmpExtract->isChecked());
}

bool CDlgPrefFile::IsValidScanExt(const QString& text)
{
    // Tested before the split, because splitting an empty text gives one empty part, which the
    // loop would refuse.
    if (text.isEmpty())
        return true;
    static const QString kBad = QStringLiteral("\\/?:*\"><|. ");
    // "doc,xls" passes. "doc,,xls" and "doc," fail on an empty part, ".doc" on its dot and "doc,
    // xls" on its space.
    for (const QString& ext : text.split(QLatin1Char(','))) {
        if (ext.isEmpty() || std::any_of(ext.begin(), ext.end(), [](QChar c) { return kBad.contains(c); }))
            return false;
    }
    return true;
}

bool CDlgPrefFile::ValidateScanExt()
{
    m_scanExtraText = m_scanExtra->text();
    if (IsValidScanExt(m_scanExtraText))
        return true;
    RMessageBox(QStringLiteral("Invalid Extra Scan Extensions.  Enter extensions\nwithout the leading dot, separated "
                               "by commas."),
                MB_OK | MB_ICONEXCLAMATION, QString(), this);
    Fault(m_scanExtra);
    return false;
}

// The base check runs first; if it fails, the extensions are neither read nor checked.
bool CDlgPrefFile::Validate() { return CRPrefPage::Validate() && ValidateScanExt(); }

void CDlgPrefFile::SavePrefs(CSbvPrefs& prefs)
{
    // The base class's SavePrefs is not called here, so each setting is written by hand, and a
    // field added in the constructor also needs a line in this method.
    prefs.WriteInt(RPref::TiffWrtBits, GetInt(RPref::TiffWrtBits));
    prefs.WriteInt(RPref::AutoCvtPdf, GetInt(RPref::AutoCvtPdf));
    prefs.WriteInt(RPref::AutoCvtCpc, GetInt(RPref::AutoCvtCpc));
    prefs.WriteInt(RPref::BmpExtract, GetInt(RPref::BmpExtract));
    // Warns only when a conversion goes from off to on; leaving it on or turning it off is silent.
    if ((GetInt(RPref::AutoCvtPdf) && !m_cvtPdfAtOpen) || (GetInt(RPref::AutoCvtCpc) && !m_cvtCpcAtOpen))
        RMessageBox(QStringLiteral("Warning: When a PDF or CPC file is first opened and converted to TIFF,\n        you "
                                   "may experience a delay of several seconds.\nAfter conversion, there will be no "
                                   "delay on subsequent opens."),
                    MB_OK, QString(), parentWidget());
    const int osx = GetInt(RPref::OsxFile_Handle);
    if (osx != m_osxAtOpen)
        RegisterOsxFiles(osx != 0, prefs, parentWidget());
    prefs.WriteInt(RPref::OsxFile_Handle, osx);
    // A changed value goes through SetPlnFileHandling; an unchanged one is simply written.
    const int pln = GetInt(RPref::PlnFile_Handle);
    if (pln != m_plnAtOpen)
        SetPlnFileHandling(prefs, pln != 0);
    else
        prefs.WriteInt(RPref::PlnFile_Handle, pln);
    prefs.WriteInt(RPref::SpecViewExt, GetInt(RPref::SpecViewExt));
    prefs.WriteInt(RPref::UseDirPick, GetInt(RPref::UseDirPick));
    prefs.WriteStr(RPref::ScanExtra, m_scanExtraText);
}

void CDlgPrefFile::RegisterOsxFiles(bool on, CSbvPrefs& prefs, QWidget* parent)
{
    const RRegKey ext = HKEY_CURRENT_USER.Sub(kOsxKey);
    const RRegKey mime = HKEY_CURRENT_USER.Sub(kOsxMimeKey);
    if (on) {
        bool created = false;
        if (RReg::CreateKey(ext, &created) != ERROR_SUCCESS)
            return Fail("Unable to open/create key HKCU/%1", kOsxKey, parent);
        // Remembers whether the key was there before, which decides what turning off does later: 0
        // means it was made here and is deleted, 1 means it is kept and its old texts are put
        // back.
        prefs.WriteInt(RPref::OsxFile_ExtXst, created ? 0 : 1);
        if (!created) {
            // The old texts have to be saved before the writes below replace them.
            prefs.WriteStr(RPref::OsxFile_ExtDflt, ReadText(ext, QString()));
            prefs.WriteStr(RPref::OszFile_ExtCType, ReadText(ext, QStringLiteral("Content Type")));
        }
        if (!WriteText(ext, QString(), QStringLiteral("Veltrano.Document")))
            return Fail("Unable to update default for key HKCU/%1", kOsxKey, parent);
        if (!WriteText(ext, QStringLiteral("Content Type"), QStringLiteral("osx")))
            return Fail("Unable to update Content Type for key HKCU/%1", kOsxKey, parent);
        // Asked before CreateKey, since afterwards the key exists in either case.
        const bool mimeExisted = RReg::KeyExists(mime);
        prefs.WriteInt(RPref::OsxFile_MimeXst, mimeExisted ? 1 : 0);
        if (RReg::CreateKey(mime) != ERROR_SUCCESS)
            return Fail("Unable to open/create key HKCU/%1", kOsxMimeKey, parent);
        if (mimeExisted)
            prefs.WriteStr(RPref::OsxFile_MimeExt, ReadText(mime, QStringLiteral("Extension")));
        if (!WriteText(mime, QStringLiteral("Extension"), QStringLiteral(".osx")))
            return Fail("Unable to update Extension for key HKCU/%1", kOsxMimeKey, parent);
        return;
    }
    // An absent memory counts as "it was there before": the key is kept.
    const auto existedBefore = [&prefs](QLatin1String name) {
        int existed = 1;
        prefs.ReadBool(name, existed);
        return existed != 0;
    };
    // A key that has gone in the meantime needs no restoring and is not created again.
    if (RReg::KeyExists(ext)) {
        if (existedBefore(RPref::OsxFile_ExtXst)) {
            QString dflt, type;
            prefs.ReadStr(RPref::OsxFile_ExtDflt, dflt);
            prefs.ReadStr(RPref::OszFile_ExtCType, type);
            if (!WriteText(ext, QString(), dflt))
                return Fail("Unable to update default for key HKCU/%1", kOsxKey, parent);
            if (!WriteText(ext, QStringLiteral("Content Type"), type))
                return Fail("Unable to update Content Type for key HKCU/%1", kOsxKey, parent);
        } else if (!RegDeleteKeyTree(HKEY_CURRENT_USER, kOsxKey, GetRegViewFlag())) {
            // Reached only when the key was made by the registration, so the whole tree under it
            // can go.
            return Fail("Unable to delete key HKCU/%1", kOsxKey, parent);
        }
    }
    if (RReg::KeyExists(mime)) {
        if (existedBefore(RPref::OsxFile_MimeXst)) {
            QString extension;
            prefs.ReadStr(RPref::OsxFile_MimeExt, extension);
            if (!WriteText(mime, QStringLiteral("Extension"), extension))
                return Fail("Unable to update Extension for key HKCU/%1", kOsxMimeKey, parent);
        } else if (!RegDeleteKeyTree(HKEY_CURRENT_USER, kOsxMimeKey, GetRegViewFlag())) {
            return Fail("Unable to delete key HKCU/%1", kOsxMimeKey, parent);
        }
    }
}
