// What the operator types and weighs on the sale screen: quantities read as typed (the
// decimal comma or a keypad's lone point) within the printer's bounds, the same for the
// external sale file and the quantity field; codes sent back to back at a scanner's
// speed; the code field holding the keyboard after a sale and a dialog; a weighed item
// sold only with a stable weight of the configured scale.
#include "Ambiente.h"
#include "CaixaTeste.h"
#include "ConfiguracaoController.h"
#include "DialogosTeste.h"
#include "DispositivoFalso.h"
#include "Formatacao.h"
#include "UConfiguracao.h"
#include "UCargaPDV.h"
#include "UFechaEfetuaPagamento.h"
#include "UEfetuaPagamento.h"
#include "scale/ZIVoBAL.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

class CaixaDigitacao : public TesteCaixa {
protected:
    void TearDown() override
    {
        // The external sale file and what its sale in progress keeps for a restart.
        for (const char* f : {"vitem.txt", "vitem.venda", "CargaDaVenda.ini"})
            TesteAmbiente::Apaga(PastaPrograma() + f);
        TesteCaixa::TearDown();
    }
    // A sale screen with a movement open and two products at 10,00: one weighed (KG,
    // fractions allowed) and one by the unit.
    TFCaixa& Caixa()
    {
        Produto(1, "7891000100103", "QUEIJO", "10", 100000, 1);
        Produto(2, "7891000100104", "SABONETE", "10", 100000, 2);
        AbreMovimento();
        return Inicia();
    }
    // The quantity of the last item sold, on the printer and in the database.
    QString QuantidadeVendida()
    {
        const int n = Cupom()->Itens()->Count();
        if (n == 0)
            return {};
        return QString::number(Cupom()->Itens()->Objects(n - 1)->Qtd, 'g', 10) + "|" +
               Valor("select QUANTIDADE from ECF_VENDA_DETALHE order by ID desc");
    }
};

// Every form a quantity may be typed in, before "*": what is sold, or the refusal.
TEST_P(CaixaDigitacao, QuantidadeLidaComoDigitada)
{
    const QString Invalida = QStringLiteral("Quantidade inválida.");
    const QString Fracionada = QStringLiteral("Produto não pode ser vendido com quantidade fracionada.");
    const struct {
        const char* Digitado;
        const char* Codigo;
        const char* Vendido;  // printer|database; empty: nothing sold
        QString Mensagem;
    } casos[] = {
        {"1,5", "7891000100103", "1.5|1.5", {}},
        {"1.5", "7891000100103", "1.5|1.5", {}},  // a keypad's point
        {"0,5", "7891000100103", "0.5|0.5", {}},
        {",5", "7891000100103", "0.5|0.5", {}},
        {"2", "7891000100104", "2|2", {}},
        {"99.999", "7891000100103", "99.999|99.999", {}},  // not 99 999 units
        {"1.000,5", "7891000100103", "1000.5|1000.5", {}},
        {"9999", "7891000100104", "9999|9999", {}},
        {"1.5", "7891000100104", "", Fracionada},  // 1,5 units refused, not 15 sold
        // Refused: the quantity goes back to 1, which the code then sells.
        {"1,2345", "7891000100103", "1|1", Invalida},  // more decimals than quantities keep
        {"10000", "7891000100104", "1|1", Invalida},
        {"99.999,5", "7891000100103", "1|1", Invalida},
        {"1.00,5", "7891000100103", "1|1", Invalida},
        {"1,5,0", "7891000100103", "1|1", Invalida},
        {"0", "7891000100103", "1|1", Invalida},
    };
    TFCaixa& caixa = Caixa();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Digitado);
        const int antes = Cupom() ? Cupom()->Itens()->Count() : 0;
        {
            TDialogosRoteiro dialogos;
            if (!c.Mensagem.isEmpty())
                dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
            Digita(QString::fromLatin1(c.Digitado) + "*");
            Digita(QString::fromLatin1(c.Codigo), true);
        }
        if (*c.Vendido == 0) {
            EXPECT_EQ(Cupom() ? Cupom()->Itens()->Count() : 0, antes);
        } else {
            ASSERT_EQ(Cupom()->Itens()->Count(), antes + 1);
            EXPECT_EQ(QuantidadeVendida(), QString::fromLatin1(c.Vendido));
            EXPECT_DOUBLE_EQ(gVendaDetalhe.Quantidade, QString::fromLatin1(c.Vendido).section('|', 0, 0).toDouble());
        }
        EXPECT_EQ(caixa.editQuantidade->text(), "1");
        EXPECT_EQ(caixa.editCodigo->text(), "");
    }
    // The quantity field read the same way, whatever put the text there.
    for (const auto& [texto, valor] : {std::pair{"2,5", 2.5}, {"2.5", 2.5}, {"1.000,5", 1000.5}, {"", 0.0}, {"x", 0.0}}) {
        caixa.editQuantidade->setText(QString::fromLatin1(texto));
        EXPECT_DOUBLE_EQ(TFCaixa::ValorCampo(caixa.editQuantidade), valor) << texto;
    }
}

// The external sale file's quantities: read as typed, within the same bounds; a line
// beyond them refuses the whole file, nothing of it sold.
TEST_P(CaixaDigitacao, VendaExternaComQuantidadesDigitadas)
{
    const auto item = [](const char* Codigo, const char* Quantidade) {
        return "I" + QByteArray(Codigo).leftJustified(20, ' ') + QByteArray(Quantidade).leftJustified(7, ' ') + "\r\n";
    };
    Caixa();
    for (const char* fora : {"9999999", "1,5555"}) {
        SCOPED_TRACE(fora);
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "vitem.txt",
                                      item("7891000100103", "1.5") + item("7891000100104", fora));
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString("Arquivo de venda externa (vitem.txt) recusado: linha 2: quantidade "
                                                 "inválida (%1).\nNada foi vendido; o arquivo foi mantido para conferência.")
                                             .arg(fora));
        FCaixa->Timer3Timer();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(Cupom()->Itens()->Count(), 0);
    }
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "vitem.txt",
                                  item("7891000100103", "1.5") + item("7891000100103", "0,250") + "D1.5           \r\n");
    TDialogosRoteiro dialogos;
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEfetuaPagamento");
    FCaixa->Timer3Timer();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Linhas("select QUANTIDADE from ECF_VENDA_DETALHE order by ID"), QStringList({"1.5", "0.25"}));
    EXPECT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_EQ(gDesconto, Currency::FromString("1.5"));
}

// After a sale, its drawer banner and a dialog, and with no field holding the keyboard,
// what is typed next goes into the code field.
TEST_P(CaixaDigitacao, CodigoComOTecladoDepoisDaVendaEDosDialogos)
{
    TFCaixa& caixa = Caixa();
    Digita("7891000100104", true);
    ASSERT_EQ(gEstadoTerminal, 1);
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&caixa](QDialog& d) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(d);
                p.FormShow();
                p.FormActivate();
                // The printer at work disables the sale screen, which loses its focus.
                caixa.setEnabled(false);
                p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("DINHEIRO"));
                p.EditValorPago->setText("20,00");
                p.EditValorPagoExit();
                p.botaoSimClick();
                caixa.setEnabled(true);
                return p.result();
            },
            "TFEfetuaPagamento");
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
        caixa.IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(caixa.focusWidget(), caixa.editCodigo);

    // No field holds the keyboard (a window manager's click on the screen): the keys of
    // a code and its Enter still sell it.
    caixa.editCodigo->clearFocus();
    caixa.setFocus();
    // Each key goes where the window's keyboard is, as the window system delivers it.
    for (const QChar c : QStringLiteral("7891000100104")) {
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(caixa.focusWidget(), &tecla);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(caixa.focusWidget(), &enter);
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gListaVendaDetalhe.size(), 1);
    EXPECT_EQ(caixa.focusWidget(), caixa.editCodigo);
}

// Codes sent back to back, as a scanner sends them, each line ended by CR, LF or CR LF:
// each code's keys reach the window while the item before is being sold (the printer's
// and the database's waits let events in). Each code is sold once, in the order sent;
// none is lost in a field cleared after the item before, none runs into the next.
TEST_P(CaixaDigitacao, CodigosEmRajadaVendidosUmaVezEmOrdem)
{
    TFCaixa& caixa = Caixa();
    Produto(3, "7891000100111", "FEIJAO", "7");
    const QStringList codigos = {"7891000100104", "7891000100111", "7891000100103", "7891000100111", "7891000100104",
                                 "7891000100103", "7891000100104", "7891000100104", "7891000100111"};
    const QString fins[] = {"\r", "\n", "\r\n"};
    // A key as X delivers it: to the window, which hands it to whatever holds its keyboard;
    // CR the Return key, LF its own key (Linefeed) with "\n".
    caixa.winId();
    QWindow* janela = caixa.windowHandle();
    ASSERT_NE(janela, nullptr);
    const auto tecla = [janela](QChar c) {
        const int codigo = c == u'\r' ? int(Qt::Key_Return) : c == u'\n' ? 0x0a : c.unicode();
        for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent k(tipo, codigo, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(janela, &k);
        }
    };
    QStringList vendidos;
    // The code field holding the keyboard, then no field (the window itself holds it).
    for (const bool campo : {true, false}) {
        SCOPED_TRACE(campo ? "campo" : "janela");
        if (!campo) {
            caixa.editCodigo->clearFocus();
            caixa.setFocus();
        }
        // Code i typed, the next one to come with the first events let in after it.
        int proximo = 0;
        std::function<void()> digita = [&] {
            if (proximo >= codigos.size())
                return;
            const QString texto = codigos[proximo] + fins[proximo % 3];
            ++proximo;
            QTimer::singleShot(0, &caixa, digita);
            for (const QChar c : texto)
                tecla(c);
        };
        digita();
        vendidos += codigos;
        for (int i = 0; i < 200 && (caixa.TeclasEmEspera() > 0 || gListaVendaDetalhe.size() < vendidos.size()); ++i)
            QCoreApplication::processEvents();

        QStringList impressos;
        for (int i = 0; i < Cupom()->Itens()->Count(); ++i)
            impressos << Cupom()->Itens()->Objects(i)->Codigo;
        EXPECT_EQ(impressos, vendidos);
        EXPECT_EQ(Linhas("select GTIN from ECF_VENDA_DETALHE order by ID"), vendidos);
        EXPECT_EQ(caixa.TeclasEmEspera(), 0);
        EXPECT_EQ(caixa.editCodigo->text(), "");
    }

    // The keys typed while the export window that closes by itself is up (after a sale)
    // are the sale screen's: the next code sells.
    gConfiguracao.UsaIntegracao = 1;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& Janela) {
                for (const QChar c : QStringLiteral("7891000100103\r")) {
                    QKeyEvent tecla(QEvent::KeyPress, c == u'\r' ? int(Qt::Key_Return) : c.unicode(), Qt::NoModifier,
                                    QString(c));
                    QCoreApplication::sendEvent(&Janela, &tecla);
                }
                return int(QDialog::Accepted);
            },
            "TFCargaPDV");
        caixa.ExportaParaRetaguarda(QString(), 1);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    gConfiguracao.UsaIntegracao = 0;
    for (int i = 0; i < 50 && caixa.TeclasEmEspera() > 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Linhas("select GTIN from ECF_VENDA_DETALHE order by ID desc").value(0), "7891000100103");
    EXPECT_EQ(gListaVendaDetalhe.size(), vendidos.size() + 1);
}

// The back office's load imported in its window beside the sale screen: the window takes
// neither the keyboard nor the screen (no modal window, no focus of its own), so the keys
// a scanner sends meanwhile reach the screen's own window and wait there, each code sold
// once and in order after the import; a click on the screen meanwhile does nothing.
TEST_P(CaixaDigitacao, CargaAoLadoDoCaixaGuardaAsTeclas)
{
    TFCaixa& caixa = Caixa();
    caixa.show();
    gConfiguracao.UsaIntegracao = 1;
    gConfiguracao.IdCaixa = 1;
    FDataModule->RemoteAppPath = PastaPrograma() + "remoto/";
    QByteArray carga;
    for (int i = 0; i < 350; ++i)
        carga += "UNIDADE|" + QByteArray::number(100 + i) + "|'U" + QByteArray::number(i) + "'|'UNIDADE'|'N'|\r\n";
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "remoto/Caixa1/carga.txt", carga);
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "remoto/Caixa1/semaforo", {});
    caixa.winId();
    QWindow* janela = caixa.windowHandle();
    ASSERT_NE(janela, nullptr);
    const QString codigos = "7891000100104\r7891000100103\r7891000100104\r";
    for (const QChar c : codigos)
        for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(janela, new QKeyEvent(tipo, c == u'\r' ? int(Qt::Key_Return) : c.unicode(),
                                                              Qt::NoModifier, QString(c)));
    // F12's picture: the question to leave the program, were the click taken.
    QWidget* f12 = caixa.findChild<QWidget*>("ImageF12");
    ASSERT_NE(f12, nullptr);
    for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(f12, new QMouseEvent(tipo, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                                         tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                         Qt::NoModifier));
    bool visto = false;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&](QDialog& Janela) {
                QTimer::singleShot(0, &caixa, [&] {
                    visto = true;
                    EXPECT_TRUE(Janela.isVisible());
                    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                    EXPECT_TRUE(Janela.testAttribute(Qt::WA_ShowWithoutActivating));
                    EXPECT_TRUE(Janela.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
                    EXPECT_GT(caixa.TeclasEmEspera(), 0);
                });
                return Janela.exec();
            },
            "TFCargaPDV");
        caixa.RecebeCarga();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_TRUE(visto);
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "remoto/Caixa1/carga.txt"));
        EXPECT_EQ(Valor("select count(*) from UNIDADE_PRODUTO where ID >= 100"), "350");
        for (int i = 0; i < 200 && (caixa.TeclasEmEspera() > 0 || gListaVendaDetalhe.size() < 3); ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
    }
    EXPECT_EQ(Linhas("select GTIN from ECF_VENDA_DETALHE order by ID"),
              QStringList({"7891000100104", "7891000100103", "7891000100104"}));
    EXPECT_EQ(caixa.TeclasEmEspera(), 0);

    // The export beside the screen while a screen over it holds the keyboard (the drawer
    // banner, the payment screen): that screen keeps the keys typed in it meanwhile.
    QDialog banner(&caixa);
    auto* campo = new QLineEdit(&banner);
    banner.setModal(true);
    banner.show();
    campo->setFocus();
    banner.winId();
    QWindow* sobre = banner.windowHandle();
    ASSERT_NE(sobre, nullptr);
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Script/tabela.txt", "linha\r\n");
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&](QDialog& Janela) {
                QTimer::singleShot(0, &caixa, [&] {
                    for (const QChar c : QStringLiteral("123")) {
                        QKeyEvent tecla(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
                        QCoreApplication::sendEvent(sobre, &tecla);
                    }
                });
                return Janela.exec();
            },
            "TFCargaPDV");
        caixa.ExportaParaRetaguarda("tabela.txt", 3);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(campo->text(), "123");
    EXPECT_EQ(caixa.TeclasEmEspera(), 0);
    banner.hide();
    gConfiguracao.UsaIntegracao = 0;
    caixa.hide();
    TesteAmbiente::Apaga(PastaPrograma() + "remoto");
}

// While a scanner's keys wait or come at its pace the screen's paints are held back,
// never lost: once the codes are sold and the keys taken, the tape is painted as it
// stands, its last item on it; a key typed alone after them is painted in the code field.
TEST_P(CaixaDigitacao, PinturaAdiadaNaRajadaChegaAoFim)
{
    TFCaixa& caixa = Caixa();
    // What a widget showed at each of its paints.
    struct TPinturas : QObject {
        std::function<QString()> Mostra;
        QStringList Vistos;
        TPinturas(QWidget* W, std::function<QString()> M) : Mostra(std::move(M)) { W->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* Evento) override
        {
            if (Evento->type() == QEvent::Paint)
                Vistos << Mostra();
            return false;
        }
    };
    TPinturas fita(caixa.Bobina->viewport(), [&caixa] { return QString::number(caixa.Bobina->count()); });
    TPinturas campo(caixa.editCodigo, [&caixa] { return caixa.editCodigo->text(); });
    caixa.show();
    // Until what is painted is what the widget holds (the held paint comes within a
    // fraction of a second; the bound only ends a screen that never paints).
    const auto espera = [](const std::function<bool()>& Pronto) {
        for (int i = 0; i < 400 && !Pronto(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    };
    QString texto;
    for (int i = 0; i < 6; ++i)
        texto += (i % 2 ? QStringLiteral("7891000100103") : QStringLiteral("7891000100104")) + u'\r';
    for (const QChar c : std::as_const(texto)) {
        const int codigo = c == u'\r' ? int(Qt::Key_Return) : c.unicode();
        QCoreApplication::postEvent(caixa.editCodigo, new QKeyEvent(QEvent::KeyPress, codigo, Qt::NoModifier, QString(c)));
    }
    espera([&] {
        return gListaVendaDetalhe.size() == 6 && caixa.TeclasEmEspera() == 0 &&
               fita.Vistos.value(fita.Vistos.size() - 1) == QString::number(caixa.Bobina->count());
    });
    ASSERT_EQ(gListaVendaDetalhe.size(), 6);
    EXPECT_EQ(caixa.TeclasEmEspera(), 0);
    EXPECT_EQ(fita.Vistos.value(fita.Vistos.size() - 1), QString::number(caixa.Bobina->count()));

    QCoreApplication::postEvent(caixa.editCodigo, new QKeyEvent(QEvent::KeyPress, '7', Qt::NoModifier, "7"));
    espera([&] { return campo.Vistos.value(campo.Vistos.size() - 1) == "7"; });
    EXPECT_EQ(campo.Vistos.value(campo.Vistos.size() - 1), "7");
}

// The quantity field's own check on leaving it: the bounds of every quantity sold.
TEST_P(CaixaDigitacao, QuantidadeDoCampoComOsLimitesDaVenda)
{
    TFCaixa& caixa = Caixa();
    const struct {
        const char* Digitado;
        bool Aceita;
    } casos[] = {{"9999", true}, {"1.000,5", true}, {"1000", true}, {"0,001", true},
                 {"10000", false}, {"9999,001", false}, {"0", false}, {"-1", false}, {"x", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Digitado);
        caixa.editQuantidade->setText(QString::fromLatin1(c.Digitado));
        TDialogosRoteiro dialogos;
        if (!c.Aceita)
            dialogos.Mensagem(Dialogs::mrOk, "Quantidade inválida.");
        caixa.editQuantidadeExit();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(caixa.editQuantidade->text(), c.Aceita ? QString::fromLatin1(c.Digitado) : QStringLiteral("1"));
    }
}

// A new connection of the fiscal printer typed on the settings screen waits for the
// next start (the printer keeps the day's one), and the operator is told which.
TEST_P(CaixaDigitacao, ConexaoDaImpressoraNovaValeNoProximoInicio)
{
    TFCaixa& caixa = Caixa();
    const struct {
        const char* Porta;
        const char* Velocidade;
        const char* Mensagem;  // empty: none
    } casos[] = {
        {"VIRTUAL", "", ""},
        {"COM2", "", "A alteração de Porta ECF vale a partir do próximo início do sistema."},
        {"COM2", "19200", "A alteração de Bits por Segundo vale a partir do próximo início do sistema."},
        {"COM3", "9600", "As alterações de Porta ECF e Bits por Segundo valem a partir do próximo início do sistema."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Porta);
        {
            TFConfiguracao configuracao(&caixa);
            configuracao.FormShow();
            // As the operator types them.
            configuracao.edtPortaECF->setText(QString::fromLatin1(c.Porta));
            emit configuracao.edtPortaECF->textEdited(configuracao.edtPortaECF->text());
            if (*c.Velocidade) {
                configuracao.edtBitsPorSegundo->setText(QString::fromLatin1(c.Velocidade));
                emit configuracao.edtBitsPorSegundo->textEdited(configuracao.edtBitsPorSegundo->text());
            }
            TDialogosRoteiro dialogos;
            configuracao.btnConfirmaClick();
        }
        TDialogosRoteiro dialogos;
        if (*c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(c.Mensagem));
        caixa.AplicaConfiguracao();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(Valor("select PORTA_ECF from ECF_CONFIGURACAO"), QString::fromLatin1(c.Porta));
        // The printer still runs where it started.
        EXPECT_EQ(FDataModule->ZIVoECF->Porta(), "VIRTUAL");
        EXPECT_TRUE(FDataModule->ZIVoECF->Ativo());
    }
}

// The settings screen's scales, each the driver that the sale screen runs.
TEST_P(CaixaDigitacao, BalancaEscolhidaEhODriverQueRoda)
{
    const struct {
        const char* Nome;
        TZIVoBALModelo Modelo;
        const char* ModeloStr;
    } casos[] = {{"Nenhuma", balNenhum, "Generica"},   {"Filizola", balFilizola, "Filizola"},
                 {"Toledo", balToledo, "Toledo"},        {"Toledo2180", balToledo2180, "Toledo 2180"},
                 {"Urano", balUrano, "Urano"},           {"LucasTec", balLucasTec, "LucasTec"}};
    TFCaixa& caixa = Caixa();
    QStringList listados;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        {
            TFConfiguracao configuracao(&caixa);
            configuracao.FormShow();
            if (listados.isEmpty())
                for (int i = 0; i < configuracao.cbxBalanca->count(); ++i)
                    listados << configuracao.cbxBalanca->itemText(i);
            configuracao.cbxBalanca->setCurrentText(QString::fromLatin1(c.Nome));
            // No port: the driver is made, nothing is opened.
            configuracao.cbxPortaSerial->setCurrentText("");
            TDialogosRoteiro dialogos;
            configuracao.btnConfirmaClick();
        }
        caixa.AplicaConfiguracao();
        EXPECT_EQ(TConfiguracaoController::ModeloBalanca(gConfiguracao.BalancaModelo), c.Modelo);
        EXPECT_EQ(caixa.ZIVoBAL1->ModeloStr(), QString::fromLatin1(c.ModeloStr));
    }
    EXPECT_EQ(listados.size(), int(std::size(casos)));
    EXPECT_EQ(TConfiguracaoController::ModeloBalanca(9), balNenhum);
}

// A weighed item with a scale: sold only with a stable weight read from it; an empty,
// unsteady or silent scale refuses the item with its message, never 1 kg.
TEST_P(CaixaDigitacao, ItemPesadoSoComPesoDaBalanca)
{
    SerialFalsa balanca;
    PortaMapeada com2("COM2", balanca.Caminho());
    const QByteArray stx("\x02"), etx("\x03");
    // The scale answers every request with what it shows now (nothing: it is silent).
    QMutex trava;
    QByteArray mostra;
    int pedidos = 0;
    balanca.Responde([&](const QByteArray& Chegou) {
        QMutexLocker l(&trava);
        QList<TEnvioFalso> envios;
        for (int i = 0; i < Chegou.count('\x05'); ++i) {
            ++pedidos;
            if (!mostra.isEmpty())
                envios << TEnvioFalso{mostra};
        }
        return envios;
    });
    Executa("update ECF_CONFIGURACAO set CONFIGURACAO_BALANCA = '1|2|0|0|0|8|9600|COM2|300|2CCCCCCPPPPPD|'");
    TFCaixa& caixa = Caixa();
    ASSERT_TRUE(caixa.ZIVoBAL1->Ativo());
    ASSERT_EQ(caixa.ZIVoBAL1->Modelo(), balFilizola);
    const struct {
        const char* Nome;
        QByteArray Resposta;  // empty: no answer
        const char* Mensagem;  // empty: sold
    } casos[] = {
        {"vazia", stx + "00000" + etx, "Coloque o produto sobre a Balança!"},
        {"instavel", stx + "I" + etx, "Tente Nova Leitura"},
        {"sobrepeso", stx + "S" + etx, "Sobrepeso !"},
        {"muda", QByteArray(), "Balança não conectada ou desligada!"},
        {"estavel", stx + "01250" + etx, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        {
            QMutexLocker l(&trava);
            mostra = c.Resposta;
            pedidos = 0;
        }
        const int antes = gListaVendaDetalhe.size();
        {
            TDialogosRoteiro dialogos;
            if (*c.Mensagem)
                dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(c.Mensagem));
            Digita("7891000100103", true);
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        {
            QMutexLocker l(&trava);
            EXPECT_GE(pedidos, 1);
        }
        if (*c.Mensagem) {
            EXPECT_EQ(gListaVendaDetalhe.size(), antes);
            EXPECT_EQ(caixa.editQuantidade->text(), "1");
        } else {
            ASSERT_EQ(gListaVendaDetalhe.size(), antes + 1);
            EXPECT_DOUBLE_EQ(gVendaDetalhe.Quantidade, 1.25);
            EXPECT_EQ(FormatCurr("0.00", gVendaDetalhe.ValorTotal), "12,50");
        }
    }
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "1");
    // A label of the in-store scale brings its weight: the checkout scale (silent now) is
    // not asked.
    Produto(3, "123456", "QUEIJO FATIADO", "30", 100, 1);
    {
        QMutexLocker l(&trava);
        mostra.clear();
        pedidos = 0;
    }
    Digita("2123456012507", true);
    EXPECT_DOUBLE_EQ(gVendaDetalhe.Quantidade, 1.25);
    EXPECT_EQ(gVendaDetalhe.IdProduto, 3);
    {
        QMutexLocker l(&trava);
        EXPECT_EQ(pedidos, 0);
    }

    // The scale taken away on the settings screen stops at once: the weighed item is
    // sold by the quantity typed.
    Executa("update ECF_CONFIGURACAO set CONFIGURACAO_BALANCA = '0|2|0|0|0|8|9600|COM2|300|2CCCCCCPPPPPD|'");
    caixa.AplicaConfiguracao();
    EXPECT_FALSE(caixa.ZIVoBAL1->Ativo());
    Digita("2*7891000100103", true);
    EXPECT_DOUBLE_EQ(gVendaDetalhe.Quantidade, 2);
}

PDV_TESTE_NOS_BANCOS(CaixaDigitacao);

}  // namespace
