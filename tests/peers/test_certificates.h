#pragma once
// Certificates for the TLS peers (the HTTPS account server, the mosquitto
// broker), made in process with OpenSSL at test time: a certificate authority,
// a server certificate it signed for 127.0.0.1 and localhost, one it signed
// for another host name only, and an unrelated authority that signed nothing
// a peer shows.

#include <QString>

namespace mahal::test {

struct TestCertificates {
    QString caFile;         // the authority that signed the server certificates
    QString otherCaFile;    // an authority that signed nothing a peer shows
    QString serverCert;     // for 127.0.0.1 and localhost
    QString serverKey;
    QString wrongHostCert;  // signed by caFile, but for another host name only
    QString wrongHostKey;

    // Writes the PEM files into folder (which must exist). Throws
    // std::runtime_error when OpenSSL fails.
    static TestCertificates make(const QString& folder);
    // One set per process in a temporary folder (key generation is slow
    // enough to matter); empty paths and a logged reason when OpenSSL failed.
    static const TestCertificates& get();
};

}  // namespace mahal::test
