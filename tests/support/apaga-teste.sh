#!/usr/bin/env bash
# The shell scripts' deletion helper: what it refuses (empty, relative, the root,
# outside the root, through a link to outside) leaves everything in place; inside the
# root it removes files, folders and links, never what a link points to.
set -uo pipefail
source "$(dirname "$0")/apaga.sh"
falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }

raiz="$(realpath -e -- "${PDV_TEST_RAIZ:-${TMPDIR:-/tmp}}")"
caso="$(mktemp -d "$raiz/apaga.XXXXXX")"
mkdir -p "$caso/pasta/sub" "$caso/alvo"
touch "$caso/pasta/sub/a" "$caso/arquivo" "$caso/alvo/fica"
ln -s "$raiz/.." "$caso/fora"
ln -s "$caso/alvo" "$caso/link"

# Refused: the status fails and the tree is as it was.
for c in "" "   " "pasta" "./pasta" "$raiz" "$raiz/" "/" "/nao-existe-$$" "$caso/fora/nao-existe-$$" \
         "$caso/pasta/.."; do
  if apaga "$c" 2>/dev/null; then
    falha "\"$c\" was accepted"
  fi
done
[ -f "$caso/pasta/sub/a" ] && [ -f "$caso/arquivo" ] || falha "a refused call deleted something"

# Accepted: a file, a folder with what it holds, a link (its target stays), a name
# whose folder does not exist (nothing to do).
apaga "$caso/arquivo" || falha "file refused"
apaga "$caso/pasta/" || falha "folder refused"
apaga "$caso/link" || falha "link refused"
apaga "$caso/nao/existe" || falha "missing folder refused"
[ ! -e "$caso/arquivo" ] || falha "file not deleted"
[ ! -e "$caso/pasta" ] || falha "folder not deleted"
[ ! -L "$caso/link" ] || falha "link not deleted"
[ -f "$caso/alvo/fica" ] || falha "the link's target was deleted"

apaga "$caso" || falha "the case folder refused"
[ ! -e "$caso" ] || falha "the case folder was not deleted"
[ $falhas -eq 0 ] && echo "apaga: every case as expected"
exit $falhas
