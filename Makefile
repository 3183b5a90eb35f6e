# The two commands of the project:
#   make run    builds Korvane and starts the player
#   make test   builds everything and runs every test (and the sanitizer pass)
# and for hardening work:
#   make fuzz SECONDS=N   builds the fuzz targets with clang and runs each for N seconds
BUILD ?= build
JOBS  ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60

.PHONY: run test build configure bootstrap bench fuzz clean

bootstrap:
	@scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target korvane
	cd $(BUILD)/bin && ./korvane

test: build
	@scripts/run-tests.sh $(BUILD)

bench: build
	@scripts/with-sound-server.sh sh -c 'for b in $(BUILD)/bin/bench_*; do $$b; done'

fuzz:
	@scripts/fuzz.sh $(SECONDS) $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
