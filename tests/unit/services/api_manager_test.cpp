// The account-server request client against the HTTPS peer on loopback.
#include "account_fixture.h"

#include "core/json.h"
#include "core/cipher.h"
#include "support/log_capture.h"

#include <QDir>
#include <QUrl>

using namespace mahal;
using namespace mahal::test;

namespace {

// The fixture gives each test its own running peer, a reset login state and empty message and
// route lists, so the request counts below start from zero.
class ApiManagerTest : public AccountFixture {};

// Title of the messages that connect() raises for 403 and 422; uploadFile() uses another one.
const QString kErrorTitle = QStringLiteral("خطا");

TEST_F(ApiManagerTest, RequestsWithoutTokenCarryNoHeadersOfTheirOwn) {
    // Without the token the JSON headers are left off too, not just Authorization.
    ApiManager api = accountRequest(Urls::checkPhone, false);
    api.parameters = Json{{"mobile", server->account.mobile}, {"addNewUser", "true"}};
    const auto reply = connect(api);
    // The fixture's connect() gives nullopt when no completion came in time, and a failed request
    // gives an empty text. This line therefore checks only that the request finished.
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->isEmpty());
    const auto recs = server->requestsTo("/api/newCheckPhone");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].method, "POST");
    EXPECT_FALSE(recs[0].header("Authorization"));
    EXPECT_FALSE(recs[0].header("Accept"));
    EXPECT_FALSE(recs[0].header("Content-Type"));
    EXPECT_FALSE(recs[0].header("Access-Control-Allow-Origin"));
    // The parameters of this POST travel in the query, in the order they were inserted, and the
    // body stays empty.
    EXPECT_EQ(recs[0].rawQuery, "mobile=" + server->account.mobile + "&addNewUser=true");
    EXPECT_TRUE(recs[0].body.empty());
}

TEST_F(ApiManagerTest, AuthorisedRequestsSendJsonHeadersAndThePlainBearerToken) {
    logInDirectly();
    ApiManager api = accountRequest(Urls::getStatus);
    const auto reply = connect(api);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->isEmpty());
    const auto recs = server->requestsTo("/api/getStatus");
    ASSERT_EQ(recs.size(), 1u);
    // logInDirectly() stores the token in sealed form, so finding the account's plain token here
    // shows that the client opened it before sending.
    EXPECT_EQ(recs[0].header("Authorization").value_or(""), "Bearer " + server->account.token);
    EXPECT_EQ(recs[0].header("Content-Type").value_or(""), "application/json");
    EXPECT_EQ(recs[0].header("Accept").value_or(""), "application/json");
    EXPECT_EQ(recs[0].header("Access-Control-Allow-Origin").value_or(""), "*");
}

TEST_F(ApiManagerTest, JsonBodyReplacesTheQuery) {
    logInDirectly();
    ApiManager api = accountRequest(Urls::guestAdminConfirmation);
    api.parameters = Json{{"building_id", 11}, {"id", "u-1"}, {"name", "مهمان"}};
    // The first option sends the parameters as a JSON body and the second is the URL parameter,
    // unused here. Numbers stay numbers in the body, so building_id is 11 without quotes.
    ASSERT_TRUE(connect(api, {true, {}}));
    const auto recs = server->requestsTo("/api/building/guest/adminConfirmation");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].rawQuery, "");
    EXPECT_EQ(recs[0].body, R"({"building_id":11,"id":"u-1","name":"مهمان"})");
}

TEST_F(ApiManagerTest, QueryValuesArriveByteExact) {
    logInDirectly();
    // The values hold characters that have a meaning of their own in a query, and one key does as
    // well. An unencoded "&" would split a pair and change the count checked below.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"amp", "a&b"},      {"plus", "1+1 = 2"}, {"hash", "#top"},     {"pct", "100%"},
        {"fa", "سلام دنیا"}, {"mix", "x=y&z+#%"}, {"k&=+", "key chars"}, {"empty", ""},
    };
    ApiManager api = accountRequest(Urls::getHelpList);
    // parameters is an optional, so it needs an object before the loop can index into it.
    api.parameters = Json::object();
    for (const auto& [k, v] : values) (*api.parameters)[k] = v;
    ASSERT_TRUE(connect(api));
    const auto recs = server->requestsTo("/api/Helps/tagSearch");
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_EQ(recs[0].query.size(), values.size()) << recs[0].rawQuery;
    for (const auto& [k, v] : values) EXPECT_EQ(recs[0].queryValue(k).value_or("<absent>"), v) << k;
    // Nothing outside the unreserved set travels unencoded.
    for (char c : std::string("+# ")) EXPECT_EQ(recs[0].rawQuery.find(c), std::string::npos) << c;
    // A space must become %20 and not "+", so "1+1 = 2" arrives as 1%2B1%20%3D%202.
    EXPECT_NE(recs[0].rawQuery.find("plus=1%2B1%20%3D%202"), std::string::npos) << recs[0].rawQuery;
    EXPECT_NE(recs[0].rawQuery.find("pct=100%25"), std::string::npos) << recs[0].rawQuery;
    EXPECT_NE(recs[0].rawQuery.find("k%26%3D%2B=key%20chars"), std::string::npos) << recs[0].rawQuery;
}

TEST_F(ApiManagerTest, UrlParameterIsOnePathSegment) {
    logInDirectly();
    struct Case {
        Urls url;
        QString param;
        std::string path;
    };
    // The slash and question mark of "a/b c?d" become %2F and %3F, so they neither open a new
    // segment nor start a query. In "..%" the dots stay and only the percent sign is encoded.
    const Case cases[] = {
        {Urls::getConversation, QStringLiteral("12"), "/api/tickets/getConversation/12"},
        {Urls::getConversation, QStringLiteral("a/b c?d"), "/api/tickets/getConversation/a%2Fb%20c%3Fd"},
        {Urls::getSharedItemDevices, QStringLiteral("..%"), "/api/building/items/shareItems/getSharedItemDevices/..%25"},
    };
    for (const auto& c : cases) {
        ApiManager api = accountRequest(c.url);
        ASSERT_TRUE(connect(api, {false, c.param}));
        // The peer's list grows over the loop. connect() has already waited for the reply, so the
        // last entry belongs to this case.
        const auto all = server->requests();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back().path, c.path);
    }
    // A path stored without its leading slash still gets one.
    ApiManager api = accountRequest(Urls::ticketDownload);
    // Only the URL is built here; nothing is sent.
    EXPECT_EQ(api.requestUrl(urls::path(Urls::ticketDownload), {}, false).path(),
              QStringLiteral("/api/tickets/download"));
}

TEST_F(ApiManagerTest, StatusesGiveTheirResultsAndMessages) {
    logInDirectly();
    struct Case {
        int status;
        std::string body;
        std::string contentType;
        QString result;
        std::optional<QString> message;  // shown under kErrorTitle
    };
    // A 200 with a body gives that body, while an empty one falls back to the reason phrase. The
    // redirect is not followed and gives the empty text, and 404 and 500 fail without a message.
    // For 403 and 422 the nested errors are flattened to one per line, so name [a, b] and mobile
    // [c] become "a\nb\nc\n". Where errors is no list or object, or the body is not JSON, the
    // message is the status number.
    const Case cases[] = {
        {200, "{\"a\":1}", "application/json", QStringLiteral("{\"a\":1}"), std::nullopt},
        {200, "", "", QStringLiteral("OK"), std::nullopt},
        {204, "", "", QStringLiteral("No Content"), std::nullopt},
        {302, "", "", QString(), std::nullopt},
        {404, "{\"message\":\"x\"}", "application/json", QString(), std::nullopt},
        {500, "oops", "text/plain", QString(), std::nullopt},
        {422, R"({"errors":{"name":["a","b"],"mobile":["c"]}})", "application/json", QString(),
         QStringLiteral("a\nb\nc\n")},
        {403, R"({"errors":[["x"],["y","z"]]})", "application/json", QString(), QStringLiteral("x\ny\nz\n")},
        {422, R"({"errors":"bad"})", "application/json", QString(), QStringLiteral("خطای 422")},
        {422, R"({"message":"no errors"})", "application/json", QString(), QStringLiteral("خطای 422")},
        {403, "<html>Forbidden</html>", "text/html", QString(), QStringLiteral("خطای 403")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server->setReply("/api/getStatus", c.status, c.body, c.contentType);
        // The list collects over the whole test, so it has to be emptied or the size check would
        // count earlier cases.
        messages.clear();
        ApiManager api = accountRequest(Urls::getStatus);
        const auto reply = connect(api);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply, c.result);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, kErrorTitle);
            EXPECT_EQ(messages[0].text, *c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    ASSERT_TRUE(test::engine().auth().user());  // none of these logged out
}

TEST_F(ApiManagerTest, MaintenanceReplyShowsTheMaintenanceTexts) {
    logInDirectly();
    server->setReply("/api/getStatus", 503, "down", "text/plain");
    ApiManager api = accountRequest(Urls::getStatus);
    // A timeout would turn into "x" here, so comparing with the empty text proves both that the
    // request completed and that it failed. Later tests use the same form.
    EXPECT_EQ(connect(api).value_or("x"), QString());
    EXPECT_TRUE(shown(QStringLiteral("سرور در حال بروز رسانی است"),
                      QStringLiteral("لطفا پس از دقایقی دوباره امتحان کنید ...")));
}

TEST_F(ApiManagerTest, UnauthorisedFromTheMainServerLogsOutOnlyWhenTheTokenWent) {
    logInDirectly();
    // The login is written to the store first, so that the checks below can tell a kept entry from
    // a removed one.
    ASSERT_TRUE(test::engine().auth().save());
    server->setReply("/api/tickets/index", 401, "{}");
    // This request goes to the crm host, whose 401 must leave both the user and the stored login
    // alone.
    ApiManager crm = accountRequest(Urls::tickets);
    EXPECT_EQ(connect(crm).value_or("x"), QString());
    EXPECT_TRUE(test::engine().auth().user());
    EXPECT_TRUE(test::engine().store().containsKey(store_keys::kUser));

    // A request that went without the token learns nothing of it from a 401.
    server->setReply("/api/checkVersion", 401, "{}");
    ApiManager anonymous = accountRequest(Urls::checkVersion, false);
    EXPECT_EQ(connect(anonymous).value_or("x"), QString());
    EXPECT_TRUE(test::engine().auth().user());
    EXPECT_TRUE(test::engine().store().containsKey(store_keys::kUser));

    // The case that does log out comes last, since the two before it need the user still present.
    server->setReply("/api/getStatus", 401, "{}");
    ApiManager main = accountRequest(Urls::getStatus);
    EXPECT_EQ(connect(main).value_or("x"), QString());
    EXPECT_FALSE(test::engine().auth().user());
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kUser));
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kMobile));
    // Navigation is posted rather than done at once, so the event loop has to turn before the
    // routes are read. The single "/" also shows that the earlier 401 replies led nowhere.
    settle();
    EXPECT_EQ(routes, QStringList{QStringLiteral("/")});
}

TEST_F(ApiManagerTest, BrokenTransportsGiveTheEmptyText) {
    logInDirectly();
    // Installed before the first failure, so that the checks at the end cover all three requests.
    LogCapture log;
    // A reply cut off in the middle of its body.
    server->setTruncated("/api/getStatus");
    ApiManager cut = accountRequest(Urls::getStatus);
    EXPECT_EQ(connect(cut).value_or("x"), QString());

    // A certificate nobody trusts: verification stays on.
    settings.unset("account.extraCaFile");
    // With the extra CA setting removed, the peer's certificate has no trusted issuer, and the
    // handshake must fail although the server is running.
    ApiManager untrusted = accountRequest(Urls::getStatus);
    EXPECT_EQ(connect(untrusted).value_or("x"), QString());
    // Trust is put back so that the next request can fail only because the server is stopped, not
    // because of the certificate.
    settings.set("account.extraCaFile", server->caFile().toStdString());

    // Nobody listening.
    server->stop();
    ApiManager down = accountRequest(Urls::getStatus);
    EXPECT_EQ(connect(down).value_or("x"), QString());
    // The log names the endpoint by its Urls entry, which is enough to find the failing request
    // without the host.
    EXPECT_TRUE(log.contains(QStringLiteral("Urls.getStatus")));
    EXPECT_FALSE(log.contains(QStringLiteral("127.0.0.1")));  // no address in the log
}

TEST_F(ApiManagerTest, TouchPanelRequestsAreWrappedAndEnciphered) {
    auto& auth = test::engine().auth();
    auth.setTouchPanel(true);
    auth.tpRegistration().uid = QStringLiteral("QZ-TPA01SERIAL0000000022");
    auth.tpRegistration().pk = QStringLiteral("Pk0123456789abcd");
    // The peer is given the same two values as the registration, before any request goes out, so
    // that the wrapped requests match what it knows.
    server->panelUid = "QZ-TPA01SERIAL0000000022";
    server->panelPk = "Pk0123456789abcd";

    ApiManager status = accountRequest(Urls::getStatus);
    ASSERT_TRUE(connect(status));
    ApiManager withParams = accountRequest(Urls::getUsers);
    withParams.parameters = Json{{"building_id", "11"}, {"q", "a+b"}};
    ASSERT_TRUE(connect(withParams));

    const auto recs = server->requestsTo("/api/deviceRequests");
    ASSERT_EQ(recs.size(), 2u);
    for (const auto& r : recs) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.rawQuery, "");
        EXPECT_FALSE(r.header("Authorization"));
        const auto outer = Json::parse(r.body);
        EXPECT_EQ(outer["uid"], "QZ-TPA01SERIAL0000000022");
        // Reads the first two keys in order, so uid must come before data in the outer object.
        EXPECT_EQ(std::vector<std::string>({"uid", "data"}),
                  (std::vector<std::string>{outer.begin().key(), std::next(outer.begin()).key()}));
    }
    // A request without parameters still carries a parameters object, with the fixed filler shown
    // here. The url inside has no leading slash.
    EXPECT_EQ(recs[0].innerJson,
              R"({"url":"api/getStatus","uid":"QZ-TPA01SERIAL0000000022","command":100,"parameters":{"hi":"hello"}})");
    // Inside the wrapped JSON the values are plain strings, so "a+b" is not percent-encoded as it
    // would be in a query.
    EXPECT_EQ(recs[1].innerJson,
              R"({"url":"api/building/getUsers","uid":"QZ-TPA01SERIAL0000000022","command":100,)"
              R"("parameters":{"building_id":"11","q":"a+b"}})");

    // The crm server is never wrapped.
    ApiManager crm = accountRequest(Urls::tickets);
    // The result does not matter here: only the arrival at the endpoint's own path does.
    connect(crm);
    EXPECT_EQ(server->requestsTo("/api/tickets/index").size(), 1u);
}

TEST_F(ApiManagerTest, PickedFilesGoAsNumberedParts) {
    logInDirectly();
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png")), b = dir.filePath(QStringLiteral("b.txt"));
    // The explicit length of 6 keeps the zero byte and the byte after it, which a plain C string
    // would drop.
    for (const auto& [path, text] : {std::pair{a, QByteArray("\x89PNG\0\1", 6)}, std::pair{b, QByteArray("bee")}}) {
        // The file object ends with each turn of the loop, which closes it and writes its data out
        // before the request reads the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ApiManager api = accountRequest(Urls::ticketAnswer);
    api.fileField = QStringLiteral("files");
    // Each entry pairs the local path with the name sent to the server. The list position becomes
    // the part number, so the first file arrives as files[0].
    api.files = {{a, QStringLiteral("first.png")}, {b, QStringLiteral("دوم.txt")}};
    api.parameters = Json{{"ticket_id", "5"}};
    ASSERT_TRUE(connect(api));
    const auto recs = server->requestsTo("/api/tickets/answer");
    ASSERT_EQ(recs.size(), 1u);
    // With files attached, the parameters stay in the query and do not become parts, unlike in
    // uploadFile().
    EXPECT_EQ(recs[0].rawQuery, "ticket_id=5");
    ASSERT_EQ(recs[0].parts.size(), 2u);
    EXPECT_EQ(recs[0].parts[0].name, "files[0]");
    EXPECT_EQ(recs[0].parts[0].filename, "first.png");
    EXPECT_EQ(recs[0].parts[0].content, std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(recs[0].parts[1].name, "files[1]");
    EXPECT_EQ(recs[0].parts[1].filename, "دوم.txt");
    EXPECT_EQ(recs[0].parts[1].content, "bee");
    EXPECT_EQ(recs[0].header("Authorization").value_or(""), "Bearer " + server->account.token);

    // An unreadable file fails the request without sending it.
    ApiManager missing = accountRequest(Urls::ticketAnswer);
    missing.files = {{dir.filePath(QStringLiteral("none")), QStringLiteral("none")}};
    EXPECT_EQ(connect(missing).value_or("x"), QString());
    // The count is still one, from the successful request above, so the unreadable file stopped
    // the second before it was sent.
    EXPECT_EQ(server->requestsTo("/api/tickets/answer").size(), 1u);
}

TEST_F(ApiManagerTest, DownloadUsesTheEndpointsMethodAndGivesBytesOnlyFor200) {
    logInDirectly();
    // The data starts with a zero byte, so without the length the string would be empty.
    const std::string image("\x00\x01\x02png", 6);
    server->setReply("/api/building/floors/displayImage/31/plan%201.png", 200, image, "image/png");
    // The outer optional says whether the callback has run, the inner one whether it brought
    // bytes. A single optional could not tell a failed download from one still pending.
    std::optional<std::optional<QByteArray>> got;
    ApiManager api = accountRequest(Urls::displayImage);
    api.parameters = Json{{"v", "1"}};
    // The two arguments become path segments after the endpoint's path, each encoded, so "plan
    // 1.png" is asked for as plan%201.png.
    api.download(QStringLiteral("31"), QStringLiteral("plan 1.png"), [&](const auto& b) { got = b; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ(**got, QByteArray(image.data(), int(image.size())));
    const auto recs = server->requestsTo("/api/building/floors/displayImage");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].method, "GET");
    EXPECT_EQ(recs[0].rawQuery, "v=1");

    // 204 is a success status but still gives no bytes: only 200 does.
    for (int status : {204, 404, 500}) {
        server->setReply("/api/building/apiStorage/downloadFile", status, "{}");
        // Without the reset, waitFor would return at once on the previous result and the check
        // would read a stale value.
        got.reset();
        ApiManager post = accountRequest(Urls::downloadApiFile);
        post.parameters = Json{{"building_id", "11"}};
        post.download({}, {}, [&](const auto& b) { got = b; });
        ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
        EXPECT_FALSE(got->has_value()) << status;
    }
    EXPECT_EQ(server->requestsTo("/api/building/apiStorage/downloadFile").back().method, "POST");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ApiManagerTest, UploadFileSendsFieldsAndOneTextPart) {
    logInDirectly();
    struct Case {
        int status;
        QString result;
        std::optional<QString> message;
    };
    // A 200 gives "OK" although the body is "{}", where connect() would return the body. 403 and
    // 422 have fixed texts here, and 500 stays silent.
    const Case cases[] = {
        {200, QStringLiteral("OK"), std::nullopt},
        {422, QString(), QStringLiteral("خطا در ارتباط")},
        {403, QString(), QStringLiteral("عدم دسترسی")},
        {500, QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server->setReply("/api/building/apiStorage/saveFile", c.status, "{}");
        messages.clear();
        std::optional<QString> got;
        ApiManager api = accountRequest(Urls::saveToApiStorage);
        api.parameters = Json{{"building_id", "11"}, {"folder_name", "Settings"}, {"history_file_count", "1"}};
        api.uploadFile(QStringLiteral("file"), QByteArray("{\"v\":1}"), [&](const QString& r) { got = r; });
        ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
        EXPECT_EQ(*got, c.result);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, QStringLiteral("اخطار"));
            EXPECT_EQ(messages[0].text, *c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    // The three turns send the same fields, so the first request can stand for all of them.
    const auto rec = server->requestsTo("/api/building/apiStorage/saveFile").front();
    // Three parameters and the file make four parts. They are looked up by name below, so their
    // order is left open.
    ASSERT_EQ(rec.parts.size(), 4u);
    std::map<std::string, RecordedPart> parts;
    for (const auto& p : rec.parts) parts[p.name] = p;
    EXPECT_EQ(parts["building_id"].content, "11");
    EXPECT_EQ(parts["folder_name"].content, "Settings");
    EXPECT_EQ(parts["history_file_count"].content, "1");
    EXPECT_EQ(parts["file"].filename, "file");
    EXPECT_EQ(parts["file"].contentType, "text/txt");
    EXPECT_EQ(parts["file"].content, "{\"v\":1}");
    // The parameters are sent twice, as form parts and again in the query.
    EXPECT_EQ(rec.rawQuery, "building_id=11&folder_name=Settings&history_file_count=1");
}

}  // namespace

namespace {

TEST_F(ApiManagerTest, TouchPanelDownloadKeepsTheQueryAndTheExtraSegments) {
    auto& auth = test::engine().auth();
    auth.setTouchPanel(true);
    auth.tpRegistration().uid = QStringLiteral("QZ-TPA01SERIAL0000000022");
    auth.tpRegistration().pk = QStringLiteral("Pk0123456789abcd");
    // A panel's download goes to the deviceRequests path with the extra segments appended, so the
    // reply is set there and not under the displayImage path.
    server->setReply("/api/deviceRequests/31/plan.png", 200, "img", "image/png");
    std::optional<std::optional<QByteArray>> got;
    ApiManager api = accountRequest(Urls::displayImage);
    api.parameters = Json{{"w", "200"}};
    api.download(QStringLiteral("31"), QStringLiteral("plan.png"), [&](const auto& b) { got = b; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ(**got, QByteArray("img"));
    const auto recs = server->requestsTo("/api/deviceRequests");
    ASSERT_EQ(recs.size(), 1u);
    // The endpoint's GET is kept, whereas the wrapped requests made through connect() are POSTs.
    // The parameters also stay in the query, and no bearer token is sent.
    EXPECT_EQ(recs[0].method, "GET");
    EXPECT_EQ(recs[0].path, "/api/deviceRequests/31/plan.png");
    EXPECT_EQ(recs[0].rawQuery, "w=200");
    EXPECT_FALSE(recs[0].header("Authorization"));
}

TEST_F(ApiManagerTest, CheckPhoneGivesTheWholeReplyOrItsContent) {
    auto& auth = test::engine().auth();
    for (bool loginPage : {true, false}) {
        // Declared inside the loop so that each turn waits for its own callback.
        std::optional<std::optional<Json>> got;
        auth.checkPhone(QString::fromStdString(server->account.mobile), false, loginPage,
                        [&](std::optional<Json> r) { got = std::move(r); });
        ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
        ASSERT_TRUE(got->has_value());
        // The login page gets the whole reply, where "response" is at the top. Other callers get
        // only its content, which holds user_id.
        if (loginPage)
            EXPECT_EQ((**got)["response"], "sent");
        else
            EXPECT_EQ((**got)["user_id"], 7);
    }
    EXPECT_EQ(server->requestsTo("/api/newCheckPhone").back().queryValue("addNewUser").value_or(""), "false");
    // A successful check also stores the number and the email in auth, which is why the number is
    // cleared before the failing check below.
    EXPECT_EQ(auth.mobile, QString::fromStdString(server->account.mobile));
    EXPECT_EQ(auth.email, QString::fromStdString(server->account.email));
    EXPECT_TRUE(shown(QString(), QStringLiteral("لطفا شکیبا باشید")));

    // An unknown number: the server's message, no result, the number not taken.
    auth.mobile.clear();
    std::optional<std::optional<Json>> got;
    auth.checkPhone(QStringLiteral("0912+0000"), true, true, [&](std::optional<Json> r) { got = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    // The callback did run, but with nullopt, so a refusal is reported to the caller and does not
    // leave it waiting.
    EXPECT_FALSE(got->has_value());
    EXPECT_TRUE(auth.mobile.isEmpty());
    // The plus sign arrives intact; left unencoded in the query it could be read as a space.
    EXPECT_EQ(server->requestsTo("/api/newCheckPhone").back().queryValue("mobile").value_or(""), "0912+0000");
}

}  // namespace
