# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps bench fuzz fuzz-build format clean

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
	@if command -v clang++ >/dev/null && $(MAKE) --no-print-directory fuzz-build; then :; \
	  else echo "The fuzz targets could not be built (clang missing?): their smoke runs are skipped"; fi
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

bench:
	@bash tools/install-deps.sh libbenchmark-dev
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON -DVORLIX_E2E=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS) --target vorlix_bench
	./build-bench/vorlix_bench

# The fuzz targets: built with clang and libFuzzer, each run for its number of executions.
fuzz: fuzz-build
	bash fuzz/run.sh full build-fuzz

fuzz-build:
	@bash tools/install-deps.sh clang libclang-rt-14-dev
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVORLIX_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-bench build-fuzz
