/*
 * Edits an action that sends one key of a stored remote: a grid of remotes leads to the chosen
 * remote's keys, and a key press fills the working copy. show() rebuilds the scrolled body for
 * either mode and ends in refresh(), which sets title, icons and summary from chosen_ and work_. A
 * press does two things at once: it stores the command in work_ and queues the same code on the
 * transmitter. The action itself changes only on Done. placeTiles() lays out the grid again
 * whenever the content's width changes.
 */
#include "ui/scenarios/actions/remote_then_dialog.h"

#include "core/l10n/texts_actions.h"
#include "core/l10n/texts_common.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QTransform>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;
namespace ta = texts::actions;

QString printed(RemoteThenDialogStateMode mode) {
    return QStringLiteral("RemoteThenDialogStateMode.") +
           (mode == RemoteThenDialogStateMode::remotesList ? QStringLiteral("remotesList")
                                                            : QStringLiteral("remoteView"));
}

// A window of 500 × 900 gives 450 × 600: the width is under its cap, and the height of 810 is cut
// to 600.
QSize RemoteThenDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 600), capped(window.height(), 0.9, 600)};
}

std::vector<std::shared_ptr<URRemote>> RemoteThenDialog::offered(const Building& building) {
    std::vector<std::shared_ptr<URRemote>> out;
    if (!building.remotes) return out;
    // Leaves out air conditioner remotes and those whose transmitter is not found in the building,
    // as their keys could not be sent. The shared pointers are handed on, so a tile's callback
    // keeps its remote alive.
    for (const auto& r : building.remotes->remotes)
        if (r && !r->isAc() && r->getRemote(building)) out.push_back(r);
    return out;
}

RemoteThenDialog::RemoteThenDialog(ShellContext& ctx, std::shared_ptr<ThenRemote> action, const Building& building,
                                   ActionSaved done)
    : ActionDialog(ctx, {.title = say(ta::remoteTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                   &building),
      action_(std::move(action)), work_(action_ ? *action_ : ThenRemote()), saved_(std::move(done)) {
    setObjectName(QStringLiteral("remoteThenDialog"));
    back_ = barIcon(LineIcon::arrowBack, QString(), QStringLiteral("remoteThenBack"));
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft) {
        // The arrow points to the start edge, the right one here.
        const QPixmap arrow = back_->icon().pixmap(back_->iconSize());
        // Scaling x by -1 mirrors the pixmap left to right; the height is unchanged.
        back_->setIcon(QIcon(arrow.transformed(QTransform().scale(-1, 1))));
    }
    rightBar()->addWidget(back_);
    delete_ = barIcon(LineIcon::trash, say(texts::deleteTip), QStringLiteral("remoteThenDelete"));
    done_ = barIcon(LineIcon::check, say(texts::doneTip), QStringLiteral("remoteThenDone"));
    leftBar()->addWidget(delete_);
    leftBar()->addWidget(done_);
    connect(back_, &QPushButton::clicked, this, [this] {
        // Only the choice of remote is dropped. A command already in work_ survives the way back
        // to the list, and Done can still save it from there.
        chosen_.reset();
        show(RemoteThenDialogStateMode::remotesList);
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        work_.command.reset();  // the names stay as they were
        refresh();
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        // refresh() hides this icon while there is no command; the check also keeps a click sent
        // from code from saving an action without one.
        if (!work_.command) return;
        if (action_) *action_ = work_;
        confirm(action_, saved_);
    });

    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("remoteThenScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    page::column(content(), 0, QMargins())->addWidget(scroll_);
    // Lets eventFilter() see the content's resizes, without which the tiles would keep the size of
    // their first layout.
    content()->installEventFilter(this);

    // An action naming a stored remote opens on its keys.
    if (!work_.remoteId.isEmpty() && building.remotes)
        if (URRemote* r = building.remotes->findRemote(work_.remoteId))
            for (const auto& held : building.remotes->remotes)
                if (held.get() == r) chosen_ = held;
    // chosen_ is the list's own shared pointer, matched by address to the one findRemote()
    // returned, so the remote lives as long as it is shown. An id that finds nothing opens the
    // list. A stored remote does not pass through offered(), so its transmitter may be missing;
    // keyPressed() deals with that.
    show(chosen_ ? RemoteThenDialogStateMode::remoteView : RemoteThenDialogStateMode::remotesList);
}

void RemoteThenDialog::show(RemoteThenDialogStateMode mode) {
    mode_ = mode;
    // These point into the old body, which the scroll area deletes when setWidget() gets the new
    // one. They are cleared first, so whatever the new mode does not create stays null or empty,
    // and placeTiles() and refresh() test for that.
    tiles_.clear();
    groups_.clear();
    rows_.clear();
    grid_ = nullptr;
    gridLayout_ = nullptr;
    columns_ = 0;
    summary_ = nullptr;
    empty_ = nullptr;
    const ThemeManager& t = theme();
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("remoteThenBody"));
    body->setStyleSheet(QStringLiteral("#remoteThenBody{background:transparent;}"));
    auto* col = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    Building* b = building();
    if (mode == RemoteThenDialogStateMode::remoteView && chosen_) {
        // The rows are taken by reference from the chosen remote, so the key that reaches
        // keyPressed() is the remote's own and depends on chosen_ holding it.
        for (URRow& row : chosen_->rows) {
            QHBoxLayout* line =
                rowLine(row, [this](URKey& k, bool longPress) { keyPressed(k, longPress); }, true, body, groups_);
            rows_.push_back(line);
            col->addLayout(line);
        }
        summary_ = page::plainLabel(QString(), body, {.points = m.bodyPt, .color = t.textColor, .align = Qt::AlignCenter,
                                                      .wrap = true});
        summary_->setObjectName(QStringLiteral("remoteThenSummary"));
        col->addWidget(summary_);
    } else {
        grid_ = new QWidget(body);
        grid_->setObjectName(QStringLiteral("remoteThenGrid"));
        gridLayout_ = new QGridLayout(grid_);
        gridLayout_->setContentsMargins(0, 0, 0, 0);
        gridLayout_->setSpacing(m.gap);
        if (b)
            for (const auto& r : offered(*b)) {
                // The callback holds the shared pointer by value, so the remote a tile opens does
                // not depend on the building's list staying as it is.
                auto* tile = new URRemoteView(context(), r, *b, false,
                                              [this, r] {
                                                  chosen_ = r;
                                                  show(RemoteThenDialogStateMode::remoteView);
                                              },
                                              grid_);
                tiles_.push_back(tile);
            }
        col->addWidget(grid_);
        // Covers a missing building as well as one whose remotes are all filtered out.
        if (tiles_.empty()) {
            empty_ = page::plainLabel(say(ta::noRemotes), body,
                                      {.points = m.bodyPt, .color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
            empty_->setObjectName(QStringLiteral("remoteThenEmpty"));
            col->addWidget(empty_);
        }
    }
    col->addStretch(1);
    scroll_->setWidget(body);
    // The tiles have no cells until this call. It follows setWidget(), and refresh() comes last
    // because it fills the summary made above.
    placeTiles();
    refresh();
}

// Does nothing in the key view, where there is no grid.
void RemoteThenDialog::placeTiles() {
    if (!gridLayout_) return;
    // The content less the body's margins and room for a scroll bar.
    const int width = content()->width() - 2 * m.gap - m.scrollBarWidth;
    const int columns = content()->width() >= kFourColumnsFrom ? 4 : 2;
    // The gaps between columns come off before dividing: with 408 pixels left and a gap of 8, two
    // columns give (408 - 8) / 2 = 200. The floor of 1 keeps a very narrow content from giving a
    // zero or negative side.
    const int side = std::max(1, (width - (columns - 1) * m.gap) / columns);
    // The space beyond the last column stays empty.
    for (int c = 0; c <= 4; ++c) gridLayout_->setColumnStretch(c, c == columns ? 1 : 0);
    columns_ = columns;
    // Fills row by row: the fifth tile, i = 4, lands in row 2, column 0 with two columns and in
    // row 1, column 0 with four. Each tile leaves its old cell first, as the column count may have
    // changed.
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        gridLayout_->removeWidget(tiles_[i]);
        gridLayout_->addWidget(tiles_[i], int(i) / columns, int(i) % columns);
        tiles_[i]->setFixedSize(side, side);
    }
}

bool RemoteThenDialog::eventFilter(QObject* watched, QEvent* e) {
    // The grid follows the content's width.
    if (watched == content() && e->type() == QEvent::Resize) placeTiles();
    return ActionDialog::eventFilter(watched, e);
}

void RemoteThenDialog::keyPressed(URKey& key, bool longPress) {
    // A key without data has nothing to send, so the press ends in a warning and the command
    // chosen before stays.
    if (key.data.empty()) {
        openDialog<DetailsDialog>(this, say(ta::warning), say(ta::keyWithoutCode));
        return;
    }
    Building* b = building();
    UniversalRemote* item = b && chosen_ ? chosen_->getRemote(*b) : nullptr;
    if (!item) {
        // The transmitter was removed after the remote was chosen: there is
        // nothing to address the telegram to.
        openDialog<DetailsDialog>(this, say(ta::warning), say(ta::noTransmitter));
        return;
    }
    Json data = Json::array();
    for (auto v : key.data) data.push_back(v);
    Json code = Json::object();
    code["ac"] = false;
    code["keyId"] = key.id;
    code["v"] = key.v;
    code["remoteId"] = toStd(chosen_->id);
    // The duration is the only trace of a long press in the stored command; refresh() compares it
    // with kLongPressMs to word the summary.
    code["duration"] = longPress ? kLongPressMs : kShortPressMs;
    code["type"] = boardNumber(chosen_->type);
    code["data"] = std::move(data);
    // The id lets the editor open on this remote next time, and the button's name is what the
    // summary shows. They are set together with the command, after both checks, so a refused press
    // changes none of them.
    work_.remoteId = chosen_->id;
    work_.remoteName = chosen_->name;
    work_.remoteButtonName = name(key.tag);
    // The command has to take the code before the next line moves it into the queue; the other way
    // round it would be built from a value already moved away.
    work_.command.emplace(item->id, code, TelegramCommandTypes::SEND_IR_KEY_CODE_COMMAND);
    item->addToQueue(std::move(code));
    refresh();
}

void RemoteThenDialog::refresh() {
    const bool view = mode_ == RemoteThenDialogStateMode::remoteView && chosen_;
    titleLabel()->setText(view ? chosen_->name : say(ta::remoteTitle));
    back_->setVisible(view);
    delete_->setVisible(work_.command.has_value());
    // Delete and Done depend on the command and not on the mode, so both also show over the list
    // of remotes.
    done_->setVisible(work_.command.has_value());
    // Null in the list, which has no summary line.
    if (summary_) {
        bool longPress = false;
        if (work_.command) {
            const auto it = work_.command->code.find("duration");
            // A stored code without a duration counts as a short press.
            longPress = it != work_.command->code.end() && *it == kLongPressMs;
        }
        summary_->setText(work_.command ? work_.remoteButtonName + u' ' +
                                              say(longPress ? ta::longPressChosen : ta::shortPressChosen)
                                        : QString());
        summary_->setVisible(work_.command.has_value());
    }
}

}  // namespace mahal
