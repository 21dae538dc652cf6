// The identification group ide with its references NFref.
#include "NFeW.h"

#include "FormatoNFe.h"
#include "Textos.h"

namespace {
// Each text below is named once because several calls share it: a field and the alert about it, or
// ide and the referenced documents. Changing one therefore changes the wording in all those
// places.
const QString DSC_CUF = QStringLiteral("Código do UF (Unidade da Federação)");
const QString DSC_AAMM = QStringLiteral("Ano e Mês");
const QString DSC_MOD = QStringLiteral("Modelo");
const QString DSC_SERIE = QStringLiteral("Série do Documento Fiscal");
const QString DSC_NNF = QStringLiteral("Número do Documento Fiscal");

// A date counts as filled only when it is valid and strictly later than the zero date, so a field
// still holding that zero value is treated as empty even if Qt accepts it as a valid date.
bool Preenchida(const QDateTime& DataHora)
{
    return DataHora.isValid() && DataHora > TValorCampo::DataHoraZero();
}
}  // namespace

// The fields go out in the order of the calls, so moving a call moves its element inside ide.
// Alerts follow the field they concern and do not stop the writing.
void TNFeW::GerarIde()
{
    const TIde& Ide = NFe.Ide;
    // Selects between two layouts: the form of the dates, the presence of idDest, indFinal and
    // indPres, and the place of the NFref groups all depend on it.
    const bool Desde300 = VersaoMinima(3.00);

    Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    Gerador.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, Ide.cUF, DSC_CUF);
    // The code is written first and checked afterwards, so a wrong state code still appears in the
    // output, together with its alert.
    if (!ValidarCodigoUF(Ide.cUF))
        Gerador.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), DSC_CUF, ERR_MSG_INVALIDO);
    // The number is extracted from the access key in infNFe.ID, not read from a field of Ide, so
    // the ID must be filled before this runs. Both length bounds are 8, which is why a small
    // number such as 1234 has to go out as 00001234.
    Gerador.wCampo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1,
                   IntToStrZero(ExtrairCodigoChaveAcesso(NFe.infNFe.ID), 8),
                   QStringLiteral("Código numérico que compõe a Chave de Acesso"));
    Gerador.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, Ide.natOp,
                   QStringLiteral("Descrição da Natureza da Operação"));
    // Written only below layout 4.00; from there on ide has no payment indicator.
    if (!VersaoMinima(4.00))
        Gerador.wCampo(tcStr, QStringLiteral("B05"), QStringLiteral("indPag"), 1, 1, 1, IndpagToStr(Ide.indPag),
                       QStringLiteral("Indicador da forma de pagamento"));
    Gerador.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("mod"), 2, 2, 1, Ide.modelo,
                   QStringLiteral("Código do Modelo do Documento Fiscal"));
    Gerador.wCampo(tcInt, QStringLiteral("B07"), QStringLiteral("serie"), 1, 3, 1, Ide.serie, DSC_SERIE);
    Gerador.wCampo(tcInt, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, Ide.nNF, DSC_NNF);
    if (Desde300) {
        // Passed as ready text because the time zone offset belongs to the value: yyyy-mm-dd (10),
        // T (1), hh:mm:ss (8) and an offset such as -03:00 (6) make the fixed length of 25.
        Gerador.wCampo(tcStr, QStringLiteral("B09"), QStringLiteral("dhEmi"), 25, 25, 1, DataHoraComOffset(Ide.dEmi),
                       QStringLiteral("Data e hora de emissão do Documento Fiscal"));
        // Only model 55 gets the exit or entry time, and only when it is filled; for other models
        // a filled dSaiEnt is ignored here.
        if (Ide.modelo == 55 && Preenchida(Ide.dSaiEnt))
            Gerador.wCampo(tcStr, QStringLiteral("B10"), QStringLiteral("dhSaiEnt"), 25, 25, 0,
                           DataHoraComOffset(Ide.dSaiEnt), QStringLiteral("Data e hora de Saída ou Entrada da Mercadoria/Produto"));
    } else {
        Gerador.wCampo(tcDat, QStringLiteral("B09"), QStringLiteral("dEmi"), 10, 10, 1, Ide.dEmi,
                       QStringLiteral("Data de emissão do Documento Fiscal"));
        Gerador.wCampo(tcDat, QStringLiteral("B10"), QStringLiteral("dSaiEnt"), 10, 10, 0, Ide.dSaiEnt,
                       QStringLiteral("Data de Saída ou Entrada da Mercadoria/Produto"));
        // The hour depends on the date being filled, not on its own value, so an hour without a
        // date is left out.
        if (Preenchida(Ide.dSaiEnt))
            Gerador.wCampo(tcHor, QStringLiteral("B10a"), QStringLiteral("hSaiEnt"), 8, 8, 0, Ide.hSaiEnt,
                           QStringLiteral("Hora de Saída ou Entrada da Mercadoria/Produto"));
    }
    Gerador.wCampo(tcStr, QStringLiteral("B11"), QStringLiteral("tpNF"), 1, 1, 1, tpNFToStr(Ide.tpNF),
                   QStringLiteral("Tipo do Documento Fiscal"));
    if (Desde300)
        Gerador.wCampo(tcStr, QStringLiteral("B11a"), QStringLiteral("idDest"), 1, 1, 1,
                       DestinoOperacaoToStr(Ide.idDest), QStringLiteral("Identificador de Local de destino da operação"));
    Gerador.wCampo(tcInt, QStringLiteral("B12"), QStringLiteral("cMunFG"), 7, 7, 1, Ide.cMunFG,
                   QStringLiteral("Código do Município FG"));
    if (!ValidarMunicipio(Ide.cMunFG))
        Gerador.wAlerta(QStringLiteral("B12"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"),
                        ERR_MSG_INVALIDO);
    // Before 3.00 the references stand in the middle of ide, between cMunFG and tpImp; from 3.00
    // they are its last children. The two calls exclude each other, so the groups are written
    // once.
    if (!Desde300) {
        GerarIdeNFref();
        // The NFref groups were opened with ids of their own; this sets the level's id back to
        // that of ide for the fields that follow. The later call needs no such step because only
        // the closing tag comes after it.
        Gerador.SetIDNivel(QStringLiteral("B01"));
    }
    Gerador.wCampo(tcStr, QStringLiteral("B21"), QStringLiteral("tpImp"), 1, 1, 1, TpImpToStr(Ide.tpImp),
                   QStringLiteral("Formato de Impressão do DANFE"));
    Gerador.wCampo(tcStr, QStringLiteral("B22"), QStringLiteral("tpEmis"), 1, 1, 1, TpEmisToStr(Ide.tpEmis),
                   QStringLiteral("Forma de Emissão da NF-e"));
    Gerador.wCampo(tcInt, QStringLiteral("B23"), QStringLiteral("cDV"), 1, 1, 1, Ide.cDV,
                   QStringLiteral("Digito Verificador da Chave de Acesso da NF-e"));
    Gerador.wCampo(tcStr, QStringLiteral("B24"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(Ide.tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("B25"), QStringLiteral("finNFe"), 1, 1, 1, FinNFeToStr(Ide.finNFe),
                   QStringLiteral("Finalidade de emissão da NF-e"));
    if (Desde300) {
        Gerador.wCampo(tcStr, QStringLiteral("B25a"), QStringLiteral("indFinal"), 1, 1, 1,
                       ConsumidorFinalToStr(Ide.indFinal), QStringLiteral("Indica operação com Consumidor final"));
        Gerador.wCampo(tcStr, QStringLiteral("B25b"), QStringLiteral("indPres"), 1, 1, 1,
                       PresencaCompradorToStr(Ide.indPres),
                       QStringLiteral("Indicador de presença do comprador no estabelecimento comercial no momento da operação"));
    }
    Gerador.wCampo(tcStr, QStringLiteral("B26"), QStringLiteral("procEmi"), 1, 1, 1, procEmiToStr(Ide.procEmi),
                   QStringLiteral("Processo de emissão da NF-e"));
    Gerador.wCampo(tcStr, QStringLiteral("B27"), QStringLiteral("verProc"), 1, 20, 1, Ide.verProc,
                   QStringLiteral("Versão do Processo de emissão da NF-e"));
    // Either value is enough to write both fields, as a contingency entry needs its time and its
    // reason together. A note with neither gets no contingency fields.
    if (Preenchida(Ide.dhCont) || !Ide.xJust.isEmpty()) {
        const QString DSC_DHCONT = QStringLiteral("Data e Hora da entrada em contingência");
        // From 3.00 the time carries its offset and takes 25 characters; before that it is the
        // same form without the offset, 25 - 6 = 19.
        if (Desde300)
            Gerador.wCampo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), 25, 25, 1,
                           DataHoraComOffset(Ide.dhCont), DSC_DHCONT);
        else
            Gerador.wCampo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), 19, 19, 1, DateTimeTodh(Ide.dhCont),
                           DSC_DHCONT);
        Gerador.wCampo(tcStr, QStringLiteral("B29"), QStringLiteral("xJust"), 1, 256, 1, Ide.xJust,
                       QStringLiteral("Justificativa da entrada em contingência"));
    }
    if (Desde300)
        GerarIdeNFref();
    Gerador.wGrupo(QStringLiteral("/ide"));
}

void TNFeW::GerarIdeNFref()
{
    // The kinds of reference are tested one by one, not as alternatives: an item with two kinds
    // filled writes both inside one NFref, and an item with none still opens and closes the group.
    for (const TNFrefCollectionItem& Ref : NFe.Ide.NFref) {
        Gerador.wGrupo(QStringLiteral("NFref"), QStringLiteral("B12a"));
        if (!Ref.refNFe.isEmpty()) {
            const QString DSC = QStringLiteral("Chave de acesso das NF-e referenciadas");
            // The key is reduced to its digits before writing, and both length bounds are 44.
            Gerador.wCampo(tcEsp, QStringLiteral("B13"), QStringLiteral("refNFe"), 44, 44, 1, SoNumeros(Ref.refNFe), DSC);
            if (!ValidarChave(Ref.refNFe))
                Gerador.wAlerta(QStringLiteral("B13"), QStringLiteral("refNFe"), DSC, ERR_MSG_INVALIDO);
        }
        // A document number above zero marks this kind of reference as used; the other fields of
        // RefNF are not consulted. RefNFP follows the same rule.
        if (Ref.RefNF.nNF > 0)
            GerarRefNF(Ref.RefNF);
        if (Ref.RefNFP.nNF > 0)
            GerarRefNFP(Ref.RefNFP);
        if (!Ref.refCTe.isEmpty()) {
            const QString DSC = QStringLiteral("Chave de acesso do CT-e referenciado");
            Gerador.wCampo(tcEsp, QStringLiteral("B20i"), QStringLiteral("refCTe"), 44, 44, 1, SoNumeros(Ref.refCTe), DSC);
            if (!ValidarChave(Ref.refCTe))
                Gerador.wAlerta(QStringLiteral("B20i"), QStringLiteral("refCTe"), DSC, ERR_MSG_INVALIDO);
        }
        // nCOO is text, so here the mark of use is a non-empty string instead of a number above
        // zero.
        if (!Ref.RefECF.nCOO.isEmpty())
            GerarRefECF(Ref.RefECF);
        Gerador.wGrupo(QStringLiteral("/NFref"));
    }
    // The limit is checked once after the loop and cuts nothing off: 501 references are all
    // written and then raise a single alert ending in 500, while exactly 500 raise none.
    constexpr int Maximo = 500;
    if (NFe.Ide.NFref.Count() > Maximo)
        Gerador.wAlerta(QStringLiteral("B12a"), QStringLiteral("NFref"), QStringLiteral("Quantidade de Documento Fiscal"),
                        ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
}

namespace {
// cUF and AAMM of a referenced document, with their checks.
void UFePeriodo(TGerador& Gerador, const QString& IdUF, const QString& IdAAMM, int cUF, const QString& AAMM)
{
    // The ids are parameters because the same pair of fields has different ones in each group: B15
    // and B16 in refNF, B20b and B20c in refNFP.
    Gerador.wCampo(tcInt, IdUF, QStringLiteral("cUF"), 2, 2, 1, cUF, DSC_CUF);
    if (!ValidarCodigoUF(cUF))
        Gerador.wAlerta(IdUF, QStringLiteral("cUF"), DSC_CUF, ERR_MSG_INVALIDO);
    Gerador.wCampo(tcEsp, IdAAMM, QStringLiteral("AAMM"), 4, 4, 1, AAMM, DSC_AAMM);
    if (!ValidarAAMM(AAMM))
        Gerador.wAlerta(IdAAMM, QStringLiteral("AAMM"), DSC_AAMM, ERR_MSG_PERIODO_INVALIDO);
}
}  // namespace

// Expects a reference in use: GerarIdeNFref calls it only when nNF is above zero, and the group is
// written here without a further test.
void TNFeW::GerarRefNF(const TRefNF& Ref)
{
    Gerador.wGrupo(QStringLiteral("refNF"), QStringLiteral("B14"));
    UFePeriodo(Gerador, QStringLiteral("B15"), QStringLiteral("B16"), Ref.cUF, Ref.AAMM);
    Gerador.wCampoCNPJCPF(QStringLiteral("B17"), QStringLiteral("B17"), Ref.CNPJ);
    Gerador.wCampo(tcInt, QStringLiteral("B18"), QStringLiteral("mod"), 2, 2, 1, Ref.modelo, DSC_MOD);
    // The accepted models depend on the layout version of the note being written, so the same
    // reference can pass in one version and raise the alert in another.
    if (!ValidarModeloRefNF(Ref.modelo, NFe.infNFe.Versao()))
        Gerador.wAlerta(QStringLiteral("B18"), QStringLiteral("mod"), DSC_MOD, ERR_MSG_MODELO_INVALIDO);
    Gerador.wCampo(tcInt, QStringLiteral("B19"), QStringLiteral("serie"), 1, 3, 1, Ref.serie, DSC_SERIE);
    Gerador.wCampo(tcInt, QStringLiteral("B20"), QStringLiteral("nNF"), 1, 9, 1, Ref.nNF, DSC_NNF);
    Gerador.wGrupo(QStringLiteral("/refNF"));
}

// Has the shape of refNF with the producer's state registration added, but writes the model
// without checking it against the version.
void TNFeW::GerarRefNFP(const TRefNFP& Ref)
{
    Gerador.wGrupo(QStringLiteral("refNFP"), QStringLiteral("B20a"));
    UFePeriodo(Gerador, QStringLiteral("B20b"), QStringLiteral("B20c"), Ref.cUF, Ref.AAMM);
    // Two ids are passed because the holder may be identified by a CNPJ or a CPF, each with an id
    // of its own.
    Gerador.wCampoCNPJCPF(QStringLiteral("B20d"), QStringLiteral("B20e"), Ref.CNPJCPF);
    Gerador.wCampo(tcStr, QStringLiteral("B20f"), QStringLiteral("IE"), 1, 14, 1, Ref.IE,
                   QStringLiteral("Inscrição Estadual do produtor rural"));
    Gerador.wCampo(tcInt, QStringLiteral("B20f"), QStringLiteral("mod"), 2, 2, 1, Ref.modelo, DSC_MOD);
    Gerador.wCampo(tcInt, QStringLiteral("B20g"), QStringLiteral("serie"), 1, 3, 1, Ref.serie, DSC_SERIE);
    Gerador.wCampo(tcInt, QStringLiteral("B20h"), QStringLiteral("nNF"), 1, 9, 1, Ref.nNF, DSC_NNF);
    Gerador.wGrupo(QStringLiteral("/refNFP"));
}

// Carries neither state nor period, so UFePeriodo is not used, and the model is an enumerated
// value turned into text instead of a number.
void TNFeW::GerarRefECF(const TRefECF& Ref)
{
    Gerador.wGrupo(QStringLiteral("refECF"), QStringLiteral("B20j"));
    Gerador.wCampo(tcStr, QStringLiteral("B20k"), QStringLiteral("mod"), 2, 2, 1, ECFModRefToStr(Ref.modelo),
                   QStringLiteral("Modelo do Documento Fiscal"));
    Gerador.wCampo(tcInt, QStringLiteral("B20l"), QStringLiteral("nECF"), 3, 3, 1, Ref.nECF,
                   QStringLiteral("Número de ordem sequencial do ECF"));
    Gerador.wCampo(tcInt, QStringLiteral("B20m"), QStringLiteral("nCOO"), 6, 6, 1, Ref.nCOO,
                   QStringLiteral("Número do Contador de Ordem de Operação - COO"));
    Gerador.wGrupo(QStringLiteral("/refECF"));
}
