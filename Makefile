# polyhit: one command each for the things a newcomer does.
#   make run      install what is missing, build, and show polyhit-edges on the
#                 default polygons (PROGRAM=polyhit-circles or
#                 PROGRAM=polyhit-circles-shown for the others); with no display,
#                 record ten seconds of the demo to a GIF instead
#   make test     install what is missing, build, and run every test in a plain
#                 and a sanitizer build
#   make capture  record docs/demo.gif
#   make build    build the release programs and tools
# Warnings are errors when CI=true or WERROR=ON.

DEB_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libpng-dev \
                libgif-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core xvfb xdotool x11-apps
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
JOBS ?= $(shell nproc)
PROGRAM ?= polyhit-edges
PROGRAMS := polyhit-edges polyhit-circles polyhit-circles-shown
RELEASE := build/release
NO_DISPLAY_GIF := $(RELEASE)/demo.gif

.PHONY: deps build run capture test test-debug test-sanitize clean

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

run: build
	@case " $(PROGRAMS) " in *" $(PROGRAM) "*) ;; *) echo "PROGRAM must be one of: $(PROGRAMS)"; exit 2;; esac
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  cd data && ../$(RELEASE)/builds/$(PROGRAM); \
	else \
	  echo "No display here: recording ten seconds of $(PROGRAM) to $(abspath $(NO_DISPLAY_GIF)) instead."; \
	  cd data && ../$(RELEASE)/builds/$(PROGRAM) --capture $(abspath $(NO_DISPLAY_GIF)) --frames 600; \
	fi

capture: build
	cd data && ../$(RELEASE)/builds/$(PROGRAM) --capture $(abspath docs/demo.gif) --frames 600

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
