#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing to build and run Quillstead (not the tests' tools), builds it and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --no-tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
exec build/quillstead
