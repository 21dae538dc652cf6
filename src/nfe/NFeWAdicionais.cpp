// The groups after the payments: additional information infAdic with its
// observations and processes, exporta, compra, the sugar-cane group cana and
// the technical responsible infRespTec.
#include "NFeW.h"

#include "FormatoNFe.h"
#include "Textos.h"
#include "UtilDFe.h"

namespace {
// Passed to wCampoCNPJ for the technical responsible; the header names 1058 as a domestic country
// code beside 0, so the document is treated as a Brazilian one.
constexpr int cPaisBrasil = 1058;
// Both xCampo alerts share this description, for obsCont and obsFisco alike, since the attribute
// does not go through wCampo.
const QString DSC_XCAMPO = QStringLiteral("Identificação do Campo");

// The opening tag of a group whose attribute carries Valor, escaped so that
// the attribute stays well-formed whatever the text holds.
QString ComAtributo(const QString& Grupo, const QString& Atributo, const QString& Valor)
{
    // Only the content is escaped; Grupo and Atributo go in as given, so they must be plain XML
    // names. With "forDia", "dia" and "5" the answer is forDia dia="5", and wGrupo turns that into
    // the tag.
    return Grupo + u' ' + Atributo + QStringLiteral("=\"") + EscaparTextoXML(Valor) + u'"';
}

// One obsCont or obsFisco group: the attribute carries xCampo (as given by
// the caller), whose size and presence are checked under IdXCampo (an
// attribute, so the tag writer does not check it), then xTexto.
void GerarObservacao(TGerador& Gerador, const QString& Grupo, const QString& IdGrupo, const QString& IdXCampo,
                     const QString& IdXTexto, const QString& xCampo, const TObservacaoNFe& Obs)
{
    // The opening text carries the attribute, while the closing call below passes only the slash
    // and the group name, because an XML end tag cannot hold attributes.
    Gerador.wGrupo(ComAtributo(Grupo, QStringLiteral("xCampo"), xCampo), IdGrupo);
    // The checks look at the trimmed name even when the caller writes it untrimmed. A name of
    // blanks alone therefore counts as empty.
    const QString Campo = Trim(Obs.xCampo);
    // The size is taken before escaping, so an ampersand counts as one character although it takes
    // more in the XML. A name of 20 characters passes and one of 21 raises the alert; the group is
    // written whole either way.
    if (Campo.size() > 20)
        Gerador.wAlerta(IdXCampo, QStringLiteral("xCampo"), DSC_XCAMPO, ERR_MSG_MAIOR);
    if (Campo.isEmpty())
        Gerador.wAlerta(IdXCampo, QStringLiteral("xCampo"), DSC_XCAMPO, ERR_MSG_VAZIO);
    // Unlike the attribute, xTexto is a real element, so its presence and its limit of 60 are left
    // to wCampo.
    Gerador.wCampo(tcStr, IdXTexto, QStringLiteral("xTexto"), 1, 60, 1, Obs.xTexto,
                   QStringLiteral("Conteúdo do Campo"));
    Gerador.wGrupo(u'/' + Grupo);
}

// The count alert of a repeated group, written before its first occurrence.
void ConfereMaximo(TGerador& Gerador, int Quantidade, int Maximo, const QString& Id, const QString& Tag,
                   const QString& Descricao)
{
    // The limit itself is allowed: with Maximo 10, ten entries are silent and eleven give an alert
    // ending in "Máximo 10". Nothing is cut off, and the callers go on to write the surplus
    // entries.
    if (Quantidade > Maximo)
        Gerador.wAlerta(Id, Tag, Descricao, ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
}
}  // namespace

// Writes infAdic in the sequence the layout fixes: the two free texts, then obsCont, obsFisco and
// procRef. The sub-writers add their groups at the current position, so they must run between the
// opening and closing calls. Content is not tested here; whether the group belongs in the document
// has to be decided before the call.
void TNFeW::GerarInfAdic()
{
    const TInfAdic& InfAdic = NFe.InfAdic;
    Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    Gerador.wCampo(tcStr, QStringLiteral("Z02"), QStringLiteral("infAdFisco"), 1, 2000, 0, InfAdic.infAdFisco,
                   QStringLiteral("Informações Adicionais de Interesse do Fisco"));
    Gerador.wCampo(tcStr, QStringLiteral("Z03"), QStringLiteral("infCpl"), 1, 5000, 0, InfAdic.infCpl,
                   QStringLiteral("Informações Complementares de interesse do Contribuinte"));
    GerarInfAdicObsCont();
    GerarInfAdicObsFisco();
    GerarInfAdicProcRef();
    Gerador.wGrupo(QStringLiteral("/infAdic"));
}

void TNFeW::GerarInfAdicObsCont()
{
    const TobsContCollection& Observacoes = NFe.InfAdic.obsCont;
    // The count is checked once for the whole collection, ahead of the loop, so a surplus gives
    // one alert and not one per extra entry. An empty collection writes nothing.
    ConfereMaximo(Gerador, Observacoes.Count(), 10, QStringLiteral("Z04"), QStringLiteral("obsCont"),
                  QStringLiteral("Observações de interesse do contribuite"));
    // The attribute as stored, blanks included.
    for (const TobsContCollectionItem& Obs : Observacoes)
        GerarObservacao(Gerador, QStringLiteral("obsCont"), QStringLiteral("Z04"), QStringLiteral("ZO5"),
                        QStringLiteral("Z06"), Obs.xCampo, Obs);
}

void TNFeW::GerarInfAdicObsFisco()
{
    const TobsFiscoCollection& Observacoes = NFe.InfAdic.obsFisco;
    ConfereMaximo(Gerador, Observacoes.Count(), 10, QStringLiteral("Z07"), QStringLiteral("obsFisco"),
                  QStringLiteral("Observações de interesse do fisco"));
    // The attribute is trimmed here, unlike in obsCont: a stored name of " AB " is written as
    // "AB". The untouched item goes along as well, as the source of xTexto and of the checks.
    for (const TobsFiscoCollectionItem& Obs : Observacoes)
        GerarObservacao(Gerador, QStringLiteral("obsFisco"), QStringLiteral("Z07"), QStringLiteral("ZO8"),
                        QStringLiteral("Z09"), Trim(Obs.xCampo), Obs);
}

// Gives one procRef per stored process, and nothing for an empty collection. Both fields are
// mandatory, and indProc is converted from its enumeration to the layout's code before it is
// written.
void TNFeW::GerarInfAdicProcRef()
{
    for (const TprocRefCollectionItem& Processo : NFe.InfAdic.procRef) {
        Gerador.wGrupo(QStringLiteral("procRef"), QStringLiteral("Z10"));
        Gerador.wCampo(tcStr, QStringLiteral("Z11"), QStringLiteral("nProc"), 1, 60, 1, Processo.nProc,
                       QStringLiteral("Identificador do processo ou ato concessório"));
        Gerador.wCampo(tcStr, QStringLiteral("Z12"), QStringLiteral("indProc"), 1, 1, 1, indProcToStr(Processo.indProc),
                       QStringLiteral("Indicador da origem do processo"));
        Gerador.wGrupo(QStringLiteral("/procRef"));
    }
}

// Writes exporta under one of two sets of tags, chosen by the document version. The sets read
// different members of TExporta, so whoever fills the document must fill those of its version:
// data held only in UFembarq does not appear in a 4.00 document.
void TNFeW::GerarExporta()
{
    const TExporta& Exporta = NFe.exporta;
    const QString DSC_UF = QStringLiteral("Sigla da UF de Embarque ou de transposição de fronteira");
    Gerador.wGrupo(QStringLiteral("exporta"), QStringLiteral("ZA01"));
    if (VersaoMinima(3.10)) {
        Gerador.wCampo(tcStr, QStringLiteral("ZA02"), QStringLiteral("UFSaidaPais"), 2, 2, 1, Exporta.UFSaidaPais,
                       DSC_UF);
        // wCampo looks at presence and size, this test at whether the abbreviation is a valid
        // state. One bad value can therefore raise alerts from both.
        if (!ValidarUF(Exporta.UFSaidaPais))
            Gerador.wAlerta(QStringLiteral("ZA02"), QStringLiteral("UFSaidaPais"), DSC_UF, ERR_MSG_INVALIDO);
        Gerador.wCampo(tcStr, QStringLiteral("ZA03"), QStringLiteral("xLocExporta"), 1, 60, 1, Exporta.xLocExporta,
                       QStringLiteral("Descrição do Local de Embarque ou de transposição de fronteira"));
        Gerador.wCampo(tcStr, QStringLiteral("ZA04"), QStringLiteral("xLocDespacho"), 1, 60, 0, Exporta.xLocDespacho,
                       QStringLiteral("Descrição do local de despacho"));
    } else {
        // Layouts before 3.10 use the same ids ZA02 and ZA03 with other tag names, and have no
        // counterpart of xLocDespacho.
        Gerador.wCampo(tcStr, QStringLiteral("ZA02"), QStringLiteral("UFEmbarq"), 2, 2, 1, Exporta.UFembarq, DSC_UF);
        if (!ValidarUF(Exporta.UFembarq))
            Gerador.wAlerta(QStringLiteral("ZA02"), QStringLiteral("UFEmbarq"), DSC_UF, ERR_MSG_INVALIDO);
        Gerador.wCampo(tcStr, QStringLiteral("ZA03"), QStringLiteral("xLocEmbarq"), 1, 60, 1, Exporta.xLocEmbarq,
                       QStringLiteral("Local onde ocorrerá o Embarque dos produtos"));
    }
    Gerador.wGrupo(QStringLiteral("/exporta"));
}

// The three references are optional and independent of each other. The group is opened without
// looking at them, so the caller decides whether compra is wanted.
void TNFeW::GerarCompra()
{
    const TCompra& Compra = NFe.compra;
    Gerador.wGrupo(QStringLiteral("compra"), QStringLiteral("ZB01"));
    Gerador.wCampo(tcStr, QStringLiteral("ZB02"), QStringLiteral("xNEmp"), 1, 22, 0, Compra.xNEmp,
                   QStringLiteral("Identificação da Nota de Empenho"));
    Gerador.wCampo(tcStr, QStringLiteral("ZB03"), QStringLiteral("xPed"), 1, 60, 0, Compra.xPed,
                   QStringLiteral("Pedido"));
    Gerador.wCampo(tcStr, QStringLiteral("ZB04"), QStringLiteral("xCont"), 1, 60, 0, Compra.xCont,
                   QStringLiteral("Contrato"));
    Gerador.wGrupo(QStringLiteral("/compra"));
}

// Writes cana in the layout's sequence, which is why the daily supplies come between ref and the
// monthly totals, and the deductions between qTotGer and vFor. The totals are taken as stored:
// nothing is added up from fordia or deduc, and vLiqFor is not worked out from vFor and vTotDed.
void TNFeW::GerarCana()
{
    const TCana& Cana = NFe.cana;
    Gerador.wGrupo(QStringLiteral("cana"), QStringLiteral("ZC01"));
    Gerador.wCampo(tcStr, QStringLiteral("ZC02"), QStringLiteral("safra"), 4, 9, 0, Cana.safra,
                   QStringLiteral("Identificação da safra"));
    Gerador.wCampo(tcStr, QStringLiteral("ZC03"), QStringLiteral("ref"), 4, 9, 0, Cana.ref,
                   QStringLiteral("Mês e ano de referência"));
    GerarCanaFordia();
    Gerador.wCampo(tcDe10, QStringLiteral("ZC07"), QStringLiteral("qTotMes"), 1, 21, 1, Cana.qTotMes,
                   QStringLiteral("Quantidade Total do Mês"));
    Gerador.wCampo(tcDe10, QStringLiteral("ZC08"), QStringLiteral("qTotAnt"), 1, 21, 1, Cana.qTotAnt,
                   QStringLiteral("Quantidade Total Anterior"));
    Gerador.wCampo(tcDe10, QStringLiteral("ZC09"), QStringLiteral("qTotGer"), 1, 21, 1, Cana.qTotGer,
                   QStringLiteral("Quantidade Total Geral"));
    GerarCanaDeduc();
    wCampoValor("ZC13", "vFor", 1, Cana.vFor, "Valor dos fornecimentos");
    wCampoValor("ZC14", "vTotDed", 1, Cana.vTotDed, "Valor Total das Deduções");
    wCampoValor("ZC15", "vLiqFor", 1, Cana.vLiqFor, "Valor Líquido dos fornecimentos");
    Gerador.wGrupo(QStringLiteral("/cana"));
}

void TNFeW::GerarCanaFordia()
{
    const TForDiaCollection& Dias = NFe.cana.fordia;
    // At most one entry per day of the longest month; a 32nd entry raises the alert.
    ConfereMaximo(Gerador, Dias.Count(), 31, QStringLiteral("ZC04"), QStringLiteral("forDia"),
                  QStringLiteral("Grupo de Fornecimento diário de cana"));
    for (const TForDiaCollectionItem& Dia : Dias) {
        // The day is an attribute of forDia, not an element, so it must be in the opening tag. It
        // comes from Dia.dia and not from the position in the collection, so gaps between days are
        // kept.
        Gerador.wGrupo(ComAtributo(QStringLiteral("forDia"), QStringLiteral("dia"), QString::number(Dia.dia)),
                       QStringLiteral("ZC04"));
        Gerador.wCampo(tcDe10, QStringLiteral("ZC06"), QStringLiteral("qtde"), 11, 21, 1, Dia.qtde,
                       QStringLiteral("Quantidade"));
        Gerador.wGrupo(QStringLiteral("/forDia"));
    }
}

// Writes one deduc per deduction, each with a mandatory description and amount. The sum of these
// amounts is not compared with vTotDed.
void TNFeW::GerarCanaDeduc()
{
    const TDeducCollection& Deducoes = NFe.cana.deduc;
    ConfereMaximo(Gerador, Deducoes.Count(), 10, QStringLiteral("ZC10"), QStringLiteral("deduc"),
                  QStringLiteral("Grupo de Deduções – Taxas e Contribuições"));
    for (const TDeducCollectionItem& Deducao : Deducoes) {
        Gerador.wGrupo(QStringLiteral("deduc"), QStringLiteral("ZC10"));
        Gerador.wCampo(tcStr, QStringLiteral("ZC11"), QStringLiteral("xDed"), 1, 60, 1, Deducao.xDed,
                       QStringLiteral("Descrição da Dedução"));
        wCampoValor("ZC12", "vDed", 1, Deducao.vDed, "Valor da Dedução");
        Gerador.wGrupo(QStringLiteral("/deduc"));
    }
}

// Writes the contact data of the technical responsible and, when configured, the proof made from
// the CSRT. Must run after GerarXml has set FChaveNFe, because the hash depends on the access key
// of the document being written.
void TNFeW::GerarinfRespTec()
{
    const TinfRespTec& Responsavel = NFe.infRespTec;
    Gerador.wGrupo(QStringLiteral("infRespTec"), QStringLiteral("#081"));
    Gerador.wCampoCNPJ(QStringLiteral("#82"), Responsavel.CNPJ, cPaisBrasil, true);
    Gerador.wCampo(tcStr, QStringLiteral("#083"), QStringLiteral("xContato"), 2, 60, 1, Responsavel.xContato,
                   QStringLiteral("Nome da pessoa a ser contatada"));
    Gerador.wCampo(tcStr, QStringLiteral("#084"), QStringLiteral("email"), 6, 60, 1, Responsavel.email,
                   QStringLiteral("Email da pessoa jurídica a ser contatada"));
    Gerador.wCampo(tcStr, QStringLiteral("#085"), QStringLiteral("fone"), 7, 12, 1, Responsavel.fone,
                   QStringLiteral("Telefone da pessoa jurídica a ser contatada"));
    // The id and the hash only make sense as a pair, so both settings are needed: an id of 0 or an
    // empty CSRT leaves out both fields.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        Gerador.wCampo(tcInt, QStringLiteral("#086"), QStringLiteral("idCSRT"), 2, 2, 1, IdCSRT,
                       QStringLiteral("Identificador do CSRT utilizado para montar o Hash do CSRT"));
        // The CSRT itself does not go into the document, only its hash with the access key. A
        // changed key needs a newly written document, or the hash no longer matches.
        Gerador.wCampo(tcStr, QStringLiteral("#087"), QStringLiteral("hashCSRT"), 28, 28, 1,
                       CalcularHashCSRT(CSRT, FChaveNFe), QStringLiteral("O hashCSRT é o resultado da função hash"));
    }
    Gerador.wGrupo(QStringLiteral("/infRespTec"));
}
