# The commands a newcomer needs: `make run`, `make test` and `make dist`; while changing code,
# `make check`.
BUILD ?= build
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)
# cmake --build runs make inside this make: without this, every make below it announces each
# directory it enters and leaves, a third of the build's output.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build check run test test-release dist compare-dos-bytes clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# The quick loop: build what changed, then the host and emulated-PC tests.
check: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L 'host|pcsim'

run: build
	scripts/run.sh $(BUILD)

test: deps
	rm -rf $(BUILD)
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE "^long$$"

# The host side again, optimised as a release build compiles it. The DOS programs are built
# with their own fixed flags whatever the build type, so they must come out byte for byte as in
# $(BUILD); only the tests that run host code built differently (host, pcsim, slow, torture) run
# again.
test-release: deps
	rm -rf $(RELEASE_BUILD)
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	@if [ -d $(BUILD)/dosbin ]; then \
	  for com in $(BUILD)/dosbin/*.COM; do \
	    cmp $$com $(RELEASE_BUILD)/dosbin/$${com##*/} || { \
	      echo "the DOS programs depend on the build type: run every ring on $(RELEASE_BUILD)"; \
	      exit 1; }; \
	  done; echo "DOS programs identical in $(BUILD) and $(RELEASE_BUILD)"; \
	else echo "no $(BUILD) to compare the DOS programs with: run make test first"; fi
	ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS) -L 'host|pcsim|slow|torture'

dist: build
	cmake --build $(BUILD) --target dist

# The DOS programs against those built from another commit: make compare-dos-bytes REV=main
compare-dos-bytes:
	@[ -n "$(REV)" ] || { echo "make compare-dos-bytes REV=commit"; exit 2; }
	JOBS=$(JOBS) scripts/compare-dos-bytes.sh $(REV) $(BUILD)

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD)
