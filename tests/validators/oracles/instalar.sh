#!/usr/bin/env bash
# Installs the pinned npm packages that the validator tests read as independent
# oracles (package-lock.json beside this script) into the folder given, normally
# build/oracles/validators. Does nothing when that folder already holds them.
set -euo pipefail
orig="$(cd "$(dirname "$0")" && pwd)"
dest="${1:?usage: instalar.sh DEST}"
mkdir -p "$dest"
if [ -d "$dest/node_modules" ] && cmp -s "$orig/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$orig/package.json" "$orig/package-lock.json" "$dest/"
(cd "$dest" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
