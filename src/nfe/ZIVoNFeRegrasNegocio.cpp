/*
 * Runs the rejection rules over one NFe and returns the messages of those that fail as a single
 * text, empty when none does. The rules sit in constant tables of small functions, and Avaliar
 * walks a table and appends messages, while ErrosRegrasNegocio chooses the tables by model and
 * fixes their order. A shared TContexto carries the document, the settings and the running sums
 * from step to step. The order matters: Somar adds up an item right after its own rules have run,
 * and the rules on totals and payments read sums that are complete only after the loops that fill
 * them.
 */
#include "ZIVoNFeRegrasNegocio.h"

#include "FormatoNFe.h"
#include "NFe.h"
#include "Relogio.h"
#include "Textos.h"

#include <QDate>
#include <QStringList>

namespace {

// Day zero of the counts made by Dias and DiaDe. An unset date also gives 0, so the rules treat 0
// as "not informed" and this day itself cannot be told from a missing one.
const QDate DiaZero(1899, 12, 30);
// The product code that the fuel rules 856, 854, 461 and 855 compare with cProdANP; the first two
// and the last demand something of this product, while 461 forbids the percentages on others.
const int CodigoGLP = 210203001;

// A date-time as a day count from 30/12/1899 with the time as its fraction;
// the unset date-time is 0.
double Dias(const QDateTime& DataHora)
{
    // An unset value must give 0 and not an arbitrary count, because rules such as 505, 506, 556
    // and 705 test for 0 to learn whether the field was filled.
    if (!DataHora.isValid())
        return 0;
    // The milliseconds since midnight are divided by those of one day, 86400000. For example,
    // 01/01/2000 at 06:00 gives 36526 + 0.25 = 36526.25, so subtracting two results gives an
    // interval in days.
    return double(DiaZero.daysTo(DataHora.date())) + DataHora.time().msecsSinceStartOfDay() / 86400000.0;
}

// The same count as Dias without the time of day. Due dates are compared with it because an
// emission at 14:00 would otherwise count as later than an instalment due at 00:00 on that same
// day and refuse it.
double DiaDe(const QDateTime& DataHora)
{
    // An unset value is replaced by DiaZero itself, whose distance to DiaZero is 0, so the result
    // agrees with what Dias returns for it.
    return double(DiaZero.daysTo(DataHora.isValid() ? DataHora.date() : DiaZero));
}

QString Digitos(const QString& Texto) { return SoNumeros(Texto).trimmed(); }

// A text of blanks alone counts as not filled. Rules that call isEmpty directly do not trim, so
// the two tests are not interchangeable.
bool Preenchido(const QString& Texto) { return !Texto.trimmed().isEmpty(); }

// The number of the first two characters of a municipality code (0 when they are none).
int PrefixoUF(int CodigoMunicipio) { return QString::number(CodigoMunicipio).left(2).toInt(); }

bool Um(TpcnTipoEmissao t, std::initializer_list<TpcnTipoEmissao> Lista)
{
    return std::find(Lista.begin(), Lista.end(), t) != Lista.end();
}

// Either of the two processes marks the document as avulsa; rules 266, 451 and 370 use this to
// choose the series range and the emission types they accept.
bool Avulsa(TpcnProcessoEmissao p) { return p == peAvulsaFisco || p == peAvulsaContribuinte; }

// Everything one run reads: the document, the configuration, the receipt
// instant, the item being checked and the sums and marks of the items.
struct TContexto {
    // Takes only the inputs of the run. R, Versao and UFEmit keep the value 0 until
    // ErrosRegrasNegocio sets them, which it has to do before the first table is evaluated.
    TContexto(const TNFe& NFe, TpcnTipoEmissao FormaEmissao, int Codigo, TpcnTipoAmbiente Amb)
        : N(NFe)
        , Forma(FormaEmissao)
        , UFCodigo(Codigo)
        , Ambiente(Amb)
    {
    }

    // Held by reference, so the document must outlive the context and must not change during a
    // run, or the sums would no longer match the items they came from.
    const TNFe& N;
    // The emission form given by the caller, as opposed to ide().tpEmis, which the document
    // states; rules 570, 571 and 713 compare the two.
    TpcnTipoEmissao Forma;
    int UFCodigo;
    TpcnTipoAmbiente Ambiente;
    // The receipt instant in the day count of Dias, so that subtracting a document date from it
    // gives an age in days.
    double R = 0;
    double Versao = 0;
    // The numeric code of the UF written in the emitter's address. UFCodigo, in contrast, comes
    // from the caller, and rule 226 compares the municipality with that one.
    int UFEmit = 0;
    // Set only while the item loop runs and null outside it. det, prod and imp dereference it
    // without a test, so a rule that calls them, or that lists Lotes or Medicamentos, belongs in
    // RegrasItem.
    const TDetCollectionItem* Item = nullptr;

    // These three marks are raised by Somar and not lowered again during the run, so one item is
    // enough to change how the whole document is judged in RegrasTotais.
    bool OutraUF = false;
    bool FaturamentoDireto = false;
    bool Importacao = false;
    // The sums rely on a default Currency being zero. All but vPag grow in Somar; vPag is filled
    // from the payments just before RegrasPagamento runs.
    Currency vTotTrib, vBC, vICMS, vICMSDeson, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet, vFrete, vSeg, vDesc, vOutro,
        vII, vIPI, vPIS, vCOFINS, vBCISSQN, vIPIDevol, vProd, vPag;

    const TIde& ide() const { return N.Ide; }
    const TDetCollectionItem& det() const { return *Item; }
    const TProd& prod() const { return Item->Prod; }
    const TImposto& imp() const { return Item->Imposto; }
    bool V4() const { return Versao >= 4; }
    bool M55() const { return N.Ide.modelo == 55; }
    bool M65() const { return N.Ide.modelo == 65; }
};

// One rule: its code, its message and when it fails. A rule over each element
// of a list names how many there are; neighbouring rules over the same list
// run together for one element before the next.
struct TRegra {
    int Codigo;
    // UTF-8 text, since Avaliar decodes it as such. In RegrasItem it ends in "[nItem: ", because
    // Avaliar appends the item number and the closing bracket.
    const char* Mensagem;
    // A plain function pointer, so the lambdas in the tables cannot capture anything and take all
    // they need from the context. Elemento is -1 for a rule without a list and must not be used as
    // an index there.
    bool (*Falha)(const TContexto& c, int Elemento);
    // Besides giving the count, this pointer is the identity of the list: Avaliar groups
    // neighbouring rules when their pointers are equal. Rules that should run together must
    // therefore name the same function and stand next to each other.
    int (*Elementos)(const TContexto& c) = nullptr;
};

// The table's size is deduced from the array, so adding a rule needs no other change. DeItem may
// be true only while c.Item is set, since the item number is read from it. Messages are appended
// to what Erros already holds.
template <std::size_t N>
void Avaliar(const TRegra (&Regras)[N], const TContexto& c, QString& Erros, bool DeItem = false)
{
    // The number shown is the nItem stored in the product, not the position in the loop. With
    // nItem 3 a message that ends in "[nItem: " becomes "[nItem: 3]" followed by CR LF.
    auto adiciona = [&](const TRegra& r) {
        Erros += QString::fromUtf8(r.Mensagem);
        if (DeItem)
            Erros += QString::number(c.prod().nItem) + QLatin1Char(']');
        Erros += QStringLiteral("\r\n");
    };
    for (std::size_t i = 0; i < N; ++i) {
        const TRegra& r = Regras[i];
        if (!r.Elementos) {
            if (r.Falha(c, -1))
                adiciona(r);
            continue;
        }
        // Finds the last neighbour that shares the list. In RegrasCobranca the rules 857, 894 and
        // 867 form one group, so two instalments are judged as 857, 894, 867 for the first and
        // then again for the second, before 872 runs.
        std::size_t Fim = i;
        while (Fim + 1 < N && Regras[Fim + 1].Elementos == r.Elementos)
            ++Fim;
        // An empty list gives 0 and none of the group's rules runs, so they pass without a test of
        // their own. A rule that must fail on an empty list has to be written without Elementos,
        // as 769 is.
        const int Quantos = r.Elementos(c);
        for (int e = 0; e < Quantos; ++e)
            for (std::size_t k = i; k <= Fim; ++k)
                if (Regras[k].Falha(c, e))
                    adiciona(Regras[k]);
        // Skips the rules already run; the loop's own increment then moves to the first rule after
        // the group.
        i = Fim;
    }
}

int Duplicatas(const TContexto& c) { return c.N.Cobr.Dup.Count(); }
int Downloaders(const TContexto& c) { return c.N.autXML.Count(); }
int Lotes(const TContexto& c) { return c.prod().rastro.Count(); }
int Medicamentos(const TContexto& c) { return c.prod().med.Count(); }
int Pagamentos(const TContexto& c) { return c.N.pag.Count(); }

// Builds the first 43 digits of the access key from the fields: 2 for the UF, 4 for year and
// month, 14 for the emitter, 2 for the model, 3 for the series, 9 for the number, 1 for the
// emission type and 8 for cNF. The 44th is the check digit, which rule 502 cuts off with left(43)
// and rule 253 verifies. A shorter emitter number is padded with zeros on the left to keep the
// positions.
QString Concatenacao(const TContexto& c)
{
    const TIde& i = c.ide();
    return IntToStrZero(i.cUF, 2) + i.dEmi.toString(QStringLiteral("yyMM"))
        + Digitos(c.N.Emit.CNPJCPF).rightJustified(14, QLatin1Char('0')) + IntToStrZero(i.modelo, 2)
        + IntToStrZero(i.serie, 3) + IntToStrZero(i.nNF, 9) + TpEmisToStr(i.tpEmis) + IntToStrZero(i.cNF, 8);
}

// Applied whatever the model, in the order in which the messages should appear. Ages are measured
// from c.R: rule 228 refuses an emission more than 30 days before it, and an unset emission date,
// counted as 0, fails there too. Several rules may report the same field, since a failure does not
// stop the table.
const TRegra RegrasDocumento[] = {
    { 701, "701-Rejeição: Versão inválida", [](const TContexto& c, int) { return c.Versao < 3.10; } },
    { 502, "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes",
        [](const TContexto& c, int) { return Digitos(c.N.infNFe.ID).left(43) != Concatenacao(c); } },
    { 226, "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
        [](const TContexto& c, int) { return PrefixoUF(c.N.Emit.EnderEmit.cMun) != c.UFCodigo; } },
    { 503, "503-Rejeição: Série utilizada fora da faixa permitida no SCAN (900-999)",
        [](const TContexto& c, int) { return c.ide().serie > 899 && c.ide().tpEmis != teSCAN; } },
    { 703, "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
        [](const TContexto& c, int) { return Dias(c.ide().dEmi) > c.R; } },
    { 228, "228-Rejeição: Data de Emissão muito atrasada",
        [](const TContexto& c, int) { return c.R - Dias(c.ide().dEmi) > 30; } },
    { 253, "253-Rejeição: Digito Verificador da chave de acesso composta inválida",
        [](const TContexto& c, int) { return !ValidarChave(c.N.infNFe.ID); } },
    { 270, "270-Rejeição: Código Município do Fato Gerador: dígito inválido",
        [](const TContexto& c, int) { return !ValidarMunicipio(c.ide().cMunFG); } },
    { 271, "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
        [](const TContexto& c, int) { return PrefixoUF(c.ide().cMunFG) != c.UFEmit; } },
    { 570, "570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
        [](const TContexto& c, int) {
            // Covers only a contingency document sent while the configured form is normal. When
            // the configured form is itself a contingency, the mismatch is left to rules 571 and
            // 713.
            return Um(c.ide().tpEmis, { teSCAN, teSVCAN, teSVCRS }) && c.Forma == teNormal;
        } },
    { 571, "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN",
        [](const TContexto& c, int) { return c.ide().tpEmis != teSCAN && c.Forma == teSCAN; } },
    { 713, "713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada",
        [](const TContexto& c, int) {
            // Either SVC type satisfies either SVC form: with the form teSVCAN a document marked
            // teSVCRS passes, while one marked teNormal fails.
            return Um(c.Forma, { teSVCAN, teSVCRS }) && !Um(c.ide().tpEmis, { teSVCAN, teSVCRS });
        } },
    { 252,
        "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
        "ambiente do Web Service)",
        [](const TContexto& c, int) { return c.Ambiente != c.ide().tpAmb; } },
    { 266, "266-Rejeição: Série utilizada fora da faixa permitida no Web Service (0-889)",
        [](const TContexto& c, int) { return !Avulsa(c.ide().procEmi) && c.ide().serie > 889; } },
    { 451, "451-Rejeição: Processo de emissão informado inválido",
        [](const TContexto& c, int) {
            // The avulsa processes own the series 890 to 899, both ends included. Rule 266 is the
            // other half and refuses a series above 889 for the remaining processes.
            return Avulsa(c.ide().procEmi) && (c.ide().serie < 890 || c.ide().serie > 899);
        } },
    { 370, "370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido",
        [](const TContexto& c, int) { return Avulsa(c.ide().procEmi) && c.ide().tpEmis != teNormal; } },
    { 556, "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
        [](const TContexto& c, int) {
            // One of the two fields is enough to fail, the text or the instant. The instant is
            // tested against 0 because that is what Dias gives for an unset date.
            return c.ide().tpEmis == teNormal && (!c.ide().xJust.isEmpty() || Dias(c.ide().dhCont) != 0);
        } },
    { 557, "557-A Justificativa de entrada em contingência deve ser informada",
        [](const TContexto& c, int) {
            return Um(c.ide().tpEmis, { teContingencia, teFSDA, teOffLine }) && c.ide().xJust.isEmpty();
        } },
    { 558, "558-Rejeição: Data de entrada em contingência posterior a data de recebimento",
        [](const TContexto& c, int) { return Dias(c.ide().dhCont) > c.R; } },
    { 559, "559-Rejeição: Data de entrada em contingência muito atrasada",
        [](const TContexto& c, int) { return Dias(c.ide().dhCont) > 0 && c.R - Dias(c.ide().dhCont) > 30; } },
    { 207, "207-Rejeição: CNPJ do emitente inválido",
        [](const TContexto& c, int) { return !CNPJValido(c.N.Emit.CNPJCPF); } },
    { 272, "272-Rejeição: Código Município do Emitente: dígito inválido",
        [](const TContexto& c, int) { return !ValidarMunicipio(c.N.Emit.EnderEmit.cMun); } },
    { 273, "273-Rejeição: Código Município do Emitente: difere da UF do emitente",
        [](const TContexto& c, int) { return PrefixoUF(c.N.Emit.EnderEmit.cMun) != c.UFEmit; } },
    { 229, "229-Rejeição: IE do emitente não informada",
        [](const TContexto& c, int) { return c.N.Emit.IE.isEmpty(); } },
    { 209, "209-Rejeição: IE do emitente inválida ",
        [](const TContexto& c, int) { return !IEValida(c.N.Emit.IE, c.N.Emit.EnderEmit.UF); } },
    { 208, "208-Rejeição: CNPJ do destinatário inválido",
        [](const TContexto& c, int) {
            // Only a number of 14 digits or more is judged as a CNPJ, so an absent number or a CPF
            // passes here. The CPF is checked by rule 237, which belongs to the model 55 table.
            return Digitos(c.N.Dest.CNPJCPF).size() > 13 && !CNPJValido(c.N.Dest.CNPJCPF);
        } },
    { 513, "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
        [](const TContexto& c, int) { return c.N.Retirada.UF == u"EX" && c.N.Retirada.cMun != 9999999; } },
    { 276, "276-Rejeição: Código Município do Local de Retirada: dígito inválido",
        [](const TContexto& c, int) {
            const TRetirada& l = c.N.Retirada;
            // A municipality name shows that a pickup place was given; without one the code is not
            // checked. The UF "EX" is left out because rule 513 requires the code 9999999 there.
            return l.UF != u"EX" && !l.xMun.isEmpty() && !ValidarMunicipio(l.cMun);
        } },
    { 277, "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada",
        [](const TContexto& c, int) {
            const TRetirada& l = c.N.Retirada;
            // Skipped when the UF or the code is missing, since there is nothing to compare. For
            // example, 3550308 has the prefix 35 and agrees with SP, but would fail with RJ, whose
            // code is 33.
            return !l.UF.isEmpty() && l.UF != u"EX" && l.cMun > 0 && PrefixoUF(l.cMun) != UFparaCodigo(l.UF);
        } },
    { 515, "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
        [](const TContexto& c, int) { return c.N.Entrega.UF == u"EX" && c.N.Entrega.cMun != 9999999; } },
    { 278, "278-Rejeição: Código Município do Local de Entrega: dígito inválido",
        [](const TContexto& c, int) {
            const TEntrega& l = c.N.Entrega;
            // Follows the same conditions as rule 276, here for the delivery place; a change to
            // one of them usually has to be made in both.
            return l.UF != u"EX" && !l.xMun.isEmpty() && !ValidarMunicipio(l.cMun);
        } },
    { 279, "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega",
        [](const TContexto& c, int) {
            const TEntrega& l = c.N.Entrega;
            return !l.UF.isEmpty() && l.UF != u"EX" && l.cMun > 0 && PrefixoUF(l.cMun) != UFparaCodigo(l.UF);
        } },
    { 542, "542-Rejeição: CNPJ do Transportador inválido",
        [](const TContexto& c, int) {
            const QString& d = c.N.Transp.Transporta.CNPJCPF;
            // The number of digits decides between CNPJ here and CPF in rule 543, so one field
            // serves both kinds and a blank one passes both rules.
            return Preenchido(d) && Digitos(d).size() > 13 && !CNPJValido(d);
        } },
    { 543, "543-Rejeição: CPF do Transportador inválido",
        [](const TContexto& c, int) {
            const QString& d = c.N.Transp.Transporta.CNPJCPF;
            return Preenchido(d) && Digitos(d).size() < 12 && !CPFValido(d);
        } },
    { 559, "559-Rejeição: UF do Transportador não informada",
        [](const TContexto& c, int) {
            // The state registration is checked by the rules of its UF, so a registration without
            // a UF cannot be judged properly and is reported on its own.
            return Preenchido(c.N.Transp.Transporta.IE) && !Preenchido(c.N.Transp.Transporta.UF);
        } },
    { 544, "544-Rejeição: IE do Transportador inválida",
        [](const TContexto& c, int) {
            const TTransporta& t = c.N.Transp.Transporta;
            return Preenchido(t.IE) && !IEValida(t.IE, t.UF);
        } },
};

bool TransportadorInformado(const TTransporta& t)
{
    // One filled field is enough to count as carrier data, which makes rule 754 strict. Rule 786
    // asks for more and wants both the number and the name.
    return Preenchido(t.CNPJCPF) || Preenchido(t.xNome) || Preenchido(t.IE) || Preenchido(t.xEnder)
        || Preenchido(t.xMun) || Preenchido(t.UF);
}

// Shared by rule 756 for NFC-e and rule 868 for interstate NF-e, so a new vehicle field added here
// affects both models.
bool VeiculoInformado(const TveicTransp& v) { return Preenchido(v.placa) || Preenchido(v.UF) || Preenchido(v.RNTC); }

const TRegra RegrasNFCe[] = {
    { 704, "704-Rejeição: NFC-e com Data-Hora de emissão atrasada",
        [](const TContexto& c, int) {
            // The limit is 600 seconds written as a fraction of a day. As c.R lies 300 seconds
            // ahead of the clock, a check at 12:00 refuses emissions before 11:55. The types
            // teContingencia and teOffLine are not in the list, so a document issued offline can
            // still be sent later.
            return Dias(c.ide().dEmi) < c.R - 600 / 86400.0
                && Um(c.ide().tpEmis, { teNormal, teSCAN, teSVCAN, teSVCRS });
        } },
    { 705, "705-Rejeição: NFC-e com data de entrada/saída",
        [](const TContexto& c, int) { return Dias(c.ide().dSaiEnt) != 0; } },
    { 706, "706-Rejeição: NFC-e para operação de entrada",
        [](const TContexto& c, int) { return c.ide().tpNF == tnEntrada; } },
    { 707, "707-NFC-e para operação interestadual ou com o exterior",
        [](const TContexto& c, int) { return c.ide().idDest != doInterna; } },
    { 709, "709-Rejeição: NFC-e com formato de DANFE inválido",
        [](const TContexto& c, int) { return c.ide().tpImp != tiNFCe && c.ide().tpImp != tiMsgEletronica; } },
    { 712, "712-Rejeição: NF-e com contingência off-line",
        [](const TContexto& c, int) {
            // Off-line contingency is refused only for emitters of the UFs in this list; another
            // state that refuses it is added here by its abbreviation.
            return c.ide().tpEmis == teOffLine && QStringList { QStringLiteral("SP") }.contains(c.N.Emit.EnderEmit.UF);
        } },
    { 782, "782-Rejeição: NFC-e não é autorizada pelo SCAN",
        [](const TContexto& c, int) { return c.ide().tpEmis == teSCAN; } },
    { 783, "783-Rejeição: NFC-e não é autorizada pela SVC",
        [](const TContexto& c, int) {
            return Um(c.ide().tpEmis, { teSVCAN, teSVCRS });
        } },
    { 715, "715-Rejeição: Rejeição: NFC-e com finalidade inválida",
        [](const TContexto& c, int) { return c.ide().finNFe != fnNormal; } },
    { 716, "716-Rejeição: NFC-e em operação não destinada a consumidor final",
        [](const TContexto& c, int) { return c.ide().indFinal == cfNao; } },
    { 717, "717-Rejeição: NFC-e em operação não presencial",
        [](const TContexto& c, int) {
            // Home delivery is accepted beside the in-person sale, and it switches other rules:
            // 753 and 754 then allow freight and a carrier, while 786 and 787 demand the carrier
            // and an address.
            return c.ide().indPres != pcPresencial && c.ide().indPres != pcEntregaDomicilio;
        } },
    { 785, "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF",
        [](const TContexto& c, int) {
            return c.ide().indPres == pcEntregaDomicilio
                && QStringList { QStringLiteral("XX") }.contains(c.N.Emit.EnderEmit.UF);
        } },
    { 708, "708-Rejeição: NFC-e não pode referenciar documento fiscal",
        [](const TContexto& c, int) { return c.ide().NFref.Count() > 0; } },
    { 718, "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário",
        [](const TContexto& c, int) { return Preenchido(c.N.Emit.IEST); } },
    { 787, "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário",
        [](const TContexto& c, int) {
            // The street of either address will do, so a delivery to the recipient's own address
            // does not need the separate delivery group.
            return c.ide().indPres == pcEntregaDomicilio && !Preenchido(c.N.Entrega.xLgr)
                && !Preenchido(c.N.Dest.EnderDest.xLgr);
        } },
    { 789, "789-Rejeição: NFC-e para destinatário contribuinte de ICMS",
        [](const TContexto& c, int) { return c.N.Dest.indIEDest != inNaoContribuinte; } },
    { 729, "729-Rejeição: NFC-e com informação da IE do destinatário",
        [](const TContexto& c, int) { return Preenchido(c.N.Dest.IE); } },
    { 730, "730-Rejeição: NFC-e com Inscrição Suframa",
        [](const TContexto& c, int) { return Preenchido(c.N.Dest.ISUF); } },
    { 753, "753-Rejeição: NFC-e com Frete",
        [](const TContexto& c, int) {
            return c.N.Transp.modFrete != mfSemFrete && c.ide().indPres != pcEntregaDomicilio;
        } },
    { 754, "754-Rejeição: NFC-e com dados do Transportador",
        [](const TContexto& c, int) {
            return c.ide().indPres != pcEntregaDomicilio && TransportadorInformado(c.N.Transp.Transporta);
        } },
    { 786, "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador",
        [](const TContexto& c, int) {
            const TTransporta& t = c.N.Transp.Transporta;
            // The counterpart of rule 754: with home delivery the carrier becomes mandatory, and
            // leaving out either the number or the name fails.
            return c.ide().indPres == pcEntregaDomicilio && (!Preenchido(t.CNPJCPF) || !Preenchido(t.xNome));
        } },
    { 755, "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
        [](const TContexto& c, int) {
            const TretTransp& r = c.N.Transp.retTransp;
            const Currency z;
            // A default Currency serves as zero. Amounts equal to zero count as not informed, so a
            // retention group that exists but was never filled passes.
            return r.vServ > z || r.vBCRet > z || r.pICMSRet > z || r.vICMSRet > z || Preenchido(r.CFOP)
                || r.cMunFG > 0;
        } },
    { 756, "756-Rejeição: NFC-e com dados do veículo de Transporte",
        [](const TContexto& c, int) { return VeiculoInformado(c.N.Transp.veicTransp); } },
    { 757, "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte",
        [](const TContexto& c, int) { return c.N.Transp.Reboque.Count() > 0; } },
    { 758, "758-Rejeição: NFC-e com dados do Vagão de Transporte",
        [](const TContexto& c, int) { return Preenchido(c.N.Transp.vagao); } },
    { 759, "759-Rejeição: NFC-e com dados da Balsa de Transporte",
        [](const TContexto& c, int) { return Preenchido(c.N.Transp.balsa); } },
    { 760, "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
        [](const TContexto& c, int) {
            const TFat& f = c.N.Cobr.Fat;
            const Currency z;
            return Preenchido(f.nFat) || f.vOrig > z || f.vDesc > z || f.vLiq > z || c.N.Cobr.Dup.Count() > 0;
        } },
    { 769, "769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento",
        [](const TContexto& c, int) { return c.N.pag.Count() == 0; } },
    { 762, "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)",
        [](const TContexto& c, int) {
            const TCompra& p = c.N.compra;
            // The three texts are trimmed and joined, so the result is empty only when all of them
            // are blank.
            return !(p.xNEmp.trimmed() + p.xPed.trimmed() + p.xCont.trimmed()).isEmpty();
        } },
    { 763, "763-Rejeição: NFC-e com dados de aquisição de Cana",
        [](const TContexto& c, int) {
            const TCana& a = c.N.cana;
            return Preenchido(a.safra) || Preenchido(a.ref) || a.fordia.Count() > 0 || a.deduc.Count() > 0;
        } },
};

bool Complementar(const TContexto& c) { return c.ide().finNFe == fnComplementar; }

// The only reference of a complementary document, or nullptr.
const TNFrefCollectionItem* ReferenciaUnica(const TContexto& c)
{
    // Returns null for no reference and for several, cases that rules 254 and 255 report, so that
    // 269 and 678 add no message of their own. The pointer leads into the document's list and
    // stays valid only while that list is unchanged.
    return Complementar(c) && c.ide().NFref.Count() == 1 ? &c.ide().NFref[0] : nullptr;
}

// Holds the rules for model 55 alone. An unset entry or exit date counts as 0: rule 504 passes it
// by itself, as 0 minus c.R is negative, but rule 505 needs its test against 0, because c.R minus
// 0 would be far above 30 days.
const TRegra RegrasNFe[] = {
    { 504, "504-Rejeição: Data de Entrada/Saída posterior ao permitido",
        [](const TContexto& c, int) { return Dias(c.ide().dSaiEnt) - c.R > 30; } },
    { 505, "505-Rejeição: Data de Entrada/Saída anterior ao permitido",
        [](const TContexto& c, int) { return Dias(c.ide().dSaiEnt) != 0 && c.R - Dias(c.ide().dSaiEnt) > 30; } },
    { 506, "506-Rejeição: Data de Saída menor que a Data de Emissão",
        [](const TContexto& c, int) {
            // Compares the full instants, so an exit at 08:00 on the day of an emission at 10:00
            // fails. The test against 0 lets a document without an exit date pass.
            return Dias(c.ide().dSaiEnt) != 0 && Dias(c.ide().dSaiEnt) < Dias(c.ide().dEmi);
        } },
    { 710, "710-Rejeição: NF-e com formato de DANFE inválido",
        [](const TContexto& c, int) { return c.ide().tpImp == tiNFCe || c.ide().tpImp == tiMsgEletronica; } },
    { 711, "711-Rejeição: NF-e com contingência off-line",
        [](const TContexto& c, int) { return c.ide().tpEmis == teOffLine; } },
    { 254, "254-Rejeição: NF-e complementar não possui NF referenciada",
        [](const TContexto& c, int) { return Complementar(c) && c.ide().NFref.Count() == 0; } },
    { 255, "255-Rejeição: NF-e complementar possui mais de uma NF referenciada",
        [](const TContexto& c, int) { return Complementar(c) && c.ide().NFref.Count() > 1; } },
    { 269, "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
        [](const TContexto& c, int) {
            const TNFrefCollectionItem* r = ReferenciaUnica(c);
            const QString& e = c.N.Emit.CNPJCPF;
            // Whichever kind of reference is filled is compared. The numbers are compared as
            // stored text, so the reference and the emitter need the same punctuation to match.
            return r
                && ((!r->RefNF.CNPJ.isEmpty() && r->RefNF.CNPJ != e)
                    || (!r->RefNFP.CNPJCPF.isEmpty() && r->RefNFP.CNPJCPF != e));
        } },
    { 678, "678-Rejeição: NF referenciada com UF diferente da NF-e complementar",
        [](const TContexto& c, int) {
            const TNFrefCollectionItem* r = ReferenciaUnica(c);
            // A number above 0 shows which kind of reference is filled; without that test the zero
            // cUF of the unused kind would count as a different UF.
            return r
                && ((r->RefNF.nNF > 0 && r->RefNF.cUF != c.UFEmit) || (r->RefNFP.nNF > 0 && r->RefNFP.cUF != c.UFEmit));
        } },
    { 321, "321-Rejeição: NF-e devolução não possui NF referenciada",
        [](const TContexto& c, int) { return c.ide().finNFe == fnDevolucao && c.ide().NFref.Count() == 0; } },
    { 794, "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio",
        [](const TContexto& c, int) { return c.ide().indPres == pcEntregaDomicilio; } },
    { 237, "237-Rejeição: CPF do destinatário inválido",
        [](const TContexto& c, int) {
            const QString d = Digitos(c.N.Dest.CNPJCPF);
            // Up to 11 digits are judged as a CPF. No digits at all pass, because whether the
            // recipient must be identified is decided by other rules, such as 721.
            return !d.isEmpty() && d.size() <= 11 && !CPFValido(c.N.Dest.CNPJCPF);
        } },
    { 721, "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF",
        [](const TContexto& c, int) { return c.ide().idDest == doInterestadual && !Preenchido(c.N.Dest.CNPJCPF); } },
    { 723, "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final",
        [](const TContexto& c, int) {
            return c.ide().idDest == doInterna && Preenchido(c.N.Dest.idEstrangeiro)
                && c.ide().indFinal != cfConsumidorFinal;
        } },
    { 724, "724-Rejeição: NF-e sem o nome do destinatário",
        [](const TContexto& c, int) { return !Preenchido(c.N.Dest.xNome); } },
    { 726, "726-Rejeição: NF-e sem a informação de endereço do destinatário",
        [](const TContexto& c, int) { return !Preenchido(c.N.Dest.EnderDest.xLgr); } },
    { 509, "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior",
        [](const TContexto& c, int) { return c.N.Dest.EnderDest.UF == u"EX" && c.N.Dest.EnderDest.cMun != 9999999; } },
    { 727, "727-Rejeição: Operação com Exterior e UF diferente de EX",
        [](const TContexto& c, int) { return c.ide().idDest == doExterior && c.N.Dest.EnderDest.UF != u"EX"; } },
    { 771, "771-Rejeição: Operação Interestadual e UF de destino com EX",
        [](const TContexto& c, int) { return c.ide().idDest == doInterestadual && c.N.Dest.EnderDest.UF == u"EX"; } },
    { 773, "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial",
        [](const TContexto& c, int) {
            // An in-person sale is exempt because a customer from another state may buy at the
            // shop and the operation is still internal. The recipient's UF is compared as text
            // with the emitter's.
            return c.ide().idDest == doInterna && c.N.Dest.EnderDest.UF != c.N.Emit.EnderEmit.UF
                && c.ide().indPres != pcPresencial;
        } },
    { 790, "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS",
        [](const TContexto& c, int) {
            return c.ide().idDest == doExterior && c.N.Dest.indIEDest != inNaoContribuinte;
        } },
    { 769, "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento",
        [](const TContexto& c, int) { return c.V4() && c.N.pag.Count() == 0; } },
    { 768, "768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento",
        [](const TContexto& c, int) { return !c.V4() && c.N.pag.Count() > 0; } },
    { 864,
        "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
        "referenciada",
        [](const TContexto& c, int) {
            return c.V4() && c.ide().indPres == pcPresencialForaEstabelecimento && c.ide().NFref.Count() == 0;
        } },
    { 868, "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados",
        [](const TContexto& c, int) {
            // Applies from version 4 and to interstate operations only; either the vehicle or a
            // trailer is enough to fail.
            return c.V4() && c.ide().idDest == doInterestadual
                && (VeiculoInformado(c.N.Transp.veicTransp) || c.N.Transp.Reboque.Count() > 0);
        } },
};

// An empty list gives zero, so a caller has to tell "no instalments" from "instalments worth
// nothing" by the count, as rule 872 does.
Currency SomaDuplicatas(const TContexto& c)
{
    Currency s;
    for (int i = 0; i < c.N.Cobr.Dup.Count(); ++i)
        s += c.N.Cobr.Dup[i].vDup;
    return s;
}

// Runs only for model 55 and only when PagamentoNormal holds. A document without billing data
// passes: its amounts are all zero, which satisfies 895 and 896, and the list rules find no
// instalment.
const TRegra RegrasCobranca[] = {
    { 895, "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura",
        [](const TContexto& c, int) { return c.N.Cobr.Fat.vDesc > c.N.Cobr.Fat.vOrig; } },
    { 896, "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto",
        [](const TContexto& c, int) {
            const TFat& f = c.N.Cobr.Fat;
            return f.vLiq != f.vOrig - f.vDesc;
        } },
    { 857, "857-Rejeição: Número da parcela inválido ou não informado",
        [](const TContexto& c, int e) { return c.N.Cobr.Dup[e].nDup.isEmpty(); }, Duplicatas },
    { 894, "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão",
        [](const TContexto& c, int e) { return Dias(c.N.Cobr.Dup[e].dVenc) < DiaDe(c.ide().dEmi); }, Duplicatas },
    { 867,
        "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela "
        "anterior",
        [](const TContexto& c, int e) {
            // The first instalment is compared with the day of emission and the others with the
            // one before, so e - 1 is never used for e = 0. Equal dates pass; due days 10, 10 and
            // 5 fail at the third. An unset due date counts as 0 and fails against any real date.
            const double Anterior = e == 0 ? DiaDe(c.ide().dEmi) : Dias(c.N.Cobr.Dup[e - 1].dVenc);
            return Dias(c.N.Cobr.Dup[e].dVenc) < Anterior;
        },
        Duplicatas },
    { 872, "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura",
        [](const TContexto& c, int) {
            // Without this exit an invoice with a net value and no instalments would fail, as the
            // sum of nothing is below it.
            if (c.N.Cobr.Dup.Count() == 0)
                return false;
            const TFat& f = c.N.Cobr.Fat;
            const Currency s = SomaDuplicatas(c);
            // Only a shortfall fails, measured against vLiq when it is filled and against vOrig -
            // vDesc in either case. With 100, 10 and 90 in the invoice, instalments of 45 + 44 =
            // 89 fail, while 45 + 45 = 90 pass.
            return (f.vLiq > Currency() && f.vLiq > s) || s < f.vOrig - f.vDesc;
        } },
};

const TRegra RegrasDownload[] = {
    { 325, "325-Rejeição: CPF autorizado para download inválido",
        [](const TContexto& c, int e) {
            const QString& d = c.N.autXML[e].CNPJCPF;
            // Entries of up to 11 digits come here and longer ones go to rule 323, so each
            // authorised number is judged once. An entry without digits is not skipped but handed
            // to the CPF check.
            return Digitos(d).size() <= 11 && !CPFValido(d);
        },
        Downloaders },
    { 323, "323-Rejeição: CNPJ autorizado para download inválido",
        [](const TContexto& c, int e) {
            const QString& d = c.N.autXML[e].CNPJCPF;
            return Digitos(d).size() > 11 && !CNPJValido(d);
        },
        Downloaders },
};

// The CFOPs an NFC-e may carry. A CFOP passes only when its digits are one of
// these codes (a part of a code, such as "51", does not).
bool CFOPdeNFCe(const QString& CFOP)
{
    // Built once, on the first call, and then reused for the items that follow. The match is on
    // whole list entries, so 5102 passes while 510 does not.
    static const QStringList Codigos
        = QStringLiteral("XXXX,5101,5102,5103,5104,5115,5401,5403,5405,5653,5656,5667,5933").split(QLatin1Char(','));
    const QString d = Digitos(CFOP);
    return !d.isEmpty() && Codigos.contains(d);
}

// True when vICMS differs from vBC x pICMS / 100 by more than 0.01, the
// difference rounded to 9 decimals. Worked in ten-billionths, exactly.
bool ICMSDifereDoProduto(const TICMS& i)
{
    // Both factors are 64-bit scaled integers, whose product could overflow 64 bits, hence the
    // wider type. No floating point is used, so a difference of exactly 0.01 is judged the same
    // way every time.
    const __int128 Produto = __int128(i.vBC.Raw()) * i.pICMS.Raw(); // vBC x pICMS / 100 in 1e-10
    // vICMS is scaled by 1000000 to reach the unit of the product. For a base of 100.00 at 18%,
    // the product is 180000000000; a tax of 18.01 gives 180100000000, a difference of 100000000.
    __int128 Diferenca = __int128(i.vICMS.Raw()) * 1000000 - Produto;
    if (Diferenca < 0)
        Diferenca = -Diferenca;
    const __int128 Nanos = (Diferenca + 5) / 10; // rounded to 1e-9, half away from zero
    // The limit itself passes. The difference of 100000000 from 18.01 against 18.00 becomes
    // 10000000 and is accepted; with 18.02 it becomes 20000000 and fails.
    return Nanos > 10000000;
}

// "SEM GTIN" is a declared absence: it satisfies rule 889, which only refuses a blank field, and
// it keeps the digit and prefix rules 611 and 882 from judging the text as a code.
bool GTINInformado(const QString& GTIN) { return Preenchido(GTIN) && GTIN != u"SEM GTIN"; }
bool SemGTIN(const QString& GTIN) { return !Preenchido(GTIN) || GTIN.trimmed() == u"SEM GTIN"; }

// Evaluated once per item with c.Item set, for both models, so a rule for one model must test M65
// or M55 itself. The sums in the context are still partial here and must not be read.
const TRegra RegrasItem[] = {
    { 777, "777-Rejeição: Obrigatória a informação do NCM completo [nItem: ",
        [](const TContexto& c, int) {
            // The NCM "00" is let through, the same value that Somar keeps out of the product
            // total. Other codes need at least 8 characters, and only the length is judged.
            const QString n = c.prod().NCM.trimmed();
            return n != u"00" && n.size() < 8;
        } },
    { 725, "725-Rejeição: NFC-e com CFOP inválido [nItem: ",
        [](const TContexto& c, int) { return c.M65() && !CFOPdeNFCe(c.prod().CFOP); } },
    { 774, "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ",
        [](const TContexto& c, int) { return c.M65() && c.prod().IndTot == itNaoSomaTotalNFe; } },
    { 736, "736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ",
        [](const TContexto& c, int) { return c.M65() && !c.prod().veicProd.chassi.isEmpty(); } },
    { 737, "737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ",
        [](const TContexto& c, int) { return c.M65() && c.prod().med.Count() > 0; } },
    { 738, "738-Rejeição: NFC-e com grupo de Armamentos [nItem: ",
        [](const TContexto& c, int) { return c.M65() && c.prod().arma.Count() > 0; } },
    { 348, "348-Rejeição: NFC-e com grupo RECOPI [nItem: ",
        [](const TContexto& c, int) { return c.M65() && !c.prod().nRECOPI.isEmpty(); } },
    { 766, "766-Rejeição: NFC-e com CST 50-Suspensão [nItem: ",
        [](const TContexto& c, int) { return c.M65() && c.imp().ICMS.CST == cst50; } },
    { 740, "740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ",
        [](const TContexto& c, int) { return c.M65() && c.imp().ICMS.CST == cst51; } },
    { 741, "741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ",
        [](const TContexto& c, int) {
            return c.M65() && (c.imp().ICMS.CST == cstPart10 || c.imp().ICMS.CST == cstPart90);
        } },
    { 742, "742-Rejeição: NFC-e com grupo do IPI [nItem: ",
        [](const TContexto& c, int) {
            const TIPI& i = c.imp().IPI;
            const Currency z;
            return c.M65()
                && (!i.cEnq.isEmpty() || i.vBC != z || i.qUnid != z || i.vUnid != z || i.pIPI != z || i.vIPI != z);
        } },
    { 743, "743-Rejeição: NFC-e com grupo do II [nItem: ",
        [](const TContexto& c, int) {
            const TII& i = c.imp().II;
            const Currency z;
            // Besides the amounts, a CFOP beginning with 3 is taken as an import and fails, even
            // when the import tax fields are all zero. Somar uses the same first digit to raise
            // Importacao.
            return c.M65()
                && (i.vBc > z || i.vDespAdu > z || i.vII > z || i.vIOF > z || c.prod().CFOP.startsWith(u'3'));
        } },
    { 746, "746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ",
        [](const TContexto& c, int) {
            const TPISST& i = c.imp().PISST;
            const Currency z;
            return c.M65() && (i.vBc > z || i.pPis > z || i.qBCProd > z || i.vAliqProd > z || i.vPIS > z);
        } },
    { 749, "749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ",
        [](const TContexto& c, int) {
            const TCOFINSST& i = c.imp().COFINSST;
            const Currency z;
            return c.M65() && (i.vBC > z || i.pCOFINS > z || i.qBCProd > z || i.vAliqProd > z || i.vCOFINS > z);
        } },
    { 856, "856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ",
        [](const TContexto& c, int) {
            // Written as "not greater than zero", so a missing value, a zero and a negative one
            // all fail.
            return c.M55() && c.V4() && c.prod().comb.cProdANP == CodigoGLP && !(c.prod().comb.vPart > Currency());
        } },
    { 528, "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ",
        [](const TContexto& c, int) {
            const TICMS& i = c.imp().ICMS;
            // The product is compared only for these four CST values and on a document of normal
            // purpose; complementary, adjustment and return documents may carry a tax that does
            // not follow from the base.
            return (i.CST == cst00 || i.CST == cst10 || i.CST == cst20 || i.CST == cst70) && c.ide().finNFe == fnNormal
                && ICMSDifereDoProduto(i);
        } },
    { 625, "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ",
        [](const TContexto& c, int) { return c.imp().ICMS.motDesICMS == mdiSuframa && c.N.Dest.ISUF.isEmpty(); } },
    { 530, "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: ",
        [](const TContexto& c, int) {
            const TISSQN& i = c.imp().ISSQN;
            const Currency z;
            // One filled ISSQN field marks the item as taxed by ISSQN, and only then is the
            // emitter's municipal registration required.
            return c.N.Emit.IM.isEmpty()
                && (i.vBC > z || i.vAliq > z || i.vISSQN > z || i.cMunFG > 0 || !i.cListServ.isEmpty());
        } },
    { 287, "287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ",
        [](const TContexto& c, int) { return c.imp().ISSQN.cMunFG > 0 && !ValidarMunicipio(c.imp().ISSQN.cMunFG); } },
    { 611, "611-Rejeição: GTIN (cEAN) inválido [nItem: ",
        [](const TContexto& c, int) { return c.V4() && GTINInformado(c.prod().cEAN) && !GTINValido(c.prod().cEAN); } },
    { 882, "882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ",
        [](const TContexto& c, int) {
            return c.V4() && GTINInformado(c.prod().cEAN) && !PrefixoGTINValido(c.prod().cEAN);
        } },
    { 885, "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ",
        [](const TContexto& c, int) { return c.V4() && GTINInformado(c.prod().cEAN) && SemGTIN(c.prod().cEANTrib); } },
    { 612, "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ",
        [](const TContexto& c, int) {
            return c.V4() && GTINInformado(c.prod().cEANTrib) && !GTINValido(c.prod().cEANTrib);
        } },
    { 884, "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: ",
        [](const TContexto& c, int) {
            return c.V4() && GTINInformado(c.prod().cEANTrib) && !PrefixoGTINValido(c.prod().cEANTrib);
        } },
    { 886, "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ",
        [](const TContexto& c, int) { return c.V4() && GTINInformado(c.prod().cEANTrib) && SemGTIN(c.prod().cEAN); } },
    { 889, "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ",
        [](const TContexto& c, int) { return c.V4() && !Preenchido(c.prod().cEAN); } },
    { 879, "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: ",
        [](const TContexto& c, int) {
            // Only asks that the maker's number be present. Whether a given number is valid is
            // left to rule 489, which checks it for any value of indEscala.
            return c.V4() && c.prod().indEscala == ieNaoRelevante && c.prod().CNPJFab.isEmpty();
        } },
    { 489, "489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ",
        [](const TContexto& c, int) {
            return c.V4() && !c.prod().CNPJFab.isEmpty() && !CNPJValido(c.prod().CNPJFab);
        } },
    { 854, "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ",
        [](const TContexto& c, int) {
            // The unit is compared in capitals, so "kg" passes, but it must be the whole text:
            // "KGS" fails.
            return c.V4() && c.prod().comb.cProdANP == CodigoGLP && c.prod().uTrib.toUpper() != u"KG";
        } },
    { 877, "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ",
        [](const TContexto& c, int e) { return c.V4() && Dias(c.prod().rastro[e].dFab) > Dias(c.ide().dEmi); }, Lotes },
    { 870, "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ",
        [](const TContexto& c, int e) {
            // Unset dates count as 0, so a lot with a manufacture date and no expiry date fails,
            // and one with neither passes.
            return c.V4() && Dias(c.prod().rastro[e].dFab) > Dias(c.prod().rastro[e].dVal);
        },
        Lotes },
    { 873, "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: ",
        [](const TContexto& c, int e) {
            // Only a medicine with cProdANVISA filled requires tracing, and one lot on the item
            // satisfies it for all its medicines. The failure is repeated for each such medicine.
            return c.V4() && !c.prod().med[e].cProdANVISA.isEmpty() && c.prod().rastro.Count() == 0;
        },
        Medicamentos },
    { 461,
        "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
        "[nItem: ",
        [](const TContexto& c, int) {
            const TComb& b = c.prod().comb;
            const Currency z;
            return c.V4() && b.cProdANP != CodigoGLP && (b.pGLP > z || b.pGNn > z || b.pGNi > z);
        } },
    { 855, "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: ",
        [](const TContexto& c, int) {
            const TComb& b = c.prod().comb;
            // The three shares must add up to 100 exactly, with no tolerance: 60.5 + 30 + 9.5
            // passes and 33.33 three times, 99.99, fails.
            return c.V4() && b.cProdANP == CodigoGLP && b.pGLP + b.pGNn + b.pGNi != Currency::FromInt(100);
        } },
};

// The total the document's vNF must show, from the item sums.
Currency TotalCalculado(const TContexto& c)
{
    // vBCISSQN brings in the services, whose items with NCM "00" are normally left out of vProd by
    // Somar; without it they would be missing from the total.
    Currency t = c.vProd + c.vFrete + c.vSeg + c.vOutro + c.vII + c.vIPI + c.vBCISSQN;
    // With direct billing, the substitution taxes and the returned IPI stay out of the total. For
    // products of 100, freight of 10, a discount of 5 and vICMSST of 8, the result is 113, or 105
    // when the mark is set.
    if (!c.FaturamentoDireto)
        t += c.vICMSST + c.vFCPST + c.vIPIDevol;
    return t - (c.vDesc + c.vICMSDeson);
}

const TICMSTot& Tot(const TContexto& c) { return c.N.Total.ICMSTot; }

// Needs the sums of all items, so it can run only after the item loop. The comparisons are exact,
// and a difference of one cent is reported.
const TRegra RegrasTotais[] = {
    { 772, "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente",
        [](const TContexto& c, int) {
            // Stands here and not in RegrasNFe because OutraUF is known only after the items were
            // read: fuel consumed in another UF justifies an interstate operation. A recipient
            // equal to the emitter is exempt as well.
            return !c.OutraUF && c.ide().idDest == doInterestadual && c.N.Dest.EnderDest.UF == c.N.Emit.EnderEmit.UF
                && c.N.Dest.CNPJCPF != c.N.Emit.CNPJCPF;
        } },
    { 531, "531-Rejeição: Total da BC ICMS difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vBC != Tot(c).vBC; } },
    { 532, "532-Rejeição: Total do ICMS difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vICMS != Tot(c).vICMS; } },
    { 795, "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vICMSDeson != Tot(c).vICMSDeson; } },
    { 533, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vBCST != Tot(c).vBCST; } },
    { 534, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vICMSST != Tot(c).vST; } },
    { 564, "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vProd != Tot(c).vProd; } },
    { 535, "535-Rejeição: Total do Frete difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vFrete != Tot(c).vFrete; } },
    { 536, "536-Rejeição: Total do Seguro difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vSeg != Tot(c).vSeg; } },
    { 537, "537-Rejeição: Total do Desconto difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vDesc != Tot(c).vDesc; } },
    { 601, "601-Rejeição: Total do II difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vII != Tot(c).vII; } },
    { 538, "538-Rejeição: Total do IPI difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vIPI != Tot(c).vIPI; } },
    { 602, "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS",
        [](const TContexto& c, int) { return c.vPIS != Tot(c).vPIS; } },
    { 603, "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS",
        [](const TContexto& c, int) { return c.vCOFINS != Tot(c).vCOFINS; } },
    { 604, "604-Rejeição: Total do vOutro difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vOutro != Tot(c).vOutro; } },
    { 861, "861-Rejeição: Total do FCP difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vFCP != Tot(c).vFCP; } },
    { 862, "862-Rejeição: Total do FCP ST difere do somatório dos itens",
        [](const TContexto& c, int) { return c.M55() && c.vFCPST != Tot(c).vFCPST; } },
    { 859, "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens",
        [](const TContexto& c, int) { return c.M55() && c.vFCPSTRet != Tot(c).vFCPSTRet; } },
    { 863, "863-Rejeição: Total do IPI devolvido difere do somatório dos itens",
        [](const TContexto& c, int) { return c.M55() && c.vIPIDevol != Tot(c).vIPIDevol; } },
    { 610, "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.",
        [](const TContexto& c, int) {
            const Currency t = TotalCalculado(c);
            // Two totals are accepted, with the relieved ICMS taken off or left in. For products
            // of 100 and vICMSDeson of 7, both 93 and 100 pass and 97 fails. An import anywhere in
            // the document turns the rule off.
            return !c.Importacao && Tot(c).vNF != t && Tot(c).vNF != t + c.vICMSDeson;
        } },
    { 685, "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens",
        [](const TContexto& c, int) { return c.vTotTrib != Tot(c).vTotTrib; } },
};

bool PagamentoNormal(const TContexto& c)
{
    // Leaves out returns and adjustments as well as versions before 4. It guards the billing table
    // and most payment rules, so a change here moves both.
    return c.V4() && (c.ide().finNFe == fnNormal || c.ide().finNFe == fnComplementar);
}

bool AlgumSemPagamento(const TContexto& c)
{
    for (int i = 0; i < c.N.pag.Count(); ++i)
        if (c.N.pag[i].tPag == fpSemPagamento)
            return true;
    return false;
}

// Reads vPag, which must be complete before the table runs. Rule 767 demands equality for an NFC-e
// before version 4; from version 4 on, 865, 866 and 869 replace it, because change is then stated
// in vTroco.
const TRegra RegrasPagamento[] = {
    { 767, "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal",
        [](const TContexto& c, int) { return c.M65() && !c.V4() && c.vPag != Tot(c).vNF; } },
    { 899, "899-Rejeição: Informado incorretamente o campo meio de pagamento",
        [](const TContexto& c, int) { return PagamentoNormal(c) && c.M65() && AlgumSemPagamento(c); } },
    { 865, "865-Rejeição: Total dos pagamentos menor que o total da nota",
        [](const TContexto& c, int) { return PagamentoNormal(c) && c.M65() && Tot(c).vNF > c.vPag; } },
    { 866, "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota",
        [](const TContexto& c, int) {
            // Fires only when no change is stated; a stated one is judged by 869, so the two do
            // not report together. A total of 90 paid with 100 and no change fails here.
            return PagamentoNormal(c) && c.N.pag.vTroco == Currency() && c.vPag > Tot(c).vNF;
        } },
    { 869, "869-Rejeição: Valor do troco incorreto",
        [](const TContexto& c, int) {
            // What was paid less the change must equal the total exactly. For a total of 90 paid
            // with 100, a change of 10 passes and one of 5 fails, as 95 is not 90.
            return PagamentoNormal(c) && c.N.pag.vTroco > Currency() && Tot(c).vNF != c.vPag - c.N.pag.vTroco;
        } },
    { 871, "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento",
        [](const TContexto& c, int e) {
            // In a return, each payment must be marked as without payment, and each one that is
            // not gives its own message. A return without payments passes here; whether the group
            // is required is the matter of rule 769.
            return c.V4() && c.ide().finNFe == fnDevolucao && c.N.pag[e].tPag != fpSemPagamento;
        },
        Pagamentos },
};

// Adds the item's values to the running sums and sets the document's marks.
void Somar(TContexto& c, const TDetCollectionItem& d)
{
    const TProd& p = d.Prod;
    const TImposto& i = d.Imposto;
    // Compares the UF of consumption with the emitter's only when it is given, so an item without
    // fuel data does not raise the mark.
    if (c.V4() && !c.OutraUF && !p.comb.UFcons.isEmpty() && p.comb.UFcons != c.N.Emit.EnderEmit.UF)
        c.OutraUF = true;
    // Items marked as not part of the total add nothing to any sum, including the taxes. A new sum
    // belongs inside this block, with a matching rule in RegrasTotais.
    if (p.IndTot == itSomaTotalNFe) {
        c.vTotTrib += i.vTotTrib;
        c.vBC += i.ICMS.vBC;
        c.vICMS += i.ICMS.vICMS;
        c.vICMSDeson += i.ICMS.vICMSDeson;
        c.vBCST += i.ICMS.vBCST;
        c.vICMSST += i.ICMS.vICMSST;
        c.vFCP += i.ICMS.vFCP;
        c.vFCPST += i.ICMS.vFCPST;
        c.vFCPSTRet += i.ICMS.vFCPSTRet;
        c.vFrete += p.vFrete;
        c.vSeg += p.vSeg;
        c.vDesc += p.vDesc;
        c.vOutro += p.vOutro;
        c.vII += i.II.vII;
        c.vIPI += i.IPI.vIPI;
        c.vPIS += i.PIS.vPIS;
        c.vCOFINS += i.COFINS.vCOFINS;
        c.vBCISSQN += i.ISSQN.vBC;
        c.vIPIDevol += d.vIPIDevol;
        // Items with NCM "00" enter the total through vBCISSQN, so adding vProd too would count a
        // service twice; an adjustment document is the exception and sums vProd for them as well.
        if (p.NCM != u"00" || c.ide().finNFe == fnAjuste)
            c.vProd += p.vProd;
    }
    // This mark and the next stand outside the IndTot block, so an item that is left out of the
    // sums can still set them.
    if (p.veicProd.tpOP == toFaturamentoDireto)
        c.FaturamentoDireto = true;
    if (p.CFOP.startsWith(u'3'))
        c.Importacao = true;
}

} // namespace

// Only reads the document and keeps its working state in a local context, so repeated calls do not
// affect one another. The result depends on the clock as well as on the arguments: the same
// document can pass now and fail later through the date rules.
QString ErrosRegrasNegocio(const TNFe& NFe, TpcnTipoEmissao FormaEmissao, int UFCodigo, TpcnTipoAmbiente Ambiente)
{
    TContexto c(NFe, FormaEmissao, UFCodigo, Ambiente);
    // The receipt is placed 300 seconds ahead of the clock, which lets a document pass rule 703
    // when the emitter's clock runs up to five minutes fast. It is read once, so all rules use the
    // same instant.
    c.R = Dias(Agora().addSecs(300));
    c.Versao = NFe.infNFe.Versao();
    c.UFEmit = UFparaCodigo(NFe.Emit.EnderEmit.UF);

    QString Erros;
    Avaliar(RegrasDocumento, c, Erros);
    // A model other than 65 and 55 skips both special tables but still goes through the common,
    // item, total and payment rules.
    if (c.M65()) {
        Avaliar(RegrasNFCe, c, Erros);
    } else if (c.M55()) {
        Avaliar(RegrasNFe, c, Erros);
        if (PagamentoNormal(c))
            Avaliar(RegrasCobranca, c, Erros);
    }
    Avaliar(RegrasDownload, c, Erros);

    for (int i = 0; i < NFe.Det.Count(); ++i) {
        c.Item = &NFe.Det[i];
        // The item is judged before its values are added. Its pointer must be set first, because
        // both the rules and the item number in the messages are read through it.
        Avaliar(RegrasItem, c, Erros, true);
        Somar(c, NFe.Det[i]);
    }
    // Cleared so that the tables below are not evaluated against the last item by mistake; their
    // rules must use the sums instead.
    c.Item = nullptr;
    Avaliar(RegrasTotais, c, Erros);

    // Done for every model and version, and before RegrasPagamento, whose rules would otherwise
    // compare the total with zero.
    for (int i = 0; i < NFe.pag.Count(); ++i)
        c.vPag += NFe.pag[i].vPag;
    Avaliar(RegrasPagamento, c, Erros);
    return Erros;
}
