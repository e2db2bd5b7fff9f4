#pragma once
// The TLS side of the web server: the certificate, its key and chain read from a PKCS#12 file,
// and the server context made from them: TLS 1.2 and 1.3 only, forward-secret AEAD ciphers, no
// client certificates, no TLS compression or renegotiation.
//
// Thread affinity: any; credentials are immutable once read.

#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/Result.h"

namespace dezimo {

class TlsCredentials {
public:
    // Reads `file` with `password`; the error never contains the password.
    static Result<std::shared_ptr<const TlsCredentials>> FromPkcs12(const std::filesystem::path& file,
                                                                    const std::string& password);
    ~TlsCredentials();
    TlsCredentials(const TlsCredentials&) = delete;
    TlsCredentials& operator=(const TlsCredentials&) = delete;

    // Sets up a server context with these credentials; false when OpenSSL refuses them.
    bool Configure(SSL_CTX& context) const;

private:
    TlsCredentials(X509* certificate, EVP_PKEY* key, STACK_OF(X509) * chain);

    X509* m_certificate;
    EVP_PKEY* m_key;
    STACK_OF(X509) * m_chain;
};

}  // namespace dezimo
