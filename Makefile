# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
TEST_DIR ?= build/test

.PHONY: run test deps build test-build bench bench-program format format-check tidy release-check \
        fuzz-check

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBREL_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@tools/run-demo.sh $(BUILD_DIR)

test-build: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUIBREL_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUIBREL_BUILD_TESTS=OFF -DQUIBREL_BUILD_BENCHMARKS=ON
	cmake --build build/bench -j $(JOBS)

# The real program end to end: silent grabs of 100 and 500 channels against the sample service,
# timed against one curl process fetching the same files (tools/bench-program.py).
bench-program: bench
	tools/bench-program.py --program build/bench/quibrel/quibrel

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming each place, when a tracked source is not formatted as `make format` would.
format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# clang-tidy with the root .clang-tidy over every layer, the front end included; any finding
# fails. Not part of `make test`; CI runs it after the tests. It needs only a configured tree for its compile commands:
# TIDY_DIR names one (configured here, with the front end, when it has none for the front end).
TIDY_DIR ?= build/tidy

tidy: deps
	@grep -qs '/src/frontend/' $(TIDY_DIR)/compile_commands.json || \
	  cmake -S . -B $(TIDY_DIR) -DQUIBREL_BUILD_FRONTEND=ON -DQUIBREL_BUILD_TESTS=OFF > /dev/null
	tools/run-tidy.sh $(TIDY_DIR) $(JOBS)

# The Release configuration, tests included, with every warning an error, and its tests run:
# the optimiser sees warnings that the Debug build of `make test` does not, and optimised code
# can behave otherwise (undefined behaviour, timing). CI runs it after the tests.
RELEASE_DIR ?= build/release

release-check: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	cd $(RELEASE_DIR) && ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets, built with clang in a tree of their own, each run once over its seed
# corpus with no fuzzing time: a change that breaks a target, or that one of its seeds trips,
# fails. CI runs it last; tools/run-fuzzers.sh --time N fuzzes for real.
FUZZ_DIR ?= build-fuzz

fuzz-check: deps
	tools/run-fuzzers.sh --replay --build $(FUZZ_DIR) --max-cores $(JOBS)
