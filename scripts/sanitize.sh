#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer: builds the
# program and the tests in build-asan/ (-fsanitize=address,undefined,
# -fno-omit-frame-pointer), with the leak check on for the project's own code, and runs
# every test there as scripts/test.sh does (the MySQL ones on a private MariaDB server).
# Not part of the test command: the build alone takes long. Prints the test
# executables it ran; exits with ctest's status (0 when nothing failed and no
# sanitizer reported anything).
#
#   scripts/sanitize.sh [ctest arguments...]        e.g. scripts/sanitize.sh -L core
#   PDV_SANITIZE_JOBS=3 scripts/sanitize.sh         build jobs (default: all cores)
#   PDV_SANITIZE_TEST_JOBS=8 scripts/sanitize.sh    test processes (default: cores)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz="$PWD"
dir="$raiz/build-asan"
jobs="${PDV_SANITIZE_JOBS:-$(nproc)}"
test_jobs="${PDV_SANITIZE_TEST_JOBS:-$(nproc)}"

bash scripts/setup.sh

san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
start=$(date +%s)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" -DCMAKE_C_FLAGS_RELEASE="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$san" -DCMAKE_C_FLAGS="$san" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$dir" -- -j"$jobs"
echo "sanitize.sh: build took $(( $(date +%s) - start )) s"

# The validator tests' oracles: the normal build's copy when there is one.
if [ ! -d "$dir/oracles/validators/node_modules" ]; then
  if [ -d "$raiz/build/oracles/validators/node_modules" ]; then
    mkdir -p "$dir/oracles"
    ln -sfn "$raiz/build/oracles/validators" "$dir/oracles/validators"
  else
    bash tests/validators/oracles/instalar.sh "$dir/oracles/validators"
  fi
fi

# Every report stops the process with an error; leaks are reported at exit.
# Leaks inside the system's libraries (the database client's and engine's caches,
# fontconfig, the dynamic loader) are theirs, not the project's: scripts/lsan.supp.
# The three days' test preloads libfaketime into the program, ahead of the sanitizer's
# runtime: the link-order check is off (libfaketime replaces only the clock calls).
# The runtime's watch on __tls_get_addr is off (intercept_tls_get_addr=0): GCC 12's
# libasan guesses the extent of a dlopen'ed library's thread-local block from a header
# that glibc before 2.25 put in front of it ("glibc >=2.19 suspected" at verbosity=2).
# This glibc has no such header: a block malloc'ed 16 bytes into a page (a new thread's
# first chunk of its size class often is) gets the allocator's own chunk header read as
# its start and size, e.g. "DTLS 15 at 0x0000000012d2-0x0028000023d4" (15: the embedded
# Firebird engine, libEngine12.so, touched by its worker threads), and the leak check
# crashes at exit scanning it when such a thread is still alive ("Tracer caught signal
# 11 ... LeakSanitizer has encountered a fatal error"). A few lines of C that dlopen a
# library with one __thread variable do the same. Without the watch those blocks are
# plain heap blocks that glibc keeps pointers to, so the leak check still scans what
# they hold and nothing is hidden: confere_tls below checks on this machine's runtime
# that the check ends, that a block held by a thread-local pointer is not reported and
# that one held by nothing is. use_tls stays on: turning it off reports what glib and
# the loader keep in TLS as leaked.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_odr_violation=0:allow_user_segv_handler=1:use_sigaltstack=0:verify_asan_link_order=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$raiz/scripts/lsan.supp:print_suppressions=0"

# The leak check with these settings on a library with thread-local data that two
# threads use: what a thread-local pointer holds is not reported, what nothing holds is.
confere_tls() {
  local t
  t=$(mktemp -d)
  cat > "$t/lib.c" <<'FIM'
#include <stdlib.h>
__thread void *guardado;
void *perdido;
void guarda(void) { guardado = malloc(123); perdido = malloc(321); perdido = 0; }
FIM
  cat > "$t/main.c" <<'FIM'
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>
static void (*guarda)(void);
static void *fio(void *a) { guarda(); for (;;) pause(); return a; }
int main(int argc, char **argv)
{
    guarda = (void (*)(void))dlsym(dlopen(argv[1], RTLD_NOW), "guarda");
    guarda();
    pthread_t t;
    pthread_create(&t, 0, fio, 0);
    sleep(1);
    return 0;
}
FIM
  gcc -shared -fPIC -o "$t/lib.so" "$t/lib.c"
  gcc -fsanitize=address -g -o "$t/main" "$t/main.c" -lpthread
  "$t/main" "$t/lib.so" > "$t/saida" 2>&1 || true
  local certo=1
  grep -q "fatal error" "$t/saida" && certo=0
  grep -q "of 123 byte" "$t/saida" && certo=0
  grep -q "Direct leak of 321 byte" "$t/saida" || certo=0
  if [ $certo = 0 ]; then
    echo "sanitize.sh: the leak check of dynamic thread-local data is not sound here:" >&2
    cat "$t/saida" >&2
  fi
  rm -rf "$t"
  [ $certo = 1 ]
}
confere_tls

mysqldir="$dir/mysql-test"
trap 'bash scripts/mysql-server.sh stop "$mysqldir"' EXIT
bash scripts/mysql-server.sh start "$mysqldir"
export PDV_TEST_MYSQL_SOCKET="$mysqldir/mysqld.sock"
export PDV_TEST_MYSQL_USER=root

# The executables the run covers, as ctest will start them.
(cd "$dir" && ctest --show-only=json-v1 "$@") > "$dir/sanitize-testes.json"
echo "sanitize.sh: test executables run:"
python3 - "$dir/sanitize-testes.json" <<'EOF'
import json, os, sys
testes = json.load(open(sys.argv[1])).get("tests", [])
executaveis = {}
for t in testes:
    cmd = t.get("command") or []
    nome = next((os.path.basename(c) for c in cmd if os.path.basename(c).startswith("test_")), None)
    if nome is None and cmd:
        nome = os.path.basename(cmd[0])
    executaveis.setdefault(nome, 0)
    executaveis[nome] += 1
for nome in sorted(executaveis):
    print(f"  {nome} ({executaveis[nome]} entries)")
print(f"sanitize.sh: {len(testes)} test entries")
EOF

status=0
(cd "$dir" && ctest --output-on-failure -j"$test_jobs" --timeout 3600 "$@") || status=$?
echo "sanitize.sh: build and tests took $(( $(date +%s) - start )) s, ctest status $status"
exit $status
