# The real program on a virtual display, played with key events from outside the
# process: what the real-program day (programa-real.sh) and the cold-start figure of
# scripts/bench.sh share. Source it with raiz set to the source tree, trap termina on
# EXIT, then:
#   prepara_pasta <name> <pdv-db> [option ...]  a temporary folder (base) holding a
#                                   program folder (bin) made by run.sh's first-run
#                                   routine, with its options (--ramo 2 ...)
#   inicia_display [WxH]           an Xvfb display of its own (DISPLAY), 1024x768 by default
#   inicia_gerenciador             a window manager (openbox) on that display, as on a
#                                   shop's desktop: windows get the keyboard as it decides
#   inicia_programa <pdv> [VAR=value ...]  the program on that folder, with those extra
#                                   variables; its log (from the start) in $log
# and the waits and keys below. The program logs every message and screen it shows
# (category pdv.dialogos); espera waits for those lines.
# shellcheck source=../support/apaga.sh
source "$raiz/tests/support/apaga.sh"
base=""
bin=""
log=""
xvfb_pid=""
pdv_pid=""
lidas=0
# The program's log as espera reads it: an open descriptor (from inicia_programa) and
# the start of a line the program has not ended yet.
log_fd=""
log_resto=""

# dorme <seconds>: a pause without starting a process (a read with a time-out on a pipe
# nothing writes to). The waits below poll several times a second in up to ten scripts
# at once, and a process per poll cost the machine more than the program under test.
exec {dorme_fd}<> <(:)
dorme() { read -r -t "$1" -u "$dorme_fd" _ || true; }

# Processes of a script besides the program (a stand-in of an outside party), ended
# with it.
outros_pids=""
# The window manager of the current display.
gerenciador_pid=""

# eh_filho <pid>: whether the process is one this script started (its parent is this
# shell, or the subshell that asks), running or ended and not yet reaped; estado_filho
# is then its state (Z: ended). The number of a process that ended goes to another
# process before long (the system reuses numbers: on a busy machine within minutes), so
# a number kept is never signalled once it is not this script's any more: it may be
# another test's display, window manager or program by then.
estado_filho=""
eh_filho() {
  local s
  [[ "${1:-}" =~ ^[0-9]+$ ]] || return 1
  { read -r s <"/proc/$1/stat"; } 2>/dev/null || return 1
  s=${s##*) }
  estado_filho=${s%% *}
  s=${s#* }
  s=${s%% *}
  [ "$s" = "$$" ] || [ "$s" = "$BASHPID" ]
}
# vive <pid>: whether a process of this script runs.
vive() { eh_filho "$1" && [ "$estado_filho" != Z ]; }
# mata <pid> [signal]: a process of this script ended (TERM by default) and reaped.
mata() {
  eh_filho "$1" || return 0
  kill "-${2:-TERM}" "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}

# A wait's limit is of the clock, not of a count of polls (a poll takes longer on a
# loaded machine): ate <variable> <seconds> sets the variable to the moment that many
# seconds from now (in microseconds); passou <moment>: whether it has come.
ate() { printf -v "$1" '%s' "$((${EPOCHREALTIME//[.,]/} + $2 * 1000000))"; }
passou() { ((${EPOCHREALTIME//[.,]/} >= $1)); }
# pausa_da_espera <end> [limit]: the pause between two polls of the display (an xdotool
# run, some 30 ms of a core) in a wait that ends at that moment, of that limit (120 s by
# default): 50 ms in its first second, then 250 ms. Polled every 50 ms throughout, the
# waits of a few scripts at once took about a core from the programs they waited for.
pausa_da_espera() {
  if (($1 - ${EPOCHREALTIME//[.,]/} > ${2:-120} * 1000000 - 1000000)); then
    dorme 0.05
  else
    dorme 0.25
  fi
}

# termina [rc]: ends the program, the other processes and the display and removes the
# folder; the script's status is rc (by default the status it was ending with).
termina() {
  local rc=$? p
  [ $# -eq 0 ] || rc=$1
  mata "$pdv_pid"
  for p in $outros_pids; do
    mata "$p"
  done
  mata "$xvfb_pid"
  if [ $rc -ne 0 ] && [ -f "$log" ]; then
    echo "--- the program's log:"
    tail -n 60 "$log"
  fi
  # A stage that ended well leaves its folder to the next stage (fim_da_etapa).
  if [ -n "$base" ] && ! { [ "$etapa_guarda" = 1 ] && [ "$rc" -eq 0 ]; }; then
    apaga "$base" || rc=1
  fi
  exit $rc
}

falha() {
  echo "FALHA: $*" >&2
  exit 1
}

prepara_pasta() {
  local p
  for p in Xvfb xdotool isql-fb; do
    command -v "$p" >/dev/null || falha "$p is missing (scripts/setup.sh installs it)"
  done
  if [ -n "${PDV_ETAPA:-}" ]; then
    # The first stage of a script played in stages: the folder the next ones find.
    base="$(pasta_das_etapas "$1")"
    apaga "$base"
    mkdir -p "$base"
  else
    base="$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")"
  fi
  bin="$base/bin"
  log="$base/pdv.log"
  pdvdb_modelos "$2"
  # The program folder exactly as run.sh's first run makes it (its isql-fb and pdv-db
  # runs with the tests' shortcut of the engine's ICU lookups).
  PDV_DRIVE_C="$base/C" com_atalho bash "$raiz/scripts/primeira-execucao.sh" "$bin" "$pdvdb" "${@:3}" >/dev/null
}
# pdvdb_modelos <pdv-db>: pdvdb becomes a pdv-db of the test's folder whose new databases
# are copies of templates made once per build (tests/support/pdv-db-modelo.sh, in the
# build's testdb-cache beside the gtests' templates), for this script's first runs
# after it too. The program beside it (pdv, whose MD5 the first run registers) is the
# same.
pdvdb_modelos() {
  local real
  real="$(realpath -e -- "$1")"
  mkdir -p "$base/ferramentas"
  ln -s "$(dirname "$real")/pdv" "$base/ferramentas/pdv"
  printf '#!/bin/sh
exec bash %q %q %q "$@"
' "$raiz/tests/support/pdv-db-modelo.sh" "$real" \
    "${PDV_TEST_CACHE_DIR:-$(dirname "$(dirname "$real")")/testdb-cache}" >"$base/ferramentas/pdv-db"
  chmod +x "$base/ferramentas/pdv-db"
  pdvdb="$base/ferramentas/pdv-db"
}

# ---- A long script played in stages, each a ctest entry of its own (PDV_ETAPA=<n>) on
# the folder the stage before it left, a fixed folder of the temporary root; without
# PDV_ETAPA the script plays every stage in one run, on a folder of its own.
#   etapa <n>                   whether this run plays stage n
#   fim_da_etapa <n> [variable ...]  the end of stage n: when the run plays only that
#                               stage, the variables named kept for the next one, the
#                               folder left to it and the script ended (success)
#   retoma_etapa <n> <name>     the start of stage n (n > 1) when the run plays only that
#                               stage: the folder of prepara_pasta <name> (base, bin, log,
#                               pdvdb) that stage n - 1 left, the variables it kept, and a
#                               display of its own under the window manager
# The programs, displays and window managers end with each stage's run.
etapa_guarda=0
pasta_das_etapas() { printf '%s/%s.etapas' "${TMPDIR:-/tmp}" "$1"; }
etapa() { [ -z "${PDV_ETAPA:-}" ] || [ "$PDV_ETAPA" = "$1" ]; }
fim_da_etapa() {
  local n="$1"
  shift
  [ "${PDV_ETAPA:-}" = "$n" ] || return 0
  : >"$base/etapa.variaveis"
  [ $# -eq 0 ] || declare -p "$@" | sed 's/^declare -- /declare -g /; s/^declare -\([a-zA-Z]*\) /declare -g\1 /' >"$base/etapa.variaveis"
  etapa_guarda=1
  exit 0
}
retoma_etapa() {
  [ "${PDV_ETAPA:-}" = "$1" ] || return 0
  base="$(pasta_das_etapas "$2")"
  [ -f "$base/etapa.variaveis" ] || {
    base=""
    falha "stage $(($1 - 1)) left no folder for stage $1 ($(pasta_das_etapas "$2"))"
  }
  bin="$base/bin"
  log="$base/pdv.log"
  pdvdb="$base/ferramentas/pdv-db"
  # shellcheck disable=SC1091
  source "$base/etapa.variaveis"
  rm -f "$base/etapa.variaveis"
  inicia_display
  inicia_gerenciador
}

# inicia_display [WxH]: the screen's size, 1024x768 by default. A server that ends
# before it tells its number, or does not tell it within 60 s, is started again (three
# tries).
tamanho_da_tela=""
inicia_display() {
  local tentativa
  tamanho_da_tela="${1:-1024x768}"
  for tentativa in 1 2 3; do
    inicia_xvfb && return 0
  done
  falha "Xvfb did not start (3 tries): $(tail -n 20 "$base/xvfb.$BASHPID.log" 2>/dev/null)"
}
inicia_xvfb() {
  # (Files of this process's own: processes of one script may start displays at once.)
  local fim n numero="$base/display.$BASHPID"
  # Xvfb picks a free number and writes it to the descriptor.
  rm -f "$numero"
  Xvfb -displayfd 3 -screen 0 "${tamanho_da_tela}x24" -nolisten tcp 3>"$numero" >>"$base/xvfb.$BASHPID.log" 2>&1 &
  xvfb_pid=$!
  ate fim 60
  until [ -s "$numero" ]; do
    if ! vive "$xvfb_pid" || passou "$fim"; then
      echo "Xvfb (pid $xvfb_pid) told no display number; starting another" >&2
      mata "$xvfb_pid"
      return 1
    fi
    dorme 0.1
  done
  read -r n <"$numero"
  export DISPLAY=":$n"
}

# inicia_gerenciador: openbox on the display of inicia_display, ended with the script.
# Returns once it manages the screen (it owns the root window's selection). A window
# manager that cannot open the display, or ends, or does not take the screen within
# 60 s, is tried again on a new display (three displays): what another test did to a
# display fails no test.
inicia_gerenciador() {
  local tentativa
  command -v openbox >/dev/null || falha "openbox is missing (scripts/setup.sh installs it)"
  for tentativa in 1 2 3; do
    inicia_openbox && return 0
    [ "$tentativa" -eq 3 ] || {
      mata "$xvfb_pid"
      inicia_display "$tamanho_da_tela"
    }
  done
  falha "openbox did not start on 3 displays, the last $DISPLAY: $(tail -n 20 "$base/openbox.${DISPLAY#:}.log" 2>/dev/null)"
}
inicia_openbox() {
  local fim registro="$base/openbox.${DISPLAY#:}.log"
  mkdir -p "$base/openbox"
  env XDG_CONFIG_HOME="$base/openbox" XDG_CACHE_HOME="$base/openbox" openbox --sm-disable >"$registro" 2>&1 &
  gerenciador_pid=$!
  outros_pids="$outros_pids $gerenciador_pid"
  ate fim 60
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if ! vive "$gerenciador_pid" || ! vive "$xvfb_pid" || passou "$fim"; then
      local servidor=ended
      vive "$xvfb_pid" && servidor=running
      echo "openbox did not take $DISPLAY (its Xvfb $servidor): $(tail -n 3 "$registro" 2>/dev/null);" \
        "trying a new display" >&2
      mata "$gerenciador_pid"
      return 1
    fi
    dorme 0.1
  done
  # The manager names itself on the root window early in its start, before it takes the
  # windows asked to show: a window mapped meanwhile may never show (on a busy machine
  # the program's first windows stayed unmapped while the manager waited for events). A
  # probe window (xev) framed and shown by the manager says it is past that; a probe not
  # shown within 5 s is asked again by a new one.
  local sonda="" nome="sonda-$BASHPID-${DISPLAY#:}" w proxima=0
  until w=$(xdotool search --onlyvisible --name "^$nome\$" 2>/dev/null | head -n 1) && [ -n "$w" ] &&
    ! xwininfo -id "$w" -children 2>/dev/null | grep -q "Parent window id: .*(the root window)"; do
    if ! vive "$gerenciador_pid" || ! vive "$xvfb_pid" || passou "$fim"; then
      echo "openbox did not show a window on $DISPLAY: $(tail -n 3 "$registro" 2>/dev/null); trying a new display" >&2
      mata "$sonda"
      mata "$gerenciador_pid"
      return 1
    fi
    if passou "$proxima"; then
      mata "$sonda"
      xev -name "$nome" -geometry 20x20 >/dev/null 2>&1 &
      sonda=$!
      ate proxima 5
    fi
    dorme 0.1
  done
  mata "$sonda"
}

inicia_programa() {
  local pdv="$1"
  shift
  # The program's own temporary and runtime folders stay inside the test's folder.
  mkdir -p -m 700 "$base/tmp" "$base/run"
  lidas=0
  : >"$log"
  [ -z "$log_fd" ] || exec {log_fd}<&-
  exec {log_fd}<"$log"
  log_resto=""
  env -u QT_QPA_PLATFORM -u FIREBIRD TMPDIR="$base/tmp" XDG_RUNTIME_DIR="$base/run" PDV_APP_DIR="$bin" \
    PDV_DRIVE_C="$base/C" "$@" "$pdv" >>"$log" 2>&1 &
  pdv_pid=$!
}

# Ends the program started last (the shutdown signal ends it as closing its screen does).
encerra_programa() {
  local fim
  kill -TERM "$pdv_pid"
  ate fim 60
  while vive "$pdv_pid" && ! passou "$fim"; do
    dorme 0.1
  done
  vive "$pdv_pid" && falha "the program did not end within 60 s of its signal"
  wait "$pdv_pid" || true
  pdv_pid=""
}

# confere_partes <what>: a wait's check of what it needs: the program running, its
# display and window manager up. One that ended ends the wait at once, saying which.
confere_partes() {
  vive "$pdv_pid" || falha "the program ended while waiting for: $1"
  [ -z "$xvfb_pid" ] || vive "$xvfb_pid" || falha "the display $DISPLAY ended (Xvfb) while waiting for: $1"
  [ -z "$gerenciador_pid" ] || vive "$gerenciador_pid" || falha "the window manager of $DISPLAY ended while waiting for: $1"
}
# mostrado: what the program shows now, for the message of a wait that failed: its
# visible windows (the newest last) and the one that holds the keyboard.
mostrado() {
  local w janelas=""
  for w in $(xdotool search --all --onlyvisible --pid "$pdv_pid" --name '.*' 2>/dev/null | sort -n); do
    janelas="$janelas \"$(xdotool getwindowname "$w" 2>/dev/null)\""
  done
  printf '; the program shows%s; "%s" holds the keyboard' "${janelas:- no window}" \
    "$(xdotool getwindowfocus getwindowname 2>/dev/null || true)"
  if [ -z "$janelas" ]; then
    printf '; the display %s holds:\n' "$DISPLAY"
    xwininfo -root -tree 2>&1 | grep -v '^ *$' | head -n 40
    # The program, its display and window manager: their state, the manager's messages
    # and, when a debugger is at hand, where the program and the manager stand.
    ps -o pid,stat,wchan:24,pcpu,etime,args -p "$pdv_pid,$xvfb_pid,${gerenciador_pid:-$pdv_pid}" 2>&1
    tail -n 20 "$base/openbox.${DISPLAY#:}.log" 2>/dev/null
    if command -v gdb >/dev/null; then
      local p
      for p in "$pdv_pid" "$gerenciador_pid"; do
        vive "$p" || continue
        echo "the threads of $p:"
        timeout 60 gdb -p "$p" -batch -ex "thread apply all bt 25" 2>/dev/null | grep -E '^(#|Thread)' | head -n 80
      done
    fi
  fi
}

# Waits for the next log line of the program that holds Texto (fixed text) and
# consumes the log up to it (the line is then "sed -n ${lidas}p $log").
# The log is read on from where the last wait stopped, by the shell itself: a line the
# program is still writing waits for its end.
# Limits are of the clock: 120 s by default, given in seconds.
espera() {
  local texto="$1" limite="${2:-120}" fim parte
  ate fim "$limite"
  while :; do
    while IFS= read -r -u "$log_fd" parte; do
      parte="$log_resto$parte"
      log_resto=""
      lidas=$((lidas + 1))
      [[ "$parte" == *"$texto"* ]] && return 0
    done
    log_resto="$log_resto$parte"
    confere_partes "$texto"
    passou "$fim" && break
    dorme 0.02
  done
  falha "waited $limite s in vain for: $texto$(mostrado)"
}
# Waits until a visible window of the program has exactly that title (a regular
# expression; of several, the newest: the dialog over the others) and holds the
# keyboard. Nothing here clicks or focuses it: the program gives its windows the
# keyboard itself, under the window manager as without one, and a window that shows
# without it fails the test.
# Polled by one xdotool run (the window with the keyboard, its pid and title); once
# one of the program's windows with that title holds it, the search confirms it is
# the newest.
janela() {
  local fim w="" foco=()
  ate fim 120
  while :; do
    mapfile -t foco < <(xdotool getwindowfocus getwindowpid getwindowname 2>/dev/null || true)
    if [ "${#foco[@]}" -ge 2 ] && [ "${foco[0]}" = "$pdv_pid" ] && [[ "${foco[1]}" =~ ^$1$ ]]; then
      w=$(xdotool search --all --onlyvisible --pid "$pdv_pid" --name "^$1\$" 2>/dev/null | sort -n | tail -n 1 || true)
      if [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$w" ]; then
        return 0
      fi
    fi
    confere_partes "the window \"$1\""
    passou "$fim" && break
    pausa_da_espera "$fim"
  done
  w=$(xdotool search --all --onlyvisible --pid "$pdv_pid" --name "^$1\$" 2>/dev/null | sort -n | tail -n 1 || true)
  [ -n "$w" ] || falha "no window \"$1\" within 120 s$(mostrado)"
  falha "the window \"$1\" does not hold the keyboard within 120 s$(mostrado)"
}
# Waits until no visible window has that title and a window of the program holds the
# keyboard again (the keys typed next reach the program, not the window manager).
some() {
  local fim foco
  ate fim 120
  while :; do
    if ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
      while :; do
        foco=$(xdotool getwindowfocus getwindowpid 2>/dev/null || true)
        [ "$foco" = "$pdv_pid" ] && return 0
        confere_partes "a window of the program after \"$1\""
        passou "$fim" && break
        pausa_da_espera "$fim"
      done
      falha "the window \"$1\" is gone, but no window of the program holds the keyboard$(mostrado)"
    fi
    confere_partes "the end of the window \"$1\""
    passou "$fim" && break
    pausa_da_espera "$fim"
  done
  falha "the window \"$1\" stayed 120 s$(mostrado)"
}
# The drawer banner that closes a sale (it has no title) holds the keyboard: the
# focused window is the program's and no longer the payment screen.
banner_da_gaveta() {
  local fim foco=()
  ate fim 120
  while :; do
    mapfile -t foco < <(xdotool getwindowfocus getwindowpid getwindowname 2>/dev/null || true)
    [ "${#foco[@]}" -ge 1 ] && [ "${foco[0]}" = "$pdv_pid" ] &&
      [ "${foco[1]:-}" != "Efetua Pagamento para Encerrar Venda" ] && return 0
    confere_partes "the drawer banner"
    passou "$fim" && break
    pausa_da_espera "$fim"
  done
  falha "the drawer banner does not hold the keyboard within 120 s$(mostrado)"
}
# Waits until the printer's file (the emulator's port) holds Texto (fixed text): the
# program is done with the operation that prints it and takes keys again.
impresso() {
  local fim
  ate fim 120
  until grep -q -F -- "$1" "$bin/cupom.txt" 2>/dev/null; do
    confere_partes "the printer to print: $1"
    passou "$fim" && falha "the printer did not print within 120 s: $1$(mostrado)"
    dorme 0.05
  done
}
# Keys pressed 80 ms apart: the program's screens take each key before the next comes,
# also where a key's work goes on after it (a field left, a panel shown). The keys of the
# next call come 80 ms after the last of these too, but a wait that follows (a window, a
# log line, the printer) starts at once: the pause is kept between keys, not after them.
tecla_fim=""
tecla() {
  pausa_entre_teclas
  if [ $# -gt 1 ]; then
    xdotool key --delay 80 "${@:1:$#-1}" key --delay 0 "${@: -1}"
  else
    xdotool key --delay 0 "$1"
  fi
  tecla_fim=$EPOCHREALTIME
}
# What is left of the 80 ms since the last key of tecla.
pausa_entre_teclas() {
  [ -n "$tecla_fim" ] || return 0
  local falta=$((80000 - (${EPOCHREALTIME//[.,]/} - ${tecla_fim//[.,]/})))
  tecla_fim=""
  [ "$falta" -le 0 ] || dorme "$(printf '0.%06d' "$falta")"
}
# Text typed into the field that holds the keyboard: the program's fields take keys in
# order at a scanner's pace (programa-real-leitor.sh types its codes 15 ms apart).
digita() {
  pausa_entre_teclas
  xdotool type --delay 15 "$1"
}
# tecla_e_digita <key> [key ...] <text>: the keys as tecla presses them, 80 ms apart, and
# the text 80 ms after the last of them, as digita types it (one run of xdotool).
tecla_e_digita() {
  pausa_entre_teclas
  xdotool key --delay 80 "${@:1:$#-1}" type --delay 15 "${@: -1}"
}
# A message box takes a key only once the keyboard rested 150 ms since it began and
# since the key before (faster keys were not typed for it and are dropped). It began
# before it took the keyboard, so a rest from then on is enough.
descansa_teclado() { dorme 0.2; }
# A message box of the program answered with Enter (its default button).
responde() {
  espera "mensagem: $1"
  janela "${2:-.*}"
  descansa_teclado
  tecla Return
}

# ---- What the days of the kinds of shop share (programa-real-*.sh).

# The scripts' arguments: the pdv and pdv-db executables (pdv, pdvdb) and, for the
# state's stand-in, the test executable (testes); termina runs on exit.
argumentos() {
  pdv="$1"
  pdvdb="$2"
  testes="${3:-}"
  trap termina EXIT
}

# The manager's login dialog: GERENTE, password 1234 (login: the same).
login() { entra_gerente; }
entra_gerente() {
  espera "tela: TFLoginGerenteSupervisor"
  janela "Login Gerente/Supervisor"
  digita G
  tecla_e_digita Return 1234
  tecla F12
  some "Login Gerente/Supervisor"
}
# The menu of the manager (F2, second row), its row N (0 the first) chosen. The sale
# screen's menus are panels of its own window, shown and given the keyboard as it takes
# the key that opens them: the keys after it need no pause.
menu_gerente() {
  tecla F2
  tecla Down Return
  entra_gerente
  local i teclas=()
  for ((i = 0; i < $1; i++)); do teclas+=(Down); done
  tecla "${teclas[@]}" Return
}
# A withdrawal of Valor for the reason Motivo (the manager's menu, "Sangria"), once its
# receipt printed the reason; the menus left.
sangria() {
  menu_gerente 3
  espera "tela: TFValorReal"
  janela "Sangria"
  tecla_e_digita ctrl+a "$1"
  tecla_e_digita Tab "$2"
  tecla F12
  some "Sangria"
  impresso "$2"
  tecla Escape Escape
}
# The start of a first run (abre_movimento: the same): the list of the program's files, the emulator's question,
# the movement opened with 100,00 by GERENTE and confirmed; the sale screen is ready.
abre_movimento() { abre_o_dia; }
abre_o_dia() {
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  inicia_movimento
}
# "Inicia Movimento do Terminal de Caixa": 100,00 by GERENTE, confirmed; the sale screen is ready.
inicia_movimento() {
  espera "tela: TFIniciaMovimento"
  janela "Inicia Movimento do Terminal de Caixa"
  tecla_e_digita Return "100,00"
  tecla_e_digita Return GERENTE; tecla_e_digita Return 1234
  tecla_e_digita Return GERENTE; tecla_e_digita Return 1234
  tecla F12
  responde "Movimento aberto com sucesso."
  confirma_movimento
}
# "Movimento Aberto - Confirme Dados" answered with the operator's password.
senha_do_movimento() {
  espera "tela: TFMovimentoAberto"
  janela "Movimento Aberto - Confirme Dados"
  digita 1234
  tecla F12
}
confirma_movimento() {
  senha_do_movimento
  some "Movimento Aberto - Confirme Dados"
  janela "Cupom Fiscal"
}
# The program started again on the emulator (with the variables given) up to the
# confirmation of its open movement typed: what the start settles then is the caller's.
reinicia_confirmando() {
  inicia_programa "$@"
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  senha_do_movimento
}
# F7 and cash: the amount typed (the sale's total or more), Alt+S, the drawer banner.
paga_em_dinheiro() {
  tecla F7
  recebe_em_dinheiro "$1"
}
# The payment screen, opened by F7 or by the program, paid in cash.
recebe_em_dinheiro() {
  linha_em_dinheiro "$1"
  tecla alt+s
  espera "tela: TFFechaEfetuaPagamento"
  banner_da_gaveta
  tecla Return
  some "Efetua Pagamento para Encerrar Venda"
}
# The payment screen (opened by F7 or by the program) with a cash line of that amount
# typed, not yet confirmed (Alt+S).
linha_em_dinheiro() {
  espera "tela: TFEfetuaPagamento"
  janela "Efetua Pagamento para Encerrar Venda"
  digita D
  tecla_e_digita Tab ctrl+a "$1"
  tecla Return
  dorme 0.5
}

# "Identificação do Cliente" (opened by the caller: F1 on the sale screen, the cheque
# screen's search) answered with a known customer's CPF or CNPJ.
#   identifica_cliente <CPF or CNPJ>
identifica_cliente() {
  espera "tela: TFIdentificaCliente"
  janela "Identificação do Cliente"
  digita "$1"
  tecla Tab
  dorme 0.5
  tecla F12
  some "Identificação do Cliente"
}
# The back office's load records read from standard input put in the till's shared folder
# as carga.txt, claimed already; returns once the till's poll has imported it.
importa_carga() {
  local i
  mkdir -p "$bin/retaguarda/Caixa1"
  cat >"$bin/retaguarda/Caixa1/carga.txt"
  : >"$bin/retaguarda/Caixa1/semaforo"
  for ((i = 0; i < 300; i++)); do
    [ -e "$bin/retaguarda/Caixa1/carga.txt" ] || return 0
    dorme 0.1
  done
  falha "the load file was not imported"
}

# F3, its fourth row: the DAV list ("Carregagem de DAVs"), its first pending DAV confirmed.
carrega_primeiro_dav() {
  tecla F3
  tecla Down Down Down Return
  espera "tela: TFCarregaDAV"
  janela "Carregagem de DAVs"
  tecla F12
  some "Carregagem de DAVs"
}

# F7: the payment screen of the sale.
pagamento() {
  tecla F7
  espera "tela: TFEfetuaPagamento"
  janela "Efetua Pagamento para Encerrar Venda"
}
# paga <the type's first letters> <amount>: one payment line typed and confirmed ("Sim").
paga() {
  digita "$1"
  tecla_e_digita Tab ctrl+a "$2"
  tecla Return
  dorme 0.5
  tecla alt+s
}
# The drawer banner after the sale, once the printer printed Texto, closed with Enter.
gaveta() {
  espera "tela: TFFechaEfetuaPagamento"
  impresso "$1"
  banner_da_gaveta
  tecla Return
  some "Efetua Pagamento para Encerrar Venda"
}
# isql-fb on a database of the program folder, also while the program has it open:
# through the engine settings the program writes beside itself at its start (its
# folder "firebird", SuperClassic), as a back office or a pump automation does.
isql_pasta() {
  if [ -d "$bin/firebird" ]; then
    FIREBIRD="$bin/firebird" isql_fb -q -user SYSDBA "$@"
  else
    isql_fb -q -user SYSDBA "$@"
  fi
}
# A command with the tests' shortcut of the engine's ICU lookups preloaded
# (tests/support/atalho-icu) when the run names it in PDV_ATALHO_ICU. It answers only
# the lookups of ICU versions that are not installed, so any process may carry it.
com_atalho() {
  local pre="${LD_PRELOAD:-}"
  [ -z "${PDV_ATALHO_ICU:-}" ] || pre="${pre:+$pre:}$PDV_ATALHO_ICU"
  LD_PRELOAD="$pre" "$@"
}
isql_fb() { com_atalho isql-fb "$@"; }
# sql_em <database>: the statements on the standard input run on that database.
sql_em() { isql_pasta -bail "$1" >/dev/null; }
# produtos_do_cardapio: the back office's two menu products (a taxed one at 10,00 and
# one under tax substitution at 5,50), as statements for sql_em.
produtos_do_cardapio() {
  cat <<'FIM'
insert into TBPRODUTO (ID, GRUPO, CODIGO, DESCRICAO, UNIDADE, VENDA, TECF)
  values (9901, '1', '7890000000017', 'PRODUTO TESTE TRIBUTADO', 'UN', 10, '03');
insert into TBPRODUTO (ID, GRUPO, CODIGO, DESCRICAO, UNIDADE, VENDA, TECF)
  values (9902, '1', '7890000000024', 'PRODUTO TESTE SUBSTITUICAO', 'UN', 5.5, 'FF');
FIM
}
# consulta <select> [database]: the rows on one line (the till's database by default).
consulta() {
  printf 'set heading off;\n%s;\n' "$1" | isql_pasta "${2:-$bin/dados/PDV.FDB}" | tr -s ' \n' ' ' |
    sed 's/^ //; s/ $//'
}
confere() {
  local obtido
  obtido=$(consulta "$1" "${3:-}")
  [ "$obtido" = "$2" ] || falha "$1: got \"$obtido\", expected \"$2\""
}
# espera_consulta <select> <rows> [database]: waits until the select gives those rows (as
# confere compares them), as a back office's reader sees what the integration thread
# copied.
espera_consulta() {
  local fim obtido=""
  ate fim 120
  while :; do
    obtido=$(consulta "$1" "${3:-}")
    [ "$obtido" = "$2" ] && return 0
    vive "$pdv_pid" || falha "the program ended while waiting for: $1"
    passou "$fim" && break
    dorme 0.2
  done
  falha "$1: still \"$obtido\" after 120 s, waited for \"$2\""
}
# No message but the ones named (fixed texts) was shown by the program.
so_mensagens() {
  local padroes=() p inesperadas
  for p in "$@"; do padroes+=(-e "$p"); done
  inesperadas=$(grep -F "pdv.dialogos: mensagem:" "$log" | grep -v -F "${padroes[@]}" || true)
  [ -z "$inesperadas" ] || falha "unexpected messages: $inesperadas"
}
# Waits until the printer's file holds Texto (fixed text) N times or more.
impresso_vezes() {
  local fim
  ate fim 120
  until [ "$(grep -c -F -- "$2" "$bin/cupom.txt" 2>/dev/null || true)" -ge "$1" ]; do
    confere_partes "the printer to print \"$2\" $1 times"
    passou "$fim" && falha "the printer did not print \"$2\" $1 times within 120 s$(mostrado)"
    dorme 0.05
  done
}
# The item lines the printer printed so far ("NNN <GTIN> ...", after the printer's reset
# sequence on a restart's first line).
itens_impressos() { grep -a -c -E '(^|[^0-9])[0-9]{3} [0-9]{13} ' "$bin/cupom.txt" 2>/dev/null || true; }
# Waits until the printer printed N item lines or more.
espera_itens() {
  local fim
  ate fim 120
  until [ "$(itens_impressos)" -ge "$1" ]; do
    confere_partes "the printer to print $1 items"
    passou "$fim" && falha "the printer printed $(itens_impressos) items within 120 s, not $1$(mostrado)"
    dorme 0.05
  done
}
# The GTINs of sale N in the order sold, on one line.
itens_da_venda() { consulta "select GTIN from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = $1 order by ID"; }
# The Redução Z from the manager's menu (its fifth row), the movement closed first with
# Contado of cash counted; the emulator's question and the day's registers file after,
# then the notice that the day is closed. Further arguments are the messages the day's
# end shows after the emulator's question instead of the registers file's (each
# answered), in their order.
#   reducao_z <counted cash> [message ...]
reducao_z() {
  pede_reducao_z
  encerra_e_reduz "$@"
}
# The Z asked for from the manager's menu and confirmed.
pede_reducao_z() {
  tecla F2
  tecla Down Return
  entra_gerente
  tecla Down Down Down Down Return
  responde "Tem Certeza Que Deseja Executar a Redução Z?"
}
# The rest of reducao_z from its closing screen (the same arguments).
encerra_e_reduz() {
  encerra_movimento_da_z "$1"
  conclui_reducao_z "${@:2}"
}
# The Z's closing screen: the movement closed with Contado of cash counted, and the
# emulator's question that follows answered (the Z's own work goes on from there).
encerra_movimento_da_z() {
  fecha_movimento "$1"
  responde "Movimento encerrado com sucesso."
  responde "Este Emulador destina-se"
}
# The day-end's closing screen filled with Contado of cash counted and confirmed (F12).
fecha_movimento() {
  espera "tela: TFEncerraMovimento"
  janela "Encerra Movimento de Caixa"
  tecla_e_digita alt+t D
  tecla_e_digita Tab "$1"
  tecla Return
  dorme 0.5
  # From the payment type back to the operator's password.
  tecla_e_digita shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab 1234
  tecla_e_digita Return GERENTE
  tecla_e_digita Return 1234
  tecla F12
}
# The Z's end after the emulator's question: the day's registers file, or the messages
# given instead (each answered, in their order), then the Z printed and its notice.
conclui_reducao_z() {
  local m
  if [ $# -gt 0 ]; then
    for m in "$@"; do responde "$m"; done
  else
    responde "Arquivo armazenado em:"
  fi
  impresso "REDUCAO Z"
  responde "Redução Z emitida:"
}

# ---- A till's legal files against its printer.
# The file the last message answered named ("Arquivo armazenado em: <file>").
arquivo_anunciado() { sed -n "${lidas}p" "$log" | sed 's/.*Arquivo armazenado em: //'; }
# contador_da_carga <database>: the company's accountant, as the back office's CONTADOR
# load record leaves it in the till's database (the SPED file needs one).
contador_da_carga() {
  sql_em "$1" <<'FIM'
update or insert into ECF_CONTADOR (ID, NOME, CPF, INSCRICAO_CRC, FONE, LOGRADOURO, NUMERO, BAIRRO, CEP,
  CODIGO_MUNICIPIO, UF, EMAIL) values (1, 'CONTADOR DA LOJA', '12345678909', 'DF-012345', '6132221100', 'RUA 2', 10,
  'CENTRO', '70000000', 5300108, 'DF', 'contador@exemplo.com.br') matching (ID);
commit;
FIM
}
# arquivos_do_mes [ddmmyyyy ...]: the Sintegra and SPED Fiscal files of the month (the
# period the fiscal menu's "Vendas do Período" opens with), or of each month whose first
# day is given, in turn in the same window (the first day typed: the last follows it),
# the program on its sale screen; the files copied aside (each is named by the second it
# is made in), the last ones in arquivo_sintegra and arquivo_sped, all of them in
# arquivos_sintegra and arquivos_sped, in the months' order.
arquivo_sintegra=""
arquivo_sped=""
arquivos_sintegra=()
arquivos_sped=()
arquivos_do_mes() {
  local mes meses=("$@") primeiro=1
  [ ${#meses[@]} -gt 0 ] || meses=("")
  arquivos_sintegra=()
  arquivos_sped=()
  tecla F4
  espera "tela: QDialog"
  janela "Menu Fiscal"
  # Alt+N is also Cancela's: the first press puts the focus on "Vendas do Período", the
  # space presses it.
  tecla alt+n
  tecla space
  janela "Vendas do Período"
  for mes in "${meses[@]}"; do
    # After a month's SPED: from the layouts (the SPED's chosen) back to the Sintegra's
    # and to the first date.
    [ -n "$primeiro" ] || tecla Up shift+Tab shift+Tab
    primeiro=""
    if [ -n "$mes" ]; then
      tecla_e_digita ctrl+a "$mes"
      tecla Tab shift+Tab
    fi
    tecla F12
    responde "Deseja gerar o arquivo do SINTEGRA (Convenio 57/95)?"
    responde "Arquivo armazenado em:"
    arquivo_sintegra="$(arquivo_anunciado).sintegra"
    cp "$(arquivo_anunciado)" "$arquivo_sintegra"
    arquivos_sintegra+=("$arquivo_sintegra")
    janela "Vendas do Período"
    # From the first date to the layouts, the SPED Fiscal's.
    tecla Tab Tab Down
    tecla F12
    responde "Deseja gerar o arquivo do SPED FISCAL (Ato COTEPE/ICMS 09/08)?"
    responde "Arquivo armazenado em:"
    arquivo_sped="$(arquivo_anunciado).sped"
    cp "$(arquivo_anunciado)" "$arquivo_sped"
    arquivos_sped+=("$arquivo_sped")
    janela "Vendas do Período"
  done
  tecla Escape
  some "Vendas do Período"
  janela "Menu Fiscal"
  tecla Escape
  some "Menu Fiscal"
}
# confere_arquivos_legais <program folder> [--sped FILE] [--sintegra FILE] [--todos-os-cupons]:
# the till's registers files, SPED and Sintegra against its printer (arquivos-legais.py).
confere_arquivos_legais() {
  /usr/bin/python3 "$raiz/tests/e2e/arquivos-legais.py" "$@" || falha "the legal files of $1 disagree with its printer (above)"
}

# Waits until the program stands at the stop of tests/support/parada-commit (the file
# $base/parada armed); Passo names what it must reach.
espera_parada() {
  local fim
  ate fim 120
  until [ -e "$base/parada.parado" ]; do
    vive "$pdv_pid" || falha "the program ended before $1"
    passou "$fim" && falha "the program did not reach $1 within 120 s"
    dorme 0.1
  done
}
# faketime: libfaketime, which the scripts that move the program's clock preload.
faketime_necessario() {
  faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
  [ -f "$faketime" ] || falha "libfaketime is missing (scripts/setup.sh installs faketime)"
}
# inicia_no_dia <yyyy-mm-dd>: the program started on the morning of that day (after
# faketime_necessario). Only its wall clock is moved: the monotonic clock of its timers
# runs as it does.
inicia_no_dia() {
  inicia_programa "$pdv" LD_PRELOAD="$faketime" FAKETIME="@$1 08:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1
}
# The printer's file grows all along the days: marca notes where it ends, novo <text>
# waits until the printer prints that text (fixed) past the mark.
marcado=0
marca() { marcado=$(stat -c %s "$bin/cupom.txt" 2>/dev/null || echo 0); }
novo() {
  local i
  for ((i = 0; i < 600; i++)); do
    tail -c +"$((marcado + 1))" "$bin/cupom.txt" 2>/dev/null | grep -q -F -- "$1" && return 0
    dorme 0.05
  done
  falha "the printer never printed: $1"
}

# ---- Two tills of one shop at once, each on a display of its own (two computers): the
# state of the till played now (its folder, log, program, display) is kept under a name
# and made current again by that name; termina ends both.
#   guarda_caixa <name>   keeps the current till as <name>
#   usa_caixa <name>      the till kept as <name> is current again
#   inicia_caixa <name> <folder> <drive root> <pdv> [VAR=value ...]  a till on a display
#                         of its own under the window manager, its log in <folder>.log,
#                         kept as <name> and current
#   reinicia_caixa <pdv>  the current till's program started again on its folder, its
#                         open movement confirmed
#   dois_caixas <pdv> <folder> <drive root>  the till played so far (its program ended,
#                         its movement open) started again and kept as 1, and a second
#                         till on <folder> started with its day opened, kept as 2 and current
caixa_estado="bin log pdv_pid xvfb_pid gerenciador_pid log_fd log_resto lidas DISPLAY caixa_drive"
caixa_drive=""
# estado_caixa <name> guarda|usa: each variable of the state copied to its kept copy, or back.
estado_caixa() {
  local v k
  for v in $caixa_estado; do
    k="caixa_${1}_$v"
    if [ "$2" = guarda ]; then printf -v "$k" '%s' "${!v}"; else printf -v "$v" '%s' "${!k}"; fi
  done
}
guarda_caixa() {
  estado_caixa "$1" guarda
  outros_pids="$outros_pids $pdv_pid $xvfb_pid"
}
usa_caixa() {
  estado_caixa "$1" usa
  export DISPLAY
}
inicia_caixa() {
  local nome="$1" pasta="$2" drive="$3" pdv_caixa="$4"
  shift 4
  bin="$pasta"
  log="$pasta.log"
  caixa_drive="$drive"
  log_fd=""
  mkdir -p -m 700 "$pasta.tmp"
  # The display played until now (one a stage started and no till kept) ends with the script.
  [ -z "$xvfb_pid" ] || outros_pids="$outros_pids $xvfb_pid"
  inicia_display
  inicia_gerenciador
  inicia_programa "$pdv_caixa" PDV_DRIVE_C="$drive" TMPDIR="$pasta.tmp" "$@"
  guarda_caixa "$nome"
}
reinicia_caixa() {
  if [ -n "$caixa_drive" ]; then
    inicia_programa "$1" PDV_DRIVE_C="$caixa_drive" TMPDIR="$bin.tmp"
  else
    inicia_programa "$1"
  fi
  responde "Arquivo armazenado em:"
  responde "Este Emulador destina-se"
  confirma_movimento
}
# caixa <name>: the keys, waits and queries that follow play the till kept as <name>
# (1 or 2), the one played until now kept under its own.
caixa_atual=1
caixa() {
  [ "$1" = "$caixa_atual" ] && return 0
  guarda_caixa "$caixa_atual"
  usa_caixa "$1"
  caixa_atual=$1
}
# termina_dois_caixas (the EXIT trap of a script of two tills, the second's folder in
# caixa2): on a failure the log of the till not played now too; termina shows the other.
termina_dois_caixas() {
  local rc=$? l
  for l in "$base/pdv.log" "${caixa2:-$base/caixa2}.log"; do
    [ $rc -eq 0 ] || [ "$l" = "$log" ] || [ ! -f "$l" ] || { echo "--- $l:"; tail -n 60 "$l"; }
  done
  termina $rc
}
dois_caixas() {
  reinicia_caixa "$1"
  guarda_caixa 1
  inicia_caixa 2 "$2" "$3" "$1"
  abre_o_dia
}
