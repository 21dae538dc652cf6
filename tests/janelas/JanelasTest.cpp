// Every window and dialog of the program, shown the way the program shows it: a
// form made by its caller, run through the real dialog runner (Qt's own modal
// loop, not the scripted answers), closed each way it can be closed (Esc, each of
// its closing buttons, the window's close) by a timer, then freed by the caller.
// A form that frees itself inside the modal loop, or that cannot be freed by its
// caller afterwards, fails here (or crashes, and under the sanitizer is named).
#include "CaixaTeste.h"

#include "Dialogs.h"

#include "UAbastecimento.h"
#include "UAdiantamento.h"
#include "UAdicionaItem.h"
#include "UArquivoMFD.h"
#include "UCaixa.h"
#include "UCargaPDV.h"
#include "UCarregaDAV.h"
#include "UCarregaVendas.h"
#include "UCheques.h"
#include "UConfigConexao.h"
#include "UConfigPDV.h"
#include "UConfiguracao.h"
#include "UConsMesa.h"
#include "UConsVendedor.h"
#include "UControleEncerrantes.h"
#include "UDAVEmitidos.h"
#include "UDescontoAcrescimo.h"
#include "UEfetuaPagamento.h"
#include "UEncerraMovimento.h"
#include "UEspelhoMFD.h"
#include "UEstoque.h"
#include "UExcluiProdutoVenda.h"
#include "UFechaEfetuaPagamento.h"
#include "UFichaTecnica.h"
#include "UFormCPF.h"
#include "UGarcon.h"
#include "UIdentificaCliente.h"
#include "UImportaCliente.h"
#include "UImportaNumero.h"
#include "UImportaProduto.h"
#include "UIniciaMovimento.h"
#include "UJuntaMesa.h"
#include "ULMFC.h"
#include "ULMFS.h"
#include "ULocaliza.h"
#include "ULogImportacao.h"
#include "ULoginGerenteSupervisor.h"
#include "UManutencaoBombas.h"
#include "UMeiosPagamento.h"
#include "UMenuFiscal.h"
#include "UMesas.h"
#include "UMesclaDAV.h"
#include "UMesclaPreVenda.h"
#include "UMovimento.h"
#include "UMovimentoAberto.h"
#include "UMovimentoECF.h"
#include "UNotaFiscal.h"
#include "UOperador.h"
#include "UParcelamento.h"
#include "UPenDrive.h"
#include "UPesqProduto.h"
#include "UQuitacao.h"
#include "URegPAFECF.h"
#include "URetiradas.h"
#include "USplash.h"
#include "UTouch.h"
#include "UTransfere.h"
#include "UValorReal.h"
#include "UVendasPeriodo.h"
#include "fDAVMani.h"
#include "fTbFichaTecnica.h"
#include "uConfMesa.h"
#include "uIntervecao.h"
#include "uNFCe.h"
#include "uVendasCPFCNPJ.h"
#include "ufrmStatus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <cstdio>

namespace {

// One window class and how its caller makes it.
struct TJanela {
    const char* Classe;
    std::function<QWidget*()> Cria;
};

#define JANELA(Classe) TJanela{#Classe, [] { return static_cast<QWidget*>(new Classe); }}

// The ways a window is closed.
struct TModo {
    enum TTipo { mdEsc, mdFechar, mdBotao };
    TTipo Tipo = mdEsc;
    QString Botao;  // object name (or text) of the button, for mdBotao
    QString Nome() const
    {
        switch (Tipo) {
        case mdEsc: return QStringLiteral("Esc");
        case mdFechar: return QStringLiteral("fechar");
        default: return Botao;
        }
    }
};

// The buttons that close a window by their caption or name: confirm, cancel, leave.
bool BotaoDeFechar(const QAbstractButton* B)
{
    static const QRegularExpression texto(
        QStringLiteral("^\\s*(confirma|confirmar|cancela|cancelar|sair|fechar|ok|concluir|voltar|retornar|salvar|gravar)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nome(QStringLiteral("(cancel|confirm|sair|fechar)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (B->isCheckable())
        return false;
    const QString legenda = B->text().remove(u'&');
    return texto.match(legenda).hasMatch() || nome.match(B->objectName()).hasMatch();
}

QString NomeDoBotao(const QAbstractButton* B)
{
    return B->objectName().isEmpty() ? B->text().remove(u'&').trimmed() : B->objectName();
}

// Drives the windows that come up while it runs, with the real modal loops
// running: the target window is closed the chosen way once it shows, and any other
// modal window (a message box, a form the target opens) is cancelled. A window
// that does not close by the chosen way is closed by the driver after a few ticks
// (rejected, then hidden), which is recorded.
class TFechador : public QObject {
public:
    explicit TFechador(TModo Modo) : FModo(Modo) { FTimer = startTimer(1); }
    ~TFechador() override { killTimer(FTimer); }

    QPointer<QWidget> Alvo;
    bool Aplicado = false;       // the chosen way was applied to the shown target
    bool Forcado = false;        // the target did not close by it
    QStringList Aninhadas;       // other modal windows cancelled meanwhile
    bool SemFim = false;         // the windows kept coming back

protected:
    void timerEvent(QTimerEvent*) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal == FCancelando) {
            // Its cancel is on its way; one that refuses to go is hidden.
            if (++FTiquesCancelando == 50)
                modal->hide();
            return;
        }
        if (modal && modal != Alvo) {
            // Cancelled from the event loop, so that what the cancel runs may show
            // further windows, which later ticks answer.
            if (Aninhadas.size() > 200) {
                SemFim = true;
                modal->hide();
                return;
            }
            Aninhadas << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(modal->metaObject()->className()),
                                                         modal->windowTitle());
            FCancelando = modal;
            FTiquesCancelando = 0;
            Adia([m = QPointer<QWidget>(modal)] {
                if (!m)
                    return;
                if (auto* d = qobject_cast<QDialog*>(m.data()))
                    d->reject();
                else
                    m->close();
            });
            return;
        }
        if (!Alvo || !Alvo->isVisible())
            return;
        ++FTiques;
        if (!Aplicado) {
            if (FTiques < 3)  // lets what the window runs as it shows settle
                return;
            Aplicado = true;
            FTiques = 0;
            Adia([this] { Aplica(); });
            return;
        }
        if (FTiques == 30) {
            Forcado = true;
            Adia([a = Alvo] {
                if (auto* d = qobject_cast<QDialog*>(a.data()))
                    d->reject();
                else if (a)
                    a->close();
            });
        } else if (FTiques == 60) {
            Adia([a = Alvo] {
                if (a)
                    a->hide();
            });
        }
    }

private:
    void Adia(std::function<void()> Acao)
    {
        // Run from the event loop, not from the tick: the action may run a modal loop
        // whose windows later ticks answer (a timer does not fire inside its own tick).
        QTimer::singleShot(0, this, std::move(Acao));
    }
    void Aplica()
    {
        if (!Alvo)
            return;
        switch (FModo.Tipo) {
        case TModo::mdEsc: {
            // To the focused field, as a key typed: it passes the key up to the window
            // when it does not take it.
            QWidget* foco = QApplication::focusWidget();
            QPointer<QWidget> destino = foco && Alvo->isAncestorOf(foco) ? foco : Alvo.data();
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(destino, &tecla);
            QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            if (destino)
                QCoreApplication::sendEvent(destino, &solta);
            break;
        }
        case TModo::mdFechar: Alvo->close(); break;
        case TModo::mdBotao:
            for (QAbstractButton* b : Alvo->findChildren<QAbstractButton*>())
                if (NomeDoBotao(b) == FModo.Botao) {
                    b->click();
                    break;
                }
            break;
        }
    }

    TModo FModo;
    int FTimer = 0;
    int FTiques = 0;
    QPointer<QWidget> FCancelando;
    int FTiquesCancelando = 0;
};

// What one closing did.
struct TResultado {
    bool Mostrada = false;      // the window showed and the way was applied
    bool Liberada = false;      // it freed itself before its caller did
    bool Visivel = false;       // it was still shown after its modal loop
    bool Forcada = false;       // the way did not close it
    bool SemFim = false;
    bool Encerrou = false;      // it ended the program
    QStringList Aninhadas;
};

}  // namespace

// The window tests: the sale screen of a configured terminal (virtual printer,
// starter rows) behind every other window, as in the program, on the real runner.
class Janelas : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        // The configuration files beside the program, as its first run writes them.
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini",
                                      "[SGBD]\r\nBD=FIREBIRD\r\nBDBalcao=FIREBIRD\r\n[ECFS]\r\nEMPRESA=1\r\n");
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "Firebird_DBExpress_conn.txt",
                                      BancoTeste::Parametros("Conexao").join("\r\n").toUtf8() + "\r\n");
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "Firebird_Balcao_conn.txt",
                                      BancoTeste::Parametros("ConexaoBalcao").join("\r\n").toUtf8() + "\r\n");
        Inicia();
        FAnterior = Dialogs::InstalaRespondedor(nullptr);
    }
    void TearDown() override
    {
        Dialogs::InstalaRespondedor(FAnterior);
        TesteCaixa::TearDown();
        for (const char* arquivo : {"Conexao.ini", "Firebird_DBExpress_conn.txt", "Firebird_Balcao_conn.txt"})
            TesteAmbiente::Apaga(PastaPrograma() + arquivo);
    }

    // Makes the window with the driver running (its creation may show messages) and
    // shows it as the program does: a dialog through the dialog service, another
    // window shown until it closes. Then its caller frees it.
    static TResultado Mostra(const TJanela& J, const TModo& Modo)
    {
        TResultado r;
        TFechador fechador(Modo);
        QPointer<QWidget> janela = J.Cria();
        if (!janela) {
            r.Liberada = true;
            return r;
        }
        fechador.Alvo = janela;
        if (auto* dialogo = qobject_cast<QDialog*>(janela.data())) {
            Dialogs::Executa(*dialogo);
        } else {
            janela->show();
            for (int i = 0; i < 100000 && janela && janela->isVisible(); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
        QCoreApplication::processEvents();
        r.Mostrada = fechador.Aplicado;
        r.Forcada = fechador.Forcado;
        r.SemFim = fechador.SemFim;
        r.Aninhadas = fechador.Aninhadas;
        r.Liberada = janela.isNull();
        r.Visivel = janela && janela->isVisible();
        delete janela.data();
        // A way that ends the program (the open-movement screen's cancel) ends it for
        // this window only: the next ones run their loops again.
        r.Encerrou = TAplicacao::Terminated();
        if (r.Encerrou)
            TAplicacao::CancelaTerminate();
        // What the window left for later (deferred deletions, queued calls) runs now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return r;
    }

    // The closing buttons of the window (made and freed once, nothing shown).
    static QStringList Botoes(const TJanela& J)
    {
        TFechador fechador(TModo{});
        QPointer<QWidget> janela = J.Cria();
        QStringList botoes;
        if (!janela)
            return botoes;
        for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
            if (!b->isHidden() && BotaoDeFechar(b) && !botoes.contains(NomeDoBotao(b)))
                botoes << NomeDoBotao(b);
        delete janela.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return botoes;
    }

    // Every window of the list, each way; prints what it covered.
    void Percorre(const char* Pasta, const std::vector<TJanela>& Lista)
    {
        for (const TJanela& j : Lista) {
            SCOPED_TRACE(j.Classe);
            std::vector<TModo> modos{TModo{TModo::mdEsc, {}}, TModo{TModo::mdFechar, {}}};
            try {
                for (const QString& b : Botoes(j))
                    modos.push_back(TModo{TModo::mdBotao, b});
            } catch (const Exception& e) {
                ADD_FAILURE() << "creating the window raised: " << e.Message().toStdString();
                continue;
            }
            QStringList feitos;
            for (const TModo& m : modos) {
                SCOPED_TRACE(m.Nome().toStdString());
                TResultado r;
                try {
                    r = Mostra(j, m);
                } catch (const Exception& e) {
                    ADD_FAILURE() << "the window raised: " << e.Message().toStdString();
                    continue;
                }
                EXPECT_FALSE(r.Liberada) << "the window freed itself: its caller owns it";
                EXPECT_FALSE(r.Visivel) << "the window stayed shown after its modal loop";
                EXPECT_FALSE(r.SemFim) << r.Aninhadas.mid(0, 5).join("; ").toStdString();
                QString feito = m.Nome();
                if (!r.Mostrada)
                    feito += QStringLiteral(" (fechou antes de mostrar)");
                if (r.Forcada)
                    feito += u'*';
                if (r.Encerrou)
                    feito += QStringLiteral(" (encerra o programa)");
                if (!r.Aninhadas.isEmpty())
                    feito += QStringLiteral(" (+%1)").arg(r.Aninhadas.size());
                feitos << feito;
            }
            std::printf("janela %s: %s: %s\n", Pasta, j.Classe, qPrintable(feitos.join(QStringLiteral(", "))));
        }
        std::fflush(stdout);
    }

public:
    static std::vector<TJanela> Todas();

private:
    Dialogs::TRespondedor* FAnterior = nullptr;
};

namespace {

std::vector<TJanela> JanelasCore()
{
    return {JANELA(TFrmPesqProduto), JANELA(TFConfigConexao), JANELA(TFrmConfigPDV), JANELA(TFSplash),
            JANELA(TFConfiguracao),  JANELA(TFLoginGerenteSupervisor)};
}

std::vector<TJanela> JanelasVenda()
{
    return {JANELA(TFValorReal),       JANELA(TfrmStatus),     JANELA(TFExcluiProdutoVenda), JANELA(TFImportaProduto),
            JANELA(TFormNFCe),         JANELA(TFLocaliza),     JANELA(TFImportaNumero),      JANELA(TFormCPF),
            JANELA(TFImportaCliente),  JANELA(TFDescontoAcrescimo), JANELA(TFNotaFiscal),    JANELA(TFIdentificaCliente),
            // The sale screen itself, made as the program makes it (in place of the one
            // behind the others).
            TJanela{"TFCaixa", [] {
                        delete FCaixa;
                        FCaixa = new TFCaixa;
                        FCaixa->FormCreate();
                        return static_cast<QWidget*>(FCaixa);
                    }}};
}

std::vector<TJanela> JanelasPagamento()
{
    return {JANELA(TFMovimentoAberto), JANELA(TFrmConsVendedor), JANELA(TFParcelamento),    JANELA(TFrmMovimento),
            JANELA(TFIniciaMovimento), JANELA(TFCheques),        JANELA(TF_Quitacao),       JANELA(TFrmRetiradas),
            JANELA(TFEfetuaPagamento), JANELA(TFEncerraMovimento), JANELA(TFFechaEfetuaPagamento)};
}

std::vector<TJanela> JanelasRetaguarda()
{
    return {JANELA(TFCarregaDAV),    JANELA(TFrmCarregaVendas), JANELA(TFCargaPDV), JANELA(TFMesclaPreVenda),
            JANELA(TFMesclaDAV),     JANELA(TFLogImportacao),   JANELA(TFPenDrive), JANELA(TF_DavMani)};
}

std::vector<TJanela> JanelasRestaurante()
{
    return {JANELA(TFrmJuntarMesas), JANELA(TFConfMesa),    JANELA(TFrmTransfere),    JANELA(TFrmMesas),
            JANELA(TFrmTouch),       JANELA(TFrmConsMesa),  JANELA(TFrmOperador),     JANELA(TFrmAdicionaItem),
            JANELA(TFrmAdiantamento), JANELA(TFrmGarcon)};
}

std::vector<TJanela> JanelasCombustivel()
{
    return {JANELA(TAbastecimentos), JANELA(TFEncerrantes), JANELA(TFIntervecao), JANELA(TFManutencaoBombas)};
}

std::vector<TJanela> JanelasMenuFiscal()
{
    return {JANELA(TFEspelhoMfd),    JANELA(TFMenuFiscal),   JANELA(TFArquivoMfd),       JANELA(TFormVendasCPFCNPJ),
            JANELA(TFDavEmitidos),   JANELA(TFLmfc),         JANELA(TFFichaTecnica),     JANELA(TFLmfs),
            JANELA(TFRegPafEcf),     JANELA(TFMeiosPagamento), JANELA(TFEstoque),        JANELA(TFMovimentoECF),
            JANELA(TFVendasPeriodo), JANELA(TF_TbFichatecnica)};
}

}  // namespace

std::vector<TJanela> Janelas::Todas()
{
    std::vector<TJanela> todas;
    for (auto lista : {JanelasCore(), JanelasVenda(), JanelasPagamento(), JanelasRetaguarda(), JanelasRestaurante(),
                       JanelasCombustivel(), JanelasMenuFiscal()})
        todas.insert(todas.end(), lista.begin(), lista.end());
    return todas;
}

TEST_P(Janelas, Core) { Percorre("core", JanelasCore()); }
TEST_P(Janelas, Venda) { Percorre("sale", JanelasVenda()); }
TEST_P(Janelas, Pagamento) { Percorre("payment", JanelasPagamento()); }
TEST_P(Janelas, Retaguarda) { Percorre("backoffice", JanelasRetaguarda()); }
TEST_P(Janelas, Restaurante) { Percorre("restaurant", JanelasRestaurante()); }
TEST_P(Janelas, Combustivel) { Percorre("fuel", JanelasCombustivel()); }
TEST_P(Janelas, MenuFiscal) { Percorre("fiscal-menu", JanelasMenuFiscal()); }

INSTANTIATE_TEST_SUITE_P(Firebird, Janelas, ::testing::Values(BancoDados::bdFirebird));

// The list above holds every window class of the program's folders: each class
// whose base is a Qt window (or another window of the program) is in it, but for the
// bases made only through their subclasses and the panels that are parts of a window.
TEST(ListaDeJanelas, TodaClasseDeJanelaDoProgramaEstaNaLista)
{
    const QStringList pastas = {"core", "sale", "payment", "backoffice", "restaurant", "fuel", "fiscal-menu"};
    const QSet<QString> partes = {"TMesclaTela", "TFRegistrosBomba", "TFFaixaMemoria", "TFTelaPeriodo",
                                  "TGradePaineis", "TGradeProdutos"};
    static const QRegularExpression declaracao(
        QStringLiteral("^class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"), QRegularExpression::MultilineOption);
    QMap<QString, QString> base;
    for (const QString& pasta : pastas) {
        QDirIterator it(QStringLiteral(PDV_FONTES) + u'/' + pasta, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files);
        while (it.hasNext()) {
            const QString texto = QString::fromUtf8(TesteAmbiente::LeArquivo(it.next()));
            for (auto m = declaracao.globalMatch(texto); m.hasNext();) {
                const auto d = m.next();
                base[d.captured(1)] = d.captured(2);
            }
        }
    }
    const QSet<QString> qt = {"QDialog", "QWidget", "QMainWindow", "QFrame"};
    const auto janela = [&](QString c) {
        for (int i = 0; i < 10 && base.contains(c); ++i) {
            c = base[c];
            if (qt.contains(c))
                return true;
        }
        return false;
    };
    QStringList listadas;
    for (const TJanela& j : Janelas::Todas())
        listadas << QString::fromLatin1(j.Classe);
    QStringList faltam;
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        if (janela(it.key()) && !partes.contains(it.key()) && !listadas.contains(it.key()))
            faltam << it.key();
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(", ").toStdString();
    EXPECT_EQ(QSet<QString>(listadas.begin(), listadas.end()).size(), listadas.size());
    std::printf("janelas listadas: %d\n", int(listadas.size()));
}
