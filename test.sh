#!/usr/bin/env bash
# Sets everything up and runs every test: a normal build and one under
# AddressSanitizer and UndefinedBehaviorSanitizer, each with the unit,
# scenario, golden-screen and real-terminal (tmux) tests.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

quillpad_install_packages "${QUILLPAD_PACKAGES[@]}" "${QUILLPAD_TEST_PACKAGES[@]}"

# Every process the tests start inherits this run's mark; at the end no
# process may carry it any more (other runs on this machine have marks of
# their own). The check runs however the run ends, and fails it.
export QUILLPAD_TEST_RUN="$$.$(date +%s%N)"
check_leftovers() {
  local status=$?
  "$QUILLPAD_TOP/scripts/leftover_processes.sh" "QUILLPAD_TEST_RUN=$QUILLPAD_TEST_RUN" $$ || status=1
  exit "$status"
}
trap check_leftovers EXIT
"$QUILLPAD_TOP/scripts/check_layers.sh"
jobs=$(nproc)
# The tests' own HOME (see CMakeLists.txt) starts empty in every run.
for build in build build-sanitize; do
  rm -rf "${QUILLPAD_TOP:?}/$build/test-home"
done

quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=ON -DQUILLPAD_BENCH=ON
(cd "$QUILLPAD_TOP/build" && ctest --output-on-failure --parallel "$jobs")

quillpad_build "$QUILLPAD_TOP/build-sanitize" -DQUILLPAD_SANITIZE=ON -DQUILLPAD_BENCH=OFF
(cd "$QUILLPAD_TOP/build-sanitize" && ctest --output-on-failure --parallel "$jobs")
