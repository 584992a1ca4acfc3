# SPDX-License-Identifier: GPL-3.0-or-later
# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps bench fuzz fuzz-build format clean install package screenshots

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@./build/vorlix

test: build
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVORLIX_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-build
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# The table of side-by-side figures (bench/run.sh), then the screen model's micro-benchmarks.
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORLIX_E2E=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS) -- --no-print-directory >/dev/null
	@bash bench/run.sh build-bench
	./build-bench/vorlix_bench

# `make install PREFIX=/usr DESTDIR=/tmp/stage` stages an install; PREFIX alone installs there.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The .deb, as build/vorlix_VERSION-REVISION_ARCH.deb.
package: build
	cd build && cpack -G DEB

# The README's pictures in doc/pictures, from scripted sessions on the test doubles.
screenshots: deps
	@cmake -S . -B build-screenshots -DCMAKE_BUILD_TYPE=Release -DVORLIX_SCREENSHOTS=ON -DVORLIX_E2E=OFF >/dev/null
	@cmake --build build-screenshots -j $(JOBS) --target vorlix vorlix_screenshots
	./build-screenshots/vorlix_screenshots doc/pictures build-screenshots/printed.prn
	@bash tools/screenshots/pdf_page.sh build-screenshots/vorlix build-screenshots/printed.prn doc/pictures/pdf-page.png

# The fuzz targets: built with clang and libFuzzer, each run for its number of executions.
fuzz: fuzz-build
	bash fuzz/run.sh full build-fuzz

fuzz-build: deps
	@# A build directory configured before C went through clang too starts again.
	@grep -qs '^CMAKE_C_COMPILER:.*clang' build-fuzz/CMakeCache.txt || rm -rf build-fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVORLIX_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' '*.c')

clean:
	rm -rf build build-sanitize build-bench build-screenshots build-fuzz
