// What the trace dialog tests share: the standards database fixture with the standard traces of a
// new installation, and real mouse and key input on the dialogs' controls.
#pragma once

#include "standards/tests/stdscases/StdsDbEnv.h"

#include "foundation/MsgBox.h"
#include "platform/testing/TestEnv.h"

#include <QStringList>
#include <QWidget>

class CRBtnColor;
class CRTrace;
class QCheckBox;
class QComboBox;
class QDialog;
class QListWidget;
class QSpinBox;

class TraceDlgTest : public StdsDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The descriptions of the standard traces, in table order.
    QStringList StoredDescs();
    // The standard trace of the description as it is stored; a failure when there is none.
    CRTrace StoredTrace(const QString& desc);
    // A standard layer of the description, added; its ID.
    QString AddStdLayer(const QString& desc);
    // The standard bid codes as "code=description", in table order.
    QStringList StoredBidCodes();
    // The window as it looks now, saved as a PNG in this test's folder; its path.
    QString Shot(QWidget* window, const QString& name);

    RMsgBoxRecorder boxes;
};

// The child named by the id.
template <class W>
W* Ctrl(QWidget* dialog, int id)
{
    return dialog->findChild<W*>(QString::number(id));
}

using vrnotest::PickInCombo;
// Clicks the colour button and picks the colour (as "#rrggbb") in the colour dialog it opens.
void PickColor(CRBtnColor* button, const QString& html);
// Clicks the box itself: a click beside a short text misses it, as a user's does.
void ClickCheck(QCheckBox* box);
using vrnotest::ClickRadio;
// Replaces the number with keys, as a user types it.
void TypeSpin(QSpinBox* spin, int value);
// OK as the user clicks it; whether the dialog accepted.
bool ClickOk(QDialog& dialog);
QStringList ComboTexts(QComboBox* combo);
using vrnotest::ListTexts;
