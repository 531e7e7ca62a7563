# Entry points for people and CI. `make run` and `make test` each install what
# is missing, configure and build first, so each works alone on a fresh machine.
.PHONY: setup configure build run test bench asan debug fuzz clean format web serve-web web-for-tests measure-web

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

test: build web-for-tests
	bash scripts/run-tests.sh $(BUILD)

# The web build the browser tests play (CAKEANTS_SKIP_WEB=1 leaves it and them out).
web-for-tests:
	@if [ -n "$${CAKEANTS_SKIP_WEB:-}" ]; then \
	  echo "make test: CAKEANTS_SKIP_WEB is set: no web build, its browser tests are skipped"; \
	else JOBS=$(JOBS) bash scripts/build-web.sh build-web; fi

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

# The game as a web page in build-web/ (emscripten; the libraries it needs are
# built once from Debian's source packages into build-web/deps/).
web:
	JOBS=$(JOBS) bash scripts/build-web.sh build-web

# Serves build-web/ on http://127.0.0.1:$(WEB_PORT)/ with the local publisher
# server answering the game's requests on the same origin.
WEB_PORT ?= 8080
WEB_ARGS ?=
serve-web: web build
	$(BUILD)/bin/cakeants-devserver --web-root build-web --config-dir web-config --port $(WEB_PORT) $(WEB_ARGS)

# Figures of the web build in headless Chromium (transfer size, time to the
# first frame, frame rate at 390 x 844 x 3): measured and printed, not checked.
measure-web: web build
	python3 tests/web/measure_web.py --web build-web --bin $(BUILD)/bin --config web-config

format:
	find src apps tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-debug build-asan build-fuzz build-fuzz-services
	@# build-web/deps/ (the libraries built from source) is kept: `rm -rf build-web` removes it too.
	find build-web -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} + 2>/dev/null || true
