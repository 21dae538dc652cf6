// The business-rule check of a document: each rejection rule against a valid
// NFC-e and a valid NF-e changed in one place, the order and form of the
// report, the dates on the fixed clock, the item sums and the payments.
#include "NFeFixturas.h"
#include "RelogioTeste.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"
#include "ZIVoNFeRegrasNegocio.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Values checked with python3-stdnum (br.cpf, br.cnpj, ean).
const QString CPFValido = QStringLiteral("52998224725");
// The rows for the carrier, the recipient and the downloaders that need a bad CNPJ use this number
// ending in 2, so nothing but its last check digit is wrong. CPFValido is spoiled the same way,
// ending in 6.
const QString CNPJValido = QStringLiteral("01027058000191");
const QString GTINValido = QStringLiteral("7891000100103");

// Amounts are written as text so that a value such as 7.18 reaches Currency as typed and not
// through a binary floating-point number.
Currency V(const char* Texto) { return Currency::FromString(QString::fromLatin1(Texto)); }

// Rebuilds the Id from the fields as they stand now. The access key holds the state, year and
// month of issue, CNPJ, model, series, number and emission type, so a change to one of these must
// be followed by this call; otherwise rule 502 reports the old Id on top of the message under
// test.
void AjustaChave(TNFe& N) { N.infNFe.ID = QStringLiteral("NFe") + NFeFixturas::Chave(N); }

// The fixture NFC-e at 4.00 made to pass every rule.
void NFCeValida(TNFe& N)
{
    // Item 1 gets the literal SEM GTIN in both fields, because a GTIN in just one of them would
    // raise 885 or 886. The approximate taxes are 5 and 3, so the total has to be 8 for rule 685.
    // The Id comes last, once the fields it is built from are settled.
    NFeFixturas::NFCe(N, 4.00);
    N.Det[0].Prod.cEAN = N.Det[0].Prod.cEANTrib = QStringLiteral("SEM GTIN");
    N.Det[0].Imposto.vTotTrib = V("5");
    N.Det[1].Imposto.vTotTrib = V("3");
    N.Total.ICMSTot.vTotTrib = V("8");
    AjustaChave(N);
}

// The same sale as an NF-e (model 55) to a consumer named with a CPF, paid in cash.
void NFeValida(TNFe& N)
{
    // Starts from the valid NFC-e and changes what an NF-e must have or may not have: a portrait
    // print in place of the NFC-e layout (710), a recipient with a name (724) and a street (726).
    // The supplementary group is emptied by assigning a new one. The model is part of the access
    // key, so the Id is built a second time.
    NFCeValida(N);
    N.Ide.modelo = 55;
    N.Ide.tpImp = tiRetrato;
    N.Dest.CNPJCPF = CPFValido;
    N.Dest.xNome = QStringLiteral("FULANO DE TAL");
    N.Dest.EnderDest.xLgr = QStringLiteral("RUA B");
    N.Dest.EnderDest.UF = QStringLiteral("SP");
    // The last digit of a municipality code is a check digit: weights 1 and 2 alternate over the
    // first six, and the digits of each product are added. For 355030 that gives 3+1+5+0+3+0 = 12,
    // and 8 completes 20. So 3550309 in the rows below has a bad digit, while 3304557 is well
    // formed but begins with 33, another state.
    N.Dest.EnderDest.cMun = 3550308;
    N.infNFeSupl = TinfNFeSupl();
    AjustaChave(N);
}

// Each message ends in a line break, the last one too, as in the report. An empty list gives an
// empty string, which compares equal to QString() and stands for an accepted document.
QString Esperado(const QStringList& Mensagens)
{
    QString r;
    for (const QString& m : Mensagens)
        r += m + QStringLiteral("\r\n");
    return r;
}

struct TRegrasNegocioTeste : TNFeFixturasTeste {
    // One minute after the fixtures' emission.
    static QDateTime Instante() { return QDateTime(QDate(2019, 5, 10), QTime(14, 6, 9)); }

    // The check at Instante(), under the normal form in São Paulo.
    static QString Erros(const TNFe& N, TpcnTipoEmissao Forma = teNormal)
    {
        // The clock is set at every call, just before the check, because the date rules compare
        // with the current time. The document is judged against state 35 and production: an issuer
        // in another state gives 226 and a document for taHomologacao gives 252.
        RelogioTeste().Ajusta(Instante());
        return ErrosRegrasNegocio(N, Forma, 35, taProducao);
    }
};

TEST_F(TRegrasNegocioTeste, ValidFixturesPass)
{
    // The base for the tables: if a new rule rejects one of these two documents, its message also
    // turns up in the rows built on it, so look here first.
    TNFe NFCe, NFe;
    NFCeValida(NFCe);
    NFeValida(NFe);
    EXPECT_EQ(Erros(NFCe), QString());
    EXPECT_EQ(Erros(NFe), QString());
}

// One row of the main table. Altera is a plain function pointer, so the lambdas in the rows cannot
// capture anything. Forma has a default and stands last, which lets most rows leave it out.
struct TCaso {
    // Becomes part of the test name, so it must be unique in the table and made of letters, digits
    // or underscores.
    const char* Nome;
    // 65 starts the row from NFCeValida; another value starts it from NFeValida.
    int Modelo;
    void (*Altera)(TNFe& N);
    // The complete report in the order of evaluation. An empty list means that the change must be
    // accepted.
    QStringList Mensagens;
    TpcnTipoEmissao Forma = teNormal; // the configured emission form
};

QString S(const char* Texto) { return QString::fromUtf8(Texto); }

// Each row changes one thing of a valid document and names every message it must give.
const TCaso Casos[] = {
    { "Version300", 65, [](TNFe& N) { N.infNFe.SetVersao(3.00); }, { S("701-Rejeição: Versão inválida") } },
    { "IdOfOtherNumber", 65, [](TNFe& N) { N.Ide.nNF = 1004; },
        { S("502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
            "correspondentes") } },
    { "IdWrongDigit", 65,
        [](TNFe& N) {
            // Just the check digit is replaced. The 43 digits before it still agree with the
            // fields, so 253 comes without 502.
            N.infNFe.ID.chop(1);
            N.infNFe.ID += N.infNFe.ID.endsWith(u'0') ? u'9' : u'0';
        },
        { S("253-Rejeição: Digito Verificador da chave de acesso composta inválida") } },
    { "IssuerInOtherState", 65, [](TNFe& N) { N.Emit.EnderEmit.cMun = 3304557; },
        { S("226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"),
            S("273-Rejeição: Código Município do Emitente: difere da UF do emitente") } },
    { "SeriesOfScan", 65,
        [](TNFe& N) {
            // A series from 900 on breaks two rules for a normal emission: it is kept for SCAN,
            // and it lies outside 0-889. The Id is rebuilt because the series is part of the key
            // and 502 would be added.
            N.Ide.serie = 900;
            AjustaChave(N);
        },
        { S("503-Rejeição: Série utilizada fora da faixa permitida no SCAN (900-999)"),
            S("266-Rejeição: Série utilizada fora da faixa permitida no Web Service (0-889)") } },
    { "PlaceOfTaxEventBadDigit", 65, [](TNFe& N) { N.Ide.cMunFG = 3550309; },
        { S("270-Rejeição: Código Município do Fato Gerador: dígito inválido") } },
    { "PlaceOfTaxEventOtherState", 65, [](TNFe& N) { N.Ide.cMunFG = 3304557; },
        { S("271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente") } },
    { "OtherEnvironment", 65, [](TNFe& N) { N.Ide.tpAmb = taHomologacao; },
        { S("252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
            "ambiente do Web Service)") } },
    { "ScanTypeUnderNormalForm", 55,
        [](TNFe& N) {
            // Type and series fit each other here, so 503 is not raised. 570 comes because the
            // form in use is the normal one, and the series is still held to 0-889.
            N.Ide.tpEmis = teSCAN;
            N.Ide.serie = 900;
            AjustaChave(N);
        },
        { S("570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"),
            S("266-Rejeição: Série utilizada fora da faixa permitida no Web Service (0-889)") } },
    { "NormalTypeUnderScan", 55, [](TNFe& N) {},
        { S("571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN") }, teSCAN },
    { "NormalTypeUnderSvc", 55, [](TNFe& N) {},
        { S("713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada") }, teSVCRS },
    { "SvcTypeUnderSvc", 55,
        [](TNFe& N) {
            // Type and form are both teSVCAN, so neither 570 nor 713 applies. The justification
            // and the time of entry belong to a type other than normal; with them given the
            // document is accepted.
            N.Ide.tpEmis = teSVCAN;
            N.Ide.xJust = QStringLiteral("X");
            N.Ide.dhCont = QDateTime(QDate(2019, 5, 10), QTime(14, 0));
            AjustaChave(N);
        },
        {}, teSVCAN },
    { "LooseInvoiceInContingency", 65,
        [](TNFe& N) {
            // Series 890 lies above 889, yet with this procEmi the row expects no 266 and no 451;
            // the contingency type is what is refused. The justification is filled in to keep 557
            // out of the report.
            N.Ide.procEmi = peAvulsaContribuinte;
            N.Ide.serie = 890;
            N.Ide.tpEmis = teContingencia;
            N.Ide.xJust = QStringLiteral("SEM REDE NO MOMENTO");
            AjustaChave(N);
        },
        { S("370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido") } },
    { "ContingencyWithoutJustification", 65,
        [](TNFe& N) {
            // dhCont is not set either, but the row expects just the message on the justification.
            N.Ide.tpEmis = teFSDA;
            AjustaChave(N);
        },
        { S("557-A Justificativa de entrada em contingência deve ser informada") } },
    { "ContingencyEnteredAfterReceipt", 65,
        [](TNFe& N) {
            // The clock stands at 14:06:09, so an entry at 14:20 is still to come, by more than
            // the five minutes allowed for the receipt.
            N.Ide.tpEmis = teContingencia;
            N.Ide.xJust = QStringLiteral("SEM REDE NO MOMENTO");
            N.Ide.dhCont = QDateTime(QDate(2019, 5, 10), QTime(14, 20));
            AjustaChave(N);
        },
        { S("558-Rejeição: Data de entrada em contingência posterior a data de recebimento") } },
    { "IssuerMunicipalityBadDigit", 65, [](TNFe& N) { N.Emit.EnderEmit.cMun = 3550309; },
        { S("272-Rejeição: Código Município do Emitente: dígito inválido") } },
    { "PickUpBadDigit", 65,
        [](TNFe& N) {
            // State and code begin alike (SP and 35), so the final 9 in place of 8 is the one
            // thing wrong.
            N.Retirada.UF = QStringLiteral("SP");
            N.Retirada.xMun = QStringLiteral("SP");
            N.Retirada.cMun = 3550309;
        },
        { S("276-Rejeição: Código Município do Local de Retirada: dígito inválido") } },
    { "PickUpOtherState", 65,
        [](TNFe& N) {
            N.Retirada.UF = QStringLiteral("RJ");
            N.Retirada.cMun = 3550308;
        },
        { S("277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada") } },
    { "DeliveryBadDigit", 65,
        [](TNFe& N) {
            N.Entrega.xMun = QStringLiteral("SP");
            N.Entrega.cMun = 3550309;
        },
        { S("278-Rejeição: Código Município do Local de Entrega: dígito inválido") } },
    { "CarrierBadCNPJ", 55, [](TNFe& N) { N.Transp.Transporta.CNPJCPF = QStringLiteral("01027058000192"); },
        { S("542-Rejeição: CNPJ do Transportador inválido") } },
    { "NFCeOutputDate", 65, [](TNFe& N) { N.Ide.dSaiEnt = N.Ide.dEmi; },
        { S("705-Rejeição: NFC-e com data de entrada/saída") } },
    { "NFCePortraitPrint", 65, [](TNFe& N) { N.Ide.tpImp = tiRetrato; },
        { S("709-Rejeição: NFC-e com formato de DANFE inválido") } },
    { "NFCeScan", 65,
        [](TNFe& N) {
            // Form, type and series agree, so 570, 571 and 503 stay away. What remains comes from
            // the model: an NFC-e may not use SCAN at all, and its series is still held to 0-889.
            N.Ide.tpEmis = teSCAN;
            N.Ide.serie = 900;
            AjustaChave(N);
        },
        { S("266-Rejeição: Série utilizada fora da faixa permitida no Web Service (0-889)"),
            S("782-Rejeição: NFC-e não é autorizada pelo SCAN") },
        teSCAN },
    { "NFCeSvc", 65,
        [](TNFe& N) {
            N.Ide.tpEmis = teSVCRS;
            N.Ide.xJust = QStringLiteral("X");
            N.Ide.dhCont = N.Ide.dEmi;
            AjustaChave(N);
        },
        { S("783-Rejeição: NFC-e não é autorizada pela SVC") }, teSVCRS },
    { "NFCeNotFinalConsumer", 65, [](TNFe& N) { N.Ide.indFinal = cfNao; },
        { S("716-Rejeição: NFC-e em operação não destinada a consumidor final") } },
    { "NFCeReference", 65, [](TNFe& N) { N.Ide.NFref.New().refNFe = QStringLiteral("1"); },
        { S("708-Rejeição: NFC-e não pode referenciar documento fiscal") } },
    { "NFCeIEST", 65, [](TNFe& N) { N.Emit.IEST = QStringLiteral("123"); },
        { S("718-Rejeição: NFC-e não deve informar IE de Substituto Tributário") } },
    { "NFCeTaxpayerRecipient", 65,
        [](TNFe& N) {
            N.Dest.indIEDest = inContribuinte;
            N.Dest.IE = QStringLiteral("1");
            N.Dest.ISUF = QStringLiteral("2");
        },
        { S("789-Rejeição: NFC-e para destinatário contribuinte de ICMS"),
            S("729-Rejeição: NFC-e com informação da IE do destinatário"),
            S("730-Rejeição: NFC-e com Inscrição Suframa") } },
    { "NFCeTransportWithholding", 65, [](TNFe& N) { N.Transp.retTransp.cMunFG = 3550308; },
        { S("755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte") } },
    { "NFCeVehicle", 65, [](TNFe& N) { N.Transp.veicTransp.RNTC = QStringLiteral("1"); },
        { S("756-Rejeição: NFC-e com dados do veículo de Transporte") } },
    { "NFCeFerry", 65, [](TNFe& N) { N.Transp.balsa = QStringLiteral("B"); },
        { S("759-Rejeição: NFC-e com dados da Balsa de Transporte") } },
    { "NFCeCane", 65, [](TNFe& N) { N.cana.deduc.New(); },
        { S("763-Rejeição: NFC-e com dados de aquisição de Cana") } },
    { "NFeOutputLongAgo", 55, [](TNFe& N) { N.Ide.dSaiEnt = QDateTime(QDate(2019, 4, 1), QTime(0, 0)); },
        { S("505-Rejeição: Data de Entrada/Saída anterior ao permitido"),
            S("506-Rejeição: Data de Saída menor que a Data de Emissão") } },
    { "NFeOffLine", 55,
        [](TNFe& N) {
            N.Ide.tpEmis = teOffLine;
            N.Ide.xJust = QStringLiteral("X");
            AjustaChave(N);
        },
        { S("711-Rejeição: NF-e com contingência off-line") } },
    { "NFeComplementTwoReferences", 55,
        [](TNFe& N) {
            // Both references are empty, and the row expects their count to be reported without
            // 269 or 678, which compare the contents of a reference.
            N.Ide.finNFe = fnComplementar;
            N.Ide.NFref.New();
            N.Ide.NFref.New();
        },
        { S("255-Rejeição: NF-e complementar possui mais de uma NF referenciada") } },
    { "NFeInterstateWithoutDocument", 55,
        [](TNFe& N) {
            N.Ide.idDest = doInterestadual;
            N.Dest.CNPJCPF.clear();
            N.Dest.EnderDest.UF = QStringLiteral("EX");
            N.Dest.EnderDest.cMun = 9999999;
        },
        { S("721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"),
            S("771-Rejeição: Operação Interestadual e UF de destino com EX") } },
    { "NFeForeignIdNotFinal", 55,
        [](TNFe& N) {
            N.Ide.indFinal = cfNao;
            N.Dest.idEstrangeiro = QStringLiteral("X1");
        },
        { S("723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final") } },
    { "NFeNoAddress", 55, [](TNFe& N) { N.Dest.EnderDest.xLgr.clear(); },
        { S("726-Rejeição: NF-e sem a informação de endereço do destinatário") } },
    { "NFeAbroadTaxpayer", 55,
        [](TNFe& N) {
            N.Ide.idDest = doExterior;
            N.Dest.EnderDest.UF = QStringLiteral("EX");
            N.Dest.EnderDest.cMun = 9999999;
            N.Dest.indIEDest = inContribuinte;
            N.Ide.indPres = pcPresencial;
        },
        { S("790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS") } },
    { "NFeNoPayment", 55, [](TNFe& N) { N.pag.Clear(); },
        { S("769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento") } },
    { "NFe310WithPayments", 55, [](TNFe& N) { N.infNFe.SetVersao(3.10); },
        { S("768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento") } },
    { "NFePresentOutsideWithoutReference", 55, [](TNFe& N) { N.Ide.indPres = pcPresencialForaEstabelecimento; },
        { S("864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
            "referenciada") } },
    { "NFeInterstateVehicle", 55,
        [](TNFe& N) {
            // The recipient moves to RJ with a code that begins with 33, because an interstate
            // operation inside SP would give 772. An empty trailer is enough for 868.
            N.Ide.idDest = doInterestadual;
            N.Dest.EnderDest.UF = QStringLiteral("RJ");
            N.Dest.EnderDest.cMun = 3304557;
            N.Transp.Reboque.New();
        },
        { S("868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados") } },
    { "LooseInvoiceSeries", 65, [](TNFe& N) { N.Ide.procEmi = peAvulsaFisco; },
        { S("451-Rejeição: Processo de emissão informado inválido") } },
    { "JustificationOnNormal", 65, [](TNFe& N) { N.Ide.xJust = QStringLiteral("SEM REDE"); },
        { S("556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal") } },
    { "BadIssuerCNPJ", 65,
        [](TNFe& N) {
            // The last digit of the issuer's CNPJ is off by one. The key is rebuilt from that same
            // number, so Id and fields agree and 502 is not part of the report.
            N.Emit.CNPJCPF = QStringLiteral("11222333000182");
            AjustaChave(N);
        },
        { S("253-Rejeição: Digito Verificador da chave de acesso composta inválida"),
            S("207-Rejeição: CNPJ do emitente inválido") } },
    { "NoIssuerIE", 65, [](TNFe& N) { N.Emit.IE.clear(); },
        { S("229-Rejeição: IE do emitente não informada"), S("209-Rejeição: IE do emitente inválida ") } },
    { "PickUpAbroad", 65,
        [](TNFe& N) {
            // For EX the accepted code is 9999999, so a correct São Paulo code is refused, and the
            // comparison with the state (277) is not made.
            N.Retirada.UF = QStringLiteral("EX");
            N.Retirada.cMun = 3550308;
        },
        { S("513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"") } },
    { "DeliveryAbroad", 65,
        [](TNFe& N) {
            N.Entrega.UF = QStringLiteral("EX");
            N.Entrega.cMun = 1;
        },
        { S("515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"") } },
    { "DeliveryOtherState", 65,
        [](TNFe& N) {
            N.Entrega.UF = QStringLiteral("RJ");
            N.Entrega.cMun = 3550308;
        },
        { S("279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega") } },
    { "CarrierIEWithoutState", 55, [](TNFe& N) { N.Transp.Transporta.IE = QStringLiteral("110042490114"); },
        { S("559-Rejeição: UF do Transportador não informada"), S("544-Rejeição: IE do Transportador inválida") } },
    { "CarrierBadCPF", 55, [](TNFe& N) { N.Transp.Transporta.CNPJCPF = QStringLiteral("52998224726"); },
        { S("543-Rejeição: CPF do Transportador inválido") } },
    { "NFCeLateSixMinutes", 65,
        [](TNFe& N) {
            // The fixture is issued at 14:05:09; 420 seconds less gives 13:58:09, eight minutes
            // before the clock at 14:06:09 and so past the limit for a normal NFC-e.
            N.Ide.dEmi = N.Ide.dEmi.addSecs(-420);
            AjustaChave(N);
        },
        { S("704-Rejeição: NFC-e com Data-Hora de emissão atrasada") } },
    { "NFCeInbound", 65, [](TNFe& N) { N.Ide.tpNF = tnEntrada; },
        { S("706-Rejeição: NFC-e para operação de entrada") } },
    { "NFCeInterstate", 65, [](TNFe& N) { N.Ide.idDest = doInterestadual; },
        { S("707-NFC-e para operação interestadual ou com o exterior") } },
    { "NFCeOffLineInSP", 65,
        [](TNFe& N) {
            // Justification and entry time are filled in, so that 712 is the one complaint about
            // this contingency.
            N.Ide.tpEmis = teOffLine;
            N.Ide.xJust = QStringLiteral("SEM REDE NO MOMENTO");
            N.Ide.dhCont = N.Ide.dEmi;
            AjustaChave(N);
        },
        { S("712-Rejeição: NF-e com contingência off-line") } },
    { "NFCeReturn", 65, [](TNFe& N) { N.Ide.finNFe = fnDevolucao; },
        { S("715-Rejeição: Rejeição: NFC-e com finalidade inválida"),
            S("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"),
            S("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento") } },
    { "NFCeByInternet", 65, [](TNFe& N) { N.Ide.indPres = pcInternet; },
        { S("717-Rejeição: NFC-e em operação não presencial") } },
    { "NFCeFreight", 65, [](TNFe& N) { N.Transp.modFrete = mfContaEmitente; }, { S("753-Rejeição: NFC-e com Frete") } },
    { "NFCeCarrier", 65, [](TNFe& N) { N.Transp.Transporta.xNome = QStringLiteral("TRANSPORTES"); },
        { S("754-Rejeição: NFC-e com dados do Transportador") } },
    { "NFCeHomeDeliveryBare", 65,
        [](TNFe& N) {
            // Freight is allowed for home delivery, so 753 does not appear. What is missing is an
            // address and the carrier; HomeDeliveryNeedsCarrierAndAddressButMayCarryFreight
            // supplies both.
            N.Ide.indPres = pcEntregaDomicilio;
            N.Transp.modFrete = mfContaEmitente;
        },
        { S("787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"),
            S("786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador") } },
    { "NFCeTrailer", 65, [](TNFe& N) { N.Transp.Reboque.New().placa = QStringLiteral("ABC1234"); },
        { S("757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte") } },
    { "NFCeInstalment", 65, [](TNFe& N) { N.Cobr.Dup.New().nDup = QStringLiteral("001"); },
        { S("760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)") } },
    { "NFCeNoPayment", 65, [](TNFe& N) { N.pag.Clear(); },
        { S("769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"),
            S("865-Rejeição: Total dos pagamentos menor que o total da nota") } },
    { "NFCePurchase", 65, [](TNFe& N) { N.compra.xPed = QStringLiteral(" 12 "); },
        { S("762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)") } },
    { "NFeOutputTooLate", 55, [](TNFe& N) { N.Ide.dSaiEnt = N.Ide.dEmi.addDays(31); },
        { S("504-Rejeição: Data de Entrada/Saída posterior ao permitido") } },
    { "NFeOutputBeforeIssue", 55, [](TNFe& N) { N.Ide.dSaiEnt = N.Ide.dEmi.addSecs(-60); },
        { S("506-Rejeição: Data de Saída menor que a Data de Emissão") } },
    { "NFeNFCePrint", 55, [](TNFe& N) { N.Ide.tpImp = tiNFCe; },
        { S("710-Rejeição: NF-e com formato de DANFE inválido") } },
    { "NFeComplementWithoutReference", 55, [](TNFe& N) { N.Ide.finNFe = fnComplementar; },
        { S("254-Rejeição: NF-e complementar não possui NF referenciada") } },
    { "NFeComplementOtherIssuer", 55,
        [](TNFe& N) {
            // One reference passes the count of 254 and 255, and its contents are compared next:
            // the CNPJ is not the issuer's, and state 33 is not 35.
            N.Ide.finNFe = fnComplementar;
            TNFrefCollectionItem& r = N.Ide.NFref.New();
            r.RefNF.CNPJ = CNPJValido;
            r.RefNF.nNF = 5;
            r.RefNF.cUF = 33;
        },
        { S("269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"),
            S("678-Rejeição: NF referenciada com UF diferente da NF-e complementar") } },
    { "NFeReturnWithoutReference", 55,
        [](TNFe& N) {
            N.Ide.finNFe = fnDevolucao;
            N.pag[0].tPag = fpSemPagamento;
            // A return must be marked as having no payment, so the payments of the fixture give
            // way to one entry with fpSemPagamento. Left in place they would add 871 to the
            // report.
            N.pag.Clear();
            N.pag.New().tPag = fpSemPagamento;
        },
        { S("321-Rejeição: NF-e devolução não possui NF referenciada") } },
    { "NFeHomeDelivery", 55, [](TNFe& N) { N.Ide.indPres = pcEntregaDomicilio; },
        { S("794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio") } },
    { "NFeOtherStateNotPresent", 55,
        [](TNFe& N) {
            // With buyer and seller in different states an internal operation needs a buyer who is
            // present; pcInternet says the opposite.
            N.Dest.EnderDest.UF = QStringLiteral("MG");
            N.Ide.indPres = pcInternet;
        },
        { S("773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial") } },
    { "NFeBadCPF", 55, [](TNFe& N) { N.Dest.CNPJCPF = QStringLiteral("52998224726"); },
        { S("237-Rejeição: CPF do destinatário inválido") } },
    { "NFeBadRecipientCNPJ", 55, [](TNFe& N) { N.Dest.CNPJCPF = QStringLiteral("01027058000192"); },
        { S("208-Rejeição: CNPJ do destinatário inválido") } },
    { "NFeNoName", 55, [](TNFe& N) { N.Dest.xNome = QStringLiteral("  "); },
        { S("724-Rejeição: NF-e sem o nome do destinatário") } },
    { "NFeAbroadNotEX", 55,
        [](TNFe& N) {
            N.Ide.idDest = doExterior;
            N.Dest.indIEDest = inNaoContribuinte;
        },
        { S("727-Rejeição: Operação com Exterior e UF diferente de EX") } },
    { "NFeEXWrongMunicipality", 55,
        [](TNFe& N) {
            N.Ide.idDest = doExterior;
            N.Dest.EnderDest.UF = QStringLiteral("EX");
        },
        { S("509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior") } },
    { "NFeInterstateSameState", 55, [](TNFe& N) { N.Ide.idDest = doInterestadual; },
        { S("772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente") } },
    { "NFeInvoiceDiscountAboveOriginal", 55,
        [](TNFe& N) {
            // 10 less 11 is -1, and vLiq says just that, so the net value agrees and 896 is not
            // raised alongside 895.
            N.Cobr.Fat.vOrig = V("10");
            N.Cobr.Fat.vDesc = V("11");
            N.Cobr.Fat.vLiq = V("-1");
        },
        { S("895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura") } },
    { "NFeInvoiceNet", 55,
        [](TNFe& N) {
            N.Cobr.Fat.vOrig = V("60");
            N.Cobr.Fat.vLiq = V("59");
        },
        { S("896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto") } },
    { "AuthorisedDownloaders", 65,
        [](TNFe& N) {
            // The 11 digits are tested as a CPF and the 14 as a CNPJ. The valid entry in the
            // middle draws no message, and the two bad ones are reported in list order.
            N.autXML.New().CNPJCPF = QStringLiteral("52998224726");
            N.autXML.New().CNPJCPF = CNPJValido;
            N.autXML.New().CNPJCPF = QStringLiteral("01027058000192");
        },
        { S("325-Rejeição: CPF autorizado para download inválido"),
            S("323-Rejeição: CNPJ autorizado para download inválido") } },
    { "ShortNCM", 65, [](TNFe& N) { N.Det[0].Prod.NCM = QStringLiteral("1905"); },
        { S("777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]") } },
    { "NFCeCFOPPartOfCode", 65, [](TNFe& N) { N.Det[1].Prod.CFOP = QStringLiteral("51"); },
        { S("725-Rejeição: NFC-e com CFOP inválido [nItem: 2]") } },
    { "NFCeCFOPZero", 65, [](TNFe& N) { N.Det[1].Prod.CFOP = QStringLiteral("0"); },
        { S("725-Rejeição: NFC-e com CFOP inválido [nItem: 2]") } },
    { "NFCeItemOutOfTotal", 65, [](TNFe& N) { N.Det[1].Prod.IndTot = itNaoSomaTotalNFe; },
        { S("774-Rejeição: NFC-e com indicador de item não participante do total [nItem: 2]"),
            S("564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"),
            S("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."),
            S("685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens") } },
    { "NFCeVehicleItem", 65, [](TNFe& N) { N.Det[0].Prod.veicProd.chassi = QStringLiteral("9BW"); },
        { S("736-Rejeição: NFC-e com grupo de Veículos novos [nItem: 1]") } },
    { "NFCeMedicineWeaponRecopi", 65,
        [](TNFe& N) {
            // An empty entry in the list is enough for the group to count as present.
            N.Det[0].Prod.med.New();
            N.Det[0].Prod.arma.New();
            N.Det[0].Prod.nRECOPI = QStringLiteral("1");
        },
        { S("737-Rejeição: NFC-e com grupo de Medicamentos [nItem: 1]"),
            S("738-Rejeição: NFC-e com grupo de Armamentos [nItem: 1]"),
            S("348-Rejeição: NFC-e com grupo RECOPI [nItem: 1]") } },
    { "NFCeCST50", 65, [](TNFe& N) { N.Det[0].Imposto.ICMS.CST = cst50; },
        { S("766-Rejeição: NFC-e com CST 50-Suspensão [nItem: 1]") } },
    { "NFCeCST51", 65, [](TNFe& N) { N.Det[0].Imposto.ICMS.CST = cst51; },
        { S("740-Rejeição: NFC-e com CST 51-Diferimento [nItem: 1]") } },
    { "NFCePartilha", 65, [](TNFe& N) { N.Det[0].Imposto.ICMS.CST = cstPart90; },
        { S("741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: 1]") } },
    { "NFCeImportTax", 65, [](TNFe& N) { N.Det[0].Imposto.II.vIOF = V("0.01"); },
        { S("743-Rejeição: NFC-e com grupo do II [nItem: 1]") } },
    { "NFCePISSTAndCOFINSST", 65,
        [](TNFe& N) {
            // Neither field is the tax value itself, yet this one field makes its group count as
            // present.
            N.Det[0].Imposto.PISST.qBCProd = V("1");
            N.Det[0].Imposto.COFINSST.vAliqProd = V("1");
        },
        { S("746-Rejeição: NFC-e com grupo do PIS-ST [nItem: 1]"),
            S("749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: 1]") } },
    { "SuframaWithoutRegistration", 55, [](TNFe& N) { N.Det[0].Imposto.ICMS.motDesICMS = mdiSuframa; },
        { S("625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: 1]") } },
    { "ServiceWithoutMunicipalRegistration", 55, [](TNFe& N) { N.Det[0].Imposto.ISSQN.cMunFG = 3550309; },
        { S("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: 1]"),
            S("287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: 1]") } },
    { "BadTaxableGTIN", 65, [](TNFe& N) { N.Det[1].Prod.cEANTrib = QStringLiteral("7891000100104"); },
        { S("612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: 2]"),
            S("884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: 2]") } },
    { "TaxableGTINWithoutGTIN", 65, [](TNFe& N) { N.Det[1].Prod.cEAN = QStringLiteral("SEM GTIN"); },
        { S("886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: 2]") } },
    { "ScaleWithoutMaker", 65, [](TNFe& N) { N.Det[0].Prod.indEscala = ieNaoRelevante; },
        { S("879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: "
            "1]") } },
    { "BadMakerCNPJ", 65, [](TNFe& N) { N.Det[0].Prod.CNPJFab = QStringLiteral("00000000000000"); },
        { S("489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: 1]") } },
    { "MedicinesWithoutBatches", 55,
        [](TNFe& N) {
            // There are two medicines and no batch for the item, so the message comes once per
            // medicine, both times with the same item number.
            N.Det[0].Prod.med.New().cProdANVISA = QStringLiteral("1234567890123");
            N.Det[0].Prod.med.New().cProdANVISA = QStringLiteral("1234567890124");
        },
        { S("873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: 1]"),
            S("873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: 1]") } },
    { "GasPercentOnOtherFuel", 55,
        [](TNFe& N) {
            // The product code is not 210203001, the one the LPG rows use, so even one filled
            // percentage is refused.
            N.Det[0].Prod.comb.cProdANP = 320102001;
            N.Det[0].Prod.comb.pGNi = V("1");
        },
        { S("461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
            "[nItem: 1]") } },
    { "OtherStateConsumptionAllowsInterstate", 55,
        [](TNFe& N) {
            // The recipient is still in SP, which would give 772 for an interstate operation; fuel
            // consumed in RJ lifts that.
            N.Ide.idDest = doInterestadual;
            N.Det[1].Prod.comb.UFcons = QStringLiteral("RJ");
        },
        {} },
    { "ItemTotalsDiffer", 55,
        [](TNFe& N) {
            // These values go into the item and not into the totals, so each sum is off by the
            // amount given here: 0.01 for vICMS, 1 for the rest. The messages come in the order of
            // the rules, not of these lines; vFCP, set fifth, is reported after vOutro. 610 closes
            // the list because the parts of vNF have changed as well.
            TImposto& i = N.Det[0].Imposto;
            i.ICMS.vBC = V("1");
            i.ICMS.vICMS = V("0.01");
            i.ICMS.vBCST = V("1");
            i.ICMS.vICMSST = V("1");
            i.ICMS.vFCP = V("1");
            i.ICMS.vFCPST = V("1");
            i.ICMS.vFCPSTRet = V("1");
            N.Det[0].Prod.vFrete = V("1");
            N.Det[0].Prod.vSeg = V("1");
            N.Det[0].Prod.vDesc = V("1");
            N.Det[0].Prod.vOutro = V("1");
            i.II.vII = V("1");
            i.IPI.vIPI = V("1");
            i.PIS.vPIS = V("1");
            i.COFINS.vCOFINS = V("1");
            N.Det[0].vIPIDevol = V("1");
        },
        { S("531-Rejeição: Total da BC ICMS difere do somatório dos itens"),
            S("532-Rejeição: Total do ICMS difere do somatório dos itens"),
            S("533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"),
            S("534-Rejeição: Total do ICMS-ST difere do somatório dos itens"),
            S("535-Rejeição: Total do Frete difere do somatório dos itens"),
            S("536-Rejeição: Total do Seguro difere do somatório dos itens"),
            S("537-Rejeição: Total do Desconto difere do somatório dos itens"),
            S("601-Rejeição: Total do II difere do somatório dos itens"),
            S("538-Rejeição: Total do IPI difere do somatório dos itens"),
            S("602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"),
            S("603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"),
            S("604-Rejeição: Total do vOutro difere do somatório dos itens"),
            S("861-Rejeição: Total do FCP difere do somatório dos itens"),
            S("862-Rejeição: Total do FCP ST difere do somatório dos itens"),
            S("859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos "
              "itens"),
            S("863-Rejeição: Total do IPI devolvido difere do somatório dos itens"),
            S("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.") } },
    { "DesoneratedTotalDiffers", 65, [](TNFe& N) { N.Det[0].Imposto.ICMS.vICMSDeson = V("1"); },
        { S("795-Rejeição: Total do ICMS desonerado difere do somatório dos itens") } },
    { "DirectBillingLeavesSTOut", 55,
        [](TNFe& N) {
            // The item's ST equals the total vST, so 534 stays away, and vNF is not raised by the
            // 5. The document still passes because ST is not added to vNF under direct billing.
            N.Det[0].Prod.veicProd.tpOP = toFaturamentoDireto;
            N.Det[0].Imposto.ICMS.vICMSST = V("5");
            N.Total.ICMSTot.vST = V("5");
        },
        {} },
    { "NFCeIPI", 65, [](TNFe& N) { N.Det[0].Imposto.IPI.cEnq = QStringLiteral("999"); },
        { S("742-Rejeição: NFC-e com grupo do IPI [nItem: 1]") } },
    { "ICMSNotBaseTimesRate", 55,
        [](TNFe& N) {
            // 40 at 18% is 7.20, and 7.18 is two cents away. The totals are set to the item's
            // values so that 531 and 532 do not mix in.
            TICMS& i = N.Det[0].Imposto.ICMS;
            i.CST = cst00;
            i.vBC = V("40");
            i.pICMS = V("18");
            i.vICMS = V("7.18");
            N.Total.ICMSTot.vBC = V("40");
            N.Total.ICMSTot.vICMS = V("7.18");
        },
        { S("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: 1]") } },
    { "ICMSWithinOneCent", 55,
        [](TNFe& N) {
            // 7.19 is one cent from 7.20, which is a difference still allowed.
            TICMS& i = N.Det[0].Imposto.ICMS;
            i.CST = cst00;
            i.vBC = V("40");
            i.pICMS = V("18");
            i.vICMS = V("7.19");
            N.Total.ICMSTot.vBC = V("40");
            N.Total.ICMSTot.vICMS = V("7.19");
        },
        {} },
    { "BadGTIN", 65, [](TNFe& N) { N.Det[1].Prod.cEAN = QStringLiteral("7891000100104"); },
        { S("611-Rejeição: GTIN (cEAN) inválido [nItem: 2]"),
            S("882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: 2]") } },
    { "GTINWithoutTaxableGTIN", 65, [](TNFe& N) { N.Det[1].Prod.cEANTrib = QStringLiteral("SEM GTIN"); },
        { S("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: 2]") } },
    { "NoGTIN", 65, [](TNFe& N) { N.Det[0].Prod.cEAN.clear(); },
        { S("889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: 1]") } },
    { "LPGByLitre", 55,
        [](TNFe& N) {
            TComb& c = N.Det[0].Prod.comb;
            c.cProdANP = 210203001;
            c.vPart = V("1");
            c.pGLP = V("100");
            N.Det[0].Prod.uTrib = QStringLiteral("L");
        },
        { S("854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: 1]") } },
    { "LPGWithoutStartValue", 55,
        [](TNFe& N) {
            // The percentages add up to 60, not 100, and vPart is not set; the missing start value
            // is reported first.
            N.Det[0].Prod.comb.cProdANP = 210203001;
            N.Det[0].Prod.comb.pGLP = V("60");
        },
        { S("856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: 1]"),
            S("855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: "
              "1]") } },
    { "Batches", 65,
        [](TNFe& N) {
            // The first batch is made a day after issue, later than the clock, and expires before
            // it is made, so it gives 877 and 870. The second is made two days after issue but
            // expires a day later, so it gives 877 alone. The messages are grouped by batch.
            TRastroCollectionItem& a = N.Det[0].Prod.rastro.New();
            a.dFab = N.Ide.dEmi.addDays(1);
            a.dVal = N.Ide.dEmi;
            TRastroCollectionItem& b = N.Det[0].Prod.rastro.New();
            b.dFab = N.Ide.dEmi.addDays(2);
            b.dVal = N.Ide.dEmi.addDays(3);
        },
        { S("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: 1]"),
            S("870-Rejeição: Data de validade incompatível com data de fabricação [nItem: 1]"),
            S("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: 1]") } },
    { "NCM00LeftOutOfProducts", 65, [](TNFe& N) { N.Det[0].Prod.NCM = QStringLiteral("00"); },
        { S("564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"),
            S("610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.") } },
    { "ImportCFOPSkipsTotal", 55,
        [](TNFe& N) {
            // With CFOP 3102 a vNF of 1 is not compared with the sum of the items, so 610 is
            // absent. The payments still cover the old total, which is more than 1, and that gives
            // 866.
            N.Det[0].Prod.CFOP = QStringLiteral("3102");
            N.Total.ICMSTot.vNF = V("1");
        },
        { S("866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da "
            "nota") } },
    { "TotalPlusDesoneratedICMS", 65,
        [](TNFe& N) {
            // The same 2 stands in the item and in the total, which satisfies 795, and vNF stays
            // as it was without raising 610.
            N.Det[0].Imposto.ICMS.vICMSDeson = V("2");
            N.Total.ICMSTot.vICMSDeson = V("2");
        },
        {} },
    { "ChangeWrong", 65, [](TNFe& N) { N.pag.vTroco = V("1"); }, { S("869-Rejeição: Valor do troco incorreto") } },
    { "NoPaymentMeansOnNFCe", 65, [](TNFe& N) { N.pag[1].tPag = fpSemPagamento; },
        { S("899-Rejeição: Informado incorretamente o campo meio de pagamento") } },
};

class TRegrasNegocioCasos : public TRegrasNegocioTeste, public ::testing::WithParamInterface<TCaso> { };

TEST_P(TRegrasNegocioCasos, ReportsExactlyTheRowsMessages)
{
    const TCaso& c = GetParam();
    TNFe N;
    if (c.Modelo == 65)
        NFCeValida(N);
    else
        NFeValida(N);
    // The row changes a finished document, after its Id was built. A row that touches a field of
    // the key therefore calls AjustaChave itself, unless the mismatch is what it tests.
    c.Altera(N);
    // The whole report is compared, so an additional message or another order fails the row. Going
    // through std::string lets googletest print the texts when they differ.
    EXPECT_EQ(Erros(N, c.Forma).toStdString(), Esperado(c.Mensagens).toStdString());
}

// The row name ends the test name, as in
// Regras/TRegrasNegocioCasos.ReportsExactlyTheRowsMessages/Version300, which can be used in a
// filter to run one row.
INSTANTIATE_TEST_SUITE_P(Regras, TRegrasNegocioCasos, ::testing::ValuesIn(Casos),
    [](const ::testing::TestParamInfo<TCaso>& i) { return std::string(i.param.Nome); });

} // namespace

namespace {

// Each row: a change of the valid NFC-e and the messages it must give.
struct TCasoData {
    const char* Nome;
    // The row need not rebuild the key: the test does it after the change.
    void (*Altera)(TNFe& N);
    QStringList Mensagens;
};

// With the clock at 14:06:09, issue at 14:00:09 is six minutes old and refused, while 14:02:09 is
// four minutes old and passes. At the other end 14:11:09 is still accepted and 14:11:10, one
// second more, is not.
const TCasoData CasosDatas[] = {
    { "SixMinutesAgoNormal", [](TNFe& N) { N.Ide.dEmi = QDateTime(QDate(2019, 5, 10), QTime(14, 0, 9)); },
        { S("704-Rejeição: NFC-e com Data-Hora de emissão atrasada") } },
    { "SixMinutesAgoOffLine",
        [](TNFe& N) {
            // The time is the same as in the row before, but under teContingencia the age of the
            // document does not raise 704.
            N.Emit.EnderEmit.UF = QStringLiteral("SP");
            N.Ide.dEmi = QDateTime(QDate(2019, 5, 10), QTime(14, 0, 9));
            N.Ide.tpEmis = teContingencia;
            N.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ");
            N.Ide.dhCont = N.Ide.dEmi;
        },
        {} },
    { "FourMinutesAgo", [](TNFe& N) { N.Ide.dEmi = QDateTime(QDate(2019, 5, 10), QTime(14, 2, 9)); }, {} },
    { "AfterReceipt", [](TNFe& N) { N.Ide.dEmi = QDateTime(QDate(2019, 5, 10), QTime(14, 11, 10)); },
        { S("703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento") } },
    { "WithinReceipt", [](TNFe& N) { N.Ide.dEmi = QDateTime(QDate(2019, 5, 10), QTime(14, 11, 9)); }, {} },
    { "ThirtyOneDaysOld",
        [](TNFe& N) {
            // 9 April is 31 days before 10 May, so 228 applies. With teOffLine the row expects no
            // 704, but 712 instead.
            N.Ide.dEmi = QDateTime(QDate(2019, 4, 9), QTime(14, 6, 9));
            N.Ide.tpEmis = teOffLine;
            N.Emit.EnderEmit.UF = QStringLiteral("SP");
            N.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ");
        },
        { S("228-Rejeição: Data de Emissão muito atrasada"), S("712-Rejeição: NF-e com contingência off-line") } },
    { "ContingencyEnteredLong",
        [](TNFe& N) {
            // The document itself is of the same day as the clock; it is the entry on 1 April, 39
            // days earlier, that is too old.
            N.Ide.tpEmis = teContingencia;
            N.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ");
            N.Ide.dhCont = QDateTime(QDate(2019, 4, 1), QTime(8, 0));
        },
        { S("559-Rejeição: Data de entrada em contingência muito atrasada") } },
};

class TRegrasNegocioDatas : public TRegrasNegocioTeste, public ::testing::WithParamInterface<TCasoData> { };

// The fixed clock stands one minute after 14:05:09; R is five minutes later.
TEST_P(TRegrasNegocioDatas, DatesAgainstTheReceiptInstant)
{
    TNFe N;
    NFCeValida(N);
    GetParam().Altera(N);
    // Year and month of issue and the emission type are part of the key, and some rows change
    // them, so the Id is rebuilt after the change and 502 stays out of the reports.
    AjustaChave(N);
    EXPECT_EQ(Erros(N).toStdString(), Esperado(GetParam().Mensagens).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Regras, TRegrasNegocioDatas, ::testing::ValuesIn(CasosDatas),
    [](const ::testing::TestParamInfo<TCasoData>& i) { return std::string(i.param.Nome); });

TEST_F(TRegrasNegocioTeste, HomeDeliveryNeedsCarrierAndAddressButMayCarryFreight)
{
    TNFe N;
    NFCeValida(N);
    // Freight and a carrier give 753 and 754 on the plain NFC-e; pcEntregaDomicilio allows them.
    // In return the carrier and an address are required.
    N.Ide.indPres = pcEntregaDomicilio;
    N.Transp.modFrete = mfContaEmitente;
    N.Transp.Transporta.CNPJCPF = CNPJValido;
    N.Transp.Transporta.xNome = QStringLiteral("ENTREGAS LTDA");
    N.Transp.Transporta.UF = QStringLiteral("SP");
    N.Entrega.xLgr = QStringLiteral("RUA C");
    EXPECT_EQ(Erros(N), QString());

    // A carrier name of one space counts as missing, although CNPJ and state are still there. The
    // street of the recipient now takes the place of Entrega.xLgr, so 787 is not raised.
    N.Transp.Transporta.xNome = QStringLiteral(" ");
    N.Entrega.xLgr.clear();
    N.Dest.EnderDest.xLgr = QStringLiteral("RUA D");
    EXPECT_EQ(Erros(N).toStdString(),
        Esperado({ S("786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador") }).toStdString());
}

TEST_F(TRegrasNegocioTeste, PickUpAbroadSkipsTheStateOfTheMunicipality)
{
    TNFe N;
    NFCeValida(N);
    // 9999999 has no state in its first two digits, so for EX the comparison of 277 must not be
    // made.
    N.Retirada.UF = QStringLiteral("EX");
    N.Retirada.cMun = 9999999;
    N.Retirada.xMun = QStringLiteral("EXTERIOR");
    EXPECT_EQ(Erros(N), QString());
    N.Retirada.cMun = 3304557;
    EXPECT_EQ(Erros(N).toStdString(),
        Esperado(
            { S("513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"") })
            .toStdString());
}

// An NF-e billed in instalments, the invoice of 60.00.
void Parcelas(TNFe& N, std::initializer_list<QDate> Vencimentos)
{
    // Calls NFeValida itself, so N may be passed in fresh. vOrig equals vLiq, which satisfies 896
    // with no discount, and each instalment is worth 20: three of them make the 60 of the invoice,
    // two do not.
    NFeValida(N);
    N.Cobr.Fat.nFat = QStringLiteral("1003");
    N.Cobr.Fat.vOrig = N.Cobr.Fat.vLiq = V("60");
    int n = 0;
    for (const QDate& d : Vencimentos) {
        TDupCollectionItem& p = N.Cobr.Dup.New();
        p.nDup = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
        // An invalid QDate stands for a due date that was not filled in and becomes the zero date
        // of the fields.
        p.dVenc = d.isValid() ? QDateTime(d, QTime(0, 0)) : TValorCampo::DataHoraZero();
        p.vDup = V("20");
    }
}

TEST_F(TRegrasNegocioTeste, InstalmentsRunTheirRulesOneAfterTheOther)
{
    const QString Msg867
        = S("867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento "
            "da parcela anterior");
    const QString Msg894 = S("894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão");
    TNFe Ok;
    // The first instalment falls due at 00:00 on the day of issue, hours before the issue at
    // 14:05:09, and still passes: the time of day does not count.
    Parcelas(Ok, { QDate(2019, 5, 10), QDate(2019, 6, 10), QDate(2019, 7, 10) });
    EXPECT_EQ(Erros(Ok), QString());

    TNFe ForaDeOrdem;
    // The dates go back twice, from July to June and from June to May, so 867 comes twice. The
    // three of them are after the issue, which keeps 894 away.
    Parcelas(ForaDeOrdem, { QDate(2019, 7, 10), QDate(2019, 6, 10), QDate(2019, 5, 20) });
    EXPECT_EQ(Erros(ForaDeOrdem).toStdString(), Esperado({ Msg867, Msg867 }).toStdString());

    TNFe SemData;
    // The instalment without a date breaks both date rules, 894 and 867, and its cleared number
    // adds 857. The one after it has a date and draws no message.
    Parcelas(SemData, { QDate(2019, 6, 10), QDate(), QDate(2019, 7, 10) });
    SemData.Cobr.Dup[1].nDup.clear();
    EXPECT_EQ(Erros(SemData).toStdString(),
        Esperado({ S("857-Rejeição: Número da parcela inválido ou não informado"), Msg894, Msg867 }).toStdString());

    TNFe SomaErrada;
    Parcelas(SomaErrada, { QDate(2019, 6, 10), QDate(2019, 7, 10) });
    EXPECT_EQ(Erros(SomaErrada).toStdString(),
        Esperado({ S("872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura") }).toStdString());
}

TEST_F(TRegrasNegocioTeste, ItemSumsFollowTheAdjustmentAndTheDesoneratedICMS)
{
    TNFe N;
    NFCeValida(N);
    // The item with NCM 00 leaves the products, so vProd and vNF fall to the 20 of the other item.
    // Its approximate taxes still count: vTotTrib stays at 8, that is 5 and 3, with no 685. The
    // first payment is lowered so that the payments meet the new total.
    N.Det[0].Prod.NCM = QStringLiteral("00");
    N.Total.ICMSTot.vProd = V("20");
    N.Total.ICMSTot.vNF = V("20");
    N.pag[0].vPag = V("10");
    EXPECT_EQ(Erros(N), QString());

    TNFe Ajuste;
    NFeValida(Ajuste);
    Ajuste.Ide.finNFe = fnAjuste;
    Ajuste.Ide.NFref.New().refNFe = QStringLiteral("35190511222333000181650010000010021123456780");
    Ajuste.Det[0].Prod.NCM = QStringLiteral("00");
    EXPECT_EQ(Erros(Ajuste), QString()); // the NCM "00" item still counts
}

TEST_F(TRegrasNegocioTeste, LPGInKilogramsInLowerCasePasses)
{
    TNFe N;
    NFeValida(N);
    TComb& c = N.Det[0].Prod.comb;
    // 70, 20 and 10 make the 100 that 855 asks for, and vPart satisfies 856, which leaves the
    // spelling of the unit as the point under test.
    c.cProdANP = 210203001;
    c.vPart = V("100");
    c.pGLP = V("70");
    c.pGNn = V("20");
    c.pGNi = V("10");
    N.Det[0].Prod.uTrib = QStringLiteral("kg");
    EXPECT_EQ(Erros(N), QString());
}

TEST_F(TRegrasNegocioTeste, PaymentsOfReturnsAndOldNFCe)
{
    const QString Msg871 = S("871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento");
    TNFe Devolucao;
    NFeValida(Devolucao);
    Devolucao.Ide.finNFe = fnDevolucao;
    // The reference keeps 321 out. The fixture has two payments and neither is fpSemPagamento, so
    // 871 is reported once for each.
    Devolucao.Ide.NFref.New().refNFe = QStringLiteral("35190511222333000181550010000010021123456780");
    Devolucao.pag[0].tPag = fpCartaoDebito;
    EXPECT_EQ(Erros(Devolucao).toStdString(), Esperado({ Msg871, Msg871 }).toStdString());

    TNFe Antiga;
    NFCeValida(Antiga);
    // The version is no part of the access key, so the Id stays valid. At 3.10 payments above the
    // total give 767, while the same change at 4.00 gives 866 below.
    Antiga.infNFe.SetVersao(3.10);
    EXPECT_EQ(Erros(Antiga), QString());
    Antiga.pag[1].vPag = V("11");
    EXPECT_EQ(Erros(Antiga).toStdString(),
        Esperado({ S("767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal") })
            .toStdString());

    TNFe SemTroco;
    NFCeValida(SemTroco);
    SemTroco.pag[1].vPag = V("11");
    EXPECT_EQ(Erros(SemTroco).toStdString(),
        Esperado({ S("866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o "
                     "total da nota") })
            .toStdString());
}

// The component in São Paulo, production, normal form, with the fixture NFC-es.
struct TRegrasNegocioNotasTeste : TRegrasNegocioTeste {
    TZIVoNFe Componente;

    // Adds one document to the component and returns a reference to it.
    // ListReportsOnlyTheFailingDocuments keeps such a reference while adding another, so Add must
    // not move the documents already held. The clock is set here because these tests call
    // ValidarRegrasdeNegocios and not Erros.
    NotaFiscal& Nova()
    {
        Componente.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
        Componente.Configuracoes().WebServices().SetAmbiente(taProducao);
        NotaFiscal& N = Componente.NotasFiscais().Add();
        NFCeValida(N.NFe());
        RelogioTeste().Ajusta(Instante());
        return N;
    }
};

TEST_F(TRegrasNegocioNotasTeste, ReportInEvaluationOrderAndClearedWhenCorrected)
{
    NotaFiscal& N = Nova();
    // The space at the end is ignored, so this CFOP draws no message, neither here nor after the
    // corrections below, where it is left in place.
    N.NFe().Det[1].Prod.CFOP = QStringLiteral("5101 ");
    N.NFe().Ide.tpNF = tnEntrada;
    N.NFe().Transp.vagao = QStringLiteral("V1");
    N.NFe().Det[0].Prod.NCM = QStringLiteral("1905");
    EXPECT_FALSE(N.ValidarRegrasdeNegocios());
    // The heading carries nNF, 1003. 706 and 758 concern the document as a whole and come before
    // 777, which concerns an item.
    EXPECT_EQ(N.ErroRegrasdeNegocios().toStdString(),
        (S("Erro(s) nas Regras de negócios da nota: 1003\r\n")
            + Esperado({ S("706-Rejeição: NFC-e para operação de entrada"),
                S("758-Rejeição: NFC-e com dados do Vagão de Transporte"),
                S("777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]") }))
            .toStdString());

    N.NFe().Ide.tpNF = tnSaida;
    N.NFe().Transp.vagao.clear();
    N.NFe().Det[0].Prod.NCM = QStringLiteral("19052090");
    // A second check replaces the earlier report, so the text is empty once the document passes.
    EXPECT_TRUE(N.ValidarRegrasdeNegocios());
    EXPECT_EQ(N.ErroRegrasdeNegocios(), QString());
}

TEST_F(TRegrasNegocioNotasTeste, ListReportsOnlyTheFailingDocuments)
{
    // The text from before must go even with an empty list, for which the check is true.
    QString Erros = QStringLiteral("antes");
    EXPECT_TRUE(Componente.NotasFiscais().ValidarRegrasdeNegocios(Erros));
    EXPECT_EQ(Erros, QString());

    Nova();
    NotaFiscal& Segunda = Nova();
    Nova();
    // The three documents start with the same number, so 1004 identifies the second in the report;
    // as the Id is not rebuilt, the new number is also what gives 502. One more line break follows
    // the document's report in the list's text.
    Segunda.NFe().Ide.nNF = 1004;
    EXPECT_FALSE(Componente.NotasFiscais().ValidarRegrasdeNegocios(Erros));
    EXPECT_EQ(Erros.toStdString(),
        (S("Erro(s) nas Regras de negócios da nota: 1004\r\n502-Rejeição: Erro na Chave de Acesso - Campo Id não "
           "corresponde à concatenação dos campos correspondentes\r\n\r\n"))
            .toStdString());
}

} // namespace
