# SPDX-License-Identifier: Apache-2.0
# Entry points: `make run` opens the designer on the example workspace, `make test` runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
QT6_BUILD  ?= build-qt6
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_workspace fuzz_paramcodec fuzz_import fuzz_roi fuzz_paramformat fuzz_imageconvert fuzz_validationset fuzz_limits \
  fuzz_importparse fuzz_roiparse
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
RUN_DIR    ?= $(HOME)/.local/share/rkdesigner/workspace
RUN_ARGS   ?=

.PHONY: deps configure build docs run test test-fast test-qt6 test-asan bench screenshots fuzz package format clean

deps:
	bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# The SDK reference from the public headers' comments: $(BUILD)/docs/html/index.html.
docs: deps configure
	cmake --build $(BUILD) --target docs

run: build
	bash scripts/run-designer.sh $(BUILD) $(RUN_DIR) $(RUN_ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The edit-compile-test loop: every suite but the slow ones, the network and the installed trees.
test-fast: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE '^(slow|net|install)$$'

# The same suite built with Qt 6 in its own folder.
test-qt6: deps
	cmake -S . -B $(QT6_BUILD) -DRK_QT_MAJOR=6 $(CMAKE_ARGS)
	cmake --build $(QT6_BUILD) -j $(JOBS)
	cd $(QT6_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DRK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD) -DRK_BUILD_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	@: > $(BUILD)/bench-report.txt
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b | tee -a $(BUILD)/bench-report.txt; done
	@awk '$$1 == "ratio" && $$4 == "target" { m++; if (($$5 == ">=") ? ($$3 + 0 >= $$6 + 0) : ($$3 + 0 <= $$6 + 0)) n++ } \
	  END { printf "%d of %d ratios within target\n", n, m }' $(BUILD)/bench-report.txt

screenshots: build
	bash scripts/make-screenshots.sh $(BUILD) docs/images

# libFuzzer targets, built with clang in their own folder; each runs FUZZ_SECONDS on its seed corpus.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DRK_BUILD_FUZZ=ON -DRK_BUILD_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Debian packages (rkdesigner, rkdesigner-dev, rkdesigner-host) in $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack

# Formats FILES (default: every tracked C++ file) with .clang-format.
FILES ?= $(shell git ls-files '*.cpp' '*.h')
format:
	clang-format -i $(FILES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(QT6_BUILD)
