#!/usr/bin/env bash
# Installs what is missing, builds, creates on first run the embedded local and
# back-office databases with their starter data and the configuration files
# beside the program (build/bin), then starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

bin="$PWD/build/bin"
dados="$bin/dados"
mkdir -p "$dados" "$bin/retaguarda"

if [ ! -f "$dados/PDV.FDB" ]; then
  "$bin/pdv-db" local "$dados/PDV.FDB" --carga
  echo "run.sh: first run: manager login GERENTE, password 1234 (replace it from the back office)"
fi
[ -f "$dados/BALCAO.FDB" ] || "$bin/pdv-db" backoffice "$dados/BALCAO.FDB" --carga

# The schema upgrade's reference database, in the product folder below the drive
# root, built anew from db/ on every run so that it holds this build's schema.
referencia="${PDV_DRIVE_C:-$bin/C}/QuellvarPDV/ATUALIZACAO/QUELLVARPDV.FDB"
rm -f "$referencia"
"$bin/pdv-db" local "$referencia" >/dev/null

# Configuration files are written once; later edits by the operator are kept. They
# hold (or will hold) the database passwords: made for their owner alone (0600).
umask_anterior=$(umask)
umask 077
if [ ! -f "$bin/Conexao.ini" ]; then
  printf '[SGBD]\r\nBD=FIREBIRD\r\nBDBalcao=FIREBIRD\r\n[IMPORTA]\r\nREMOTEAPP=%s/retaguarda/\r\n[ECFS]\r\nEMPRESA=1\r\n' "$bin" > "$bin/Conexao.ini"
fi
if [ ! -f "$bin/Firebird_DBExpress_conn.txt" ]; then
  printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=\r\nSQLDialect=3\r\n' "$dados/PDV.FDB" > "$bin/Firebird_DBExpress_conn.txt"
fi
if [ ! -f "$bin/Firebird_Balcao_conn.txt" ]; then
  printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=\r\nSQLDialect=3\r\n' "$dados/BALCAO.FDB" > "$bin/Firebird_Balcao_conn.txt"
fi
umask "$umask_anterior"

echo "run.sh: program folder $bin, databases in $dados"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; running the program under xvfb-run"
  exec xvfb-run -a "$bin/pdv" "$@"
fi
exec "$bin/pdv" "$@"
