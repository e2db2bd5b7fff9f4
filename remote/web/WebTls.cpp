/*
 * Loads a certificate, its private key and an optional chain from PKCS#12 data with OpenSSL and
 * applies them to a server SSL_CTX. FromPkcs12 reads the whole file, decodes it and, on success,
 * hands the three OpenSSL objects to the private constructor. The object owns them and frees them
 * in its destructor. Configure only reads them and can be called for any number of contexts.
 */
#include "remote/web/WebTls.h"

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>

namespace dezimo {
namespace {

// TLS 1.2 suites with forward secrecy and authenticated encryption; TLS 1.3 keeps OpenSSL's
// defaults, which are all of that kind.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

}  // namespace

Result<std::shared_ptr<const TlsCredentials>> TlsCredentials::FromPkcs12(const std::filesystem::path& file,
                                                                         const std::string& password) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open or read ends neither good nor at end of file; reading up to the
    // end is the normal case.
    if (!in.good() && !in.eof()) {
        return Error{"cannot read the certificate file " + file.string()};
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // An empty or damaged file gives a null result and the format error below.
    PKCS12* p12 = d2i_PKCS12(nullptr, &data, static_cast<long>(bytes.size()));
    if (p12 == nullptr) {
        return Error{"the certificate file " + file.string() + " is not a PKCS#12 file"};
    }
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const int parsed = PKCS12_parse(p12, password.c_str(), &key, &certificate, &chain);
    PKCS12_free(p12);
    // Partial outputs are freed before the error is returned; the OpenSSL free functions accept
    // null pointers.
    if (parsed != 1 || key == nullptr || certificate == nullptr) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(chain, X509_free);
        return Error{"the certificate file " + file.string() + " cannot be opened with the stored password"};
    }
    // The constructor is private, so the pointer is made with new rather than make_shared.
    return std::shared_ptr<const TlsCredentials>(new TlsCredentials(certificate, key, chain));
}

TlsCredentials::TlsCredentials(X509* certificate, EVP_PKEY* key, STACK_OF(X509) * chain)
    : m_certificate(certificate), m_key(key), m_chain(chain) {}

TlsCredentials::~TlsCredentials() {
    EVP_PKEY_free(m_key);
    X509_free(m_certificate);
    sk_X509_pop_free(m_chain, X509_free);
}

bool TlsCredentials::Configure(SSL_CTX& context) const {
    // Only the minimum is set, so TLS 1.3 stays available up to OpenSSL's highest version.
    SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
    SSL_CTX_set_options(&context,
                        SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_verify(&context, SSL_VERIFY_NONE, nullptr);
    // The cipher list governs TLS 1.2 only; the key is checked against the certificate after both
    // are set.
    if (SSL_CTX_set_cipher_list(&context, kTls12Ciphers) != 1 ||
        SSL_CTX_use_certificate(&context, m_certificate) != 1 ||
        SSL_CTX_use_PrivateKey(&context, m_key) != 1 || SSL_CTX_check_private_key(&context) != 1) {
        return false;
    }
    for (int i = 0; m_chain != nullptr && i < sk_X509_num(m_chain); ++i) {
        X509* link = sk_X509_value(m_chain, i);
        // The add1 call takes its own reference, so the chain stays owned by these credentials.
        if (SSL_CTX_add1_chain_cert(&context, link) != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace dezimo
