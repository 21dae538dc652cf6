#include "Principal.h"

#include "Aplicacao.h"
#include "Dialogs.h"
#include "Globais.h"
#include "InstanciaUnica.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "USplash.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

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
}  // namespace

int RotinaPrincipal()
{
    TInstanciaUnica instancia(QStringLiteral("InstanciaIniciada"));
    if (!instancia.Adquire()) {
        Dialogs::Mensagem(QStringLiteral("Você não pode executar outra cópia do aplicativo."), Dialogs::TituloInformacao,
                          Dialogs::icInformacao);
        return 0;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(PaletaPrograma());
    QGuiApplication::setApplicationDisplayName(QString());

    int codigo = 0;
    try {
        FDataModule = new TFDataModule;
        FDataModule->DataModuleCreate();
        codigo = TAplicacao::Terminated() ? TAplicacao::ExitCode() : QApplication::exec();
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        codigo = 1;
    }
    delete FCaixa;
    delete FSplash;
    delete FDataModule;
    return codigo;
}
