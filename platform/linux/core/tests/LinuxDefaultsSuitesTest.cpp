#include "platform/linux/core/LinuxDefaultsSuites.h"

#include "tests/support/SimulatedMachine.h"

#include <thread>

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

/// Each of these stands for one process.
LinuxDefaultsSuites openSuites(test::SimulatedMachine& machine) {
    return {machine.files, machine.scheduler, machine.disk / "config", "app"};
}

Value saved(test::SimulatedMachine& machine) {
    return openSuites(machine).standard().storedValues();
}

class LinuxDefaultsSuitesTest : public testing::Test {
protected:
    test::SimulatedMachine machine;
    LinuxDefaultsSuites suites = openSuites(machine);
    Defaults& defaults = suites.standard();
};

TEST_F(LinuxDefaultsSuitesTest, CreatesNothingUntilSomethingIsStored) {
    defaults.registerDefault("delay", 400);
    defaults.remove("absent");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.number("delay"), 400);
    EXPECT_FALSE(machine.disk.exists("config"));
    EXPECT_EQ(suites.suite("../escape"), nullptr);
}

TEST_F(LinuxDefaultsSuitesTest, SavesEveryTypeSoonAndAtTheEnd) {
    const Value::Object values{{"bool", true}, {"integer", 1}, {"real", 1.0}, {"text", "\x01é"}, {"data", Bytes{0, 1}}};
    for (const auto& [key, value] : values) {
        defaults.set(key, value);
    }
    machine.scheduler.advance(1s);
    EXPECT_EQ(saved(machine), Value(values));
    EXPECT_EQ(machine.disk.permissions("config/app.plist"), 0600);

    openSuites(machine).standard().removeAll();
    EXPECT_EQ(saved(machine), Value(Value::Object()));
}

TEST_F(LinuxDefaultsSuitesTest, WritersThatRaceLoseNothingOfEachOther) {
    constexpr int keyCount = 10;
    auto otherSuites = openSuites(machine);
    const auto write = [](Defaults& domain, const std::string& prefix) {
        for (int number = 0; number < keyCount; ++number) {
            domain.set(prefix + std::to_string(number), number);
            EXPECT_TRUE(domain.synchronize());
        }
    };
    std::thread other([&] { write(otherSuites.standard(), "theirs"); });
    write(defaults, "ours");
    other.join();
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.storedValues().size(), 2 * keyCount);
}

TEST_F(LinuxDefaultsSuitesTest, ADamagedFileReadsAsEmptyAndAnUnstorableValueBlocksNoOther) {
    machine.disk.write("config/app.plist", "bplist00 torn");
    EXPECT_EQ(saved(machine), Value(Value::Object()));
    defaults.set("bad", Value::Array{Value()});
    defaults.set("good", 1);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(saved(machine), Value(Value::Object{{"good", 1}}));
}

TEST(LinuxDefaults, AFailedSaveLosesNeitherOldValuesNorNewOnes) {
    test::forEveryFailure([](test::FailingRun& run) {
        test::SimulatedMachine machine;
        auto suites = openSuites(machine);
        suites.standard().set("new", 2);
        openSuites(machine).standard().set("old", 1);
        const Value both = Value::Object{{"old", 1}, {"new", 2}};

        bool didSave = false;
        run.attempt(machine.systemCalls, [&] { didSave = suites.standard().synchronize(); });
        EXPECT_TRUE(!didSave || saved(machine) == both);
        EXPECT_TRUE(suites.standard().synchronize());
        EXPECT_EQ(saved(machine), both);
    });
}

} // namespace
} // namespace parvex::platform
