#!/usr/bin/env bash
# Builds foamfreeze with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# against it: the native tests directly, the Java tests (the entry point included) in a virtual
# machine that has the sanitizer runtime preloaded (tests/java/CMakeLists.txt sets it up).
# Usage: scripts/test-sanitize.sh [BUILD_DIR] [ctest arguments...]   (default build-asan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-asan}
shift || true
"$root/scripts/build.sh" asan "$dir"
# For the native test programs; the Java tests get their own options from CTest. Some native
# programs embed a JVM, which handles SIGSEGV itself; its own blocks kept until exit are not leaks.
export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tests/native/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"
