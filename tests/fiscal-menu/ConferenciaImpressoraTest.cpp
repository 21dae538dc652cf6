// The printer against the database, on the plain-printer emulator: the comparison's
// verdicts (another serial, the Z counter, the document counter or the grand total gone
// back, another memory, a database behind by one or two Z's), and the Z's a database
// put back from a copy lost, rebuilt from the emulator's fiscal memory with their R02,
// R03, Sintegra day and payment means, marked rebuilt, and the day's A2 from them.
#include "TesteFiscal.h"

#include "Ambiente.h"
#include "EmuladorTeste.h"
#include "RelogioTeste.h"
#include "UPAF.h"
#include "ZIVoECF.h"

namespace {

class ConferenciaImpressora : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        TesteAmbiente::Apaga(Estado());
        // A new printer: no detail memory of an earlier case's.
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.MFD");
        EscreveEstadoEmulador(Estado(), {"DINHEIRO"}, "BE0123456789");
        // The emulator starts its day on the first day of the tests.
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 11), QTime(8, 0)));
        gConfiguracao.IdCaixa = 1;
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        ecf.SetModelo(ecfNaoFiscal);
        ecf.SetPorta(PastaPrograma() + "cupom.txt");
        ecf.Ativar();
    }
    void TearDown() override
    {
        if (FDataModule)
            FDataModule->ZIVoECF->Desativar();
        TesteAmbiente::Apaga(Estado());
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.MFD");
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.BUF");
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoECF001.MFD");
        TesteAmbiente::Apaga(PastaPrograma() + "cupom.txt");
        TesteFiscal::TearDown();
    }
    static QString Estado() { return PastaPrograma() + "ZIVoECF001.INI"; }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

    // A day of the printer: the X reading that opens it (after the first), one coupon of
    // Valor at 18 % paid with Pago in cash, the Z; its R02 stored as the till stores it
    // before the Z when Grava.
    void Dia(const QDate& Data, double Valor, double Pago, bool Grava)
    {
        RelogioTeste().Ajusta(QDateTime(Data, QTime(9, 0)));
        if (ECF().Estado() == estRequerX)
            ECF().LeituraX();
        ECF().AbreCupom();
        ECF().VendeItem("7890000000017", "PRODUTO", "18", 1, Valor);
        ECF().SubtotalizaCupom();
        ECF().EfetuaPagamento("01", Pago);
        ECF().FechaCupom();
        RelogioTeste().Ajusta(QDateTime(Data, QTime(22, 0)));
        if (Grava)
            UPAF::GravaR02R03();
        ECF().ReducaoZ();
    }
    UPAF::TConferenciaImpressora Compara()
    {
        const UPAF::TLeituraImpressora p = UPAF::LeImpressora();
        return UPAF::ComparaImpressora(p, UPAF::LeBanco(p));
    }
};

// The verdicts, each from the printer's and the database's readings as they stand.
TEST_P(ConferenciaImpressora, ComparaAImpressoraComOBanco)
{
    const QDate d1(2024, 3, 11), d2(2024, 3, 12), d3(2024, 3, 13);
    Dia(d1, 10, 10, true);
    EXPECT_EQ(Compara().Situacao, UPAF::siConfere);

    // Behind by one Z, then by two.
    Dia(d2, 20, 50, false);
    UPAF::TConferenciaImpressora c = Compara();
    EXPECT_EQ(c.Situacao, UPAF::siBancoAtrasado);
    EXPECT_EQ(c.ReducoesFaltando, QList<int>{2});
    Dia(d3, 30, 30, false);
    c = Compara();
    EXPECT_EQ(c.Situacao, UPAF::siBancoAtrasado);
    EXPECT_EQ(c.ReducoesFaltando, (QList<int>{2, 3}));

    // The readings changed one at a time against a database that holds Z 1 to 3.
    UPAF::TLeituraImpressora p = UPAF::LeImpressora();
    UPAF::TLeituraBanco b = UPAF::LeBanco(p);
    b.UltimaCRZ = b.CRZConferida = 3;
    b.DiaUltimaCRZ = b.DiaCRZImpressora = d3;
    b.GrandeTotal = p.GrandeTotal;
    EXPECT_EQ(UPAF::ComparaImpressora(p, b).Situacao, UPAF::siConfere);
    // The records of the coming Z, written before the printer makes it, on its open day
    // with its next COO.
    UPAF::TLeituraBanco emCurso = b;
    emCurso.UltimaCRZ = 4;
    emCurso.DiaUltimaCRZ = p.DiaMovimento;
    emCurso.COOUltimaCRZ = p.COO + 1;
    EXPECT_EQ(UPAF::ComparaImpressora(p, emCurso).Situacao, UPAF::siConfere);

    struct {
        const char* Caso;
        std::function<void(UPAF::TLeituraImpressora&, UPAF::TLeituraBanco&)> Muda;
        UPAF::TSituacaoImpressora Esperada;
        const char* Trecho;
    } casos[] = {
        {"outra série", [](auto& P, auto&) { P.Serie = "ZIVO01NF150324100000"; }, UPAF::siSerieDiferente,
         "A impressora fiscal conectada (série ZIVO01NF150324100000) não é a impressora deste caixa (série BE0123456789)."},
        {"CRZ voltou", [](auto& P, auto&) { P.CRZ = 1; }, UPAF::siCRZVoltou,
         "O contador de Reduções Z da impressora fiscal (série BE0123456789) voltou: a impressora informa 1, e a Redução "
         "Z 3 de 13/03/2024 já está registrada."},
        {"Z em curso de outro dia",
         [&](auto& P, auto& B) { B.UltimaCRZ = 4; B.DiaUltimaCRZ = d2; B.COOUltimaCRZ = P.COO + 1; }, UPAF::siCRZVoltou,
         "a impressora informa 3, e a Redução Z 4 de 12/03/2024"},
        // A printer one Z behind the database: the Z recorded with a COO the printer passed
        // (it printed since) or has not reached (documents of it are missing).
        {"Z registrada e a impressora imprimiu depois",
         [](auto& P, auto& B) { B.UltimaCRZ = 4; B.DiaUltimaCRZ = P.DiaMovimento; B.COOUltimaCRZ = P.COO; },
         UPAF::siCRZVoltou, "a impressora informa 3, e a Redução Z 4 de"},
        {"Z registrada e a impressora atrás do seu COO",
         [](auto& P, auto& B) { B.UltimaCRZ = 4; B.DiaUltimaCRZ = P.DiaMovimento; B.COOUltimaCRZ = P.COO + 2; },
         UPAF::siCRZVoltou, "a impressora informa 3, e a Redução Z 4 de"},
        {"outra memória", [&](auto& P, auto&) { P.DiaUltimaZ = d1; }, UPAF::siOutraMemoria,
         "A Redução Z 3 da impressora fiscal (série BE0123456789) é de 11/03/2024, mas a registrada no banco é de "
         "13/03/2024"},
        {"COO voltou", [](auto& P, auto& B) { B.COO = P.COO + 1; B.OrigemCOO = "venda"; }, UPAF::siCOOVoltou,
         "voltou: a impressora informa"},
        {"grande total voltou", [](auto& P, auto& B) { B.GrandeTotal = P.GrandeTotal + Currency::FromString("0,01"); },
         UPAF::siGTVoltou, "O grande total da impressora fiscal (série BE0123456789) voltou"},
    };
    for (const auto& k : casos) {
        UPAF::TLeituraImpressora pp = p;
        UPAF::TLeituraBanco bb = b;
        k.Muda(pp, bb);
        const UPAF::TConferenciaImpressora r = UPAF::ComparaImpressora(pp, bb);
        EXPECT_EQ(r.Situacao, k.Esperada) << k.Caso;
        EXPECT_TRUE(r.Mensagem.contains(QString::fromUtf8(k.Trecho))) << k.Caso << ": " << r.Mensagem.toStdString();
        EXPECT_TRUE(r.Mensagem.startsWith(r.Motivo) && r.Motivo.contains(QString::fromUtf8(k.Trecho))) << k.Caso;
        EXPECT_TRUE(r.Mensagem.contains("nada é vendido nesta impressora")) << k.Caso;
        EXPECT_TRUE(r.ReducoesFaltando.isEmpty()) << k.Caso;
    }

    // Nothing of the printer in R02 (a till put on a printer in use): no Z is asked for.
    UPAF::TLeituraBanco vazio = b;
    vazio.UltimaCRZ = vazio.CRZConferida = 0;
    vazio.DiaUltimaCRZ = vazio.DiaCRZImpressora = QDate();
    EXPECT_EQ(UPAF::ComparaImpressora(p, vazio).Situacao, UPAF::siConfere);

    // A reading the printer does not give (a driver without it answers empty or -1), even
    // with a counter gone back: nothing to hold it against.
    const std::function<void(UPAF::TLeituraImpressora&)> semLeitura[] = {
        [](auto& P) { P.Serie = "  "; P.COO = 1; },
        [](auto& P) { P.CRZ = -1; },
        [](auto& P) { P.COO = -1; P.CRZ = 1; },
    };
    for (const auto& muda : semLeitura) {
        UPAF::TLeituraImpressora pp = p;
        muda(pp);
        EXPECT_EQ(UPAF::ComparaImpressora(pp, b).Situacao, UPAF::siConfere) << pp.Serie.toStdString() << pp.CRZ << pp.COO;
    }
}

// The Z's the printer's registers files of the days hold and R02 lacks (a database put
// back from a copy): asked for with those after R02's last one, from the first one a file
// holds when R02 holds none of the printer's (a copy of before the printer came); a Z of
// a file the printer has not made is a counter gone back.
TEST_P(ConferenciaImpressora, ReducoesDosArquivosDoDia)
{
    const QDate d1(2024, 3, 11), d2(2024, 3, 12), d3(2024, 3, 13);
    Dia(d1, 10, 10, false);
    Dia(d2, 20, 20, false);
    Dia(d3, 30, 30, false);
    UPAF::TLeituraImpressora p = UPAF::LeImpressora();
    ASSERT_EQ(p.CRZ, 3);
    const UPAF::TLeituraBanco b = UPAF::LeBanco(p);
    ASSERT_EQ(b.CRZConferida, 0);
    using TArquivos = QMap<int, std::pair<QDate, QString>>;
    struct {
        const char* Caso;
        int CRZConferida;     // the highest Z of R02 (its grand total and day the printer's)
        TArquivos Arquivos;   // the Z's of the day files R02 lacks
        QList<int> Faltando;  // siBancoAtrasado's; empty: siConfere
    } casos[] = {
        {"nada a conferir (impressora já usada)", 0, {}, {}},
        {"cópia de antes da impressora", 0, {{2, {d2, "b"}}}, {2, 3}},
        {"cópia de antes da impressora, arquivos de todos os dias", 0, {{1, {d1, "a"}}, {2, {d2, "b"}}}, {1, 2, 3}},
        {"uma Z no meio", 3, {{2, {d2, "b"}}}, {2}},
        {"uma Z no meio e a última", 1, {{2, {d2, "b"}}}, {2, 3}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        UPAF::TLeituraBanco bb = b;
        bb.CRZConferida = bb.UltimaCRZ = c.CRZConferida;
        bb.ReducoesNosArquivos = c.Arquivos;
        const UPAF::TConferenciaImpressora r = UPAF::ComparaImpressora(p, bb);
        EXPECT_EQ(r.Situacao, c.Faltando.isEmpty() ? UPAF::siConfere : UPAF::siBancoAtrasado);
        EXPECT_EQ(r.ReducoesFaltando, c.Faltando);
    }
    UPAF::TLeituraBanco adiante = b;
    adiante.ReducoesNosArquivos = {{2, {d2, "b"}}, {4, {QDate(2024, 3, 14), "/pasta/0BE012345678914032024.txt"}}};
    const UPAF::TConferenciaImpressora r = UPAF::ComparaImpressora(p, adiante);
    EXPECT_EQ(r.Situacao, UPAF::siCRZVoltou);
    EXPECT_EQ(r.Motivo, "O contador de Reduções Z da impressora fiscal (série BE0123456789) voltou: a impressora informa 3, "
                        "e a Redução Z 4 de 14/03/2024 está no arquivo de registros /pasta/0BE012345678914032024.txt.");
}

// The document counter against the sales the printer issued: a sale stored with the next
// COO for a coupon a stop kept from opening (no item, no payment, not cancelled, not
// open on the sale screen) does not count; any sign that the coupon opened does.
TEST_P(ConferenciaImpressora, COOContaSoAsVendasQueAImpressoraEmitiu)
{
    Dia(QDate(2024, 3, 11), 10, 10, true);
    const int coo = UPAF::LeImpressora().COO;
    struct {
        const char* Caso;
        const char* Situacao;
        const char* Cancelado;  // CUPOM_CANCELADO; empty: NULL
        bool Item, Pagamento;
        UPAF::TSituacaoImpressora Esperada;
    } casos[] = {
        {"cupom nunca aberto, venda do lote", "F", "", false, false, UPAF::siConfere},
        {"cupom nunca aberto, pré-venda do lote", "C", "N", false, false, UPAF::siConfere},
        {"com um item", "F", "", true, false, UPAF::siCOOVoltou},
        {"com o pagamento", "F", "", false, true, UPAF::siCOOVoltou},
        {"cancelada", "C", "S", false, false, UPAF::siCOOVoltou},
        {"aberta na tela de venda", "A", "", false, false, UPAF::siCOOVoltou},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        Executa("delete from ECF_VENDA_DETALHE");
        Executa("delete from ECF_VENDA_CABECALHO");
        // An earlier sale of the printer's last coupon, and the one past it.
        for (const int numero : {coo, coo + 1})
            Executa("insert into ECF_VENDA_CABECALHO (ID, SERIE_ECF, COO, CCF, STATUS_VENDA, CUPOM_CANCELADO, "
                    "VALOR_VENDA, HASH_INCREMENTO) values (?, 'BE0123456789', ?, ?, ?, ?, 10, -1)",
                    {numero, numero, numero, numero == coo ? QString("F") : QString::fromLatin1(c.Situacao),
                     numero == coo || !*c.Cancelado ? QVariant(QMetaType(QMetaType::QString))
                                                     : QVariant(QString::fromLatin1(c.Cancelado))});
        if (c.Item)
            Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, QUANTIDADE, "
                    "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, HASH_INCREMENTO) values (1, ?, 1, 1, 1, 10, 10, 'N', -1)",
                    {coo + 1});
        if (c.Pagamento)
            Executa("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, ESTORNO, "
                    "HASH_INCREMENTO) values (?, 1, 10, 'N', -1)",
                    {coo + 1});
        EXPECT_EQ(UPAF::UltimoCOOEmitido("BE0123456789", coo), c.Esperada == UPAF::siConfere ? coo : coo + 1);
        const UPAF::TConferenciaImpressora r = Compara();
        EXPECT_EQ(r.Situacao, c.Esperada) << r.Mensagem.toStdString();
    }
}

// The two Z's the database lost rebuilt from the printer's memory: R02 one row per CRZ
// with the printer's counters and totals, marked; R03 and the Sintegra day as the Z's;
// A2 of those days the printer's cash net of change; the lost sales named.
TEST_P(ConferenciaImpressora, ReconstroiAsReducoesQueOBancoPerdeu)
{
    Dia(QDate(2024, 3, 11), 10, 10, true);
    Dia(QDate(2024, 3, 12), 20, 50, false);
    Dia(QDate(2024, 3, 13), 30, 30, false);
    const UPAF::TConferenciaImpressora c = Compara();
    ASSERT_EQ(c.ReducoesFaltando, (QList<int>{2, 3}));
    QList<UPAF::TRegistrosZ> reducoes = UPAF::LeReducoesFaltando(c.ReducoesFaltando);
    const QString mensagem = UPAF::MensagemReducoesFaltando(reducoes);
    EXPECT_TRUE(mensagem.startsWith("Redução Z 2 de 12/03/2024 não está no banco.\rRedução Z 3 de 13/03/2024 não está "
                                    "no banco.\r"))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("12/03/2024 (COO 000003 a 000005): venda bruta de R$ 20,00 na impressora; 0 "
                                  "cupom(ns) de R$ 0,00 no banco."))
        << mensagem.toStdString();
    UPAF::ReconstroiReducoesZ(reducoes);

    EXPECT_EQ(Linhas(Conexao, "select CRZ, COO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, coalesce(RECONSTRUIDA, 'N'), "
                              "SERIE_ECF, ID_IMPRESSORA, HASH_INCREMENTO from R02 order by CRZ"),
              (QStringList{"1|2|2024-03-11|10|10|N|BE0123456789|1|0", "2|5|2024-03-12|20|30|S|BE0123456789|1|0",
                           "3|8|2024-03-13|30|60|S|BE0123456789|1|0"}));
    EXPECT_EQ(Linhas(Conexao, "select R02.CRZ, R03.TOTALIZADOR_PARCIAL, R03.VALOR_ACUMULADO from R03 join R02 on "
                              "R02.ID = R03.ID_R02 where R03.TOTALIZADOR_PARCIAL = '04T1800' order by R02.CRZ"),
              (QStringList{"1|04T1800|10", "2|04T1800|20", "3|04T1800|30"}));
    EXPECT_EQ(Linhas(Conexao, "select CRZ, DATA_EMISSAO, COO_INICIAL, COO_FINAL, VALOR_VENDA_BRUTA, "
                              "coalesce(RECONSTRUIDA, 'N') from SINTEGRA_60M order by CRZ"),
              (QStringList{"1|2024-03-11|1|2|10|N", "2|2024-03-12|3|5|20|S", "3|2024-03-13|6|8|30|S"}));
    EXPECT_EQ(Linhas(Conexao, "select A.SITUACAO_TRIBUTARIA, A.VALOR from SINTEGRA_60A A join SINTEGRA_60M M on "
                              "M.ID = A.ID_SINTEGRA_60M where M.CRZ = 3 and A.SITUACAO_TRIBUTARIA = '18'"),
              QStringList{"18|30"});
    // The day's A2: the printer's cash of the day, net of the change given.
    UPAF::ReconstroiMeiosPagamento();
    EXPECT_EQ(Linhas(Conexao, "select DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL from M_PAGAMENTOS order by DATA_ACUMULADO"),
              (QStringList{"2024-03-12|DINHEIRO|CF|20", "2024-03-13|DINHEIRO|CF|30"}));
    // Afterwards the printer and the database agree.
    EXPECT_EQ(Compara().Situacao, UPAF::siConfere);
}

PDV_TESTE_NOS_BANCOS(ConferenciaImpressora);

}  // namespace
