#pragma once
// A real mosquitto broker for tests: started on 127.0.0.1 with a free port and
// a TLS listener whose CA and server certificate are made at test time with
// the openssl tool; MQTT 3.1 clients are accepted. Stopped when destroyed.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mahal::test {

// Certificates made once per test process (openssl is slow enough to matter).
struct TestCertificates {
    QString caFile;        // the CA that signed the broker's certificate
    QString otherCaFile;   // a CA that signed nothing the broker shows
    QString serverCert;    // for 127.0.0.1 and localhost
    QString serverKey;
    QString wrongHostCert; // signed by caFile, but for another host name only
    QString wrongHostKey;

    // Empty paths (and a logged reason) when openssl failed.
    static const TestCertificates& get();
};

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

}  // namespace mahal::test
