#pragma once

#include "libs/foundation/PropertyList.h"
#include "platform/linux/core/CoreServices.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>

namespace parvex::platform {

/// The real services of an application called "test.own", in a home of their own. Programs in "bin" come first.
class CoreServicesFixture : public testing::Test {
protected:
    /// Without its program, which is "Contents/MacOS/Program".
    Path writeBundle(const Path& path, std::string_view identifier) const {
        const Value info = Value::Object{{"CFBundleIdentifier", identifier}, {"CFBundleExecutable", "Program"}};
        disk.write(path / "Contents/Info.plist", asText(plist::write(info, plist::Format::xml)));
        return disk / path;
    }

    /// Runs the main loop until the condition holds.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition) {
        return test::waitUntil([&] {
            core.runLoop.dispatch();
            return condition();
        });
    }

    test::TemporaryFolder disk;
    test::ScopedEnvironment environment{{
        {"HOME", disk.makeFolder("home")},
        {"PATH", disk.makeFolder("bin").string() + ":/usr/bin:/bin"},
        {"TMPDIR", disk.makeFolder("tmp")},
        {"XDG_DATA_DIRS", disk / "system"},
        {"XDG_CACHE_HOME", std::nullopt},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"XDG_DATA_HOME", std::nullopt},
        {"XDG_RUNTIME_DIR", std::nullopt},
        {"XDG_STATE_HOME", std::nullopt},
    }};
    CoreServices core{writeBundle("build/Own.app", "test.own")};
};

} // namespace parvex::platform
