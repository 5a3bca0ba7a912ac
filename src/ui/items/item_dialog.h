#pragma once
// The control dialog of a device, or of a group of devices: the family's
// face (its main control) and its pages of entries, side by side in a
// landscape window (4 : 6) and stacked in a portrait one, with a page
// indicator when there is more than one page. The title is the group's
// name, else the item's; the header holds a badge naming the building that
// shares the item (when it is shared into this one), the rename button and
// the family's own extra controls.
//
// A family dialog derives from it or makes one, and keeps itself current
// with watch(): the callback is registered on the item with the dialog as
// its owner, so once the dialog has closed it is never called again, while
// the item's other listeners still are.
//
//     auto* d = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = dimmer, .face = face, .pages = {...}});
//     d->watch(*dimmer, [face] { face->refresh(); });
#include "core/json.h"
#include "services/urls.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/widgets/page_indicator.h"
#include "ui/images/images_list.h"

#include <QLoggingCategory>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QLabel;
class QStackedWidget;

namespace mahal {

class AccountClient;
class Item;
class ItemGroup;
class AccountClient;
struct ShellContext;

// A titled card of entries, scrolling when they do not fit.
// Runs send for each of a dialog's items in turn; one whose telegram cannot go
// (its board cannot be chosen) is logged under category and the others still
// get theirs.
template <class T, class Send>
void sendToEach(const QLoggingCategory& (*category)(), const std::vector<std::shared_ptr<T>>& items, Send&& send) {
    for (const auto& item : items) {
        try {
            send(*item);
        } catch (const std::exception& e) {
            qCWarning(category) << "item" << item->id << ":" << e.what();
        }
    }
}

class ItemDialogPage : public QWidget {
    Q_OBJECT
public:
    ItemDialogPage(const QString& title, const std::vector<QWidget*>& rows, QWidget* parent = nullptr);
    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString title_;
};

// One entry of a page: a picture in a 35 × 35 box and a centred label (or a
// content of its own in their place), an optional control at its end, and
// the action a press runs (without one the entry is disabled).
class ItemDialogButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<ImagesList> icon{};
        QString label{};
        QWidget* content = nullptr;
        QWidget* trailing = nullptr;
        std::function<void()> onPressed{};
    };
    explicit ItemDialogButton(Options options, QWidget* parent = nullptr);
    QAbstractButton* button() const { return button_; }
    // Redrawn from the item by the dialog holding the entry.
    void setLabel(const QString& label);
    void setIcon(ImagesList icon);
    QString label() const;
    QWidget* trailing() const { return trailing_; }

private:
    QAbstractButton* button_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* trailing_ = nullptr;
};

class ItemDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    struct Options {
        std::shared_ptr<Item> item{};        // for a group: its master
        std::shared_ptr<ItemGroup> group{};  // none: the dialog is for the item alone
        QWidget* face = nullptr;
        std::vector<ItemDialogPage*> pages{};
        std::function<void(int index)> onPageChanged{};
        std::vector<QWidget*> extraHeader{};
    };

    // ctx: the shell the dialog is opened in (a rename is stored through
    // its login state).
    ItemDialog(ShellContext& ctx, Options options);

    // Width min(0.9 × window, 900 with pages, 400 without); height min(0.9 ×
    // window, 1000); the whole window when it is narrower than 600.
    static QSize dialogSize(QSize window, bool hasPages);
    static bool fullScreenIn(QSize window) { return window.width() < 600; }

    // Calls back on every updateViews of item while the dialog is open.
    void watch(Item& item, std::function<void()> callback);

    // The account-server request of a rename (tests replace it): the
    // endpoint, the query parameters, and what to do with the reply text
    // ("" on failure). None puts the account-server request back.
    using RenameRequest = std::function<void(Urls url, Json parameters, std::function<void(const QString&)> done)>;
    static void setRenameRequest(RenameRequest request);
    // Sends a rename through that request (the music page's too), made with
    // account.
    static void sendRenameRequest(const AccountClient& account, Urls url, Json parameters,
                                  std::function<void(const QString&)> done);

    ShellContext& context() const { return ctx_; }
    QWidget* face() const { return face_; }
    QStackedWidget* pager() const { return pager_; }
    PageIndicator* indicator() const { return indicator_; }
    QPushButton* renameButton() const { return rename_; }
    QWidget* sharedBadge() const { return sharedBadge_; }
    void showPage(int index);
    // Shows the current name of the group or the item.
    void refreshTitle();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void startRename();
    void applyRename(const QString& name, const QString& reply);

    ShellContext& ctx_;
    Options options_;
    QBoxLayout* body_ = nullptr;
    QWidget* face_ = nullptr;
    QStackedWidget* pager_ = nullptr;
    PageIndicator* indicator_ = nullptr;
    QPushButton* rename_ = nullptr;
    QWidget* sharedBadge_ = nullptr;
};

}  // namespace mahal
