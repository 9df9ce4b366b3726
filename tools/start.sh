#!/usr/bin/env bash
# Installs what is missing, builds the standalone application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/build.sh --target VanticEQ_Standalone
exec "build/VanticEQ_artefacts/RelWithDebInfo/Standalone/Tolvik Brellin EQ"
