#include "finder-extension/thunar/ExtensionHost.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

constexpr ExtensionHost::Patience endless{.answer = 120s, .stall = 240s};

constexpr std::string_view greeting = R"(#!/bin/sh
echo '{"type":"observe","folders":["file:///home/"]}'
echo '{"type":"ready"}'
)";

/// Answers every menu with one item, named by the menu's number.
constexpr std::string_view service = R"(while read -r line; do
    number=${line#*\"menu\":}; number=${number%%,*}
    case $line in
    *click*) printf '{"type":"copy","text":"clicked %s"}\n' "$number" ;;
    *) printf 'noise\n[]\n{"type":"menu","menu":0}\n{"type":"menu","menu":%s,"items":[%s]}\n' "$number" "$number" ;;
    esac
done
)";

class ExtensionHostTest : public testing::Test {
protected:
    void writeExtension(std::string_view body) const {
        disk.remove("extension");
        disk.writeExecutable("extension", std::string(greeting) + std::string(body));
    }

    ExtensionHost makeHost(ExtensionHost::Patience patience) {
        const auto watch = [this](int, std::function<void()> handler) {
            return readable.subscribe(std::move(handler));
        };
        return {disk / "extension", {watch, [this](const std::string& text) { copied = text; }}, patience};
    }

    const Url folder = Url::fromPath("/home/me", Url::Kind::folder);
    /// More than a socket holds.
    const std::vector<Url> manyItems{4000, Url::fromPath("/home/me/" + std::string(200, 'x'))};
    test::TemporaryFolder disk;
    Signal<> readable;
    std::string copied;
};

TEST_F(ExtensionHostTest, PassesMenusAndClicksInObservedFoldersOnly) {
    writeExtension(service);
    ExtensionHost host = makeHost(endless);
    EXPECT_THAT(host.menu("container", {}, Url::fromPath("/homeless")).items, IsEmpty());
    const auto menu = host.menu("items", {folder}, folder);
    EXPECT_EQ(menu.items, Value::Array{Value(menu.number)});

    host.click(menu.number, 0);
    EXPECT_TRUE(test::waitUntil([&] {
        readable.emit();
        return copied == "clicked 1";
    }));
}

TEST_F(ExtensionHostTest, AMissingOrDyingExtensionGivesNoItemsAndIsStartedAgain) {
    ExtensionHost host = makeHost(endless);
    EXPECT_THAT(host.menu("items", manyItems, folder).items, IsEmpty());
    writeExtension("head -c 1 >/dev/null; kill -9 $$\n");
    EXPECT_THAT(host.menu("items", manyItems, folder).items, IsEmpty());
    host.click(1, 0);
    writeExtension(service);
    EXPECT_THAT(host.menu("items", {folder}, folder).items, SizeIs(1));
}

TEST_F(ExtensionHostTest, AnExtensionThatReadsNothingHoldsNothingUpAndIsReplaced) {
    writeExtension("head -c 1 >\"$0.asked\"; exec sleep 600\n");
    ExtensionHost host = makeHost({.answer = 200ms, .stall = 2s});
    ASSERT_TRUE(test::waitUntil([&] {
        EXPECT_THAT(host.menu("items", manyItems, folder).items, IsEmpty());
        return disk.exists("extension.asked") && !disk.read("extension.asked").empty();
    }));
    writeExtension(service);
    EXPECT_TRUE(test::waitUntil([&] { return !host.menu("items", {folder}, folder).items.empty(); }));
}

} // namespace
} // namespace parvex::finder
