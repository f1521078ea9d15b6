# polyhit: one command each for the things a newcomer does.
#   make test   install what the build needs, build, run every test
#               (plain build and sanitizer build)
#   make build  build the release programs and tools
# Warnings are errors when CI=true or WERROR=ON.

DEB_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libpng-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
JOBS ?= $(shell nproc)

.PHONY: deps build test test-debug test-sanitize clean

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

build: deps
	cmake --preset release -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset release -j $(JOBS)

test-debug: deps
	cmake --preset debug -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

test-sanitize: deps
	cmake --preset sanitize -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

test: test-debug test-sanitize

clean:
	rm -rf build
