# Entry points for people and CI. `make run` and `make test` each install what
# is missing, configure and build first, so each works alone on a fresh machine.
.PHONY: setup configure build run test bench asan debug fuzz clean format

JOBS ?= $(shell nproc)
BUILD := build
RUN_ARGS ?=
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 600

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake --preset release

configure: $(BUILD)/build.ninja

build: setup configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/cakeants $(RUN_ARGS)

test: build
	bash scripts/run-tests.sh $(BUILD)

bench: build
	bash scripts/run-bench.sh $(BUILD)

debug: setup
	cmake --preset debug && cmake --build build-debug -j $(JOBS)

asan: setup
	cmake --preset asan && cmake --build build-asan -j $(JOBS) && \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp bash scripts/run-tests.sh build-asan

# Builds the libFuzzer targets with clang and both sanitizers, then runs each
# for FUZZ_SECONDS, one after another. Inputs that crash, leak or take over a
# second are written to tests/data/fuzz/<target>/, where `make test` replays them.
# The services target has a build of its own (address sanitizer only, see
# tests/fuzz/CMakeLists.txt).
fuzz:
	@bash scripts/setup.sh --fuzz
	cmake --preset fuzz && cmake --build build-fuzz -j $(JOBS) --target cakeants_fuzz_targets
	cmake --preset fuzz-services && cmake --build build-fuzz-services -j $(JOBS) --target cakeants_fuzz_targets
	bash scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)
	bash scripts/run-fuzz.sh build-fuzz-services $(FUZZ_SECONDS)

format:
	find src apps tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-debug build-asan build-fuzz build-fuzz-services
