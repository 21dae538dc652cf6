#include "Aplicacao.h"
#include "DialogosTeste.h"
#include "EntradaQt.h"
#include "Exception.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A form whose button and key handler fail, as a screen's might.
class TFormFalha : public QDialog {
public:
    TFormFalha()
    {
        Botao = new QPushButton(QStringLiteral("Grava"), this);
        Liga(Botao, &QPushButton::clicked, this, &TFormFalha::BotaoClick);
    }
    QPushButton* Botao;
    int Cliques = 0;

    void BotaoClick()
    {
        ++Cliques;
        throw Exception(QStringLiteral("Não foi possível gravar"));
    }

protected:
    void keyPressEvent(QKeyEvent* Evento) override
    try {
        if (Evento->key() == Qt::Key_F5)
            throw Exception(QStringLiteral("Tecla recusada"));
        QDialog::keyPressEvent(Evento);
    } catch (...) {
        FalhaNaEntrada();
    }
};

// Restores the default handling at the end of a test.
struct TTratadorPadrao {
    ~TTratadorPadrao() { TAplicacao::InstalaTratador({}); }
};

}  // namespace

// The exception of a slot, of an event handler and of a timer inside a modal loop
// reaches the operator as a message; the code that delivered the event goes on and the
// loop ends when the form is closed. (Under scripts/sanitize.sh: nothing leaks.)
TEST(EntradaQt, ExcecaoNoDialogoModalChegaAoOperadorEOLacoTermina)
{
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, QStringLiteral("Não foi possível gravar"))
        .Mensagem(Dialogs::mrOk, QStringLiteral("Tecla recusada"))
        .Mensagem(Dialogs::mrOk, QStringLiteral("Falha no temporizador"));
    TFormFalha form;
    QTimer falha;
    falha.setSingleShot(true);
    Liga(&falha, &QTimer::timeout, &form, [] { throw Exception(QStringLiteral("Falha no temporizador")); });
    QStringList passos;
    QTimer::singleShot(0, &form, Protegido([&] {
        QTest::mouseClick(form.Botao, Qt::LeftButton);
        passos << QStringLiteral("clique");
        QTest::keyClick(&form, Qt::Key_F5);
        passos << QStringLiteral("tecla");
        falha.start(0);
    }));
    QTimer::singleShot(30, &form, Protegido([&] {
        passos << QStringLiteral("fecha");
        form.reject();
    }));
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(form.Cliques, 1);
    EXPECT_EQ(passos, QStringList({"clique", "tecla", "fecha"}));
    ASSERT_EQ(dialogos.Mostrados().size(), 3);
    for (const TDialogoMostrado& m : dialogos.Mostrados())
        EXPECT_EQ(m.Titulo, Dialogs::TituloErro);
}

// The installed handler (the sale screen installs its own) gets every exception, the
// silent abort too; the slot gets the signal's arguments as Qt passes them.
TEST(EntradaQt, VaiAoTratadorInstaladoComOsArgumentosDoSinal)
{
    TTratadorPadrao padrao;
    QStringList recebidas;
    TAplicacao::InstalaTratador([&](std::exception_ptr e) { recebidas << TAplicacao::MensagemDe(e); });
    QTimer t;
    QObject contexto;
    int valor = 0;
    QObject::connect(&t, &QObject::objectNameChanged, &contexto, [] {});  // Qt's own connect is untouched
    Liga(&t, &QObject::objectNameChanged, &contexto, [&](const QString& Nome) {
        valor = Nome.size();
        if (Nome == QLatin1String("erro"))
            throw std::runtime_error("nome recusado");
        if (Nome == QLatin1String("aborta"))
            Abort();
    });
    t.setObjectName(QStringLiteral("abc"));
    EXPECT_EQ(valor, 3);
    t.setObjectName(QStringLiteral("erro"));
    t.setObjectName(QStringLiteral("aborta"));
    EXPECT_EQ(recebidas, QStringList({"nome recusado", "Operação abortada"}));
}
