/*
 * Builds the admCscNFCe request by writing its groups and fields in order into Gerador, and names
 * the file for it. The caller sets the public fields first, then calls GerarXML.
 */
#include "AdmCSCNFCe.h"

#include "ProcNFe.h"
#include "Relogio.h"

bool TAdmCSCNFCe::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    // Alerts of an earlier run are dropped, since the result depends on this list being empty.
    Gerador.ListaDeAlertas.clear();

    Gerador.wGrupo(QStringLiteral("admCscNFCe ") + NAME_SPACE_NFE + QStringLiteral(" versao=\"") + Versao + u'"');
    Gerador.wCampo(tcStr, QStringLiteral("AP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("AP04"), QStringLiteral("indOp"), 1, 1, 1, IndOperacaoToStr(indOP),
                   QStringLiteral("Identificador do tipo de operação"));
    Gerador.wCampo(tcStr, QStringLiteral("AP05"), QStringLiteral("raizCNPJ"), 8, 8, 1, raizCNPJ,
                   QStringLiteral("Raiz do CNPJ"));
    // Only a revocation names an existing code; the other operations leave the group out.
    if (indOP == ioRevogaCSC) {
        Gerador.wGrupo(QStringLiteral("dadosCsc"), QStringLiteral("AP06"));
        Gerador.wCampo(tcInt, QStringLiteral("AP07"), QStringLiteral("idCsc"), 6, 6, 1, idCsc,
                       QStringLiteral("Identificador do CSC"));
        Gerador.wCampo(tcStr, QStringLiteral("AP08"), QStringLiteral("codigoCsc"), 16, 16, 1, codigoCsc,
                       QStringLiteral("Código do CSC"));
        Gerador.wGrupo(QStringLiteral("/dadosCsc"));
    }
    Gerador.wGrupo(QStringLiteral("/admCscNFCe"));

    return Gerador.ListaDeAlertas.isEmpty();
}

QString TAdmCSCNFCe::ObterNomeArquivo() const
{
    // The name resolves to seconds: 14:07:09 on 5 March 2031 gives "20310305140709-ped-csc.xml".
    return Agora().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-ped-csc.xml");
}
