# The two commands of the project:
#   make run    builds Korvane and starts the player
#   make test   builds everything and runs every test
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test build configure bootstrap bench clean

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

clean:
	rm -rf $(BUILD)
