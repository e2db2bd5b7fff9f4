// The stored certificate password: read back as written, refused when altered or opened with
// another pass phrase, short passwords and short texts meaning "none", a new nonce every time.

#include <gtest/gtest.h>

#include "remote/web/CertificatePassword.h"

namespace dezimo {
namespace {

// One pass phrase for both sealing and opening; the refusal test shows that a different phrase
// cannot open what this one sealed.
constexpr const char* kPhrase = "Dz26-Web!Cert#Key*Pass";

TEST(CertificatePassword, ReadsBackWhatItWrote) {
    // The passwords cover the shortest length that is still sealed ("abc" gives empty text below),
    // a plain word and non-ASCII UTF-8 text.
    for (const std::string password :
         {"abcd", "pfx-secret", "Umlaute äöü und ein langer Satz mit 60 Zeichen ....."}) {
        const Result<std::string> sealed = SealCertificatePassword(password, kPhrase);
        ASSERT_TRUE(sealed) << sealed.error();
        // The sealed text must not contain the password verbatim.
        EXPECT_EQ(sealed.value().find(password), std::string::npos);
        const Result<std::string> opened = OpenCertificatePassword(sealed.value(), kPhrase);
        ASSERT_TRUE(opened) << opened.error();
        EXPECT_EQ(opened.value(), password);
    }
    // Every sealing has its own nonce.
    EXPECT_NE(SealCertificatePassword("pfx-secret", kPhrase).value(),
              SealCertificatePassword("pfx-secret", kPhrase).value());
}

TEST(CertificatePassword, AlteredTextOrOtherPhraseIsRefusedWithoutNamingThePassword) {
    const std::string sealed = SealCertificatePassword("pfx-secret", kPhrase).value();
    std::string altered = sealed;
    // Sets the middle character to 'A', or to 'B' if it already is 'A', so the text always differs
    // from the sealed one.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
    // Each case must fail to open, and its error message must not carry the password.
    for (const auto& [text, phrase] :
         {std::pair{altered, std::string(kPhrase)}, std::pair{sealed, std::string("another phrase")},
          std::pair{std::string("not base64!"), std::string(kPhrase)},
          std::pair{sealed.substr(0, 8), std::string(kPhrase)}}) {
        const Result<std::string> opened = OpenCertificatePassword(text, phrase);
        ASSERT_FALSE(opened) << text;
        EXPECT_EQ(opened.error().find("pfx-secret"), std::string::npos);
    }
}

// A password under four characters seals to empty text, and a too-short text opens to an empty
// password; all of these are successes, not errors.
TEST(CertificatePassword, ShortPasswordsAndTextsMeanNone) {
    EXPECT_EQ(SealCertificatePassword("abc", kPhrase).value(), "");
    EXPECT_EQ(SealCertificatePassword("", kPhrase).value(), "");
    EXPECT_EQ(OpenCertificatePassword("", kPhrase).value(), "");
    EXPECT_EQ(OpenCertificatePassword("ab", kPhrase).value(), "");
}

}  // namespace
}  // namespace dezimo
