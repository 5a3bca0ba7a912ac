/*
 * Builds the door's dialog from a small table of entries, each sending one fixed state, and a face
 * that can be tapped. A tap on the face runs the door's own click and then calls this same
 * function with the present dialog as owner, so each tap stacks one more dialog. Handlers lock the
 * door when they run and do nothing once it has gone.
 */
#include "ui/items/climate/door/door_dialog.h"

#include "core/l10n/texts_climate.h"
#include "core/log/categories.h"
#include "model/items/climate/door/door.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/door/door_view.h"
#include "ui/items/item_dialog.h"
#include "ui/context/shell_context.h"

#include <QPointer>
#include <QPushButton>

namespace mahal {

using l10n_short::say;

ItemDialog* openDoorDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Door>& door) {
    if (!door) return nullptr;
    std::weak_ptr<Door> weak = door;
    auto send = [weak](std::int64_t state) {
        return [weak, state] {
            if (auto d = weak.lock()) sendToEach(lcUiItemsClimateDoor, std::vector{d}, [state](Door& x) { x.sendState(state); });
        };
    };
    // A row of the table. The text is held by reference and read while the rows are built, so no
    // Entry has to outlast this function.
    struct Entry {
        const char* name;
        ImagesList icon;
        const Tr& text;
        std::int64_t state;
    };
    const Entry entries[] = {{"openEntry", ImagesList::ArrowUp, texts::doorOpen, Door::kOpen},
                             {"closeEntry", ImagesList::ArrowDown, texts::doorClose, Door::kClose},
                             {"stopEntry", ImagesList::Pause, texts::doorStop, Door::kStop}};
    std::vector<QWidget*> rows;
    for (const Entry& e : entries) {
        auto* b = new ItemDialogButton({.icon = e.icon, .label = say(e.text), .onPressed = send(e.state)});
        b->setObjectName(QString::fromLatin1(e.name));
        rows.push_back(b);
    }
    auto* page = new ItemDialogPage(say(texts::climateStatus), rows);
    // The face gets no tap action here, because the action needs the dialog, which does not exist
    // yet; its button is connected once the dialog is open.
    auto* face = new ClimateFace(new DoorView(door), {});
    auto* dialog = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = door, .face = face, .pages = {page}});
    // Without a dialog the face and the page have no owner, so they are deleted here.
    if (!dialog) {
        delete face;
        delete page;
        return nullptr;
    }
    // A tap on the picture is a tap on the door: a state request, and a
    // second dialog over this one.
    QPointer<ItemDialog> self(dialog);
    // The context is kept as a plain pointer and must outlive the dialog. The door is locked for
    // the whole handler, so it cannot vanish between the request and the second dialog.
    QObject::connect(face->button(), &QPushButton::clicked, face, [c = &ctx, weak, self] {
        auto d = weak.lock();
        if (!d || !self) return;
        // A request that throws is only logged, so the second dialog opens all the same.
        try {
            d->onClick(self);
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateDoor) << "door" << d->id << ":" << e.what();
        }
        openDoorDialog(*c, self, d);
    });
    dialog->watch(*door, [face] { face->refresh(); });
    return dialog;
}

}  // namespace mahal
