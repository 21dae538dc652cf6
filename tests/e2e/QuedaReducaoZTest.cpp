// The crash harness on the Redução Z: a child process starts the till of a day played
// up to its Z (sales with change, a discount, a card, a cancelled coupon, a top-up and a
// withdrawal) and runs the day-end, killed (SIGKILL) at a point drawn from a seed: a
// database commit or a printer state write, from the closing screen to the end of the Z's
// records. A second child starts the till again on the same files: the start recognises
// the Z the printer already made (or asks for the one it did not make) and finishes the
// day. The parent then checks: one Z on the printer, its records (R02, R03, Sintegra day)
// once and as the printer reports it, the day's registers file written, no movement on
// the closed day. On the virtual printer and on the plain-printer emulator.
//
// PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS points per case (default 1; three
// cases per printer), PDV_QUEDA_PONTO replays one point.
#include "Ambiente.h"
#include "FilhoDaQueda.h"
#include "TesteDia.h"

#include "IniFile.h"

#include <QDir>

namespace {

constexpr unsigned kSementeZ = 20240319;
constexpr int kCasosZ = 3;

// The points of a whole run of the day-end, about (virtual printer, emulator).
int PontosDaReducaoZ(bool Emulador) { return Emulador ? 95 : 16; }

QString PontosDoFilhoZ(const QString& Pasta) { return Pasta + "/pontos.txt"; }

bool ReducaoZFeitaNaQueda(TDia& D)
{
    return FDataModule->ZIVoECF->Estado() == estBloqueada && D.Inteiro("select count(*) from R02") > 0;
}

TRodadaDaQueda RodaReducaoZ(const QString& Pasta, bool Emulador, int Alvo, bool Retomada)
{
    return RodaFilhoDaQueda(Pasta, PontosDoFilhoZ(Pasta), "QuedaReducaoZFilho.*",
                            {{"PDV_QUEDA_Z_FILHO", Pasta},
                             {"PDV_QUEDA_EMULADOR", Emulador ? "1" : "0"},
                             {"PDV_QUEDA_ALVO", QString::number(Alvo)},
                             {"PDV_QUEDA_RETOMADA", Retomada ? "1" : "0"}});
}

QString ValorDaQuedaZ(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {})
{
    return LinhasDaQueda(Db, Sql, Valores).value(0);
}

// The day after the stop and the restart: one Z on the printer, recorded once as the
// printer reports it, the day's registers file, the movement closed and no other.
void ConfereReducaoZ(const QString& Programa, QSqlDatabase Db, bool Emulador)
{
    const TIniFile estado(ArquivoEstadoImpressora(Programa));
    EXPECT_EQ(estado.ReadInteger("Variaveis", "ReducoesZ", -1), 1) << "reduções Z na impressora";
    if (Emulador)
        ConferePapelDoEmulador(Programa);
    // The Z's own counters and totals: the emulator's fiscal memory keeps them; the
    // virtual printer's last document is the Z.
    int coo = estado.ReadInteger("Variaveis", "NumCupom", -1);
    QString brutoDaImpressora, grandeTotal = QString::number(estado.ReadFloat("Variaveis", "GrandeTotal", -1), 'f', 2);
    if (Emulador) {
        const QStringList z = estado.ReadString("Memoria_Fiscal", "RZ0001").split(u'|');
        ASSERT_EQ(z.size(), 20) << "a memória fiscal do emulador";
        EXPECT_EQ(z.value(0), "2024-03-15");
        EXPECT_EQ(z.value(2), "1");
        EXPECT_EQ(estado.ReadString("Memoria_Fiscal", "RZ0002", "<nenhuma>"), "<nenhuma>");
        coo = z.value(5).toInt();
        grandeTotal = z.value(11);
        brutoDaImpressora = z.value(12);
    }
    const QStringList r02 = LinhasDaQueda(Db, "select ID, CRZ, COO, DATA_MOVIMENTO, GRANDE_TOTAL, VENDA_BRUTA from R02");
    ASSERT_EQ(r02.size(), 1) << r02.join('\n').toStdString();
    const QStringList r = r02[0].split(u'|');
    EXPECT_EQ(r.mid(1, 3), (QStringList{"1", QString::number(coo), "2024-03-15"}));
    EXPECT_EQ(r[4], grandeTotal);
    if (Emulador)
        EXPECT_EQ(r[5], brutoDaImpressora);
    // The Z finished at a restart keeps the operator and till of the movement it closes.
    EXPECT_EQ(LinhasDaQueda(Db, "select ID_OPERADOR, ID_ECF_CAIXA from R02"),
              LinhasDaQueda(Db, "select ID_ECF_OPERADOR, ID_ECF_CAIXA from ECF_MOVIMENTO"));
    // Each totaliser once, all of that Z.
    EXPECT_EQ(LinhasDaQueda(Db, "select TOTALIZADOR_PARCIAL from R03 group by TOTALIZADOR_PARCIAL having count(*) > 1"),
              QStringList());
    EXPECT_EQ(ValorDaQuedaZ(Db, "select count(*) from R03 where ID_R02 <> ?", {r[0]}), "0");
    EXPECT_EQ(ValorDaQuedaZ(Db, "select count(*) from R03"), ValorDaQuedaZ(Db, "select count(distinct TOTALIZADOR_PARCIAL) from R03"));
    EXPECT_EQ(LinhasDaQueda(Db, "select DATA_EMISSAO, CRZ from SINTEGRA_60M"), QStringList{"2024-03-15|1"});
    EXPECT_EQ(LinhasDaQueda(Db, "select SITUACAO_TRIBUTARIA from SINTEGRA_60A group by SITUACAO_TRIBUTARIA "
                                "having count(*) > 1"),
              QStringList());
    // The movement closed, and no other opened on the closed day.
    EXPECT_EQ(LinhasDaQueda(Db, "select STATUS_MOVIMENTO from ECF_MOVIMENTO"), QStringList{"F"});
    EXPECT_EQ(ValorDaQuedaZ(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA not in ('F', 'C')"), "0");
    // The day-end finished: its mark gone, the day's registers file written (on the
    // emulator with the Z's R02: the virtual printer has no serial of its own for it).
    EXPECT_FALSE(QFile::exists(Programa + "ZEmCurso.txt"));
    EXPECT_FALSE(QFile::exists(Programa + "ArquivosZPendentes.txt")) << "arquivo de registros por gerar";
    const QStringList dia = QDir(Programa).entryList({"*15032024.txt"}, QDir::Files);
    ASSERT_EQ(dia.size(), 1) << QDir(Programa).entryList(QDir::Files).join(u' ').toStdString();
    const QByteArray registros = TesteAmbiente::LeArquivo(Programa + dia[0]);
    EXPECT_TRUE(registros.contains("\nR01"));
    if (Emulador)
        EXPECT_TRUE(registros.contains("\nR02")) << "o R02 no arquivo de registros do dia";
}

class QuedaReducaoZ : public TesteJanelaDaQueda {
protected:
    // The day played up to its Z on a fresh till, then the databases, the printer's state
    // and journals and its paper copied aside.
    void Guarda(bool Emulador)
    {
        const QString pasta = PastaPrograma();
        GuardaJanela(
            "queda-z",
            [&] {
                if (Emulador)
                    TDia::PreparaEmulador(Conexao, pasta);
                TDia dia(Virtual, Conexao);
                dia.Joga(0, false, int(Roteiro().size()) - 1);
                delete FCaixa;
                FCaixa = nullptr;
            },
            {pasta + "ZIVoECF001.INI", pasta + "ZIVoECF001.MFD", pasta + "zivoecf001.ini", ArquivoPagamentosImpressora(pasta),
             ArquivoPagamentosEmulador(pasta), ArquivoCancelamentosImpressora(pasta), pasta + "cupom.txt"},
            false);
    }
    void TearDown() override
    {
        for (const QString& a : {QStringLiteral("ZIVoECF001.INI"), QStringLiteral("ZIVoECF001.BUF"),
                                 QStringLiteral("ZIVoECF001.MFD"), QStringLiteral("cupom.txt")})
            TesteAmbiente::Apaga(PastaPrograma() + a);
        for (const QString& a : {ArquivoPagamentosEmulador(PastaPrograma()), ArquivoCancelamentosImpressora(PastaPrograma())})
            TesteAmbiente::Apaga(a);
        TesteJanelaDaQueda::TearDown();
    }
    // In the test command (no PDV_QUEDA_PONTOS) the first case alone plays its point: the
    // others are for scripts/crash.sh.
    void Sorteia(bool Emulador)
    {
        const QString nome = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!qEnvironmentVariableIsSet("PDV_QUEDA_PONTOS") && !qEnvironmentVariableIsSet("PDV_QUEDA_PONTO") &&
            nome.section('/', -1).toInt() != 0)
            return;
        JogaPontosDaQueda(
            kSementeZ, Emulador ? 50u : 0u, PontosDaReducaoZ(Emulador), [&] { Guarda(Emulador); },
            [&](int P, unsigned Semente, int Total) {
                PontoDaJanela(
                    "queda-z", P, Semente, Total,
                    [Emulador](const QString& Pasta, int Alvo, bool Retomada) {
                        return RodaReducaoZ(Pasta, Emulador, Alvo, Retomada);
                    },
                    [Emulador](const QString& Pasta, QSqlDatabase Db, QSqlDatabase) {
                        ConfereReducaoZ(Pasta + "/programa/", Db, Emulador);
                    });
            });
    }
};

TEST_P(QuedaReducaoZ, ReducaoZ) { Sorteia(false); }
TEST_P(QuedaReducaoZ, ReducaoZEmulador) { Sorteia(true); }

// Cases side by side for the long runs (scripts/crash.sh).
INSTANTIATE_TEST_SUITE_P(Firebird, QuedaReducaoZ,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasosZ, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });

// The child: starts the till of the saved day and runs its day-end (or, started again,
// finishes it) on the parent's folder; skipped outside the harness.
TEST(QuedaReducaoZFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_Z_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda da redução Z";
    const bool retomada = qEnvironmentVariableIntValue("PDV_QUEDA_RETOMADA") != 0;
    JogaNoFilhoDaQueda(
        pasta, PontosDoFilhoZ(pasta), QDateTime(QDate(2024, 3, 15), QTime(17, 0, 0)),
        [&](TDia& Dia) {
            Dia.Liga();
            JogaPassosDaQueda(Dia, {{"redução Z", Roteiro().last().Acao, ReducaoZFeitaNaQueda}}, retomada);
        },
        qEnvironmentVariableIntValue("PDV_QUEDA_EMULADOR") != 0);
}

}  // namespace
