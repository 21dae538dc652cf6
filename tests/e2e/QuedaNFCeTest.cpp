// The crash harness on the NFC-e screen's send window. A child process sells a few
// NFC-e in a row through the screen and emits each to the state, and is killed
// (SIGKILL) at a point drawn from a seed: a database commit, a call to the state
// (before its post, or once the state has recorded it) or a sync of the screen's kept
// sends. A second child opens the screen again on the same files and finishes what is
// pending, as an operator would. The state is a loopback TLS server of this (parent)
// process, so what it authorised outlives the killed child; it authorises every
// document it takes, and for some numbers loses the first answer (after recording the
// authorisation, or before the state saw the document). The parent then checks the
// databases and the files against the state's own record.
//
// Other windows have the state answer every send only "103 lote recebido". In one (it
// authorises the document at once) its receipt query then gets no answer (odd numbers)
// or stays "105 lote em processamento" (even ones): the emission must keep the send and
// ask about its key, never sign a second key for the number. In the others the receipt
// answers "104 lote processado" with the document authorised, or with the first
// document of each number refused: the NFC-e ends once, and a refused document is not
// sent again once its refusal reached the till.
//
// PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS points per case (default 1; three
// cases), PDV_QUEDA_PONTO replays one point.
#include "Ambiente.h"
#include "Biblioteca.h"
#include "CertificadosTeste.h"
#include "DialogosTeste.h"
#include "Dialogs.h"
#include "EstadoNFCe.h"
#include "FilhoDaQueda.h"
#include "NFCeTeste.h"
#include "ServidorHttpTeste.h"
#include "TesteDia.h"

#include "ZIVoNFe.h"
#include "uNFCe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <mutex>

namespace {

constexpr unsigned kSementeNFCe = 20190315;
constexpr int kCasosNFCe = 3;
// The points of a whole run of each window, about.
constexpr int kPontosNFCe = 49;
constexpr int kPontosNFCeLote = 93;
constexpr int kPontosNFCeLoteAutorizado = 61;
constexpr int kPontosNFCeLoteRecusado = 100;

// The NFC-e played, numbers 1 to 3, and the codes each sells. The state's answer to the
// first send of a number: 1 answered; 2 authorised, the answer lost; 3 lost before the
// state saw the document (number % 3).
const QList<QStringList>& NotasDaJanela()
{
    static const QList<QStringList> notas = {
        {"7891000100103"},
        {"7891000100103", "1001"},
        {"7891000100202"},
    };
    return notas;
}
// The codes' prices (the shop's products) and each NFC-e's total.
QString TotalDaNota(int Numero)
{
    if (Numero < 1 || Numero > NotasDaJanela().size())
        return QStringLiteral("<NFC-e %1 não jogada>").arg(Numero);
    Currency total;
    for (const QString& c : NotasDaJanela().at(Numero - 1))
        total += Currency::FromString(c == "7891000100103" ? "9.90" : c == "1001" ? "2.35" : "15.00");
    return QString::number(total.ToDouble(), 'f', 2);
}

QString ArquivoPontosNFCe(const QString& Pasta) { return Pasta + "/pontos.txt"; }

QString ArquivoEnvio(const QString& Pasta, int Numero, const char* Extensao)
{
    return Pasta + QString("/programa/NFCe/%1-envio.").arg(Numero) + QLatin1String(Extensao);
}

// ---------------------------------------------------------------------------
// The child runs.

TRodadaDaQueda RodaJanela(const QString& Pasta, int Alvo)
{
    return RodaFilhoDaQueda(Pasta, ArquivoPontosNFCe(Pasta), "QuedaNFCeFilho.*",
                            {{"PDV_QUEDA_NFCE_FILHO", Pasta},
                             {"PDV_QUEDA_ALVO", QString::number(Alvo)},
                             {"PDV_QUEDA_NFCE_PFX", CertificadosTeste::Certificado(ctEmpresa).ArquivoPfx},
                             {"PDV_QUEDA_NFCE_AC", CertificadosTeste::Certificado(ctAC).ArquivoPem}});
}

class QuedaNFCe : public TesteQueda {
protected:
    // The till of the window's start, copied aside: the shop's databases with the company
    // and the NFC-e settings in the back office, the program folder's table of the
    // state's services (this process's stand-in) and the layout's schemas.
    void Guarda()
    {
        Origem = TesteAmbiente::PastaNova("queda-nfce-origem");
        Estado = std::make_unique<TEstadoNFCe>();
        PreparaEmissaoNFCe(Origem + "programa/", Origem + "C/YELVORN/Schemas/ve310", Estado->Endereco(),
                           ConexaoBalcao);
        if (HasFatalFailure())
            return;
        GuardaBancos(Origem);
    }
    // Kills a run at Ponto, opens the screen again to finish it, and checks. A point past
    // the end of the run (Total about the window's count) is a whole run.
    void Ponto(int Ponto, unsigned Semente, int Total, TEstadoNFCe::TModoLote Modo)
    {
        SCOPED_TRACE(RepeticaoDaQueda(Semente, Ponto));
        const QString pasta = TesteAmbiente::PastaNova("queda-nfce").chopped(1);
        CopiaPastaDaQueda(Origem, pasta);
        Estado->Limpa(Modo);
        const TRodadaDaQueda morto = RodaJanela(pasta, Ponto);
        ASSERT_TRUE(morto.Saida == -1 || morto.Saida == 0) << morto.Saidas.toStdString();
        if (morto.Saida == 0 && Total > 0)
            EXPECT_NEAR(morto.Ponto.section(' ', 1, 1).toInt(), Total, Total / 10)
                << "a janela mudou: atualize o kPontosNFCe* do caso";
        if (morto.Saida == -1) {
            const TRodadaDaQueda retomado = RodaJanela(pasta, 0);
            ASSERT_EQ(retomado.Saida, 0) << morto.Ponto.toStdString() << "\n" << retomado.Saidas.toStdString();
        }
        {
            QSqlDatabase db = BancoDados::AbreFirebird("QuedaNFCe", pasta + "/local.fdb");
            SCOPED_TRACE(morto.Ponto.toStdString());
            Confere(pasta, db);
            // A refused document goes once; again only when the till stopped before its
            // lot's receipt reached the disk (nothing then told it the lot's fate).
            const QMap<QByteArray, int> recusadas = Estado->Recusadas();
            for (auto r = recusadas.cbegin(); r != recusadas.cend(); ++r)
                EXPECT_LE(r.value(), morto.Saida == 0 ? 1 : 2) << "documento recusado reenviado: " << r.key().constData();
            if (Modo == TEstadoNFCe::mlRecusa && morto.Saida == 0)
                EXPECT_EQ(recusadas.size(), NotasDaJanela().size());
        }
        QSqlDatabase::removeDatabase("QuedaNFCe");
        if (!HasFailure())
            TesteAmbiente::Apaga(pasta);
    }
    // The state's record is the truth: each number it authorised, once, under one key,
    // its header holding that key and protocol, the document's total the sale's; no
    // header authorised that the state did not authorise; each number played either
    // authorised or pending with its send kept on disk.
    void Confere(const QString& Pasta, QSqlDatabase Db)
    {
        const QMap<int, QList<TEstadoNFCe::TAutorizacao>> autorizadas = Estado->Autorizadas();
        QMap<int, QStringList> cabecalhos;
        QSqlQuery q(Db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(q.exec("select ID, STATUS_VENDA, CHAVE_ACESSO, PROTOCOLO, VALOR_VENDA from nfce_cabecalho"));
        while (q.next())
            cabecalhos[q.value(0).toInt()] = {q.value(1).toString(), q.value(2).toString().trimmed(),
                                              q.value(3).toString().trimmed(),
                                              Currency::FromString(q.value(4).toString()).ToString()};
        EXPECT_LE(cabecalhos.size(), NotasDaJanela().size()) << cabecalhos.keys().size();
        for (auto a = autorizadas.begin(); a != autorizadas.end(); ++a) {
            SCOPED_TRACE(QString("NFC-e %1").arg(a.key()).toStdString());
            QStringList chaves;
            for (const TEstadoNFCe::TAutorizacao& x : a.value())
                chaves << QString::fromLatin1(x.Chave);
            ASSERT_EQ(chaves.size(), 1) << "autorizada mais de uma vez: " << chaves.join(' ').toStdString();
            EXPECT_EQ(QString::fromLatin1(a.value()[0].Total), TotalDaNota(a.key()));
        }
        for (int n = 1; n <= NotasDaJanela().size(); ++n) {
            SCOPED_TRACE(QString("NFC-e %1").arg(n).toStdString());
            const QStringList c = cabecalhos.value(n);
            ASSERT_FALSE(c.isEmpty()) << "venda perdida";
            if (c[0] == "E") {
                ASSERT_TRUE(autorizadas.contains(n)) << "gravada como autorizada sem a autorização do estado";
                const TEstadoNFCe::TAutorizacao a = autorizadas.value(n).first();
                EXPECT_EQ(c.mid(1), (QStringList{QString::fromLatin1(a.Chave), QString::fromLatin1(a.Protocolo),
                                                 Currency::FromString(TotalDaNota(n)).ToString()}));
                continue;
            }
            // Still pending: its key and document kept for the next emission.
            EXPECT_EQ(c[0], "A");
            const QString chave = QString::fromLatin1(TesteAmbiente::LeArquivo(ArquivoEnvio(Pasta, n, "txt")))
                                      .section(u'|', 0, 0);
            EXPECT_EQ(chave.size(), 44) << chave.toStdString();
            EXPECT_FALSE(TesteAmbiente::LeArquivo(ArquivoEnvio(Pasta, n, "xml")).isEmpty());
            if (autorizadas.contains(n))
                EXPECT_EQ(chave, QString::fromLatin1(autorizadas.value(n).first().Chave));
        }
    }
    void Sorteia(TEstadoNFCe::TModoLote Modo)
    {
        static const int pontos[] = {kPontosNFCe, kPontosNFCeLote, kPontosNFCeLoteAutorizado, kPontosNFCeLoteRecusado};
        JogaPontosDaQueda(
            kSementeNFCe, 1000 * unsigned(Modo), pontos[Modo], [this] { Guarda(); },
            [this, Modo](int P, unsigned Semente, int Total) { Ponto(P, Semente, Total, Modo); });
    }

    std::unique_ptr<TEstadoNFCe> Estado;
};

TEST_P(QuedaNFCe, EnvioAoEstado) { Sorteia(TEstadoNFCe::mlSincrono); }

// The state answers "103" and its receipt query fails or stays "105".
TEST_P(QuedaNFCe, LoteRecebido) { Sorteia(TEstadoNFCe::mlSemDecisao); }

// The state answers "103", then "104" with the document authorised.
TEST_P(QuedaNFCe, LoteAutorizadoNoRecibo) { Sorteia(TEstadoNFCe::mlAutoriza); }

// The state answers "103", then "104" with each number's first document refused.
TEST_P(QuedaNFCe, LoteRecusadoNoRecibo) { Sorteia(TEstadoNFCe::mlRecusa); }

// Cases side by side for the long runs (scripts/crash.sh); one point each by default.
INSTANTIATE_TEST_SUITE_P(Firebird, QuedaNFCe,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasosNFCe, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });


QString ValorNoFilho(const QString& Sql, const QVariantList& Valores = {})
{
    QSqlQuery q(QSqlDatabase::database("Conexao"));
    q.prepare(Sql);
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// The child: sells and emits the window's NFC-e through the screen, each step skipped
// when the restarted till shows it done; skipped outside the harness.
TEST(QuedaNFCeFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_NFCE_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda da NFC-e";
    JogaNoFilhoDaQueda(pasta, ArquivoPontosNFCe(pasta), QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)), [&](TDia&) {
        Biblioteca::gDecimaisQuantidade = 3;
        Biblioteca::gDecimaisValor = 2;
        gMD5Programa = "0123456789abcdef0123456789abcdef";
        // The operator: every message answered OK (the state's summaries, the errors of
        // a call without an answer), the customer look-up cancelled.
        TRespostaFixa operador(Dialogs::mrOk);
        PontosDeQueda::ContaNFCe(pasta + "/programa/NFCe");
        auto tela = std::make_unique<TFormNFCe>();
        tela->show();
        TConfiguracoesNFe& c = tela->ZIVoNFe1->Configuracoes();
        c.Geral().SetSSLLib(libOpenSSL);
        c.Certificados().SetNumeroSerie(QString());
        c.Certificados().SetDadosPFX(TesteAmbiente::LeArquivo(qEnvironmentVariable("PDV_QUEDA_NFCE_PFX")));
        c.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
        c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
        tela->ZIVoNFe1->SSL().ArquivoCA = qEnvironmentVariable("PDV_QUEDA_NFCE_AC");
        for (int n = 1; n <= NotasDaJanela().size() && !::testing::Test::HasFailure(); ++n) {
            SCOPED_TRACE(QString("NFC-e %1").arg(n).toStdString());
            PontosDeQueda::Passo(n);
            const auto situacao = [n] { return ValorNoFilho("select STATUS_VENDA from nfce_cabecalho where ID = ?", {n}); };
            if (situacao() == "E")
                continue;
            // The items not yet stored; the first opens the NFC-e when none is open.
            const QStringList codigos = NotasDaJanela().at(n - 1);
            const int vendidos = ValorNoFilho("select count(*) from nfce_detalhe where ID_NFCE_CABECALHO = ?", {n}).toInt();
            for (int i = vendidos; i < codigos.size(); ++i) {
                QTest::keyClicks(tela->eCodigo, codigos[i]);
                QTest::keyClick(tela->eCodigo, Qt::Key_Return);
                if (!tela->eCodigo->text().isEmpty())
                    QTest::keyClick(tela->eCodigo, Qt::Key_Return);
            }
            ASSERT_EQ(tela->IdCabecalho(), n);
            // "Emitir" again while the state's answer is lost.
            for (int tentativa = 0; tentativa < 4 && situacao() != "E"; ++tentativa)
                tela->BitBtn2->click();
            EXPECT_EQ(situacao(), "E");
        }
        EXPECT_TRUE(tela->close());
    });
}

}  // namespace
