/*
 * A fixture base that starts the account-server peer, logs in a user and opens the window, all in
 * enter(), and undoes it in leave(). Neither is called from a SetUp or TearDown here, so a derived
 * test calls enter() before the helpers that use host or server, and leave() at the end. Clicks
 * settle the event loop before they return, the snackbar's texts collect in messages, and what a
 * tester dialog hands back lands in result.
 */
#pragma once
// What the brand database's screen tests share: the account-server peer
// (its brand database), a user of a role logged in with the peer's token, the
// building's infrared transmitter 61, a window, the snackbar's texts, and
// the test codes the transmitter sent.
#include "core/l10n/texts_ir_brands.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "peers/account_server.h"
#include "services/ir_brand_database.h"
#include "services/auth.h"
#include "services/building_store_services.h"
#include "services/http_client.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/ir_ac_brand_editor.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"
#include "ui/items/universal_remote/remote_add_dialogs.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/items/universal_remote/ur_remote_edit_dialog.h"
#include "ui/widgets/fit_text.h"
#include "support/wait.h"
#include "support/world.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {

// What the brand dialogs' tests share: the peer, a user of a role, a window.
class IRBrandWorld : public FamilyWorld {
public:
    void enter(const char* role, QSize window = {1024, 700}) {
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        // Set before the token is sealed with this mobile further down.
        server->account.mobile = "09123456789";
        ASSERT_TRUE(server->start());
        HttpClient::manager().clearConnectionCache();
        test::useAccountServer(settings, *server);
        // The item's type 24 refers to the record given first, and ir() looks the transmitter up
        // by the same id 61.
        Json record = familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                                 Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11, "name": "Hall IR"}])"));
        record["role"] = role;
        logIn(record);
        user().role = QString::fromLatin1(role);
        user().token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        mahal::test::engine().auth().mobile = user().mobile;
        Session& session = mahal::test::engine().session();
        mahal::test::engine().auth().ensureServices();
        // Taken after ensureServices, so it holds the store server that stands once the services
        // exist; leave() puts it back in case a test replaced it.
        previous = session.roads().stores;
        host = std::make_unique<DialogHost>(window, Language::En);
        // The sink captures this, so leave() must remove it before the fixture goes. Only the text
        // is kept, not the title.
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& text) {
            messages.push_back(text);
            return true;
        });
        // Drops what was recorded during the setup, so a test counts only its own packets.
        sender.sent.clear();
    }
    void leave() {
        // The window goes first, while the user and the items its dialogs refer to are still
        // logged in.
        host.reset();
        mahal::test::engine().messages().setSnackbarSink({});
        mahal::test::engine().session().roads().stores = previous;
        logOut();
        if (server) server->stop();
    }
    template <class D>
    D* top() const {
        // Settling first lets a dialog that is just opening or closing reach its final place. The
        // result is null when the top dialog is of another type.
        DialogHost::settle();
        return qobject_cast<D*>(host->stack().top());
    }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        // A disabled widget would ignore the click, and the test would fail later at a less
        // telling place.
        ASSERT_TRUE(w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        DialogHost::settle();
    }
    static void rightClick(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(w->width() / 2, w->height() / 2));
        DialogHost::settle();
    }
    // The qualified name is needed: inside the class, a plain waitFor would find this method and
    // call itself.
    static bool waitFor(const std::function<bool()>& done) { return mahal::test::waitFor(done); }
    // Types text into the top name dialog and confirms it with the keyboard.
    void answerName(const QString& text) {
        auto* name = top<RenameDialog>();
        ASSERT_NE(name, nullptr);
        // The old name is cleared before typing, so an empty text really leaves the field empty.
        name->nameController()->selectAll();
        QTest::keyClick(name->nameController(), Qt::Key_Backspace);
        QTest::keyClicks(name->nameController(), text);
        click(name->confirmButton());
    }
    UniversalRemote* ir() { return item<UniversalRemote>(61).get(); }
    // Gives a copy, or a null Json when the peer has no brand of that id.
    Json brand(std::int64_t id) {
        for (const auto& b : server->irBrands)
            if (b["id"] == id) return b;
        return Json();
    }
    IRBrandTesterDialog* openTester(std::int64_t brandId) {
        auto* t = host->open<IRBrandTesterDialog>(host->app->context(), brand(brandId), *ir(),
                                                  [this](const Json& b, const Json& f, bool ac) {
                                                      result = {b, f, ac};
                                                  });
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The dialog is therefore returned even if loading did not end.
        EXPECT_TRUE(waitFor([&] { return !t->loading(); }));
        DialogHost::settle();
        return t;
    }
    // The raw test codes the transmitter sent (com 3 without a key).
    std::vector<Json> testCodes() const {
        std::vector<Json> out;
        // A packet without com counts as 0 and is skipped; one with com 3 and a keyId is a key
        // press and is skipped as well.
        for (const auto& t : sent())
            if (t.packet.value("com", 0) == 3 && !t.packet.contains("keyId")) out.push_back(t.packet["data"]);
        return out;
    }

    QTemporaryDir certDir;
    SettingsGuard settings;
    std::unique_ptr<AccountServer> server;
    BuildingStoreServer* previous = nullptr;
    std::unique_ptr<DialogHost> host;
    std::vector<QString> messages;
    struct Result {
        Json buttons, frame;
        bool ac = false;
    };
    // Empty until the tester calls back, which tells "no answer" from an answer with empty values.
    std::optional<Result> result;
};

}  // namespace mahal::test
