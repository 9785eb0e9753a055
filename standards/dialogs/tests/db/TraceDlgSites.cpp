// The trace dialog test fixture and input helpers.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/Layer.h"
#include "foundation/widgets/OwnerBtns.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

void TraceDlgTest::SetUp()
{
    StdsDbTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before the database is used.
    if (HasFatalFailure())
        return;
    m_stds.AddInitialStdTraces();
}

void TraceDlgTest::TearDown()
{
    // Freed for each case, so that a lock set by one test does not carry over into the next.
    CSbvStdSec::Free();
    StdsDbTest::TearDown();
}

QStringList TraceDlgTest::StoredDescs()
{
    CRTracePtrArray traces;
    m_stds.ListStdTraces(traces, true, -1);
    QStringList descs;
    for (const auto& t : traces)
        descs << t->Desc;
    return descs;
}

CRTrace TraceDlgTest::StoredTrace(const QString& desc)
{
    CRTrace trace;
    // A missing trace fails the test but does not stop it; the caller then gets a trace that was
    // never loaded.
    EXPECT_TRUE(m_stds.LoadStdTrace(desc, trace)) << qPrintable(desc);
    return trace;
}

QString TraceDlgTest::AddStdLayer(const QString& desc)
{
    CRLayer layer;
    layer.Desc = desc;
    EXPECT_TRUE(m_stds.AddLayer(layer));
    // AddLayer writes the new ID into the layer it is given, so it can be returned without reading
    // the layer back.
    return layer.ID;
}

QStringList TraceDlgTest::StoredBidCodes()
{
    CRBidCodeArray codes;
    m_stds.ListBidCodes(codes);
    QStringList texts;
    // Joins code and description, as in "03-300=Concrete", so a test can compare the whole list at
    // once.
    for (const auto& c : codes)
        texts << c->Code + QLatin1Char('=') + c->Desc;
    return texts;
}

QString TraceDlgTest::Shot(QWidget* window, const QString& name)
{
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("shots")) + QLatin1Char('/') + name;
    EXPECT_TRUE(window->grab().save(path)) << qPrintable(path);
    std::printf("screenshot: %s\n", qPrintable(path));
    return path;
}

void PickColor(CRBtnColor* button, const QString& html)
{
    bool picked = false;
    // Set up before the click, because the colour dialog is modal and the click returns only after
    // it closes.
    OnNextModal([&picked, html](QDialog* d) {
        auto* dialog = qobject_cast<QColorDialog*>(d);
        if (!dialog)
            return;
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
            // The dialog has several edit fields; the one for the HTML colour is recognised by its
            // leading #. Tab then makes the dialog take over the typed value.
            if (edit->text().startsWith(QLatin1Char('#'))) {
                TypeInto(edit, html);
                QTest::keyClick(edit, Qt::Key_Tab);
                break;
            }
        }
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        picked = true;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Stays false if no dialog came up or if it was not a colour dialog.
    ASSERT_TRUE(picked);
    // The button tells its dialog by a posted command.
    QCoreApplication::sendPostedEvents();
}

void ClickCheck(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // A check box reacts only on its indicator and label, so in a wide one a click at the centre
    // of the widget could miss.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void TypeSpin(QSpinBox* spin, int value)
{
    spin->setFocus();
    // The old number is selected and erased first, otherwise the new digits would be added to it.
    // Tab leaves the field, which commits the value.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, QString::number(value));
    QTest::keyClick(spin, Qt::Key_Tab);
}

bool ClickOk(QDialog& dialog)
{
    // Reset first, so an Accepted left from an earlier run can't be taken for this click. False
    // means that OK did not accept the dialog.
    dialog.setResult(QDialog::Rejected);
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return dialog.result() == QDialog::Accepted;
}

QStringList ComboTexts(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

