#include "libs/foundation/Url.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

using testing::ElementsAre;

TEST(Url, SplitsWithoutNormalizing) {
    const Url url = Url::parse("HTTPS://me:p%40ss@Example.COM:8443/a/../b%2fc//?x=1?#top?").value();
    EXPECT_EQ(url, (Url{"HTTPS", "me", "p%40ss", "Example.COM", 8443, "/a/../b%2fc//", "x=1?", "top?"}));
    EXPECT_TRUE(url.hasScheme("https"));
    EXPECT_THAT(url.pathComponents(), ElementsAre("a", "..", "b/c"));
    EXPECT_EQ(Url::parse("http://[::1]:80"), (Url{.scheme = "http", .host = "[::1]", .port = 80}));
    EXPECT_EQ(Url::parse("http://a#@b/")->host, "a");
}

TEST(Url, WritesBackWhatItRead) {
    for (const char* text : {"https://a/b?#", "https://@a", "https://u:@a:0", "http://[::1]/", "file:///a%20b",
                             "mailto:me@example.com", "a/b:c", "//host", "com.example.app://open?p=YQ=="}) {
        EXPECT_EQ(Url::parse(text).value_or(Url()).text(), text);
    }
}

TEST(Url, RefusesWhatIsBrokenOrAmbiguous) {
    for (const char* text : {"", "http://a/b c", "http://a/é", "http://a\\@b", "http://a/\n", "http://a/%",
                             "http://a/%4", "http://a/%zz", "http://a:65536", "http://a:+1", "http://a:1:2",
                             "http://a@b@c", "http://[::1", "http://[::1]x", "1a://b", "://a"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
}

TEST(Url, CarriesAnyFileName) {
    EXPECT_EQ(Url::fromPath("/a b/é#?%", Url::Kind::folder).text(), "file:///a%20b/%C3%A9%23%3F%25/");
    for (const char* path : {"/", "/a b/é#?%41+", "/not\xFFutf8", "relative/name"}) {
        EXPECT_EQ(Url::parse(Url::fromPath(path, Url::Kind::folder).text())->filePath(), Path(path));
    }
    EXPECT_EQ(Url::parse("FILE://localhost/a")->filePath(), Path("/a"));
    for (const char* text : {"file://server/a", "file:///a%00b", "file://", "https:///a"}) {
        EXPECT_FALSE(Url::parse(text).value().filePath()) << text;
    }
}

TEST(Url, SplitsAQueryBeforeDecoding) {
    const auto items = parseQuery("a=1+2%263=4&flag&&bad=%FF&empty=&a=second");
    EXPECT_THAT(items, ElementsAre(QueryItem{"a", "1+2&3=4"}, QueryItem{"flag"}, QueryItem{"empty", ""},
                                   QueryItem{"a", "second"}));
    EXPECT_EQ(queryValue(items, "a"), "1+2&3=4");
    EXPECT_EQ(queryValue(items, "b"), std::nullopt);
    EXPECT_EQ(makeQuery(items), "a=1%2B2%263%3D4&flag&empty=&a=second");
}

} // namespace
} // namespace parvex
