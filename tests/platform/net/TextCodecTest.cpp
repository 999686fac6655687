/*
 * Checks the two decoders and their different ways with bad input: the windows-1251 one gives no
 * text at all, the UTF-8 one puts U+FFFD in place of what it cannot read.
 */
#include "platform/net/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>

using platform::TextCodec;

namespace {

struct Windows1251Case {
    const char* name;
    QByteArray bytes;
    // Absent means the bytes were refused. An empty QString is a proper result, the one for empty
    // input.
    std::optional<QString> text;
};

void PrintTo(const Windows1251Case& c, std::ostream* out)
{
    *out << c.name;
}

class Windows1251 : public ::testing::TestWithParam<Windows1251Case> {};

TEST_P(Windows1251, DecodesTheCodePageAndReportsBytesOutsideIt)
{
    EXPECT_EQ(TextCodec::decodeWindows1251(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    TextCodec, Windows1251,
    ::testing::Values(Windows1251Case{"ascii", "Hello, <b>page</b>", QStringLiteral("Hello, <b>page</b>")},
                      Windows1251Case{"cyrillic", QByteArray::fromHex("cff0e8e2e5f22c20ece8f0"),
                                      QStringLiteral("Привет, мир")},
                      Windows1251Case{"yo", QByteArray::fromHex("a8ebeae020b8e6"), QStringLiteral("Ёлка ёж")},
                      // 0x98 is the one byte the code page leaves unassigned; UTF-8 Cyrillic "И" is D0 98.
                      Windows1251Case{"unassigned byte", QByteArray::fromHex("41984142"), std::nullopt},
                      Windows1251Case{"utf8 cyrillic", QByteArray::fromHex("d098d0b3d180d0b0"), std::nullopt},
                      Windows1251Case{"empty", QByteArray(), QString()}),
    [](const auto& info) {
        // Test names may not contain spaces, so "unassigned byte" becomes unassigned_byte.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(TextCodec, Utf8KeepsValidTextAndReplacesInvalidBytes)
{
    EXPECT_EQ(TextCodec::decodeUtf8(QByteArray::fromHex("d098d0b3d180d0b0")), QStringLiteral("Игра"));
    // The literal is split because \xffb would be read as one long hex escape.
    EXPECT_EQ(TextCodec::decodeUtf8(QByteArray("a\xff"
                                               "b")),
              QStringLiteral("a\uFFFDb"));
    // D0 opens a two-byte sequence, and the text ends before its second byte.
    EXPECT_EQ(TextCodec::decodeUtf8(QByteArray("end\xd0")), QStringLiteral("end\uFFFD"));
}

} // namespace
