#pragma once
// A real mosquitto broker for tests: started on 127.0.0.1 with a free port and
// a TLS listener whose CA and server certificate are made at test time with
// OpenSSL; MQTT 3.1 clients are accepted. Stopped when destroyed.

#include "comm/mqtt/mqtt_client.h"
#include "core/json.h"
#include "peers/test_certificates.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mahal::test {

class MosquittoBroker {
public:
    struct Options {
        bool wrongHostCertificate = false;  // serve a certificate for another name
        QString username;                   // non-empty: require these credentials
        QString password;
    };

    MosquittoBroker();
    explicit MosquittoBroker(Options options);
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    // Starts the broker (on the port of the last start, if there was one) and
    // waits until it accepts connections. False with a reason on failure.
    bool start();
    void stop();
    bool isRunning() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    QString caFile() const { return TestCertificates::get().caFile; }
    const QString& error() const { return error_; }

private:
    bool writeConfig();

    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString error_;
};

// Server settings whose main and backup broker are this one broker, without
// credentials (the "wss" entries must be present but are not used).
Json brokerSettingsFor(const MosquittoBroker& broker);

// A client of this broker with a fresh client id, reconnecting after 50 ms
// and at most 400 ms apart.
MqttClientOptions clientOptionsFor(const MosquittoBroker& broker);

}  // namespace mahal::test
