#!/usr/bin/env bash
# Sets everything up, builds QUILLPAD, installs it into ~/.local (the command
# quillpad in ~/.local/bin) and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

quillpad_install_packages "${QUILLPAD_PACKAGES[@]}"
quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF
cmake --install "$QUILLPAD_TOP/build" --prefix "$HOME/.local" --strip >/dev/null
echo "Installed QUILLPAD in $HOME/.local: start it again with $HOME/.local/bin/quillpad"
case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "(put $HOME/.local/bin on your PATH to start it as quillpad)" ;;
esac

# quillpad makes drive C:\CALC\ ready (it never touches an existing
# CALC.DAT) and starts the calculator there.
exec "$HOME/.local/bin/quillpad"
