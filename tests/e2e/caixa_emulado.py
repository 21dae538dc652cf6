# What the real-program scripts' checks read of a till on the plain-printer emulator:
# its database through isql-fb (also while the program has it open) and its paper.
import os
import re
import subprocess
from decimal import Decimal


# The rows of a select on the till's database (program folder Pasta), each split at blanks.
def consulta(pasta, sql):
    env = dict(os.environ)
    if os.path.isdir(pasta + "/firebird"):
        env["FIREBIRD"] = pasta + "/firebird"
    if env.get("PDV_ATALHO_ICU"):
        env["LD_PRELOAD"] = ":".join(p for p in (env.get("LD_PRELOAD"), env["PDV_ATALHO_ICU"]) if p)
    saida = subprocess.run(["isql-fb", "-q", "-user", "SYSDBA", pasta + "/dados/PDV.FDB"],
                           input="set heading off;\n" + sql + ";\n", capture_output=True, text=True, env=env).stdout
    return [l.split() for l in saida.splitlines() if l.strip()]


# An amount as printed ("1.234,56").
def valor(t):
    return Decimal(t.strip().replace(".", "").replace(",", ".") or "0")


# The printer's paper (cupom.txt) split into documents at their header line "... COO:nnnnnn":
# COO -> its lines, blanks squeezed.
def documentos(pasta):
    papel = open(pasta + "/cupom.txt", "rb").read().decode("cp850", "replace")
    papel = re.sub(r"\x1b.|[\x00-\x09\x0b\x0c\x0e-\x1f]", "", papel)
    docs, coo = {}, 0
    for linha in papel.split("\n"):
        m = re.search(r"COO:(\d{6})", linha)
        if m:
            coo = int(m.group(1))
        docs.setdefault(coo, []).append(" ".join(linha.split()))
    return docs
