#pragma once
// The stored password of the web server's certificate ("KeyData"): AES-256-GCM keyed with the
// SHA-256 digest of the pass phrase setting, a random nonce per sealing, stored as Base64 of
// nonce, cipher text and tag. Reading back fails (instead of giving a wrong password) when the
// text was altered or sealed with another pass phrase. The password itself never goes into a
// message.
//
// Thread affinity: any.

#include <string>

#include "common/Result.h"

namespace dezimo {

// The text for "KeyData"; empty for a password of 3 characters or less (no TLS then).
Result<std::string> SealCertificatePassword(const std::string& password, const std::string& passPhrase);

// The password from "KeyData"; empty when the text has 2 characters or less.
Result<std::string> OpenCertificatePassword(const std::string& keyData, const std::string& passPhrase);

}  // namespace dezimo
