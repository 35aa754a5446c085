# The commands a newcomer needs: `make run`, `make test` and `make dist`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test dist clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run.sh $(BUILD)

test: deps
	rm -rf $(BUILD)
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

dist: build
	cmake --build $(BUILD) --target dist

clean:
	rm -rf $(BUILD)
