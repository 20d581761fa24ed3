# Thin wrapper over CMake: `make run` and `make test` do everything.
BUILD ?= build
JOBS ?= $(shell nproc)
# Extra configure options, e.g. CMAKE_ARGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# (as CI builds).
CMAKE_ARGS ?=

.PHONY: all configure build run test dependencies install package clean fuzz

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program it starts: a compiler, CMake and make are all it needs.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target pedscreen
	cd examples && ../$(BUILD)/analysis/pedscreen

# What the build and the tests need from Debian (tools/dependencies):
# installed when missing, as root with apt-get; otherwise the command that
# installs it is printed, and the build and the tests leave out what needs
# it, each saying so.
dependencies:
	tools/install_dependencies.sh build programs tests

# Without GoogleTest the configure step leaves the tests out; ctest then
# finds none, which is an error here. ctest marks a skipped test "Skipped";
# the reason each gave is printed after it.
test: dependencies
	$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS); \
	  status=$$?; tools/skipped_tests.sh $(BUILD); exit $$status

install: build
	cmake --install $(BUILD)

package: configure
	cmake --build $(BUILD) -j $(JOBS) --target package

# Fuzzing: clang++ 15 or newer with libFuzzer (Debian: clang-16, libclang-rt-16-dev).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= $(shell command -v clang++-16 || command -v clang++)

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DPEDSCREEN_FUZZ=ON \
	  -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_harnesses
	fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
