#!/usr/bin/env bash
# Sets everything up and runs every test: a normal build and one under
# AddressSanitizer and UndefinedBehaviorSanitizer, each with the unit,
# scenario, golden-screen and real-terminal (tmux) tests.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

quillpad_install_packages "${QUILLPAD_PACKAGES[@]}" "${QUILLPAD_TEST_PACKAGES[@]}"
"$QUILLPAD_TOP/scripts/check_layers.sh"
jobs=$(nproc)

quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=ON -DQUILLPAD_BENCH=ON
(cd "$QUILLPAD_TOP/build" && ctest --output-on-failure --parallel "$jobs")

quillpad_build "$QUILLPAD_TOP/build-sanitize" -DQUILLPAD_SANITIZE=ON -DQUILLPAD_BENCH=OFF
(cd "$QUILLPAD_TOP/build-sanitize" && ctest --output-on-failure --parallel "$jobs")
