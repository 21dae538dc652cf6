#!/usr/bin/env bash
# pdv-db for the tests' first-run folders, through templates made once per build:
#   pdv-db-modelo.sh <pdv-db executable> <template folder> <pdv-db's arguments>
# A new database (pdv-db <local|backoffice> <file> [--carga]) is a copy of the
# template that the same pdv-db made with the same arguments from the same schema
# scripts (db/); the first process to need a template makes it, the others wait for
# it. Anything else (--versao, an existing path, a link, PDV_DB_DIR set) goes to
# pdv-db itself. A database file names no path, so a copy is the database pdv-db
# would make: what creating it costs (every table's commit synced) is paid once.
set -euo pipefail
pdvdb="$1"
modelos="$2"
shift 2
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
if [ $# -lt 2 ] || [ -e "$2" ] || [ -L "$2" ] || [ -n "${PDV_DB_DIR:-}" ]; then
  exec "$pdvdb" "$@"
fi
case "$1" in local | backoffice) ;; *) exec "$pdvdb" "$@" ;; esac
chave=$({
  printf '%s\n' "$1" "${@:3}"
  cat "$pdvdb"
  (cd "$raiz/db" && find . -type f -print0 | sort -z | xargs -0 sha1sum)
} | sha1sum | cut -c1-16)
mkdir -p "$modelos"
modelo="$modelos/pdv-db-$1-$chave.fdb"
(
  flock 9
  if [ ! -f "$modelo" ]; then
    rm -f "$modelo.tmp"
    "$pdvdb" "$1" "$modelo.tmp" "${@:3}" >/dev/null
    mv "$modelo.tmp" "$modelo"
  fi
) 9>"$modelo.lock"
mkdir -p "$(dirname "$2")"
cp "$modelo" "$2"
echo "criado $(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
