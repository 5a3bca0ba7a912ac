/*
 * Builds two self-signed authorities and two server certificates with OpenSSL and writes them as
 * PEM files. make() creates each key, has newCert() fill in and sign the certificate, and writes
 * files only once all of them exist. Failures go through check(), which throws, and the smart
 * pointers release the OpenSSL objects on the way out. get() wraps make() for the whole process
 * and turns an exception into an empty set of paths.
 */
#include "peers/test_certificates.h"

#include <QDebug>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace mahal::test {
namespace {

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

// The context gives OpenSSL both certificates, since some values are computed: "hash" comes from
// the subject's public key and "keyid" from the issuer's key identifier. The public key must
// therefore be set before this is called.
void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, value);
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one still has to be freed.
    X509_EXTENSION_free(ext);
}

// issuer null: a self-signed authority; otherwise a server certificate for
// the names in san.
CertPtr newCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey,
                const char* san) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "x509");
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Validity starts an hour in the past, so a slightly slow clock does not reject the
    // certificate, and ends 604800 seconds, or seven days, from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // An authority needs this identifier too, because the certificates it issues copy it into
    // their authority key identifier.
    addExt(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (!issuer) {
        addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert.get(), signer, NID_authority_key_identifier, "keyid");
        addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExt(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExt(cert.get(), signer, NID_subject_alt_name, san);
    }
    // Signing comes last because the signature covers every field above. X509_sign returns the
    // signature's length, hence the test for more than zero. Without an issuer key the certificate
    // is signed with its own.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

// Writes the certificate when there is one, otherwise the private key, unencrypted because no
// cipher is passed.
void writePem(const QString& path, X509* cert, EVP_PKEY* key) {
    const std::string p = path.toStdString();
    FILE* f = std::fopen(p.c_str(), "w");
    check(f != nullptr, p.c_str());
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // The file is closed before the check, which may throw and would otherwise leave it open.
    std::fclose(f);
    check(ok, p.c_str());
}

}  // namespace

TestCertificates TestCertificates::make(const QString& folder) {
    TestCertificates c;
    c.caFile = folder + "/ca.pem";
    c.otherCaFile = folder + "/other-ca.pem";
    c.serverCert = folder + "/server.pem";
    c.serverKey = folder + "/server.key";
    c.wrongHostCert = folder + "/wrong-host.pem";
    c.wrongHostKey = folder + "/wrong-host.key";

    KeyPtr caKey = newKey();
    // Serial numbers must be unique within one issuer: this authority uses 1 for itself, then 2
    // and 3 for the servers. The unrelated authority can use 1 again.
    CertPtr ca = newCert(caKey.get(), "Mahal Test CA", 1, nullptr, nullptr, nullptr);
    KeyPtr otherKey = newKey();
    CertPtr other = newCert(otherKey.get(), "Unrelated Test CA", 1, nullptr, nullptr, nullptr);
    KeyPtr serverKey = newKey();
    CertPtr server = newCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get(), "IP:127.0.0.1,DNS:localhost");
    KeyPtr wrongKey = newKey();
    CertPtr wrong = newCert(wrongKey.get(), "broker.invalid", 3, ca.get(), caKey.get(), "DNS:broker.invalid");

    writePem(c.caFile, ca.get(), nullptr);
    writePem(c.otherCaFile, other.get(), nullptr);
    writePem(c.serverCert, server.get(), nullptr);
    writePem(c.serverKey, nullptr, serverKey.get());
    writePem(c.wrongHostCert, wrong.get(), nullptr);
    writePem(c.wrongHostKey, nullptr, wrongKey.get());
    return c;
}

const TestCertificates& TestCertificates::get() {
    static const TestCertificates certs = [] {
        // The folder is static as well, because QTemporaryDir deletes its files when destroyed and
        // the returned paths must last as long as the process.
        static QTemporaryDir dir;
        try {
            if (!dir.isValid()) throw std::runtime_error("no temporary folder");
            return make(dir.path());
        } catch (const std::exception& e) {
            qWarning().noquote() << "test certificates:" << e.what();
            return TestCertificates{};
        }
    }();
    return certs;
}

}  // namespace mahal::test
