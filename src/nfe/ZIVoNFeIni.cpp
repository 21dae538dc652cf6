/*
 * Converts one electronic invoice to INI text and back. For reading, TextoIni decides whether the
 * argument names a file or is the text itself; a TLeitorIni over the parsed result then fills the
 * header, the items and the closing groups of a TNFe, in that order. Writing runs the same stages
 * through a TEscritorIni. Plain fields go through static tables shared by both directions, while
 * enumerated codes, derived defaults and repeated groups are handled by hand. The class methods at
 * the end tie this to the invoice list and to XML generation.
 */
#include "ZIVoNFeIni.h"

#include "CodePage.h"
#include "Conversao.h"
#include "ConversaoNFe.h"
#include "Exception.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "NFe.h"
#include "ValorCampo.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeConfiguracoes.h"
#include "ZIVoNFeIniInterno.h"
#include "ZIVoNFeNotasFiscais.h"

#include <QFileInfo>
#include <QRegularExpression>


namespace {

using namespace NFeIni;

// ---- Tables ----------------------------------------------------------------

using S = QStringList;

// The same rows drive Le and Escreve, so a field added here is both read and written without
// further code. Issuer and recipient share them; only the section passed by the caller differs.
// The fourth value is the reading default: an address that names no country gets code 1058 and the
// name BRASIL. As a function-local static, the list is built on the first call and the returned
// reference stays valid afterwards.
const QList<TLinhaIni<TEnderecoNFe>>& LinhasEndereco()
{
    using E = TEnderecoNFe;
    static const QList<TLinhaIni<E>> Linhas = {
        {"xLgr", S{"Logradouro", "xLgr"}, &E::xLgr, {}},
        {"nro", S{"Numero", "nro"}, &E::nro, {}, true},
        {"xCpl", S{"Complemento", "xCpl"}, &E::xCpl, {}, true},
        {"xBairro", S{"Bairro", "xBairro"}, &E::xBairro, {}},
        {"cMun", S{"CidadeCod", "cMun"}, &E::cMun, "0"},
        {"xMun", S{"Cidade", "xMun"}, &E::xMun, {}},
        {"UF", S{"UF"}, &E::UF, {}},
        {"CEP", S{"CEP"}, &E::CEP, "0"},
        {"cPais", S{"PaisCod", "cPais"}, &E::cPais, "1058"},
        {"xPais", S{"Pais", "xPais"}, &E::xPais, "BRASIL"},
        {"Fone", S{"Fone"}, &E::fone, {}},
    };
    return Linhas;
}

// The rows carry no condition of their own. Both callers test the group's CNPJ first and skip the
// whole table when it is empty.
const QList<TLinhaIni<TAvulsa>>& LinhasAvulsa()
{
    using A = TAvulsa;
    static const QList<TLinhaIni<A>> Linhas = {
        {"CNPJ", S{"CNPJ"}, &A::CNPJ, {}},       {"xOrgao", S{"xOrgao"}, &A::xOrgao, {}},
        {"matr", S{"matr"}, &A::matr, {}},       {"xAgente", S{"xAgente"}, &A::xAgente, {}},
        {"fone", S{"fone"}, &A::fone, {}},       {"UF", S{"UF"}, &A::UF, {}},
        {"nDAR", S{"nDAR"}, &A::nDAR, {}},       {"dEmi", S{"dEmi"}, &A::dEmi, {}, false, true},
        {"vDAR", S{"vDAR"}, &A::vDAR, {}},       {"repEmi", S{"repEmi"}, &A::repEmi, {}},
        {"dPag", S{"dPag"}, &A::dPag, {}, false, true},
    };
    return Linhas;
}

// The product fields are split over four tables because the entries between them need their own
// code: indEscala comes after this one, the taxable unit, quantity and price after the second, and
// indTot after the third. Merging the tables would change the order in which EscreveItens issues
// the entries.
const QList<TLinhaIni<TProd>>& LinhasProd()
{
    using P = TProd;
    static const QList<TLinhaIni<P>> Linhas = {
        {"cProd", S{"Codigo", "cProd"}, &P::cProd, {}},
        {"cEAN", S{"EAN", "cEAN"}, &P::cEAN, {}, true},
        {"xProd", S{"Descricao", "xProd"}, &P::xProd, {}},
        {"NCM", S{"NCM"}, &P::NCM, {}},
        {"CEST", S{"CEST"}, &P::CEST, {}},
    };
    return Linhas;
}

// LeItens must read this block before the taxable values, because uCom, qCom and vUnCom from here
// become the defaults of uTrib, qTrib and vUnTrib.
const QList<TLinhaIni<TProd>>& LinhasProd2()
{
    using P = TProd;
    static const QList<TLinhaIni<P>> Linhas = {
        {"CNPJFab", S{"CNPJFab"}, &P::CNPJFab, {}},
        {"cBenef", S{"cBenef"}, &P::cBenef, {}},
        {"EXTIPI", S{"EXTIPI"}, &P::EXTIPI, {}},
        {"CFOP", S{"CFOP"}, &P::CFOP, {}},
        {"uCom", S{"Unidade", "uCom"}, &P::uCom, {}},
        {"qCom", S{"Quantidade", "qCom"}, &P::qCom, {}},
        {"vUnCom", S{"ValorUnitario", "vUnCom"}, &P::vUnCom, {}},
        {"vProd", S{"ValorTotal", "vProd"}, &P::vProd, {}},
    };
    return Linhas;
}

const QList<TLinhaIni<TProd>>& LinhasProd3()
{
    using P = TProd;
    static const QList<TLinhaIni<P>> Linhas = {
        {"vFrete", S{"vFrete"}, &P::vFrete, {}},
        {"vSeg", S{"vSeg"}, &P::vSeg, {}},
        {"vDesc", S{"ValorDesconto", "vDesc"}, &P::vDesc, {}},
        {"vOutro", S{"vOutro"}, &P::vOutro, {}},
    };
    return Linhas;
}

const QList<TLinhaIni<TProd>>& LinhasProd4()
{
    using P = TProd;
    static const QList<TLinhaIni<P>> Linhas = {
        {"xPed", S{"xPed"}, &P::xPed, {}},
        {"nItemPed", S{"nItemPed"}, &P::nItemPed, {}},
        {"nFCI", S{"nFCI"}, &P::nFCI, {}},
        {"nRECOPI", S{"nRECOPI"}, &P::nRECOPI, {}},
    };
    return Linhas;
}

// ---- Header ----------------------------------------------------------------

void LeIdentificacao(const TLeitorIni& R, TIde& Ide)
{
    // The section may go by its long or its short name, so it is resolved once and used for all
    // the entries below.
    const QString S_ = R.Nome(QStringLiteral("Identificacao"), QStringLiteral("ide"));
    Ide.cNF = R.Inteiro(S_, S{"Codigo", "cNF"}, 0);
    Ide.natOp = R.Texto(S_, S{"NaturezaOperacao", "natOp"});
    // For enumerated fields the default is given as the code text that the converter understands,
    // not as an enum value. A new default must therefore be a code the matching StrTo function
    // knows.
    Ide.indPag = R.Codigo(S_, S{"FormaPag", "indPag"}, "0", StrToIndpag);
    // Without a model entry the note is taken as model 65, the consumer invoice (NFC-e); an
    // ordinary NF-e has to state its model 55.
    Ide.modelo = R.Inteiro(S_, S{"Modelo", "mod"}, 65);
    Ide.serie = R.Inteiro(S_, S{"Serie"}, 1);
    Ide.nNF = R.Inteiro(S_, S{"Numero", "nNF"}, 0);
    Ide.dEmi = IniParaDataHora(R.Texto(S_, S{"Emissao", "dEmi", "dhEmi"}, "0"));
    Ide.dSaiEnt = IniParaDataHora(R.Texto(S_, S{"Saida", "dSaiEnt", "dhSaiEnt"}, "0"));
    Ide.tpNF = R.Codigo(S_, S{"Tipo", "tpNF"}, "1", StrTotpNF);
    Ide.idDest = R.Codigo(S_, S{"idDest"}, "1", StrToDestinoOperacao);
    Ide.tpImp = R.Codigo(S_, S{"tpImp"}, "1", StrToTpImp);
    Ide.finNFe = R.Codigo(S_, S{"Finalidade", "finNFe"}, "0", StrToFinNFe);
    Ide.indFinal = R.Codigo(S_, S{"indFinal"}, "0", StrToConsumidorFinal);
    Ide.indPres = R.Codigo(S_, S{"indPres"}, "0", StrToPresencaComprador);
    Ide.procEmi = R.Codigo(S_, S{"procEmi"}, "0", StrToprocEmi);
    Ide.verProc = R.Texto(S_, S{"verProc"}, QStringLiteral("ZIVoNFe"));
    Ide.dhCont = IniParaDataHora(R.Texto(S_, S{"dhCont"}, "0"));
    Ide.xJust = R.Texto(S_, S{"xJust"});
    Ide.hSaiEnt = IniParaDataHora(R.Texto(S_, S{"hSaiEnt"}, "0"));
}

// Reads the numbered sections from 1 upwards and appends one reference for each, until a section
// has neither a usable Tipo nor any of the entries that reveal one. Numbering must have no gaps:
// with sections 1 and 3 present, the loop returns at 2 and never looks at 3.
void LeReferencias(const TLeitorIni& R, TNFrefCollection& Refs)
{
    for (int n = 1;; ++n) {
        const QString Sec = QStringLiteral("NFref") + TresDigitos(n);
        QString Tipo = R.Texto(Sec, S{"Tipo"}, QStringLiteral("FIM"));
        // A missing Tipo is worked out from whichever identifying entry is filled. The order of
        // the tests matters: a producer's note carries both IE and CNPJ, so IE is tested first,
        // and a section with both becomes NFP while one with CNPJ alone becomes NF.
        if (Tipo.isEmpty() || Tipo == QLatin1String("FIM")) {
            if (!R.Texto(Sec, S{"refNFe"}).isEmpty())
                Tipo = QStringLiteral("NFE");
            else if (!R.Texto(Sec, S{"refCTe"}).isEmpty())
                Tipo = QStringLiteral("CTE");
            else if (!R.Texto(Sec, S{"nECF"}).isEmpty())
                Tipo = QStringLiteral("ECF");
            else if (!R.Texto(Sec, S{"IE"}).isEmpty())
                Tipo = QStringLiteral("NFP");
            else if (!R.Texto(Sec, S{"CNPJ"}).isEmpty())
                Tipo = QStringLiteral("NF");
            else
                return;
        }
        // EscreveCabecalho writes "NFe" and "CTe" in mixed case, so the comparisons below need the
        // upper-case form to recognise them.
        Tipo = Tipo.toUpper();
        TNFrefCollectionItem& Ref = Refs.New();
        if (Tipo == QLatin1String("NFE"))
            Ref.refNFe = R.Texto(Sec, S{"refNFe"});
        else if (Tipo == QLatin1String("NF")) {
            Ref.RefNF.cUF = R.Inteiro(Sec, S{"cUF"}, 0);
            Ref.RefNF.AAMM = R.Texto(Sec, S{"AAMM"});
            Ref.RefNF.CNPJ = R.Texto(Sec, S{"CNPJ"});
            Ref.RefNF.modelo = R.Inteiro(Sec, S{"Modelo", "mod"}, 0);
            Ref.RefNF.serie = R.Inteiro(Sec, S{"Serie"}, 0);
            Ref.RefNF.nNF = R.Inteiro(Sec, S{"nNF"}, 0);
        } else if (Tipo == QLatin1String("NFP")) {
            Ref.RefNFP.cUF = R.Inteiro(Sec, S{"cUF"}, 0);
            Ref.RefNFP.AAMM = R.Texto(Sec, S{"AAMM"});
            Ref.RefNFP.CNPJCPF = R.Texto(Sec, S{"CNPJ", "CPF", "CNPJCPF"});
            Ref.RefNFP.IE = R.Texto(Sec, S{"IE"});
            Ref.RefNFP.modelo = R.Texto(Sec, S{"Modelo", "mod"});
            Ref.RefNFP.serie = R.Inteiro(Sec, S{"Serie"}, 0);
            Ref.RefNFP.nNF = R.Inteiro(Sec, S{"nNF"}, 0);
        } else if (Tipo == QLatin1String("CTE"))
            Ref.refCTe = R.Texto(Sec, S{"refCTe"});
        else if (Tipo == QLatin1String("ECF")) {
            Ref.RefECF.modelo = R.Codigo(Sec, S{"ModECF", "mod"}, QString(), StrToECFModRef);
            Ref.RefECF.nECF = R.Texto(Sec, S{"nECF"});
            Ref.RefECF.nCOO = R.Texto(Sec, S{"nCOO"});
        }
    }
}

// A template because the pickup and delivery places are handled through the same member names
// without relying on a common type here. The document number decides whether the group exists:
// without it the function returns before touching Local, so not even the country defaults are set.
template <class G>
void LeLocal(const TLeitorIni& R, const QString& Sec, G& Local)
{
    const QString Doc = R.Texto(Sec, S{"CNPJ", "CPF", "CNPJCPF"});
    if (Doc.isEmpty())
        return;
    Local.CNPJCPF = Doc;
    Local.xNome = R.Texto(Sec, S{"xNome"});
    Local.xLgr = R.Texto(Sec, S{"xLgr"});
    Local.nro = R.Texto(Sec, S{"nro"});
    Local.xCpl = R.Texto(Sec, S{"xCpl"});
    Local.xBairro = R.Texto(Sec, S{"xBairro"});
    Local.cMun = R.Inteiro(Sec, S{"cMun"}, 0);
    Local.xMun = R.Texto(Sec, S{"xMun"});
    Local.UF = R.Texto(Sec, S{"UF"});
    Local.CEP = R.Inteiro(Sec, S{"CEP"}, 0);
    Local.cPais = R.Inteiro(Sec, S{"PaisCod", "cPais"}, 1058);
    Local.xPais = R.Texto(Sec, S{"Pais", "xPais"}, QStringLiteral("BRASIL"));
    Local.fone = R.Texto(Sec, S{"Fone"});
    Local.Email = R.Texto(Sec, S{"Email"});
    Local.IE = R.Texto(Sec, S{"IE"});
}

// Uses the same presence test as LeLocal, so a place without a document number produces no section
// at all.
template <class G>
void EscreveLocal(TEscritorIni& W, const QString& Sec, const G& Local)
{
    if (Local.CNPJCPF.isEmpty())
        return;
    W.Texto(Sec, "CNPJCPF", Local.CNPJCPF);
    W.Texto(Sec, "xLgr", Local.xLgr);
    W.Texto(Sec, "nro", Local.nro);
    W.Texto(Sec, "xCpl", Local.xCpl);
    W.Texto(Sec, "xBairro", Local.xBairro);
    W.Inteiro(Sec, "cMun", Local.cMun);
    W.Texto(Sec, "xMun", Local.xMun);
    W.Texto(Sec, "UF", Local.UF);
}

// Fills everything that precedes the items. The steps are ordered by dependency: the configuration
// supplies defaults for version, environment and emission form, and the issuer's address must be
// read before the state and city codes that fall back on it.
void LeCabecalho(const TLeitorIni& R, TNFe& Nota, const TConfiguracoesNFe& Conf)
{
    // The configured version is passed as the default text, so it takes the same text-to-number
    // path as a version found in the INI.
    Nota.infNFe.SetVersao(
        IniParaDecimal(R.Texto("infNFe", S{"versao"}, VersaoDFToStr(Conf.Geral().VersaoDF())), 0));
    LeIdentificacao(R, Nota.Ide);
    {
        const QString S_ = R.Nome(QStringLiteral("Identificacao"), QStringLiteral("ide"));
        // Environment and emission form are read here and not in LeIdentificacao because their
        // defaults come from Conf, which that function does not receive. An entry in the INI takes
        // precedence over the configuration.
        Nota.Ide.tpAmb = R.Codigo(S_, S{"tpAmb"}, QString::number(Conf.WebServices().AmbienteCodigo()), StrToTpAmb);
        Nota.Ide.tpEmis =
            R.Codigo(S_, S{"tpEmis"}, QString::number(Conf.Geral().FormaEmissaoCodigo()), StrToTpEmis);
    }
    LeReferencias(R, Nota.Ide.NFref);

    const QString E = R.Nome(QStringLiteral("Emitente"), QStringLiteral("emit"));
    TEmit& Emit = Nota.Emit;
    Emit.CNPJCPF = R.Texto(E, S{"CNPJ", "CNPJCPF"});
    Emit.xNome = R.Texto(E, S{"Razao", "xNome"});
    Emit.xFant = R.Texto(E, S{"Fantasia", "xFant"});
    Emit.IE = R.Texto(E, S{"IE"});
    Emit.IEST = R.Texto(E, S{"IEST"});
    Emit.IM = R.Texto(E, S{"IM"});
    Emit.CNAE = R.Texto(E, S{"CNAE"});
    Emit.CRT = R.Codigo(E, S{"CRT"}, "3", StrToCRT);
    R.Le<TEnderecoNFe>(E, Emit.EnderEmit, LinhasEndereco());
    // Needs EnderEmit already filled: when the issuer's section has no cUF, the code is derived
    // from the state abbreviation just read. Moving this above the address would derive it from
    // whatever UF the note held before.
    Nota.Ide.cUF = R.Inteiro(E, S{"cUF"}, UFparaCodigo(Emit.EnderEmit.UF));
    // The city where the tax is due defaults to the issuer's own city. For example, a section with
    // only cMun=3550308 gives 3550308 for both cMun and cMunFG.
    Nota.Ide.cMunFG = R.Inteiro(E, S{"CidadeCod", "cMunFG"}, Emit.EnderEmit.cMun);

    // Probing the CNPJ first keeps a note without this group from having its Avulsa fields
    // overwritten with the table's defaults.
    if (!R.Texto("Avulsa", S{"CNPJ"}).isEmpty())
        R.Le(QStringLiteral("Avulsa"), Nota.Avulsa, LinhasAvulsa());

    const QString D = R.Nome(QStringLiteral("Destinatario"), QStringLiteral("dest"));
    TDest& Dest = Nota.Dest;
    Dest.idEstrangeiro = R.Texto(D, S{"idEstrangeiro"});
    Dest.CNPJCPF = R.Texto(D, S{"CNPJ", "CNPJCPF", "CPF"});
    Dest.xNome = R.Texto(D, S{"NomeRazao", "xNome"});
    Dest.indIEDest = R.Codigo(D, S{"indIEDest"}, "1", StrToindIEDest);
    Dest.IE = R.Texto(D, S{"IE"});
    Dest.ISUF = R.Texto(D, S{"ISUF"});
    Dest.Email = R.Texto(D, S{"Email"});
    R.Le<TEnderecoNFe>(D, Dest.EnderDest, LinhasEndereco());

    LeLocal(R, QStringLiteral("Retirada"), Nota.Retirada);
    LeLocal(R, QStringLiteral("Entrega"), Nota.Entrega);

    for (int n = 1;; ++n) {
        QString Doc = R.Texto(QStringLiteral("autXML") + TresDigitos(n), S{"CNPJ", "CPF", "CNPJCPF"}, "FIM");
        // Keeping only digits serves two ends. A punctuated number such as 12.345/67 is stored as
        // 1234567, and the default "FIM" shrinks to an empty string, which is what ends the loop.
        // An entry with no digit in it ends the list in the same way.
        Doc.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (Doc.isEmpty())
            break;
        Nota.autXML.New().CNPJCPF = Doc;
    }
}

// Writes the header under fixed section names, the long ones where LeCabecalho accepts two.
// Optional groups are left out when their key field is empty, while the other fields are handed to
// W even if they are empty.
void EscreveCabecalho(TEscritorIni& W, const TNFe& Nota)
{
    W.Texto("infNFe", "ID", Nota.infNFe.ID);
    W.Texto("infNFe", "Versao", FloatToStr(Nota.infNFe.Versao()));

    const QString I = QStringLiteral("Identificacao");
    const TIde& Ide = Nota.Ide;
    W.Inteiro(I, "cUF", Ide.cUF);
    W.Inteiro(I, "Codigo", Ide.cNF);
    W.Texto(I, "natOp", Ide.natOp);
    W.Texto(I, "indPag", IndpagToStr(Ide.indPag));
    W.Inteiro(I, "Modelo", Ide.modelo);
    W.Inteiro(I, "Serie", Ide.serie);
    W.Inteiro(I, "nNF", Ide.nNF);
    W.DataHora(I, "dEmi", Ide.dEmi);
    W.DataHora(I, "dSaiEnt", Ide.dSaiEnt);
    W.Texto(I, "tpNF", tpNFToStr(Ide.tpNF));
    W.Texto(I, "idDest", DestinoOperacaoToStr(Ide.idDest));
    W.Inteiro(I, "cMunFG", Ide.cMunFG);
    W.Texto(I, "tpAmb", TpAmbToStr(Ide.tpAmb));
    W.Texto(I, "tpImp", TpImpToStr(Ide.tpImp));
    W.Texto(I, "tpemis", TpEmisToStr(Ide.tpEmis));
    W.Texto(I, "finNFe", FinNFeToStr(Ide.finNFe));
    W.Texto(I, "indFinal", ConsumidorFinalToStr(Ide.indFinal));
    W.Texto(I, "indPres", PresencaCompradorToStr(Ide.indPres));
    W.Texto(I, "procEmi", procEmiToStr(Ide.procEmi));
    W.Texto(I, "verProc", Ide.verProc);
    W.DataHora(I, "dhCont", Ide.dhCont, true);
    W.Texto(I, "xJust", Ide.xJust);

    // Each reference gets one Tipo, chosen by the first identifying field that holds more than
    // blanks, in the order NFe, NF, NFP, CTe, ECF. If an item had several filled, only the first
    // would be written.
    for (int i = 0; i < Ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem& Ref = Ide.NFref[i];
        const QString Sec = QStringLiteral("NFRef") + TresDigitos(i + 1);
        if (!Ref.refNFe.trimmed().isEmpty()) {
            W.Texto(Sec, "Tipo", "NFe");
            W.Texto(Sec, "refNFe", Ref.refNFe);
        } else if (!Ref.RefNF.CNPJ.trimmed().isEmpty()) {
            W.Texto(Sec, "Tipo", "NF");
            W.Inteiro(Sec, "cUF", Ref.RefNF.cUF);
            W.Texto(Sec, "AAMM", Ref.RefNF.AAMM);
            W.Texto(Sec, "CNPJ", Ref.RefNF.CNPJ);
            W.Inteiro(Sec, "Modelo", Ref.RefNF.modelo);
            W.Inteiro(Sec, "Serie", Ref.RefNF.serie);
            W.Inteiro(Sec, "nNF", Ref.RefNF.nNF);
        } else if (!Ref.RefNFP.CNPJCPF.trimmed().isEmpty()) {
            W.Texto(Sec, "Tipo", "NFP");
            W.Inteiro(Sec, "cUF", Ref.RefNFP.cUF);
            W.Texto(Sec, "AAMM", Ref.RefNFP.AAMM);
            W.Texto(Sec, "CNPJ", Ref.RefNFP.CNPJCPF);
            W.Texto(Sec, "IE", Ref.RefNFP.IE);
            W.Texto(Sec, "Modelo", Ref.RefNFP.modelo);
            W.Inteiro(Sec, "Serie", Ref.RefNFP.serie);
            W.Inteiro(Sec, "nNF", Ref.RefNFP.nNF);
        } else if (!Ref.refCTe.trimmed().isEmpty()) {
            W.Texto(Sec, "Tipo", "CTe");
            W.Texto(Sec, "refCTe", Ref.refCTe);
        } else if (!Ref.RefECF.nCOO.trimmed().isEmpty()) {
            W.Texto(Sec, "Tipo", "ECF");
            W.Texto(Sec, "modelo", ECFModRefToStr(Ref.RefECF.modelo));
            W.Texto(Sec, "nECF", Ref.RefECF.nECF);
            W.Texto(Sec, "nCOO", Ref.RefECF.nCOO);
        }
    }

    const QString E = QStringLiteral("Emitente");
    const TEmit& Emit = Nota.Emit;
    W.Texto(E, "CNPJCPF", Emit.CNPJCPF);
    W.Texto(E, "xNome", Emit.xNome);
    W.Texto(E, "xFant", Emit.xFant);
    W.Texto(E, "IE", Emit.IE);
    W.Texto(E, "IEST", Emit.IEST);
    W.Texto(E, "IM", Emit.IM);
    W.Texto(E, "CNAE", Emit.CNAE);
    W.Texto(E, "CRT", CRTToStr(Emit.CRT));
    W.Escreve<TEnderecoNFe>(E, Emit.EnderEmit, LinhasEndereco());

    // Mirrors the probe made on reading: without a CNPJ the group does not exist, so no section is
    // written for it.
    if (!Nota.Avulsa.CNPJ.isEmpty())
        W.Escreve(QStringLiteral("Avulsa"), Nota.Avulsa, LinhasAvulsa());

    const QString D = QStringLiteral("Destinatario");
    const TDest& Dest = Nota.Dest;
    if (!Dest.idEstrangeiro.isEmpty())
        W.Texto(D, "idEstrangeiro", Dest.idEstrangeiro);
    W.Texto(D, "CNPJCPF", Dest.CNPJCPF);
    W.Texto(D, "xNome", Dest.xNome);
    W.Texto(D, "indIEDest", indIEDestToStr(Dest.indIEDest));
    W.Texto(D, "IE", Dest.IE);
    W.Texto(D, "ISUF", Dest.ISUF);
    W.Texto(D, "IM", Dest.IM);
    W.Texto(D, "Email", Dest.Email);
    W.Escreve<TEnderecoNFe>(D, Dest.EnderDest, LinhasEndereco());

    EscreveLocal(W, QStringLiteral("Retirada"), Nota.Retirada);
    EscreveLocal(W, QStringLiteral("Entrega"), Nota.Entrega);
}

// ---- Items -----------------------------------------------------------------

void LeItens(const TLeitorIni& R, const TNFe& Nota, TDetCollection& Det)
{
    // The item list ends at the first number whose product code is absent, which yields the
    // default "FIM", or is literally "FIM". The test comes before Det.New(), so the end marker
    // never leaves an empty item behind.
    for (int n = 1;; ++n) {
        const QString Num = TresDigitos(n);
        const QString Sec = R.Nome(QStringLiteral("Produto") + Num, QStringLiteral("det") + Num);
        const QString Cod = R.Texto(Sec, S{"Codigo", "cProd"}, QStringLiteral("FIM"));
        if (Cod == QLatin1String("FIM"))
            break;
        TDetCollectionItem& Item = Det.New();
        TProd& Prod = Item.Prod;
        // The item number is the number of the section it came from; an nItem entry in the text is
        // not consulted.
        Prod.nItem = n;
        Item.infAdProd = R.Texto(Sec, S{"infAdProd"});
        R.Le(Sec, Prod, LinhasProd());
        Prod.indEscala = R.Codigo(Sec, S{"indEscala"}, QString(), StrToIndEscala);
        R.Le(Sec, Prod, LinhasProd2());
        const QString EanTrib = R.Texto(Sec, S{"cEANTrib"});
        // The taxable EAN is assigned only when given, so an absent entry leaves the member as it
        // was.
        if (!EanTrib.isEmpty())
            Prod.cEANTrib = EanTrib;
        // The taxable unit, quantity and price fall back on the commercial ones read by
        // LinhasProd2. An item with uCom=CX, qCom=10 and no taxable entries gets uTrib CX and
        // qTrib 10.
        Prod.uTrib = R.Texto(Sec, S{"uTrib"}, Prod.uCom);
        Prod.qTrib = R.Decimal(Sec, S{"qTrib"}, Prod.qCom.ToDouble());
        Prod.vUnTrib = IniParaDecimal(R.Texto(Sec, S{"vUnTrib"}), Prod.vUnCom);
        R.Le(Sec, Prod, LinhasProd3());
        Prod.IndTot = R.Codigo(Sec, S{"indTot"}, "1", StrToindTot);
        R.Le(Sec, Prod, LinhasProd4());
        Item.pDevol = R.Decimal(Sec, S{"pDevol"});
        Item.vIPIDevol = R.Decimal(Sec, S{"vIPIDevol"});
        Item.Imposto.vTotTrib = R.Decimal(Sec, S{"vTotTrib"});
        // Has to follow the reading of pDevol and vIPIDevol above: LeDetalhes may replace both
        // with the values of the separate impostoDevol section, and in the reverse order the
        // product section's result would win.
        LeDetalhes(R, Num, Nota, Item);
        LeImpostos(R, Num, Item);
    }
}

// Issues each product and then its details and taxes, all sharing one number suffix. The number
// comes from the position in Det, not from Prod.nItem, so the sections run from 1 without gaps, as
// LeItens requires, even if nItem does not.
void EscreveItens(TEscritorIni& W, const TNFe& Nota, const TDetCollection& Det)
{
    for (int i = 0; i < Det.Count(); ++i) {
        const TDetCollectionItem& Item = Det[i];
        const TProd& Prod = Item.Prod;
        const QString Sec = QStringLiteral("Produto") + TresDigitos(i + 1);
        W.Inteiro(Sec, "nItem", Prod.nItem);
        W.Texto(Sec, "infAdProd", Item.infAdProd);
        W.Escreve(Sec, Prod, LinhasProd());
        W.Texto(Sec, "indEscala", IndEscalaToStr(Prod.indEscala));
        W.Escreve(Sec, Prod, LinhasProd2());
        W.Texto(Sec, "cEANTrib", Prod.cEANTrib);
        W.Texto(Sec, "uTrib", Prod.uTrib);
        W.Decimal(Sec, "qTrib", Prod.qTrib);
        W.Texto(Sec, "vUnTrib", FloatToStr(Prod.vUnTrib));
        W.Escreve(Sec, Prod, LinhasProd3());
        W.Texto(Sec, "IndTot", indTotToStr(Prod.IndTot));
        W.Escreve(Sec, Prod, LinhasProd4());
        W.Decimal(Sec, "pDevol", Item.pDevol);
        W.Decimal(Sec, "vIPIDevol", Item.vIPIDevol);
        W.Decimal(Sec, "vTotTrib", Item.Imposto.vTotTrib);
        EscreveDetalhes(W, TresDigitos(i + 1), Nota, Item);
        EscreveImpostos(W, TresDigitos(i + 1), Item);
    }
}

// The text of the argument: an existing file's lines, or the text with its
// "\x" + two hex digits escapes replaced.
QString TextoIni(const QString& Argumento)
{
    // The text is taken in the program's single-byte code page: other characters are lost.
    const QString Texto1252 = DecodificaPagina(CodificaPagina(Argumento, 1252), 1252);
    // A line break or an empty argument rules out a file name, which avoids asking the file system
    // about a whole INI text. A file's content is returned as it stands; escapes are replaced only
    // in text passed directly.
    if (!Texto1252.contains(QLatin1Char('\n')) && !Texto1252.isEmpty() && QFileInfo(Texto1252).isFile())
        return TIniFile(Texto1252).Texto();
    // The doubled backslashes leave a pattern that matches a literal backslash, an x and two hex
    // digits. A backslash followed by anything else stays in the text unchanged.
    static const QRegularExpression Escape(QStringLiteral("\\\\x([0-9A-Fa-f]{2})"));
    QString Texto;
    qsizetype Pos = 0;
    auto It = Escape.globalMatch(Texto1252);
    while (It.hasNext()) {
        const auto M = It.next();
        Texto += Texto1252.mid(Pos, M.capturedStart() - Pos);
        // The two digits form one byte, which is then decoded in code page 1252: \x41 is 65 and
        // gives A, \xE7 is 231 and gives ç, and \x0A gives a line break, so a one-line argument
        // can carry a whole INI. Replaced text is not scanned again, so \x5Cx41 ends as the
        // characters \x41 and not as A.
        Texto += DecodificaPagina(QByteArray(1, static_cast<char>(M.captured(1).toInt(nullptr, 16))), 1252);
        Pos = M.capturedEnd();
    }
    // Copies what follows the last escape, or the entire text when there was none, since Pos is
    // then still 0.
    Texto += Texto1252.mid(Pos);
    return Texto;
}

}  // namespace

// Fields are stored in Nota as they are read, so an exception halfway leaves it partly filled; a
// caller that needs all or nothing must discard the object, as LoadFromIni does. The header goes
// first so that the note passed along with the items already has its version and identification.
void LerNFeIni(TNFe& Nota, const QString& Texto, const TConfiguracoesNFe& Conf)
{
    const TIniFile Ini = TIniFile::DoTexto(TextoIni(Texto));
    const TLeitorIni R(Ini);
    LeCabecalho(R, Nota, Conf);
    LeItens(R, Nota, Nota.Det);
    LeFinais(R, Nota);
}

// The key is checked before the writer is created, so an invalid one raises without any text being
// built. The three stages follow the order used for reading.
QString GerarNFeIniTexto(const TNFe& Nota)
{
    if (!ValidarChave(Nota.infNFe.ID))
        throw EZIVoNFeException(QStringLiteral("NFe Inconsistente para gerar INI. Chave Inválida."));
    TEscritorIni W;
    EscreveCabecalho(W, Nota);
    EscreveItens(W, Nota, Nota.Det);
    EscreveFinais(W, Nota);
    return W.Resultado();
}

// Regenerates the XML after loading so that it reflects the new fields. The result is true
// whenever the method returns; failures reach the caller as exceptions, not as false.
bool NotaFiscal::LerArqIni(const QString& AIniString)
{
    LerNFeIni(NFe(), AIniString, Configuracoes());
    GerarXML();
    return true;
}

QString NotaFiscal::GerarNFeIni() { return GerarNFeIniTexto(NFe()); }

// The note is added first and loaded in place, so a failure has to take it out again. The handler
// removes the last item only if it is still the one added here, then rethrows the same exception;
// the reference Nota must not be used after the removal.
bool TNotasFiscais::LoadFromIni(const QString& AIniString)
{
    NotaFiscal& Nota = Add();
    try {
        return Nota.LerArqIni(AIniString);
    } catch (...) {
        // The list stays as it was before the call.
        if (!FItens.empty() && FItens.back().get() == &Nota)
            FItens.pop_back();
        throw;
    }
}

// Covers the first note of the list only, so the list must hold at least one.
QString TNotasFiscais::GerarIni() { return Items(0).GerarNFeIni(); }
