# The commands of the project. Each one installs what is missing, configures and builds what it needs.
# PRESET picks another build: release (the default), debug, sanitize or threads. CTEST_ARGS go to ctest.

PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
APPLICATION := $(BUILD)/Parvex Pro.app/Contents/MacOS/ParvexPro
SOURCES = find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0

.PHONY: all packages configure run test busy bench fuzzers fuzz install uninstall screenshots format format-check lint clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

packages:
	@scripts/install-packages

configure: packages
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target ParvexPro desktop-preview
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then "$(APPLICATION)"; \
	else $(BUILD)/desktop-preview "$(CURDIR)/$(BUILD)/status-menu.png"; fi

test: all
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error $(CTEST_ARGS)

# The tests that BUSY_TESTS picks (a ctest regex, every test unless told), BUSY_RUNS times (ten unless told), while two
# busy loops for each processor load the machine.
BUSY_RUNS ?= 10
busy: all
	@JOBS=$(JOBS) scripts/run-busy $(BUILD) '$(BUSY_TESTS)' $(BUSY_RUNS)

# The pictures of the README, taken anew on a private desktop.
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target screenshots
	$(BUILD)/screenshots docs/screenshots

# Into ~/Applications, with a desktop entry, the file types and the Thunar plug-in. Uninstalling keeps your data.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target ParvexPro
	@scripts/install-bundle install "$(BUILD)/Parvex Pro.app"

uninstall:
	@scripts/install-bundle uninstall

# Every benchmark, or those that BENCHMARKS names ("safes input"), and then one table of them against their goals.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/bench-table $(BUILD) $(BENCHMARKS)

# The fuzz targets, built by clang under ASan and UBSan.
fuzzers: packages
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzzers

# Each target for FUZZ_SECONDS (ten minutes unless told); FUZZ_TARGETS picks some by name.
FUZZ_SECONDS ?= 600
fuzz: fuzzers
	@scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format: packages
	@$(SOURCES) | xargs -0 -P $(JOBS) -n 64 clang-format-19 -i

format-check: packages
	@$(SOURCES) | xargs -0 -P $(JOBS) -n 64 clang-format-19 --dry-run --Werror

# clang cannot read the precompiled headers of g++, so the linter has a build folder without them. It takes the sources
# below this folder, wherever that lies, outside the build folders and the tests.
LINTED = ^$(shell python3 -c 'import os, re; print(re.escape(os.getcwd()))')/(?!build/)(?!(.*/)?tests/)
lint: packages
	cmake --preset debug -B build/lint -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
	run-clang-tidy-19 -p build/lint -j $(JOBS) -quiet -extra-arg=-Wno-error '$(LINTED)'

clean:
	rm -rf build
