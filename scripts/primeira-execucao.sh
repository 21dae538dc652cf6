#!/usr/bin/env bash
# Prepares a program folder so that the program sells at once with no hardware:
#   scripts/primeira-execucao.sh <program folder> [pdv-db executable]
# What is already there is kept, so it runs on every start of scripts/run.sh:
# - dados/PDV.FDB and dados/BALCAO.FDB, embedded Firebird databases built from db/
#   with the starter data of db/seed (fiscal printer: the plain-printer emulator
#   ecfNaoFiscal on the file port FILE:cupom.txt of this folder);
# - the till integrated with that back office, so that the Redução Z takes the day's
#   sales out of the back office's stock and the next movement copies it back into the
#   till's products; the new back office holds the stock of the starter products;
# - the emulator's state file ZIVoECF001.INI with the starter data's tax rates and
#   payment methods, as a printer holds them in its memory, and the company's name,
#   address, CNPJ and IE in the header of everything it prints;
# - the registration row R01 of the local database, which every legal file and report
#   prints: the shop (its company record and fiscal printer), the program (name,
#   version, main executable and its MD5) and, as a trial placeholder that a certified
#   installation replaces, the certification report (laudo) and the software house;
# - Conexao.ini and the two connection parameter files (mode 0600);
# - PARAM.ini in the product folder below the drive root, when it has none, with the
#   integration switches on: the back office's cash book gets the till's sales,
#   withdrawals and top-ups, the opening fund too (LANCACAIXA), and its receivables the
#   sales on account (CRECEBER);
# - a trial RSA key pair for the signature of the legal files (Apublica.txt,
#   Bprivada.txt), when the folder has no key;
# - the schema upgrade's reference database below the drive root (PDV_DRIVE_C, else
#   the folder C of the program folder), built anew every time.
# Options, after the folder and the pdv-db executable (applied on every run, also to a
# folder made before):
#   --ramo N        the shop's branch: 1 retail (the default), 2 restaurant, 3 fuel
#                   station, 4 compounding pharmacy (ECF_CONFIGURACAO.RAMO_EMPRESA)
#                   A fuel station also gets the litre unit (UNIDADE_PRODUTO 8 "LT")
#                   and a printer that rounds item totals (ARREDONDAQTDE "SIM").
#   --perfil P      the PAF-ECF requirement profile of the company's state (PERFIL_PAF
#                   and the state's PERFIL_UNIDADE row); W, Z or S offer the NFC-e screen
#   --caixa N       this till's number in the shop, 1 to 20 (the default 1): its name
#                   "CAIXA 00N", the emulator's number 00N and serial
#                   ZIVO01NF00000000000N, and PARAM.ini's NUMEROECF below the drive root
#   --balcao FILE   the shop's back-office database made by the first till (a second
#                   till sells on the same back office) instead of dados/BALCAO.FDB
#   --nova-impressora N  the emulator's part of a printer replaced by the technician, on
#                   a folder whose till has sold: the printer in use (its memory
#                   ZIVoECF001.INI, its detail memory ZIVoECF001.MFD and ZIVoECF001.BUF,
#                   and the copies its rebuilds kept) moved to impressoras-retiradas/<its
#                   serial>/, and a new printer's memory written in its place, numbered N
#                   in the shop (1 to 999: its number 00N and serial ZIVO01NF00000000000N,
#                   another than the printer in use's), with the header, rates and
#                   payment methods of a first run. The database is not changed: at the
#                   next start the till refuses the new printer until a manager
#                   registers it (README, "Replacing the fiscal printer").
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(mkdir -p "$1" && cd "$1" && pwd)"
shift
pdvdb="$raiz/build/bin/pdv-db"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  pdvdb="$1"
  shift
fi
ramo=""
perfil=""
caixa=""
balcao=""
novaImpressora=""
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "primeira-execucao: $1 takes a value" >&2; exit 2; }
  case "$1" in
    --ramo) ramo="$2" ;;
    --perfil) perfil="$2" ;;
    --caixa) caixa="$2" ;;
    --balcao) balcao="$2" ;;
    --nova-impressora) novaImpressora="$2" ;;
    *) echo "primeira-execucao: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
case "$ramo" in ""|[1-4]) ;; *) echo "primeira-execucao: --ramo takes 1 to 4" >&2; exit 2 ;; esac
case "$perfil" in ""|[A-Z]) ;; *) echo "primeira-execucao: --perfil takes one letter" >&2; exit 2 ;; esac
if [ -n "$caixa" ] && { ! [[ "$caixa" =~ ^[0-9]+$ ]] || [ "$caixa" -lt 1 ] || [ "$caixa" -gt 20 ]; }; then
  echo "primeira-execucao: --caixa takes 1 to 20" >&2
  exit 2
fi
if [ -n "$novaImpressora" ] && { ! [[ "$novaImpressora" =~ ^[0-9]+$ ]] || [ "$((10#$novaImpressora))" -lt 1 ] ||
  [ "$((10#$novaImpressora))" -gt 999 ]; }; then
  echo "primeira-execucao: --nova-impressora takes 1 to 999" >&2
  exit 2
fi
if [ -n "$novaImpressora" ] && [ -n "$caixa" ]; then
  echo "primeira-execucao: --nova-impressora is given alone (--caixa numbers the printer in use)" >&2
  exit 2
fi
if [ -n "$balcao" ]; then
  [ -f "$balcao" ] || { echo "primeira-execucao: no back-office database $balcao" >&2; exit 2; }
  balcao="$(cd "$(dirname "$balcao")" && pwd)/$(basename "$balcao")"
fi
numero=$((10#${caixa:-1}))
dados="$bin/dados"
mkdir -p "$dados" "$bin/retaguarda"

# Statements on the standard input run on one of the folder's databases (embedded);
# the rows come back without headings.
sql() { isql-fb -q -bail -user SYSDBA "$1"; }

tilNovo=0
if [ ! -f "$dados/PDV.FDB" ]; then
  tilNovo=1
  "$pdvdb" local "$dados/PDV.FDB" --carga
  # The second field of the miscellaneous parameters switches the integration with
  # the back office on.
  sql "$dados/PDV.FDB" <<'FIM'
update ECF_CONFIGURACAO set PARAMETROS_DIVERSOS =
  substring(PARAMETROS_DIVERSOS from 1 for position('|' in PARAMETROS_DIVERSOS)) || '1' ||
  substring(PARAMETROS_DIVERSOS from position('|', PARAMETROS_DIVERSOS, position('|' in PARAMETROS_DIVERSOS) + 1));
commit;
FIM
  echo "primeira-execucao: manager login GERENTE, password 1234 (replace it from the back office)"
fi
if [ ! -f "$dados/BALCAO.FDB" ] && [ -z "$balcao" ]; then
  "$pdvdb" backoffice "$dados/BALCAO.FDB" --carga
  # The back office's stock rows of the till's products, with the till's quantities.
  {
    printf 'set heading off;\n'
    printf "select 'insert into PRODUTO (ID, QTD_ESTOQUE, DATA_ESTOQUE) values (' || ID || ', ' ||"
    printf " coalesce(QTD_ESTOQUE, 0) || ', current_date);' from PRODUTO order by ID;\n"
  } | sql "$dados/PDV.FDB" | { cat; printf 'commit;\n'; } | sql "$dados/BALCAO.FDB"
fi

referencia="${PDV_DRIVE_C:-$bin/C}/QuellvarPDV/ATUALIZACAO/QUELLVARPDV.FDB"
rm -f "$referencia"
"$pdvdb" local "$referencia" >/dev/null

# The values of the selects on the standard input, one a line in their order (UTF-8,
# blanks at the end cut): each select gives its value after "V:", so that an empty one
# keeps its line.
valores() {
  { printf 'set heading off;\n'; cat; } | isql-fb -q -ch UTF8 -user SYSDBA "$1" |
    sed -n -e 's/[[:space:]]*$//' -e 's/^V://p'
}
# The company of the configuration and its printer.
empresa="from ECF_CONFIGURACAO C join ECF_EMPRESA E on E.ID_EMPRESA = C.ID_ECF_EMPRESA
  join ECF_IMPRESSORA I on I.ID = C.ID_ECF_IMPRESSORA where C.ID = (select min(ID) from ECF_CONFIGURACAO)"

# The registration the legal files and reports print, when the database has none: the
# shop and its printer from the records above, the program as built, and trial
# placeholders for the certification report and the software house.
if [ "$(printf "select 'V:' || count(*) from R01;\n" | valores "$dados/PDV.FDB")" = "0" ]; then
  versao="$("$pdvdb" --versao 2>/dev/null || true)"
  [[ "$versao" =~ ^[0-9.]{1,20}$ ]] || versao=""
  md5=""
  [ -f "$(dirname "$pdvdb")/pdv" ] && md5="$(md5sum "$(dirname "$pdvdb")/pdv" | cut -c1-32)"
  sql "$dados/PDV.FDB" <<FIM
insert into R01 (ID, SERIE_ECF, CNPJ_EMPRESA, IE_EMPRESA, NOME_PAF_ECF, VERSAO_PAF_ECF, MD5_PAF_ECF,
  PRINCIPAL_EXECUTAVEL, VERSAO_ER, NUMERO_LAUDO_PAF, DATA_LAUDO_PAF, CNPJ_SH, INSCRICAO_ESTADUAL_SH,
  INSCRICAO_MUNICIPAL_SH, DENOMINACAO_SH, RAZAO_SOCIAL_SH, ENDERECO_SH, NUMERO_SH, BAIRRO_SH, CIDADE_SH, CEP_SH, UF_SH,
  TELEFONE_SH, CONTATO_SH, HASH_INCREMENTO)
select 1, I.SERIE, E.CNPJ, E.INSCRICAO_ESTADUAL, 'QUELLVARPDV', '$versao', '$md5',
  'pdv', '3.1', 'SEM LAUDO (TESTE)', current_date, '00000000000000', 'ISENTO',
  '', 'DESENVOLVEDOR NAO CERTIFICADO', 'DESENVOLVEDOR NAO CERTIFICADO (INSTALACAO DE TESTE)', 'NAO INFORMADO', '',
  '', 'NAO INFORMADA', '00000000', E.UF, '', 'NAO INFORMADO', 0
$empresa;
commit;
FIM
fi

# The files below hold (or will hold) passwords and keys: made for their owner alone.
umask 077
if [ ! -f "$bin/Conexao.ini" ]; then
  printf '[SGBD]\r\nBD=FIREBIRD\r\nBDBalcao=FIREBIRD\r\n[IMPORTA]\r\nREMOTEAPP=%s/retaguarda/\r\n[ECFS]\r\nEMPRESA=1\r\n' "$bin" > "$bin/Conexao.ini"
fi
if [ ! -f "$bin/Firebird_DBExpress_conn.txt" ]; then
  printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=\r\nSQLDialect=3\r\n' "$dados/PDV.FDB" > "$bin/Firebird_DBExpress_conn.txt"
fi
if [ ! -f "$bin/Firebird_Balcao_conn.txt" ] || [ -n "$balcao" ]; then
  printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=\r\nSQLDialect=3\r\n' "${balcao:-$dados/BALCAO.FDB}" > "$bin/Firebird_Balcao_conn.txt"
fi

# escreve_memoria N: a new printer's memory, numbered N (its serial ZIVO01NF00000000000N).
escreve_memoria() {
  local cnpj cabecalho n a f
  cnpj="substring(E.CNPJ from 1 for 2) || '.' || substring(E.CNPJ from 3 for 3) || '.' || substring(E.CNPJ from 6 for 3)
    || '/' || substring(E.CNPJ from 9 for 4) || '-' || substring(E.CNPJ from 13 for 2)"
  mapfile -t cabecalho < <(valores "$dados/PDV.FDB" <<FIM
select 'V:' || trim(coalesce(E.RAZAO_SOCIAL, '')) $empresa;
select 'V:' || trim(coalesce(E.LOGRADOURO, '')) || ', ' || trim(coalesce(E.NUMERO, '')) || '  -  '
  || trim(coalesce(E.BAIRRO, '')) $empresa;
select 'V:' || trim(coalesce(E.CIDADE, '')) || '  -  ' || coalesce(E.UF, '') || '  -  '
  || substring(coalesce(E.CEP, '') from 1 for 5) || '-' || substring(coalesce(E.CEP, '') from 6 for 3) $empresa;
select 'V:CNPJ: ' || $cnpj || '    IE: ' || trim(coalesce(E.INSCRICAO_ESTADUAL, '')) $empresa;
select 'V:' || $cnpj $empresa;
select 'V:' || trim(coalesce(E.INSCRICAO_ESTADUAL, '')) $empresa;
FIM
)
  {
    printf '[Variaveis]\r\nAviso_Legal=SIM\r\nNumSerie=ZIVO01NF%012d\r\nNumECF=%03d\r\n' "$1" "$1"
    printf 'CNPJ=%s\r\nIE=%s\r\nEstado=2\r\n' "${cabecalho[4]}" "${cabecalho[5]}"
    printf '[Cabecalho]\r\n'
    for n in 0 1 2 3; do
      printf 'LIN%03d=%s\r\n' $n "${cabecalho[$n]}"
    done
    n=0
    for a in FF NN II; do
      printf '[Aliquota%02d]\r\nDescricao=%s\r\nAliquota=0\r\nISS=0\r\nTotalDia=0\r\n' $n $a
      n=$((n + 1))
    done
    for a in 7 12 18 25 30; do
      printf '[Aliquota%02d]\r\nDescricao=%s\r\nAliquota=%s\r\nISS=0\r\nTotalDia=0\r\n' $n $a $a
      n=$((n + 1))
    done
    n=0
    for f in DINHEIRO CHEQUE CARTAO; do
      printf '[Forma_Pagamento%02d]\r\nIndice=%02d\r\nDescricao=%s\r\nTotalDia=0\r\n' $n $((n + 1)) $f
      n=$((n + 1))
    done
  } > "$bin/ZIVoECF001.INI.novo"
  chmod 600 "$bin/ZIVoECF001.INI.novo"
  mv "$bin/ZIVoECF001.INI.novo" "$bin/ZIVoECF001.INI"
}

# The emulator's memory: its serial number (the starter printer row's SERIE), the
# company's registration and the header it prints (name, address, CNPJ and IE of the
# company record), the rates FF, NN, II then 7, 12, 18, 25 and 30 % (indexes 04 to 08,
# which the sale screen copies into the tax-rate table at every start, and whose
# totalisers the starter products of db/seed carry: 18 % is 06T1800) and the payment
# methods of the starter payment types (codes 01 to 03). The emulator asks at every
# start whether to go on with it: it prints no fiscal coupon. The memory is a new
# printer's, written with a new till's database only: a till that has sold keeps its
# printer's memory, and when that file is missing the till refuses the printer until it
# is restored or a manager rebuilds it from the detail memory at the start (a new memory
# under the same serial would number its documents again).
# Like a fiscal printer's memory, it is its owner's alone.
if [ ! -f "$bin/ZIVoECF001.INI" ] && [ "$tilNovo" = 0 ]; then
  echo "primeira-execucao: the fiscal printer emulator's memory $bin/ZIVoECF001.INI is missing;" \
    "the till refuses the printer until the file is restored from a copy or a manager rebuilds it from" \
    "ZIVoECF001.MFD at the till's start" >&2
elif [ ! -f "$bin/ZIVoECF001.INI" ]; then
  escreve_memoria "$numero"
fi
# A printer replaced: the printer in use's files kept aside under its serial (never over
# files kept there before), the new printer's memory in their place.
if [ -n "$novaImpressora" ]; then
  nova=$((10#$novaImpressora))
  [ -f "$bin/ZIVoECF001.INI" ] || { echo "primeira-execucao: no printer in use ($bin/ZIVoECF001.INI) to replace" >&2; exit 2; }
  antiga=$(sed -n 's/^NumSerie=\([A-Za-z0-9]*\)\r\?$/\1/p' "$bin/ZIVoECF001.INI" | head -n 1)
  [ -n "$antiga" ] || { echo "primeira-execucao: the printer in use's memory names no serial (NumSerie)" >&2; exit 2; }
  if [ "$antiga" = "$(printf 'ZIVO01NF%012d' "$nova")" ]; then
    echo "primeira-execucao: --nova-impressora $nova is the printer in use ($antiga)" >&2
    exit 2
  fi
  retirada="$bin/impressoras-retiradas/$antiga"
  if [ -e "$retirada" ]; then
    echo "primeira-execucao: $retirada exists: the printer $antiga was replaced before" >&2
    exit 2
  fi
  mkdir -p "$retirada"
  for f in "$bin"/ZIVoECF001.*; do
    mv "$f" "$retirada/"
  done
  escreve_memoria "$nova"
  echo "primeira-execucao: printer $antiga kept in $retirada; new printer ZIVO01NF$(printf %012d "$nova")," \
    "number $(printf %03d "$nova"): a manager registers it at the till's next start"
fi

# A trial key for the legal files' signature (the modulus and the private exponent in
# hexadecimal). A certified installation replaces both files with its own key.
if [ ! -f "$bin/Apublica.txt" ] && [ ! -f "$bin/Bprivada.txt" ]; then
  chave="$(openssl genrsa 1024 2>/dev/null)"
  hexa() { # the named number of "openssl rsa -text" as one upper-case hexadecimal line
    printf '%s\n' "$chave" | openssl rsa -noout -text 2>/dev/null |
      awk -v nome="$1:" '$1 == nome {lendo = 1; next} lendo && /^ / {gsub(/[ :]/, ""); s = s $0; next} {lendo = 0}
        END {sub(/^(00)+/, "", s); print toupper(s)}'
  }
  hexa modulus > "$bin/Apublica.txt"
  hexa privateExponent > "$bin/Bprivada.txt"
  echo "primeira-execucao: trial signing key for the legal files in $bin (Apublica.txt, Bprivada.txt);" \
    "a certified installation replaces it"
fi

# The integration switches of a till with a back office, once (the "Configura PDV" dialog
# of the sale screen changes them): LANCACAIXA=1 posts its sales, withdrawals and top-ups
# (the movement's opening fund among them) into the back office's cash book TBCAIXA, and
# CRECEBER=1 its sales on account into TBCONTASRECEBER. The till's number and flag column
# follow --caixa (below).
param="${PDV_DRIVE_C:-$bin/C}/QuellvarPDV/PARAM.ini"
if [ ! -f "$param" ]; then
  mkdir -p "$(dirname "$param")"
  printf '[CONFIGURA]\r\nLANCACAIXA=1\r\nCRECEBER=1\r\n[DADOS]\r\nNUMEROECF=%d\r\n[CAIXA]\r\nCAIXA=CAIXA%d\r\n' \
    "$numero" "$numero" > "$param"
fi

# The options: the branch, the PAF-ECF profile and the till's number, in the till's
# database and the emulator's memory (a folder made before keeps its sales).
{
  [ -z "$ramo" ] || printf 'update ECF_CONFIGURACAO set RAMO_EMPRESA = %d;\n' "$ramo"
  # A fuel station sells by the litre, and its printer rounds each item's total as the
  # pump does, so that a coupon charges the pump's litres at the pump's value.
  if [ "$ramo" = 3 ]; then
    printf "update or insert into UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) values (8, 'LT', 'LITRO', 'S') matching (ID);\n"
    printf "update ECF_CONFIGURACAO set ARREDONDAQTDE = 'SIM';\n"
  fi
  if [ -n "$perfil" ]; then
    printf "update ECF_CONFIGURACAO set PERFIL_PAF = '%s';\n" "$perfil"
    printf "update or insert into PERFIL_UNIDADE (ID, UF, PERFIL) values (1, (select UF from ECF_EMPRESA where ID = 1), '%s') matching (ID);\n" "$perfil"
  fi
  if [ -n "$caixa" ]; then
    printf "update ECF_CAIXA set NOME = 'CAIXA %03d' where ID = 1;\n" "$numero"
    # The registration R01 names the printer by its serial: it follows the printer's new
    # one (the registers file finds a till's records under its printer's R01).
    printf "update R01 set SERIE_ECF = 'ZIVO01NF%012d' where SERIE_ECF = (select SERIE from ECF_IMPRESSORA where ID = 1);\n" \
      "$numero"
    # Written as the program writes the row (no mark of a change made outside it), and only
    # when it changes.
    printf "update ECF_IMPRESSORA set SERIE = 'ZIVO01NF%012d', ECF_IMPRESSORA = '%03d', HASH_INCREMENTO = -1 where ID = 1
      and (SERIE is distinct from 'ZIVO01NF%012d' or ECF_IMPRESSORA is distinct from '%03d');\n" \
      "$numero" "$numero" "$numero" "$numero"
  fi
  # A second till set up before its R01 followed the printer keeps the first till's
  # serial there, which names no printer of its own: that registration names the till's
  # printer again, when the printer has none (on every run).
  cat <<'FIM'
update R01 set SERIE_ECF = (select I.SERIE from ECF_CONFIGURACAO C join ECF_IMPRESSORA I on I.ID = C.ID_ECF_IMPRESSORA
    where C.ID = (select min(ID) from ECF_CONFIGURACAO))
  where ID = (select min(R.ID) from R01 R where not exists (select 1 from ECF_IMPRESSORA I where I.SERIE = R.SERIE_ECF))
  and not exists (select 1 from R01 R join ECF_IMPRESSORA I on I.SERIE = R.SERIE_ECF join ECF_CONFIGURACAO C
    on C.ID_ECF_IMPRESSORA = I.ID where C.ID = (select min(ID) from ECF_CONFIGURACAO))
  and exists (select 1 from ECF_CONFIGURACAO C join ECF_IMPRESSORA I on I.ID = C.ID_ECF_IMPRESSORA
    where C.ID = (select min(ID) from ECF_CONFIGURACAO) and I.SERIE is not null);
FIM
  printf 'commit;\n'
} | sql "$dados/PDV.FDB" >/dev/null
if [ -n "$caixa" ] && [ -f "$bin/ZIVoECF001.INI" ]; then
  sed -i -e "s/^NumSerie=.*\r\$/NumSerie=ZIVO01NF$(printf %012d "$numero")\r/" \
    -e "s/^NumECF=.*\r\$/NumECF=$(printf %03d "$numero")\r/" "$bin/ZIVoECF001.INI"
  grep -q '^NumECF=' "$bin/ZIVoECF001.INI" ||
    sed -i "s/^\(NumSerie=.*\)\r\$/\1\r\nNumECF=$(printf %03d "$numero")\r/" "$bin/ZIVoECF001.INI"
fi
if [ -n "$caixa" ]; then
  # The integration's till number (the back office tells the tills' sales apart by it).
  produto="${PDV_DRIVE_C:-$bin/C}/QuellvarPDV"
  mkdir -p "$produto"
  lanca=0
  receber=0
  if [ -f "$produto/PARAM.ini" ]; then
    lanca=$(sed -n 's/^LANCACAIXA=\([01]\).*/\1/p' "$produto/PARAM.ini" | head -n 1)
    receber=$(sed -n 's/^CRECEBER=\([01]\).*/\1/p' "$produto/PARAM.ini" | head -n 1)
  fi
  printf '[CONFIGURA]\r\nLANCACAIXA=%s\r\nCRECEBER=%s\r\n[DADOS]\r\nNUMEROECF=%d\r\n[CAIXA]\r\nCAIXA=CAIXA%d\r\n' \
    "${lanca:-0}" "${receber:-0}" "$numero" "$numero" > "$produto/PARAM.ini"
fi
