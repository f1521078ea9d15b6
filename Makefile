# polyhit: one command each for the things a newcomer does.
#   make          the same as make build
#   make help     this list
#   make run      install what is missing, build, and show polyhit-edges on the
#                 default polygons (PROGRAM=polyhit-circles or
#                 PROGRAM=polyhit-circles-shown for the others); with no display,
#                 record ten seconds of the demo to a GIF instead
#   make test     install what is missing, build the tests, and run every test
#                 in a plain and a sanitizer build: one line a failing test, its
#                 output and the summary (the whole log: build/debug/ctest.log
#                 and build/sanitize/ctest.log)
#   make capture  record docs/demo.gif
#   make build    build the release programs and simulation tools
#   make bench    build the benchmarks and print every figure beside its target
#   make windows  cross-compile the Windows programs and tools with mingw-w64
#                 into build/windows and pack polyhit-VERSION-windows-x86_64.zip and
#                 the installer polyhit-VERSION-windows-x86_64-setup.exe (NSIS)
#   make test-windows  run the Windows build under Wine (its own Xvfb and
#                 Wine prefix): screen, Escape, pacing, frames, message box,
#                 options, the window and Alt+Enter, the full screen refused
#                 without a virtual desktop, and the installer's
#                 silent install and uninstall
#   make format   lay out the C++ sources as .clang-format says (a test checks it)
#   make fuzz     install clang if missing, build the fuzz targets and run each
#                 for FUZZ_SECONDS (default 60) on its corpus, all at once;
#                 fails when any of them finds a crash, a leak or an input
#                 slower than FUZZ_TIMEOUT seconds (default 1)
#   make web      install emscripten if missing and build the web page into
#                 build/web (the three programs in WebAssembly, the page, the
#                 default polygons)
#   make serve    build the web page and serve build/web on 127.0.0.1
#                 (WEB_PORT, default 8000, or the next free port after it)
#   make test-web the page's tests in Debian's chromium, headless
#   make install  install the programs, tools, default polygons, manual pages,
#                 bash completion, README, desktop entry and AppStream metainfo
#                 under PREFIX (default /usr/local)
#   make deb      build the Debian package into build/package
#   make test-deb check the package, lintian, desktop-file-validate and
#                 appstreamcli included; as root, install it with apt-get, run
#                 it on the installed polygons and remove it
#   make dist     on a clean checkout: the release in dist/ (the Debian
#                 package, the Windows zip and installer, the web page, the
#                 source) with SHA256SUMS, checked
#   make dist-check  the source tarball unpacked outside the repository,
#                 built and tested there with make test (slow)
#   make dist-repro-check  make dist in two fresh clones of this commit,
#                 compared file by file (slow)
# Warnings are errors when CI=true or WERROR=ON.

DEB_PACKAGES := cmake ninja-build g++ pkg-config python3 libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
                libgif-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core xvfb xdotool x11-apps valgrind \
                clang-format-14
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
JOBS ?= $(shell nproc)
PROGRAM ?= polyhit-edges
# The release's version, set once: CMakeLists.txt's project(polyhit VERSION ...).
VERSION := $(shell sed -n 's/^project.polyhit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
PROGRAMS := polyhit-edges polyhit-circles polyhit-circles-shown
RELEASE := build/release
NO_DISPLAY_GIF := $(RELEASE)/demo.gif
FUZZ_DEB_PACKAGES := clang-14 libclang-rt-14-dev
WINDOWS_DEB_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev nsis
WINE_DEB_PACKAGES := wine wine64 xvfb xdotool imagemagick python3
WINDOWS := build/windows
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 1
FUZZ_TARGETS := fuzz_polygon_reader fuzz_scene_edges fuzz_scene_circles fuzz_scene_circles_shown \
                fuzz_crossing_search
FUZZ_BUILD := build/fuzz
# New inputs go to the build folder; fuzz/corpus holds the committed seeds.
# A report can deadlock in the sanitizer's allocator (a timeout signal that
# lands inside malloc), so each run is killed two minutes past its time.
FUZZ_FLAGS := -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=512 -max_len=4096 -print_final_stats=1
# What make build and make run build of the release preset: the programs and
# the simulation tools, not the tests and benchmarks it also holds.
RELEASE_TARGETS = $(PROGRAMS) $(SIM_TOOLS)
BENCH_TARGETS := frame_bench_edges frame_bench_circles frame_bench_circles_shown collision_bench \
                 draw_bench scale_bench_edges scale_bench_circles scale_bench_circles_shown \
                 long_run_edges long_run_circles long_run_circles_shown

.DEFAULT_GOAL := build

# A PROGRAM that is not one of the three is refused before anything is built.
ifneq ($(filter run capture,$(MAKECMDGOALS)),)
ifeq ($(filter $(PROGRAM),$(PROGRAMS)),)
$(error PROGRAM must be one of: $(PROGRAMS))
endif
endif

.PHONY: help deps fuzz-deps windows-deps wine-deps build run capture test test-debug test-sanitize \
        bench fuzz format windows test-windows clean
.PHONY: web-deps web-test-deps web serve test-web

# Installs those of the Debian packages given that are missing.
define install-missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
endef

# The comment block at the top of this file.
help:
	@awk '/^#/ { sub(/^# ?/, ""); print; next } { exit }' $(firstword $(MAKEFILE_LIST))

deps:
	$(call install-missing,$(DEB_PACKAGES))

fuzz-deps:
	$(call install-missing,$(FUZZ_DEB_PACKAGES))

windows-deps:
	$(call install-missing,$(WINDOWS_DEB_PACKAGES))

wine-deps:
	$(call install-missing,$(WINE_DEB_PACKAGES))

build: deps
	cmake --preset release -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset release -j $(JOBS) --target $(RELEASE_TARGETS)

run: build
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
	@sh tools/ctest_brief.sh debug $(JOBS)

test-sanitize: deps
	cmake --preset sanitize -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset sanitize -j $(JOBS)
	@sh tools/ctest_brief.sh sanitize $(JOBS)

test: test-debug test-sanitize

bench: build
	cmake --build --preset release -j $(JOBS) --target $(BENCH_TARGETS)
	python3 tools/bench_report.py $(RELEASE)

fuzz: deps fuzz-deps
	cmake --preset fuzz -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset fuzz -j $(JOBS)
	@failed=""; pids=""; \
	for t in $(FUZZ_TARGETS); do \
	  case $$t in fuzz_scene_*) seeds=fuzz/corpus/fuzz_scene;; *) seeds=fuzz/corpus/$$t;; esac; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t fuzz/artifacts/$$t; \
	  timeout -s KILL $$(($(FUZZ_SECONDS) + 120)) \
	    $(FUZZ_BUILD)/fuzz/$$t $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=fuzz/artifacts/$$t/ $(FUZZ_BUILD)/corpus/$$t $$seeds \
	    > $(FUZZ_BUILD)/$$t.log 2>&1 & pids="$$pids $$!"; \
	done; \
	set -- $$pids; \
	for t in $(FUZZ_TARGETS); do \
	  wait $$1; status=$$?; \
	  if [ $$status = 0 ]; then \
	    echo "$$t: $$(grep -E '^stat::number_of_executed_units' $(FUZZ_BUILD)/$$t.log | tr -s ' ' | cut -d' ' -f2) runs, no crash"; \
	  else \
	    failed="$$failed $$t"; echo "$$t: FAILED, see $(FUZZ_BUILD)/$$t.log and fuzz/artifacts/$$t/"; \
	    if [ $$status = 137 ]; then echo "  it hung and was killed (a report that never finished)"; fi; \
	    grep -E 'ERROR|SUMMARY|guard byte|invariant' $(FUZZ_BUILD)/$$t.log | head -5; \
	  fi; \
	  shift; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzzing failed:$$failed"; exit 1; fi

# The Windows programs and tools, cross-compiled with mingw-w64, and the zip.
windows: windows-deps
	cmake --preset windows -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset windows -j $(JOBS)
	cd $(WINDOWS) && cpack -G ZIP
	python3 tools/reproducible_zip.py $(WINDOWS)/polyhit-$(VERSION)-windows-x86_64.zip
	@echo "Windows zip: $(abspath $(WINDOWS))/polyhit-$(VERSION)-windows-x86_64.zip"
	cmake --build --preset windows --target polyhit_installer
	@echo "Windows installer: $(abspath $(WINDOWS))/polyhit-$(VERSION)-windows-x86_64-setup.exe"

# Runs the Windows build under Wine, on an Xvfb and a Wine prefix of its
# own in the build folder, against the Linux tools' frames.
# The installer is then installed and uninstalled silently in that prefix.
test-windows: windows wine-deps build
	python3 tests/windows/wine_test.py $(WINDOWS) $(RELEASE)
	python3 tests/windows/installer_test.py $(WINDOWS)

# Lays out every C++ source as .clang-format says (clang-format 14).
format: deps
	sh tools/format_sources.sh fix .

clean:
	rm -rf build

# The web page. Debian's emcc needs node-acorn, found through NODE_PATH (the
# presets set it); npm installs fflate for the page and terser, which
# minifies it, as web/package-lock.json pins them; the tests need chromium,
# and npm for puppeteer-core.
WEB_DEB_PACKAGES := cmake ninja-build python3 emscripten node-acorn
WEB_TEST_DEB_PACKAGES := chromium fonts-dejavu-core
WEB := build/web
WEB_PORT ?= 8000
SIM_TOOLS := polyhit-sim-edges polyhit-sim-circles polyhit-sim-circles-shown

web-deps web-test-deps:
	@packages="$(if $(filter web-deps,$@),$(WEB_DEB_PACKAGES),$(WEB_TEST_DEB_PACKAGES))"; \
	command -v npm >/dev/null || packages="$$packages npm"; \
	missing=""; for p in $$packages; do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

web: web-deps
	cd web && npm ci --ignore-scripts --no-audit --no-fund
	cmake --preset web -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset web -j $(JOBS)

# A port in use is passed over for the next free one, up to 20 further on.
serve: web
	@port=$(WEB_PORT); tries=0; \
	while ! python3 -c 'import socket, sys; s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1", int(sys.argv[1])))' $$port 2>/dev/null; do \
	  tries=$$((tries + 1)); \
	  if [ $$tries -gt 20 ]; then echo "No free port from $(WEB_PORT) to $$port on 127.0.0.1: set WEB_PORT to another one."; exit 1; fi; \
	  port=$$((port + 1)); \
	done; \
	if [ $$port != $(WEB_PORT) ]; then echo "Port $(WEB_PORT) is in use: serving on $$port instead."; fi; \
	echo "polyhit's page: http://127.0.0.1:$$port/ (Ctrl-C stops the server)"; \
	exec python3 -m http.server --bind 127.0.0.1 --directory $(WEB) $$port

# The page's frames are checked against the release simulation tools.
test-web: deps web web-test-deps
	cmake --preset release -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset release -j $(JOBS) --target $(SIM_TOOLS)
	cd tests/web && npm ci --ignore-scripts --no-audit --no-fund
	cd tests/web && npm test

# Installing: the programs and the simulation tools in PREFIX/games, the
# default polygons in PREFIX/share/games/polyhit, the manual pages, the
# bash completion, the README, licence and changelog, a desktop entry and
# the AppStream metainfo. The release build is configured with the prefix,
# so that the programs know where the installed polygons are; sudo only
# where the prefix is not writable.
# make deb builds the Debian package of the same (prefix /usr) into
# build/package; make test-deb checks it, installs it with apt-get, runs
# it and removes it again.
PREFIX ?= /usr/local
PACKAGE := build/package
# The validators of the desktop entry and of the AppStream metainfo too.
DEB_TOOL_PACKAGES := dpkg-dev file lintian desktop-file-utils appstream
.PHONY: install deb deb-deps test-deb

install: deps
	cmake --preset release -DPOLYHIT_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build --preset release -j $(JOBS) --target $(RELEASE_TARGETS) polyhit_manual polyhit_completion \
	    polyhit_changelog
	@target="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$target" ]; do target=$$(dirname "$$target"); done; \
	if [ -w "$$target" ]; then sudo=""; else sudo="$(SUDO)"; fi; \
	$$sudo env DESTDIR="$(DESTDIR)" cmake --install $(RELEASE)

deb-deps:
	$(call install-missing,$(DEB_TOOL_PACKAGES))

deb: deps deb-deps
	cmake --preset package -DPOLYHIT_WERROR=$(WERROR)
	cmake --build --preset package -j $(JOBS)
	rm -f $(PACKAGE)/polyhit_*.deb
	cd $(PACKAGE) && cpack -G DEB
	@echo "Debian package: $$(ls $(abspath $(PACKAGE))/polyhit_*.deb)"

test-deb: deb
	$(SUDO) sh tests/package/deb_test.sh $(PACKAGE)

# The release. Every artifact carries SOURCE_DATE_EPOCH as its time: the
# last commit's, or in the source tarball, which has no .git, the time git
# archive wrote into .source-date-epoch. The setup program is made by
# make windows; make dist will not go on without it.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell grep -sx '[0-9][0-9]*' .source-date-epoch || git log -1 --format=%ct 2>/dev/null)
endif
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif
DIST := dist
DIST_FILES := polyhit_$(VERSION)_amd64.deb polyhit-$(VERSION)-windows-x86_64.zip \
              polyhit-$(VERSION)-windows-x86_64-setup.exe polyhit-$(VERSION)-web.tar.gz \
              polyhit-$(VERSION).tar.gz
SETUP := $(WINDOWS)/polyhit-$(VERSION)-windows-x86_64-setup.exe
# tar and gzip as the same files always give the same bytes.
REPRODUCIBLE_TAR := tar --sort=name --mtime=@$(SOURCE_DATE_EPOCH) --owner=0 --group=0 \
                    --numeric-owner --mode=u+w,go-w,a+rX --format=gnu
.PHONY: dist dist-check dist-repro-check

dist: deb windows
	@[ -n "$(SOURCE_DATE_EPOCH)" ] || { echo "make dist: no commit time (neither git log nor .source-date-epoch)"; exit 1; }
	@[ -f $(SETUP) ] || { echo "make dist: $(SETUP) is missing: make windows makes the installer"; exit 1; }
	@git diff --quiet HEAD 2>/dev/null || echo "make dist: warning: uncommitted changes are in the binaries but not in the source tarball"
	rm -rf $(WEB)
	$(MAKE) web
	rm -rf $(DIST) && mkdir $(DIST)
	cp $(PACKAGE)/polyhit_$(VERSION)_amd64.deb $(WINDOWS)/polyhit-$(VERSION)-windows-x86_64.zip \
	   $(SETUP) $(DIST)/
	$(REPRODUCIBLE_TAR) --transform 's,^web,polyhit-$(VERSION)-web,' \
	  --transform 's,^README.md$$,polyhit-$(VERSION)-web/README.md,' -C build -cf - web -C .. README.md | \
	  gzip -9n > $(DIST)/polyhit-$(VERSION)-web.tar.gz
	git -c tar.umask=0022 archive --format=tar --prefix=polyhit-$(VERSION)/ HEAD | \
	  gzip -9n > $(DIST)/polyhit-$(VERSION).tar.gz
	cd $(DIST) && sha256sum $(DIST_FILES) > SHA256SUMS
	sh tests/package/dist_test.sh $(DIST) $(VERSION)

dist-check:
	sh tools/dist_check.sh $(DIST)/polyhit-$(VERSION).tar.gz $(JOBS)

dist-repro-check:
	sh tools/dist_repro_check.sh $(JOBS)
