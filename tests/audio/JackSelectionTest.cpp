// The text form of a JACK selection (dezimo-cli --device).

#include <gtest/gtest.h>

#include "audio/jack/JackSelection.h"

namespace dezimo::audio {
namespace {

TEST(JackSelectionTest, ParsesTheDeviceText) {
    struct Case {
        const char* text;
        bool ok;
        const char* source;
        const char* reference;
    };
    // A comma separates the source from the reference port; a colon inside a name stays part of
    // the source.
    const Case cases[] = {
        {"jack", true, "", ""},
        {"jack:system", true, "system", ""},
        {"jack:system:capture_3", true, "system:capture_3", ""},
        {"jack:system:capture_1,system:capture_2", true, "system:capture_1", "system:capture_2"},
        {"jack:", false, "", ""},
        {"jackd", false, "", ""},
        {"jac", false, "", ""},
        {"pulse:x", false, "", ""},
        {"jack:a,", false, "", ""},
        {"jack:,b", false, "", ""},
        {"jack:a,b,c", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<JackSelection> parsed = parseJackDevice(c.text);
        // An empty side of the comma or a third port is refused, as is any prefix other than
        // exactly "jack".
        ASSERT_EQ(parsed.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed.value().source, c.source);
            EXPECT_EQ(parsed.value().referencePort, c.reference);
            // The text never names a server.
            EXPECT_TRUE(parsed.value().server.empty());
        } else {
            // Each error quotes the refused text.
            EXPECT_NE(parsed.error().find(c.text), std::string::npos) << parsed.error();
        }
    }
}

}  // namespace
}  // namespace dezimo::audio
