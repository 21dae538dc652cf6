// The reader's frame: Id and versao of infNFe, the header groups (ide to
// autXML), and after the items and the groups that follow them the
// signature values, infNFeSupl and protNFe.
#include "NFeR.h"

#include "Exception.h"
#include "Formatacao.h"
#include "NFeRCampos.h"
#include "Textos.h"

using namespace NFeRCampos;

namespace {
constexpr int cPaisBrasil = 1058;

// The address defaults of the issuer and the recipient.
void PaisPadrao(TEnderecoNFe& Ender)
{
    // An absent tag was read as 0 or as empty text, so those values mean "not given" and are
    // replaced by the Brazilian defaults.
    if (Ender.cPais == 0)
        Ender.cPais = cPaisBrasil;
    if (Ender.xPais.isEmpty())
        Ender.xPais = QStringLiteral("BRASIL");
}

// The fields of enderEmit and enderDest.
void LerEndereco(TLeitor& Leitor, TEnderecoNFe& e)
{
    // Expects the address element to be the reader's current group already. The defaults have to
    // follow the reading, because each field read overwrites its property even when the tag is
    // absent.
    Le(Leitor, {Texto("xLgr", e.xLgr), Texto("nro", e.nro), Texto("xCpl", e.xCpl), Texto("xBairro", e.xBairro),
                Inteiro("cMun", e.cMun), Texto("xMun", e.xMun), Texto("UF", e.UF), Inteiro("CEP", e.CEP),
                Inteiro("cPais", e.cPais), Texto("xPais", e.xPais), Texto("fone", e.fone)});
    PaisPadrao(e);
}
}  // namespace

// Only a reference is kept, so the document must outlive the reader.
TNFeR::TNFeR(TNFe& NFe_) : NFe(NFe_) {}

// Fills this document through a temporary reader. Exceptions of LerXml pass on to the caller, with
// whatever was stored before them left in the document.
void TNFe::SetXMLString(const QString& AValue)
{
    TNFeR Leitura(*this);
    Leitura.Leitor.Arquivo = AValue.toUtf8();
    Leitura.LerXml();
}

bool TNFeR::LerXml()
{
    // No group has been extracted yet, so the whole text is made the current group for the
    // attribute readings below.
    Leitor.Grupo = Leitor.Arquivo;
    // One test decides the quote for the whole document: versao="4.00" gives the double quote,
    // versao='4.00' the apostrophe. The version= of an XML declaration does not match.
    FAspas = Leitor.Arquivo.contains("versao=\"") ? u'"' : u'\'';

    NFe.infNFe.ID = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infNFe"));
    // The Id is stored with its prefix and only tested by its digits, so an absent Id and one made
    // of letters alone both fail.
    if (SoNumeros(NFe.infNFe.ID).isEmpty())
        throw Exception(QStringLiteral("Não encontrei o atributo: Id"));
    double Versao = 0;
    if (!TryStrToFloat(Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("infNFe")), Versao))
        throw Exception(QStringLiteral("Não encontrei o atributo: versao"));
    // Must come before the groups: VersaoMinima compares with this value to choose which tags are
    // read.
    NFe.infNFe.SetVersao(Versao);

    // ide goes first because the IPI of the items falls back on a situation code chosen by
    // Ide.tpNF.
    LerIde();
    LerEmit();
    LerAvulsa();
    LerDest();
    LerLocal(QStringLiteral("retirada"), NFe.Retirada);
    LerLocal(QStringLiteral("entrega"), NFe.Entrega);
    LerautXML();
    // Splits the reading in two: the groups above come from the text as given, those below from
    // the narrowed text that LerDet leaves in Leitor.Arquivo.
    LerDet();
    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    LerInfAdic();
    LerExporta();
    LerCompra();
    LerCana();
    LerinfRespTec();
    LerAssinatura();
    LerInfNFeSupl();
    LerProtNFe();
    return true;
}

// Reads ide in stretches, since some tags depend on the version. A tag skipped for its version
// leaves its property as it was, whereas a tag that is read but absent overwrites it.
void TNFeR::LerIde()
{
    if (Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty())
        return;
    TIde& Ide = NFe.Ide;
    Le(Leitor, {Inteiro("cUF", Ide.cUF), Inteiro("cNF", Ide.cNF), Texto("natOp", Ide.natOp),
                Codigo("indPag", Ide.indPag, StrToIndpag), Inteiro("mod", Ide.modelo), Inteiro("serie", Ide.serie),
                Inteiro("nNF", Ide.nNF)});
    // From version 3 on, issue and exit are single date-time tags. A 2.00 document has plain dates
    // instead, with the exit time in a tag and property of its own.
    if (VersaoMinima(3))
        Le(Leitor, {DataHora("dhEmi", Ide.dEmi), DataHora("dhSaiEnt", Ide.dSaiEnt)});
    else
        Le(Leitor, {Data("dEmi", Ide.dEmi), Data("dSaiEnt", Ide.dSaiEnt), Hora("hSaiEnt", Ide.hSaiEnt)});
    Le(Leitor, {Codigo("tpNF", Ide.tpNF, StrTotpNF)});
    if (VersaoMinima(3))
        Le(Leitor, {Codigo("idDest", Ide.idDest, StrToDestinoOperacao)});
    Le(Leitor, {Inteiro("cMunFG", Ide.cMunFG), Codigo("tpImp", Ide.tpImp, StrToTpImp),
                Codigo("tpEmis", Ide.tpEmis, StrToTpEmis), Inteiro("cDV", Ide.cDV), Codigo("tpAmb", Ide.tpAmb, StrToTpAmb),
                Codigo("finNFe", Ide.finNFe, StrToFinNFe)});
    if (VersaoMinima(3))
        Le(Leitor, {Codigo("indFinal", Ide.indFinal, StrToConsumidorFinal),
                    Codigo("indPres", Ide.indPres, StrToPresencaComprador)});
    Le(Leitor, {Codigo("procEmi", Ide.procEmi, StrToprocEmi), Texto("verProc", Ide.verProc),
                DataHora("dhCont", Ide.dhCont), Texto("xJust", Ide.xJust)});
    // The code 0 kept as 0 when the document is written again.
    if (Ide.cNF == 0)
        Ide.cNF = -2;
    // Comes last because it makes each NFref the current group, after which the direct fields of
    // ide could no longer be read.
    LerIdeNFref();
}

// Adds one list entry for each NFref, counted from 1 until an occurrence is not found. The current
// group stays the whole NFref throughout; the child elements are only tested for content, not
// extracted.
void TNFeR::LerIdeNFref()
{
    NFe.Ide.NFref.Clear();
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("NFref"), QString(), i).isEmpty(); ++i) {
        TNFrefCollectionItem& Ref = NFe.Ide.NFref.New();
        // The whole NFref element: the first cUF, mod, serie and nNF of the
        // occurrence are taken whichever child holds them.
        Le(Leitor, {Bruto("refNFe", Ref.refNFe)});
        if (!Trim(Leitor.rCampo(tcStr, QStringLiteral("refNF")).AsString()).isEmpty()) {
            TRefNF& NF = Ref.RefNF;
            Le(Leitor, {Inteiro("cUF", NF.cUF), Bruto("AAMM", NF.AAMM), Bruto("CNPJ", NF.CNPJ),
                        Inteiro("mod", NF.modelo), Inteiro("serie", NF.serie), Inteiro("nNF", NF.nNF)});
        }
        if (!Trim(Leitor.rCampo(tcStr, QStringLiteral("refNFP")).AsString()).isEmpty()) {
            TRefNFP& NFP = Ref.RefNFP;
            // The model is text in this class but is read as a number, which drops leading zeros:
            // "04" is stored as "4", and an absent tag as "0".
            int Modelo = 0;
            Le(Leitor, {Inteiro("cUF", NFP.cUF), Bruto("AAMM", NFP.AAMM), CNPJCPF(NFP.CNPJCPF), Bruto("IE", NFP.IE),
                        Inteiro("mod", Modelo), Inteiro("serie", NFP.serie), Inteiro("nNF", NFP.nNF)});
            NFP.modelo = QString::number(Modelo);
        }
        // Read without a presence test: in an occurrence of another kind, refCTe, nECF and nCOO
        // simply come out empty.
        Le(Leitor, {Bruto("refCTe", Ref.refCTe), Codigo("mod", Ref.RefECF.modelo, StrToECFModRef),
                    Texto("nECF", Ref.RefECF.nECF), Texto("nCOO", Ref.RefECF.nCOO)});
    }
}

void TNFeR::LerEmit()
{
    if (Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty())
        return;
    TEmit& Emit = NFe.Emit;
    Le(Leitor, {CNPJCPF(Emit.CNPJCPF), Texto("xNome", Emit.xNome), Texto("xFant", Emit.xFant), Texto("IE", Emit.IE),
                Texto("IEST", Emit.IEST), Texto("IM", Emit.IM), Texto("CNAE", Emit.CNAE),
                Codigo("CRT", Emit.CRT, StrToCRT)});
    // The address is extracted after the issuer's own fields, because extraction replaces the
    // current group they are read from.
    if (!Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty())
        LerEndereco(Leitor, Emit.EnderEmit);
}

void TNFeR::LerAvulsa()
{
    if (Leitor.rExtrai(1, QStringLiteral("avulsa")).isEmpty())
        return;
    TAvulsa& a = NFe.Avulsa;
    Le(Leitor, {Texto("CNPJ", a.CNPJ), Texto("xOrgao", a.xOrgao), Texto("matr", a.matr), Texto("xAgente", a.xAgente),
                Texto("fone", a.fone), Texto("UF", a.UF), Texto("nDAR", a.nDAR), Data("dEmi", a.dEmi),
                Numero("vDAR", a.vDAR), Texto("repEmi", a.repEmi), Data("dPag", a.dPag)});
}

void TNFeR::LerDest()
{
    TDest& Dest = NFe.Dest;
    // Unlike the other header groups, an absent dest still changes the model: the recipient is
    // marked as a non-contributor, while its other fields keep their values.
    if (Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty()) {
        Dest.indIEDest = inNaoContribuinte;
        return;
    }
    Le(Leitor, {CNPJCPF(Dest.CNPJCPF)});
    if (VersaoMinima(3))
        Le(Leitor, {Texto("idEstrangeiro", Dest.idEstrangeiro)});
    Le(Leitor, {Texto("xNome", Dest.xNome)});
    // Below version 3 the tag is not looked for, so indIEDest keeps the value it had.
    if (VersaoMinima(3))
        Le(Leitor, {Codigo("indIEDest", Dest.indIEDest, StrToindIEDest)});
    Le(Leitor, {Texto("IE", Dest.IE), Texto("ISUF", Dest.ISUF)});
    if (VersaoMinima(3))
        Le(Leitor, {Texto("IM", Dest.IM)});
    Le(Leitor, {Texto("email", Dest.Email)});
    if (!Leitor.rExtrai(2, QStringLiteral("enderDest")).isEmpty())
        LerEndereco(Leitor, Dest.EnderDest);
}

// Serves both retirada and entrega. No country defaults are applied here, so an absent cPais stays
// 0 and an absent xPais empty, unlike the addresses of issuer and recipient.
void TNFeR::LerLocal(const QString& Grupo, TLocalNFe& l)
{
    if (Leitor.rExtrai(1, Grupo).isEmpty())
        return;
    Le(Leitor, {CNPJCPF(l.CNPJCPF), Texto("xNome", l.xNome), Texto("xLgr", l.xLgr), Texto("nro", l.nro),
                Texto("xCpl", l.xCpl), Texto("xBairro", l.xBairro), Inteiro("cMun", l.cMun), Texto("xMun", l.xMun),
                Texto("UF", l.UF), Inteiro("CEP", l.CEP), Inteiro("cPais", l.cPais), Texto("xPais", l.xPais),
                Texto("fone", l.fone), Texto("email", l.Email), Texto("IE", l.IE)});
}

void TNFeR::LerautXML()
{
    NFe.autXML.Clear();
    // Each autXML holds one CNPJ or CPF, and either lands in the same property.
    for (int i = 1; !Leitor.rExtrai(1, QStringLiteral("autXML"), QString(), i).isEmpty(); ++i)
        Le(Leitor, {CNPJCPF(NFe.autXML.New().CNPJCPF)});
}

void TNFeR::LerAssinatura()
{
    TSignature& s = NFe.signature;
    // The signature is not extracted as a group; its tags are searched in the whole text, so the
    // current group left by the previous method must be replaced first. Values absent from an
    // unsigned document are set to empty.
    Leitor.Grupo = Leitor.Arquivo;
    s.URI = Leitor.rAtributo(QStringLiteral("Reference URI="));
    Le(Leitor, {Texto("DigestValue", s.DigestValue), Texto("SignatureValue", s.SignatureValue),
                Texto("X509Certificate", s.X509Certificate)});
}

void TNFeR::LerInfNFeSupl()
{
    if (Leitor.rExtrai(1, QStringLiteral("infNFeSupl")).isEmpty())
        return;
    TinfNFeSupl& Supl = NFe.infNFeSupl;
    Le(Leitor, {Texto("qrCode", Supl.qrCode), Texto("urlChave", Supl.urlChave)});
    // A QR code in a CDATA section and one written as escaped text give the same text.
    for (const QLatin1StringView Marca : {QLatin1StringView("<![CDATA["), QLatin1StringView("]]>")}) {
        // Each marker is removed once, where it first occurs. With "abc" between them, the 9
        // characters of the opening marker go first, then the closing one is found at position 3
        // and "abc" remains.
        const qsizetype Pos = Supl.qrCode.indexOf(Marca);
        if (Pos >= 0)
            Supl.qrCode.remove(Pos, Marca.size());
    }
}

void TNFeR::LerProtNFe()
{
    // A document without its protocol leaves procNFe untouched. The tpAmb read below belongs to
    // the protocol and does not alter Ide.tpAmb.
    if (Leitor.rExtrai(1, QStringLiteral("protNFe")).isEmpty())
        return;
    TProcNFe& p = NFe.procNFe;
    Le(Leitor, {Codigo("tpAmb", p.tpAmb, StrToTpAmb), Texto("verAplic", p.verAplic), Texto("chNFe", p.chNFe),
                DataHora("dhRecbto", p.dhRecbto), Texto("nProt", p.nProt), Texto("digVal", p.digVal),
                Inteiro("cStat", p.cStat), Texto("xMotivo", p.xMotivo), Inteiro("cMsg", p.cMsg), Texto("xMsg", p.xMsg)});
}
