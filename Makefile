# make run    installs what is missing, builds and starts the player
# make test   installs what is missing, builds and runs every test
#             (SANITIZE=1: with AddressSanitizer and UndefinedBehaviorSanitizer)
# make bench  runs the benchmarks

SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR := build-sanitize
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON
TEST_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
BUILD_DIR := build
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release
TEST_ENV :=
endif

.PHONY: run test bench build clean

run:
	scripts/deps.sh run
	$(MAKE) build
	./$(BUILD_DIR)/orvel

test:
	scripts/deps.sh test
	$(MAKE) build
	cd $(BUILD_DIR) && $(TEST_ENV) ../scripts/with-sound-server.sh ctest --output-on-failure --timeout 300

bench:
	scripts/deps.sh bench
	$(MAKE) build
	./$(BUILD_DIR)/tools/bench/bench_decoder
	./$(BUILD_DIR)/tools/bench/bench_playlist

build:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf build build-sanitize
