#include "libs/crypto/AesGcm.h"
#include "libs/crypto/Curve25519.h"
#include "libs/crypto/Sha256.h"

#include <set>

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::crypto {
namespace {

Bytes hex(std::string_view digits) {
    return hexDecoded(digits).value();
}

SecretBytes secret(std::string_view digits) {
    return SecretBytes(hex(digits));
}

TEST(Sha256, GivesTheKnownAnswersWholeAndInPieces) {
    constexpr std::string_view ofNothing = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    constexpr std::string_view ofAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(sha256Hex({}), ofNothing);
    EXPECT_EQ(sha256Hex(asBytes("abc")), ofAbc);

    Sha256 digest;
    digest.update(asBytes("a"));
    digest.update({});
    digest.update(asBytes("bc"));
    EXPECT_EQ(hexEncoded(digest.finish()), ofAbc);
    EXPECT_EQ(hexEncoded(digest.finish()), ofNothing);
}

TEST(Hkdf, GivesTheKnownAnswersOfRfc5869) {
    const SecretBytes key(Bytes(22, 0x0b));
    EXPECT_EQ(hexEncoded(hkdfSha256(key, hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"), 42).view()),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    EXPECT_EQ(hexEncoded(hkdfSha256(key, {}, {}, 42).view()),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(Pbkdf2, GivesTheKnownAnswersOfRfc7914) {
    EXPECT_EQ(hexEncoded(pbkdf2Sha256("passwd", asBytes("salt"), 1, 32).view()),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    EXPECT_EQ(hexEncoded(pbkdf2Sha256("Password", asBytes("NaCl"), 80'000, 32).view()),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    EXPECT_EQ(pbkdf2Sha256({}, asBytes("salt"), 1, 32).size(), 32);
    EXPECT_THROW((void)pbkdf2Sha256("passwd", asBytes("salt"), 0, 32), CryptoError);
}

TEST(AesGcm, OpensTheKnownAnswersOfItsDesigners) {
    AesGcm zeroKey{SecretBytes(AesGcm::keySize)};
    EXPECT_EQ(zeroKey.open(hex("000000000000000000000000530f8afbc74536b9a963b4f1c4cb738b"), {}), Bytes());

    AesGcm cipher(secret("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308"));
    const Bytes sealed = hex("cafebabefacedbaddecaf888"
                             "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                             "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
                             "76fc6ece0f4e1768cddf8853bb2d551b");
    EXPECT_EQ(cipher.open(sealed, hex("feedfacedeadbeeffeedfacedeadbeefabaddad2")),
              hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                  "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39"));
}

TEST(AesGcm, SealsEachMessageUnderANewNonce) {
    const SecretBytes key = SecretBytes::random(AesGcm::keySize);
    AesGcm cipher(key);
    for (const std::size_t size : {0, 1, 17, 4 * 1024 * 1024}) {
        const Bytes message = randomBytes(size);
        const Bytes sealed = cipher.seal(message, asBytes("label"));
        EXPECT_EQ(sealed.size(), size + AesGcm::overhead);
        EXPECT_TRUE(cipher.open(sealed, asBytes("label")) == message);
        EXPECT_TRUE(AesGcm(key).open(sealed, asBytes("label")) == message);
        EXPECT_TRUE(cipher.seal(message, asBytes("label")) != sealed);
    }
}

Bytes nonceOf(ByteView sealed) {
    return {sealed.begin(), sealed.begin() + AesGcm::nonceSize};
}

// A forked child starts with a copy of its parent's generator, and must still draw nonces of its own.
TEST(AesGcm, NeverSealsTwiceUnderOneNonceAlsoAfterAFork) {
    AesGcm cipher(SecretBytes::random(AesGcm::keySize));
    std::set<Bytes> nonces;
    for (int message = 0; message < 1000; ++message) {
        EXPECT_TRUE(nonces.insert(nonceOf(cipher.seal(asBytes("same"), {}))).second) << message;
    }
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const Bytes nonce = nonceOf(cipher.seal(asBytes("same"), {}));
        ::_exit(::write(pipe[1], nonce.data(), nonce.size()) == std::ssize(nonce) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    ::close(pipe[1]);
    Bytes childNonce(AesGcm::nonceSize);
    EXPECT_EQ(::read(pipe[0], childNonce.data(), childNonce.size()), std::ssize(childNonce));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(nonces.insert(childNonce).second);
    EXPECT_TRUE(nonces.insert(nonceOf(cipher.seal(asBytes("same"), {}))).second);
}

TEST(AesGcm, RefusesAnyAlterationAndLeavesNoPlaintext) {
    AesGcm cipher(SecretBytes::random(AesGcm::keySize));
    const Bytes message = toBytes("a secret");
    const Bytes sealed = cipher.seal(message, asBytes("label"));
    for (std::size_t index = 0; index < sealed.size(); ++index) {
        Bytes altered = sealed;
        altered[index] ^= 1;
        Bytes plaintext(message.size());
        EXPECT_FALSE(cipher.openInto(plaintext, altered, asBytes("label"))) << index;
        EXPECT_THAT(plaintext, testing::Each(0));
        EXPECT_FALSE(cipher.openInPlace(altered, asBytes("label"))) << index;
        // Nothing before the tag is left: neither where the plaintext goes nor where the ciphertext lay.
        EXPECT_THAT(std::vector(altered.begin(), altered.end() - AesGcm::tagSize), testing::Each(0)) << index;
        EXPECT_FALSE(cipher.open(ByteView(sealed).first(index), asBytes("label"))) << index;
    }
    EXPECT_FALSE(cipher.open(sealed, asBytes("other")));
    EXPECT_FALSE(AesGcm(SecretBytes::random(AesGcm::keySize)).open(sealed, asBytes("label")));
    EXPECT_EQ(cipher.open(sealed, asBytes("label")), message);
}

TEST(AesGcm, OpensInTheSealedBytesOwnPlace) {
    AesGcm cipher(SecretBytes::random(AesGcm::keySize));
    // Below, at and past the ends of the pieces in which it works.
    for (const std::size_t size : {0, 1, 65'535, 65'536, 65'537, 200'003}) {
        const Bytes message = randomBytes(size);
        Bytes sealed = cipher.seal(message, asBytes("label"));
        ASSERT_TRUE(cipher.openInPlace(sealed, asBytes("label"))) << size;
        EXPECT_TRUE(std::equal(message.begin(), message.end(), sealed.begin())) << size;
        Bytes lastByteAltered = cipher.seal(message, asBytes("label"));
        lastByteAltered.back() ^= 1;
        EXPECT_FALSE(cipher.openInPlace(lastByteAltered, asBytes("label"))) << size;
        EXPECT_THAT(std::vector(lastByteAltered.begin(), lastByteAltered.end() - AesGcm::tagSize), testing::Each(0))
            << size;
    }
    Bytes tooShort(AesGcm::overhead - 1);
    EXPECT_FALSE(cipher.openInPlace(tooShort, {}));
}

TEST(AesGcm, RefusesKeysAndBuffersOfTheWrongSize) {
    EXPECT_THROW(AesGcm{SecretBytes(16)}, CryptoError);
    Bytes buffer(AesGcm::overhead);
    EXPECT_THROW(AesGcm(SecretBytes(AesGcm::keySize)).sealInto(buffer, asBytes("x"), {}), CryptoError);
}

TEST(X25519, GivesTheKnownAnswerOfRfc7748AndRefusesWeakPeers) {
    const SecretBytes alice = secret("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const Bytes bob = hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    EXPECT_EQ(hexEncoded(x25519PublicKey(alice)), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(x25519SharedSecret(alice, bob),
              secret("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"));
    EXPECT_FALSE(x25519SharedSecret(alice, Bytes(32)));
    EXPECT_FALSE(x25519SharedSecret(alice, ByteView(bob).first(31)));
}

TEST(Ed25519, GivesTheKnownAnswerOfRfc8032AndRefusesAlterations) {
    const SecretBytes key = secret("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    const Bytes publicKey = ed25519PublicKey(key);
    Bytes signature = ed25519Sign(key, {});
    EXPECT_EQ(hexEncoded(publicKey), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    EXPECT_EQ(hexEncoded(signature), "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                                     "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(ed25519Verify(publicKey, {}, signature));
    EXPECT_FALSE(ed25519Verify(publicKey, asBytes("x"), signature));
    EXPECT_FALSE(ed25519Verify({}, {}, signature));
    EXPECT_FALSE(ed25519Verify(publicKey, {}, ByteView(signature).first(63)));
    signature[5] ^= 1;
    EXPECT_FALSE(ed25519Verify(publicKey, {}, signature));
}

TEST(SecretBytes, AreEqualOnlyInSizeAndContent) {
    EXPECT_EQ(secret("0102"), secret("0102"));
    EXPECT_NE(secret("0102"), secret("0103"));
    EXPECT_NE(secret("01"), secret("0102"));
    EXPECT_NE(SecretBytes::random(32), SecretBytes::random(32));
}

} // namespace
} // namespace parvex::crypto
