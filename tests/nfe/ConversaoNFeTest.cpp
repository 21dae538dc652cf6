/*
 * Checks the NF-e code tables in both directions: enumeration to text, and text back to
 * enumeration with a success flag. Rows for the reading checks hold the text, the value expected
 * and the flag expected, and a text that fails to read is still expected to give a definite value.
 * Layouts are followed one step further, from layout to schema and from schema to schema name. The
 * last test sweeps whole tables and allows just the listed values to come back changed, so it also
 * covers values the hand-written rows leave out.
 */
#include "../dfe/ConversaoTeste.h"
#include "ConversaoNFe.h"

#include <gtest/gtest.h>

TEST(ConversaoNFe, ServicoELayOut)
{
    // Writing is many to one here: LayNFeCCe, LayNFeEvento and LayNFeEventoAN share
    // "RecepcaoEvento", so the text alone cannot tell which of them it came from.
    ConfereEscritas(LayOutToServico, {{LayNfeRecepcao, "NfeRecepcao"},
                                      {LayNfeRetRecepcao, "NfeRetRecepcao"},
                                      {LayNfeCancelamento, "NfeCancelamento"},
                                      {LayNfeInutilizacao, "NfeInutilizacao"},
                                      {LayNfeConsulta, "NfeConsultaProtocolo"},
                                      {LayNfeStatusServico, "NfeStatusServico"},
                                      {LayNfeCadastro, "NfeConsultaCadastro"},
                                      {LayNFeCCe, "RecepcaoEvento"},
                                      {LayNFeEvento, "RecepcaoEvento"},
                                      {LayNFeEventoAN, "RecepcaoEvento"},
                                      {LayNFeConsNFeDest, "NfeConsultaDest"},
                                      {LayNFeDownloadNFe, "NfeDownloadNF"},
                                      {LayNfeAutorizacao, "NfeAutorizacao"},
                                      {LayNfeRetAutorizacao, "NfeRetAutorizacao"},
                                      {LayAdministrarCSCNFCe, "AdministrarCSCNFCe"},
                                      {LayDistDFeInt, "NFeDistribuicaoDFe"},
                                      {LayNFCeEPEC, "EventoEPEC"}});
    // Reading ignores case, as "nfestatusservico" shows, but needs the whole name: "NfeConsulta"
    // begins a known name and still fails. A failed read gives LayNfeRecepcao, which is also a
    // real layout, so callers have to look at the flag and not at the value.
    ConfereLeituras(ServicoToLayOut, {{"nfestatusservico", LayNfeStatusServico, true},
                                      {"NfeConsultaProtocolo", LayNfeConsulta, true},
                                      {"RecepcaoEvento", LayNFeEventoAN, true},
                                      {"NFeDistribuicaoDFe", LayDistDFeInt, true},
                                      {"EventoEPEC", LayNFCeEPEC, true},
                                      {"NfeConsulta", LayNfeRecepcao, false},
                                      {"", LayNfeRecepcao, false}});
}

TEST(ConversaoNFe, SchemaDoLayOut)
{
    const struct {
        TLayOut LayOut;
        TSchemaNFe Schema;
        const char* Nome;
    } Casos[] = {{LayNfeRecepcao, schNfe, "Nfe"},
                 {LayNfeRetRecepcao, schconsReciNFe, "consReciNFe"},
                 {LayNfeCancelamento, schcancNFe, "cancNFe"},
                 {LayNfeInutilizacao, schInutNFe, "InutNFe"},
                 {LayNfeConsulta, schconsSitNFe, "consSitNFe"},
                 {LayNfeStatusServico, schconsStatServ, "consStatServ"},
                 {LayNfeCadastro, schconsCad, "consCad"},
                 {LayNFeCCe, schenvEvento, "envEvento"},
                 {LayNFeEvento, schenvEvento, "envEvento"},
                 {LayNFeEventoAN, schenvEvento, "envEvento"},
                 {LayNFeConsNFeDest, schconsNFeDest, "consNFeDest"},
                 {LayNFeDownloadNFe, schdownloadNFe, "downloadNFe"},
                 {LayNfeAutorizacao, schNfe, "Nfe"},
                 {LayNfeRetAutorizacao, schretEnviNFe, "retEnviNFe"},
                 {LayAdministrarCSCNFCe, schadmCscNFCe, "admCscNFCe"},
                 {LayDistDFeInt, schdistDFeInt, "distDFeInt"},
                 {LayNFCeEPEC, scheventoEPEC, "eventoEPEC"}};
    // Each row is checked twice, first as the enumeration and then as its text, which tells a
    // wrong layout mapping from a wrong schema name.
    for (const auto& c : Casos) {
        EXPECT_EQ(LayOutToSchema(c.LayOut), c.Schema) << c.Nome;
        EXPECT_EQ(SchemaNFeToStr(LayOutToSchema(c.LayOut)), QString::fromLatin1(c.Nome)) << c.Nome;
    }
    // One past the last layout has to give schErro rather than the schema of some other layout.
    EXPECT_EQ(LayOutToSchema(TLayOut(LayNFCeEPEC + 1)), schErro);
    // No layout in the rows above leads to these schemas, so their names are checked directly.
    const struct {
        TSchemaNFe Schema;
        const char* Nome;
    } Nomes[] = {{schErro, "Erro"},         {schEnvCCe, "EnvCCe"},
                 {schEnvEventoCancNFe, "EnvEventoCancNFe"}, {schEnvConfRecebto, "EnvConfRecebto"},
                 {schEnvEPEC, "EnvEPEC"}};
    for (const auto& n : Nomes)
        EXPECT_EQ(SchemaNFeToStr(n.Schema), QString::fromLatin1(n.Nome));
}

TEST(ConversaoNFe, ModeloEVersoes)
{
    ConfereLinhas(ModeloDFToStr, StrToModeloDF, moNFe, {{moNFe, "55"}, {moNFCe, "65"}});
    // "57" is outside the table: the read reports failure and falls back to moNFe.
    ConfereLeituras(StrToModeloDF, {{"57", moNFe, false}});
    EXPECT_EQ(ModeloDFToPrefixo(moNFe), QStringLiteral("NFe"));
    EXPECT_EQ(ModeloDFToPrefixo(moNFCe), QStringLiteral("NFCe"));

    ConfereEscritas(VersaoDFToStr, {{ve200, "2.00"}, {ve300, "3.00"}, {ve310, "3.10"}, {ve400, "4.00"}});
    EXPECT_EQ(VersaoDFToDbl(ve200), 2.0);
    EXPECT_EQ(VersaoDFToDbl(ve300), 3.0);
    EXPECT_EQ(VersaoDFToDbl(ve310), 3.1);
    EXPECT_EQ(VersaoDFToDbl(ve400), 4.0);
    // A number takes the highest version that is not above it: 3.09 stays ve300, 3.1 starts ve310
    // and 3.99 is still ve310. Numbers below 3, even 0 and -1, give ve200, and 4.01 gives ve400.
    const struct {
        double Numero;
        TpcnVersaoDF Versao;
    } Numeros[] = {{0, ve200}, {2.5, ve200}, {2.99, ve200}, {3, ve300}, {3.09, ve300}, {3.1, ve310},
                   {3.99, ve310}, {4, ve400}, {4.01, ve400}, {-1, ve200}};
    for (const auto& n : Numeros) {
        // Starting from false proves that the conversion sets the flag itself. It comes back true
        // even for -1, so it does not tell callers that a number was out of range.
        bool ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, n.Numero), n.Versao) << n.Numero;
        EXPECT_TRUE(ok);
    }
    // Each version's own number lies exactly on its lower bound; a bound slightly above 3.1 would
    // send ve310 back as ve300.
    for (TpcnVersaoDF v : {ve200, ve300, ve310, ve400}) {
        bool ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, VersaoDFToDbl(v)), v);
    }

    // QR code versions are written as one digit, without the two decimals of the layout versions.
    ConfereEscritas(VersaoQrCodeToStr, {{veqr000, "0"}, {veqr100, "1"}, {veqr200, "2"}});
    EXPECT_EQ(VersaoQrCodeToDbl(veqr000), 0.0);
    EXPECT_EQ(VersaoQrCodeToDbl(veqr100), 1.0);
    EXPECT_EQ(VersaoQrCodeToDbl(veqr200), 2.0);
}

TEST(ConversaoNFe, CamposDoLayOut)
{
    ConfereLinhas(FinNFeToStr, StrToFinNFe, fnNormal,
                  {{fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}});
    ConfereLeituras(StrToFinNFe, {{"0", fnNormal, false}});

    // toOutros comes last in the enumeration but its code is "0", so the codes cannot be worked
    // out from the order of the values.
    ConfereLinhas(tpOPToStr, StrTotpOP, toVendaConcessionaria,
                  {{toVendaConcessionaria, "1"}, {toFaturamentoDireto, "2"}, {toVendaDireta, "3"}, {toOutros, "0"}});
    // "4" is what counting on from "3" would give toOutros; it must be refused.
    ConfereLeituras(StrTotpOP, {{"4", toVendaConcessionaria, false}});

    ConfereLinhas(condVeicToStr, StrTocondVeic, cvAcabado, {{cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}});
    ConfereLeituras(StrTocondVeic, {{"0", cvAcabado, false}});

    ConfereLinhas(tpArmaToStr, StrTotpArma, taUsoPermitido, {{taUsoPermitido, "0"}, {taUsoRestrito, "1"}});
    ConfereLeituras(StrTotpArma, {{"2", taUsoPermitido, false}});

    ConfereLinhas(IndEscalaToStr, StrToIndEscala, ieRelevante, {{ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}});
    // Empty text is a valid code here: it reads as ieNenhum with the flag true, while the unknown
    // "X" gives ieRelevante with the flag false.
    ConfereLeituras(StrToIndEscala, {{"", ieNenhum, true}, {"s", ieRelevante, true}, {"X", ieRelevante, false}});

    // The codes jump from "4" to "9", so "5" below falls in the gap and must fail.
    ConfereLinhas(modFreteToStr, StrTomodFrete, mfContaEmitente,
                  {{mfContaEmitente, "0"}, {mfContaDestinatario, "1"}, {mfContaTerceiros, "2"},
                   {mfProprioRemetente, "3"}, {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}});
    ConfereLeituras(StrTomodFrete, {{"5", mfContaEmitente, false}});
}

TEST(ConversaoNFe, SoOsAssimetricosConhecidosNaoVoltam)
{
    // Each sweep is given the last value of its enumeration. A value added after that one stays
    // untested until the argument here is moved to it.
    const auto r = Assimetricos({
        Varredura("Servico", LayNFCeEPEC, LayOutToServico, ServicoToLayOut),
        Varredura("ModeloDF", moNFCe, ModeloDFToStr, StrToModeloDF),
        Varredura("FinNFe", fnDevolucao, FinNFeToStr, StrToFinNFe),
        Varredura("tpOP", toOutros, tpOPToStr, StrTotpOP),
        Varredura("condVeic", cvSemiAcabado, condVeicToStr, StrTocondVeic),
        Varredura("tpArma", taUsoRestrito, tpArmaToStr, StrTotpArma),
        Varredura("IndEscala", ieNenhum, IndEscalaToStr, StrToIndEscala),
        Varredura("modFrete", mfSemFrete, modFreteToStr, StrTomodFrete),
    });
    // The comparison is for equality, so the test fails on a new value that does not read back and
    // also when one of these two starts to do so.
    const std::set<std::pair<std::string, int>> Conhecidos = {
        {"Servico", LayNFeCCe},     // "RecepcaoEvento" reads back as LayNFeEventoAN
        {"Servico", LayNFeEvento},
    };
    EXPECT_EQ(r, Conhecidos);
}
