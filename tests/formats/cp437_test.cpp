#include "formats/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every code but 00h (drawn as a blank, so it reads back as 20h) has a character of its
// own, and that character leads back to the code.
TEST(Cp437, EveryCodeHasItsOwnCharacter) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        const char32_t c = formats::cp437_to_unicode(static_cast<uint8_t>(code));
        EXPECT_TRUE(seen.insert(c).second) << code;
        EXPECT_EQ(formats::cp437_from_unicode(c), code) << code;
    }
    EXPECT_EQ(formats::cp437_to_unicode(0x00), U' ');
    EXPECT_EQ(formats::cp437_to_unicode(0xFF), U'\u00A0');
    EXPECT_FALSE(formats::cp437_from_unicode(U'\u20AC'));  // the euro sign came later
}

TEST(Utf8, EncodesAndDecodesEveryCodePageCharacter) {
    std::u32string all;
    std::string text;
    for (int code = 0; code < 256; ++code) {
        all.push_back(formats::cp437_to_unicode(static_cast<uint8_t>(code)));
        text += formats::utf8_encode(all.back());
    }
    EXPECT_EQ(formats::utf8_decode(text), all);
}

TEST(Utf8, RefusesMalformedSequences) {
    const char* cases[] = {"\x80", "a\xC3", "\xE2\x94", "\xC3\x28", "\xF8\x88\x80\x80\x80", "\xFF"};
    for (const char* c : cases) EXPECT_FALSE(formats::utf8_decode(c)) << c;
    EXPECT_EQ(formats::utf8_decode("\xF0\x9F\x8C\x99"), std::u32string(U"\U0001F319"));
}

}  // namespace
