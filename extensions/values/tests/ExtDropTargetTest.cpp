// The list's drop target: plain text is taken and handed over once, after the drop; a file
// dragged in, or a drag that cannot copy, is refused.
#include "extensions/values/ExtDropTarget.h"
#include "guikit/tests/GuiTestUtil.h"

#include <QApplication>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The event the window system delivers for a drag over the window's middle.
bool Deliver(QWidget& window, QEvent::Type type, const QMimeData& data, Qt::DropActions actions)
{
    const QPointF at(window.width() / 2.0, window.height() / 2.0);
    if (type == QEvent::Drop) {
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    return enter.isAccepted();
}

}  // namespace

TEST(ExtDropTargetTest, PlainTextIsTakenAfterTheDropAndAFileOrAMoveOnlyDragIsRefused)
{
    QWidget list;
    list.resize(200, 100);
    int dropped = 0;
    auto* target = new CSbvExtDropTarget(&list, [&dropped] { ++dropped; });
    EXPECT_TRUE(list.acceptDrops());

    QMimeData text;
    text.setText(QStringLiteral("StdExt {\n Base(\"Formula\")\n}\n"));
    EXPECT_TRUE(Deliver(list, QEvent::DragEnter, text, Qt::CopyAction | Qt::MoveAction));
    EXPECT_TRUE(Deliver(list, QEvent::Drop, text, Qt::CopyAction));
    EXPECT_EQ(dropped, 0) << "the list hears of it on its event loop";
    guitest::Flush();
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(target->TakeText(), QByteArray("StdExt {\n Base(\"Formula\")\n}\n"));
    EXPECT_TRUE(target->TakeText().isEmpty()) << "handed over once";

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/walls.tsx"))});
    file.setText(QStringLiteral("/tmp/walls.tsx"));
    EXPECT_FALSE(Deliver(list, QEvent::DragEnter, file, Qt::CopyAction));
    EXPECT_FALSE(Deliver(list, QEvent::Drop, file, Qt::CopyAction));
    EXPECT_FALSE(Deliver(list, QEvent::Drop, text, Qt::MoveAction));
    guitest::Flush();
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(target->TakeText().isEmpty());
}
