/*
 * Shows and stores the rules for bid codes. Values come in from the bid-code cache rather than
 * from the preferences passed to LoadPrefs, and go out to the preferences in SavePrefs. The number
 * and flag fields are handled through the base page, while the edit for the other allowed
 * characters is carried by hand: LoadPrefs fills it, Validate copies its text, and SavePrefs
 * writes that copy, so Validate has to run before SavePrefs.
 */
#include "shell/DlgPrefBdCd.h"

#include "foundation/BidCode.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

CDlgPrefBdCd::CDlgPrefBdCd(QWidget* parent) : CRPrefPage(QStringLiteral("Bid Codes"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    // The minimum is not checked against the maximum.
    AddInt(form, QStringLiteral("Mimimum bid code length :"), RPref::BidCode_LenMin, 1, 1, 40);
    AddInt(form, QStringLiteral("Maximum bid code length :"), RPref::BidCode_LenMax, 40, 1, 40);
    AddFlag(form, QStringLiteral("Numeric digits allowed :"), RPref::BidCode_NumOK, 1);
    AddFlag(form, QStringLiteral("Letters allowed :"), RPref::BidCode_LtrOK, 1);
    AddFlag(form, QStringLiteral("Make all letters upper case :"), RPref::BidCode_Upcase, 0);
    AddFlag(form, QStringLiteral("Spaces allowed :"), RPref::BidCode_BlkOK, 1);
    // Made without the form, so that the box can share a row with the edit added below.
    m_spcOK = AddFlag(nullptr, QStringLiteral("Other characters allowed :"), RPref::BidCode_SpcOK, 1);
    m_spcChr = new QLineEdit(this);
    m_spcChr->setObjectName(QString(RPref::BidCode_SpcChr));
    auto* spcRow = new QHBoxLayout;
    spcRow->addWidget(m_spcOK);
    spcRow->addWidget(m_spcChr);
    form->addRow(spcRow);
    AddFlag(form, QStringLiteral("Non-standard bid codes allowed :"), RPref::BidCode_NonStdOK, 1);
    AddFlag(form, QStringLiteral("Unique bid codes in Quantity Worksheet :"), RPref::BidCode_WksUnique, 0);
    AddFlag(form, QStringLiteral("Use trace description as default bid code"), RPref::BidCode_DfltDesc, 0);
    // clicked fires for the user's clicks and not for setChecked, so code that sets the box must
    // call UpdateSpcChr itself, as LoadPrefs does.
    connect(m_spcOK, &QCheckBox::clicked, this, [this] { UpdateSpcChr(); });
}

void CDlgPrefBdCd::UpdateSpcChr() { m_spcChr->setEnabled(m_spcOK->isChecked()); }

bool CDlgPrefBdCd::event(QEvent* e)
{
    // Brings the edit in line with the box whenever the page shows or gains focus; the event then
    // goes on to the base page.
    if (e->type() == QEvent::Show || e->type() == QEvent::FocusIn)
        UpdateSpcChr();
    return CRPrefPage::event(e);
}

void CDlgPrefBdCd::LoadPrefs(CSbvPrefs&)
{
    // What the checks use: the cache, read again when a setting changed.
    RefreshBidCodePrefs();
    const RBidCodePrefs& cached = GetBidCodePrefs();
    SetInt(RPref::BidCode_LenMin, cached.LenMin);
    SetInt(RPref::BidCode_LenMax, cached.LenMax);
    SetInt(RPref::BidCode_NumOK, cached.NumOK);
    SetInt(RPref::BidCode_LtrOK, cached.LtrOK);
    SetInt(RPref::BidCode_Upcase, cached.Upcase);
    SetInt(RPref::BidCode_BlkOK, cached.BlkOK);
    SetInt(RPref::BidCode_SpcOK, cached.SpcOK);
    SetInt(RPref::BidCode_NonStdOK, IsNonStdBidCodeOK() ? 1 : 0);
    SetInt(RPref::BidCode_WksUnique, cached.WksUnique);
    SetInt(RPref::BidCode_DfltDesc, cached.DfltDesc);
    m_spcChrText = cached.SpcChr;
    // The SetInt calls come first, as this puts their values into the fields; UpdateSpcChr below
    // then reads the box's new state.
    ShowValues();
    m_spcChr->setText(m_spcChrText);
    UpdateSpcChr();
}

bool CDlgPrefBdCd::Validate()
{
    if (!CRPrefPage::Validate())
        return false;
    // Taken after the base page has accepted its own fields; on a refusal the earlier text stays.
    // The text is kept even when the edit is disabled, so clearing the box does not lose the
    // characters.
    m_spcChrText = m_spcChr->text();
    return true;
}

void CDlgPrefBdCd::SavePrefs(CSbvPrefs& prefs)
{
    CRPrefPage::SavePrefs(prefs);
    prefs.WriteStr(RPref::BidCode_SpcChr, m_spcChrText);
}
