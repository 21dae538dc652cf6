// The code tables of the NF-e conversions checked against the published schema: each
// element's xs:enumeration list in leiauteNFe is what the table writes (the empty code
// of a "none" value aside), so a code mistyped or missing in a table shows here.
#include "../dfe/ConversaoTeste.h"
#include "Conversao.h"
#include "ConversaoNFe.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
using TCodigos = std::set<QString>;

// The xs:enumeration values of every element of the layout, by the element's name; an
// element declared more than once keeps the values of all its declarations. An element
// of a named simple type (tpAmb is a TAmb) takes that type's values.
const std::map<QString, TCodigos>& EnumeracoesDoLeiaute()
{
    static const std::map<QString, TCodigos> mapa = [] {
        std::map<QString, TCodigos> porElemento, porTipo;
        std::map<QString, QString> tipoDoElemento;
        for (const char* arquivo : {"leiauteNFe_v3.10.xsd", "tiposBasico_v3.10.xsd"}) {
            QFile f(QStringLiteral(PDV_ESQUEMAS_NFE "/") + QLatin1String(arquivo));
            if (!f.open(QIODevice::ReadOnly))
                return std::map<QString, TCodigos>();
            QXmlStreamReader xml(&f);
            QStringList elementos;  // the xs:element names open around the reader
            QString tipo;           // the named xs:simpleType open around it
            while (!xml.atEnd()) {
                xml.readNext();
                const QString nome = xml.attributes().value(QLatin1String("name")).toString();
                if (xml.isStartElement() && xml.name() == QLatin1String("element")) {
                    elementos << nome;
                    if (const auto t = xml.attributes().value(QLatin1String("type")); !t.isEmpty())
                        tipoDoElemento[nome] = t.toString().section(u':', -1);
                } else if (xml.isEndElement() && xml.name() == QLatin1String("element")) {
                    elementos.removeLast();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("simpleType") && !nome.isEmpty()) {
                    tipo = nome;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("simpleType")) {
                    tipo.clear();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("enumeration")) {
                    const QString valor = xml.attributes().value(QLatin1String("value")).toString();
                    if (!tipo.isEmpty())
                        porTipo[tipo].insert(valor);
                    else if (!elementos.isEmpty())
                        porElemento[elementos.last()].insert(valor);
                }
            }
        }
        for (const auto& [elemento, tipo] : tipoDoElemento)
            if (!porElemento.count(elemento) && porTipo.count(tipo))
                porElemento[elemento] = porTipo[tipo];
        return porElemento;
    }();
    return mapa;
}

// The non-empty codes a table writes for every value of its enumeration.
TCodigos CodigosDaTabela(const TVarredura& Tabela)
{
    TCodigos c;
    for (int v = 0; v < Tabela.Quantidade; ++v)
        if (const QString codigo = Tabela.ParaTexto(v); !codigo.isEmpty())
            c.insert(codigo);
    return c;
}

QString Lista(const TCodigos& C) { return QStringList(C.begin(), C.end()).join(u' '); }
}  // namespace

TEST(ConversaoEsquema, TabelasEscrevemAsEnumeracoesDoLeiaute)
{
    ASSERT_FALSE(EnumeracoesDoLeiaute().empty()) << "leiauteNFe_v3.10.xsd not read";
    struct Caso {
        const char* Elemento;
        TVarredura Tabela;
        // Codes the table writes beyond this layout: those of later layouts, and the
        // code of CSOSN's "none" value.
        TCodigos AlemDoLeiaute;
    };
    const Caso casos[] = {
        {"indPag", Varredura("Indpag", ipNenhum, IndpagToStr, StrToIndpag), {}},
        {"tpImp", Varredura("TpImp", tiMsgEletronica, TpImpToStr, StrToTpImp), {}},
        {"tpEmis", Varredura("TpEmis", teOffLine, TpEmisToStr, StrToTpEmis), {"8"}},
        {"tpAmb", Varredura("TpAmb", taHomologacao, TpAmbToStr, StrToTpAmb), {}},
        {"procEmi", Varredura("procEmi", peContribuinteAplicativoFisco, procEmiToStr, StrToprocEmi), {}},
        {"idDest", Varredura("DestinoOperacao", doExterior, DestinoOperacaoToStr, StrToDestinoOperacao), {}},
        {"indFinal", Varredura("ConsumidorFinal", cfConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal), {}},
        {"indPres", Varredura("PresencaComprador", pcOutros, PresencaCompradorToStr, StrToPresencaComprador), {"5"}},
        {"tpNF", Varredura("tpNF", tnSaida, tpNFToStr, StrTotpNF), {}},
        {"indIEDest", Varredura("indIEDest", inNaoContribuinte, indIEDestToStr, StrToindIEDest), {}},
        {"CRT", Varredura("CRT", crtRegimeNormal, CRTToStr, StrToCRT), {}},
        {"modBCST", Varredura("modBCST", dbisPauta, modBCSTToStr, StrTomodBCST), {}},
        {"indISS", Varredura("indISS", iiExigSuspProcessoAdm, indISSToStr, StrToindISS), {}},
        {"indIncentivo", Varredura("indIncentivo", iiNao, indIncentivoToStr, StrToindIncentivo), {}},
        {"indTot", Varredura("indTot", itNaoSomaTotalNFe, indTotToStr, StrToindTot), {}},
        {"CSOSN", Varredura("CSOSN", csosn900, CSOSNIcmsToStr, StrToCSOSNIcms), {"0"}},
        {"tPag", Varredura("FormaPagamento", fpOutro, FormaPagamentoToStr, StrToFormaPagamento), {"14", "15", "90"}},
        {"tBand", Varredura("BandeiraCartao", bcOutros, BandeiraCartaoToStr, StrToBandeiraCartao),
         {"05", "06", "07", "08", "09"}},
        {"tpViaTransp", Varredura("TipoViaTransp", tvHandcarry, TipoViaTranspToStr, StrToTipoViaTransp), {}},
        {"tpIntermedio", Varredura("TipoIntermedio", tiEncomenda, TipoIntermedioToStr, StrToTipoIntermedio), {}},
        {"indProc", Varredura("indProc", ipOutros, indProcToStr, StrToindProc), {}},
        {"finNFe", Varredura("FinNFe", fnDevolucao, FinNFeToStr, StrToFinNFe), {}},
        {"tpOp", Varredura("tpOP", toOutros, tpOPToStr, StrTotpOP), {}},
        {"condVeic", Varredura("condVeic", cvSemiAcabado, condVeicToStr, StrTocondVeic), {}},
        {"tpArma", Varredura("tpArma", taUsoRestrito, tpArmaToStr, StrTotpArma), {}},
        {"modFrete", Varredura("modFrete", mfSemFrete, modFreteToStr, StrTomodFrete), {"3", "4"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Elemento);
        const auto it = EnumeracoesDoLeiaute().find(QString::fromLatin1(c.Elemento));
        ASSERT_NE(it, EnumeracoesDoLeiaute().end()) << "no enumeration in the layout";
        TCodigos esperado = it->second;
        esperado.insert(c.AlemDoLeiaute.begin(), c.AlemDoLeiaute.end());
        EXPECT_EQ(Lista(CodigosDaTabela(c.Tabela)), Lista(esperado));
    }
}
