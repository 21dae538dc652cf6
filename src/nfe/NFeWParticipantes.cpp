// The parties and places: emit, avulsa, dest, retirada, entrega and autXML.
#include "NFeW.h"
#include "NFeWInterno.h"

#include "FormatoNFe.h"
#include "Textos.h"
#include "UtilDFe.h"

using namespace NFeWInterno;

namespace {
// The country code against which a party is judged foreign. Normatizar and GerarDest both treat a
// country of 0 like this one, so a document that leaves cPais out counts as domestic.
constexpr int cPaisBrasil = 1058;
// This code, the name EXTERIOR and the state EX go together: Normatizar puts all three in place of
// a foreign address's municipality, and it also uses the code and the name to recognise an address
// that must not be looked up.
constexpr int cMunExterior = 9999999;
const QString xMunExterior = QStringLiteral("EXTERIOR");
const QString UFExterior = QStringLiteral("EX");

// The descriptions below are shared by several groups, so that the same field is described alike
// in an alert whichever party it belongs to.
const QString DSC_IE = QStringLiteral("Inscrição Estadual");
const QString DSC_CMUN = QStringLiteral("Código do Município");
const QString DSC_XMUN = QStringLiteral("Nome do Município");
const QString DSC_CEP = QStringLiteral("Código do CEP");
const QString DSC_CPAIS = QStringLiteral("Código do País");
const QString DSC_XPAIS = QStringLiteral("Nome do País");
const QString DSC_FONE = QStringLiteral("Telefone");
const QString DSC_XLGR = QStringLiteral("Logradouro");
const QString DSC_NRO = QStringLiteral("Número");
const QString DSC_XCPL = QStringLiteral("Complemento");
const QString DSC_XBAIRRO = QStringLiteral("Bairro");
const QString DSC_EMAIL = QStringLiteral("Endereço de Email");
const QString DSC_XNOME = QStringLiteral("Razão Social ou Nome");

// The layout id of the field Numero of a group whose ids begin with Letra ("F07").
QString Id(QChar Letra, const char* Numero) { return Letra + QString::fromLatin1(Numero); }
}  // namespace

// Works out the municipality to be written without touching the document. A foreign country
// replaces code, name and state together, even with NormatizarMunicipios off; the option governs
// only the filling in of a missing code or name from the municipalities file. The address writers
// hand the result to GerarMunicipio.
TNFeW::TMunicipio TNFeW::Normatizar(int cMun, const QString& xMun, const QString& UF, int cPais) const
{
    // A country left at 0 is Brazil, as it is for the recipient's identification.
    TMunicipio r{cMun, xMun, UF};
    if (cPais != 0 && cPais != cPaisBrasil)
        r = TMunicipio{cMunExterior, xMunExterior, UFExterior};
    if (!Opcoes.NormatizarMunicipios)
        return r;
    // At most one half is looked up: a code of 0 is found from name and state, otherwise an empty
    // name is found from the code. A code of 0 with the name EXTERIOR, or the code 9999999 with no
    // name, stays as it is, being no entry to search for.
    if (r.cMun == 0 && r.xMun != xMunExterior)
        r.cMun = ObterCodigoMunicipio(r.xMun, r.UF, Opcoes.PathArquivoMunicipios);
    else if (r.xMun.isEmpty() && r.cMun != cMunExterior)
        r.xMun = ObterNomeMunicipio(r.UF, r.cMun, Opcoes.PathArquivoMunicipios);
    return r;
}

// Writes the three fields with the ids of the calling group, since emit, dest and the places
// number them differently. An invalid code or state is still written; the check only adds an alert
// under the same id.
void TNFeW::GerarMunicipio(const QString& IdMun, const QString& IdNome, const QString& IdUF, const TMunicipio& Mun)
{
    Gerador.wCampo(tcInt, IdMun, QStringLiteral("cMun"), 1, 7, 1, Mun.cMun, DSC_CMUN);
    if (!ValidarMunicipio(Mun.cMun))
        Gerador.wAlerta(IdMun, QStringLiteral("cMun"), DSC_CMUN, ERR_MSG_INVALIDO);
    Gerador.wCampo(tcStr, IdNome, QStringLiteral("xMun"), 2, 60, 1, Mun.xMun, DSC_XMUN);
    Gerador.wCampo(tcStr, IdUF, QStringLiteral("UF"), 2, 2, 1, Mun.UF, DSC_UF);
    if (!ValidarUF(Mun.UF))
        Gerador.wAlerta(IdUF, QStringLiteral("UF"), DSC_UF, ERR_MSG_INVALIDO);
}

void TNFeW::ConfereCodigoPais(const QString& ID, int cPais)
{
    // A country of 0 passes without an alert, because it stands for a country left out. The
    // validator's answer is compared with 1, so every other result counts as invalid.
    if (cPais > 0 && ValidarCodigoPais(cPais) != 1)
        Gerador.wAlerta(ID, QStringLiteral("cPais"), DSC_CPAIS, ERR_MSG_INVALIDO);
}

// Writes the emitter in the order of the layout ids, with the address nested between the trade
// name and the registrations. The checks on the registration add alerts and do not stop the
// writing.
void TNFeW::GerarEmit()
{
    const TEmit& Emit = NFe.Emit;
    Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), Emit.CNPJCPF);
    Gerador.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, Emit.xNome,
                   QStringLiteral("Razão Social ou Nome do emitente"));
    Gerador.wCampo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, Emit.xFant,
                   QStringLiteral("Nome fantasia"));
    GerarEmitEnderEmit();
    // The address group has just been closed, so the level id is set back to that of emit for the
    // fields that follow.
    Gerador.SetIDNivel(QStringLiteral("C01"));
    // ISENTO has to bypass SoNumeros, which would strip its letters and lose the word. A
    // registration typed with points and dashes goes out as digits only.
    Gerador.wCampo(tcStr, QStringLiteral("C17"), QStringLiteral("IE"), 0, 14, 1,
                   Emit.IE == Isento ? Emit.IE : SoNumeros(Emit.IE), DSC_IE);
    // Documents issued by the tax office itself (peAvulsaFisco) skip this check. For the others an
    // empty registration and an invalid one give different alerts, and validity is judged by the
    // rules of the state in Ide.cUF, not the one in the address.
    if (Opcoes.ValidarInscricoes && NFe.Ide.procEmi != peAvulsaFisco) {
        if (Emit.IE.isEmpty())
            Gerador.wAlerta(QStringLiteral("C17"), QStringLiteral("IE"), DSC_IE, ERR_MSG_VAZIO);
        else if (!IEValida(Emit.IE, CodigoParaUF(NFe.Ide.cUF)))
            Gerador.wAlerta(QStringLiteral("C17"), QStringLiteral("IE"), DSC_IE, ERR_MSG_INVALIDO);
    }
    Gerador.wCampo(tcStr, QStringLiteral("C18"), QStringLiteral("IEST"), 2, 14, 0, Emit.IEST,
                   QStringLiteral("Inscrição Estadual do Substituto Tributário"));
    Gerador.wCampo(tcStr, QStringLiteral("C19"), QStringLiteral("IM"), 1, 15, 0, Emit.IM,
                   QStringLiteral("Inscrição Municipal"));
    // CNAE accompanies the municipal registration: without IM it is left out even when it is
    // filled in.
    if (!Emit.IM.isEmpty())
        Gerador.wCampo(tcStr, QStringLiteral("C20"), QStringLiteral("CNAE"), 7, 7, 0, Emit.CNAE,
                       QStringLiteral("Código CNAE"));
    if (VersaoMinima(2.00))
        Gerador.wCampo(tcStr, QStringLiteral("C21"), QStringLiteral("CRT"), 1, 1, 1, CRTToStr(Emit.CRT),
                       QStringLiteral("Código de Regime Tributário"));
    Gerador.wGrupo(QStringLiteral("/emit"));
}

void TNFeW::GerarEmitEnderEmit()
{
    const TenderEmit& Ender = NFe.Emit.EnderEmit;
    // Brazil is passed as a constant, so the emitter's municipality is never swapped for the
    // foreign one, whatever Ender.cPais holds. The cPais field further down is written from the
    // same constant.
    const TMunicipio Mun = Normatizar(Ender.cMun, Ender.xMun, Ender.UF, cPaisBrasil);
    Gerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
    Gerador.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 1, Ender.xLgr, DSC_XLGR);
    Gerador.wCampo(tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 1,
                   ExecutarAjusteTagNro(Opcoes.AjustarTagNro, Ender.nro), DSC_NRO);
    Gerador.wCampo(tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, Ender.xCpl, DSC_XCPL);
    Gerador.wCampo(tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 1, Ender.xBairro, DSC_XBAIRRO);
    GerarMunicipio(QStringLiteral("C10"), QStringLiteral("C11"), QStringLiteral("C12"), Mun);
    Gerador.wCampo(tcInt, QStringLiteral("C13"), QStringLiteral("CEP"), 8, 8, 1, Ender.CEP, DSC_CEP);
    Gerador.wCampo(tcInt, QStringLiteral("C14"), QStringLiteral("cPais"), 4, 4, 0, cPaisBrasil, DSC_CPAIS);
    Gerador.wCampo(tcStr, QStringLiteral("C15"), QStringLiteral("xPais"), 1, 60, 0, Ender.xPais, DSC_XPAIS);
    Gerador.wCampo(tcStr, QStringLiteral("C16"), QStringLiteral("fone"), 6, 14, 0, SoNumeros(Ender.fone), DSC_FONE);
    Gerador.wGrupo(QStringLiteral("/enderEmit"));
}

void TNFeW::GerarAvulsa()
{
    const TAvulsa& Avulsa = NFe.Avulsa;
    Gerador.wGrupo(QStringLiteral("avulsa"), QStringLiteral("D01"));
    Gerador.wCampo(tcStr, QStringLiteral("D02"), QStringLiteral("CNPJ"), 14, 14, 1, Avulsa.CNPJ,
                   QStringLiteral("CNPJ do órgão emitente"));
    Gerador.wCampo(tcStr, QStringLiteral("D03"), QStringLiteral("xOrgao"), 1, 60, 1, Avulsa.xOrgao,
                   QStringLiteral("Órgão emitente"));
    Gerador.wCampo(tcStr, QStringLiteral("D04"), QStringLiteral("matr"), 1, 60, 1, Avulsa.matr,
                   QStringLiteral("Matrícula do agente do Fisco"));
    Gerador.wCampo(tcStr, QStringLiteral("D05"), QStringLiteral("xAgente"), 1, 60, 1, Avulsa.xAgente,
                   QStringLiteral("Nome do agente do Fisco"));
    Gerador.wCampo(tcStr, QStringLiteral("D06"), QStringLiteral("fone"), 6, 14, 0, SoNumeros(Avulsa.fone), DSC_FONE);
    Gerador.wCampo(tcStr, QStringLiteral("D07"), QStringLiteral("UF"), 2, 2, 1, Avulsa.UF, DSC_UF);
    // The state is checked here directly because this group has no municipality and so does not
    // pass through GerarMunicipio.
    if (!ValidarUF(Avulsa.UF))
        Gerador.wAlerta(QStringLiteral("D07"), QStringLiteral("UF"), DSC_UF, ERR_MSG_INVALIDO);
    Gerador.wCampo(tcStr, QStringLiteral("D08"), QStringLiteral("nDAR"), 1, 60, 0, Avulsa.nDAR,
                   QStringLiteral("Número do Documento de Arrecadação de Receita"));
    Gerador.wCampo(tcDat, QStringLiteral("D09"), QStringLiteral("dEmi"), 10, 10, 0, Avulsa.dEmi,
                   QStringLiteral("Data de emissão do DAR"));
    Gerador.wCampo(tcDe2, QStringLiteral("D10"), QStringLiteral("vDAR"), 1, 15, 0, Avulsa.vDAR,
                   QStringLiteral("Valor Total constante no DAR"));
    Gerador.wCampo(tcStr, QStringLiteral("D11"), QStringLiteral("repEmi"), 1, 60, 1, Avulsa.repEmi,
                   QStringLiteral("Repartição Fiscal emitente"));
    Gerador.wCampo(tcDat, QStringLiteral("D12"), QStringLiteral("dPag"), 10, 10, 0, Avulsa.dPag,
                   QStringLiteral("Data de pagamento do DAR"));
    Gerador.wGrupo(QStringLiteral("/avulsa"));
}

void TNFeW::GerarDest()
{
    // The reference is not const: below layout 3.10 the method sets indIEDest in the document
    // itself to inContribuinte. The document therefore comes out of the writing changed, and the
    // registration test below relies on that value.
    TDest& Dest = NFe.Dest;
    const bool NFe55 = NFe.Ide.modelo == 55;
    const int cPais = Dest.EnderDest.cPais;

    Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    // From 3.00 on a recipient is foreign if it has a foreign id or a country other than 0 and
    // Brazil. The minimum length of 0 with one occurrence lets the field go out empty, for a
    // foreign buyer without a document. Everyone else is identified by CNPJ or CPF.
    if (VersaoMinima(3.00) && (!Dest.idEstrangeiro.isEmpty() || (cPais != 0 && cPais != cPaisBrasil)))
        Gerador.wCampo(tcStr, QStringLiteral("E03a"), QStringLiteral("idEstrangeiro"), 0, 20, 1, Dest.idEstrangeiro,
                       QStringLiteral("Identificação do destinatário no caso de comprador estrangeiro"));
    else
        Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), Dest.CNPJCPF, NFe55);
    // Outside production the recipient's real name is replaced by the fixed test text. The name is
    // mandatory for model 55 and optional for other models.
    Gerador.wCampo(tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 2, 60, NFe55 ? 1 : 0,
                   NFe.Ide.tpAmb == taProducao ? Dest.xNome : NOME_DEST_HOMOLOGACAO,
                   QStringLiteral("Razão Social ou nome do destinatário"));
    QString UFDest;
    // Model 55 always gets the address; other models get it only when a street is filled in. The
    // state returned is the normalised one, which the check of the registration needs further
    // down.
    if (NFe55 || !Dest.EnderDest.xLgr.isEmpty()) {
        UFDest = GerarDestEnderDest();
        Gerador.SetIDNivel(QStringLiteral("E01"));
    }
    if (VersaoMinima(3.10))
        Gerador.wCampo(tcStr, QStringLiteral("E16a"), QStringLiteral("indIEDest"), 1, 1, 1,
                       indIEDestToStr(Dest.indIEDest), QStringLiteral("Indicador da IE do destinatário"));
    else
        Dest.indIEDest = inContribuinte;
    // An exempt recipient gets no IE field. For the others an empty IE is still written below
    // layout 3.00, where the field is expected, and left out from 3.00 on.
    if (Dest.indIEDest != inIsento && (!Dest.IE.isEmpty() || !VersaoMinima(3.00))) {
        // Empty and ISENTO are written as they are, any other value as digits. A registration made
        // only of blanks is not written for model 65.
        if (Dest.IE.isEmpty() || Dest.IE == Isento)
            Gerador.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, Dest.IE, DSC_IE);
        else if (!Trim(Dest.IE).isEmpty() || NFe.Ide.modelo != 65)
            Gerador.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, SoNumeros(Dest.IE), DSC_IE);
        // Empty and ISENTO are not numbers to verify, so they raise no alert. The rest is checked
        // by the rules of the state that was written in the address.
        if (Opcoes.ValidarInscricoes && !Dest.IE.isEmpty() && Dest.IE != Isento && !IEValida(Dest.IE, UFDest))
            Gerador.wAlerta(QStringLiteral("E17"), QStringLiteral("IE"), DSC_IE, ERR_MSG_INVALIDO);
    }
    const QString DSC_ISUF = QStringLiteral("Inscrição na SUFRAMA");
    Gerador.wCampo(tcStr, QStringLiteral("E18"), QStringLiteral("ISUF"), 8, 9, 0, Dest.ISUF, DSC_ISUF);
    if (Opcoes.ValidarInscricoes && !Dest.ISUF.isEmpty() && !ValidarISUF(Dest.ISUF))
        Gerador.wAlerta(QStringLiteral("E18"), QStringLiteral("ISUF"), DSC_ISUF, ERR_MSG_INVALIDO);
    Gerador.wCampo(tcStr, QStringLiteral("E18a"), QStringLiteral("IM"), 1, 15, 0, Dest.IM,
                   QStringLiteral("Inscrição Municipal do Tomador do Serviço"));
    Gerador.wCampo(tcStr, QStringLiteral("E19"), QStringLiteral("email"), 1, 60, 0, Dest.Email, DSC_EMAIL);
    Gerador.wGrupo(QStringLiteral("/dest"));
}

// Writes the recipient's address and returns the state as written, not as stored: for a foreign
// country that is EX, whatever Ender.UF holds. GerarDest validates the registration with it.
QString TNFeW::GerarDestEnderDest()
{
    const TenderDest& Ender = NFe.Dest.EnderDest;
    const TMunicipio Mun = Normatizar(Ender.cMun, Ender.xMun, Ender.UF, Ender.cPais);
    Gerador.wGrupo(QStringLiteral("enderDest"), QStringLiteral("E05"));
    Gerador.wCampo(tcStr, QStringLiteral("E06"), QStringLiteral("xLgr"), 2, 60, 1, Ender.xLgr, DSC_XLGR);
    Gerador.wCampo(tcStr, QStringLiteral("E07"), QStringLiteral("nro"), 1, 60, 1,
                   ExecutarAjusteTagNro(Opcoes.AjustarTagNro, Ender.nro), DSC_NRO);
    Gerador.wCampo(tcStr, QStringLiteral("E08"), QStringLiteral("xCpl"), 1, 60, 0, Ender.xCpl, DSC_XCPL);
    Gerador.wCampo(tcStr, QStringLiteral("E09"), QStringLiteral("xBairro"), 1, 60, 1, Ender.xBairro, DSC_XBAIRRO);
    GerarMunicipio(QStringLiteral("E10"), QStringLiteral("E11"), QStringLiteral("E12"), Mun);
    Gerador.wCampo(tcInt, QStringLiteral("E13"), QStringLiteral("CEP"), 8, 8, 0, Ender.CEP, DSC_CEP);
    Gerador.wCampo(tcInt, QStringLiteral("E14"), QStringLiteral("cPais"), 2, 4, 0, Ender.cPais, DSC_CPAIS);
    ConfereCodigoPais(QStringLiteral("E14"), Ender.cPais);
    Gerador.wCampo(tcStr, QStringLiteral("E15"), QStringLiteral("xPais"), 2, 60, 0, Ender.xPais, DSC_XPAIS);
    Gerador.wCampo(tcStr, QStringLiteral("E16"), QStringLiteral("fone"), 6, 14, 0, SoNumeros(Ender.fone), DSC_FONE);
    Gerador.wGrupo(QStringLiteral("/enderDest"));
    return Mun.UF;
}

// Serves both retirada and entrega, whose fields have the same numbers and differ only in the
// letter: u'F' with "07" gives F07, u'G' gives G07. The caller decides the municipality, so
// normalising it or not is settled before this call.
void TNFeW::GerarLocal(const TLocalNFe& Local, const QString& Grupo, QChar Letra, const TMunicipio& Mun)
{
    Gerador.wGrupo(Grupo, Id(Letra, "01"));
    Gerador.wCampoCNPJCPF(Id(Letra, "02"), Id(Letra, "02a"), Local.CNPJCPF, true, false);
    Gerador.wCampo(tcStr, Id(Letra, "02b"), QStringLiteral("xNome"), 2, 60, 0, Local.xNome, DSC_XNOME);
    Gerador.wCampo(tcStr, Id(Letra, "03"), QStringLiteral("xLgr"), 2, 60, 1, Local.xLgr, DSC_XLGR);
    Gerador.wCampo(tcStr, Id(Letra, "04"), QStringLiteral("nro"), 1, 60, 1,
                   ExecutarAjusteTagNro(Opcoes.AjustarTagNro, Local.nro), DSC_NRO);
    Gerador.wCampo(tcStr, Id(Letra, "05"), QStringLiteral("xCpl"), 1, 60, 0, Local.xCpl, DSC_XCPL);
    Gerador.wCampo(tcStr, Id(Letra, "06"), QStringLiteral("xBairro"), 1, 60, 1, Local.xBairro, DSC_XBAIRRO);
    GerarMunicipio(Id(Letra, "07"), Id(Letra, "08"), Id(Letra, "09"), Mun);
    Gerador.wCampo(tcInt, Id(Letra, "10"), QStringLiteral("CEP"), 8, 8, 0, Local.CEP, DSC_CEP);
    Gerador.wCampo(tcInt, Id(Letra, "11"), QStringLiteral("cPais"), 2, 4, 0, Local.cPais, DSC_CPAIS);
    ConfereCodigoPais(Id(Letra, "11"), Local.cPais);
    Gerador.wCampo(tcStr, Id(Letra, "12"), QStringLiteral("xPais"), 2, 60, 0, Local.xPais, DSC_XPAIS);
    Gerador.wCampo(tcStr, Id(Letra, "13"), QStringLiteral("fone"), 6, 14, 0, SoNumeros(Local.fone), DSC_FONE);
    Gerador.wCampo(tcStr, Id(Letra, "14"), QStringLiteral("email"), 1, 60, 0, Local.Email, DSC_EMAIL);
    // ISENTO is written as text and as mandatory. Anything else is reduced to digits and is
    // optional, so a place without a registration is accepted.
    if (Local.IE == Isento)
        Gerador.wCampo(tcStr, Id(Letra, "15"), QStringLiteral("IE"), 0, 14, 1, Local.IE, DSC_IE);
    else
        Gerador.wCampo(tcStr, Id(Letra, "15"), QStringLiteral("IE"), 2, 14, 0, SoNumeros(Local.IE), DSC_IE);
    Gerador.wGrupo(u'/' + Grupo);
}

// The municipality is normalised with the country of the emitter's address. The country stored in
// Retirada itself is used only for the cPais field that GerarLocal writes.
void TNFeW::GerarRetirada()
{
    const TRetirada& Retirada = NFe.Retirada;
    GerarLocal(Retirada, QStringLiteral("retirada"), u'F',
               Normatizar(Retirada.cMun, Retirada.xMun, Retirada.UF, NFe.Emit.EnderEmit.cPais));
}

void TNFeW::GerarEntrega()
{
    // The delivery place is written as the document holds it.
    const TEntrega& Entrega = NFe.Entrega;
    // Building the municipality directly bypasses Normatizar: no code or name is looked up and no
    // foreign values are put in. GerarMunicipio still raises its alerts on what is there.
    GerarLocal(Entrega, QStringLiteral("entrega"), u'G', TMunicipio{Entrega.cMun, Entrega.xMun, Entrega.UF});
}

void TNFeW::GerarautXML()
{
    for (const TautXMLCollectionItem& Autorizado : NFe.autXML) {
        Gerador.wGrupo(QStringLiteral("autXML"), QStringLiteral("G50"));
        Gerador.wCampoCNPJCPF(QStringLiteral("G51"), QStringLiteral("G52"), Autorizado.CNPJCPF);
        Gerador.wGrupo(QStringLiteral("/autXML"));
    }
    // All entries have been written by now; an eleventh one adds an alert but is not dropped.
    constexpr int Maximo = 10;
    if (NFe.autXML.Count() > Maximo)
        Gerador.wAlerta(QStringLiteral("G50"), QStringLiteral("autXML"), QString(),
                        ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
}
