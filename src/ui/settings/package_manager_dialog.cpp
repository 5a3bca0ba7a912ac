/*
 * Edits one main board and its list of sub-devices as a small state machine whose whole view is
 * redrawn from its fields. While deviceFound_ is false, rebuild shows only the uid field and the
 * inquiry button; a reply holding a device switches it to the board's card, the add row and one
 * card per sub-device. Handlers change the fields first and call rebuild last, since rebuild only
 * reads them. Requests set checking_ before they go out and clear it in the reply, which disables
 * Save and the inquiry meanwhile. Adding a sub-device clears savedOnServer_, so the uploader opens
 * only after a save.
 */
#include "ui/settings/package_manager_dialog.h"

#include "ui/widgets/fit_text.h"

#include "core/l10n/texts_boarddevices.h"
#include "core/log/categories.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/settings/devices_dialog.h"
#include "ui/settings/package_database_uploader_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/network_image.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using theme_metrics::m;

constexpr int kPictureSide = 60;
constexpr int kIcon = 22;

// The text is looked up at each call, so a redraw takes it from the localization current at that
// moment.
QString packageText(const Tr& t) { return AppLocalizations::current().text(t); }

// The icon takes the theme's text colour as it is now; a button made earlier keeps its old colour
// until rebuild replaces it.
QPushButton* packageIconButton(LineIcon icon, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(lineIcon(icon, t.textColor, kIcon));
    b->setIconSize(QSize(kIcon, kIcon));
    b->setFlat(true);
    b->setFixedSize(m.iconButton + 4, m.iconButton + 4);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Shared by both QR buttons, the one beside the uid field and the one in the add row: neither
// scans here, they only show this message.
void packageQrOnlyOnPhones(UserMessages& messages) {
    messages.display(QString(), packageText(texts::packageQrOnlyAndroid));
}

}  // namespace

QSize PackageManagerDialog::dialogSize(QSize) { return {400, 600}; }

// The order of the user's versions decides when several type names fit: for a uid holding "AB12",
// a type "AB1" listed before "AB12" wins. The match is case-sensitive and may lie anywhere in the
// uid. Empty type names are skipped because every string contains the empty one. The result points
// into the user's own list, so it must not be kept beyond the call that asked for it.
const Version* PackageManagerDialog::findFromUIDVersion(const User* user, const QString& uid) {
    if (!user) return nullptr;
    for (const auto& v : user->versions)
        if (v && !v->type_name.isEmpty() && uid.contains(v->type_name)) return v.get();
    return nullptr;
}

PackageManagerDialog::PackageManagerDialog(ShellContext& ctx)
    : BaseDialogStructure({.title = packageText(texts::packageTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      ctx_(ctx), auth_(*ctx.engine.auth) {
    setObjectName(QStringLiteral("packageManagerDialog"));
    const ThemeManager& t = theme();
    // The bar's buttons share a 400-wide header with the title: their
    // labels are scaled down to fit rather than cut.
    auto barButton = [this, &t](const QString& text) {
        auto* b = new FitButton(text, QFontInfo(font()).pixelSize(), this);
        t.applyButton(b, t.simpleButtonStyle);
        b->setPadding(t.simpleButtonStyle.padding);
        return b;
    };
    // Both bar buttons must exist before the rebuild at the end of the constructor, which sets
    // their enabled and visible states without a null check.
    send_ = barButton(packageText(texts::packageSend));
    send_->setObjectName(QStringLiteral("packageSend"));
    connect(send_, &QPushButton::clicked, this, [this] {
        // The same three conditions by which rebuild enables the button, checked again before
        // device_ is dereferenced.
        if (!device_ || reservedDevices_.empty() || !savedOnServer_) return;
        // The uploader's constructor takes the board and the list by value, so the addresses it
        // numbers do not reach this dialog's entries.
        openDialog<PackageDatabaseUploaderDialog>(this, ctx_, *device_, reservedDevices_);
    });
    save_ = barButton(packageText(texts::packageSave));
    save_->setObjectName(QStringLiteral("packageSave"));
    connect(save_, &QPushButton::clicked, this, &PackageManagerDialog::saveChanges);
    leftBar()->addWidget(send_);
    leftBar()->addWidget(save_);

    auto* col = page::column(content(), 0, QMargins());
    body_ = page::scrollBody(col, QStringLiteral("packageBody"));
    rows_ = page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    // The stretch stays the last item of rows_ for the dialog's whole life: it pushes the rows to
    // the top, and rebuild inserts before it.
    rows_->addStretch(1);
    rebuild();
}

// Only a board type whose subsetDevice is 1 can head a package. A uid without a known type, or no
// logged-in user, gives false.
bool PackageManagerDialog::validateMainDevice(const QString& uid) const {
    const Version* v = findFromUIDVersion(auth_.user(), uid);
    return v && v->subsetDevice == 1;
}

// An empty subVersions_ means no restriction, so even a uid of unknown type passes here;
// addSubDevice turns that one down itself. Otherwise the id of the uid's type must be in the list:
// with ids 7 and 9, a type of id 9 passes and one of id 8 does not. Entries without an integer id
// match nothing.
bool PackageManagerDialog::validateSubDevice(const QString& uid) const {
    if (subVersions_.empty()) return true;
    const Version* v = findFromUIDVersion(auth_.user(), uid);
    if (!v) return false;
    return std::any_of(subVersions_.begin(), subVersions_.end(), [v](const Json& s) {
        const auto id = s.find("id");
        return id != s.end() && id->is_number_integer() && id->get<std::int64_t>() == v->id;
    });
}

// Checks the type locally first, so a uid that cannot head a package costs no request. The reply
// then fills device_, subVersions_ and reservedDevices_, each only if the answer has it.
void PackageManagerDialog::checkMainDevice(const QString& uid) {
    if (!validateMainDevice(uid)) {
        ctx_.engine.messages->display(QString(), packageText(texts::packageNoSubsets));
        return;
    }
    // Redrawn before the request goes out, so the field and the button are disabled and the busy
    // mark shows while the answer is awaited.
    checking_ = true;
    rebuild();
    ApiManager api = ctx_.account().request(Urls::deviceReservationDetails);
    api.parameters = Json{{"uid", toStd(uid)}};
    // The reply may come after the dialog has been closed; the guarded pointer is null then and
    // the answer is dropped.
    QPointer<PackageManagerDialog> self(this);
    api.connect([self](const QString& reply) {
        if (!self) return;
        PackageManagerDialog& d = *self;
        try {
            const auto j = parseJson(reply);
            if (!j || !j->is_object()) throw std::runtime_error("the answer is no JSON object");
            if (j->contains("device")) {
                // deviceFound_ and device_ are set together, and clearMainDevice resets them
                // together. The value is taken whatever its JSON kind, which is why the readers of
                // device_ check for an object first.
                d.deviceFound_ = true;
                d.device_ = j->at("device");
            }
            if (const auto s = j->find("subVersions"); s != j->end() && s->is_array()) {
                d.subVersions_.clear();
                for (const Json& e : *s)
                    if (e.is_object()) d.subVersions_.push_back(e);
            }
            if (const auto r = j->find("reservedDevices"); r != j->end() && r->is_array()) {
                // Collected aside and moved in only when complete: an entry without a known type
                // throws, and the previous list then stays whole.
                std::vector<Json> list;
                for (const Json& e : *r) {
                    if (!e.is_object()) continue;
                    Json entry = e;
                    const QString subUid = json_read::requiredText(entry, "uid");
                    const Version* v = findFromUIDVersion(d.auth_.user(), subUid);
                    if (!v) throw std::runtime_error("no board type for a reserved board");
                    // The type found from the uid is stored in the entry, because subDeviceWidget
                    // reads the name and the id from "version" and not from the user's list.
                    entry["version"] = v->toJson();
                    list.push_back(std::move(entry));
                }
                d.reservedDevices_ = std::move(list);
                // The list has just come from the server, so the package can be sent without a
                // save, provided it is not empty.
                d.savedOnServer_ = true;
            }
        } catch (const std::exception& e) {
            qCInfo(lcUiDialogs) << "package details not read:" << e.what();
        }
        // Reached after a failure too; otherwise the inquiry and Save would stay disabled.
        d.checking_ = false;
        d.rebuild();
    });
}

// The type is needed even when validateSubDevice accepts everything, since its JSON goes into the
// entry. The new entry has no "saved" value, so its card keeps the plain colour until a save
// confirms it.
void PackageManagerDialog::addSubDevice(const QString& uid) {
    const Version* v = findFromUIDVersion(auth_.user(), uid);
    if (!v || !validateSubDevice(uid)) {
        ctx_.engine.messages->display(QString(), packageText(texts::packageCannotAdd));
        return;
    }
    hasChanges_ = true;
    savedOnServer_ = false;
    reservedDevices_.push_back(Json{{"uid", toStd(uid)}, {"version", v->toJson()}});
    rebuild();
}

// Erases every entry with this uid, so a uid listed twice loses both cards. The server learns of
// it only through saveChanges, which sends the remaining list.
void PackageManagerDialog::removeSubDevice(const QString& uid) {
    const std::string key = toStd(uid);
    std::erase_if(reservedDevices_, [&](const Json& e) { return e.value("uid", std::string()) == key; });
    hasChanges_ = true;
    rebuild();
}

// Returns to the lookup view. Nothing is sent to the server, and typed_ is kept, so the field
// comes back with the uid last entered.
void PackageManagerDialog::clearMainDevice() {
    device_.reset();
    deviceFound_ = false;
    subVersions_.clear();
    reservedDevices_.clear();
    rebuild();
}

// Sends the complete list of uids rather than the differences; with every sub-device removed, an
// empty array goes out. The entries themselves are then updated from the answer.
void PackageManagerDialog::saveChanges() {
    if (!device_ || !device_->is_object() || !device_->contains("uid")) {
        qCWarning(lcUiDialogs) << "package not saved: there is no main board";
        return;
    }
    checking_ = true;
    rebuild();
    Json uids = Json::array();
    for (const Json& e : reservedDevices_) uids.push_back(e.value("uid", std::string()));
    ApiManager api = ctx_.account().request(Urls::deviceReservation);
    api.parameters = Json{{"uid", device_->at("uid")}, {"reservedDevices", std::move(uids)}};
    QPointer<PackageManagerDialog> self(this);
    api.connect({.body = true}, [self](const QString& reply) {
        if (!self) return;
        PackageManagerDialog& d = *self;
        const auto j = parseJson(reply);
        // Stays null when the answer is no object or has no "reservedDevices" array. In that case
        // hasChanges_ is left set, so Save remains visible for another try.
        const Json* list = nullptr;
        if (j && j->is_object())
            if (const auto r = j->find("reservedDevices"); r != j->end() && r->is_array()) list = &*r;
        if (!list) {
            qCInfo(lcUiDialogs) << "package not saved: the answer holds no list of boards";
        } else {
            // Only the counts are compared: three boards sent and two returned brings up this
            // message.
            if (list->size() != d.reservedDevices_.size())
                d.ctx_.engine.messages->display(QString(), packageText(texts::packageSomeNotSaved));
            d.hasChanges_ = false;
            for (Json& entry : d.reservedDevices_) {
                const auto uid = entry.find("uid");
                if (uid == entry.end()) continue;
                for (const Json& saved : *list) {
                    // A saved record without a uid yields a JSON null here, which equals no uid
                    // text, so it is passed over.
                    if (!saved.is_object() || saved.value("uid", Json()) != *uid) continue;
                    // The board type stays the one this dialog found.
                    for (const auto& [key, value] : saved.items())
                        if (key != "version" && key != "saved") entry[key] = value;
                    // Turns the card to the saved colour at the next rebuild. Entries the answer
                    // does not name keep the mark they had.
                    entry["saved"] = true;
                    d.savedOnServer_ = true;
                    break;
                }
            }
            d.ctx_.engine.messages->display(QString(), packageText(texts::packageSaved));
        }
        d.checking_ = false;
        d.rebuild();
    });
}

// The common card of main board and sub-devices: picture, then uid above type name. Callers append
// their delete button to its layout, so that must stay a QHBoxLayout, which they cast to without a
// check.
QWidget* PackageManagerDialog::versionCard(const QString& name, const QString& uid, const QString& typeName,
                                           std::int64_t versionId, bool saved, QWidget* parent) {
    const ThemeManager& t = theme();
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setProperty("saved", saved);
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector uses the card's object name, so the background and the rounded corners do not
    // spread to the labels inside.
    card->setStyleSheet(QStringLiteral("#%1{background-color:%2;border-radius:%3px;}")
                            .arg(name, ThemeManager::css(saved ? t.packageSaved : t.flowMenuColor))
                            .arg(m.cardRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
    row->setSpacing(m.gap);
    const QPixmap fallback = imagePixmap(ImagesList::Device, QSize(kPictureSide, kPictureSide));
    QWidget* picture = nullptr;
    // The product picture needs the user's record of the type; without a user or a matching id the
    // built-in device picture is shown instead.
    if (const User* u = auth_.user(); const Version* v = u ? u->findVersion(versionId) : nullptr) {
        picture = NetworkImageIO::createClient(*ctx_.engine.settings)
                      ->getImage(DevicesDialog::productPicture(*ctx_.engine.settings, v->product_id),
                                 {.defaultPicture = fallback, .fit = ImageFit::Contain}, card);
    } else {
        auto* l = page::plainLabel(QString(), card);
        l->setPixmap(fallback);
        picture = l;
    }
    picture->setFixedSize(kPictureSide, kPictureSide);
    row->addWidget(picture);
    auto* texts = new QVBoxLayout;
    // Both lines start at the dialog's start edge, whatever their script.
    const Qt::Alignment start =
        Qt::AlignAbsolute | Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    auto* uidLabel = page::plainLabel(uid, card, {.color = t.textColor, .align = start});
    uidLabel->setObjectName(QStringLiteral("packageUid"));
    texts->addWidget(uidLabel);
    auto* type = page::plainLabel(typeName, card, {.color = t.captionColor, .align = start});
    type->setObjectName(QStringLiteral("packageType"));
    texts->addWidget(type);
    row->addLayout(texts, 1);
    return card;
}

// Needs device_ to be set, which rebuild checks before calling. If it holds no object, uid and
// type stay empty and the card still offers its delete button.
QWidget* PackageManagerDialog::mainDeviceCard(QWidget* parent) {
    const Json& d = *device_;
    QString uid, typeName;
    std::int64_t versionId = 0;
    if (d.is_object()) {
        uid = QString::fromStdString(d.value("uid", std::string()));
        const auto vid = d.find("version_id");
        if (vid != d.end() && vid->is_number_integer()) versionId = vid->get<std::int64_t>();
    }
    // Unlike a sub-device, whose entry carries its type, the main board has only a "version_id",
    // which is looked up among the user's versions.
    if (const User* u = auth_.user(); const Version* v = u ? u->findVersion(versionId) : nullptr)
        typeName = v->persian_name;
    QWidget* card = versionCard(QStringLiteral("packageMainCard"), uid, typeName, versionId, false, parent);
    QPushButton* remove = packageIconButton(LineIcon::trash, QStringLiteral("packageMainDelete"), card);
    connect(remove, &QPushButton::clicked, this, &PackageManagerDialog::clearMainDevice);
    static_cast<QHBoxLayout*>(card->layout())->addWidget(remove);
    return card;
}

QWidget* PackageManagerDialog::subDeviceWidget(const Json& entry, QWidget* parent) {
    const QString uid = QString::fromStdString(entry.value("uid", std::string()));
    std::int64_t versionId = 0;
    QString typeName;
    if (const auto v = entry.find("version"); v != entry.end() && v->is_object()) {
        versionId = v->value("id", std::int64_t(0));
        typeName = QString::fromStdString(v->value("persian_name", std::string()));
    }
    const bool saved = entry.value("saved", false);
    QWidget* card = versionCard(QStringLiteral("packageSubCard"), uid, typeName, versionId, saved, parent);
    QPushButton* remove = packageIconButton(LineIcon::trash, QStringLiteral("packageSubDelete"), card);
    // The uid is captured by value, as the entry it came from may be gone or moved within the list
    // by the time of the click.
    connect(remove, &QPushButton::clicked, this, [this, uid] { removeSubDevice(uid); });
    static_cast<QHBoxLayout*>(card->layout())->addWidget(remove);
    return card;
}

// Deletes all rows and makes them anew from the fields, so every change of state has to end with
// this call to become visible. Pointers to row widgets do not survive it.
void PackageManagerDialog::rebuild() {
    const ThemeManager& t = theme();
    send_->setEnabled(device_.has_value() && !reservedDevices_.empty() && savedOnServer_);
    save_->setVisible(hasChanges_);
    save_->setEnabled(!checking_);
    // The field is deleted with its row below; the pointer stays null unless the lookup view is
    // drawn again.
    uidField_ = nullptr;
    // Stops at one item, the stretch at the end. The layout item does not own its widget, so both
    // are deleted.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        delete it->widget();
        delete it;
    }
    // The next row's index, counted up with each insertion, so rows keep their order and the
    // stretch stays behind them.
    int at = 0;
    if (!deviceFound_) {
        auto* fieldRow = new QWidget(body_);
        auto* h = new QHBoxLayout(fieldRow);
        h->setContentsMargins(0, 0, 0, 0);
        uidField_ = page::lineEdit(t, fieldRow);
        uidField_->setObjectName(QStringLiteral("packageUidField"));
        uidField_->setLayoutDirection(Qt::LeftToRight);
        uidField_->setPlaceholderText(packageText(texts::packageUidHint));
        // Filled in before textChanged is connected, so restoring the text does not run the
        // handler.
        uidField_->setText(typed_);
        uidField_->setEnabled(!checking_);
        connect(uidField_, &QLineEdit::textChanged, this, [this](const QString& s) { typed_ = s; });
        h->addWidget(uidField_, 1);
        QPushButton* qr = packageIconButton(LineIcon::qrCode, QStringLiteral("packageUidQr"), fieldRow);
        connect(qr, &QPushButton::clicked, this, [this] { packageQrOnlyOnPhones(*ctx_.engine.messages); });
        h->addWidget(qr);
        rows_->insertWidget(at++, fieldRow);

        auto* inquiryRow = new QWidget(body_);
        auto* ih = new QHBoxLayout(inquiryRow);
        ih->setContentsMargins(0, 0, 0, 0);
        QPushButton* inquiry = page::primaryButton(t, packageText(texts::packageInquiry), inquiryRow);
        inquiry->setObjectName(QStringLiteral("packageInquiry"));
        inquiry->setEnabled(!checking_ && !deviceFound_);
        // Reads typed_ and not the field, and passes a trimmed copy that stays valid while
        // checkMainDevice replaces the field.
        connect(inquiry, &QPushButton::clicked, this, [this] { checkMainDevice(typed_.trimmed()); });
        ih->addStretch(1);
        ih->addWidget(inquiry);
        if (checking_) {
            auto* busy = new BusyIndicator(m.busyInline, t.busyColor, inquiryRow);
            busy->setObjectName(QStringLiteral("packageBusy"));
            ih->addWidget(busy);
        }
        ih->addStretch(1);
        rows_->insertWidget(at++, inquiryRow);
        // Without a found main board there is nothing to add sub-devices to, so the rows below are
        // left out.
        return;
    }

    if (device_) rows_->insertWidget(at++, mainDeviceCard(body_));
    auto* header = new QWidget(body_);
    auto* hh = new QHBoxLayout(header);
    hh->setContentsMargins(0, 0, 0, 0);
    QPushButton* add = packageIconButton(LineIcon::plus, QStringLiteral("packageAdd"), header);
    connect(add, &QPushButton::clicked, this, [this] {
        // The name dialog's callback may outlive this one, so it holds a guarded pointer.
        QPointer<PackageManagerDialog> self(this);
        openDialog<RenameDialog>(this, QString(), packageText(texts::packageEnterUid), 0, [self](const QString& uid) {
            if (self) self->addSubDevice(uid.trimmed());
        });
    });
    QPushButton* qr = packageIconButton(LineIcon::qrCode, QStringLiteral("packageAddQr"), header);
    connect(qr, &QPushButton::clicked, this, [this] { packageQrOnlyOnPhones(*ctx_.engine.messages); });
    auto* title = page::plainLabel(packageText(texts::packageAdded), header,
                                   {.bold = true, .color = t.textColor, .align = Qt::AlignCenter});
    title->setObjectName(QStringLiteral("packageAddedTitle"));
    hh->addWidget(title, 1);
    hh->addWidget(add);
    hh->addWidget(qr);
    rows_->insertWidget(at++, header);
    for (const Json& entry : reservedDevices_) rows_->insertWidget(at++, subDeviceWidget(entry, body_));
    // Here the busy mark belongs to a running save; the cards stay visible above it.
    if (checking_) {
        auto* busy = new BusyIndicator(m.busyBlock, t.busyColor, body_);
        busy->setObjectName(QStringLiteral("packageBusy"));
        rows_->insertWidget(at++, busy, 0, Qt::AlignHCenter);
    }
}

}  // namespace mahal
