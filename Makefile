# make run           installs what is missing, builds and starts the player
# make test          installs what is missing, builds and runs every test, then
#                    those that speak to a sound server once more on PipeWire
#                    (SANITIZE=1: with AddressSanitizer and UndefinedBehaviorSanitizer)
# make test-threads  the real-audio test under ThreadSanitizer (the sound
#                    server's thread reads the decoder)
# make format-check  fails when a source file drifts from .clang-format
# make bench         runs the benchmarks
# make package       builds a Debian package; make install PREFIX=... installs
# WERROR=1 turns compiler warnings into errors (CI does).

SANITIZE ?= 0
WERROR ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR := build-sanitize
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON
TEST_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else ifeq ($(SANITIZE),thread)
# The real-audio test starts sound servers of its own: each fork is followed
# at once by an exec, which ThreadSanitizer allows with die_after_fork=0.
BUILD_DIR := build-tsan
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE_THREADS=ON
TEST_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$(CURDIR)/tools/tsan.supp
else
BUILD_DIR := build
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release
TEST_ENV :=
endif
CMAKE_FLAGS += -DORVEL_WARNINGS_AS_ERRORS=$(if $(filter 1,$(WERROR)),ON,OFF)

.PHONY: run test test-threads format-check bench build clean package install

run:
	@scripts/deps.sh run
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target orvel
	./$(BUILD_DIR)/orvel

# A Debian package in build/: orvel_VERSION_ARCH.deb
package:
	scripts/deps.sh package
	$(MAKE) build TARGET="--target orvel"
	cd $(BUILD_DIR) && cpack -G DEB

install:
	$(MAKE) build TARGET="--target orvel"
	cmake --install $(BUILD_DIR) --prefix $(or $(PREFIX),/usr/local)

test:
	scripts/deps.sh test
	$(MAKE) build
	cd $(BUILD_DIR) && $(TEST_ENV) ../scripts/with-sound-server.sh ctest --output-on-failure --timeout 300
	cd $(BUILD_DIR) && $(TEST_ENV) ORVEL_SOUND_SERVER=pipewire ../scripts/with-sound-server.sh \
		ctest --output-on-failure --timeout 300 -L sound-server

test-threads:
	scripts/deps.sh test
	$(MAKE) build SANITIZE=thread TARGET="--target tst_realaudio"
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$(CURDIR)/tools/tsan.supp \
		../scripts/with-sound-server.sh ctest --output-on-failure --timeout 300 -R '^tst_realaudio$$'

format-check:
	scripts/deps.sh format
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

bench:
	scripts/deps.sh bench
	$(MAKE) build
	./$(BUILD_DIR)/tools/bench/bench_decoder
	./$(BUILD_DIR)/tools/bench/bench_formats
	./$(BUILD_DIR)/tools/bench/bench_sndfile
	./$(BUILD_DIR)/tools/bench/bench_lyricline
	./$(BUILD_DIR)/tools/bench/bench_onlinelyrics
	./$(BUILD_DIR)/tools/bench/bench_chinese
	./$(BUILD_DIR)/tools/bench/bench_readings
	./$(BUILD_DIR)/tools/bench/bench_publish
	./$(BUILD_DIR)/tools/bench/bench_tracklist
	./$(BUILD_DIR)/tools/bench/bench_lyricspanel
	./$(BUILD_DIR)/tools/bench/bench_librarysearch
	tools/bench/library-vs-peer.sh $(BUILD_DIR)
	./$(BUILD_DIR)/tools/bench/bench_librarywindow
	./$(BUILD_DIR)/tools/bench/bench_covers
	./$(BUILD_DIR)/tools/bench/bench_listens
	@echo "what a hostile lyrics server's answers cost in resident memory (target 3 MB):"
	@QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/tests/tst_hostileserver failures 2>&1 | \
		sed -n 's/^QINFO.*failures([^)]*) \(.*grew.*\)/  \1/p'
	scripts/with-sound-server.sh ./$(BUILD_DIR)/tools/bench/bench_playlist
	scripts/with-sound-server.sh ./$(BUILD_DIR)/tools/bench/bench_queue
	scripts/with-sound-server.sh tools/bench/whole-player.sh $(BUILD_DIR)
	@echo "plain play with listens shared and not:"
	@scripts/with-sound-server.sh dbus-run-session -- tests/secret-service.sh tools/bench/listens-cost.sh $(BUILD_DIR)
	@echo "two tracks cut from one held tone:"
	@scripts/with-sound-server.sh tools/bench/gapless.sh $(BUILD_DIR)
	@echo "every bit of a 24-bit FLAC reaching a 32-bit sink:"
	@scripts/with-sound-server.sh tools/bench/wide-samples.sh $(BUILD_DIR)
	@# What is heard when, with the player's stream alone on a null sink.
	@for server in pulseaudio pipewire; do \
		echo "sound timing on $$server:"; \
		ORVEL_SOUND_SERVER=$$server ./$(BUILD_DIR)/tests/tst_soundtiming | \
			sed -n 's/.*() \(heard after .*\|of a file.s first second.*\|worst position error .*\)/  \1/p'; \
	done

build:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) $(TARGET)

clean:
	rm -rf build build-sanitize build-tsan
