#!/usr/bin/env bash
# The crash harness at length, outside the test command: the e2e test executable
# kills a re-run of the sale day at points drawn from a seed (100 in each case by
# default), lets the restarted till finish the day and checks it. Five cases play the
# day on the virtual printer, five on the plain-printer emulator (killed also between
# its detail memory, its state file and its paper, which must then hold each line of the
# memory once); the windows beside
# the day (restaurant accounts, the NFC-e sends, the Z's batches, the Z itself, the back
# office's copies) three cases each; each case is one process, PDV_QUEDA_PROCESSOS of them side
# by side (default: the cores, at most 10).
#   scripts/crash.sh [seed] [points per case]
# A failure prints the seed, the point and the command that replays that one point
# alone (PDV_QUEDA_SEMENTE=s PDV_QUEDA_PONTO=p build/bin/test_e2e with the case's
# --gtest_filter, its first instance: 'Firebird/QuedaLote.CombustivelNaReducaoZ/0').
set -euo pipefail
cd "$(dirname "$0")/.."
semente="${1:-$(date +%s)}"
pontos="${2:-100}"
padrao=$(( $(nproc) > 10 ? 10 : $(nproc) ))
jobs="${PDV_QUEDA_PROCESSOS:-$padrao}"
# Only the test executable it runs, built with as many processes.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target test_e2e -- -j"$jobs" >/dev/null
exe="$(find build -name test_e2e -type f -perm -u+x | head -1)"
# Outside build/test-tmp, which a ctest run started meanwhile empties.
tmp="$PWD/build/crash-tmp"
mkdir -p "$tmp"
trap 'rm -rf "$tmp"' EXIT

# The cases: one gtest filter a line, each run as its own process.
casos=()
for i in 0 1 2 3 4; do
  casos+=("Firebird/Queda.MortoERetomado/$i" "Emulador/Queda.MortoERetomado/$i")
done
# The windows of the sale with an item without GTIN, of the day end of the restaurant's accounts.
for i in 0 1 2; do casos+=("Firebird/QuedaContas.*/$i"); done
for i in 0 1 2; do casos+=("Firebird/QuedaNFCe.*/$i"); done
# The Z's batches (fuelings and the loss, at a station of one till and of several,
# pre-sales issued and cancelled, on both printers), a fueling sold from its screen and that coupon cancelled, or its item
# cancelled and the fueling sold again (both printers).
for t in CombustivelNaReducaoZ CombustivelNaReducaoZEmulador CombustivelNoPostoNaReducaoZ \
         CombustivelNoPostoNaReducaoZEmulador PreVendasNaReducaoZ PreVendasNaReducaoZEmulador \
         AbastecimentoNaVenda AbastecimentoNaVendaEmulador AbastecimentoCancelado AbastecimentoCanceladoEmulador \
         ItemDoAbastecimentoCancelado ItemDoAbastecimentoCanceladoEmulador; do
  for i in 0 1 2; do casos+=("Firebird/QuedaLote.$t/$i"); done
done
# The copies into the back office (sales, receivables, cash receipts, a cancelled
# coupon, a Z summary, the Z's stock lowering), and a credit sale cancelled between the
# receivables and the cancelled-coupons halves of a run.
for i in 0 1 2; do casos+=("Firebird/QuedaIntegracao.*/$i"); done
# The Redução Z of a day's sales, on both printers.
for t in ReducaoZ ReducaoZEmulador; do
  for i in 0 1 2; do casos+=("Firebird/QuedaReducaoZ.$t/$i"); done
done
# The sale screen's loads and payment windows: a restaurant account sold by the timer or
# handed over by the tab check (both printers), a pre-sale and a DAV with a cancelled
# item, vitem.txt, a coupon closed before its sale was stored (virtual printer and
# emulator), the cash receipts, a card without its vouchers, a pre-sale and a DAV whose
# close the back office refuses until the restart, a table's pre-sale loaded with Ctrl+M,
# the start that stores a coupon closed before its sale and tells the cashier (both
# printers), a merge of pre-sales (its trace on the printer: each issued and cancelled)
# and its sale, and the start that cancels the sale of a DAV another till sold meanwhile.
for t in ComandaPeloTimer PreVendaComItemCancelado DAVComItemCancelado VendaExterna CupomFechadoAntesDaVenda \
         CupomFechadoAntesDaVendaNoEmulador Lancamentos CartaoSemPapelECupomMantido \
         PreVendaFechadaNaRetaguardaDepois DAVFechadoNaRetaguardaDepois ComandaPelaConferencia \
         ComandaPelaConferenciaNoEmulador MesaPeloCtrlM PartidaComCupomFechado PartidaComCupomFechadoNoEmulador \
         MesclaDePreVendas DAVLiberadoEVendidoEmOutroCaixa; do
  for i in 0 1 2; do casos+=("Firebird/QuedaCarga.$t/$i"); done
done

# A filter can hold several tests, each playing its points.
testes=0
for c in "${casos[@]}"; do
  testes=$(( testes + $("$exe" --gtest_filter="$c" --gtest_list_tests | grep -c '^  ') ))
done
echo "crash.sh: semente $semente, $pontos pontos em cada um de $testes testes (${#casos[@]} processos)"
status=0
printf '%s\n' "${casos[@]}" | xargs -P "$jobs" -I{} env TMPDIR="$tmp" PDV_QUEDA_SEMENTE="$semente" \
  PDV_QUEDA_PONTOS="$pontos" "$exe" --gtest_filter='{}' --gtest_brief=1 || status=$?
echo "crash.sh: $(( pontos * testes )) pontos, semente $semente: $([ $status -eq 0 ] && echo consistentes || echo FALHAS)"
exit $status
