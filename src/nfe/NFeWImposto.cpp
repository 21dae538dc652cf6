// The item's taxes: the imposto frame (goods or service item) with IPI, II,
// PIS, PIS-ST, COFINS, COFINS-ST, ISSQN and ICMSUFDest, and impostoDevol.
#include "NFeW.h"
#include "NFeWInterno.h"

#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Textos.h"

using namespace NFeWInterno;

namespace {
// Compares exactly, without tolerance or regard to sign: a negative amount makes the result false,
// and so does the smallest non-zero one. An empty list gives true.
bool Zero(std::initializer_list<Currency> Valores)
{
    for (Currency v : Valores)
        if (v != Currency())
            return false;
    return true;
}

// The tags, ids and texts of PIS (Q, R) or COFINS (S, T), whose groups have
// the same shape.
struct TDefContribuicao {
    // Also the stem of the element names: "PIS" yields PISAliq, pPIS, vPIS and PISST. A change
    // here changes the tags written.
    const char* Nome;  // "PIS", "COFINS"
    const char* IdGrupo;  // Q01, S01
    // The ids of the four variants; Grupo picks one of them by the position of the CST.
    const char* IdAliq;
    const char* IdQtde;
    const char* IdNT;
    const char* IdOutr;
    const char* IdCST;
    const char* IdVBC;
    const char* IdPerc;
    const char* IdValor;
    const char* IdQBCProd;
    const char* IdVAliqProd;
    // These texts serve the normal and the substitution groups alike; only the ids differ between
    // the two.
    const char* DscCST;
    const char* DscVBC;
    const char* DscPerc;
    const char* DscValor;
    const char* DscQBCProd;
    const char* DscVAliqProd;
    const char* DscOutr;
    // The substitution group (R01, T01) and its fields.
    const char* IdST;
    const char* IdSTVBC;
    const char* IdSTPerc;
    const char* IdSTQBCProd;
    const char* IdSTVAliqProd;
    const char* IdSTValor;
    const char* DscST;
};

// Designated initialisers must follow the order of the struct's declaration, so a new member has
// to be added at the same place in both tables.
const TDefContribuicao DefPIS{.Nome = "PIS",
                              .IdGrupo = "Q01",
                              .IdAliq = "Q02",
                              .IdQtde = "Q03",
                              .IdNT = "Q04",
                              .IdOutr = "Q05",
                              .IdCST = "Q06",
                              .IdVBC = "Q07",
                              .IdPerc = "Q08",
                              .IdValor = "Q09",
                              .IdQBCProd = "Q10",
                              .IdVAliqProd = "Q11",
                              .DscCST = "Código de Situação Tributária do PIS",
                              .DscVBC = "Valor da Base de Cálculo do PIS",
                              .DscPerc = "Alíquota do PIS (em percentual)",
                              .DscValor = "Valor do PIS",
                              .DscQBCProd = "Quantidade Vendida",
                              .DscVAliqProd = "Alíquota do PIS (em reais)",
                              .DscOutr = "Grupo PIS outras operações",
                              .IdST = "R01",
                              .IdSTVBC = "R02",
                              .IdSTPerc = "R03",
                              .IdSTQBCProd = "R04",
                              .IdSTVAliqProd = "R05",
                              .IdSTValor = "R06",
                              .DscST = "Grupo PIS Substituição Tributária"};

// The ids are not simply the PIS ones with another letter: the value is S11, after quantity and
// unit rate (S09, S10), whereas in PIS it is Q09, before them (Q10, Q11). Each id is therefore
// listed.
const TDefContribuicao DefCOFINS{.Nome = "COFINS",
                                 .IdGrupo = "S01",
                                 .IdAliq = "S02",
                                 .IdQtde = "S03",
                                 .IdNT = "S04",
                                 .IdOutr = "S05",
                                 .IdCST = "S06",
                                 .IdVBC = "S07",
                                 .IdPerc = "S08",
                                 .IdValor = "S11",
                                 .IdQBCProd = "S09",
                                 .IdVAliqProd = "S10",
                                 .DscCST = "Código de Situação Tributária da COFINS",
                                 .DscVBC = "Valor da Base de Cálculo da COFINS",
                                 .DscPerc = "Alíquota da COFINS (em percentual)",
                                 .DscValor = "Valor da COFINS",
                                 .DscQBCProd = "Quantidade Vendida",
                                 .DscVAliqProd = "Alíquota da COFINS (em reais)",
                                 .DscOutr = "Grupo COFINS outras operações",
                                 .IdST = "T01",
                                 .IdSTVBC = "T02",
                                 .IdSTPerc = "T03",
                                 .IdSTQBCProd = "T04",
                                 .IdSTVAliqProd = "T05",
                                 .IdSTValor = "T06",
                                 .DscST = "Grupo de COFINS Substituição Tributária"};

// The values of one contribution; Posicao is the CST's place in the 33 codes
// shared by PIS and COFINS (0 "01" ... 8 "09", 9 "49" ... 32 "99").
struct TContribuicao {
    // Grupo chooses the variant from this number, not from the CST text, so both must describe the
    // same code.
    int Posicao;
    QString CST;
    // The callers fill these by position, and all five have the same type, so a swapped pair would
    // compile and put amounts under the wrong tags.
    Currency vBC, Perc, Valor, qBCProd, vAliqProd;
};

// The alert of a group given both the rate pair and the unit pair.
QString AlertaFormas(const TDefContribuicao& d)
{
    // %1 becomes the name of the contribution, so the PIS text speaks of <pPIS> and the COFINS
    // text of <pCOFINS>.
    return QStringLiteral("As TAG <vBC> e <p%1> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                          "<vAliqProd>")
        .arg(QString::fromLatin1(d.Nome));
}
}  // namespace

// Fixes the format of money amounts in one place: two decimals and up to 15 characters.
// Ocorrencias is 1 for a mandatory field and 0 for an optional one.
void TNFeW::wCampoValor(const QString& ID, const QString& TAG, int Ocorrencias, Currency Valor,
                        const QString& Descricao)
{
    Gerador.wCampo(tcDe2, ID, TAG, 1, 15, Ocorrencias, Valor, Descricao);
}

void TNFeW::wCampoAliquota(const QString& ID, const QString& TAG, int Ocorrencias, Currency Valor,
                           const QString& Descricao)
{
    Gerador.wCampo(FUsar_tcDe4 ? tcDe4 : tcDe2, ID, TAG, 1, FUsar_tcDe4 ? 7 : 5, Ocorrencias, Valor, Descricao);
}

// Writes the whole imposto group of item i. The methods called decide for themselves whether their
// group appears, except ICMSUFDest, whose condition is tested here.
void TNFeW::GerarDetImposto(int i)
{
    const TImposto& Imposto = NFe.Det[i].Imposto;
    const TISSQN& ISSQN = Imposto.ISSQN;
    // A filled tax status marks a service in any version. Above 3.00 a service list code is
    // enough, as the status is no longer among the fields written for ISSQN.
    const bool Servico =
        ISSQN.cSitTrib != ISSQNcSitTribVazio || (NFe.infNFe.Versao() > 3.00 && !ISSQN.cListServ.isEmpty());

    Gerador.wGrupo("imposto", "M01");
    wCampoValor("M02", "vTotTrib", 0, Imposto.vTotTrib, "Valor Aproximado Total de Tributos");
    // ISSQN and ICMS exclude each other: a service item gets no ICMS or II, and its IPI only from
    // 3.00. The PIS and COFINS groups after this choice are common to both kinds.
    if (Servico) {
        if (VersaoMinima(3.00))
            GerarDetImpostoIPI(i);
        GerarDetImpostoISSQN(i);
    } else {
        GerarDetImpostoICMS(i);
        GerarDetImpostoIPI(i);
        GerarDetImpostoII(i);
    }
    GerarDetImpostoPIS(i);
    GerarDetImpostoPISST(i);
    GerarDetImpostoCOFINS(i);
    GerarDetImpostoCOFINSST(i);
    // The sharing percentage alone decides: with pICMSInterPart at zero the group is left out even
    // if its bases or values are filled.
    if (AcimaDeZero(Imposto.ICMSUFDest.pICMSInterPart))
        GerarDetImpostoICMSUFDest(i);
    Gerador.wGrupo("/imposto");
}

void TNFeW::GerarDetImpostoIPI(int i)
{
    // IPI belongs to model 55 only; for other models even filled values are skipped.
    if (NFe.Ide.modelo != 55)
        return;
    // The reference is not const because an empty cEnq is filled in below, which changes the note
    // itself.
    TIPI& IPI = NFe.Det[i].Imposto.IPI;
    const bool Tributado = IPI.CST == ipi00 || IPI.CST == ipi49 || IPI.CST == ipi50 || IPI.CST == ipi99;
    // Codes outside the four taxed ones are written only if the option asks for them.
    if (!Tributado && !Opcoes.GerarTagIPIparaNaoTributado)
        return;
    // Code 00 with no cEnq and five zero amounts is taken as an IPI nobody filled in. A cEnq or a
    // single non-zero amount is enough to have the group written.
    if (IPI.cEnq.isEmpty() && IPI.CST == ipi00 && Zero({IPI.vBC, IPI.qUnid, IPI.vUnid, IPI.pIPI, IPI.vIPI}))
        return;

    Gerador.wGrupo("IPI", "O01");
    if (!VersaoMinima(4.00))
        Gerador.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, IPI.clEnq,
                       "Classe de enquadramento do IPI para Cigarros e Bebidas");
    Gerador.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, IPI.CNPJProd,
                   "CNPJ do produtor da mercadoria, quando diferente do emitente");
    Gerador.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, IPI.cSelo, "Código do selo de controle IPI");
    Gerador.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, IPI.qSelo, "Quantidade de selo de controle");
    // The field is mandatory with exactly three characters, so an empty one gets a default. It is
    // stored in the note, so whatever reads cEnq after this sees 999 as well.
    if (IPI.cEnq.isEmpty())
        IPI.cEnq = QStringLiteral("999");
    Gerador.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, IPI.cEnq, "Código de Enquadramento Legal do IPI");

    const QString DSC_CST = QStringLiteral("Código da Situação Tributária do IPI");
    if (Tributado) {
        Gerador.wGrupo("IPITrib", "O07");
        // The sum makes either value enough to choose the unit form: with qUnid 10 and vUnid 0,
        // both are written and vBC and pIPI are not.
        const bool PorUnidade = AcimaDeZero(IPI.vUnid + IPI.qUnid);
        // The alert does not end the group. With pIPI 5 and qUnid 10 it is raised, and then the
        // unit form wins and the rate pair is left out.
        if (AcimaDeZero(IPI.pIPI + IPI.vBC) && PorUnidade)
            Gerador.wAlerta("O07", "IPITrib", "IPI Tributável",
                            "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        Gerador.wCampo(tcStr, "O09", "CST", 2, 2, 1, CSTIPIToStr(IPI.CST), DSC_CST);
        if (PorUnidade) {
            Gerador.wCampo(tcDe4, "O11", "qUnid", 1, 16, 1, IPI.qUnid,
                           "Quantidade total na unidade padrão para tributação");
            Gerador.wCampo(tcDe4, "O12", "vUnid", 1, 15, 1, IPI.vUnid, "Valor por Unidade Tributável");
        } else {
            wCampoValor("O10", "vBC", 1, IPI.vBC, "Valor da BC do IPI");
            wCampoAliquota("O13", "pIPI", 1, IPI.pIPI, "Alíquota do IPI");
        }
        wCampoValor("O14", "vIPI", 1, IPI.vIPI, "Valor do IPI");
        Gerador.wGrupo("/IPITrib");
    } else {
        // A code that is not taxed has no amounts, so the CST is the only field of this variant.
        Gerador.wGrupo("IPINT", "O08");
        Gerador.wCampo(tcStr, "O09", "CST", 2, 2, 1, CSTIPIToStr(IPI.CST), DSC_CST);
        Gerador.wGrupo("/IPINT");
    }
    Gerador.wGrupo("/IPI");
}

void TNFeW::GerarDetImpostoII(int i)
{
    const TDetCollectionItem& Det = NFe.Det[i];
    const TII& II = Det.Imposto.II;
    // One amount above zero is enough. A CFOP beginning with 3, such as 3102, brings the group in
    // even when all four amounts are zero, and they are then written as mandatory fields.
    if (!(AcimaDeZero(II.vBc) || AcimaDeZero(II.vDespAdu) || AcimaDeZero(II.vII) || AcimaDeZero(II.vIOF) ||
          Trim(Det.Prod.CFOP).startsWith(u'3')))
        return;
    Gerador.wGrupo("II", "P01");
    wCampoValor("P02", "vBC", 1, II.vBc, "Valor BC do Imposto de Importação");
    wCampoValor("P03", "vDespAdu", 1, II.vDespAdu, "Valor despesas aduaneiras");
    wCampoValor("P04", "vII", 1, II.vII, "Valor Imposto de Importação");
    wCampoValor("P04", "vIOF", 1, II.vIOF, "Valor Imposto sobre Operações Financeiras");
    Gerador.wGrupo("/II");
}

// The groups of PIS and COFINS, alike but for their tags, ids and texts.
class TNFeW::TEscritorContribuicoes {
public:
    // Only references are kept, so the writer and the definition must outlive the object. The
    // callers use it as a temporary within one statement, and the definitions are constants of
    // this file.
    TEscritorContribuicoes(TNFeW& Escritor, const TDefContribuicao& Def) : W(Escritor), G(Escritor.Gerador), d(Def) {}

    // PIS or COFINS with the variant of the CST.
    void Grupo(const TContribuicao& c)
    {
        enum { vAliq, vQtde, vNT, vOutr };
        // Positions 0 and 1 (01, 02) use the rate form, 2 (03) the unit form, 3 to 8 (04 to 09)
        // are not taxed, and 9 onwards (49 to 99) are the other operations.
        const int Variante = c.Posicao <= 1 ? vAliq : c.Posicao == 2 ? vQtde : c.Posicao <= 8 ? vNT : vOutr;
        // The NFC-e leaves out an untouched group unless its code is a not-taxed one, 49 or 99.
        if (W.NFe.Ide.modelo != 55 && Variante != vNT && c.Posicao != 9 && c.Posicao != 32 &&
            Zero({c.vBC, c.Perc, c.Valor, c.qBCProd, c.vAliqProd}))
            return;

        // Both arrays are indexed by the variant, so their order must match the enum above.
        // Position 2 of PIS, for instance, gives the tag PISQtde with id Q03.
        const char* const Sufixos[] = {"Aliq", "Qtde", "NT", "Outr"};
        const char* const Ids[] = {d.IdAliq, d.IdQtde, d.IdNT, d.IdOutr};
        const QString Nome = QString::fromLatin1(d.Nome);
        const QString Tag = Nome + QString::fromLatin1(Sufixos[Variante]);
        // The quantity variant keeps the unit form even with zero amounts; only the last variant
        // lets the amounts choose, and either one of the unit pair is enough.
        const bool PorQuantidade = Variante == vQtde || (Variante == vOutr && AcimaDeZero(c.vAliqProd + c.qBCProd));
        G.wGrupo(Nome, d.IdGrupo);
        G.wGrupo(Tag, Ids[Variante]);
        // Only this variant accepts both forms, so only here can they clash. After the alert the
        // unit pair is written and the rate pair dropped.
        if (Variante == vOutr && AcimaDeZero(c.Perc + c.vBC) && PorQuantidade)
            G.wAlerta(d.IdOutr, Tag, d.DscOutr, AlertaFormas(d));
        G.wCampo(tcStr, d.IdCST, "CST", 2, 2, 1, c.CST, d.DscCST);
        // A not-taxed group ends after its CST; base, rate and value are not written even if they
        // are filled.
        if (Variante != vNT) {
            if (PorQuantidade)
                Quantidade(c, d.IdQBCProd, d.IdVAliqProd);
            else
                Aliquota(c, d.IdVBC, d.IdPerc);
            Valor(c, d.IdValor);
        }
        G.wGrupo(u'/' + Tag);
        G.wGrupo(u'/' + Nome);
    }

    // PIS-ST or COFINS-ST: one group for the rate form and one for the unit
    // form, both when both pairs are filled (after the alert).
    void GrupoST(const TContribuicao& c)
    {
        if (!(AcimaDeZero(c.vBC) || AcimaDeZero(c.Perc) || AcimaDeZero(c.qBCProd) || AcimaDeZero(c.vAliqProd) ||
              AcimaDeZero(c.Valor)))
            return;
        const QString Tag = QString::fromLatin1(d.Nome) + QStringLiteral("ST");
        // Each sum tells whether its pair is in use. With Perc 2 and qBCProd 0 only the rate group
        // appears; with qBCProd 3 as well, the alert comes first and then two groups of the same
        // tag, each repeating Valor.
        const bool PorAliquota = AcimaDeZero(c.Perc + c.vBC);
        const bool PorQuantidade = AcimaDeZero(c.vAliqProd + c.qBCProd);
        if (PorAliquota && PorQuantidade)
            G.wAlerta(d.IdST, Tag, d.DscST, AlertaFormas(d));
        if (PorAliquota) {
            G.wGrupo(Tag, d.IdST);
            Aliquota(c, d.IdSTVBC, d.IdSTPerc);
            Valor(c, d.IdSTValor);
            G.wGrupo(u'/' + Tag);
        }
        if (PorQuantidade) {
            G.wGrupo(Tag, d.IdST);
            Quantidade(c, d.IdSTQBCProd, d.IdSTVAliqProd);
            Valor(c, d.IdSTValor);
            G.wGrupo(u'/' + Tag);
        }
    }

private:
    // Goes through the writer's helpers so that the rate follows FUsar_tcDe4 like the others. The
    // ids are parameters because the normal and substitution groups share this code.
    void Aliquota(const TContribuicao& c, const char* IdVBC, const char* IdPerc)
    {
        W.wCampoValor(IdVBC, "vBC", 1, c.vBC, d.DscVBC);
        W.wCampoAliquota(IdPerc, u'p' + QString::fromLatin1(d.Nome), 1, c.Perc, d.DscPerc);
    }
    // Quantity and unit rate use tcDe4 whatever FUsar_tcDe4 says.
    void Quantidade(const TContribuicao& c, const char* IdQBCProd, const char* IdVAliqProd)
    {
        G.wCampo(tcDe4, IdQBCProd, "qBCProd", 1, 16, 1, c.qBCProd, d.DscQBCProd);
        G.wCampo(tcDe4, IdVAliqProd, "vAliqProd", 1, 15, 1, c.vAliqProd, d.DscVAliqProd);
    }
    void Valor(const TContribuicao& c, const char* IdValor)
    {
        W.wCampoValor(IdValor, u'v' + QString::fromLatin1(d.Nome), 1, c.Valor, d.DscValor);
    }

    TNFeW& W;
    TGerador& G;
    const TDefContribuicao& d;
};

// The cast hands the enum's ordinal to Grupo as the position, so the enum must keep the order of
// the 33 codes; a value inserted in the middle would move later codes into another variant.
void TNFeW::GerarDetImpostoPIS(int i)
{
    const TPIS& p = NFe.Det[i].Imposto.PIS;
    TEscritorContribuicoes(*this, DefPIS).Grupo(
        {int(p.CST), CSTPISToStr(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarDetImpostoPISST(int i)
{
    const TPISST& p = NFe.Det[i].Imposto.PISST;
    // GrupoST reads neither position nor CST, so 0 and an empty text only fill their places in the
    // aggregate.
    TEscritorContribuicoes(*this, DefPIS).GrupoST({0, QString(), p.vBc, p.pPis, p.vPIS, p.qBCProd, p.vAliqProd});
}

// Works like the PIS method but casts an enum of its own, which has to keep the same order of
// codes.
void TNFeW::GerarDetImpostoCOFINS(int i)
{
    const TCOFINS& c = NFe.Det[i].Imposto.COFINS;
    TEscritorContribuicoes(*this, DefCOFINS).Grupo(
        {int(c.CST), CSTCOFINSToStr(c.CST), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

// The substitution group has no CST here either; the amounts alone decide whether and in which
// form it is written.
void TNFeW::GerarDetImpostoCOFINSST(int i)
{
    const TCOFINSST& c = NFe.Det[i].Imposto.COFINSST;
    TEscritorContribuicoes(*this, DefCOFINS).GrupoST(
        {0, QString(), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

void TNFeW::GerarDetImpostoISSQN(int i)
{
    const TISSQN& ISSQN = NFe.Det[i].Imposto.ISSQN;
    // Without a positive base, rate or value, a municipality or a service code, there is nothing
    // to declare and the group is left out; the surrounding imposto group is still written.
    if (!(AcimaDeZero(ISSQN.vBC) || AcimaDeZero(ISSQN.vAliq) || AcimaDeZero(ISSQN.vISSQN) || ISSQN.cMunFG >= 1 ||
          !ISSQN.cListServ.isEmpty()))
        return;
    const bool Desde310 = VersaoMinima(3.10);

    Gerador.wGrupo("ISSQN", "U01");
    wCampoValor("U02", "vBC", 1, ISSQN.vBC, "Valor da Base de Cálculo do ISSQN");
    wCampoAliquota("U03", "vAliq", 1, ISSQN.vAliq, "Alíquota do ISSQN");
    wCampoValor("U04", "vISSQN", 1, ISSQN.vISSQN, "Valor do ISSQN");
    const QString DSC_CMUNFG = QStringLiteral("Código do Município de Ocorrência do Fato Gerador do ISSQN");
    Gerador.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, ISSQN.cMunFG, DSC_CMUNFG);
    if (!ValidarMunicipio(ISSQN.cMunFG))
        Gerador.wAlerta("U05", "cMunFG", DSC_CMUNFG, ERR_MSG_INVALIDO);

    // From 3.10 the item is "nn.nn" and its code the four digits around the point.
    const QString DSC_CLISTSERV = QStringLiteral("Lista Prestação de Serviços");
    const QString& Item = ISSQN.cListServ;
    // The length follows the form of the item: exactly 5 with the point from 3.10, 3 or 4 before.
    Gerador.wCampo(tcStr, "U06", "cListServ", Desde310 ? 5 : 3, Desde310 ? 5 : 4, 1, Item, DSC_CLISTSERV);
    // From 3.10 "14.01" gives "14" + "01", checked as 1401, and "01.05" gives "0105", checked as
    // 105. Before that the item is taken as it stands.
    const QString Codigo = Desde310 ? Item.mid(0, 2) + Item.mid(3, 2) : Item;
    // The check needs the option to be on and an item to be present. Text that is not a number
    // becomes 0 and is looked up as such.
    if (Opcoes.ValidarListaServicos && !Item.isEmpty() && !ValidarCListServ(StrToIntDef(Codigo, 0)))
        Gerador.wAlerta("U06", "cListServ", DSC_CLISTSERV, ERR_MSG_INVALIDO);

    // The tax status exists only from 2.00 up to, but not including, 3.00. Its id U07 serves
    // vDeducao from 3.10, and the two ranges never meet.
    if (VersaoMinima(2.00) && !VersaoMinima(3.00))
        Gerador.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(ISSQN.cSitTrib),
                       "Código de Tributação do ISSQN");
    // Of these fields only indISS and indIncentivo are mandatory; the amounts, codes and process
    // number are passed with 0 occurrences as optional.
    if (Desde310) {
        wCampoValor("U07", "vDeducao", 0, ISSQN.vDeducao, "Valor dedução para redução da Base de Cálculo");
        wCampoValor("U08", "vOutro", 0, ISSQN.vOutro, "Valor outras retenções");
        wCampoValor("U09", "vDescIncond", 0, ISSQN.vDescIncond, "Valor desconto incondicionado");
        wCampoValor("U10", "vDescCond", 0, ISSQN.vDescCond, "Valor desconto condicionado");
        wCampoValor("U12", "vISSRet", 0, ISSQN.vISSRet, "Valor retenção ISS");
        Gerador.wCampo(tcStr, "U13", "indISS", 1, 1, 1, indISSToStr(ISSQN.indISS), "Indicador da exigibilidade do ISS");
        Gerador.wCampo(tcStr, "U14", "cServico", 1, 20, 0, ISSQN.cServico,
                       "Código do serviço prestado dentro do município");
        Gerador.wCampo(tcInt, "U15", "cMun", 1, 7, 0, ISSQN.cMun, "Código do Município de incidência do imposto");
        Gerador.wCampo(tcInt, "U16", "cPais", 1, 4, 0, ISSQN.cPais, "Código do País onde o serviço foi prestado");
        Gerador.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, ISSQN.nProcesso,
                       "Número do processo judicial ou administrativo de suspensão da exigibilidade");
        Gerador.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, indIncentivoToStr(ISSQN.indIncentivo),
                       "Indicador de incentivo Fiscal");
    }
    Gerador.wGrupo("/ISSQN");
}

// Has no test of its own; GerarDetImposto calls it only for a positive sharing percentage. All its
// fields are mandatory, so zero amounts are passed on too.
void TNFeW::GerarDetImpostoICMSUFDest(int i)
{
    const TICMSUFDest& u = NFe.Det[i].Imposto.ICMSUFDest;
    Gerador.wGrupo("ICMSUFDest", "NA01");
    wCampoValor("NA03", "vBCUFDest", 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
    // The separate base for the FCP belongs to the layout from 4.00 on.
    if (VersaoMinima(4.00))
        wCampoValor("NA04", "vBCFCPUFDest", 1, u.vBCFCPUFDest, "Valor da BC do FCP na UF do destinatário");
    wCampoAliquota("NA05", "pFCPUFDest", 1, u.pFCPUFDest,
                   "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP) na UF de destino");
    wCampoAliquota("NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
    // Written directly instead of through wCampoAliquota, so this rate keeps two decimals even
    // when FUsar_tcDe4 gives the neighbouring ones four.
    Gerador.wCampo(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
    wCampoAliquota("NA11", "pICMSInterPart", 1, u.pICMSInterPart, "Percentual provisório de partilha entre os Estados");
    wCampoValor("NA13", "vFCPUFDest", 1, u.vFCPUFDest,
                "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) da UF de destino");
    wCampoValor("NA15", "vICMSUFDest", 1, u.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
    wCampoValor("NA17", "vICMSUFRemet", 1, u.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
    Gerador.wGrupo("/ICMSUFDest");
}

// A group apart from imposto, which GerarDetImposto does not write. There is no condition here, so
// the caller decides whether the item has a return.
void TNFeW::GerarDetImpostoDevol(int i)
{
    const TDetCollectionItem& Det = NFe.Det[i];
    Gerador.wGrupo("impostoDevol", "U50");
    Gerador.wCampo(tcDe2, "U51", "pDevol", 1, 5, 1, Det.pDevol, "Percentual da mercadoria devolvida");
    // Shares its tag with the IPI group of imposto but has another id and parent, and holds only
    // the returned amount.
    Gerador.wGrupo("IPI", "U60");
    wCampoValor("U61", "vIPIDevol", 1, Det.vIPIDevol, "Valor do IPI devolvido");
    Gerador.wGrupo("/IPI");
    Gerador.wGrupo("/impostoDevol");
}
