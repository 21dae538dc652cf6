/*
 * Builds the request that asks for documents by one NSU, by one key, or from the last NSU onwards.
 * Exactly one of these three groups is written, chosen by which fields are filled. The
 * constructor's tag names and flag adapt the wrapper, the key group and the author's state field
 * to the service being called.
 */
#include "DistDFeInt.h"

#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Relogio.h"

TDistDFeInt::TDistDFeInt(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                         const QString& AtagconsChDFe, const QString& AtagchDFe, bool AGerarcUFAutor)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FtagconsChDFe(AtagconsChDFe),
      FtagchDFe(AtagchDFe), FGerarcUFAutor(AGerarcUFAutor)
{
}

namespace {
// The NSU as a number with zeros in front to 15 digits; a text that is no number counts as 0.
QString NSUZerado(const QString& Valor)
{
    // Spaces around the number are dropped: " 123 " becomes "000000000000123". A negative number
    // is also written as zero.
    const qint64 n = StrToInt64Def(Valor.trimmed(), 0);
    return IntToStrZero(n < 0 ? 0 : n, 15);
}
}  // namespace

bool TDistDFeInt::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    // Alerts of an earlier call are dropped, so the result speaks only for this request.
    Gerador.ListaDeAlertas.clear();

    if (!FtagGrupoMsg.isEmpty())
        Gerador.wGrupo(FtagGrupoMsg);
    Gerador.wGrupo(QStringLiteral("distDFeInt ") + FNameSpace + QStringLiteral(" versao=\"") + FVersao + u'"');
    Gerador.wCampo(tcStr, QStringLiteral("A03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Tipo de Ambiente"));
    if (FGerarcUFAutor)
        Gerador.wCampo(tcInt, QStringLiteral("A04"), QStringLiteral("cUFAutor"), 2, 2, 0, cUFAutor,
                       QStringLiteral("Código da UF do Autor"));
    Gerador.wCampoCNPJCPF(QStringLiteral("A05"), QStringLiteral("A06"), CNPJCPF);

    // NSU wins over Chave, and ultNSU is used only when both are empty. The test is on the text,
    // so an NSU of "0" still selects this branch; clear the field to use another.
    if (!NSU.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("consNSU"), QStringLiteral("A09"));
        Gerador.wCampo(tcStr, QStringLiteral("A10"), QStringLiteral("NSU"), 15, 15, 1, NSUZerado(NSU),
                       QStringLiteral("NSU"));
        Gerador.wGrupo(QStringLiteral("/consNSU"));
    } else if (!Chave.isEmpty()) {
        Gerador.wGrupo(FtagconsChDFe, QStringLiteral("A11"));
        Gerador.wCampo(tcStr, QStringLiteral("A12"), FtagchDFe, 44, 44, 1, Chave, QStringLiteral("Chave do DFe"));
        // A key that fails validation is still written; the alert makes the method return false.
        if (!ValidarChave(Chave))
            Gerador.wAlerta(QStringLiteral("A12"), FtagchDFe, QStringLiteral("Chave do DFe"),
                            QStringLiteral("Chave do DFe inválida"));
        Gerador.wGrupo(u'/' + FtagconsChDFe);
    } else {
        Gerador.wGrupo(QStringLiteral("distNSU"), QStringLiteral("A07"));
        Gerador.wCampo(tcStr, QStringLiteral("A08"), QStringLiteral("ultNSU"), 15, 15, 1, NSUZerado(ultNSU),
                       QStringLiteral("Último NSU"));
        Gerador.wGrupo(QStringLiteral("/distNSU"));
    }

    Gerador.wGrupo(QStringLiteral("/distDFeInt"));
    // The wrapper's text may carry attributes, which a closing tag cannot have, so only the part
    // before the first space is used: "grupo a=1" closes as "/grupo".
    if (!FtagGrupoMsg.isEmpty())
        Gerador.wGrupo(u'/' + FtagGrupoMsg.section(u' ', 0, 0));

    return Gerador.ListaDeAlertas.isEmpty();
}

QString TDistDFeInt::ObterNomeArquivo() const
{
    // The name depends on the clock alone, not on NSU or key, so requests made within the same
    // second share it.
    return Agora().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-con-dist-dfe.xml");
}
