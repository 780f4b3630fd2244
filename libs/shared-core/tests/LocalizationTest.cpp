#include "libs/shared-core/Localization.h"

#include "libs/shared-core/StringTable.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

struct Languages : testing::Test {
    Languages() {
        ship("en", "");
        ship("de", R"("Quit" = "Beenden"; "%@ of %@" = "%2$@: %1$@";)");
        ship("fr", R"("Quit" = "Quit)");
        ship("zh-Hans", "");
        ship("zh-Hant", "");
        machine.disk.makeFolder(machine.bundle.resources() / "Base.lproj");
    }

    ~Languages() override { choose({}); }

    void ship(const std::string& language, std::string_view table) const {
        machine.disk.write(machine.bundle.resources() / (language + ".lproj") / "Localizable.strings", table);
    }

    std::string choose(const std::vector<std::string>& preferred) const {
        loadLocalization(machine.files, machine.bundle, preferred);
        return appLanguageLocale();
    }

    test::SimulatedMachine machine;
};

TEST_F(Languages, TheFirstPreferredOneThatIsShippedIsChosen) {
    EXPECT_THAT(availableLanguages(machine.files, machine.bundle),
                testing::ElementsAre("de", "en", "fr", "zh-Hans", "zh-Hant"));
    EXPECT_EQ(choose({"sv", "de-AT", "en"}), "de");
    EXPECT_EQ(choose({"en_GB", "de"}), "en");
    EXPECT_EQ(choose({"zh_TW.UTF-8"}), "zh-Hant");
    EXPECT_EQ(choose({"../de", ""}), "en");
    EXPECT_EQ(choose({"fr"}), "en"); // its table is damaged
}

TEST_F(Languages, TextsAndNumbersFollowTheChosenOne) {
    choose({"de"});
    EXPECT_EQ(localizedString("Quit"), "Beenden");
    EXPECT_EQ(localizedString("About"), "About");
    EXPECT_EQ(localizedFormat("%@ of %@", "a", std::string("b")), "b: a");
    EXPECT_EQ(localizedFormat("%.2f.", 1.5), "1,50.");
    EXPECT_THAT(localizedDateTime(machine.scheduler.now() + 240h), testing::HasSubstr(".03.2026"));
    EXPECT_EQ(languageDisplayName("fr"), "Français");
}

TEST_F(Languages, KeyNamesHaveATableOfTheirOwnBesideTheTexts) {
    ship("de", R"("Help" = "Hilfe"; "Tab" = "Tabulator";)");
    machine.disk.write(machine.bundle.resources() / "de.lproj/KeyNames.strings", R"("Help" = "Einfg";)");
    choose({"de"});
    EXPECT_EQ(localizedKeyName("Help"), "Einfg");
    EXPECT_EQ(localizedString("Help"), "Hilfe");
    EXPECT_EQ(localizedKeyName("Tab"), "Tabulator");
    choose({"fr"});
    EXPECT_EQ(localizedKeyName("Help"), "Help");
}

TEST_F(Languages, ALogLineShowsWhatItQuotesOfOursInTheUsersWords) {
    ship("en", R"("Mac woke from sleep" = "Computer woke from sleep"; "Mac" = "Computer";
                  "IOAVServiceWriteI2C set-vcp" = "I2C write of set-vcp"; "no bus" = "no I2C bus";)");
    choose({"en"});
    const std::pair<std::string_view, std::string_view> rows[] = {
        {R"(wake summary reason="Mac woke from sleep" elapsed=1.0s reason="Mac")",
         R"(wake summary reason="Computer woke from sleep" elapsed=1.0s reason="Computer")"},
        {R"(ddc={lastResult="write failed feature=16 error="IOAVServiceWriteI2C set-vcp result=-5""})",
         R"(ddc={lastResult="write failed feature=16 error="I2C write of set-vcp result=-5""})"},
        {R"(lastResult="no bus" "Mac woke from sleep=" name=Mac)",
         R"(lastResult="no I2C bus" "Mac woke from sleep=" name=Mac)"},
        {R"(title="Mac)", R"(title="Mac)"},
        {R"(a="" b="Mac woke" c="Mac")", R"(a="" b="Mac woke" c="Computer")"},
    };
    for (const auto& [line, shown] : rows) {
        EXPECT_EQ(localizedQuotedTexts(line), shown) << line;
    }
}

TEST(Formats, FillPlaceholders) {
    EXPECT_EQ(localizedFormat("%@ has %d%% of %lld", "%d", 50, -1920), "%d has 50% of -1920");
    EXPECT_EQ(localizedFormat("%2$@ %1$02d %2$@", 7, "x"), "x 07 x");
    EXPECT_EQ(localizedFormat("%.0f %.2f 0x%08x", 2.7, 3, -536870207), "3 3.00 0xe00002c1");
}

TEST(Formats, SurviveAFaultyTable) {
    EXPECT_EQ(localizedFormat("%d %@ %@", "text", 4), "text 4 %@");
    for (const std::string_view format : {"%", "100% done", "%n", "%0$@", "%9$@", "%999999999d", "%1$"}) {
        EXPECT_EQ(localizedFormat(format, 1), format);
    }
}

TEST(Formats, ShowFileSizesInPowersOfAThousand) {
    const std::pair<std::uint64_t, std::string_view> rows[] = {
        {0, "Zero KB"},    {1, "1 byte"},           {999, "999 bytes"},         {12'499, "12 KB"},
        {999'500, "1 MB"}, {52'428'800, "52.4 MB"}, {1'234'000'000, "1.23 GB"}, {UINT64_MAX, "18.45 EB"},
    };
    for (const auto& [count, expected] : rows) {
        EXPECT_EQ(localizedByteCount(count), expected);
    }
}

TEST(StringTables, HoldEntriesCommentsAndEscapes) {
    const auto table = parseStringTable("\uFEFF"
                                        R"(/* "no" = "entry"; */ "a" = "first"; // nor "this"
                                           "a"="q\"\\\n\t// \U00E9\UD83D\UDE00" ; "same";)");
    EXPECT_EQ(table, (StringTable{{"a", "q\"\\\n\t// é😀"}, {"same", "same"}}));
}

TEST(StringTables, AreRefusedWhenDamaged) {
    for (const std::string_view contents : {R"("a" = "b")", R"("a" = "b)", R"("a" = ;)", R"("a\)", "/* open", "a = b;",
                                            R"("\U12";)", R"("\UD83D";)", "\"\xFF\";"}) {
        EXPECT_FALSE(parseStringTable(contents)) << contents;
    }
}

} // namespace
} // namespace parvex
