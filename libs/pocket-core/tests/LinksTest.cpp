#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketOpenRoute.h"
#include "libs/pocket-core/tests/PocketFixture.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketShareLinkError::Case;
using Builder = SecurePocketShareLinkBuilder;
using Parser = SecurePocketOpenRouteParser;

const Uuid itemID = Uuid::parse("E4711982-9AC2-498B-AA04-3A7E1E6202F7").value();

std::string expanded(std::string text) {
    const std::pair<const char*, std::string> words[]{
        {"WEB", "https://tresk.test/pocket/public/v1"},
        {"APP", "tollickpro://secure-pocket"},
        {"UUID", itemID.text()},
        {"KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"},
    };
    for (const auto& [word, meaning] : words) {
        text = text::replacingAll(text, word, meaning);
    }
    return text;
}

Url url(std::string text) {
    return Url::parse(expanded(std::move(text))).value();
}

TEST(ShareLinkTest, ALinkParsesBackToWhatItWasMadeOf) {
    const auto link = Builder::makeShareLink(url("WEB/shares/S%201"), "S 1", "a&b=c", countingKey(0), itemID);
    EXPECT_EQ(link.url, url("WEB/shares/S%201?t=a%26b%3Dc#k=KEY&i=UUID"));
    EXPECT_EQ(Builder::parseShareLink(link.url), link);
    EXPECT_EQ(Parser::route(link.url), SecurePocketOpenRoute(link));
}

TEST(ShareLinkTest, SaysWhyALinkCannotBeMade) {
    const auto refusal = [](const char* base, const std::string& token = "T", std::size_t keySize = 32) {
        return thrownKind<SecurePocketShareLinkError>(
            [&] { return Builder::makeShareLink(url(base), "S1", token, crypto::SecretBytes(keySize), {}); });
    };
    EXPECT_EQ(refusal("HTTP://host:8/api/pocket/public/v1/shares/S1", std::string(2048, 't')), std::nullopt);
    EXPECT_EQ(refusal("WEB/shares/S1", std::string(2049, 't')), invalidLink);
    EXPECT_EQ(refusal("WEB/shares/S1", "a\u2028b"), invalidLink);
    EXPECT_EQ(refusal("WEB/shares/s1"), invalidLink);
    EXPECT_EQ(refusal("WEB/shares/S1?"), invalidBaseURL);
    EXPECT_EQ(refusal("ftp://host/pocket/public/v1/shares/S1"), invalidBaseURL);
    EXPECT_EQ(refusal("WEB/shares/S1", "T", 16), invalidDecryptionKey);
}

TEST(ShareLinkTest, SaysWhyALinkCannotBeRead) {
    const std::pair<std::string, std::optional<SecurePocketShareLinkError::Case>> cases[]{
        {"WEB/shares/S1?t=T#k=KEY&i", std::nullopt},
        {"https://me@host/pocket/public/v1/shares/S1?t=T#k=KEY", invalidLink},
        {"WEB/shares/S1#k=KEY", invalidLink},
        {"WEB/shares/S1?t=T&t=T#k=KEY", invalidLink},
        {"WEB/shares/S1?t=T&x=%FF#k=KEY", invalidLink},
        {"WEB/shares/" + std::string(513, 's') + "?t=T#k=KEY", invalidLink},
        {"WEB/shares/S1?t=T#k=KEY&k=KEY", invalidLink},
        {"WEB/shares/S1?t=T#k=KEY&x=1", invalidLink},
        {"WEB/shares/S1?t=T#k=KEY&i=%20", invalidLink},
        {"WEB/shares/S1?t=T", missingDecryptionKeyFragment},
        {"WEB/shares/S1?t=T#i=UUID&x", missingDecryptionKeyFragment},
        {"WEB/shares/S1?t=T#k=KEY=", missingDecryptionKeyFragment},
        {"WEB/shares/S1?t=T#k%3DKEY", missingDecryptionKeyFragment},
        {"WEB/shares/S1?t=T#k=KEY&i=" + std::string(500, 'x'), missingDecryptionKeyFragment},
        {"WEB/shares/S1?t=T#k=AAAA", invalidDecryptionKey},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(thrownKind<SecurePocketShareLinkError>([&] { return Builder::parseShareLink(url(row.first)); }),
                  row.second)
            << row.first;
    }
}

TEST(OpenRouteTest, RecognizesEveryFormOfShareAndDrop) {
    for (const char* text : {"APP/share/S1?t=T#k=KEY&i=UUID", "TOLLICKPRO://Secure-Pocket/SHARE/S1?t=T#k=KEY&i=UUID",
                             "APP/share?shareID=S1&t=T#i=UUID&k=KEY", "APP/share/%2FS1%2F?t=T#k%3DKEY%26%2569=UUID"}) {
        EXPECT_EQ(Parser::routeFromText(" " + expanded(text) + "\n"),
                  SecurePocketOpenRoute(SecurePocketShareLink{url(text), "S1", "T", countingKey(0), itemID}))
            << text;
    }
    for (const std::string text : {"APP/drop/D1?t=T", "APP/drop?dropId=D1&t=T", "WEB/drops/D1?t=T"}) {
        EXPECT_EQ(Parser::route(url(text)), SecurePocketOpenRoute(SecurePocketDropLink{url(text), "D1", "T", {}}));
        const Url keyed = url(text + "#k=KEY");
        EXPECT_EQ(Parser::route(keyed), SecurePocketOpenRoute(SecurePocketDropLink{keyed, "D1", "T", countingKey(0)}));
    }
    EXPECT_EQ(Parser::route(url("file:///a/../My%20Item.QNPOCKET")),
              SecurePocketOpenRoute(SecurePocketPackageFile{"/My Item.QNPOCKET"}));
}

TEST(OpenRouteTest, GivesNoRouteForAnythingElse) {
    for (const char* text : {"",
                             "file:///item.zip",
                             "APP",
                             "APP/other/S1?t=T#k=KEY",
                             "APP:1/share/S1?t=T#k=KEY",
                             "tollickpro://me@secure-pocket/share/S1?t=T#k=KEY",
                             "APP/share/S1?T=T#k=KEY",
                             "APP/share/S1?t=T\n#k=KEY",
                             "APP/share/S1/extra?t=T#k=KEY",
                             "APP/share/S1?shareId=S1&t=T#k=KEY",
                             "APP/share?shareId=S1&shareID=S1&t=T#k=KEY",
                             "APP/share/S1?t=T",
                             "APP/share/S1?t=T#k=KEYA",
                             "APP/share/S1?t=T#k=KEY&i",
                             "APP/drop/D1?t=T#k=AAAA",
                             "APP/drop/D1?t=T#i=UUID",
                             "APP/drop/D1?t=%20",
                             "WEB/drops/D1?t=T&x=1",
                             "WEB/drops/D1?t=T#k=KEY&k=KEY",
                             "https://host/Pocket/public/v1/drops/D1?t=T"}) {
        EXPECT_EQ(Parser::routeFromText(expanded(text)), std::nullopt) << text;
    }
}

} // namespace
} // namespace parvex::pocket
