/*
 * Creates a two-step certificate chain in memory with OpenSSL. The constructor makes a self-signed
 * authority, then uses its key to sign a certificate for a second key pair. A test gives the
 * server pair to its HTTPS server and the authority's PEM text to the client. The object owns all
 * four handles, so it must outlive plain uses of the returned pointers.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>

namespace test_support {

// A certificate authority made afresh for one test, and a server certificate for 127.0.0.1 that
// it signs, so an HTTPS server on loopback can be trusted through the authority alone.
class TestAuthority {
  public:
    explicit TestAuthority(const char* name = "qx test authority") {
        authority_key_ = EVP_EC_gen("P-256");
        authority_ = MakeCertificate(authority_key_, name, nullptr, nullptr,
                                     {{NID_basic_constraints, "critical,CA:TRUE"},
                                      {NID_key_usage, "critical,keyCertSign,cRLSign"}});
        server_key_ = EVP_EC_gen("P-256");
        // A client that connects by IP address matches it against the subject alternative name, so
        // the common name alone would not do.
        server_ = MakeCertificate(
            server_key_, "127.0.0.1", authority_, authority_key_,
            {{NID_basic_constraints, "CA:FALSE"}, {NID_subject_alt_name, "IP:127.0.0.1"}});
    }
    ~TestAuthority() {
        X509_free(server_);
        EVP_PKEY_free(server_key_);
        X509_free(authority_);
        EVP_PKEY_free(authority_key_);
    }
    // A copy would free the same handles a second time.
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // The authority's certificate as PEM text, what a client is told to trust.
    std::string AuthorityPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, authority_);
        char* data = nullptr;
        // `data` points into the BIO's own memory, so the text is copied before BIO_free.
        const long size = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<size_t>(size));
        BIO_free(bio);
        return pem;
    }
    // The server's certificate and key (owned here), e.g. for httplib::SSLServer.
    X509* server_certificate() const { return server_; }
    EVP_PKEY* server_key() const { return server_key_; }

  private:
    struct Extension {
        int nid;
        const char* value;
    };

    // A null `issuer` and `issuer_key` give a self-signed certificate. The caller owns the result.
    static X509* MakeCertificate(EVP_PKEY* key, const char* common_name, X509* issuer,
                                 EVP_PKEY* issuer_key,
                                 std::initializer_list<Extension> extensions) {
        // Shared by all instances in the process, so an issuer name used again does not repeat a
        // serial number.
        static long serial = 1;
        X509* cert = X509_new();
        // Versions count from zero: 2 means X.509 v3, which extensions need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        // Valid from a minute ago to an hour ahead, so a clock slightly behind still accepts it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
        X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : cert, cert, nullptr, nullptr, 0);
        for (const Extension& e : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, e.nid, e.value);
            if (ext == nullptr) {
                throw std::runtime_error("cannot make a certificate extension");
            }
            // X509_add_ext stores a copy, so the original is freed here.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field and extension set above.
        if (X509_sign(cert, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) == 0) {
            throw std::runtime_error("cannot sign a test certificate");
        }
        return cert;
    }

    EVP_PKEY* authority_key_ = nullptr;
    X509* authority_ = nullptr;
    EVP_PKEY* server_key_ = nullptr;
    X509* server_ = nullptr;
};

}  // namespace test_support
