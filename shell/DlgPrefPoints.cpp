/*
 * Lays out the point editing and line crawl settings, the latter in a group box with a form of its
 * own. The constructor is all there is: loading, checking and saving are left to CRPrefPage, which
 * gets each setting's name, default and range.
 */
#include "shell/DlgPrefPoints.h"

#include "foundation/PrefNames.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

CDlgPrefPoints::CDlgPrefPoints(QWidget* parent) : CRPrefPage(QStringLiteral("Points"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    AddFlag(form, QStringLiteral("Use advanced point editing :"), RPref::EditPt_UseAdvanced, 0);
    AddFlag(form, QStringLiteral("Hide other takeoff when editing points :"), RPref::EditPt_HideOther, 1);
    AddColor(form, QStringLiteral("Selection color when counted :"), RPref::EditPt_SelCntColor, 0xff0000);
    AddColor(form, QStringLiteral("Selection color when UNcounted :"), RPref::EditPt_SelUnCntColor, 0xff00);
    auto* crawl = new QGroupBox(QStringLiteral("Line Crawl Settings"), this);
    auto* crawlForm = new QFormLayout(crawl);
    // The numbers after the setting name are the default and then the lowest and highest value: 6,
    // within 1 to 8.
    AddInt(crawlForm, QStringLiteral("Line accuracy (1-8) :"), RPref::Crawl_Accuracy, 6, 1, 8);
    crawlForm->addRow(new QLabel(QStringLiteral("(8=more accurate, more points, 1=less accurate, fewer points)"), crawl));
    AddInt(crawlForm, QStringLiteral("Image smoothing level (0-4) :"), RPref::Crawl_Smooth, 0, 0, 4);
    // The percentages step by 1, then faster the longer a button is held.
    AddInt(crawlForm, QStringLiteral("Search area expansion percentage :"), RPref::Crawl_RectExp, 50, 25, 200);
    AddInt(crawlForm, QStringLiteral("Warning distance percentage :"), RPref::Crawl_WarnPcnt, 150, 125, 500);
    AddInt(crawlForm, QStringLiteral("Move away from end stop percentage :"), RPref::Crawl_PcntEnd, 50, 10, 200);
    // Added without a label, so the group spans both columns of the page's form.
    form->addRow(crawl);
}
