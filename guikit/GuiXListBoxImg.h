// A list box whose entries carry an icon of the skin's image list before their text.
#pragma once

#include <QListWidget>

#include <memory>
#include <vector>

struct CRXImgInfo {
    std::int32_t image = -1;  // in the skin's image list
    QString text;
    void* data = nullptr;  // the caller's, not owned
};

class CRXListBoxImg : public QListWidget {
public:
    explicit CRXListBoxImg(QWidget* parent = nullptr);
    ~CRXListBoxImg() override;

    // The index of the new entry.
    int AddItem(int image, const QString& text, void* data);
    // Null (or -1) for an index that is out of range.
    void* GetItemData(int index) const;
    int GetItemImage(int index) const;
    void SetItemImage(int index, int image);
    CRXImgInfo* GetEntry(int index) const;
    // The larger of the text height and 20; worked out on first use.
    int GetItemHeight();
    // Draws one entry: its image centred before the text indent, then its text.
    void DrawItem(QPainter& painter, const QRect& item, const CRXImgInfo* entry, bool selected, bool focus);

    std::int32_t m_nImgColW = 0;  // 20 from the first drawing on
    std::int32_t m_nItemHeight = 0;
    std::int32_t m_nTextIndent = 0;

private:
    void Measure();

    std::vector<std::unique_ptr<CRXImgInfo>> m_entries;
};
