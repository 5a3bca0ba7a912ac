/*
 * Turns each Bluetooth request that the service manager signals into a dialog, and the user's
 * choice into a response to the board that asked. showBluetoothRequests() listens for the signal
 * and hands the dialog the request together with its done callback. The dialog reads the request
 * while it is being constructed and afterwards holds just the port and the ids, so answer() has to
 * find the board again through the session. Closing and destruction both lead to finish(), which
 * gives up the callback as it runs it.
 */
#include "ui/dialogs/bluetooth_request_dialog.h"

#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_pads.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/audio/bluetooth_commands.h"
#include "services/service_manager.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;

// A key that is missing or holds another type gives the fallback: with a fallback of 0, a port of
// "7" or 7.5 reads as 0.
std::int64_t integerOr(const Json& j, const char* key, std::int64_t fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

QString textOr(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

QSize BluetoothRequestDialog::dialogSize(QSize) { return {350, 300}; }

// Stops at the first character that is not a decimal digit instead of skipping it, so "12a34"
// gives "12", and "1234567" gives "123456". Filtering a filtered text changes nothing, which the
// textChanged handler relies on to come to an end.
QString BluetoothRequestDialog::filterCode(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c.category() != QChar::Number_DecimalDigit || digits.size() == kCodeDigits) break;
        digits.append(QChar(u'0' + c.digitValue()));
    }
    return digits;
}

QString BluetoothRequestDialog::message(const QString& name, const QString& player) {
    // The name is followed by a space: joined directly it runs into the next
    // word ("Saraبه").
    return QString::fromUtf8(texts::bluetoothMessageStart) + name + u' ' + QString::fromUtf8(texts::bluetoothMessageTo) +
           player + QString::fromUtf8(texts::bluetoothMessageEnd);
}

// The building and the board are kept as ids because either may be gone by the time the user
// answers; the session is kept by reference and must outlive the dialog. A request that is not a
// JSON object is treated as an empty one, which gives port 0, item 0 and no name.
BluetoothRequestDialog::BluetoothRequestDialog(const Session& session, const Building& building,
                                               std::function<void()> done, const Json& request, const KnxDevice& board)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::bluetoothAccessTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      session_(session), done_(std::move(done)), buildingId_(building.id), boardId_(board.id),
      port_(request.is_object() ? integerOr(request, "port", 0) : 0) {
    setObjectName(QStringLiteral("bluetoothRequestDialog"));
    const ThemeManager& t = theme();
    const AppLocalizations& loc = AppLocalizations::current();
    const Json& r = request.is_object() ? request : Json::object();
    const std::int64_t playerId = integerOr(r, "id", 0);
    QString player;
    if (const Item* item = building.findItem(playerId))
        player = item->title();
    else {
        qCInfo(lcUiDialogs) << "Bluetooth request names item" << playerId << "that the building does not have";
        player = QString::number(playerId);
    }

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    message_ = page::plainLabel(message(textOr(r, "name"), player), content(),
                                {.align = Qt::AlignCenter, .wrap = true, .margins = QMargins(0, m.gap, 0, m.gap)});
    message_->setObjectName(QStringLiteral("message"));
    col->addWidget(message_);
    code_ = page::lineEdit(t, content());
    code_->setObjectName(QStringLiteral("code"));
    code_->setAlignment(Qt::AlignCenter);
    // This is a hint to on-screen keyboards and blocks nothing itself; a paste can still bring
    // other characters, which the textChanged handler removes.
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setPlaceholderText(loc.text(texts::bluetoothAccessCode));
    col->addWidget(page::labelled(t, loc.text(texts::bluetoothAccessCode), code_, content()), 0, Qt::AlignHCenter);
    col->addStretch(1);

    auto* row = new QHBoxLayout();
    grant_ = new QPushButton(loc.text(texts::dialogOk), content());
    grant_->setObjectName(QStringLiteral("grant"));
    t.applyButton(grant_, t.simpleButtonStyle);
    refuse_ = new QPushButton(loc.text(texts::dialogCancel), content());
    refuse_->setObjectName(QStringLiteral("refuse"));
    t.applyButton(refuse_, t.accentButtonStyle);
    row->addWidget(grant_);
    row->addStretch(1);
    row->addWidget(refuse_);
    col->addLayout(row);

    grant_->setEnabled(false);
    // textChanged, unlike textEdited, also fires for setText(), so the nested call is the one that
    // sets the button. Typing "12a" leads to setText("12"), and that second pass finds nothing to
    // cut and enables Ok.
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = filterCode(text);
        if (kept != text) {
            code_->setText(kept);  // comes back here once with the kept text
            return;
        }
        grant_->setEnabled(!kept.isEmpty());
    });
    connect(code_, &QLineEdit::returnPressed, this, [this] {
        if (grant_->isEnabled()) answer(true);
    });
    connect(grant_, &QPushButton::clicked, this, [this] { answer(true); });
    connect(refuse_, &QPushButton::clicked, this, [this] { answer(false); });
    connect(this, &DialogOverlay::closed, this, &BluetoothRequestDialog::finish);
}

// Covers a dialog destroyed without closed having been emitted; after a normal close done_ is
// already empty and nothing runs.
BluetoothRequestDialog::~BluetoothRequestDialog() { finish(); }

QWidget* BluetoothRequestDialog::initialFocus() const { return code_; }

// done_ is emptied before the callback runs, so a second call, even one made from inside the
// callback, finds nothing to run.
void BluetoothRequestDialog::finish() {
    if (auto done = std::exchange(done_, nullptr)) done();
}

void BluetoothRequestDialog::answer(bool accept) {
    if (!isOpen()) return;
    const QString code = filterCode(code_->text());
    if (accept && code.isEmpty()) return;
    // The user, the building or the board may have gone since the request came. A null at any step
    // leaves board null, and the dialog then closes with a warning in the log instead of an
    // answer.
    User* user = session_.user();
    Building* building = user ? user->findBuilding(buildingId_) : nullptr;
    KnxDevice* board = building ? building->findDevice(boardId_) : nullptr;
    if (board) {
        const COMM_AUDIO_BT_KEY_RESPONSE response =
            accept ? COMM_AUDIO_BT_KEY_RESPONSE::grant(code.toLongLong(), port_) : COMM_AUDIO_BT_KEY_RESPONSE::refuse(port_);
        CommandSender::dispatch(*board, response);
    } else {
        qCWarning(lcUiDialogs) << "Bluetooth answer not sent: board" << boardId_ << "is no longer in the building";
    }
    closeThen(nullptr);  // done runs as the dialog closes
}

void showBluetoothRequests(QWidget* window, ServiceManager& services, const Session& session) {
    QObject::connect(
        &services, &ServiceManager::bluetoothRequested, window,
        [window, &session](Building* building, KnxDevice* board, const std::optional<Json>& body,
                 const std::function<void()>& done) {
            DialogStack* stack = DialogStack::application();
            // Returns without running done, because the request is left to the window that the
            // stack belongs to. With no stack this test does not apply, and the request is ended
            // further down.
            if (stack && stack->window() != window) return;  // another window's business
            if (!building || !board || !body) {
                qCInfo(lcUiDialogs) << "Bluetooth request without a readable body dropped";
                if (done) done();
                return;
            }
            // Once a dialog is open, running done is its duty; if none opens, the duty stays with
            // this handler.
            if (!stack || !openDialog<BluetoothRequestDialog>(window, session, *building, done, *body, *board)) {
                if (done) done();
            }
        });
}

}  // namespace mahal
