// Printing in copies by the driver base: the document steps through the component, the
// texts shown, the pause between copies on the fixed clock (with and without the wait
// window, Enter ending it early), failures, and printing text line by line.
#include "ComandoTeste.h"
#include "RelogioTeste.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <typeinfo>

namespace {

const QStringList Relatorio{"Linha 1", "Linha 2"};
const QString Texto = QStringLiteral("Linha 1\r\nLinha 2");

// The recording driver of the component; every text the wait window is given is kept.
class Vias : public ImpressoraInterna {
protected:
    QStringList Textos;
    void SetUp() override
    {
        ImpressoraInterna::SetUp();
        G->OnMsgAguarde = [this](const QString& T) { Textos << T; };
    }
    QStringList Pausa(int De, int Ate) const
    {
        QStringList r;
        for (int s = De; s >= Ate; --s)
            r << QStringLiteral("Destaque a 1ª via, <ENTER> proxima, %1 seg.").arg(s);
        return r;
    }
};

TEST_F(Vias, RelatorioGerencialEmDuasVias)
{
    bool retentarNoLaco = true, controlaNoLaco = true;
    QString aguardeAoAbrir;
    G->Ao(QStringLiteral("AbreRelatorioGerencial"), [&] { aguardeAoAbrir = G->MsgAguarde(); });
    G->Ao(QStringLiteral("LinhaRelatorioGerencial"), [&] {
        retentarNoLaco = G->Retentar();
        controlaNoLaco = G->FormMsgControla();
    });

    G->RelatorioGerencial(Relatorio, 2, 1);

    EXPECT_EQ(G->Chamadas(), (QStringList{"FechaRelatorio", "AbreRelatorioGerencial(1)",
                                          "LinhaRelatorioGerencial(" + Texto + ", 0)", "PulaLinhas(0)",
                                          "CortaPapel(false)", "LinhaRelatorioGerencial(" + Texto + ", 0)",
                                          "FechaRelatorio"}));
    EXPECT_EQ(aguardeAoAbrir, QStringLiteral("Abrindo Relatório Gerencial, aguarde %d seg"));
    EXPECT_EQ(G->MsgAguarde(), QStringLiteral("Aguardando a resposta da Impressora: %d segundos"));
    EXPECT_FALSE(retentarNoLaco);
    EXPECT_FALSE(controlaNoLaco);
    EXPECT_TRUE(G->Retentar());
    EXPECT_TRUE(G->FormMsgControla());
    EXPECT_EQ(Textos, (QStringList{"Imprimindo Relatório Gerencial  1ª Via "} + Pausa(5, 1) +
                       QStringList{"Imprimindo Relatório Gerencial  2ª Via ", "Fechando Relatório Gerencial", ""}));
    // About 50 ms a turn through the sleeper, for the whole pause.
    EXPECT_GE(RelogioTeste().TempoDormido(), 5000);
    EXPECT_LE(RelogioTeste().TempoDormido(), 5050);
    EXPECT_EQ(G->FormMsg(), nullptr);
}

TEST_F(Vias, EnterNaJanelaEncurtaAPausa)
{
    G->OnMsgAguarde = [&](const QString& T) {
        Textos << T;
        if (T.endsWith(QLatin1String(" 3 seg."))) {
            QWidget* janela = G->FormMsg();
            ASSERT_NE(janela, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(janela, &enter);
        }
    };
    G->RelatorioGerencial(Relatorio, 2, 1);
    EXPECT_EQ(Textos, (QStringList{"Imprimindo Relatório Gerencial  1ª Via "} + Pausa(5, 3) +
                       QStringList{"Imprimindo Relatório Gerencial  2ª Via ", "Fechando Relatório Gerencial", ""}));
    EXPECT_LT(RelogioTeste().TempoDormido(), 2100);
    EXPECT_EQ(G->Contagem(QStringLiteral("LinhaRelatorioGerencial")), 2);
    EXPECT_EQ(G->FormMsgEstado(), fmsConcluido);  // the pause's Enter does not end the loop
}

TEST_F(Vias, SemJanelaAPausaTambemCorre)
{
    G->SetExibeMensagem(false);
    G->CupomVinculado(QStringLiteral("123"), QStringLiteral("02"), QString(), 10.5, Relatorio, 3);
    EXPECT_EQ(G->Chamadas(),
              (QStringList{"AbreCupomVinculado(123, 02, , 10.5)", "LinhaCupomVinculado(" + Texto + ")", "PulaLinhas(0)",
                           "CortaPapel(false)", "LinhaCupomVinculado(" + Texto + ")", "PulaLinhas(0)",
                           "CortaPapel(false)", "LinhaCupomVinculado(" + Texto + ")", "FechaRelatorio"}));
    EXPECT_EQ(G->FormMsg(), nullptr);
    EXPECT_GE(RelogioTeste().TempoDormido(), 10000);  // two whole pauses
    EXPECT_EQ(Textos.count(QStringLiteral("Destaque a 2ª via, <ENTER> proxima, 1 seg.")), 1);
    EXPECT_EQ(Textos.last(), QStringLiteral("Fechando Cupom Vinculado"));
}

TEST_F(Vias, ZeroViasTextosSemMascaraEFalhas)
{
    G->SetMsgRelatorio(QStringLiteral("Imprimindo"));
    G->RelatorioGerencial(Relatorio, 0, 2);
    EXPECT_EQ(G->Chamadas(), (QStringList{"FechaRelatorio", "AbreRelatorioGerencial(2)", "FechaRelatorio"}));

    // A text that cannot take the arguments is shown as it is.
    G->LimpaChamadas();
    Textos.clear();
    G->SetMsgRelatorio(QStringLiteral("Via %d de %s"));
    G->RelatorioGerencial(Relatorio, 1, 1);
    EXPECT_EQ(Textos.first(), QStringLiteral("Via %d de %s"));

    // A failing copy leaves the document open; Retentar and FormMsgControla come back.
    G->LimpaChamadas();
    G->Falha(QStringLiteral("LinhaRelatorioGerencial"), 2, QStringLiteral("Papel acabou"));
    try {
        G->RelatorioGerencial(Relatorio, 2, 1);
        ADD_FAILURE() << "no error";
    } catch (const EZIVoECFErro& e) {
        EXPECT_EQ(typeid(e), typeid(EZIVoECFErro));  // out of the wait window
        EXPECT_EQ(e.Message(), QStringLiteral("Papel acabou"));
    }
    EXPECT_EQ(G->Chamadas().last(), "LinhaRelatorioGerencial(" + Texto + ", 0)");
    EXPECT_EQ(G->Contagem(QStringLiteral("FechaRelatorio")), 1);  // only the one before opening
    EXPECT_TRUE(G->Retentar());
    EXPECT_TRUE(G->FormMsgControla());

    // A failing opening starts no copy and puts MsgAguarde back; a failing close before it is ignored.
    G->LimpaChamadas();
    G->Falha(QStringLiteral("FechaRelatorio"), 1, QStringLiteral("nada aberto"));
    G->Falha(QStringLiteral("AbreRelatorioGerencial"), 1, QStringLiteral("Relatório inexistente"));
    EXPECT_EQ(MensagemErro([&] { G->RelatorioGerencial(Relatorio, 2, 9); }), QStringLiteral("Relatório inexistente"));
    EXPECT_EQ(G->Chamadas(), (QStringList{"FechaRelatorio", "AbreRelatorioGerencial(9)"}));
    EXPECT_EQ(G->MsgAguarde(), QStringLiteral("Aguardando a resposta da Impressora: %d segundos"));
}

TEST_F(ImpressoraInterna, ImprimirLinhaALinha)
{
    const QByteArray branco48(48, ' ');
    Porta.Quando("\x02L" + branco48 + '\x03', "\x02OK\x03");
    G->ImprimirLinhaALinha(QByteArray(), "L");
    EXPECT_EQ(Porta.Recebido(), "\x02L" + branco48 + '\x03');
    EXPECT_GE(RelogioTeste().TempoDormido(), 100);  // not a thermal printer

    // Its own line breaks kept, a longer line cut at Colunas, each line filled to Colunas.
    const QByteArray longa(50, 'x');
    const QList<QByteArray> linhas{"ab" + QByteArray(46, ' '), QByteArray(48, 'x'), "xx" + QByteArray(46, ' ')};
    QByteArray esperado;
    for (const QByteArray& l : linhas) {
        Porta.Quando('\x02' + l + '\x03', "\x02OK\x03");
        esperado += '\x02' + l + '\x03';
    }
    G->ImprimirLinhaALinha("ab\r\n" + longa, QByteArray());
    EXPECT_EQ(Porta.Recebido().mid(branco48.size() + 3), esperado);
    EXPECT_EQ(Porta.PassosPendentes(), 0);
}

}  // namespace
