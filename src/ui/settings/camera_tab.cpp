/*
 * Shows a building's cameras and their links to regions, and starts the adding and removing of
 * both. The page keeps no copy of the lists: rebuild() throws the rows away and makes them anew
 * from the user's record, and only the ids of the opened panels outlast it. A removal runs from a
 * confirmation to a server call, whose answer is put into the record first and only then drawn by
 * another rebuild. Dialogs and answers can outlive the page and the objects they were opened for,
 * so their callbacks hold guarded or weak pointers and test them on arrival.
 */
#include "ui/settings/camera_tab.h"

#include "core/json.h"
#include "core/l10n/texts_cameras.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/camera.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/images/images_list.h"
#include "ui/settings/camera_dialogs.h"
#include "ui/settings/settings_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/dialog_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kCameraBarIcon = 30;
constexpr int kCameraEntryPicture = 40;
constexpr int kCameraEntryIcon = 24;

// A link entry that a horizontal swipe past a third of its width asks to
// remove; the entry itself stays until the server's answer is shown.
class CameraLinkEntry : public QFrame {
public:
    CameraLinkEntry(std::function<void()> swiped, QWidget* parent) : QFrame(parent), swiped_(std::move(swiped)) {}

protected:
    // The base class is not called, because it would ignore the press; the release would then go
    // elsewhere and no swipe could be measured.
    void mousePressEvent(QMouseEvent* e) override {
        from_ = e->position().x();
        pressed_ = true;
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release counts only after a press on this same entry, as from_ means nothing
        // otherwise.
        if (!pressed_) return;
        pressed_ = false;
        // Either direction counts, and the distance must be more than a third: on an entry 300
        // wide, a move from 250 to 140 is 110 and asks for the removal, while one of exactly 100
        // does not.
        if (std::abs(e->position().x() - from_) > width() / 3.0 && swiped_) swiped_();
    }

private:
    std::function<void()> swiped_;
    double from_ = 0;
    bool pressed_ = false;
};

// Calls the server with {"id": id}; done hears whether the answer's list
// under key replaced the building's.
void cameraCall(AccountClient account, Urls url, std::int64_t buildingId, std::int64_t id, const char* key,
                std::function<void(bool)> done) {
    // key is kept as a bare pointer until the answer comes, so it must be a string literal or live
    // as long. done is called without a test and must not be empty; it runs after the record has
    // been updated, so it may redraw from the lists straight away.
    ApiManager api = account.request(url);
    api.parameters = Json{{"id", std::to_string(id)}};
    api.connect([auth = &account.auth(), buildingId, key, done = std::move(done)](const QString& reply) {
        done(takeCameraAnswer(*auth, reply, buildingId, key));
    });
}
}  // namespace

CameraTab::CameraTab(std::int64_t buildingId, SettingsTabHost& dialog) : SettingsTab(buildingId, dialog) {}

QString CameraTab::title() const { return say(texts::cameraTabTitle); }

QList<QWidget*> CameraTab::barControls(QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* add = settingsIconButton(Icon::add_a_photo, t.textColor, kCameraBarIcon, QStringLiteral("cameraAdd"),
                                   say(texts::cameraAddTip), parent);
    connect(add, &QPushButton::clicked, this, [this] {
        // The building is looked up at the click, not when the button is made, as it may have gone
        // in between.
        Building* b = building();
        if (!b) return;
        QPointer<CameraTab> self(this);
        // The callback hears false for a refused form, which needs no redraw. On true the whole
        // settings dialog is rebuilt, provided the tab still exists. True does not prove that a
        // camera was added: an answer that was not taken brings it too while the dialog is open.
        openDialog<AddCameraDialog>(dialog().overlay(), account(), *b, [self](bool changed) {
            if (changed && self) self->dialog().rebuild();
        });
    });
    return {add};
}

QWidget* CameraTab::mainPage(QWidget* parent) {
    // The parent owns the page. page_ is a guarded pointer that turns null when the page is
    // destroyed, which refreshPage() relies on.
    page_ = new CameraTabMain(account(), buildingId(), parent);
    return page_;
}

void CameraTab::refreshPage() {
    if (page_) page_->rebuild();
}

// rows_ must be set before rebuild() is called, since that empties and fills it.
CameraTabMain::CameraTabMain(AccountClient account, std::int64_t buildingId, QWidget* parent)
    : QWidget(parent), account_(account), auth_(account.auth()), buildingId_(buildingId) {
    setObjectName(QStringLiteral("cameraTabMain"));
    rows_ = settingsScrollRows(this, QStringLiteral("cameraTabBody"));
    rebuild();
}

void CameraTabMain::rebuild() {
    // The rows are emptied before the building is looked up, so a building that has gone leaves an
    // empty page and not its old cameras.
    emptyLayout(rows_);
    Building* b = cameraBuilding(auth_, buildingId_);
    if (!b) return;
    QWidget* body = rows_->parentWidget();
    // The right is tested on each rebuild, so a right taken away replaces the panels by the notice
    // the next time the page is drawn.
    if (!b->checkAccess(AccessTypes::Camera)) {
        rows_->addStretch(1);
        auto* notice = page::plainLabel(say(texts::cameraManagementUnavailable), body,
                                        {.align = Qt::AlignCenter, .wrap = true});
        notice->setObjectName(QStringLiteral("cameraUnavailable"));
        rows_->addWidget(notice);
        rows_->addStretch(1);
        return;
    }
    for (const auto& c : b->cameras)
        if (c) rows_->addWidget(panel(c, body));
    // Takes up the spare height, so that a few panels stay at the top and are not spread over the
    // page.
    rows_->addStretch(1);
}

QList<QPushButton*> CameraTabMain::headers() const {
    QList<QPushButton*> out;
    // isHidden() is used and not isVisible(): a widget whose window is not on screen yet is not
    // visible, though it isn't hidden either, and it should be counted. The parent is tested as
    // well, because a child of a hidden panel is not marked hidden itself.
    for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("cameraHeader")))
        if (!b->isHidden() && !b->parentWidget()->isHidden()) out << b;
    return out;
}

QList<QWidget*> CameraTabMain::entries() const {
    QList<QWidget*> out;
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("cameraLink")))
        if (!w->isHidden() && !w->parentWidget()->isHidden()) out << w;
    return out;
}

void CameraTabMain::toggle(std::int64_t cameraId) {
    // remove() tells whether the id was there, which makes one line do both ways: the first call
    // for camera 7 removes nothing and so inserts it, the second removes it and closes the panel.
    if (!expanded_.remove(cameraId)) expanded_.insert(cameraId);
    rebuild();
}

// Builds the header row first and the links only for an opened panel, so closed cameras cost no
// search for their links.
QWidget* CameraTabMain::panel(const std::shared_ptr<Camera>& camera, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("cameraPanel"));
    // The rule names the panel's object, so the background and the corners don't spread to the
    // widgets inside it.
    box->setStyleSheet(QStringLiteral("#cameraPanel{background:%1;border-radius:%2px;}")
                           .arg(ThemeManager::css(t.flowMenuColor))
                           .arg(m.cardRadius));
    auto* col = page::column(box, m.tight, QMargins(m.gap, m.tight, m.gap, m.tight));
    auto* head = new QHBoxLayout;
    auto* header = new QPushButton(box);
    header->setObjectName(QStringLiteral("cameraHeader"));
    header->setProperty("cameraId", qlonglong(camera->id));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    // The name where lines start, whatever its script.
    auto* name = page::plainLabel(camera->name, header, {.align = Qt::AlignVCenter | Qt::AlignLeading});
    name->setObjectName(QStringLiteral("cameraName"));
    // The label covers the button; without this it could take the clicks that are meant to open
    // the panel.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* nameRow = new QHBoxLayout(header);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(name, 1);
    // A push button sizes itself by its own text, which is empty here, and not by the layout
    // inside it. The height therefore has to come from the label.
    header->setMinimumHeight(name->sizeHint().height() + m.tight);
    const std::int64_t id = camera->id;
    connect(header, &QPushButton::clicked, this, [this, id] { toggle(id); });
    head->addWidget(header, 1);
    auto* menu = settingsIconButton(Icon::more_vert, t.textColor, kCameraEntryIcon, QStringLiteral("cameraMenu"),
                                    say(texts::cameraMenuTip), box);
    // The menu must not keep a camera alive after the list was replaced. The pointer is tested at
    // the click and once more at the choice, as the list may change while the picker is open; a
    // camera that has gone ends the matter quietly.
    std::weak_ptr<Camera> weak = camera;
    connect(menu, &QPushButton::clicked, this, [this, weak] {
        const auto c = weak.lock();
        if (!c) return;
        QPointer<CameraTabMain> self(this);
        openDialog<PickerDialog<NameValue>>(
            this, c->name,
            std::vector<NameValue>{{0, say(texts::cameraLinkAdd)}, {1, say(texts::cameraRemoveDevice)}},
            [](const NameValue& v) { return v.name; },
            [self, weak](const NameValue& v) {
                const auto now = weak.lock();
                if (!self || !now) return;
                // The values are those given to the picker above: 0 links, and anything else
                // removes. A third entry needs its own test here, or it would start a removal.
                if (v.value == 0) self->openLinkDialog(now);
                else self->removeCamera(now);
            });
    });
    head->addWidget(menu);
    col->addLayout(head);
    if (!expanded(id)) return box;
    // The building is needed to find the links; if it has gone, the header is shown alone.
    Building* b = cameraBuilding(auth_, buildingId_);
    if (!b) return box;
    for (const auto& link : camera->getCameraRegions(*b)) col->addWidget(entry(camera, link, box));
    return box;
}

QWidget* CameraTabMain::entry(const std::shared_ptr<Camera>& camera, const std::shared_ptr<CameraRegion>& link,
                              QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    std::weak_ptr<CameraRegion> weak = link;
    QPointer<CameraTabMain> self(this);
    // The swipe and the delete button share this one function, so both obey the same rule: a link
    // whose removal is on its way can't be asked for again. It takes no strong hold on the link or
    // the page.
    auto remove = [self, weak] {
        if (auto l = weak.lock(); l && self && !l->busy) self->removeCameraRegion(l);
    };
    auto* row = new CameraLinkEntry(remove, parent);
    row->setObjectName(QStringLiteral("cameraLink"));
    row->setProperty("linkId", qlonglong(link->id));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, m.tight, 0, m.tight);
    h->setSpacing(m.gap);
    auto* picture = new QLabel(row);
    picture->setPixmap(imagePixmap(ImagesList::Cctv, QSize(kCameraEntryPicture, kCameraEntryPicture)));
    h->addWidget(picture);
    auto* texts = new QVBoxLayout;
    Building* b = cameraBuilding(auth_, buildingId_);
    // A link may name a region the building doesn't have, or the building may have gone; the entry
    // is then shown with an empty name.
    const auto region = b ? link->getRegion(*b) : nullptr;
    texts->addWidget(page::plainLabel(region ? region->name : QString(), row, {.bold = true}));
    const User* u = auth_.user();
    const auto type = u ? camera->getCameraType(*u) : nullptr;
    // Without the camera's type the titles are left out and the values shown.
    const QString line = type ? type->title_param_1 + QLatin1Char(' ') + link->cam_param_1 + QLatin1Char(' ') +
                                    type->title_param_2 + QLatin1Char(' ') + link->cam_param_2
                              : link->cam_param_1 + QLatin1Char(' ') + link->cam_param_2;
    // Empty titles or values leave their spaces behind: title "A" with value "3" and an empty
    // second pair gives "A 3" and two spaces, which are cut off here.
    auto* params = page::plainLabel(line.trimmed(), row, {.color = t.captionColor});
    params->setObjectName(QStringLiteral("cameraLinkParams"));
    texts->addWidget(params);
    h->addLayout(texts, 1);
    // busy belongs to the link and not to this widget, so the sign is still there when the page is
    // rebuilt during the call. The delete button is left out meanwhile.
    if (link->busy) {
        h->addWidget(new BusyIndicator(ThemeManager::metrics.busyInline, t.busyColor, row));
    } else {
        auto* del = settingsIconButton(Icon::delete_, t.textColor, kCameraEntryIcon, QStringLiteral("cameraLinkDelete"),
                                       say(texts::cameraRemoveLinkTip), row);
        connect(del, &QPushButton::clicked, row, remove);
        h->addWidget(del);
    }
    return row;
}

void CameraTabMain::openLinkDialog(const std::shared_ptr<Camera>& camera) {
    Building* b = cameraBuilding(auth_, buildingId_);
    if (!b) return;
    auto* d = openDialog<AddToRegionDialog>(this, account_, *b, camera);
    // The page is redrawn on closing whether or not a link was added. With this page as the
    // receiver, the connection ends by itself if the page is destroyed first.
    if (d) connect(d, &DialogOverlay::closed, this, &CameraTabMain::rebuild);
}

void CameraTabMain::removeCamera(const std::shared_ptr<Camera>& camera) {
    QPointer<CameraTabMain> self(this);
    const std::int64_t buildingId = buildingId_;
    // Only the id is kept, so the confirmed removal is sent even if the camera object has been
    // replaced while the question was open.
    const std::int64_t id = camera->id;
    const AccountClient account = account_;
    openDialog<ConfirmationDialog>(
        this, say(texts::cameraRemoveDeviceQuestion), [self, account, buildingId, id](bool ok) {
            if (!ok) return;
            cameraCall(account, Urls::removeCamera, buildingId, id, "cameras",
                       [self, messages = &account.messages()](bool taken) {
                           if (taken) messages->display(say(texts::cameraRemoveDevice), say(texts::cameraDonePersian));
                           // Redrawn after a refusal too: the camera is then still in the list and
                           // shows again. The message above doesn't depend on the page, so it
                           // appears even if the tab was closed.
                           if (self) self->rebuild();
                       });
        });
}

void CameraTabMain::removeCameraRegion(const std::shared_ptr<CameraRegion>& link) {
    QPointer<CameraTabMain> self(this);
    const std::int64_t buildingId = buildingId_;
    std::weak_ptr<CameraRegion> weak = link;
    const AccountClient account = account_;
    openDialog<ConfirmationDialog>(
        this, say(texts::cameraRemoveLinkQuestion), [self, account, buildingId, weak](bool ok) {
            // The link may have gone while the question was open, for instance through a new list
            // from another call; then there is nothing left to remove. Holding l keeps it alive
            // for the lines below.
            const auto l = weak.lock();
            if (!ok || !l) return;
            // Marked before the rebuild, so that the entry is drawn with the busy sign and further
            // requests for it are refused until the answer comes.
            l->busy = true;
            if (self) self->rebuild();
            cameraCall(account, Urls::removeCameraFromRegion, buildingId, l->id, "cameraRegions",
                       [self, weak, messages = &account.messages()](bool taken) {
                           // After success busy is left alone, as the answer's list has taken the
                           // place of the old one. After a refusal the link stays, so the mark
                           // must be cleared, or its delete button would never return.
                           if (taken)
                               messages->display(say(texts::cameraRemoveLinkTitle), say(texts::cameraLinkRemoved));
                           else if (auto now = weak.lock())
                               now->busy = false;
                           // Must come after busy is cleared, because the entry is drawn from that
                           // mark.
                           if (self) self->rebuild();
                       });
        });
}

}  // namespace mahal
