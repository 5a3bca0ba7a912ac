// The broker client against a real mosquitto on loopback: TLS trust, host
// name check, credentials, and reconnection after the broker restarts.
#include "comm/mqtt/mqtt_client.h"
#include "support/log_capture.h"
#include "support/mosquitto_broker.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace mahal;
using namespace mahal::test;

namespace {

MqttClientOptions optionsFor(const MosquittoBroker& broker) { return clientOptionsFor(broker); }


// Round trip on one client: it subscribes to a topic and then publishes there, so the broker's
// routing brings its own message back.
TEST(MqttClient, ConnectsOverTlsSubscribesAndReceivesItsOwnPublication)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    MqttClient client(QStringLiteral("Corvello"));
    client.setOptions(optionsFor(broker));
    // The spy is attached before connecting, so its count starts at zero and no delivery can slip
    // past it.
    QSignalSpy messages(&client, &MqttClient::messageReceived);
    ASSERT_TRUE(client.connectToBroker());
    ASSERT_TRUE(waitFor([&] { return client.isConnected(); }));
    ASSERT_TRUE(client.subscribe(QStringLiteral("a/b"), 0));
    // The broker answers SUBACK before routing the publication that follows.
    const QByteArray payload("\x00\x01\xff binary", 10);
    ASSERT_TRUE(client.publish(QStringLiteral("a/b"), payload, 0));
    ASSERT_TRUE(waitFor([&] { return (messages.count()) == (1); })) << (messages.count());
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("a/b"));
    // The payload is 10 bytes, three raw ones plus the seven of " binary". A leading zero byte
    // would end a C string at once, so equality here shows that the length is carried and the
    // bytes are not treated as text.
    EXPECT_EQ(messages.at(0).at(1).toByteArray(), payload);
    // The subscription was made at QoS 0, and MQTT delivers at the lower of the two levels, so
    // this QoS 2 publication still arrives, as message 2.
    ASSERT_TRUE(client.publish(QStringLiteral("a/b"), "qos2", 2));
    ASSERT_TRUE(waitFor([&] { return (messages.count()) == (2); })) << (messages.count());
    client.disconnectFromBroker();
    // Checked without a wait: the client must count as unconnected as soon as the call returns,
    // and publish must then report false.
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.publish(QStringLiteral("a/b"), "x", 0));
}

// One way for trust to fail. Each row sets a single flag, so the expected log fragment can be tied
// to that cause.
struct TrustCase {
    const char* name;
    bool otherCa;
    bool wrongHost;
    bool missingFile;
    const char* logFragment;
};

class MqttClientTrust : public ::testing::TestWithParam<TrustCase> {};

TEST_P(MqttClientTrust, StaysUnconnectedWithAClearLogLine)
{
    const TrustCase& c = GetParam();
    MosquittoBroker::Options bo;
    bo.wrongHostCertificate = c.wrongHost;
    MosquittoBroker broker(bo);
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    LogCapture log;
    MqttClient client(QStringLiteral("Mirabond"));
    MqttClientOptions o = optionsFor(broker);
    if (c.otherCa)
        o.caFile = TestCertificates::get().otherCaFile;
    if (c.missingFile)
        o.caFile = QStringLiteral("/nonexistent/key.pem");
    client.setOptions(o);
    // Must exist before connecting, or an early failure would go uncounted.
    QSignalSpy failed(&client, &MqttClient::connectFailed);
    const bool started = client.connectToBroker();
    // An unreadable trust file is found before any connection attempt: the call returns false and
    // the state stays Idle, so there is no signal to wait for. The other two cases start normally
    // and fail later, during the TLS handshake.
    if (c.missingFile) {
        EXPECT_FALSE(started);
        EXPECT_EQ(client.state(), MqttClient::State::Idle);
    } else {
        EXPECT_TRUE(started);
        ASSERT_TRUE(waitFor([&] { return failed.count() >= 1; }));
    }
    EXPECT_FALSE(client.isConnected());
    // Counts established connections only, so a failed handshake leaves it at 0.
    EXPECT_EQ(client.connectionCount(), 0);
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.logFragment))) << log.joined().toStdString();
    client.disconnectFromBroker();
}

// The name of each row becomes the test's suffix, so it must be unique and hold only characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, MqttClientTrust,
    ::testing::Values(TrustCase{"UnrelatedCa", true, false, false, "certificate verify failed"},
                      TrustCase{"WrongHostName", false, true, false, "certificate verify failed"},
                      TrustCase{"MissingTrustFile", false, false, true, "missing or unreadable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MqttClient, CredentialsAreRequiredAndNeverLogged)
{
    MosquittoBroker::Options bo;
    bo.username = QStringLiteral("app-user");
    bo.password = QStringLiteral("s3cret-pass");
    MosquittoBroker broker(bo);
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    // Opened before either client exists, so the final checks cover both the refused and the
    // accepted login.
    LogCapture log;

    MqttClient wrong(QStringLiteral("Corvello"));
    MqttClientOptions o = optionsFor(broker);
    o.username = QStringLiteral("app-user");
    o.password = QStringLiteral("not-the-pass");
    wrong.setOptions(o);
    QSignalSpy failed(&wrong, &MqttClient::connectFailed);
    wrong.connectToBroker();
    ASSERT_TRUE(waitFor([&] { return failed.count() >= 1; }));
    EXPECT_FALSE(wrong.isConnected());
    wrong.disconnectFromBroker();

    MqttClient right(QStringLiteral("Corvello"));
    // Only the password changes from the refused attempt, so the different outcome rests on it
    // alone.
    o.password = QStringLiteral("s3cret-pass");
    right.setOptions(o);
    right.connectToBroker();
    ASSERT_TRUE(waitFor([&] { return right.isConnected(); }));
    right.disconnectFromBroker();

    EXPECT_FALSE(log.contains(QStringLiteral("s3cret-pass")));
    EXPECT_FALSE(log.contains(QStringLiteral("not-the-pass")));
}

TEST(MqttClient, ReconnectsAfterTheBrokerRestarts)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    MqttClient client(QStringLiteral("Corvello"));
    client.setOptions(optionsFor(broker));
    QSignalSpy up(&client, &MqttClient::connected);
    QSignalSpy down(&client, &MqttClient::disconnected);
    client.connectToBroker();
    ASSERT_TRUE(waitFor([&] { return (up.count()) == (1); })) << (up.count());

    broker.stop();
    // The loss must be noticed before the broker returns; otherwise the second connected signal
    // would not prove a reconnection.
    ASSERT_TRUE(waitFor([&] { return (down.count()) == (1); })) << (down.count());
    EXPECT_FALSE(client.isConnected());
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    // Nothing here calls connectToBroker again: the client has to come back by itself, and the
    // long limit leaves room for its retry delay.
    ASSERT_TRUE(waitFor([&] { return (up.count()) == (2); }, 15000)) << (up.count());
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.connectionCount(), 2);

    // The new session works: subscribe and receive again.
    QSignalSpy messages(&client, &MqttClient::messageReceived);
    ASSERT_TRUE(client.subscribe(QStringLiteral("again"), 0));
    ASSERT_TRUE(client.publish(QStringLiteral("again"), "hello", 0));
    ASSERT_TRUE(waitFor([&] { return (messages.count()) == (1); })) << (messages.count());
    client.disconnectFromBroker();
}

}  // namespace
