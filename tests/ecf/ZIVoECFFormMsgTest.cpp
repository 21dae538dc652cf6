// The wait window of the driver base (offscreen): when a wait shows it, its countdown,
// its keys, its size and look, its errors and the refusal of a second window; input
// blocking and the retry question.
#include "ComandoTeste.h"
#include "RelogioTeste.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <typeinfo>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoECFFormMsgTestCasos {

namespace {

// Puts a body between the bytes 0x02 and 0x03. The scripted port uses it for both the command it
// expects and the answer it gives, so "X" travels as 02 58 03.
QByteArray Quadro(const QByteArray& Corpo) { return '\x02' + Corpo + '\x03'; }

// A shown window standing for the program's main window.
class ComJanelaPrincipal : public ImpressoraInterna {
protected:
    // Must be visible for a wait to open its window: the last row of QuandoAJanelaAparece hides it
    // and expects none.
    QWidget Principal;
    void SetUp() override
    {
        ImpressoraInterna::SetUp();
        Principal.resize(800, 600);
        Principal.show();
    }
};

using JanelaDeEspera = ComJanelaPrincipal;

// No answer is scripted for "X", so the wait runs through the whole countdown and ends in the
// time-out error. The window must then be gone and its state concluded, not aborted, because no
// key ended it.
TEST_F(JanelaDeEspera, ContagemRegressivaAteOTempoEsgotar)
{
    G->SetTimeOut(5);
    G->SetTempoInicioMsg(1);
    G->SetRetentar(false);
    QStringList textos;
    bool modal = false;
    // Only a change of text is kept, so the list doesn't depend on how often the driver reports
    // the same second. The empty test comes first because last() needs a non-empty list.
    G->OnMsgAguarde = [&](const QString& Texto) {
        if (textos.isEmpty() || textos.last() != Texto)
            textos << Texto;
        // FormMsg() is null when no window is up, so the modal flag is sampled only while one
        // exists.
        if (QWidget* w = G->FormMsg()) {
            modal = w->isModal();
            if (Texto.endsWith(QLatin1String(": 3 segundos")))
                w->grab().save(TesteAmbiente::PastaArtefatos() + QStringLiteral("/ZIVoECFFormMsg.png"));
        }
    };
    try {
        G->EnviaComando("X");
        ADD_FAILURE() << "no time-out";
    } catch (const EZIVoECFTimeOut& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impressora Teste não está respondendo"));
    }
    // The count goes down to 0 inclusive, and an empty text marks the end of the wait.
    EXPECT_EQ(textos, (QStringList{
                          "Impressora está trabalhando",
                          "Aguardando a resposta da Impressora: 3 segundos",
                          "Aguardando a resposta da Impressora: 2 segundos",
                          "Aguardando a resposta da Impressora: 1 segundos",
                          "Aguardando a resposta da Impressora: 0 segundos",
                          "",
                      }));
    EXPECT_TRUE(modal);
    EXPECT_EQ(G->FormMsg(), nullptr);
    EXPECT_EQ(G->FormMsgEstado(), fmsConcluido);

    // A text that cannot take the number is shown as it is.
    textos.clear();
    G->SetMsgAguarde(QStringLiteral("Aguarde %s"));
    // The text without a usable place for the number leaves the wait itself unchanged: it still
    // ends in the same time-out error.
    EXPECT_EQ(MensagemErro([&] { G->EnviaComando("X"); }), QStringLiteral("Impressora Teste não está respondendo"));
    EXPECT_TRUE(textos.contains(QStringLiteral("Aguarde %s")));
}

TEST_F(JanelaDeEspera, QuandoAJanelaAparece)
{
    struct Caso {
        int TimeOut, TempoInicioMsg;
        bool AguardaImpressao, ExibeMensagem, BloqueiaMouseTeclado, FormMsgControla, Principal;
        bool Janela;
    };
    // The third row is the base case: 5 - 3 = 2 is just enough for a window. Most later rows
    // switch off one condition of it. Message and blocking are alternatives, so it takes both off,
    // as in the sixth row, to lose the window.
    const Caso casos[] = {
        {3, 3, false, true, true, true, true, false},   // 3 - 3 < 2: the window could never appear
        {3, 3, true, true, true, true, true, true},     // unless the wait covers the printing
        {5, 3, false, true, true, true, true, true},
        {5, 3, false, false, true, true, true, true},   // blocking alone still runs in the window
        {5, 3, false, true, false, true, true, true},
        {5, 3, false, false, false, true, true, false},
        {5, 3, false, true, true, false, true, false},
        {5, 3, false, true, true, true, false, false},  // no main window shown
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.TimeOut << ' ' << c.TempoInicioMsg << ' ' << c.AguardaImpressao << ' '
                                        << c.ExibeMensagem << ' ' << c.BloqueiaMouseTeclado << ' '
                                        << c.FormMsgControla << ' ' << c.Principal);
        G->SetTimeOut(c.TimeOut);
        G->SetTempoInicioMsg(c.TempoInicioMsg);
        G->SetAguardaImpressao(c.AguardaImpressao);
        G->SetExibeMensagem(c.ExibeMensagem);
        G->SetBloqueiaMouseTeclado(c.BloqueiaMouseTeclado);
        G->SetFormMsgControla(c.FormMsgControla);
        Principal.setVisible(c.Principal);
        bool janela = false;
        // Once seen, the window stays recorded; a later notice that arrives without one can't
        // reset the flag.
        G->OnMsgAguarde = [&](const QString&) { janela = janela || G->FormMsg(); };
        // With an answer scripted, the command returns normally instead of raising the time-out
        // error.
        Porta.Quando(Quadro("X"), Quadro("OK"), 1000);
        G->EnviaComando("X");
        EXPECT_EQ(janela, c.Janela);
        // The flag is back to false after the command, even in the row that set it, so a caller
        // has to set it again for each command that waits for printing.
        EXPECT_FALSE(G->AguardaImpressao());
    }
}

// The closing key changes only the final state: the procedure still runs to its end and the call
// returns true. Code 13 matches both Return and the keypad Enter, the latter sent with no text,
// and code 0 lets Return pass without aborting.
TEST_F(JanelaDeEspera, TeclasEFechamento)
{
    struct Caso {
        bool Bloqueia;
        quint16 TeclaParaFechar;
        int Tecla;
        const char* Texto;
        TZIVoFormMsgEstado Estado;
    };
    const Caso casos[] = {
        {true, 'A', Qt::Key_B, "b", fmsConcluido},
        {true, 'A', Qt::Key_A, "a", fmsAbortado},  // lower case taken as upper
        {true, 13, Qt::Key_Return, "\r", fmsAbortado},
        {false, 13, Qt::Key_Enter, "", fmsAbortado},
        {true, 0, Qt::Key_Return, "\r", fmsConcluido},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.Bloqueia << ' ' << c.TeclaParaFechar << ' ' << c.Tecla);
        G->SetBloqueiaMouseTeclado(c.Bloqueia);
        // Taken before the call, as the reference for telling a procedure run directly from one
        // run inside the window's own event loop.
        const int nivel = QThread::currentThread()->loopLevel();
        bool rodou = false;
        EXPECT_TRUE(G->FormMsgDoProcedure(
            [&] {
                rodou = true;
                QWidget* w = G->FormMsg();
                // A failed ASSERT leaves only this lambda, not the test; the checks after the call
                // still run.
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(w->isModal(), c.Bloqueia);
                // modal: the procedure runs from the window's own loop
                EXPECT_EQ(QThread::currentThread()->loopLevel(), nivel + (c.Bloqueia ? 1 : 0));
                EXPECT_EQ(G->FormMsgEstado(), fmsProcessando);
                EXPECT_FALSE(w->close());  // no closing while processing
                EXPECT_TRUE(w->isVisible());
                // sendEvent delivers at once and doesn't take ownership, so the event can live on
                // the stack.
                QKeyEvent tecla(QEvent::KeyPress, c.Tecla, Qt::NoModifier, QString::fromLatin1(c.Texto));
                QCoreApplication::sendEvent(w, &tecla);
            },
            c.TeclaParaFechar));
        // Without this check, a procedure that was never called would skip the checks inside it
        // unnoticed.
        EXPECT_TRUE(rodou);
        EXPECT_EQ(G->FormMsgEstado(), c.Estado);
        EXPECT_EQ(G->FormMsg(), nullptr);
    }
}

TEST_F(JanelaDeEspera, ErrosDentroDaJanela)
{
    QString interna;
    QStringList avisos;
    G->OnMsgAguarde = [&](const QString& Texto) { avisos << Texto; };
    try {
        G->FormMsgDoProcedure(
            [&] {
                // The nested call is refused while the outer window is running. MensagemErro
                // catches that error, so the outer procedure goes on to throw its own.
                interna = MensagemErro([&] { G->FormMsgDoProcedure([] {}, 0); });
                throw EZIVoECFSemPapel(QStringLiteral("FIM DE PAPEL"));
            },
            0);
        ADD_FAILURE() << "no error";
    } catch (const EZIVoECFErro& e) {
        // The catch by base reference would also accept the derived class; typeid compares the
        // dynamic type and shows that EZIVoECFSemPapel isn't preserved, only its message.
        EXPECT_EQ(typeid(e), typeid(EZIVoECFErro));  // comes back as the base error
        EXPECT_EQ(e.Message(), QStringLiteral("FIM DE PAPEL"));
    }
    EXPECT_EQ(interna, QStringLiteral("Erro. Chamada recurssiva de FormMsgDoProcedure"));
    // One closing notice in all: the refused inner call adds none.
    EXPECT_EQ(avisos, QStringList{QString()});
    EXPECT_EQ(G->FormMsgEstado(), fmsConcluido);
    EXPECT_EQ(G->FormMsg(), nullptr);

    // An error of another kind keeps its message.
    EXPECT_EQ(MensagemErro([&] { G->FormMsgDoProcedure([] { throw std::runtime_error("falhou"); }, 0); }),
              QStringLiteral("falhou"));
}

TEST_F(JanelaDeEspera, TamanhoCoresEFonte)
{
    // Font and colours are set on the component before the window opens, and the window is
    // expected to take them up.
    QFont fonte = Ecf.FormMsgFonte();
    fonte.setPointSize(20);
    Ecf.SetFormMsgFonte(fonte);
    Ecf.SetFormMsgColor(Qt::yellow);
    Ecf.SetFormMsgCorFonte(Qt::darkBlue);
    QStringList avisos;
    G->OnMsgAguarde = [&](const QString& Texto) { avisos << Texto; };
    G->FormMsgDoProcedure(
        [&] {
            auto* w = G->FormMsg();
            // The window has no size until the first text is painted.
            EXPECT_EQ(w->size(), QSize(0, 0));
            EXPECT_EQ(w->font().pointSize(), 20);
            G->FormMsgPinta(QStringLiteral("Imprimindo\nvia"));
            const QFontMetrics medida(w->font());
            // The line break is measured as a blank, so the text counts as a single line: its
            // width plus 20 and one line height plus 10.
            EXPECT_EQ(w->size(), QSize(medida.horizontalAdvance(QStringLiteral("Imprimindo via")) + 20,
                                       medida.height() + 10));
            const QImage imagem = w->grab().toImage();
            // Pixel (1, 1) already has the background colour, so the frame at (0, 0) is one pixel
            // wide and drawn in the font colour.
            EXPECT_EQ(imagem.pixelColor(1, 1), QColor(Qt::yellow));
            EXPECT_EQ(imagem.pixelColor(0, 0), QColor(Qt::darkBlue));  // the frame
            // Without ExibeMensagem the text is only reported.
            G->SetExibeMensagem(false);
            // A longer text would widen the window if it were painted; the unchanged size shows it
            // wasn't, while the notice list still receives it.
            G->FormMsgPinta(QStringLiteral("Outro texto bem mais comprido"));
            EXPECT_EQ(w->size(), QSize(medida.horizontalAdvance(QStringLiteral("Imprimindo via")) + 20,
                                       medida.height() + 10));
        },
        0);
    EXPECT_EQ(avisos, (QStringList{"Imprimindo\nvia", "Outro texto bem mais comprido", ""}));
}

// A widget that counts the keys it receives.
class Contador : public QWidget {
public:
    int Teclas = 0;

protected:
    // The base handler isn't called; the key is only counted.
    void keyPressEvent(QKeyEvent*) override { ++Teclas; }
};

TEST_F(ImpressoraInterna, BloqueioDoTecladoEPerguntaDesbloqueada)
{
    Contador alvo;
    // postEvent takes ownership, so the event must be on the heap. It's queued before the blocking
    // starts and must still not arrive.
    QCoreApplication::postEvent(&alvo, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    G->BloquearMouseTeclado(true, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(alvo.Teclas, 0);
    EXPECT_TRUE(G->MouseTecladoBloqueado());

    // Starts as true so that the check below fails if the question never reaches the callback.
    bool bloqueadoNaPergunta = true;
    G->OnMsgRetentar = [&](const QString&, const QString&, bool& Resultado) {
        bloqueadoNaPergunta = G->MouseTecladoBloqueado();
        Resultado = true;
    };
    EXPECT_TRUE(G->PerguntarRetentar(QStringLiteral("?"), QStringLiteral("Teste")));
    EXPECT_FALSE(bloqueadoNaPergunta);
    // Blocking is lifted only for the question and is back once it's answered.
    EXPECT_TRUE(G->MouseTecladoBloqueado());

    G->BloquearMouseTeclado(false, false);
    QCoreApplication::postEvent(&alvo, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    QCoreApplication::processEvents();
    // One key, not two: the key posted before the blocking was discarded, not held back for later.
    EXPECT_EQ(alvo.Teclas, 1);
    EXPECT_FALSE(G->MouseTecladoBloqueado());
}

}  // namespace

}  // namespace ZIVoECFFormMsgTestCasos
