// Drives the vault store from the command line, for measurements and for checks against other writers.

#include "libs/foundation/SystemCalls.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketPackage.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/linux/core/LinuxSystemLog.h"

#include <algorithm>
#include <iostream>

namespace {

using namespace parvex;
using namespace parvex::pocket;
using Arguments = std::span<const std::string>;

constexpr std::string_view usage = R"(usage: pocket-driver add VAULT FILE...
       pocket-driver import VAULT PACKAGE
       pocket-driver export VAULT ID OUT
       pocket-driver open VAULT ID DIR
The vault key is 64 hex digits on the first line of standard input.
)";
constexpr int usageStatus = 2;

bool isWellFormed(Arguments arguments) {
    if (arguments.size() < 3) {
        return false;
    }
    const std::string& command = arguments[0];
    if (command == "export" || command == "open") {
        return arguments.size() == 4 && Uuid::parse(arguments[2]);
    }
    return command == "add" || (command == "import" && arguments.size() == 3);
}

crypto::SecretBytes readKey() {
    constexpr std::size_t keySize = 32;
    std::string line;
    std::getline(std::cin, line);
    const auto key = hexDecoded(text::trimmed(line));
    if (!key || key->size() != keySize) {
        throw SecurePocketCryptoError(SecurePocketCryptoError::Case::invalidKey);
    }
    return crypto::SecretBytes(*key);
}

void run(Arguments arguments, const platform::Clock& clock) {
    SystemCalls calls;
    const FileSystem files(calls);
    const auto absolute = [folder = files.resolved(".")](const std::string& path) { return folder / path; };
    const crypto::SecretBytes key = readKey();
    const SecurePocketVaultStore store(standardized(absolute(arguments[1])),
                                       std::make_shared<InMemorySecurePocketVaultKeyProvider>(key),
                                       SecurePocketCryptoBox(files, clock), files, clock);

    const std::string& command = arguments[0];
    const Path last = absolute(arguments.back());
    if (command == "add") {
        std::vector<Path> chosen;
        std::ranges::transform(arguments.subspan(2), std::back_inserter(chosen), absolute);
        fmt::print("{}\n", store.addFileItem(chosen).id.text());
    } else if (command == "import") {
        fmt::print("{}\n", store.importPackageFile(last, SecurePocketItemKind::sealedShareCopy).id.text());
    } else if (const Uuid id = Uuid::parse(arguments[2]).value(); command == "export") {
        store.exportPackage(id, last);
    } else {
        store.cryptoBox().decryptToDestination(store.loadEncryptedItem(id), key,
                                               SecurePocketDecryptionDestination::directory(last));
    }
}

/// Of the error that is being handled.
std::string caseName() {
    try {
        throw;
    } catch (const SecurePocketCryptoError& error) {
        return std::string(rawValue(error.kind));
    } catch (const SecurePocketVaultStoreError& error) {
        return std::string(rawValue(error.kind));
    } catch (const SecurePocketPackageError& error) {
        return std::string(rawValue(error.kind));
    } catch (const CipherError& error) {
        return std::string(rawValue(error.kind));
    } catch (const CodingError&) {
        return "decodingError";
    } catch (const FileError&) {
        return "fileError";
    } catch (const std::exception& error) {
        return error.what();
    }
}

} // namespace

int main(int count, char** words) {
    const std::vector<std::string> arguments(words + 1, words + count);
    if (!isWellFormed(arguments)) {
        std::cerr << usage;
        return usageStatus;
    }
    try {
        platform::LinuxSystemLog log;
        platform::RunLoop loop(log);
        run(arguments, platform::LinuxScheduler(loop, log).clock());
        return EXIT_SUCCESS;
    } catch (const std::exception&) {
        std::cerr << "error: " << caseName() << '\n';
        return EXIT_FAILURE;
    }
}
