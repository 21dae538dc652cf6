/*
 * Checks the program's dialogs without a user. A TDialogosRoteiro is given answers beforehand; a
 * dialog opened through Dialogs takes the next one and is recorded with its title, icon, buttons
 * and text, so the script must exist, in the right order, before the code that opens the dialogs.
 * A mismatch, an unscripted dialog or an unused answer becomes a test failure. The last test uses
 * no script: it sends keys to a real QMessageBox whose guard reads a clock the test sets.
 */
#include "DialogosTeste.h"
#include "Dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
// A small form: "Gravar" asks before saving and tells when it saved.
class TFFormTeste : public QDialog {
    Q_OBJECT
public:
    // The widgets have the form as parent, which deletes them, and are public so that a scripted
    // step can fill and click them.
    TFFormTeste()
    {
        setWindowTitle(QStringLiteral("Cadastro"));
        auto* layout = new QVBoxLayout(this);
        edtNome = new QLineEdit(this);
        btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
        layout->addWidget(edtNome);
        layout->addWidget(btnGravar);
        connect(btnGravar, &QPushButton::clicked, this, &TFFormTeste::btnGravarClick);
    }
    QLineEdit* edtNome;
    QPushButton* btnGravar;
    QString Gravado;

private slots:
    void btnGravarClick()
    {
        // A No returns with the form still open and Gravado unchanged, so the button can be
        // pressed again.
        if (!Dialogs::Pergunta(QStringLiteral("Deseja gravar ") + edtNome->text() + QStringLiteral("?")))
            return;
        Gravado = edtNome->text();
        Dialogs::Informacao(QStringLiteral("Registro gravado."));
        accept();
    }
};
}  // namespace

TEST(Dialogs, FormComPerguntaEMensagemSemLacoModal)
{
    TDialogosRoteiro dialogos;
    dialogos
        .Form([](QDialog& f) {
            // The cast is unchecked and relies on the form opened below being a TFFormTeste.
            auto& form = static_cast<TFFormTeste&>(f);
            form.edtNome->setText(QStringLiteral("Maria"));
            // click() runs the slot at once, so its question takes the next Mensagem answer while
            // this step is still running.
            form.btnGravar->click();  // answered No: nothing happens
            form.btnGravar->click();  // answered Yes: saves and closes
            return form.result();
        }, QStringLiteral("TFFormTeste"))
        .Mensagem(Dialogs::mrNo, QStringLiteral("Deseja gravar Maria?"))
        .Mensagem(Dialogs::mrYes, QStringLiteral("Deseja gravar Maria?"))
        .Mensagem(Dialogs::mrOk, QStringLiteral("Registro gravado."));

    TFFormTeste form;
    EXPECT_EQ(Dialogs::Executa(form), QDialog::Accepted);
    EXPECT_EQ(form.Gravado, QStringLiteral("Maria"));
    EXPECT_EQ(dialogos.Pendentes(), 0);

    const QList<TDialogoMostrado>& m = dialogos.Mostrados();
    // The form and its three messages, in the order shown: the form is first although it closes
    // last.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].Tipo, TDialogoMostrado::dlForm);
    EXPECT_EQ(m[0].Titulo, QStringLiteral("Cadastro"));
    EXPECT_EQ(m[1].Titulo, QStringLiteral("Pergunta do Sistema"));
    EXPECT_EQ(m[1].Icone, Dialogs::icPergunta);
    EXPECT_EQ(m[1].Botoes, Dialogs::btYesNo);
    EXPECT_EQ(m[3].Titulo, QStringLiteral("Informação do Sistema"));
    EXPECT_EQ(m[3].Icone, Dialogs::icInformacao);
    EXPECT_EQ(m[3].Botoes, Dialogs::btOK);
}

TEST(Dialogs, CaixasDoPrograma)
{
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrRetry)
        .Entrada(QStringLiteral("1")).EntradaCancelada().EntradaCancelada();
    Dialogs::Erro(QStringLiteral("Falhou"));
    Dialogs::Aviso(QStringLiteral("Cuidado"));
    Dialogs::MostraMensagem(QStringLiteral("Simples"));
    EXPECT_EQ(Dialogs::Mensagem(QStringLiteral("Tentar?"), QStringLiteral("Impressora"), Dialogs::icAviso, Dialogs::btRetryCancel),
              Dialogs::mrRetry);
    EXPECT_EQ(Dialogs::InputBox(QStringLiteral("Tipo"), QStringLiteral("1 - Detalhada"), QStringLiteral("2")), QStringLiteral("1"));
    // Cancelled, so the default 2 comes back, where the call before returned the scripted 1.
    EXPECT_EQ(Dialogs::InputBox(QStringLiteral("Tipo"), QStringLiteral("1 - Detalhada"), QStringLiteral("2")), QStringLiteral("2"));
    QString valor = QStringLiteral("antes");
    EXPECT_FALSE(Dialogs::InputQuery(QStringLiteral("Data"), QStringLiteral("Data Inicial:"), valor));
    EXPECT_EQ(valor, QStringLiteral("antes"));

    const QList<TDialogoMostrado>& m = dialogos.Mostrados();
    ASSERT_EQ(m.size(), 7);
    EXPECT_EQ(m[0].Titulo, QStringLiteral("Erro do Sistema"));
    EXPECT_EQ(m[0].Icone, Dialogs::icErro);
    EXPECT_EQ(m[1].Titulo, QStringLiteral("Aviso do Sistema..."));
    EXPECT_EQ(m[1].Icone, Dialogs::icAviso);
    EXPECT_EQ(m[2].Titulo, QString());
    EXPECT_EQ(m[2].Icone, Dialogs::icNenhum);
    EXPECT_EQ(m[4].Tipo, TDialogoMostrado::dlEntrada);
    // Valor holds the default offered to the user, not the answer 1 that was returned.
    EXPECT_EQ(m[4].Valor, QStringLiteral("2"));
    EXPECT_EQ(m[4].Texto, QStringLiteral("1 - Detalhada"));
}

TEST(Dialogs, DialogoInesperadoFalhaOTesteComSeuTexto)
{
    // The macro requires exactly one failure, containing this text; no script exists at this
    // point.
    EXPECT_NONFATAL_FAILURE(Dialogs::Informacao(QStringLiteral("Cupom aberto")), "Diálogo inesperado: mensagem [Informação do Sistema] \"Cupom aberto\"");
    // Unscripted questions are answered as a user closing the box would.
    bool resposta = true;
    EXPECT_NONFATAL_FAILURE(resposta = Dialogs::Pergunta(QStringLiteral("Cancelar?")), "Cancelar?");
    EXPECT_FALSE(resposta);
    // Only one failure is allowed, so the answer with the wrong text must not be reported again as
    // unused when the script is destroyed.
    EXPECT_NONFATAL_FAILURE(
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("Esperado"));
            Dialogs::Informacao(QStringLiteral("Outro"));
        },
        "esperado: \"Esperado\"");
    // No dialog is opened: the failure comes when the script goes out of scope at the end of the
    // block.
    EXPECT_NONFATAL_FAILURE(
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("Nunca mostrado"));
        },
        "Nunca mostrado");
    EXPECT_NONFATAL_FAILURE(
        {
            TDialogosRoteiro dialogos;
            dialogos.Entrada(QStringLiteral("x"));
            Dialogs::Aviso(QStringLiteral("Aviso"));
        },
        "outro tipo");
}

// A message box under a stream of keys: only a key after the keyboard rested answers it.
// Keys are given by the time they come (ms after the box showed).
TEST(Dialogs, TeclasSemPausaNaoRespondemACaixa)
{
    struct TTecla {
        qint64 Ms;
        Qt::Key Tecla;
    };
    const QList<TTecla> codigo = {{60, Qt::Key_7},   {120, Qt::Key_8},  {180, Qt::Key_9},
                                  {240, Qt::Key_0},  {300, Qt::Key_1},  {360, Qt::Key_Return}};
    // Aberta tells whether the box stays open and Descartadas how many keys are swallowed. Showing
    // the box starts the pause too: a lone Enter at 40 ms is discarded. After the stream, Enter at
    // exactly 360 + PausaResposta is accepted, so the limit is inclusive.
    const struct {
        const char* Nome;
        QList<TTecla> Teclas;
        bool Aberta;
        int Descartadas;
    } casos[] = {
        {"the rest of a code at scanner speed and its Enter", codigo, true, 6},
        {"an Enter typed ahead", {{40, Qt::Key_Return}}, true, 1},
        {"an Esc typed ahead", {{100, Qt::Key_Escape}}, true, 1},
        {"the stream, then Enter after a pause", codigo + QList<TTecla>{{360 + Dialogs::PausaResposta, Qt::Key_Return}},
         false, 6},
        {"Enter once the box is seen", {{Dialogs::PausaResposta + 50, Qt::Key_Return}}, false, 0},
        {"Esc once the box is seen", {{900, Qt::Key_Escape}}, false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        QMessageBox caixa;
        caixa.setWindowTitle(QStringLiteral("Erro"));
        caixa.setText(QStringLiteral("Quantidade inválida."));
        QPushButton* ok = caixa.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
        caixa.setDefaultButton(ok);
        // Enter and Esc both lead to this one button, so clickedButton() is ok whichever key
        // closes the box.
        caixa.setEscapeButton(ok);
        // The guard's clock reads this by reference, so it is declared first and outlives the
        // guard.
        qint64 agora = 0;
        const Dialogs::TGuardaResposta guarda(caixa, [&agora] { return agora; });
        caixa.show();
        for (const TTecla& t : c.Teclas) {
            // The clock must move before the key is sent, as the guard times the key by it.
            agora = t.Ms;
            QTest::keyClick(&caixa, t.Tecla);
        }
        EXPECT_EQ(caixa.isVisible(), c.Aberta);
        EXPECT_EQ(caixa.clickedButton() == ok, !c.Aberta);
        EXPECT_EQ(guarda.Descartadas(), c.Descartadas);
    }
}

#include "DialogsTest.moc"
