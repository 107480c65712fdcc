# The commands a newcomer uses. Each one first installs what is missing (scripts/setup.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all setup build run album test bench fuzz clean

all: build

setup:
	@scripts/setup.sh

# The program and what its demo album needs; tests and benchmarks only when asked for.
build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMRL_BUILD_TESTS=OFF -DMRL_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target mrl.bin skin mrl_make_demo_album mrl_make_web_book album_bundle album_icon

# Assembles the demo album in $(BUILD)/demo and starts the viewer on it; without a display
# it runs under Xvfb and saves a screenshot to $(BUILD)/demo-screenshot.png.
run: build
	@scripts/run-demo.sh $(BUILD)

# A portable album at DIR (made, or brought up to date with photos, list and settings kept);
# PHOTOS=folder copies that folder's photos into it.
album: build
	@if [ -z "$(DIR)" ]; then echo "Usage: make album DIR=path [PHOTOS=folder]" >&2; exit 2; fi
	@scripts/make-album.sh $(BUILD) "$(DIR)" "$(PHOTOS)"

test:
	@scripts/setup.sh --test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMRL_BUILD_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

bench:
	@scripts/setup.sh --bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMRL_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@scripts/bench.sh $(BUILD)

# libFuzzer targets (clang), every fuzz/fuzz_*.cpp, FUZZ_SECONDS each. An input that takes
# more than FUZZ_RSS_MB of memory or FUZZ_TIMEOUT seconds fails the run like a crash: a small
# file that demands gigabytes or minutes is a fault. A target whose build writes seeds into
# seeds/<target> starts from them; what the fuzzer finds stays in corpus/<target>. Inputs that
# once failed are kept in fuzz/regressions/<target> and run first every time.
#
# AddressSanitizer's own memory is kept out of that limit: by default it holds the last 256 MB
# freed (its quarantine, where a use after free is caught) and the call stack of every
# allocation, and over a long run that grows to the limit while the program's own memory stays
# flat (a build without the sanitizer stays at about 40 MB). A use after free within one input
# is still caught with a 64 MB quarantine, and allocation stacks of 8 frames still show where a
# faulty block came from.
FUZZ_TARGETS ?= $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp)))
FUZZ_SECONDS ?= 60
FUZZ_RSS_MB ?= 1024
FUZZ_TIMEOUT ?= 10
FUZZ_ASAN_OPTIONS ?= quarantine_size_mb=64:malloc_context_size=8
FUZZ_DIR = $(BUILD)-fuzz/fuzz
fuzz:
	@scripts/setup.sh clang libclang-rt-dev
	@CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DMRL_BUILD_TESTS=OFF -DMRL_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j$(JOBS) --target $(FUZZ_TARGETS)
	@for target in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_DIR)/corpus/$$target; \
	    seeds=$(FUZZ_DIR)/seeds/$$target; [ -d $$seeds ] || seeds=; \
	    found=fuzz/regressions/$$target; [ -d $$found ] || found=; \
	    echo "== $$target, $(FUZZ_SECONDS) s"; \
	    ASAN_OPTIONS=$(FUZZ_ASAN_OPTIONS) $(FUZZ_DIR)/$$target -max_total_time=$(FUZZ_SECONDS) \
	        -rss_limit_mb=$(FUZZ_RSS_MB) -timeout=$(FUZZ_TIMEOUT) $(FUZZ_DIR)/corpus/$$target $$seeds $$found \
	        || exit 1; \
	done

clean:
	rm -rf $(BUILD)
