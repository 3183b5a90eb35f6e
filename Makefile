# The two commands of the project:
#   make run    builds Korvane and starts the player
#   make test   builds everything and runs every test (and the sanitizer pass)
# and for installing:
#   make install [PREFIX=/usr/local] [DESTDIR=...]   the player, its tools, desktop entry, icons, ...
#   make package                                     a Debian package (.deb) in the build folder
# and for hardening work:
#   make fuzz SECONDS=N [FORK=1]   builds the fuzz targets with clang and runs each for N seconds
#                                  (FORK=1: in libFuzzer's fork mode, going on past time-outs)
BUILD ?= build
JOBS  ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
FORK ?= 0
PREFIX ?= /usr/local

.PHONY: run test build configure bootstrap bench fuzz clean install package

bootstrap:
	@scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target korvane
	cd $(BUILD)/bin && ./korvane

install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

test: build
	@scripts/run-tests.sh $(BUILD)

bench: build
	@scripts/with-sound-server.sh sh -c 'for b in $(BUILD)/bin/bench_*; do $$b; done'

fuzz:
	@FORK=$(FORK) scripts/fuzz.sh $(SECONDS) $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
