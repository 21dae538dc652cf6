#include "ECFGravador.h"
#include "Exception.h"
#include "MovimentoVO.h"
#include "RelogioTeste.h"
#include "TesteFiscal.h"
#include "UPAF.h"

namespace {

// The Redução Z bookkeeping and the R06 register on the recording driver, serial
// BE0123456789, printer clock and counters scripted.
class ReducaoZ : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule->basedados = Tipo() == BancoDados::bdMySQL ? "MYSQL" : "FIREBIRD";
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        G = &Gravador(ECF());
        G->LimpaChamadas();
        gMovimento = TMovimentoVO();
        gIdCaixa = 0;
        gIdOperador = 0;
        gReducaoZPendente.clear();
        gDataMovimentoZPendente = QDate();
        gHoraUltimoRelatorio.clear();
        G->Responde("NumSerie", "BE0123456789")
            .Responde("NumECF", "001")
            .Responde("NumCOOInicial", "1490")
            .Responde("NumCupom", "1520")
            .Responde("NumCRZ", "41")
            .Responde("NumCRO", "1")
            .Responde("DataMovimento", QDateTime(QDate(2024, 3, 15), QTime(0, 0)))
            .Responde("DataHora", QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)))
            .Responde("VendaBruta", 350.0)
            .Responde("GrandeTotal", 98765.43);
        // The Z data: ICMS 01 18 % 100, 02 7 % 0, ISSQN 03 5 % 20; the other totals and
        // the gross sale VendaBrutaZ set at its last reading.
        G->Tabela("Aliquotas", {"1|01|18|T|100|", "2|02|7|T|0|", "3|03|5|S|20|"});
        G->Ao("TotalTroco", [this] {
            TZIVoECFDadosRZ& z = *ECF().DadosReducaoZClass();
            z.ValorVendaBruta = VendaBrutaZ;
            z.SubstituicaoTributariaICMS = 10;
            z.IsentoICMS = z.NaoTributadoICMS = z.SubstituicaoTributariaISSQN = z.IsentoISSQN = z.NaoTributadoISSQN = 0;
            z.TotalOperacaoNaoFiscal = 5;
            z.DescontoICMS = 1.5;
            z.DescontoISSQN = z.AcrescimoICMS = z.CancelamentoISSQN = 0;
            z.AcrescimoISSQN = -1;  // not informed: stored as 0
            z.CancelamentoICMS = 2;
        });
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    QStringList R02() { return Linhas("select CRZ, COO, CRO, DATA_MOVIMENTO, DATA_EMISSAO, HORA_EMISSAO, VENDA_BRUTA, "
                                      "GRANDE_TOTAL, ID_ECF_CAIXA, ID_OPERADOR, ID_IMPRESSORA from R02 order by ID"); }
    QStringList R03() { return Linhas("select R03.TOTALIZADOR_PARCIAL, R03.VALOR_ACUMULADO, R03.CRZ, R03.ID_OPERADOR "
                                      "from R03 join R02 on R02.ID = R03.ID_R02 order by R03.ID"); }
    QString Contagens()
    {
        return QStringList{Valor("select count(*) from R02"), Valor("select count(*) from R03"),
                           Valor("select count(*) from SINTEGRA_60M"), Valor("select count(*) from SINTEGRA_60A")}
            .join(u'/');
    }

    TRegistroGravador Registro;
    TECFGravador* G = nullptr;
    double VendaBrutaZ = 0;
};

TEST_P(ReducaoZ, ReducaoOrdinariaUmaVezPorCRZ)
{
    gMovimento.IdCaixa = 1;
    gMovimento.IdOperador = 2;
    gMovimento.IdImpressora = 1;
    UPAF::GravaR02R03();
    EXPECT_EQ(R02(), QStringList("42|1521|1|2024-03-15|2024-03-15|22:10:03|350|98765.43|1|2|1"));
    const QStringList fixos{"F1|10|42|2", "I1|0|42|2",  "N1|0|42|2", "FS1|0|42|2",  "IS1|0|42|2",
                            "NS1|0|42|2", "OPNF|5|42|2", "DT|1.5|42|2", "DS|0|42|2", "AT|0|42|2",
                            "AS|0|42|2",  "Can-T|2|42|2", "Can-S|0|42|2"};
    EXPECT_EQ(R03(), QStringList({"01T1800|100|42|2", "03S0500|20|42|2"}) + fixos);
    EXPECT_EQ(Valor("select CRZ from SINTEGRA_60M"), "42");
    EXPECT_EQ(Contagens(), "1/15/1/8");
    EXPECT_EQ(G->Contagem("TotalTroco"), 1);  // the Z data is read once

    // A retried Z of the same serial and CRZ replaces the earlier rows.
    UPAF::GravaR02R03();
    EXPECT_EQ(Contagens(), "1/15/1/8");
    EXPECT_EQ(R02().size(), 1);
}

TEST_P(ReducaoZ, ReducaoPendenteSemMovimentoEPertoDaMeiaNoite)
{
    struct {
        const char* Caso;
        bool Pendente;
        QTime HoraImpressora;
        double VendaBrutaZ;
        QString Esperado;
    } casos[] = {
        {"pendente", true, QTime(22, 10, 0), 123.45, "42|1521|1|2024-03-14|2024-03-15|08:01:02|123.45|98765.43|4|5|1"},
        {"meia-noite", false, QTime(23, 59, 58), 0, "42|1521|1|2024-03-15|2024-03-15|00:00:01|350|98765.43|4|5|1"},
    };
    gIdCaixa = 4;
    gIdOperador = 5;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        gReducaoZPendente = c.Pendente ? "S" : "N";
        gDataMovimentoZPendente = QDate(2024, 3, 14);
        VendaBrutaZ = c.VendaBrutaZ;
        G->Responde("DataHora", QDateTime(QDate(2024, 3, 15), c.HoraImpressora))
            .Responde("DataHoraUltimaReducaoZ", QDateTime(QDate(2024, 3, 15), QTime(8, 1, 2)));
        UPAF::GravaR02R03();
        EXPECT_EQ(R02(), QStringList(c.Esperado));
    }
}

TEST_P(ReducaoZ, FalhaNaoDeixaNada)
{
    Executa("drop table R03");
    EXPECT_THROW(UPAF::GravaR02R03(), Exception);
    EXPECT_EQ(Valor("select count(*) from R02"), "0");
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60M"), "0");
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60A"), "0");
}

TEST_P(ReducaoZ, NotasManuaisDoDia)
{
    // The clock stands at 15/03/2024.
    struct {
        const char* Caso;
        QDate DataZ;
        bool Venda;
        bool Esperado;
    } casos[] = {
        {"Z de hoje e vendas", QDate(2024, 3, 15), true, true},
        {"vendas sem Z", QDate(), true, false},
        {"Z de ontem e vendas", QDate(2024, 3, 14), true, false},
        {"sem vendas", QDate(), false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Executa("delete from R02");
        Executa("delete from ECF_VENDA_CABECALHO");
        if (c.DataZ.isValid())
            Executa("insert into R02 (DATA_MOVIMENTO, CRZ) values (?, 1)", {c.DataZ});
        if (c.Venda)
            Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA) values (1, ?, 'F')", {QDate(2024, 3, 15)});
        EXPECT_EQ(UPAF::ExisteMovimentoData(), c.Esperado);
    }

    const struct {
        const char* Momento;
        const char* Esperado;
    } flags[] = {{"Reducao", "S|-1"}, {"reducao", "N|-1"}, {"Inicio", "N|-1"}};
    for (const auto& f : flags) {
        Executa("update ECF_CONFIGURACAO set NOTAMANUAL = 'X', INCREMENT = 0");
        UPAF::GravaFlagNotaManual(f.Momento);
        EXPECT_EQ(Valor("select NOTAMANUAL, INCREMENT from ECF_CONFIGURACAO where ID = 1"), f.Esperado) << f.Momento;
    }
}

TEST_P(ReducaoZ, DocumentoR06)
{
    G->Responde("NumCupom", "1600").Responde("NumGNF", "12").Responde("NumGRG", "7").Responde("NumCDC", "9");
    gHoraUltimoRelatorio = "23:59:50";
    const QDateTime tarde(QDate(2024, 3, 15), QTime(10, 20, 30));
    const QDateTime madrugada(QDate(2024, 3, 16), QTime(0, 0, 5));
    struct {
        const char* Denominacao;
        const char* UsaHora;
        const char* Serie;
        bool MFD;
        QDateTime Relogio;
        TMovimentoVO Movimento;
        int IdImpressora;
        int IdCaixa;
        const char* Esperado;
        int LeiturasGRG;
        int LeiturasCDC;
    } casos[] = {
        {"CN", "N", "BE0123456789", false, tarde, {}, 0, 0, "1|3|6|1600|12|0|0|CN|2024-03-15|10:20:30|S|MP-4000 TH FI", 0, 0},
        {"CC", "N", "BE0123456789", true, tarde, {}, 4, 0, "1|3|4|1600|12|0|9|CC|2024-03-15|10:20:30|S|MP-4000 TH FI", 0, 1},
        {"RG", "S", "XX999", true, madrugada, {}, 4, 2, "2|3|4|1600|12|7|9|RG|2024-03-16|23:59:50|<null>|<null>", 1, 1},
        {"RG", "N", "BE0123456789", false, tarde, TMovimentoVO{1, 1, 1, 0, 0, 5}, 4, 2,
         "5|3|6|1600|12|7|0|RG|2024-03-15|10:20:30|S|MP-4000 TH FI", 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Denominacao, c.UsaHora, c.Serie).toStdString());
        Executa("delete from R06");
        G->Responde("NumSerie", c.Serie).Responde("DataHora", c.Relogio);
        G->MudaMFD(c.MFD);
        gMovimento = c.Movimento;
        gIdImpressora = c.IdImpressora;
        gIdCaixa = c.IdCaixa;
        const int grg = G->Contagem("NumGRG"), cdc = G->Contagem("NumCDC");
        UPAF::GravaDocumentoR06(c.Denominacao, c.UsaHora);
        const QString linha = Valor("select ID_ECF_CAIXA, ID_OPERADOR, ID_IMPRESSORA, COO, GNF, GRG, CDC, DENOMINACAO, "
                                    "DATA_EMISSAO, HORA_EMISSAO, MF_ADICIONAL, MODELO_ECF from R06");
        // An empty text column reads as empty on one engine and NULL on the other.
        EXPECT_EQ(QString(linha).replace("||", "|<null>|").replace(QRegularExpression("\\|$"), "|<null>"), c.Esperado);
        EXPECT_EQ(G->Contagem("NumGRG") - grg, c.LeiturasGRG);
        EXPECT_EQ(G->Contagem("NumCDC") - cdc, c.LeiturasCDC);
    }
}

TEST_P(ReducaoZ, ContagemDoR06NoMysql)
{
    if (Tipo() != BancoDados::bdMySQL)
        GTEST_SKIP() << "the row count of R06 is refreshed on MySQL only";
    G->Responde("NumGNF", "12").Responde("NumGRG", "7");
    Executa("delete from VERIFICACAO where TIPO = 'R06'");
    Executa("insert into VERIFICACAO (TIPO, QTDE) values ('R06', 0)");
    UPAF::GravaDocumentoR06("RG", "N");
    UPAF::GravaDocumentoR06("CN", "N");
    EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'R06'"), Valor("select count(*) from R06"));
    EXPECT_EQ(Valor("select QTDE from VERIFICACAO where TIPO = 'R06'"), "2");
}

PDV_TESTE_NOS_BANCOS(ReducaoZ);

}  // namespace
