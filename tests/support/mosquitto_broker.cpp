/*
 * Runs a mosquitto process with a TLS listener on loopback for one test. start() picks a port
 * once, writes the configuration into the object's temporary folder, launches the broker and polls
 * the port until a TCP connection succeeds. The port and the folder outlive stop(), so a later
 * start() brings the broker back at the same address, where clients that are reconnecting find it.
 * The two functions at the end turn a broker into server settings and client options, and need its
 * port, which is 0 before the first start.
 */
#include "support/mosquitto_broker.h"

#include <QUuid>

#include "core/json.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace mahal::test {

namespace {

int freePort()
{
    // Port 0 lets the system choose a free port; the probe stops listening when it goes out of
    // scope on return, which leaves the port for the broker to bind.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString currentUserName()
{
    // Mosquitto started as root switches to the user its configuration names. Naming the current
    // user keeps the files in the temporary folder, which belong to that user, readable.
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("root");
}

}  // namespace

MosquittoBroker::MosquittoBroker() : MosquittoBroker(Options{}) {}

MosquittoBroker::MosquittoBroker(Options options) : options_(std::move(options)) {}

MosquittoBroker::~MosquittoBroker() { stop(); }

bool MosquittoBroker::writeConfig()
{
    const TestCertificates& certs = TestCertificates::get();
    if (certs.caFile.isEmpty()) {
        error_ = "no test certificates";
        return false;
    }
    QString conf;
    conf += QStringLiteral("per_listener_settings false\n");
    conf += QStringLiteral("persistence false\n");
    conf += QStringLiteral("set_tcp_nodelay true\n");
    conf += QStringLiteral("log_dest stderr\nlog_type error\n");
    conf += QStringLiteral("user %1\n").arg(currentUserName());
    conf += QStringLiteral("listener %1 127.0.0.1\n").arg(port_);
    conf += QStringLiteral("cafile %1\n").arg(certs.caFile);
    // Certificate and key are switched by the same option, because the broker cannot load a
    // certificate with another one's private key.
    conf += QStringLiteral("certfile %1\n")
                .arg(options_.wrongHostCertificate ? certs.wrongHostCert : certs.serverCert);
    conf += QStringLiteral("keyfile %1\n")
                .arg(options_.wrongHostCertificate ? certs.wrongHostKey : certs.serverKey);
    conf += QStringLiteral("require_certificate false\n");
    if (options_.username.isEmpty()) {
        conf += QStringLiteral("allow_anonymous true\n");
    } else {
        QFile pw(dir_.filePath("passwords"));
        if (!pw.open(QIODevice::WriteOnly)) {
            error_ = "cannot write the password file";
            return false;
        }
        // The file first holds plain "name:password" text, and mosquitto_passwd -U then replaces
        // the password with its hash in place. It must be closed before that, so that the whole
        // line is on disk. Each start writes and hashes it afresh.
        pw.write((options_.username + ":" + options_.password + "\n").toUtf8());
        pw.close();
        QProcess hash;
        hash.start(QStringLiteral("mosquitto_passwd"), {"-U", pw.fileName()});
        if (!hash.waitForFinished(10000) || hash.exitCode() != 0) {
            error_ = "mosquitto_passwd failed: " + QString::fromLocal8Bit(hash.readAllStandardError());
            return false;
        }
        conf += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(pw.fileName());
    }
    QFile f(dir_.filePath("mosquitto.conf"));
    if (!f.open(QIODevice::WriteOnly)) {
        error_ = "cannot write the broker configuration";
        return false;
    }
    f.write(conf.toUtf8());
    return true;
}

bool MosquittoBroker::start()
{
    if (isRunning())
        return true;
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return false;
    }
    // Chosen only on the first start; a restart keeps the number.
    if (port_ == 0)
        port_ = freePort();
    if (port_ == 0 || !writeConfig())
        return false;

    process_ = std::make_unique<QProcess>();
    // The configuration logs errors to stderr, so forwarding that channel shows the broker's own
    // complaints in the test's output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("/usr/sbin/mosquitto"), {"-c", dir_.filePath("mosquitto.conf")});
    if (!process_->waitForStarted(5000)) {
        error_ = "mosquitto did not start: " + process_->errorString();
        process_.reset();
        return false;
    }
    // Ready when the listener accepts a TCP connection.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (process_->state() != QProcess::Running) {
            error_ = "mosquitto exited early";
            process_.reset();
            return false;
        }
        QTcpSocket probe;
        // A bare TCP connection is enough to show that the listener is up; no TLS handshake is
        // made, and the probe is dropped at once.
        probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QThread::msleep(20);
    }
    error_ = "mosquitto did not listen on its port";
    stop();
    return false;
}

void MosquittoBroker::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // A polite request first, with five seconds to exit, then a kill, so that a hanging broker
        // cannot hold up the test for good.
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    process_.reset();
}

bool MosquittoBroker::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

Json brokerSettingsFor(const MosquittoBroker& broker) {
    Json s = Json::object();
    // The credentials are empty, so these settings suit a broker made without a username; one made
    // with a username refuses anonymous clients.
    Json m = {{"url", toStd(broker.host())}, {"port", broker.port()}, {"username", ""}, {"password", ""}};
    Json w = {{"url", "127.0.0.1"}, {"port", 1}};
    s["mqtt"] = m;
    s["wss"] = w;
    s["mqtt_backup"] = m;
    s["wss_backup"] = w;
    return s;
}

MqttClientOptions clientOptionsFor(const MosquittoBroker& broker) {
    MqttClientOptions o;
    o.host = broker.host();
    o.port = broker.port();
    o.caFile = broker.caFile();
    // A broker drops the older of two clients with the same id, so each set of options gets its
    // own.
    o.clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    o.reconnectMinMs = 50;
    o.reconnectMaxMs = 400;
    return o;
}

}  // namespace mahal::test
