# The README's commands. `make test` alone takes a fresh Debian 12 machine to green tests.
.PHONY: deps play play-sim test test-hostsim test-asan soak bench art-sheet clean

# Debian packages the build needs. Installed ones are skipped, so a second run is instant.
DEPS := cmake ninja-build g++ pkg-config \
        libgtest-dev libgmock-dev libbenchmark-dev \
        libepoxy-dev libgl1-mesa-dri xvfb xauth \
        nlohmann-json3-dev libbox2d-dev libcurl4-openssl-dev libsdl2-dev libsdl2-image-dev \
        libsdl2-ttf-dev libfontconfig-dev libzstd-dev fonts-wqy-microhei \
        libopenal-dev libimgui-dev \
        librsvg2-dev libcairo2-dev libsndfile1-dev fonts-dejavu-core \
        clang python3 openjdk-17-jdk-headless

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

deps:
	@missing=""; \
	for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "make deps: installing$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi

# `make play HOST=sim` (or `make play-sim`) plays against the host simulator (host-sim/README.md).
ifeq ($(HOST),sim)
play: play-sim
else
play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/plumory $(ARGS)
endif

play-sim: deps
	cmake --preset hostsim
	cmake --build --preset hostsim -j $(JOBS)
	./build/hostsim/plumory $(ARGS)

test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)
	@if command -v javac >/dev/null 2>&1; then $(MAKE) --no-print-directory test-hostsim; \
	 else echo "make test: no JDK, the host-simulator scenarios are skipped"; fi

# The game against the host simulator: only the executable and its scenarios are built.
test-hostsim:
	cmake --preset hostsim
	cmake --build --preset hostsim -j $(JOBS)
	ctest --preset hostsim -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The seeded soak bot on the sanitizer build (docs/soak.md): SOAK_MIN minutes (default 10), or
# SOAK_SECONDS; SOAK_SEED repeats a soak, a random seed is printed otherwise; SOAK_KEEP_GOING=1
# reports a failure and plays on to the end.
SOAK_MIN ?= 10
soak: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target plumory
	python3 tools/soak/soak.py --game build/asan/plumory --work build/asan/soak \
	  $(if $(SOAK_SECONDS),--seconds $(SOAK_SECONDS),--minutes $(SOAK_MIN)) $(if $(SOAK_SEED),--seed $(SOAK_SEED)) \
	  $(if $(SOAK_KEEP_GOING),--keep-going)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; "$$b" || exit 1; done

# Every atlas with its sprite names on one picture, to judge the art by eye.
art-sheet: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target art-sheet
	@echo "contact sheet: build/release/art-sheet.png"

clean:
	rm -rf build
