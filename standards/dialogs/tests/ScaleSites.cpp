// Test sites of the scale dialogs.
#include "standards/dialogs/tests/ScaleSites.h"


#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

QStringList RMemStdScales::ListStdScaleDescs()
{
    QStringList descs;
    for (const CRScale& s : scales)
        descs << s.Desc;
    return descs;
}

// The pointer goes into the vector, so an Add, AddStdScale or DeleteStdScale may leave it
// dangling. The match is case-sensitive.
CRScale* RMemStdScales::Find(const QString& desc)
{
    for (CRScale& s : scales) {
        if (s.Desc == desc)
            return &s;
    }
    return nullptr;
}

// Appends without the duplicate check of AddStdScale, so a test can set up whatever table it
// needs.
void RMemStdScales::Add(const QString& desc, double dwg, int dwgUom, double act, int actUom)
{
    CRScale s;
    s.Unset = 0;
    s.Desc = desc;
    s.DwgDist = dwg;
    s.DwgUom = dwgUom;
    s.ActDist = act;
    s.ActUom = actUom;
    scales.push_back(s);
}

bool RMemStdScales::LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row)
{
    const CRScale* found = Find(desc);
    if (!found)
        return false;
    scale = *found;
    loaded = desc;
    return true;
}

bool RMemStdScales::AddStdScale(const CRScale& scale, QString& message)
{
    if (Find(scale.Desc)) {
        message = QStringLiteral("Standard scale \"%1\" already defined").arg(scale.Desc);
        return false;
    }
    scales.push_back(scale);
    return true;
}

bool RMemStdScales::UpdateStdScale(const CRScale& scale, const CRDataRec*, QString& message)
{
    // Looks up the description of the last load, not that of the new scale, because the user may
    // have renamed it. Without an earlier LoadStdScale there is nothing to find.
    CRScale* old = Find(loaded);
    if (!old) {
        message = QStringLiteral("Scale has been deleted by another user");
        return false;
    }
    // Keeping the description is allowed; only a changed one can collide with another scale.
    if (scale.Desc != loaded && Find(scale.Desc)) {
        message = QStringLiteral("A scale with description \"%1\" already exists").arg(scale.Desc);
        return false;
    }
    *old = scale;
    return true;
}

bool RMemStdScales::DeleteStdScale(const QString& desc, QString& message)
{
    for (auto it = scales.begin(); it != scales.end(); ++it) {
        if (it->Desc == desc) {
            scales.erase(it);
            return true;
        }
    }
    message = QStringLiteral("Standard scale \"%1\" already deleted").arg(desc);
    return false;
}

RTestDwgWnd::RTestDwgWnd() { resize(400, 300); }
RTestDwgWnd::~RTestDwgWnd() = default;

void RTestDwgWnd::SetPageScale(const CRScale& scale)
{
    pageScale = std::make_unique<CRScale>(scale);
    ++pageScaleWrites;
}

bool RTestDwgWnd::AddDetScale(CRScaleDet& det, QString& error)
{
    for (const auto& d : detScales) {
        // Letter case is ignored, but only within a page: with "Plan" on page 0, "PLAN" is refused
        // there and accepted on page 1.
        if (d->Page == det.Page && d->Desc.compare(det.Desc, Qt::CaseInsensitive) == 0) {
            error = QStringLiteral("Detail scale \"%1\" already exists on this page").arg(det.Desc);
            return false;
        }
    }
    // The ID is written to the caller's object before the copy is stored, so the caller can update
    // or delete the scale by it later.
    det.ID = QString::number(nextId++);
    detScales.push_back(std::make_unique<CRScaleDet>(det));
    return true;
}

bool RTestDwgWnd::UpdateDetScale(const CRScaleDet& det, QString& error)
{
    for (auto& d : detScales) {
        if (d->ID == det.ID) {
            *d = det;
            ++detUpdates;
            return true;
        }
    }
    error = QStringLiteral("Detail scale \"%1\" not found").arg(det.Desc);
    return false;
}

bool RTestDwgWnd::DeleteDetScale(const QString& id, QString& error)
{
    for (auto it = detScales.begin(); it != detScales.end(); ++it) {
        if ((*it)->ID == id) {
            detScales.erase(it);
            return true;
        }
    }
    error = QStringLiteral("Detail scale \"%1\" not found").arg(id);
    return false;
}

void RTestDwgWnd::SetRubberBand(RRubberBand mode, POINT anchor)
{
    rubber = mode;
    rubberAnchor = anchor;
}

void RTestDwgWnd::ShowHint(const RScaleHint& shown, RScalePickOwner* owner)
{
    hint = shown.id;
    hintOwner = owner;
    hints.push_back(shown.id);
}

void RTestDwgWnd::SetDlgOpen(bool set, int bits)
{
    // Bits are set and cleared independently: with 1 and 2 both open, closing 1 leaves 2.
    if (set)
        dlgMask |= bits;
    else
        dlgMask &= ~bits;
}

void RTestDwgWnd::Click(int x, int y)
{
    ASSERT_NE(tool, nullptr);
    if (tool->OnPickPoint(x, y) == 1)
        tool = nullptr;
}

// Skips the duplicate check but draws from the same ID counter as AddDetScale. The reference stays
// valid while the vector grows, since each detail has its own heap allocation, and ends when that
// detail is deleted.
CRScaleDet& RTestDwgWnd::AddDetail(const QString& desc, int onPage, const RECT& rect)
{
    auto det = std::make_unique<CRScaleDet>();
    det->Desc = desc;
    det->Page = onPage;
    det->Rect = rect;
    det->ID = QString::number(nextId++);
    det->SetDwgID(QStringLiteral("12.7"));
    det->Scale.Unset = 0;
    detScales.push_back(std::move(det));
    return *detScales.back();
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // Clears through a key event, so the edit reports a user's change even when the new text is
    // empty and keyClicks sends nothing.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void ChooseInCombo(QComboBox* combo, const QString& text)
{
    // Keyboard search of a closed combo restarts after a pause; a new search starts here.
    QTest::qWait(QApplication::keyboardInputInterval() + 10);
    QTest::keyClicks(combo, text);
}

namespace {

void WaitForModal(std::function<void(QDialog*)> action, int triesLeft)
{
    // Polls from inside the dialog's own event loop, every 10 ms. With 200 retries it gives up
    // after about two seconds and silently drops the action, so a test that depends on it should
    // check that it ran.
    QTimer::singleShot(10, [action, triesLeft] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dlg)
            action(dlg);
        else if (triesLeft > 0)
            WaitForModal(action, triesLeft - 1);
    });
}

}  // namespace

void OnNextModal(std::function<void(QDialog*)> action) { WaitForModal(std::move(action), 200); }

bool ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
