// Shared pieces of the toolkit's tests: a parent window that records the notifications its
// root posts, a data source over a table of named fields, and event helpers.
#pragma once

#include "guikit/GuiCont.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiRoot.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class CRLkupLst;

namespace guitest {

// A dialog-like parent: keeps every notification code and argument posted to it.
class NotifyWindow : public QWidget {
public:
    NotifyWindow();
    std::vector<std::pair<int, RGuiArg>> notes;
    std::vector<int> Codes() const;
    bool Has(int code) const;
    int Count(int code) const;
    void Clear() { notes.clear(); }

protected:
    bool event(QEvent* e) override;
};

// Fields by id with their texts; a refusal rule per field may turn a text down with a message.
class TestDSrc : public CRGuiDSrc {
public:
    struct Field {
        QString name;
        QString value;
        std::function<QString(const QString&)> refuse;  // an empty answer accepts
        std::vector<std::pair<QString, QString>> choices;  // value, text
    };

    int Add(const QString& name, const QString& value);
    Field& Get(int id) { return fields.at(id); }

    int FindField(const QString& name) override;
    void FillLookup(CRGui* element, CRLkupLst& list) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;
    bool GetToolTipText(CRGui* element, int x, int y, QString& text) override;

    std::map<int, Field> fields;
    std::vector<std::pair<int, QString>> puts;  // every text stored, by field id
    int findCalls = 0;
    std::map<int, QString> tips;
};

// A container that stacks its children from the top, each as wide as it is.
class StackCont : public CRGuiCont {
public:
    void SetSize(int width, int height) override;
};

// Runs the posted events (notifications come through the event loop).
void Flush();
// The widget that holds the keyboard focus, else the root.
QWidget* KeyTarget(CRGuiRoot* root);
// Types a key or a text where the keyboard focus is, then runs the posted events.
void Key(CRGuiRoot* root, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Type(CRGuiRoot* root, const QString& text);
// A left click at a root point through the window system, then the posted events.
void Click(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Press(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Release(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Move(QWidget* widget, const QPoint& at);
QPoint Centre(const CRGui* element);
// Shows the window, makes it the active one and waits until it is.
void ShowActive(QWidget* window);
// How many pixels of the picture are more opaque than the alpha.
int OpaquePixels(const QImage& image, int aboveAlpha = 0);
using vrnotest::WhenModalShows;

}  // namespace guitest
