# The one way the tests' shell scripts delete: source this file, then
#   apaga <path>
# removes <path> (a file, a link or a folder with what it holds) only when it lies
# below the run's temporary root: PDV_TEST_RAIZ when a test process passed it on,
# else TMPDIR (ctest sets it to the build's test-tmp), else /tmp. An empty or
# relative path, the root itself or anything outside it is refused with a message
# and a failing status, and nothing is deleted. Links in the folders above the path
# are resolved before the check; the entry itself is never followed.
apaga() {
  local caminho="${1-}" raiz pai alvo
  raiz="$(realpath -e -- "${PDV_TEST_RAIZ:-${TMPDIR:-/tmp}}" 2>/dev/null || true)"
  if [ -z "$raiz" ] || [ "$raiz" = "/" ]; then
    echo "apaga: refused \"$caminho\": no temporary root" >&2
    return 1
  fi
  if [ -z "${caminho//[[:space:]]/}" ]; then
    echo "apaga: refused: empty path (temporary root \"$raiz\")" >&2
    return 1
  fi
  if [ "${caminho#/}" = "$caminho" ]; then
    echo "apaga: refused \"$caminho\": relative path (temporary root \"$raiz\")" >&2
    return 1
  fi
  while [ "${caminho%/}" != "$caminho" ]; do caminho="${caminho%/}"; done
  case "$(basename -- "${caminho:-/}")" in
    / | . | ..)
      echo "apaga: refused \"$1\": not an entry of a folder" >&2
      return 1 ;;
  esac
  pai="$(realpath -e -- "$(dirname -- "$caminho")" 2>/dev/null || true)"
  [ -n "$pai" ] || return 0  # its folder does not exist: nothing to remove
  alvo="$pai/$(basename -- "$caminho")"
  case "$alvo" in
    "$raiz"/*) ;;
    *)
      echo "apaga: refused \"$caminho\": outside the temporary root \"$raiz\"" >&2
      return 1 ;;
  esac
  rm -rf -- "$alvo"
}
