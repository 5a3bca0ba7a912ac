/*
 * Builds two forms that post to the account server, and holds the shared step that puts a camera
 * answer into the user's record. Both forms follow one path: save() checks the fields and returns
 * early on a bad one, then the sending method sets busy_, swaps the button for the busy sign and
 * makes the call. The reply goes through takeCameraAnswer before the dialog is touched, so the
 * building's lists are brought up to date even when the dialog has gone by then. Buildings are
 * remembered by id and looked up again when the answer comes.
 */
#include "ui/settings/camera_dialogs.h"

#include "core/json.h"
#include "core/l10n/texts_cameras.h"
#include "core/log/categories.h"
#include "core/whole_text.h"
#include "model/building.h"
#include "model/camera.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "core/l10n/texts_items.h"
#include "ui/settings/settings_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kCameraTypeIcon = 24;


// The class is repeated with *, so an empty text matches too; that is why save() checks for an
// empty password on its own.
const QRegularExpression& cameraPasswordPattern() {
    static const QRegularExpression p = wholeText(QStringLiteral(R"([0-9a-zA-Z!@#$%^&*)(_+|{}~,.`+\-/?=]*)"));
    return p;
}

// A field with its label as hint and its message under it.
QLineEdit* cameraField(QVBoxLayout* col, const Tr& label, const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    ThemeManager::applySimpleInputTextStyle(field, say(label));
    col->addWidget(field);
    return field;
}

// The label starts hidden and is named after its field, "ip" giving "ipMessage".
// AddCameraDialog::message() finds it by that name, so both places must build the name the same
// way.
QLabel* cameraMessage(QVBoxLayout* col, const QString& field, QWidget* parent) {
    auto* l = page::plainLabel(QString(), parent, {.color = DialogOverlay::theme().errorColor, .wrap = true});
    l->setObjectName(field + QStringLiteral("Message"));
    l->hide();
    col->addWidget(l);
    return l;
}

// No text means the field is accepted: the label is hidden and emptied, so an old message can't
// come back. The label must not be null.
void cameraSay(QLabel* l, std::optional<QString> text) {
    l->setVisible(text.has_value());
    l->setText(text.value_or(QString()));
}

// The save button, and the busy sign that stands in its place.
std::pair<QPushButton*, BusyIndicator*> cameraSaveRow(QVBoxLayout* col, const Tr& text, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* save = page::primaryButton(t, say(text), parent);
    save->setObjectName(QStringLiteral("cameraSave"));
    auto* spinner = new BusyIndicator(ThemeManager::metrics.busyBlock, t.busyColor, parent);
    // One of the two is shown at a time. Code that hides the button must show the sign, and turn
    // them back when the answer comes.
    spinner->hide();
    col->addWidget(save);
    col->addWidget(spinner, 0, Qt::AlignHCenter);
    return {save, spinner};
}

Icon cameraTypeIcon(const CameraType& type) {
    if (type.isDVR()) return Icon::videocam;
    if (type.isNVR()) return Icon::linked_camera;
    return Icon::photo_camera;
}
}  // namespace

// Gives null when nobody is logged in as well as when the id is not found. Callers keep the id,
// not the pointer, across a server call, and test the result each time.
Building* cameraBuilding(const Auth& auth, std::int64_t id) {
    User* u = auth.user();
    return u ? u->findBuilding(id) : nullptr;
}

// Works in steps that each may end it with false: the "msg" test, the parsing, the building's
// lookup, the presence of the key, and the reading of the list. The record is saved only after the
// last one, so a refused answer is never written out.
bool takeCameraAnswer(Auth& auth, const QString& reply, std::int64_t buildingId, const char* key) {
    if (answerMsg(reply) != QStringLiteral("ok")) return false;
    const auto j = parseJson(reply);
    Building* b = cameraBuilding(auth, buildingId);
    if (!b || !j || !j->contains(key)) return false;
    try {
        // The comparison is by text, not by pointer. Whatever key is not "cameras" is read as the
        // list of links, so a third kind of list needs a branch of its own here.
        if (std::string_view(key) == "cameras") {
            camera_lists::read(*j, key, b->cameras);
        } else {
            camera_lists::read(*j, key, b->cameraRegions);
            // The cameras keep links they found in the former list; without this they would go on
            // showing those after the list was replaced.
            for (const auto& c : b->cameras)
                if (c) c->clearCameraRegions();
        }
    } catch (const std::exception& e) {
        // A list of an unexpected shape throws while it is read. It ends here as a log line and an
        // answer not taken, so callers need no handling of their own.
        qCInfo(lcUiDialogs) << "cameras: the answer's" << key << "not read:" << e.what();
        return false;
    }
    auth.save();
    return true;
}

// ---- a camera ---------------------------------------------------------------------

QSize AddCameraDialog::dialogSize(QSize w) { return {capped(w.width(), 0.8, 350), capped(w.height(), 0.8, 650)}; }

bool AddCameraDialog::ipAccepted(const QString& ip) {
    static const QRegularExpression p = wholeText(
        QStringLiteral(R"((?!0)(?!.*\.$)((1?\d?\d|25[0-5]|2[0-4]\d)(\.|$)){4})"), QRegularExpression::CaseInsensitiveOption);
    return p.match(ip).hasMatch();
}

bool AddCameraDialog::portAccepted(const QString& port) {
    // The digits are tested first, so signs, spaces and empty text are refused, and toInt() gets
    // at most 99999, which can't overflow. The range itself is left to isCameraPort.
    static const QRegularExpression digits = wholeText(QStringLiteral(R"(\d{1,5})"));
    return digits.match(port).hasMatch() && isCameraPort(port.toInt());
}

bool AddCameraDialog::passwordCharactersAccepted(const QString& text) { return cameraPasswordPattern().match(text).hasMatch(); }

AddCameraDialog::AddCameraDialog(AccountClient account, Building& building, std::function<void(bool)> result)
    : BaseDialogStructure({.title = say(texts::cameraAddTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(account),
      auth_(account.auth()),
      buildingId_(building.id),
      result_(std::move(result)) {
    setObjectName(QStringLiteral("addCameraDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.tight, QMargins(m.gap, m.gap, m.gap, m.gap));
    // Without the access right only a notice is built and the field pointers stay null. save()
    // relies on this by testing type_, and users of the accessors must expect null as well.
    if (!building.checkAccess(AccessTypes::Camera)) {
        col->addStretch(1);
        col->addWidget(page::plainLabel(say(texts::cameraManagementUnavailable), content(),
                                        {.align = Qt::AlignCenter, .wrap = true}));
        col->addStretch(1);
        return;
    }
    type_ = new QComboBox(content());
    type_->setObjectName(QStringLiteral("cameraType"));
    type_->setPlaceholderText(say(texts::cameraTypeLabel));
    // The type's id travels as the item's data, and addCamera() reads it back from there; the
    // position in the box says nothing about the id, since null types are skipped.
    if (const User* u = auth_.user())
        for (const auto& ct : u->cameraTypes)
            if (ct) type_->addItem(iconIcon(cameraTypeIcon(*ct), t.textColor, kCameraTypeIcon), ct->name, qlonglong(ct->id));
    // Nothing is chosen in advance: index -1 shows the placeholder, and save() takes it as a
    // missing type.
    type_->setCurrentIndex(-1);
    col->addWidget(type_);
    cameraMessage(col, QStringLiteral("type"), content());
    name_ = cameraField(col, texts::cameraNameLabel, QStringLiteral("cameraName"), content());
    cameraMessage(col, QStringLiteral("name"), content());
    ip_ = cameraField(col, texts::cameraIpLabel, QStringLiteral("cameraIp"), content());
    // An address reads from left to right even when the rest of the dialog is laid out the other
    // way; the port and the password are treated alike.
    ip_->setLayoutDirection(Qt::LeftToRight);
    cameraMessage(col, QStringLiteral("ip"), content());
    port_ = cameraField(col, texts::cameraPortLabel, QStringLiteral("cameraPort"), content());
    port_->setLayoutDirection(Qt::LeftToRight);
    cameraMessage(col, QStringLiteral("port"), content());
    user_ = cameraField(col, texts::cameraUserLabel, QStringLiteral("cameraUser"), content());
    cameraMessage(col, QStringLiteral("user"), content());
    password_ = cameraField(col, texts::cameraPasswordLabel, QStringLiteral("cameraPassword"), content());
    password_->setEchoMode(QLineEdit::Password);
    password_->setLayoutDirection(Qt::LeftToRight);
    // A character the recorders do not take is not typed at all.
    password_->setValidator(new QRegularExpressionValidator(cameraPasswordPattern(), password_));
    cameraMessage(col, QStringLiteral("password"), content());
    col->addStretch(1);
    std::tie(save_, spinner_) = cameraSaveRow(col, texts::cameraSaveDevice, content());
    connect(save_, &QPushButton::clicked, this, &AddCameraDialog::save);
}

// Gives null for a name that has no label, which includes every name when only the notice was
// built.
QLabel* AddCameraDialog::message(const QString& field) const {
    return content()->findChild<QLabel*>(field + QStringLiteral("Message"));
}

void AddCameraDialog::save() {
    // A second press during a call is dropped here, and so is a call on a dialog that holds only
    // the notice, where the fields used below are null.
    if (busy_ || !type_) return;
    const auto check = [this](const QString& field, bool ok, const Tr& text) {
        cameraSay(message(field), ok ? std::nullopt : std::optional<QString>(say(text)));
        return ok;
    };
    bool ok = check(QStringLiteral("type"), type_->currentIndex() >= 0, texts::cameraTypeMissing);
    // check() stands before "&& ok" on purpose: it must run for every field so that each message
    // is shown or cleared. With the order turned round, a missing type would stop the later
    // checks, and their old messages would stay.
    ok = check(QStringLiteral("name"), !name_->text().isEmpty(), texts::cameraNameMissing) && ok;
    ok = check(QStringLiteral("ip"), ipAccepted(ip_->text()), texts::cameraIpWrong) && ok;
    ok = check(QStringLiteral("port"), portAccepted(port_->text()), texts::cameraPortWrong) && ok;
    ok = check(QStringLiteral("user"), !user_->text().isEmpty(), texts::cameraUserMissing) && ok;
    ok = check(QStringLiteral("password"), !password_->text().isEmpty(), texts::cameraPasswordMissing) && ok;
    if (!ok) {
        // The form stays open with its messages, and the caller hears false, so it knows that
        // nothing was sent.
        if (result_) result_(false);
        return;
    }
    addCamera();
}

// Expects a form that save() has accepted, as it reads the fields without testing them again.
void AddCameraDialog::addCamera() {
    busy_ = true;
    save_->hide();
    spinner_->show();
    ApiManager api = account_.request(Urls::addCamera);
    // Ids go as text. The port is sent as it was typed, not as the number that portAccepted() made
    // of it.
    api.parameters = Json{{"camera_type_id", std::to_string(type_->currentData().toLongLong())},
                          {"building_id", std::to_string(buildingId_)},
                          {"name", name_->text().toStdString()},
                          {"ip", ip_->text().toStdString()},
                          {"port", port_->text().toStdString()},
                          {"username", user_->text().toStdString()},
                          {"password", password_->text().toStdString()}};
    // The dialog may be closed before the answer comes, so the callback holds a guarded pointer
    // and its own copies of the building's id and the result function. &auth_ is the address of
    // the Auth object itself, not of a member, and that object must outlive the call.
    QPointer<AddCameraDialog> self(this);
    const std::int64_t id = buildingId_;
    auto result = result_;
    api.connect([self, auth = &auth_, id, result](const QString& reply) {
        const bool taken = takeCameraAnswer(*auth, reply, id, "cameras");
        // With the dialog still open the result hears true in both cases: after closing when the
        // answer was taken, at once when not, the form then staying open for another try. With the
        // dialog gone it hears true only when the answer was taken, since nothing changed
        // otherwise.
        if (self) {
            self->busy_ = false;
            self->spinner_->hide();
            self->save_->show();
            if (taken) self->closeThen([result] { if (result) result(true); });
            else if (result) result(true);
        } else if (result && taken) {
            result(true);
        }
    });
}

// ---- a link ---------------------------------------------------------------------

QSize AddToRegionDialog::dialogSize(QSize w) { return {capped(w.width(), 0.8, 350), capped(w.height(), 0.8, 350)}; }

AddToRegionDialog::AddToRegionDialog(AccountClient account, Building& building, std::shared_ptr<Camera> camera)
    : BaseDialogStructure({.title = say(texts::cameraLinkTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(account),
      auth_(account.auth()),
      buildingId_(building.id),
      camera_(std::move(camera)) {
    setObjectName(QStringLiteral("addToRegionDialog"));
    // The type stays null without a user, a camera or a known type. The dialog then offers the
    // region alone.
    if (const User* u = auth_.user(); u && camera_) type_ = camera_->getCameraType(*u);
    auto* col = page::column(content(), m.tight, QMargins(m.gap, m.gap, m.gap, m.gap));
    region_ = new QComboBox(content());
    region_->setObjectName(QStringLiteral("cameraRegion"));
    region_->setPlaceholderText(say(texts::cameraRegionLabel));
    for (const auto& r : building.regions)
        if (r) region_->addItem(r->name, qlonglong(r->id));
    region_->setCurrentIndex(-1);
    col->addWidget(region_);
    // A parameter without a title gets no field, and the null pointer records that. save() skips
    // such a field, and addCameraToRegion() sends an empty text for it.
    const auto param = [&](const QString& title, const QString& name) -> QLineEdit* {
        if (title.isEmpty()) return nullptr;
        auto* field = new QLineEdit(content());
        field->setObjectName(name);
        ThemeManager::applySimpleInputTextStyle(field, title);
        col->addWidget(field);
        return field;
    };
    if (type_) {
        first_ = param(type_->title_param_1, QStringLiteral("cameraParam1"));
        second_ = param(type_->title_param_2, QStringLiteral("cameraParam2"));
    }
    // This form has one message label for all its fields, unlike the camera form, so save() stops
    // at the first thing missing.
    message_ = cameraMessage(col, QStringLiteral("link"), content());
    col->addStretch(1);
    std::tie(save_, spinner_) = cameraSaveRow(col, texts::cameraSaveLink, content());
    connect(save_, &QPushButton::clicked, this, &AddToRegionDialog::save);
}

void AddToRegionDialog::save() {
    if (busy_) return;
    if (region_->currentIndex() < 0) return cameraSay(message_, say(texts::cameraRegionMissing));
    // Fields are tested in the order they are shown. The message is put together from the
    // parameter's title and a common ending; the title is looked up only when there is a type.
    for (auto [field, title] : {std::pair{first_, type_ ? type_->title_param_1 : QString()},
                                std::pair{second_, type_ ? type_->title_param_2 : QString()}})
        if (field && field->text().isEmpty()) return cameraSay(message_, title + say(texts::cameraParamMissingEnd));
    cameraSay(message_, std::nullopt);
    addCameraToRegion();
}

// Both parameters are sent even when the type has no such field, and a missing camera is sent as
// id 0.
void AddToRegionDialog::addCameraToRegion() {
    busy_ = true;
    save_->hide();
    spinner_->show();
    ApiManager api = account_.request(Urls::addCameraToRegion);
    api.parameters = Json{{"camera_id", std::to_string(camera_ ? camera_->id : 0)},
                          {"region_id", std::to_string(region_->currentData().toLongLong())},
                          {"cam_param_1", first_ ? first_->text().toStdString() : std::string()},
                          {"cam_param_2", second_ ? second_->text().toStdString() : std::string()}};
    QPointer<AddToRegionDialog> self(this);
    const std::int64_t id = buildingId_;
    api.connect([self, auth = &auth_, id](const QString& reply) {
        // The answer is taken before the dialog is looked at: closing the dialog early must not
        // lose the new list of links.
        const bool taken = takeCameraAnswer(*auth, reply, id, "cameraRegions");
        if (!self) return;
        self->busy_ = false;
        self->spinner_->hide();
        self->save_->show();
        // The button is back by now, so the user can read the message and press save again with
        // the values still in place.
        if (!taken) return cameraSay(self->message_, say(texts::cameraSaveFailed));
        // Taken: the dialog says so and closes.
        self->account_.messages().display(say(texts::cameraLinkTitle), say(texts::doneSuccessfully));
        // Nothing is left to do after closing: the page behind rebuilds itself on the dialog's
        // closed signal, which CameraTabMain::openLinkDialog listens to.
        self->closeThen([] {});
    });
}

}  // namespace mahal
