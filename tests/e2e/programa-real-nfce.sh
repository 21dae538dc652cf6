#!/usr/bin/env bash
# A shop that issues NFC-e, through the real program on a folder made by the first-run
# routine with a profile that offers the NFC-e screen (--perfil S): the state is the
# tests' loopback stand-in (the EstadoNFCeServidor case of the test executable, a TLS
# server that wants the company's certificate); the certificate is the tests' A1 kept on
# a SoftHSM token, chosen as the README says (Conexao.ini [CERTIFICADO] MODULO and
# ARQUIVOCA, the back office's NFE_CONFIGURACAO with its serial number and PIN, the
# services table ZIVoNFeServicos.ini beside the program, the schemas below the drive
# root). One NFC-e is sold and emitted through its screen; the state answers slowly
# (6 s: longer than the state component's own time-out of 5 s, within the shop's
# PRAZORESPOSTA), and the state and the till agree on its key and protocol.
#   programa-real-nfce.sh <pdv executable> <pdv-db executable> <test_e2e executable>
set -euo pipefail
raiz="${PDV_FONTES:-$(cd "$(dirname "$0")/../.." && pwd)}"
# shellcheck source=programa-real-comum.sh
source "$raiz/tests/e2e/programa-real-comum.sh"
argumentos "$@"
[ -x "$testes" ] || falha "the test executable (third argument) is needed for the state's stand-in"

prepara_pasta programa-real-nfce "$pdvdb" --perfil S
# The state.
estado="$base/estado"
mkdir -p "$estado/tmp"
TMPDIR="$estado/tmp" PDV_ESTADO_NFCE="$estado" PDV_ESTADO_NFCE_ATRASO=6000 \
  "$testes" --gtest_filter=EstadoNFCeServidor.Serve \
  >"$estado/saida.txt" 2>&1 &
estado_pid=$!
outros_pids="$estado_pid"
for ((i = 0; i < 600; i++)); do
  [ -s "$estado/estado.env" ] && break
  kill -0 "$estado_pid" 2>/dev/null || { cat "$estado/saida.txt"; falha "the state's stand-in ended"; }
  dorme 0.1
done
# shellcheck disable=SC1091
source "$estado/estado.env"

# The settings of the certificate, the services and the schemas.
printf '[CERTIFICADO]\r\nMODULO=%s\r\nARQUIVOCA=%s\r\nPRAZORESPOSTA=30\r\n' "$ESTADO_MODULO" "$ESTADO_AC" \
  >> "$bin/Conexao.ini"
{
  printf '[NFCe_SP_H]\r\n'
  for s in NFeAutorizacao NFeRetAutorizacao NfeConsultaProtocolo NfeStatusServico; do
    printf '%s_3.10=%s/%s\r\n' "$s" "$ESTADO_ENDERECO" "$s"
  done
  printf 'URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx\r\n'
  printf 'URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\r\n'
} > "$bin/ZIVoNFeServicos.ini"
mkdir -p "$base/C/YELVORN/Schemas/ve310"
cp "$raiz"/schemas/nfe-3.10/* "$base/C/YELVORN/Schemas/ve310/"
sql_em "$bin/dados/BALCAO.FDB" <<FIM
insert into NFE_CONFIGURACAO (ID, CERTIFICADO_DIGITAL, SENHA_CERTIFICADO, CAMINHO_SALVAR_XML, SALVA_XML,
  UF_WEBSERVICE, AMBIENTE, PROXY_HOST, PROXY_PORTA, PROXY_USER, PROXY_SENHA, IDTOKEN, TOKEN)
  values (1, '$ESTADO_SERIE', '$ESTADO_PIN', '', 'S', 'SP', '2', '', '', '', '', '000001',
  '0123456789ABCDEF0123456789ABCDEF0123');
insert into EMPRESA (ID, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, INSCRICAO_ESTADUAL, LOGRADOURO, NUMERO, COMPLEMENTO,
  BAIRRO, CIDADE, UF, CEP, FONE, CODIGO_IBGE_CIDADE) values (1, 'EMPRESA DEMONSTRACAO LTDA', 'LOJA DEMONSTRACAO',
  '11222333000181', '110042490114', 'RUA DAS FLORES', '100', '', 'CENTRO', 'SAO PAULO', 'SP', '01001-000',
  '1133334444', 3550308);
commit;
FIM

inicia_display
inicia_gerenciador
inicia_programa "$pdv" SOFTHSM2_CONF="$ESTADO_SOFTHSM2_CONF"
abre_o_dia

# The sale screen's "NFC-e" button (the profile shows it), clicked.
caixa=$(xdotool search --onlyvisible --name "^Cupom Fiscal\$" | tail -n 1)
xdotool mousemove --window "$caixa" 955 646 click 1
espera "tela: TFormNFCe"
janela "NFCe"
# The code's first Enter opens the NFC-e, the second sells it.
digita 7890000000017
tecla Return Return
for ((i = 0; i < 100; i++)); do
  [ "$(consulta "select count(*) from NFCE_DETALHE")" = "1" ] && break
  dorme 0.1
done
# "Emitir NFC-e" (Alt+E): the customer look-up left with Esc, then the state's answer.
tecla alt+e
espera "tela: TFImportaCliente"
janela "Localiza Cliente"
tecla Escape
responde ""
for ((i = 0; i < 300; i++)); do
  [ "$(consulta "select STATUS_VENDA from NFCE_CABECALHO")" = "E" ] && break
  dorme 0.1
done
encerra_programa
: > "$estado/para"
wait "$estado_pid" || true
outros_pids=""

# The state authorised one NFC-e; the till stored its key and protocol.
[ "$(wc -l < "$estado/autorizadas.txt")" = "1" ] || falha "the state authorised: $(cat "$estado/autorizadas.txt")"
IFS='|' read -r numero chave protocolo total < "$estado/autorizadas.txt"
confere "select ID, STATUS_VENDA, trim(CHAVE_ACESSO), trim(PROTOCOLO) from NFCE_CABECALHO" "$numero E $chave $protocolo"
[ "$total" = "10.00" ] || falha "the NFC-e's total at the state: $total"
echo "programa-real-nfce: an NFC-e was emitted through the program"
