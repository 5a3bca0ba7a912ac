/*
 * Prepares a package's default database and sends it to the package's board through a temporary
 * device. The steps run in a chain: the server is asked for item types, the database and the
 * device are built with them, the device joins the user's extraDevices and is logged in to, and
 * the login leads to the upload. Three rows show preparing, connecting and sending, drawn from
 * prepared_, the device's connection and sent_. A timer repeats the login until the board is
 * connected or has its database, and dropBoard() takes the device off the user's list when the
 * upload is done or the dialog ends.
 */
#include "ui/settings/package_database_uploader_dialog.h"

#include "comm/ftp/ftp.h"
#include "core/l10n/texts_boarddevices.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "model/board_db/package_db.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using theme_metrics::m;

QString uploaderText(const Tr& t) { return AppLocalizations::current().text(t); }
}  // namespace

QSize PackageDatabaseUploaderDialog::dialogSize(QSize) { return {400, 600}; }

// Empty means the step has not begun, false that it is running, true that it is finished.
QString PackageDatabaseUploaderDialog::markOf(std::optional<bool> state) {
    if (!state) return QStringLiteral("none");
    return *state ? QStringLiteral("done") : QStringLiteral("busy");
}

PackageDatabaseUploaderDialog::PackageDatabaseUploaderDialog(ShellContext& ctx, Json device,
                                                             std::vector<Json> subDevices)
    : BaseDialogStructure({.title = uploaderText(texts::uploaderTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      auth_(*ctx.engine.auth), services_(*ctx.engine.services), transfers_(*ctx.engine.transfers),
      messages_(*ctx.engine.messages), device_(std::move(device)), subDevices_(std::move(subDevices)) {
    setObjectName(QStringLiteral("packageUploaderDialog"));
    rows_ = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    rows_->addStretch(1);

    // What the connection logic reports about the temporary board.
    auto& auth = services_.authenticationManagement;
    connect(&auth, &AuthenticationManagement::boardLoggedIn, this, [this](const QString& uid) {
        // The signal may tell of another board's login, so a uid other than the temporary board's
        // is passed over.
        if (!isOpen() || !package_.board || uid != package_.board->uid) return;
        // The login is told before its reply has been applied to the board.
        QTimer::singleShot(0, this, &PackageDatabaseUploaderDialog::boardLoggedIn);
    });
    connect(&auth, &AuthenticationManagement::databaseUploaded, this, [this](const QString& uid) {
        if (!isOpen() || !package_.board || uid != package_.board->uid) return;
        sent_ = true;
        rebuild();
        dropBoard();
    });
    connect(this, &DialogOverlay::closed, this, [this] {
        timer_->stop();
        dropBoard();
    });

    getDefaultItems();
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &PackageDatabaseUploaderDialog::tick);
    timer_->start();
}

void PackageDatabaseUploaderDialog::boardLoggedIn() {
    // Tested again because this runs from the event loop, by when the dialog may have closed.
    if (!isOpen() || !package_.board) return;
    rebuild();
    // A new board may report the very database version its record holds,
    // which the version check takes as nothing to do; the package still
    // needs its default database.
    KnxDevice& board = *package_.board;
    // A further login while the file is on its way, or after it has arrived, must not ask for a
    // second upload.
    if (!board.dbUploaded && !transfers_.hasTransfer(QString::fromLatin1(kBoardDefaultDbPath), board))
        services_.authenticationManagement.updateDevice(board);
}

// Runs before the members are destroyed, so the user's list and the transfers let go of the board
// while package_ still has it.
PackageDatabaseUploaderDialog::~PackageDatabaseUploaderDialog() { dropBoard(); }

std::optional<bool> PackageDatabaseUploaderDialog::connected() const {
    if (!package_.board) return std::nullopt;
    return package_.board->networkConnected();
}

// The dbUploaded test keeps a board that has its database, and has since disconnected, from being
// logged in to again.
void PackageDatabaseUploaderDialog::tick() {
    if (!package_.board) return;
    sent_ = package_.board->dbUploaded;
    // Nothing else logs in to a board outside the user's buildings; the
    // login paces itself.
    if (!package_.board->networkConnected() && !package_.board->dbUploaded) package_.board->sendLogin();
}

// The transfers are walked over in a copy, as fail() may change the list during the loop.
// package_.board stays set, so the rows can still read its state, and a second call finds nothing
// more to take off the user's list.
void PackageDatabaseUploaderDialog::dropBoard() {
    KnxDevice* board = package_.board;
    if (!board) return;
    if (User* u = auth_.user()) std::erase(u->extraDevices, board);
    // A transfer still running to the board ends here, before the board does.
    for (const FtpDataPtr& r : std::vector<FtpDataPtr>(transfers_.items()))
        if (r && r->device == board) transfers_.fail(*r, kFtpCancelled, true);
    board->timerDisconnectStop();
}

void PackageDatabaseUploaderDialog::getDefaultItems() {
    // An explicit false marks the first row busy; prepared_ turns true once the device is built.
    prepared_ = false;
    rebuild();
    std::vector<std::int64_t> ids;
    try {
        ids = package_db::versionDefaultIds(device_, subDevices_);
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "package database not prepared:" << e.what();
        return;
    }
    Json list = Json::array();
    for (std::int64_t id : ids) list.push_back(id);
    ApiManager api(auth_, messages_, Urls::getVersionDefaultItemTypes);
    api.parameters = Json{{"versionDefaultIds", std::move(list)}};
    QPointer<PackageDatabaseUploaderDialog> self(this);
    api.connect({.body = true}, [self](const QString& reply) {
        if (!self || !self->isOpen()) return;
        const auto j = parseJson(reply);
        const auto types = j && j->is_object() ? j->find("versionDefaultItemType") : Json::const_iterator();
        // The order of the tests matters: types points into the answer only when that is an
        // object, so the comparison with end() comes after that test.
        if (!j || !j->is_object() || types == j->end() || !types->is_array()) {
            qCInfo(lcUiDialogs) << "package database not prepared: no default item types in the answer";
            return;
        }
        self->defaultItemTypes_.clear();
        // Entries that are not objects are skipped: of an object, a number and an object, two are
        // kept.
        for (const Json& e : *types)
            if (e.is_object()) self->defaultItemTypes_.push_back(e);
        self->generateBoardDB();
    });
}

// Builds the database, then its bytes, then the temporary device, as each needs the one before.
void PackageDatabaseUploaderDialog::generateBoardDB() {
    const User* user = auth_.user();
    if (!user) return;
    try {
        const BoardDb db = package_db::build(device_, subDevices_, defaultItemTypes_, *user);
        bytes_ = package_db::bytes(db);
        package_ = package_db::makeBoard(device_, bytes_, &auth_.session());
        // Listed before the login is sent, so that the board is already among the user's devices
        // when it answers.
        auth_.user()->extraDevices.push_back(package_.board);
        prepared_ = true;
        package_.board->sendLogin();
    } catch (const package_db::TooManyItems& e) {
        qCInfo(lcUiDialogs) << "package database not built:" << e.what();
        // Too many items is the failure the user is told about; the others go to the log alone.
        messages_.show(QString(), uploaderText(texts::uploaderTooManyItems));
        // An emptied package_ has no board, so connected() gives empty and tick() does nothing.
        package_ = {};
        bytes_.clear();
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "package database not built:" << e.what();
        package_ = {};
        bytes_.clear();
    }
    rebuild();
}

QWidget* PackageDatabaseUploaderDialog::section(std::optional<bool> state, const QString& text, const QString& name) {
    const ThemeManager& t = theme();
    auto* row = new QWidget(content());
    row->setObjectName(name);
    row->setProperty("mark", markOf(state));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(m.gap);
    QWidget* mark = nullptr;
    if (state && *state) {
        auto* done = page::plainLabel(QString(), row);
        done->setPixmap(lineIcon(LineIcon::check, t.statusLocal, m.smallIcon + 4).pixmap(m.smallIcon + 4));
        mark = done;
    } else if (state) {
        mark = new BusyIndicator(m.busyInline, t.busyColor, row);
    } else {
        mark = new QWidget(row);
    }
    mark->setObjectName(QStringLiteral("rowMark"));
    mark->setFixedSize(m.smallIcon + 4, m.smallIcon + 4);
    h->addWidget(mark);
    auto* label = page::plainLabel(text, row, {.color = t.textColor});
    label->setObjectName(QStringLiteral("rowText"));
    h->addWidget(label, 1);
    return row;
}

void PackageDatabaseUploaderDialog::rebuild() {
    if (!rows_) return;
    // Stops at one item, the stretch that the constructor put last. takeAt() hands over the layout
    // item alone, so the widget and the item are each deleted here.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        delete it->widget();
        delete it;
    }
    const ThemeManager& t = theme();
    int at = 0;
    // The places run from 0 to 3: three rows, then the hint, with the stretch pushed to the end.
    rows_->insertWidget(at++, section(prepared_, uploaderText(texts::uploaderPreparing), QStringLiteral("preparedRow")));
    rows_->insertWidget(at++, section(connected(), uploaderText(texts::uploaderConnecting), QStringLiteral("connectedRow")));
    rows_->insertWidget(at++, section(sent_, uploaderText(texts::uploaderSending), QStringLiteral("sentRow")));
    auto* hint = page::plainLabel(uploaderText(texts::uploaderHint), content(),
                                  {.color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
    hint->setObjectName(QStringLiteral("uploaderHint"));
    rows_->insertWidget(at++, hint);
}

}  // namespace mahal
