// The panel's own identity: its stored form, a fresh identity from the
// device serial, the installer's query and registration datagrams, and the
// serial number's sources.
#include "core/cipher.h"
#include "core/json.h"
#include "core/storage_manager.h"
#include "services/device_serial.h"
#include "services/touch_panel_registration.h"
#include "core/drop_log.h"
#include "support/log_capture.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mahal;
using namespace mahal::test;

namespace {

// A 32-hex-digit serial: the key part is read as 16 key bytes.
const QString kSerial = QStringLiteral("0123456789abcdef0123456789abcdef");

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// The record the installer's tool sends: the identity enciphered under the
// key of uid.
QString recordFor(const QString& uid, const QString& pk, const QString& qr, int code) {
    TouchPanelRegistration r;
    r.uid = uid;
    r.pk = pk;
    r.qrCode = qr;
    r.deviceCode = code;
    return r.encryptData();
}

class TouchPanelIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        settings.reset();
        sources.dmiSerialPath = dir.filePath(QStringLiteral("no-dmi"));
        sources.machineIdPath = writeFile(dir, "machine-id", kSerial.toLatin1() + "\n");
        identity.serialSources = sources;
    }

    TouchPanelRegistration fresh() const {
        TouchPanelRegistration r;
        r.serialSources = sources;
        return r;
    }

    SettingsGuard settings;
    TempStore store;
    QTemporaryDir dir;
    DeviceSerialSources sources;
    TouchPanelRegistration identity;
};


TEST_F(TouchPanelIdentity, AFreshStartMakesTheUidFromTheSerialAndANewKeyEachTime) {
    ASSERT_TRUE(identity.read(test::engine().store(), test::engine().settings()));
    EXPECT_EQ(identity.uid, QStringLiteral("QZ-TPA01") + kSerial);
    EXPECT_EQ(identity.qrCode, kSerial);
    EXPECT_EQ(identity.deviceCode, 1);
    const QString qr = identity.generateQr(test::engine().settings());
    EXPECT_TRUE(qr.endsWith(QStringLiteral("/deviceRegister/") + kSerial)) << qr.toStdString();
    const QRegularExpression pkForm(QStringLiteral("^[A-Za-z0-9]{16}$"));
    EXPECT_TRUE(pkForm.match(identity.pk).hasMatch()) << identity.pk.toStdString();
    // Nothing is stored until a registration: the next start draws again.
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kTpConfig));
    TouchPanelRegistration next = fresh();
    ASSERT_TRUE(next.read(test::engine().store(), test::engine().settings()));
    EXPECT_EQ(next.uid, identity.uid);
    EXPECT_NE(next.pk, identity.pk);
}

TEST_F(TouchPanelIdentity, TheKeysUseEveryLetterAndDigit) {
    QString all;
    for (int i = 0; i < 400; ++i) all += TouchPanelRegistration::generatePK();
    for (const char* probe : {"A", "Z", "a", "z", "0", "9"}) EXPECT_TRUE(all.contains(QLatin1String(probe))) << probe;
    EXPECT_FALSE(all.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9]"))));
}

TEST_F(TouchPanelIdentity, TheStoredFormRoundTripsExactly) {
    ASSERT_TRUE(identity.read(test::engine().store(), test::engine().settings()));
    identity.pk = QStringLiteral("Pk0123456789abcd");
    identity.deviceCode = 7;
    ASSERT_TRUE(identity.saveConfigFile(test::engine().store()));

    // The outer text: Base64 of {"uid", "data"} in that order.
    const QByteArray outer = QByteArray::fromBase64(test::engine().store().readString(store_keys::kTpConfig).toLatin1());
    const Json j = Json::parse(outer.toStdString());
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j.begin().key(), "uid");
    EXPECT_EQ(j["uid"], toStd(identity.uid));
    // The record under the key of the uid's part after the type code, keys
    // in their order, zero padded.
    const QByteArray plain = Cipher(kSerial).decryptBytes(QByteArray::fromBase64(QByteArray::fromStdString(j["data"])));
    EXPECT_EQ(plain.size() % 16, 0);
    const QByteArray text = plain.left(plain.indexOf('}') + 1);
    EXPECT_EQ(text.toStdString(), R"({"pk":"Pk0123456789abcd","qrCode":")" + kSerial.toStdString() + R"(","uid":"QZ-TPA01)" +
                                      kSerial.toStdString() + R"(","deviceCode":7})");
    EXPECT_TRUE(plain.mid(text.size()).count('\0') == plain.size() - text.size());

    TouchPanelRegistration back = fresh();
    ASSERT_TRUE(back.read(test::engine().store(), test::engine().settings()));
    EXPECT_EQ(back.uid, identity.uid);
    EXPECT_EQ(back.qrCode, identity.qrCode);
    EXPECT_EQ(back.pk, identity.pk);
    EXPECT_EQ(back.deviceCode, 7);
}

TEST_F(TouchPanelIdentity, ARecordOfWholeBlocksGetsNoExtraBlock) {
    identity.uid = QStringLiteral("QZ-TPA01") + kSerial;
    identity.qrCode = kSerial;
    identity.deviceCode = 1;
    // {"pk":"","qrCode":"<32>","uid":"QZ-TPA01<32>","deviceCode":1} plus the
    // pk's length: pad the pk so the whole text is 128 bytes.
    const int bare = int(std::string(R"({"pk":"","qrCode":"","uid":"","deviceCode":1})").size()) + 32 + 40;
    identity.pk = QString(128 - bare, u'k');
    const QByteArray sealed = QByteArray::fromBase64(identity.encryptData().toLatin1());
    EXPECT_EQ(sealed.size(), 128);
}

TEST_F(TouchPanelIdentity, AStoredRecordThatCannotBeReadChangesNothing) {
    Json outer{{"uid", toStd(QStringLiteral("QZ-TPA01") + kSerial)}, {"data", "bm90IGEgcmVjb3Jk"}};
    test::engine().store().writeString(store_keys::kTpConfig,
                                 QString::fromLatin1(QByteArray::fromStdString(outer.dump()).toBase64()));
    LogCapture log;
    EXPECT_FALSE(identity.read(test::engine().store(), test::engine().settings()));
    EXPECT_TRUE(identity.uid.isEmpty());
    EXPECT_TRUE(identity.pk.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Error reading TouchPanel config")));
}

// ---- the installer's datagrams ---------------------------------------------

class Registrar : public TouchPanelIdentity {
protected:
    void SetUp() override {
        TouchPanelIdentity::SetUp();
        ASSERT_TRUE(identity.read(test::engine().store(), test::engine().settings()));
        registrar.send = [this](const QByteArray& bytes, const QHostAddress& to) {
            sent.push_back({to.toString().toStdString(), bytes.toStdString()});
        };
        registrar.changed = [this] { ++rebuilds; };
    }
    TouchPanelRegistrar registrar{identity, test::engine().store()};
    std::vector<std::pair<std::string, std::string>> sent;
    int rebuilds = 0;
};

const QString kNewUid = QStringLiteral("QZ-TPA01fedcba9876543210fedcba9876543210");

TEST_F(Registrar, AQueryIsAnsweredInTheToolsKeyOrder) {
    registrar.processCommand(Json{{"command", 2}}, QHostAddress(QStringLiteral("127.0.0.9")));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "127.0.0.9");
    EXPECT_EQ(sent[0].second, R"({"uid":")" + toStd(identity.uid) + R"(","type":"QZ-TPA01","firmware":1,"result":0,)"
                                  R"("command":2,"data":")" + toStd(identity.encryptData()) + R"("})");
}

// Anyone on the network may send these datagrams, and nothing in them says
// who sent them. What a sender that is not this machine learns: the uid,
// type, serial and device code (its QR code shows them too), and the pk, as
// the record's key comes from the uid in the same answer and the program
// that adds the panel reads its key from that record. What it
// changes: the identity, only by registering from the address it asked
// from, and only while the registration page is shown (a panel with a user
// shows none, so the manager drops the datagram).
TEST_F(Registrar, AForeignSenderLearnsTheRecordAndRegistersOnlyFromWhereItAsked) {
    registrar.isOwnAddress = [](const QHostAddress& a) { return a == QHostAddress(QStringLiteral("127.0.0.1")); };
    identity.pk = QStringLiteral("SecretPanelKey01");
    const QHostAddress foreign(QStringLiteral("127.0.0.9")), other(QStringLiteral("127.0.0.10"));
    registrar.processCommand(Json{{"command", 2}}, foreign);
    ASSERT_EQ(sent.size(), 1u);
    const Json answer = Json::parse(sent[0].second);
    TouchPanelRegistration reader = identity;
    reader.pk.clear();
    ASSERT_TRUE(reader.decryptData(QString::fromStdString(answer["data"])));  // the uid in the answer is the key
    EXPECT_EQ(reader.uid, identity.uid);
    EXPECT_EQ(reader.qrCode, identity.qrCode);
    EXPECT_EQ(reader.pk, identity.pk);  // what the adding program needs, open to any asker

    // A registration from another address than the query's is dropped, and
    // so is one before any query; this machine may register unasked.
    drop_log::resetWindow();
    LogCapture log;
    const QString record = recordFor(kNewUid, QStringLiteral("RegisteredKey001"), QStringLiteral("fedcba"), 3);
    const Json registration{{"command", 1}, {"uid", toStd(kNewUid)}, {"data", toStd(record)}};
    registrar.processCommand(registration, other);
    EXPECT_NE(identity.uid, kNewUid);
    EXPECT_TRUE(log.contains(QStringLiteral("registration from 127.0.0.10 dropped")));
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kTpConfig));
    EXPECT_EQ(sent.size(), 1u);
    {
        TouchPanelRegistration unasked = identity;
        TouchPanelRegistrar local(unasked, test::engine().store());
        local.isOwnAddress = registrar.isOwnAddress;
        local.processCommand(registration, other);
        EXPECT_NE(unasked.uid, kNewUid);
        local.processCommand(registration, QHostAddress(QStringLiteral("127.0.0.1")));
        EXPECT_EQ(unasked.uid, kNewUid);
        test::engine().store().remove(store_keys::kTpConfig);
    }

    // From the address that asked, it is taken, saved and answered there.
    registrar.processCommand(registration, foreign);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "127.0.0.9");
    const Json reply = Json::parse(sent[1].second);
    EXPECT_EQ(reply["command"], 1);
    EXPECT_EQ(reply["uid"], toStd(kNewUid));
    EXPECT_EQ(reply["firmware"], 3);
    EXPECT_EQ(identity.pk, QStringLiteral("RegisteredKey001"));
    EXPECT_EQ(identity.qrCode, QStringLiteral("fedcba"));
    EXPECT_EQ(rebuilds, 1);
    // Saved: the next start reads the registered identity.
    TouchPanelRegistration back = fresh();
    ASSERT_TRUE(back.read(test::engine().store(), test::engine().settings()));
    EXPECT_EQ(back.uid, kNewUid);
    EXPECT_EQ(back.pk, QStringLiteral("RegisteredKey001"));
}

// A registration is taken whole or not at all: one whose data does not
// decipher under the uid it gives (or names another uid) leaves the
// identity, the store and the tool without an answer.
TEST_F(Registrar, ARegistrationThatCannotBeReadChangesNothing) {
    registrar.processCommand(Json{{"command", 2}}, QHostAddress(QStringLiteral("127.0.0.9")));
    sent.clear();
    const TouchPanelRegistration before = identity;
    const QString otherUid = QStringLiteral("QZ-TPA01") + QString(32, u'7');
    struct Case {
        const char* what;
        Json message;
    } cases[] = {
        {"garbage data", Json{{"command", 1}, {"uid", toStd(kNewUid)}, {"data", "AAAAAAAAAAAAAAAAAAAAAA=="}}},
        {"record under another uid's key",
         Json{{"command", 1}, {"uid", toStd(kNewUid)}, {"data", toStd(recordFor(otherUid, "K", "q", 1))}}},
        {"uid of 8 characters", Json{{"command", 1}, {"uid", "QZ-TPA01"}, {"data", "AAAA"}}},
        {"no data", Json{{"command", 1}, {"uid", toStd(kNewUid)}}},
        {"command as text", Json{{"command", "1"}, {"uid", toStd(kNewUid)},
                                 {"data", toStd(recordFor(kNewUid, "K", "q", 1))}}},
        {"unknown command", Json{{"command", 3}}},
        {"no command", Json{{"uid", toStd(kNewUid)}}},
    };
    for (const Case& c : cases) {
        registrar.processCommand(c.message, QHostAddress(QStringLiteral("127.0.0.9")));
        EXPECT_EQ(identity.uid, before.uid) << c.what;
        EXPECT_EQ(identity.pk, before.pk) << c.what;
        EXPECT_EQ(identity.qrCode, before.qrCode) << c.what;
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(test::engine().store().containsKey(store_keys::kTpConfig));
}

// ---- the serial number -----------------------------------------------------

TEST(DeviceSerial, TheFirstUsableSourceWins) {
    SettingsGuard settings;
    QTemporaryDir dir;
    const QString dmi = writeFile(dir, "dmi", "SN-4711\n");
    const QString blank = writeFile(dir, "blank", "   \n");
    const QString odd = writeFile(dir, "odd", "To be filled/by O.E.M.");
    const QString id = writeFile(dir, "id", "0123456789abcdef0123456789abcdef\n");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case {
        QString dmi, machineId, setting;
        std::optional<QString> expected;
    } cases[] = {
        {dmi, id, "", QStringLiteral("SN-4711")},
        {blank, id, "", QStringLiteral("0123456789abcdef0123456789abcdef")},
        {odd, id, "", QStringLiteral("0123456789abcdef0123456789abcdef")},
        {missing, missing, "SET-1", QStringLiteral("SET-1")},
        {missing, blank, "bad serial", std::nullopt},
        {missing, missing, "", std::nullopt},
    };
    for (const Case& c : cases) {
        settings.set("touchpanel.serial", c.setting.toStdString());
        EXPECT_EQ(deviceSerial({c.dmi, c.machineId}, test::engine().settings()), c.expected) << c.dmi.toStdString() << " " << c.setting.toStdString();
    }
}

TEST_F(TouchPanelIdentity, NoSerialLeavesTheUidEmptyAndNothingToEncipher) {
    identity.serialSources = {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))};
    ASSERT_TRUE(identity.read(test::engine().store(), test::engine().settings()));
    EXPECT_TRUE(identity.uid.isEmpty());
    EXPECT_TRUE(identity.encryptData().isEmpty());
}

}  // namespace
