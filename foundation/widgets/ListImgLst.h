// A list box of entries with an icon of an image list, a text, a data pointer and an extra
// value; entries wider than the list show their whole text as a tip.
#pragma once

#include "foundation/ImageList.h"

#include <QListWidget>

class CRListImgLst : public QListWidget {
public:
    enum : int { RoleData = Qt::UserRole, RoleExtra = Qt::UserRole + 1, RoleIcon = Qt::UserRole + 2 };

    explicit CRListImgLst(QWidget* parent = nullptr);

    // icon -1 shows none; the entry is added in text order when the list sorts.
    QListWidgetItem* AddItem(int icon, const QString& text, void* data, bool select, int extra);
    void SetImageList(const RImageList* images);
    // The selected entry's data pointer, or null.
    void* GetSelData() const;
    // Selects the entry holding data; false when none does.
    bool SelectData(const void* data);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void UpdateTips();

    const RImageList* m_pImages = nullptr;  // not owned
};
