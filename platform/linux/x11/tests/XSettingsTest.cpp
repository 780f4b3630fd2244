#include "platform/linux/x11/XSettings.h"

#include <vector>

#include <gtest/gtest.h>

namespace parvex::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Three settings, one of each type, as a settings manager of either byte order writes them.
Bytes threeSettings(bool isBigEndian) {
    Bytes bytes;
    const auto number = [&](std::uint64_t value, int size) {
        for (int index = 0; index < size; ++index) {
            const int shift = 8 * (isBigEndian ? size - 1 - index : index);
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    const auto text = [&](std::string_view value) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.resize(bytes.size() + (4 - value.size() % 4) % 4, 0);
    };
    const auto head = [&](int type, std::string_view name) {
        number(type, 1);
        number(0, 1);
        number(name.size(), 2);
        text(name);
        number(5, 4);
    };
    number(isBigEndian ? 1 : 0, 1);
    number(0, 3);
    number(42, 4);
    number(3, 4);
    head(1, "Net/ThemeName");
    number(12, 4);
    text("Adwaita-dark");
    head(0, "Xft/DPI");
    number(static_cast<std::uint32_t>(-98304), 4);
    head(2, "Gtk/Colour");
    for (const int part : {0x1111, 0x2222, 0x3333, 0xFFFF}) { // red, blue, green, alpha
        number(part, 2);
    }
    return bytes;
}

TEST(XSettingsTest, ReadsEachTypeInEitherByteOrder) {
    for (const bool isBigEndian : {false, true}) {
        SCOPED_TRACE(isBigEndian ? "most significant byte first" : "least significant byte first");
        const auto settings = XSettings::parse(threeSettings(isBigEndian));

        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->serial, 42U);
        EXPECT_EQ(settings->values.size(), 3U);
        EXPECT_EQ(settings->text("Net/ThemeName"), "Adwaita-dark");
        EXPECT_EQ(settings->values.at("Xft/DPI"), XSettings::Value(-98304));
        EXPECT_EQ(settings->values.at("Gtk/Colour"),
                  XSettings::Value(XSettings::Colour{.red = 0x1111, .green = 0x3333, .blue = 0x2222, .alpha = 0xFFFF}));
        EXPECT_EQ(settings->text("Xft/DPI"), std::nullopt);
        EXPECT_EQ(settings->text("Gtk/KeyThemeName"), std::nullopt);
    }
}

TEST(XSettingsTest, AnEmptyListIsNoDamage) {
    const auto settings = XSettings::parse(Bytes{0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0});

    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->serial, 7U);
    EXPECT_TRUE(settings->values.empty());
}

TEST(XSettingsTest, RefusesDamagedProperties) {
    const Bytes whole = threeSettings(false);
    const auto changed = [&](std::size_t offset, std::uint8_t value) {
        Bytes bytes = whole;
        bytes.at(offset) = value;
        return bytes;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"a byte order mark of neither kind", changed(0, 'B')},
        {"only a head", Bytes(whole.begin(), whole.begin() + 8)},
        {"cut inside the last setting", Bytes(whole.begin(), whole.end() - 1)},
        {"more settings than there are", changed(8, 4)},
        {"an unknown type", changed(12, 3)},
        {"a name longer than the property", changed(14, 0xFF)},
        {"a text longer than the property", changed(36, 0xF0)},
        {"a count of four thousand million",
         [&] {
             Bytes bytes = whole;
             std::fill(bytes.begin() + 8, bytes.begin() + 12, 0xFF);
             return bytes;
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_EQ(XSettings::parse(bytes), std::nullopt) << what;
    }
}

} // namespace
} // namespace parvex::platform
