/*
 * Follows exceptions thrown inside Qt event handlers to the handler installed in TAplicacao, or to
 * an error dialog when none is installed, and checks how Terminate ends running event loops. The
 * handler and the terminate mark are static, shared by the whole process, so the tests put them
 * back when they finish with them.
 */
#include "Aplicacao.h"
#include "DialogosTeste.h"
#include "Exception.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Raises from its event handler, as a screen's handler might.
class TLancador : public QObject {
public:
    std::function<void()> Lanca;
    bool event(QEvent* Evento) override
    {
        if (Evento->type() == QEvent::User)
            Lanca();
        return QObject::event(Evento);
    }
};

void Envia(TLancador& Alvo)
{
    // sendEvent delivers before it returns, so the event can live on the stack and the caller can
    // check the outcome on the next line.
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&Alvo, &e);
}

// Restores the default handling at the end of a test.
struct TTratadorPadrao {
    // As a destructor this also runs when an ASSERT leaves the test early, so the handler does not
    // reach the next test.
    ~TTratadorPadrao() { TAplicacao::InstalaTratador({}); }
};
}  // namespace

TEST(Aplicacao, ExcecaoDeUmEventoVaiParaOTratador)
{
    // Delivery passes through the application object's notify, so the tests mean something only if
    // that object is a TAplicacao.
    ASSERT_NE(qobject_cast<TAplicacao*>(QCoreApplication::instance()), nullptr);
    TTratadorPadrao padrao;
    QStringList recebidas;
    TAplicacao::InstalaTratador([&](std::exception_ptr e) { recebidas << TAplicacao::MensagemDe(e); });
    TLancador alvo;
    alvo.Lanca = [] { throw Exception(QStringLiteral("ECF com problemas")); };
    Envia(alvo);
    alvo.Lanca = [] { throw std::runtime_error("falha comum"); };
    Envia(alvo);
    // An int carries no message, which leads to the fixed text "Erro desconhecido".
    alvo.Lanca = [] { throw 42; };
    Envia(alvo);
    EXPECT_EQ(recebidas, QStringList({"ECF com problemas", "falha comum", "Erro desconhecido"}));
}

TEST(Aplicacao, SemTratadorMostraAMensagemDeErro)
{
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("Não foi possível gravar"));
    TLancador alvo;
    alvo.Lanca = [] { throw Exception(QStringLiteral("Não foi possível gravar")); };
    Envia(alvo);
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, QStringLiteral("Erro do Sistema"));
    // The silent abort shows nothing.
    alvo.Lanca = [] { Abort(); };
    Envia(alvo);
    EXPECT_EQ(dialogos.Mostrados().size(), 1);
}

TEST(Aplicacao, ExcecaoDeUmTimerNaoDerrubaOLaco)
{
    TTratadorPadrao padrao;
    int tratadas = 0;
    TAplicacao::InstalaTratador([&](std::exception_ptr) {
        ++tratadas;
        throw std::runtime_error("o tratador também falha");  // and that stays inside notify too
    });
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("no timer")); });
    bool continuou = false;
    QTimer::singleShot(0, [&] { continuou = true; });
    // The limit of ten passes makes a second timer that never fires a failed test instead of an
    // endless one.
    for (int i = 0; i < 10 && !continuou; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(tratadas, 1);
    EXPECT_TRUE(continuou);
}

TEST(Aplicacao, TerminateEncerraOsLacosEmCursoSemTravarOsSeguintes)
{
    // Outside any loop: only the mark; the next loop runs normally.
    TAplicacao::Terminate(3);
    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_EQ(TAplicacao::ExitCode(), 3);
    bool rodou = false;
    {
        QEventLoop laco;
        QTimer::singleShot(0, &laco, [&] {
            rodou = true;
            laco.exit(7);
        });
        // Getting 7, not 3, shows that the earlier Terminate did not end this later loop.
        EXPECT_EQ(laco.exec(), 7);
    }
    EXPECT_TRUE(rodou);

    // Inside nested loops (a modal screen in the main loop): all of them leave.
    TAplicacao::CancelaTerminate();
    EXPECT_FALSE(TAplicacao::Terminated());
    QEventLoop externo, interno;
    int saidaInterno = -1;
    // The outer loop's timer starts the inner loop, so both are running when Terminate(5) is
    // called. The outer one can return only after the inner exec has.
    QTimer::singleShot(0, &externo, [&] {
        QTimer::singleShot(0, &interno, [] { TAplicacao::Terminate(5); });
        saidaInterno = interno.exec();
    });
    EXPECT_EQ(externo.exec(), 5);
    EXPECT_EQ(saidaInterno, 5);
    EXPECT_EQ(TAplicacao::ExitCode(), 5);
    // Clears the shared mark, which would otherwise outlast this test.
    TAplicacao::CancelaTerminate();

    // After the cancel, loops run again.
    QEventLoop depois;
    QTimer::singleShot(0, &depois, [&] { depois.exit(9); });
    EXPECT_EQ(depois.exec(), 9);
}
