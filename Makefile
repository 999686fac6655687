# The two commands a newcomer needs. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: all bootstrap build test test-asan test-tsan fuzz-long run clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIKO_FUZZ=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Every test, inside a private D-Bus session with an unlocked keyring for the credential tests,
# then the concurrency tests and one sign-in of the app again under ThreadSanitizer.
test: build
	@scripts/with-keyring ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-tsan

# AddressSanitizer and UndefinedBehaviorSanitizer over every test but the fuzz runs; slow, so not
# part of `make test`.
test-asan: bootstrap
	@cmake --preset asan >/dev/null && cmake --build --preset asan -j $(JOBS)
	@scripts/with-keyring ctest --preset asan -j $(JOBS)

# ThreadSanitizer over the tests labelled concurrency and one sign-in of the app itself; only
# their targets are built.
TSAN_TARGETS = test_core_concurrency test_net_concurrency test_site_concurrency test_e2e
test-tsan: bootstrap
	@cmake --preset tsan >/dev/null && cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TARGETS)
	@scripts/with-keyring ctest --preset tsan -j $(JOBS)

# Every fuzz target for 10 minutes, 6 at a time (FUZZ_SECONDS, FUZZ_JOBS to change that; FUZZ_ONLY=diff_
# for the differential targets alone).
fuzz-long: build
	@scripts/fuzz-long $(BUILD) $(or $(FUZZ_SECONDS),600) $(or $(FUZZ_JOBS),6) $(FUZZ_ONLY)

run: build
	@scripts/run-demo $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-tsan
