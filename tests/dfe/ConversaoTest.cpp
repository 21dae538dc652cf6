/*
 * Pins down how enumeration values are written as text codes and read back, using fixed tables of
 * value and code. Apart from the schema and state lookups, a reader returns a value even for
 * unlisted text and reports through an ok flag whether the text was listed, so value and flag are
 * checked together. Plain tables go through the ConfereLinhas, ConfereEscritas and ConfereLeituras
 * helpers, while codes that differ between writing and reading, or lookups without a flag, get
 * loops of their own. The last test sweeps the enumerations again and compares those that fail to
 * round-trip with a fixed set, so a change in that symmetry must be reflected there as well.
 */
#include "Conversao.h"
#include "ConversaoTeste.h"
#include "Exception.h"

#include <gtest/gtest.h>

// --- Generic lookups --------------------------------------------------------

TEST(ConversaoGenerica, UltimoCasamentoVencePorListaPrimeiroPorPosicao)
{
    // Rows 0 and 1 differ only in letter case, so "Ab" matches both when case is ignored. That
    // exposes the tie rule: the list lookup keeps the last match and returns 7, while the lookup
    // by position stops at the first and returns 0.
    const char* Codigos[] = {"ab", "AB", "cd"};
    const int Valores[] = {5, 7, 9};
    bool ok = false;
    EXPECT_EQ(StrToEnumerado(ok, QStringLiteral("Ab"), Codigos, Valores), 7);
    EXPECT_TRUE(ok);
    // The flag is put back to false so that the next EXPECT_TRUE proves this lookup set it, rather
    // than seeing the true left by the previous one.
    ok = false;
    EXPECT_EQ(StrToEnumeradoPorPosicao(ok, QStringLiteral("Ab"), Codigos), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToEnumeradoPorPosicao(ok, QStringLiteral("CD"), Codigos), 2);
    EXPECT_TRUE(ok);

    // Unlisted: the first value (by list) and ordinal 0 (by position), ok false.
    EXPECT_EQ(StrToEnumerado(ok, QStringLiteral("x"), Codigos, Valores), 5);
    // The flag was true before this lookup, so the check proves that a failed lookup clears it and
    // does not merely leave it alone.
    EXPECT_FALSE(ok);
    // Starts from true for the same reason. The leading space in " ab" is not trimmed, so the text
    // counts as unlisted although "ab" is row 0.
    ok = true;
    EXPECT_EQ(StrToEnumeradoPorPosicao(ok, QStringLiteral(" ab"), Codigos), 0);
    EXPECT_FALSE(ok);

    // Writing: the last row of the value wins; a value in no row gives empty.
    const int Repetidos[] = {5, 7, 5};
    // Value 5 sits in rows 0 and 2, and the later row decides, giving "cd" and not "ab". In a
    // table with repeated values, row order therefore selects the code that gets written.
    EXPECT_EQ(EnumeradoToStr(5, Codigos, Repetidos), QStringLiteral("cd"));
    // A null QString compares equal to an empty one in Qt, so this accepts either form of "no
    // text".
    EXPECT_EQ(EnumeradoToStr(8, Codigos, Repetidos), QString());
    EXPECT_EQ(EnumeradoToStrPorPosicao(1, Codigos), QStringLiteral("AB"));
    // The array has three entries, so 3 is the first ordinal past its end; it must give empty text
    // instead of reading beyond the array.
    EXPECT_EQ(EnumeradoToStrPorPosicao(3, Codigos), QString());
}

// --- Document, issuer, recipient and event author --------------------------

TEST(ConversaoDocumento, Indpag)
{
    // Each row pairs a value with the code it is written as. The value passed before the rows is
    // the one the unlisted texts below also expect as their fallback.
    ConfereLinhas(IndpagToStr, StrToIndpag, ipVista,
                  {{ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}});
    // Each row is the text, the value expected and the flag expected. The empty text succeeds here
    // because ipNenhum is listed with an empty code; "3" is in no row and falls back to ipVista
    // with the flag false.
    ConfereLeituras(StrToIndpag, {{"", ipNenhum, true}, {"3", ipVista, false}});
}

TEST(ConversaoDocumento, TpImp)
{
    ConfereLinhas(TpImpToStr, StrToTpImp, tiSemGeracao,
                  {{tiSemGeracao, "0"}, {tiRetrato, "1"}, {tiPaisagem, "2"}, {tiSimplificado, "3"}, {tiNFCe, "4"},
                   {tiMsgEletronica, "5"}});
    // No row of this table has an empty code, so empty text is a failure here, unlike in the
    // Indpag table where it names a value.
    ConfereLeituras(StrToTpImp, {{"", tiSemGeracao, false}, {"6", tiSemGeracao, false}});
}

TEST(ConversaoDocumento, TpEmis)
{
    ConfereLinhas(TpEmisToStr, StrToTpEmis, teNormal,
                  {{teNormal, "1"}, {teContingencia, "2"}, {teSCAN, "3"}, {teDPEC, "4"}, {teFSDA, "5"},
                   {teSVCAN, "6"}, {teSVCRS, "7"}, {teSVCSP, "8"}, {teOffLine, "9"}});
    // The codes start at "1", so "0" is unlisted even though it would be a valid ordinal; code and
    // ordinal must not be mixed up.
    ConfereLeituras(StrToTpEmis, {{"0", teNormal, false}, {"", teNormal, false}});
}

TEST(ConversaoDocumento, TpAmb)
{
    ConfereLinhas(TpAmbToStr, StrToTpAmb, taProducao, {{taProducao, "1"}, {taHomologacao, "2"}});
    // The listed "2" stands between two failing texts, which shows that success and failure follow
    // the text alone and not its place in the table.
    ConfereLeituras(StrToTpAmb, {{"3", taProducao, false}, {"2", taHomologacao, true}, {"", taProducao, false}});
}

TEST(ConversaoDocumento, ProcEmi)
{
    ConfereLinhas(procEmiToStr, StrToprocEmi, peAplicativoContribuinte,
                  {{peAplicativoContribuinte, "0"}, {peAvulsaFisco, "1"}, {peAvulsaContribuinte, "2"},
                   {peContribuinteAplicativoFisco, "3"}});
    ConfereLeituras(StrToprocEmi, {{"4", peAplicativoContribuinte, false}});
}

TEST(ConversaoDocumento, DestinoOperacao)
{
    ConfereLinhas(DestinoOperacaoToStr, StrToDestinoOperacao, doInterna,
                  {{doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}});
    ConfereLeituras(StrToDestinoOperacao, {{"0", doInterna, false}});
}

TEST(ConversaoDocumento, ConsumidorFinal)
{
    ConfereLinhas(ConsumidorFinalToStr, StrToConsumidorFinal, cfNao, {{cfNao, "0"}, {cfConsumidorFinal, "1"}});
    ConfereLeituras(StrToConsumidorFinal, {{"2", cfNao, false}});
}

TEST(ConversaoDocumento, PresencaComprador)
{
    ConfereLinhas(PresencaCompradorToStr, StrToPresencaComprador, pcNao,
                  {{pcNao, "0"}, {pcPresencial, "1"}, {pcInternet, "2"}, {pcTeleatendimento, "3"},
                   {pcEntregaDomicilio, "4"}, {pcPresencialForaEstabelecimento, "5"}, {pcOutros, "9"}});
    // The codes jump from "5" to "9", and "6" falls in the gap. It gives the fallback pcNao with
    // the flag false, not the catch-all pcOutros.
    ConfereLeituras(StrToPresencaComprador, {{"6", pcNao, false}});
}

TEST(ConversaoDocumento, TpNF)
{
    ConfereLinhas(tpNFToStr, StrTotpNF, tnEntrada, {{tnEntrada, "0"}, {tnSaida, "1"}});
    ConfereLeituras(StrTotpNF, {{"2", tnEntrada, false}});
}

TEST(ConversaoDocumento, IndIEDest)
{
    ConfereLinhas(indIEDestToStr, StrToindIEDest, inContribuinte,
                  {{inContribuinte, "1"}, {inIsento, "2"}, {inNaoContribuinte, "9"}});
    // The third row has code "9", not "3". A reader that turned the text into a row number would
    // wrongly accept "3", so the gap is tested directly.
    ConfereLeituras(StrToindIEDest, {{"3", inContribuinte, false}});
}

TEST(ConversaoDocumento, TipoAutor)
{
    ConfereLinhas(TipoAutorToStr, StrToTipoAutor, taEmpresaEmitente,
                  {{taEmpresaEmitente, "1"}, {taEmpresaDestinataria, "2"}, {taEmpresa, "3"}, {taFisco, "5"},
                   {taRFB, "6"}, {taOutros, "9"}});
    // Code "4" is skipped between taEmpresa ("3") and taFisco ("5"), so it must be refused
    // although its neighbours on both sides are listed.
    ConfereLeituras(StrToTipoAutor, {{"4", taEmpresaEmitente, false}});
}

TEST(ConversaoDocumento, CRTComLinhaVaziaAntes)
{
    // Writing and reading are checked separately because the fallback here is crtRegimeNormal, the
    // value with the highest code, and because that value can be read from more than one text.
    ConfereEscritas(CRTToStr, {{crtSimplesNacional, "1"}, {crtSimplesExcessoReceita, "2"}, {crtRegimeNormal, "3"}});
    // Three kinds of text give crtRegimeNormal: "3" and the empty text with the flag true, and
    // unlisted text such as "4" or " 1" with the flag false. Only the flag separates a missing
    // code from a wrong one, so callers cannot judge by the value alone.
    ConfereLeituras(StrToCRT, {{"1", crtSimplesNacional, true},
                               {"2", crtSimplesExcessoReceita, true},
                               {"3", crtRegimeNormal, true},
                               {"", crtRegimeNormal, true},
                               {"4", crtRegimeNormal, false},
                               {" 1", crtRegimeNormal, false}});
}

TEST(ConversaoDistribuicao, SituacaoEModal)
{
    // The situation and transport mode tables are exercised in the reading direction only.
    // Unlisted text falls back to snAutorizado, which is also what "1" gives, so the flag has to
    // be looked at before the value is used.
    ConfereLeituras(StrToSituacaoDFe, {{"1", snAutorizado, true},
                                       {"2", snDenegado, true},
                                       {"3", snCancelado, true},
                                       {"4", snEncerrado, true},
                                       {"5", snAutorizado, false}});
    // The leading zero is part of the code: "01" is mdRodoviario with the flag true, while "1"
    // yields the same value with the flag false.
    ConfereLeituras(StrToTpModal, {{"01", mdRodoviario, true},
                                   {"02", mdAereo, true},
                                   {"03", mdAquaviario, true},
                                   {"04", mdFerroviario, true},
                                   {"05", mdDutoviario, true},
                                   {"06", mdMultimodal, true},
                                   {"1", mdRodoviario, false},
                                   {"07", mdRodoviario, false}});
}

TEST(ConversaoDistribuicao, StrToSchemaDFe)
{
    // The reader drops the underscore and what follows it, puts "sch" in front unless it is
    // already there, and matches the result against the value names ignoring case. For example,
    // "RESNFE_V1.01" becomes "schRESNFE", which matches schresNFe.
    const struct {
        const char* Texto;
        TSchemaDFe Valor;
    } Casos[] = {{"resNFe_v1.01", schresNFe},
                 {"procEventoNFe_v1.00", schprocEventoNFe},
                 {"schprocNFe", schprocNFe},
                 {"RESNFE_V1.01", schresNFe},
                 {"resEvento", schresEvento},
                 {"procCTeOS_v3.00", schprocCTeOS},
                 {"procEventoBPe", schprocEventoBPe}};
    for (const auto& c : Casos)
        EXPECT_EQ(StrToSchemaDFe(QString::fromUtf8(c.Texto)), c.Valor) << c.Texto;

    // The message quotes the name after cutting and prefixing, not the input. Empty text and
    // "_resNFe" both end up as plain "sch". The test for an existing prefix is case-sensitive, so
    // "SCHresNFe" gains a second one, and the space in "resNFe _v1" survives because nothing is
    // trimmed.
    const struct {
        const char* Texto;
        const char* Mensagem;
    } Erros[] = {{"", "\"sch\" não é um valor TSchemaDFe válido."},
                 {"SCHresNFe", "\"schSCHresNFe\" não é um valor TSchemaDFe válido."},
                 {"resNFe _v1", "\"schresNFe \" não é um valor TSchemaDFe válido."},
                 {"_resNFe", "\"sch\" não é um valor TSchemaDFe válido."}};
    for (const auto& e : Erros) {
        // This reader has no flag and reports unknown names by throwing. A try block is used
        // because the message must be compared too; ADD_FAILURE covers the case where nothing is
        // thrown and lets the loop go on to the next text.
        try {
            StrToSchemaDFe(QString::fromUtf8(e.Texto));
            ADD_FAILURE() << "no error for \"" << e.Texto << '"';
        } catch (const Exception& x) {
            // The expected text holds accented letters stored as UTF-8, so it is decoded with
            // fromUtf8; fromLatin1 would turn each of them into two wrong characters.
            EXPECT_EQ(x.Message(), QString::fromUtf8(e.Mensagem));
        }
    }
}

TEST(ConversaoUF, TabelaDosEstados)
{
    // The 27 rows are checked in both directions, so each abbreviation must give its number and
    // each number must give back the same abbreviation. SP, for instance, must become 35 and 35
    // must become SP.
    const struct {
        const char* UF;
        int Codigo;
    } Estados[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
                   {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
                   {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
                   {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
    for (const auto& e : Estados) {
        EXPECT_EQ(UFtoCUF(QString::fromLatin1(e.UF)), e.Codigo) << e.UF;
        EXPECT_EQ(CUFtoUF(e.Codigo), QString::fromLatin1(e.UF)) << e.Codigo;
    }
    // State lookups have no flag; -1 marks an unknown abbreviation. Unlike the code readers above,
    // the match is case-sensitive, so "sp" fails while "SP" gives 35. Surrounding spaces and extra
    // letters fail too.
    for (const char* t : {"sp", "", "EX", " SP", "SPX"})
        EXPECT_EQ(UFtoCUF(QString::fromLatin1(t)), -1) << t;
    // Unknown numbers give empty text. The list includes -1, the failure result of UFtoCUF, so
    // passing a failed lookup straight back yields empty text and not some state.
    for (int c : {0, 90, 91, 10, -1})
        EXPECT_EQ(CUFtoUF(c), QString()) << c;
}

// --- Tax codes --------------------------------------------------------------

TEST(ConversaoImpostos, Orig)
{
    ConfereLinhas(OrigToStr, StrToOrig, oeNacional,
                  {{oeNacional, "0"},
                   {oeEstrangeiraImportacaoDireta, "1"},
                   {oeEstrangeiraAdquiridaBrasil, "2"},
                   {oeNacionalConteudoImportacaoSuperior40, "3"},
                   {oeNacionalProcessosBasicos, "4"},
                   {oeNacionalConteudoImportacaoInferiorIgual40, "5"},
                   {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
                   {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
                   {oeNacionalConteudoImportacaoSuperior70, "8"}});
    // The listed codes run from "0" to "8" without a gap, so "9" is the first text past the end
    // and falls back to oeNacional with the flag false.
    ConfereLeituras(StrToOrig, {{"9", oeNacional, false}});
}

TEST(ConversaoImpostos, ModBCST)
{
    ConfereLinhas(modBCSTToStr, StrTomodBCST, dbisPrecoTabelado,
                  {{dbisPrecoTabelado, "0"}, {dbisListaNegativa, "1"}, {dbisListaPositiva, "2"},
                   {dbisListaNeutra, "3"}, {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"}});
    ConfereLeituras(StrTomodBCST, {{"6", dbisPrecoTabelado, false}});
}

TEST(ConversaoImpostos, MotDesICMS)
{
    ConfereLinhas(motDesICMSToStr, StrTomotDesICMS, mdiTaxi,
                  {{mdiTaxi, "1"}, {mdiDeficienteFisico, "2"}, {mdiProdutorAgropecuario, "3"},
                   {mdiFrotistaLocadora, "4"}, {mdiDiplomaticoConsular, "5"}, {mdiAmazoniaLivreComercio, "6"},
                   {mdiSuframa, "7"}, {mdiVendaOrgaosPublicos, "8"}, {mdiOutros, "9"},
                   {mdiDeficienteCondutor, "10"}, {mdiDeficienteNaoCondutor, "11"}, {mdiOrgaoFomento, "12"},
                   {mdiOlimpiadaRio2016, "16"}, {mdiSolicitadoFisco, "90"}});
    // "13" lies in the gap between "12" and "16". "01" shows that codes are compared as text and
    // not as numbers: it is refused although "1" is mdiTaxi.
    ConfereLeituras(StrTomotDesICMS, {{"13", mdiTaxi, false}, {"01", mdiTaxi, false}});
}

TEST(ConversaoImpostos, CSTIPI)
{
    // The rows are not in numeric order: "99" comes fourth and ipi55 comes last. The sweep at the
    // end is given ipi55 as its bound for this enumeration, not ipi99, so the highest code must
    // not be taken for the last value.
    ConfereLinhas(CSTIPIToStr, StrToCSTIPI, ipi00,
                  {{ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"}, {ipi01, "01"}, {ipi02, "02"},
                   {ipi03, "03"}, {ipi04, "04"}, {ipi05, "05"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"},
                   {ipi54, "54"}, {ipi55, "55"}});
    ConfereLeituras(StrToCSTIPI, {{"0", ipi00, false}, {"1", ipi00, false}});
}

TEST(ConversaoImpostos, CSTPISeCOFINS)
{
    ConfereLinhas(CSTPISToStr, StrToCSTPIS, pis01,
                  {{pis01, "01"}, {pis02, "02"}, {pis03, "03"}, {pis04, "04"}, {pis05, "05"}, {pis06, "06"},
                   {pis07, "07"}, {pis08, "08"}, {pis09, "09"}, {pis49, "49"}, {pis50, "50"}, {pis51, "51"},
                   {pis52, "52"}, {pis53, "53"}, {pis54, "54"}, {pis55, "55"}, {pis56, "56"}, {pis60, "60"},
                   {pis61, "61"}, {pis62, "62"}, {pis63, "63"}, {pis64, "64"}, {pis65, "65"}, {pis66, "66"},
                   {pis67, "67"}, {pis70, "70"}, {pis71, "71"}, {pis72, "72"}, {pis73, "73"}, {pis74, "74"},
                   {pis75, "75"}, {pis98, "98"}, {pis99, "99"}});
    // COFINS uses the same set of codes as PIS but has its own enumeration and its own pair of
    // functions. A code added to one table is not picked up by the other, so both lists are
    // spelled out.
    ConfereLinhas(CSTCOFINSToStr, StrToCSTCOFINS, cof01,
                  {{cof01, "01"}, {cof02, "02"}, {cof03, "03"}, {cof04, "04"}, {cof05, "05"}, {cof06, "06"},
                   {cof07, "07"}, {cof08, "08"}, {cof09, "09"}, {cof49, "49"}, {cof50, "50"}, {cof51, "51"},
                   {cof52, "52"}, {cof53, "53"}, {cof54, "54"}, {cof55, "55"}, {cof56, "56"}, {cof60, "60"},
                   {cof61, "61"}, {cof62, "62"}, {cof63, "63"}, {cof64, "64"}, {cof65, "65"}, {cof66, "66"},
                   {cof67, "67"}, {cof70, "70"}, {cof71, "71"}, {cof72, "72"}, {cof73, "73"}, {cof74, "74"},
                   {cof75, "75"}, {cof98, "98"}, {cof99, "99"}});
    // "1" fails because the codes have two digits, and "57" because the list jumps from "56" to
    // "60".
    ConfereLeituras(StrToCSTPIS, {{"1", pis01, false}, {"57", pis01, false}});
    ConfereLeituras(StrToCSTCOFINS, {{"1", cof01, false}, {"", cof01, false}});
}

TEST(ConversaoImpostos, IndISSeIndIncentivo)
{
    ConfereLinhas(indISSToStr, StrToindISS, iiExigivel,
                  {{iiExigivel, "1"}, {iiNaoIncidencia, "2"}, {iiIsencao, "3"}, {iiExportacao, "4"},
                   {iiImunidade, "5"}, {iiExigSuspDecisaoJudicial, "6"}, {iiExigSuspProcessoAdm, "7"}});
    ConfereLeituras(StrToindISS, {{"8", iiExigivel, false}});
    ConfereLinhas(indIncentivoToStr, StrToindIncentivo, iiSim, {{iiSim, "1"}, {iiNao, "2"}});
    // Unlisted text falls back to iiSim, the affirmative value. A caller that ignored the flag
    // would treat a bad "0" as a yes, hence the check that the flag is false.
    ConfereLeituras(StrToindIncentivo, {{"0", iiSim, false}});
}

TEST(ConversaoImpostos, ModBCComCodigoVazio)
{
    ConfereLinhas(modBCToStr, StrTomodBC, dbiMargemValorAgregado,
                  {{dbiMargemValorAgregado, "0"}, {dbiPauta, "1"}, {dbiPrecoTabelado, "2"},
                   {dbiValorOperacao, "3"}, {dbiNenhum, ""}});
    // Empty text is a listed code here and gives dbiNenhum with the flag true. An unknown code
    // gives dbiMargemValorAgregado instead, so "no code" and "wrong code" differ in both value and
    // flag.
    ConfereLeituras(StrTomodBC, {{"", dbiNenhum, true}, {"4", dbiMargemValorAgregado, false}});
}

TEST(ConversaoImpostos, ISSQNcSitTrib)
{
    ConfereLinhas(ISSQNcSitTribToStr, StrToISSQNcSitTrib, ISSQNcSitTribVazio,
                  {{ISSQNcSitTribVazio, ""}, {ISSQNcSitTribNORMAL, "N"}, {ISSQNcSitTribRETIDA, "R"},
                   {ISSQNcSitTribSUBSTITUTA, "S"}, {ISSQNcSitTribISENTA, "I"}});
    // Letter codes are read regardless of case, so "r" is as good as "R". Empty text and an
    // unknown "X" both give ISSQNcSitTribVazio, but only the unknown one clears the flag.
    ConfereLeituras(StrToISSQNcSitTrib,
                    {{"r", ISSQNcSitTribRETIDA, true}, {"n", ISSQNcSitTribNORMAL, true}, {"X", ISSQNcSitTribVazio, false}});
}

TEST(ConversaoImpostos, ListasQueComecamPorOutroValor)
{
    // The fallback is the row with code "0", RTISSNenhum, and likewise itNaoSomaTotalNFe below.
    // The sweep at the end receives these same two values as its bounds, so the fallback follows
    // the code list and must not be assumed to be the value with ordinal 0.
    ConfereLinhas(RegTribISSQNToStr, StrToRegTribISSQN, RTISSNenhum,
                  {{RTISSNenhum, "0"}, {RTISSMicroempresaMunicipal, "1"}, {RTISSEstimativa, "2"},
                   {RTISSSociedadeProfissionais, "3"}, {RTISSCooperativa, "4"}, {RTISSMEI, "5"}, {RTISSMEEPP, "6"}});
    ConfereLeituras(StrToRegTribISSQN, {{"7", RTISSNenhum, false}, {"", RTISSNenhum, false}});
    ConfereLinhas(indTotToStr, StrToindTot, itNaoSomaTotalNFe, {{itNaoSomaTotalNFe, "0"}, {itSomaTotalNFe, "1"}});
    ConfereLeituras(StrToindTot, {{"2", itNaoSomaTotalNFe, false}});
}

TEST(ConversaoImpostos, CSOSN)
{
    const struct {
        TpcnCSOSNIcms Valor;
        const char* Codigo;
        // The text that must read back as the value. It differs from Codigo only for csosnVazio,
        // which is written "0" but read from empty text.
        const char* Lido;
        // Several values share one group, so this cannot be derived from the code: 103, 300 and
        // 400 give "102" like 102 itself, and 203 gives "202".
        const char* TagPos;
        // Follows the same grouping as TagPos: 102, 103, 300 and 400 share "10d", while 202 and
        // 203 share "10f". csosnVazio has neither and gives empty text for both.
        const char* ID;
    } Linhas[] = {{csosnVazio, "0", "", "", ""},        {csosn101, "101", "101", "101", "10c"},
                  {csosn102, "102", "102", "102", "10d"}, {csosn103, "103", "103", "102", "10d"},
                  {csosn201, "201", "201", "201", "10e"}, {csosn202, "202", "202", "202", "10f"},
                  {csosn203, "203", "203", "202", "10f"}, {csosn300, "300", "300", "102", "10d"},
                  {csosn400, "400", "400", "102", "10d"}, {csosn500, "500", "500", "500", "10g"},
                  {csosn900, "900", "900", "900", "10h"}};
    for (const auto& l : Linhas) {
        EXPECT_EQ(CSOSNIcmsToStr(l.Valor), QString::fromLatin1(l.Codigo)) << l.Valor;
        EXPECT_EQ(CSOSNToStrTagPos(l.Valor), QString::fromLatin1(l.TagPos)) << l.Valor;
        EXPECT_EQ(CSOSNToStrID(l.Valor), QString::fromLatin1(l.ID)) << l.Valor;
        bool ok = false;
        EXPECT_EQ(StrToCSOSNIcms(ok, QString::fromLatin1(l.Lido)), l.Valor) << l.Valor;
        EXPECT_TRUE(ok) << l.Valor;
    }
    // "0" is what csosnVazio is written as, yet reading it fails. The value still comes out right
    // because csosnVazio is also the fallback, so only the flag shows that the code was not
    // recognised.
    ConfereLeituras(StrToCSOSNIcms, {{"0", csosnVazio, false}, {"104", csosnVazio, false}});
}

TEST(ConversaoImpostos, CSTICMS)
{
    const struct {
        TpcnCSTIcms Valor;
        // Not unique across the rows: cst10 and cstPart10 are both written "10", and cst90,
        // cstPart90 and cstICMSOutraUF are all written "90". Writing therefore loses which variant
        // was meant.
        const char* Codigo;
        const char* Lido;  // the text that reads back as the value (none for nullptr)
        // Grouped like the CSOSN one: 40, 41 and 50 share "06", the two part variants share "10a"
        // and the two rep variants share "10b". Values without a position give empty text.
        const char* TagPos;
    } Linhas[] = {{cst00, "00", "00", "02"},
                  {cst10, "10", "10", "03"},
                  {cst20, "20", "20", "04"},
                  {cst30, "30", "30", "05"},
                  {cst40, "40", "40", "06"},
                  {cst41, "41", "41", "06"},
                  {cst45, "", nullptr, ""},
                  {cst50, "50", "50", "06"},
                  {cst51, "51", "51", "07"},
                  {cst60, "60", "60", "08"},
                  {cst70, "70", "70", "09"},
                  {cst80, "80", "80", "10"},
                  {cst81, "81", "81", "11"},
                  {cst90, "90", "90", "12"},
                  {cstPart10, "10", "10part", "10a"},
                  {cstPart90, "90", "90part", "10a"},
                  {cstRep41, "41", "41rep", "10b"},
                  {cstVazio, "", nullptr, ""},
                  {cstICMSOutraUF, "90", "91", ""},
                  {cstICMSSN, "SN", "SN", ""},
                  {cstRep60, "60", "60rep", "10b"}};
    // Ties the number of rows to the last ordinal, so that dropping a row stops the build. It is
    // anchored to cstRep60; if another value becomes the last one, the name here has to change
    // with the table.
    static_assert(std::size(Linhas) == cstRep60 + 1);
    for (const auto& l : Linhas) {
        EXPECT_EQ(CSTICMSToStr(l.Valor), QString::fromLatin1(l.Codigo)) << l.Valor;
        EXPECT_EQ(CSTICMSToStrTagPos(l.Valor), QString::fromLatin1(l.TagPos)) << l.Valor;
        // Values with a null text have no code that reads back to them. They are written as empty
        // text, and empty text reads as cst00 with the flag false, so there is nothing to check in
        // this direction.
        if (l.Lido) {
            bool ok = false;
            EXPECT_EQ(StrToCSTICMS(ok, QString::fromLatin1(l.Lido)), l.Valor) << l.Valor;
            EXPECT_TRUE(ok) << l.Valor;
        }
    }
    // The part and rep suffixes also ignore case, but a trailing space makes the text unlisted.
    // "45" fails although cst45 exists, because that value has no code in the table.
    ConfereLeituras(StrToCSTICMS, {{"sn", cstICMSSN, true},
                                   {"10PART", cstPart10, true},
                                   {"60Rep", cstRep60, true},
                                   {"45", cst00, false},
                                   {"", cst00, false},
                                   {"10part ", cst00, false}});
}

// --- Payment, transport, reference, process, CSC and events ----------------

TEST(ConversaoPagamento, FormaPagamento)
{
    ConfereLinhas(FormaPagamentoToStr, StrToFormaPagamento, fpDinheiro,
                  {{fpDinheiro, "01"}, {fpCheque, "02"}, {fpCartaoCredito, "03"}, {fpCartaoDebito, "04"},
                   {fpCreditoLoja, "05"}, {fpValeAlimentacao, "10"}, {fpValeRefeicao, "11"},
                   {fpValePresente, "12"}, {fpValeCombustivel, "13"}, {fpDuplicataMercantil, "14"},
                   {fpBoletoBancario, "15"}, {fpSemPagamento, "90"}, {fpOutro, "99"}});
    // "1" without its leading zero is refused. "99" is accepted as fpOutro because it is listed,
    // whereas an unknown code falls back to fpDinheiro and not to fpOutro.
    ConfereLeituras(StrToFormaPagamento, {{"1", fpDinheiro, false}, {"99", fpOutro, true}});
    // Descriptions have a writer only, so they are outside the round-trip sweep; a wrong or
    // missing one shows up here alone.
    ConfereEscritas(FormaPagamentoToDescricao,
                    {{fpDinheiro, "Dinheiro"}, {fpCheque, "Cheque"}, {fpCartaoCredito, "Cartão de Crédito"},
                     {fpCartaoDebito, "Cartão de Débito"}, {fpCreditoLoja, "Crédito Loja"},
                     {fpValeAlimentacao, "Vale Alimentação"}, {fpValeRefeicao, "Vale Refeição"},
                     {fpValePresente, "Vale Presente"}, {fpValeCombustivel, "Vale Combustível"},
                     {fpDuplicataMercantil, "Duplicata Mercantil"}, {fpBoletoBancario, "Boleto Bancário"},
                     {fpSemPagamento, "Sem Pagamento"}, {fpOutro, "Outro"}});
}

TEST(ConversaoPagamento, BandeiraCartao)
{
    ConfereLinhas(BandeiraCartaoToStr, StrToBandeiraCartao, bcVisa,
                  {{bcVisa, "01"}, {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
                   {bcDinersClub, "05"}, {bcElo, "06"}, {bcHipercard, "07"}, {bcAura, "08"}, {bcCabal, "09"},
                   {bcOutros, "99"}});
    // An unknown brand code is not mapped to bcOutros, which has its own code "99". It falls back
    // to bcVisa with the flag false, so the flag must be checked before the brand is trusted.
    ConfereLeituras(StrToBandeiraCartao, {{"10", bcVisa, false}});
    ConfereEscritas(BandeiraCartaoToDescStr,
                    {{bcVisa, "Visa"}, {bcMasterCard, "MasterCard"}, {bcAmericanExpress, "AmericanExpress"},
                     {bcSorocred, "Sorocred"}, {bcDinersClub, "Diners Club"}, {bcElo, "Elo"},
                     {bcHipercard, "Hipercard"}, {bcAura, "Aura"}, {bcCabal, "Cabal"}, {bcOutros, "Outros"}});
}

TEST(ConversaoPagamento, TpIntegra)
{
    ConfereLinhas(tpIntegraToStr, StrTotpIntegra, tiNaoInformado,
                  {{tiNaoInformado, ""}, {tiPagIntegrado, "1"}, {tiPagNaoIntegrado, "2"}});
    // Empty text means tiNaoInformado and succeeds; "3" gives the same value but fails, so the
    // flag alone tells an absent code from an invalid one.
    ConfereLeituras(StrTotpIntegra, {{"", tiNaoInformado, true}, {"3", tiNaoInformado, false}});
}

TEST(ConversaoImportacao, ViaTransporteEIntermedio)
{
    ConfereLinhas(TipoViaTranspToStr, StrToTipoViaTransp, tvMaritima,
                  {{tvMaritima, "1"}, {tvFluvial, "2"}, {tvLacustre, "3"}, {tvAerea, "4"}, {tvPostal, "5"},
                   {tvFerroviaria, "6"}, {tvRodoviaria, "7"}, {tvConduto, "8"}, {tvMeiosProprios, "9"},
                   {tvEntradaSaidaFicta, "10"}, {tvCourier, "11"}, {tvHandcarry, "12"}});
    // These codes carry no leading zero, the reverse of the payment codes: here "1" is listed and
    // "01" is refused. "13" is the first number past the end of the list.
    ConfereLeituras(StrToTipoViaTransp, {{"01", tvMaritima, false}, {"13", tvMaritima, false}});
    ConfereLinhas(TipoIntermedioToStr, StrToTipoIntermedio, tiContaPropria,
                  {{tiContaPropria, "1"}, {tiContaOrdem, "2"}, {tiEncomenda, "3"}});
    ConfereLeituras(StrToTipoIntermedio, {{"4", tiContaPropria, false}});
}

TEST(ConversaoReferencias, ECFModRefEProcesso)
{
    ConfereLinhas(ECFModRefToStr, StrToECFModRef, ECFModRefVazio,
                  {{ECFModRefVazio, ""}, {ECFModRef2B, "2B"}, {ECFModRef2C, "2C"}, {ECFModRef2D, "2D"}});
    // Letters in the code ignore case, so "2c" gives ECFModRef2C. Both empty text and the unknown
    // "2E" give ECFModRefVazio, told apart by the flag.
    ConfereLeituras(StrToECFModRef,
                    {{"", ECFModRefVazio, true}, {"2c", ECFModRef2C, true}, {"2E", ECFModRefVazio, false}});

    ConfereLinhas(indProcToStr, StrToindProc, ipSEFAZ,
                  {{ipSEFAZ, "0"}, {ipJusticaFederal, "1"}, {ipJusticaEstadual, "2"}, {ipSecexRFB, "3"},
                   {ipOutros, "9"}});
    // The codes go from "3" straight to "9", so "4" is refused although ipOutros is the fifth row.
    ConfereLeituras(StrToindProc, {{"4", ipSEFAZ, false}});
    ConfereEscritas(indProcToDescrStr, {{ipSEFAZ, "SEFAZ"},
                                        {ipJusticaFederal, "JUSTIÇA FEDERAL"},
                                        {ipJusticaEstadual, "JUSTIÇA ESTADUAL"},
                                        {ipSecexRFB, "SECEX / RFB"},
                                        {ipOutros, "OUTROS"}});

    ConfereLinhas(IndOperacaoToStr, StrToIndOperacao, ioConsultaCSC,
                  {{ioConsultaCSC, "1"}, {ioNovoCSC, "2"}, {ioRevogaCSC, "3"}});
    ConfereLeituras(StrToIndOperacao, {{"0", ioConsultaCSC, false}});
}

TEST(ConversaoEventos, TabelaPorPosicao)
{
    // Rows must stand in declaration order, because the loop below compares each value with its
    // row number. A new event needs its row at the matching position, not at the end of a group of
    // similar codes.
    const struct {
        TpcnTpEvento Valor;
        const char* Codigo;
        // Serves both as the expected description and as the label in failure messages. It is not
        // always the enumerator without its prefix: teCancSubst must give
        // "CancelamentoPorSubstituicao".
        const char* Nome;
    } Eventos[] = {
        {teNaoMapeado, "-99999", "NaoMapeado"},
        {teCCe, "110110", "CCe"},
        {teCancelamento, "110111", "Cancelamento"},
        {teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
        {teManifDestCiencia, "210210", "ManifDestCiencia"},
        {teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
        {teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
        {teEncerramento, "110112", "Encerramento"},
        {teEPEC, "110113", "EPEC"},
        {teInclusaoCondutor, "110114", "InclusaoCondutor"},
        {teMultiModal, "110160", "MultiModal"},
        {teRegistroPassagem, "310620", "RegistroPassagem"},
        {teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
        {teEPECNFe, "110140", "EPECNFe"},
        {teRegistroCTe, "610600", "RegistroCTe"},
        {teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
        {teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
        {teCTeCancelado, "610601", "CTeCancelado"},
        {teMDFeCancelado, "610611", "MDFeCancelado"},
        {teVistoriaSuframa, "990900", "VistoriaSuframa"},
        {tePedProrrog1, "111500", "PedProrrog1"},
        {tePedProrrog2, "111501", "PedProrrog2"},
        {teCanPedProrrog1, "111502", "CanPedProrrog1"},
        {teCanPedProrrog2, "111503", "CanPedProrrog2"},
        {teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
        {teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
        {teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
        {teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
        {teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
        {teConfInternalizacao, "990910", "ConfInternalizacao"},
        {teCTeAutorizado, "000000", "CTeAutorizado"},
        {teMDFeAutorizado, "610610", "MDFeAutorizado"},
        {tePrestDesacordo, "610110", "PrestDesacordo"},
        {teGTV, "110170", "GTV"},
        {teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
        {teNaoEmbarque, "110115", "NaoEmbarque"},
        {teMDFeCancelado2, "310611", "MDFeCancelado2"},
        {teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
        {teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
        {teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
        {teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
        {teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
        {teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
        {teAutCteComplementar, "240130", "AutCteComplementar"},
        {teCancCteComplementar, "240131", "CancCteComplementar"},
        {teCTeSubstituicao, "240140", "CTeSubstituicao"},
        {teCTeAnulacao, "240150", "CTeAnulacao"},
        {teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
        {teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
        {teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
        {teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
        {teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
        {teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
        {teCancSubst, "110112", "CancelamentoPorSubstituicao"},
        {teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
    };
    // The two conditions guard both ends: the table must have 55 rows and the last event must have
    // ordinal 54. Adding an event breaks the build until the table and these numbers agree again.
    static_assert(std::size(Eventos) == 55 && teAlteracaoPoltrona == 54);
    for (size_t i = 0; i < std::size(Eventos); ++i) {
        const auto& e = Eventos[i];
        // Fatal on purpose: once one row is out of place the rows after it would probably fail as
        // well, so the test stops at the first mismatch.
        ASSERT_EQ(int(e.Valor), int(i)) << "declaration order";
        EXPECT_EQ(TpEventoToStr(e.Valor), QString::fromLatin1(e.Codigo)) << e.Nome;
        EXPECT_EQ(TpEventoToDescStr(e.Valor), QString::fromLatin1(e.Nome)) << e.Nome;
        bool ok = false;
        // The first ordinal with the code decides: "110112" is teEncerramento.
        EXPECT_EQ(StrToTpEvento(ok, QString::fromLatin1(e.Codigo)), e.Valor == teCancSubst ? teEncerramento : e.Valor)
            << e.Nome;
        EXPECT_TRUE(ok) << e.Nome;
    }
    // teNaoMapeado is both a listed value and the fallback. "-99999" gives it with the flag true,
    // while "999999", empty text and a code with a leading space give it with the flag false.
    ConfereLeituras(StrToTpEvento, {{"-99999", teNaoMapeado, true},
                                    {"110111", teCancelamento, true},
                                    {"110112", teEncerramento, true},
                                    {"999999", teNaoMapeado, false},
                                    {"", teNaoMapeado, false},
                                    {" 110111", teNaoMapeado, false}});
}

// --- Every value of every enumeration, written and read back ---------------

TEST(ConversaoVarredura, SoOsAssimetricosConhecidosNaoVoltam)
{
    // Each entry names an enumeration, the value that bounds its sweep, its writer and its reader.
    // A value added beyond that bound would go unswept, so the bound has to move along with the
    // enumeration.
    const auto r = Assimetricos({
        Varredura("Indpag", ipNenhum, IndpagToStr, StrToIndpag),
        Varredura("TpImp", tiMsgEletronica, TpImpToStr, StrToTpImp),
        Varredura("TpEmis", teOffLine, TpEmisToStr, StrToTpEmis),
        Varredura("TpAmb", taHomologacao, TpAmbToStr, StrToTpAmb),
        Varredura("procEmi", peContribuinteAplicativoFisco, procEmiToStr, StrToprocEmi),
        Varredura("DestinoOperacao", doExterior, DestinoOperacaoToStr, StrToDestinoOperacao),
        Varredura("ConsumidorFinal", cfConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal),
        Varredura("PresencaComprador", pcOutros, PresencaCompradorToStr, StrToPresencaComprador),
        Varredura("tpNF", tnSaida, tpNFToStr, StrTotpNF),
        Varredura("indIEDest", inNaoContribuinte, indIEDestToStr, StrToindIEDest),
        Varredura("TipoAutor", taOutros, TipoAutorToStr, StrToTipoAutor),
        Varredura("CRT", crtRegimeNormal, CRTToStr, StrToCRT),
        Varredura("Orig", oeNacionalConteudoImportacaoSuperior70, OrigToStr, StrToOrig),
        Varredura("modBCST", dbisPauta, modBCSTToStr, StrTomodBCST),
        Varredura("motDesICMS", mdiSolicitadoFisco, motDesICMSToStr, StrTomotDesICMS),
        Varredura("CSTIPI", ipi55, CSTIPIToStr, StrToCSTIPI),
        Varredura("CSTPIS", pis99, CSTPISToStr, StrToCSTPIS),
        Varredura("CSTCOFINS", cof99, CSTCOFINSToStr, StrToCSTCOFINS),
        Varredura("indISS", iiExigSuspProcessoAdm, indISSToStr, StrToindISS),
        Varredura("indIncentivo", iiNao, indIncentivoToStr, StrToindIncentivo),
        Varredura("modBC", dbiNenhum, modBCToStr, StrTomodBC),
        Varredura("ISSQNcSitTrib", ISSQNcSitTribISENTA, ISSQNcSitTribToStr, StrToISSQNcSitTrib),
        Varredura("RegTribISSQN", RTISSNenhum, RegTribISSQNToStr, StrToRegTribISSQN),
        Varredura("indTot", itNaoSomaTotalNFe, indTotToStr, StrToindTot),
        Varredura("CSOSN", csosn900, CSOSNIcmsToStr, StrToCSOSNIcms),
        Varredura("CSTICMS", cstRep60, CSTICMSToStr, StrToCSTICMS),
        Varredura("FormaPagamento", fpOutro, FormaPagamentoToStr, StrToFormaPagamento),
        Varredura("BandeiraCartao", bcOutros, BandeiraCartaoToStr, StrToBandeiraCartao),
        Varredura("tpIntegra", tiPagNaoIntegrado, tpIntegraToStr, StrTotpIntegra),
        Varredura("TipoViaTransp", tvHandcarry, TipoViaTranspToStr, StrToTipoViaTransp),
        Varredura("TipoIntermedio", tiEncomenda, TipoIntermedioToStr, StrToTipoIntermedio),
        Varredura("ECFModRef", ECFModRef2D, ECFModRefToStr, StrToECFModRef),
        Varredura("indProc", ipOutros, indProcToStr, StrToindProc),
        Varredura("IndOperacao", ioRevogaCSC, IndOperacaoToStr, StrToIndOperacao),
        Varredura("TpEvento", teAlteracaoPoltrona, TpEventoToStr, StrToTpEvento),
    });
    // A value belongs here if its written code does not read back to it successfully. csosnVazio
    // shows that the flag counts too: "0" does return csosnVazio, but with the flag false.
    // cstICMSOutraUF is written "90", which reads as cst90.
    const std::set<std::pair<std::string, int>> Conhecidos = {
        {"CSOSN", csosnVazio},         // written "0", read from the empty text
        {"CSTICMS", cst45},            // no code
        {"CSTICMS", cstVazio},         // no code
        {"CSTICMS", cstPart10},        // written "10", read from "10part"
        {"CSTICMS", cstPart90},        // written "90", read from "90part"
        {"CSTICMS", cstRep41},         // written "41", read from "41rep"
        {"CSTICMS", cstRep60},         // written "60", read from "60rep"
        {"CSTICMS", cstICMSOutraUF},   // written "90", read from "91"
        {"TpEvento", teCancSubst},     // "110112" is teEncerramento's first
    };
    // The sets must be equal, so the check works both ways: a new value that fails to round-trip
    // is reported, and so is a listed one that starts to work and should leave the set.
    EXPECT_EQ(r, Conhecidos);
}
