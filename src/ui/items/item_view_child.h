#pragma once
// The base of a device family's view: one field, the item, read afresh
// each time the view is drawn. A view registers nothing; the frame around
// it (ItemMainView, ItemThumbnailView) or the dialog showing it redraws it.
//
// A family whose view is a picture chosen from its state only overrides
// picture(); one with more to draw overrides paintEvent as well.
//
//     class KeyView : public ItemViewChild {
//         using ItemViewChild::ItemViewChild;
//         std::optional<ImagesList> picture() const override { return ImagesList::Key; }
//     };
//
// The item is held weakly: a view whose item has gone (a synchronisation
// replaced the building) draws nothing and its frame sends nothing.
#include "ui/images/images_list.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace mahal {

class Item;

class ItemViewChild : public QWidget {
    Q_OBJECT
public:
    explicit ItemViewChild(const std::shared_ptr<Item>& item, QWidget* parent = nullptr);

    std::shared_ptr<Item> item() const { return item_.lock(); }
    // Draws the item's current state again.
    virtual void refresh();
    // How often refresh() has run (tests).
    int refreshCount() const { return refreshes_; }

    // The picture for the item's state; none draws nothing.
    virtual std::optional<ImagesList> picture() const { return std::nullopt; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<Item> item_;
    int refreshes_ = 0;
};

}  // namespace mahal
