/*
 * Turns the answer text held by Leitor into fields: the root group is extracted first, the header
 * fields are read from it, and then its dadosCsc groups, numbered from 1, become items of the
 * list.
 */
#include "RetAdmCSCNFCe.h"

bool TRetAdmCSCNFCe::LerXml()
{
    try {
        if (Leitor.rExtrai(1, QStringLiteral("retAdmCscNFCe")).isEmpty())
            return false;
        bool ok = false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retAdmCscNFCe"));
        tpAmb = StrToTpAmb(ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
        indOP = StrToIndOperacao(ok, Leitor.rCampo(tcStr, QStringLiteral("indOp")).AsString());
        cStat = int(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
        xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();

        for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("dadosCsc"), QString(), i).isEmpty(); ++i) {
            TRetdadosCscCollectionItem& Item = dadosCsc.New();
            Item.idCsc = int(Leitor.rCampo(tcInt, QStringLiteral("idCsc")).AsInteger());
            Item.codigoCsc = Leitor.rCampo(tcStr, QStringLiteral("codigoCsc")).AsString();
        }
        if (dadosCsc.Count() == 0)
            dadosCsc.New();
        return true;
    } catch (const std::exception&) {
        // An exception midway keeps what was assigned before it, so the fields count only when the
        // answer is true.
        return false;
    }
}
