#include "Principal.h"

#include "Aplicacao.h"
#include "Dialogs.h"
#include "EntradaQt.h"
#include "Globais.h"
#include "InstanciaUnica.h"
#include "SinaisTermino.h"
#include "Telas.h"
#include "UDataModule.h"
#include "USplash.h"
#include "ZIVoECF.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QThread>
#include <QTimer>

namespace {
// The program's fixed colours (light lilac surfaces, deep purple selection).
QPalette PaletaPrograma()
{
    QPalette p;
    const QColor fundo(0xEE, 0xE9, 0xF4), base(0xFF, 0xFF, 0xFF), texto(0x1E, 0x10, 0x30);
    const QColor destaque(0x6A, 0x3D, 0x9A), botao(0xDC, 0xD2, 0xE9);
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, fundo);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, botao);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::Highlight, destaque);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8A, 0x80, 0x96));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8A, 0x80, 0x96));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8A, 0x80, 0x96));
    return p;
}

// Ends the program on a signal. Outside any event loop (the start-up before the sale
// screen shows) it waits for the first loop, which it can make leave.
void EncerraPorSinal()
{
    if (TAplicacao::Terminated())
        return;
    if (QThread::currentThread()->loopLevel() == 0) {
        QTimer::singleShot(20, Protegido(EncerraPorSinal));
        return;
    }
    TAplicacao::Terminate(0);
}
}  // namespace

int RotinaPrincipal()
{
    TInstanciaUnica instancia(QStringLiteral("InstanciaIniciada"));
    if (!instancia.Adquire()) {
        // A lock file that cannot be opened is no other copy: its cause is said.
        if (!instancia.Erro().isEmpty()) {
            qWarning("Trava de instância: %s", qUtf8Printable(instancia.Erro()));
            Dialogs::Erro(QStringLiteral("Não foi possível verificar se outra cópia do aplicativo está em execução:\n") +
                          instancia.Erro());
            return 1;
        }
        Dialogs::Mensagem(QStringLiteral("Você não pode executar outra cópia do aplicativo."), Dialogs::TituloInformacao,
                          Dialogs::icInformacao);
        return 0;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(PaletaPrograma());
    QGuiApplication::setApplicationDisplayName(QString());

    // A signal to end (shutdown, Ctrl+C, closed terminal) closes the program as closing
    // the sale screen does, without its questions: the running loops leave (a step in
    // progress on the printer or the database ends first), a sale in progress stays
    // open in the database to be resumed at the next start, the databases are closed.
    SinaisTermino::Instala([](int Sinal) {
        qWarning("Sinal %d recebido: encerrando", Sinal);
        EncerraPorSinal();
    });

    int codigo = 0;
    try {
        FDataModule = new TFDataModule;
        FDataModule->DataModuleCreate();
        codigo = TAplicacao::Terminated() ? TAplicacao::ExitCode() : QApplication::exec();
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        codigo = 1;
    }
    if (FDataModule) {
        try {
            FDataModule->ZIVoECF->Desativar();
        } catch (...) {
        }
    }
    TelaVenda::Libera();
    delete FSplash;
    delete FDataModule;
    return codigo;
}
